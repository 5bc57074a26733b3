// The icon location and hotkey texts read into the numbers the shell's link
// object takes, as the script host's shell object reads them.
#include <gtest/gtest.h>

#include <string>

#include "shell/link_fields.h"

namespace {

struct IconCase {
    const char* name;
    std::string location;
    std::string path;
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

// "\xb9\xa4\xbe\xdf" is 工具; "\x81\x5C" a character whose second byte is a
// backslash.
INSTANTIATE_TEST_SUITE_P(
    Locations, SplitIconLocationTest,
    testing::Values(
        IconCase{"plain_path_is_index_0", "D:\\Apps\\tool.ico", "D:\\Apps\\tool.ico", 0},
        IconCase{"with_index", "D:\\Apps\\tool.exe,3", "D:\\Apps\\tool.exe", 3},
        IconCase{"negative_index_is_a_resource_id", "D:\\Apps\\tool.dll,-104", "D:\\Apps\\tool.dll",
                 -104},
        IconCase{"blank_before_the_index", "notepad.exe, 2", "notepad.exe", 2},
        IconCase{"blank_before_the_comma_stays", "notepad.exe ,2", "notepad.exe ", 2},
        IconCase{"plus_sign", "a.exe,+5", "a.exe", 5},
        IconCase{"digits_then_anything", "a.exe,7x", "a.exe", 7},
        IconCase{"no_number", "a.exe,x", "a.exe", 0},
        IconCase{"nothing_after_the_comma", "a.exe,", "a.exe", 0},
        IconCase{"last_comma_wins", "D:\\My,Icons\\a.ico,1", "D:\\My,Icons\\a.ico", 1},
        IconCase{"comma_in_a_folder_splits_there", "D:\\My,Icons\\a.ico", "D:\\My", 0},
        IconCase{"too_big_stays_in_int", "a.exe,99999999999", "a.exe", 2147483647},
        IconCase{"too_small_stays_in_int", "a.exe,-99999999999", "a.exe", -2147483647 - 1},
        IconCase{"empty", "", "", 0},
        IconCase{"two_byte_characters", "D:\\\xb9\xa4\xbe\xdf\\\x81\x5C.ico,1",
                 "D:\\\xb9\xa4\xbe\xdf\\\x81\x5C.ico", 1}));

struct HotkeyCase {
    const char* name;
    std::string text;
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
        HotkeyCase{"empty_is_none", "", 0},
        HotkeyCase{"ctrl_alt_letter", "Ctrl+Alt+E", 0x0645},
        HotkeyCase{"any_order_any_case", "alt+CTRL+e", 0x0645},
        HotkeyCase{"every_modifier", "Shift+Ctrl+Alt+Ext+Z", 0x0F5A},
        HotkeyCase{"key_alone", "Q", 0x0051},
        HotkeyCase{"digit", "Ctrl+Alt+7", 0x0637},
        HotkeyCase{"function_keys", "Shift+F1", 0x0170},
        HotkeyCase{"last_function_key", "F24", 0x0087},
        HotkeyCase{"blanks_around_parts", " Ctrl + Alt + e ", 0x0645},
        HotkeyCase{"modifier_alone", "Ctrl+Alt", 0},
        HotkeyCase{"trailing_plus", "Ctrl+", 0},
        HotkeyCase{"unknown_modifier", "Win+E", 0},
        HotkeyCase{"unknown_key", "Ctrl+Alt+Enter", 0},
        HotkeyCase{"no_function_key_0", "F0", 0},
        HotkeyCase{"no_function_key_25", "F25", 0},
        HotkeyCase{"no_leading_zero", "F01", 0},
        HotkeyCase{"two_keys", "Ctrl+E+F", 0},
        HotkeyCase{"two_byte_key", "Ctrl+\xb9\xa4", 0}));

}  // namespace
