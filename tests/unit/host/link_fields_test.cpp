// The icon location and hotkey texts read into the numbers the shell's link
// object takes, as the script host's shell object reads them.
#include <gtest/gtest.h>

#include <string>

#include "shell/link_fields.h"

namespace {

struct IconCase {
    const char* name;
    std::wstring location;
    std::wstring path;
    int index;
};

void PrintTo(const IconCase& c, std::ostream* out) { *out << c.name; }

class SplitIconLocationTest : public testing::TestWithParam<IconCase> {};

TEST_P(SplitIconLocationTest, AtTheLastCommaWithTheNumberAfterIt)
{
    const IconCase& c = GetParam();
    const IconLocationParts parts = SplitIconLocation(c.location);
    EXPECT_EQ(parts.path, c.path);
    EXPECT_EQ(parts.index, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, SplitIconLocationTest,
    testing::Values(
        IconCase{"plain_path_is_index_0", L"D:\\Apps\\tool.ico", L"D:\\Apps\\tool.ico", 0},
        IconCase{"with_index", L"D:\\Apps\\tool.exe,3", L"D:\\Apps\\tool.exe", 3},
        IconCase{"negative_index_is_a_resource_id", L"D:\\Apps\\tool.dll,-104",
                 L"D:\\Apps\\tool.dll", -104},
        IconCase{"blank_before_the_index", L"notepad.exe, 2", L"notepad.exe", 2},
        IconCase{"ideographic_space_before_the_index", L"工具.exe,\x3000" L"2", L"工具.exe", 2},
        IconCase{"blank_before_the_comma_stays", L"notepad.exe ,2", L"notepad.exe ", 2},
        IconCase{"plus_sign", L"a.exe,+5", L"a.exe", 5},
        IconCase{"digits_then_anything", L"a.exe,7x", L"a.exe", 7},
        IconCase{"sign_alone", L"a.exe,-", L"a.exe", 0},
        IconCase{"no_number", L"a.exe,x", L"a.exe", 0},
        IconCase{"nothing_after_the_comma", L"a.exe,", L"a.exe", 0},
        IconCase{"last_comma_wins", L"D:\\My,Icons\\a.ico,1", L"D:\\My,Icons\\a.ico", 1},
        IconCase{"comma_in_a_folder_splits_there", L"D:\\My,Icons\\a.ico", L"D:\\My", 0},
        IconCase{"too_big_stays_in_int", L"a.exe,99999999999", L"a.exe", 2147483647},
        IconCase{"too_small_stays_in_int", L"a.exe,-99999999999", L"a.exe", -2147483647 - 1},
        IconCase{"int_min_itself", L"a.exe,-2147483648", L"a.exe", -2147483647 - 1},
        IconCase{"empty", L"", L"", 0}));

struct HotkeyCase {
    const char* name;
    std::wstring text;
    unsigned code;
};

void PrintTo(const HotkeyCase& c, std::ostream* out) { *out << c.name; }

class HotkeyCodeTest : public testing::TestWithParam<HotkeyCase> {};

TEST_P(HotkeyCodeTest, ModifiersInTheHighByteTheKeyInTheLow)
{
    const HotkeyCase& c = GetParam();
    EXPECT_EQ(HotkeyCode(c.text), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Hotkeys, HotkeyCodeTest,
    testing::Values(
        HotkeyCase{"empty_is_none", L"", 0},
        HotkeyCase{"ctrl_alt_letter", L"Ctrl+Alt+E", 0x0645},
        HotkeyCase{"any_order_any_case", L"alt+CTRL+e", 0x0645},
        HotkeyCase{"every_modifier", L"Shift+Ctrl+Alt+Ext+Z", 0x0F5A},
        HotkeyCase{"key_alone", L"Q", 0x0051},
        HotkeyCase{"digit", L"Ctrl+Alt+7", 0x0637},
        HotkeyCase{"function_keys", L"Shift+F1", 0x0170},
        HotkeyCase{"last_function_key", L"F24", 0x0087},
        HotkeyCase{"blanks_around_parts", L" Ctrl + Alt + e ", 0x0645},
        HotkeyCase{"modifier_alone", L"Ctrl+Alt", 0},
        HotkeyCase{"trailing_plus", L"Ctrl+", 0},
        HotkeyCase{"unknown_modifier", L"Win+E", 0},
        HotkeyCase{"unknown_key", L"Ctrl+Alt+Enter", 0},
        HotkeyCase{"no_function_key_0", L"F0", 0},
        HotkeyCase{"no_function_key_25", L"F25", 0},
        HotkeyCase{"no_leading_zero", L"F01", 0},
        HotkeyCase{"two_keys", L"Ctrl+E+F", 0},
        HotkeyCase{"wide_letter_is_no_key", L"Ctrl+Ｅ", 0},
        HotkeyCase{"chinese_key", L"Ctrl+工", 0}));

}  // namespace
