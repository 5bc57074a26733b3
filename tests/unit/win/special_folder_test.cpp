/*
 * Checks the special-folder lookups against what Windows itself reports. The desktop path must end
 * in exactly one backslash, numeric codes pick folders (code 9 is the Windows folder, 11 the temp
 * folder), and codes 0, -1 and 14 give the desktop text of code 3. Wide results are raw UTF-16
 * bytes closed by one zero unit.
 */
#include "shell/special_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "base/process_state.h"
#include "base/text_convert.h"
#include "folder_codes.h"

namespace {

class SpecialFolder : public testing::Test {
protected:
    void SetUp() override { InitTextCodePage(); }
};

TEST_F(SpecialFolder, DesktopEndsInExactlyOneBackslash)
{
    const std::string desktop = GetDesktopDirectory(CSIDL_DESKTOPDIRECTORY);
    ASSERT_GE(desktop.size(), 4u);
    EXPECT_EQ(desktop.back(), '\\');
    EXPECT_NE(desktop[desktop.size() - 2], '\\');
    EXPECT_NE(desktop.find("Desktop"), std::string::npos) << desktop;
}

TEST_F(SpecialFolder, CodesOutsideTheTableMeanTheDesktop)
{
    const std::string desktop = FolderTextByCode(3);
    // Each of these codes must yield the same text as code 3.
    for (int code : {0, -1, 14}) EXPECT_EQ(FolderTextByCode(code), desktop) << code;
    EXPECT_EQ(GetDesktopDirectory(CSIDL_DESKTOPDIRECTORY), desktop);
    EXPECT_NE(FolderTextByCode(9), desktop);
    EXPECT_EQ(FolderTextByCode(9), GetDesktopDirectory(CSIDL_WINDOWS));
}

TEST_F(SpecialFolder, WidePathIsUnitsAndOneZeroUnit)
{
    const ByteBuffer windows = GetSpecialFolder(CSIDL_WINDOWS);
    ASSERT_GE(windows.size(), 6u);
    // An even size means the buffer holds only whole two-byte units.
    EXPECT_EQ(windows.size() % 2, 0u);
    EXPECT_EQ(windows[windows.size() - 1], 0);
    EXPECT_EQ(windows[windows.size() - 2], 0);
    // The last unit before the terminator is the backslash: 0x5C 0x00.
    EXPECT_EQ(windows[windows.size() - 4], '\\');
    EXPECT_EQ(windows[windows.size() - 3], 0);
    EXPECT_EQ(WideBytesToText(windows, CP_ACP), "C:\\windows\\");
    EXPECT_EQ(SpecialFolderByCode(9), windows);
}

TEST_F(SpecialFolder, TempPathAsWindowsReportsIt)
{
    wchar_t expected[MAX_PATH + 1] = {};
    DWORD n = ::GetTempPathW(MAX_PATH + 1, expected);
    ASSERT_GT(n, 0u);
    const ByteBuffer temp = SpecialFolderByCode(11);
    // GetTempPathW counts units without the terminator, so 20 units would mean 2 * 20 + 2 = 42
    // bytes.
    ASSERT_EQ(temp.size(), 2 * n + 2);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(temp.data()), n), expected);
}

}  // namespace
