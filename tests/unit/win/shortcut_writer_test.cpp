#include "shell/shortcut_writer.h"

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/platform_win.h"
#include "base/win_handles.h"
#include "shell/set_aside_link.h"
#include "shell/special_folder.h"
#include "desktop_writer.h"

namespace {

std::string Desktop() { return GetDesktopDirectory(CSIDL_DESKTOPDIRECTORY); }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names in the desktop folder that start with `prefix`.
std::vector<std::string> DesktopEntries(const std::string& prefix)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    FindHandle search(::FindFirstFileA((Desktop() + prefix + "*").c_str(), &found));
    if (!search) return names;
    do {
        names.push_back(found.cFileName);
    } while (::FindNextFileA(search.Get(), &found));
    return names;
}

class Writer : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        link_ = Desktop() + "writer test.lnk";
        Clean();
    }
    void TearDown() override
    {
        Clean();
        ::OleUninitialize();
    }
    void Clean()
    {
        for (const std::string& name : DesktopEntries("writer test")) {
            const std::string path = Desktop() + name;
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA(path.c_str());
            ::RemoveDirectoryA(path.c_str());
        }
    }

    std::string link_;
};

TEST_F(Writer, ReplacesAnOldLinkAndLeavesNothingElse)
{
    WriteFile(link_, "old link");
    EXPECT_TRUE(WriteShortcut("C:\\anywhere\\writer test.exe", "C:\\windows\\notepad.exe"));
    const std::string written = ReadFile(link_);
    EXPECT_NE(written, "old link");
    EXPECT_EQ(written.substr(0, 4), std::string("\x4C\0\0\0", 4));  // a shell link header
    EXPECT_EQ(DesktopEntries("writer test"), std::vector<std::string>{"writer test.lnk"});
}

TEST_F(Writer, NameHoldingLnkIsUsedAsGiven)
{
    EXPECT_TRUE(WriteShortcut("writer test.LNK", "C:\\windows\\notepad.exe"));
    EXPECT_TRUE(PathExists(Desktop() + "writer test.LNK"));
}

TEST_F(Writer, TargetWithoutAFolderKeepsTheOldLink)
{
    WriteFile(link_, "old link");
    EXPECT_FALSE(WriteShortcut("C:\\x\\writer test", "C:notepad.exe"));
    EXPECT_EQ(ReadFile(link_), "old link");
}

TEST_F(Writer, OldLinkThatCannotBeMovedIsKept)
{
    WriteFile(link_, "old link");
    // Held open by another program that lets nobody rename it.
    UniqueHandle held(::CreateFileA(link_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    EXPECT_FALSE(WriteShortcut("writer test", "C:\\windows\\notepad.exe"));
    held.Reset();
    EXPECT_EQ(ReadFile(link_), "old link");
    EXPECT_EQ(DesktopEntries("writer test"), std::vector<std::string>{"writer test.lnk"});
}

TEST_F(Writer, ReadOnlyLinkAndFolderAreLeftAlone)
{
    WriteFile(link_, "old link");
    ASSERT_TRUE(::SetFileAttributesA(link_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteShortcut("writer test", "C:\\windows\\notepad.exe"));
    EXPECT_EQ(ReadFile(link_), "old link");

    const std::string folder = Desktop() + "writer test folder.lnk";
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_FALSE(WriteShortcut("writer test folder", "C:\\windows\\notepad.exe"));
    EXPECT_NE(::GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(Writer, UnsavableLinkIsFailure)
{
    // Longer than a path may be: the shell object cannot save it.
    EXPECT_FALSE(WriteShortcut("writer test " + std::string(260, 'a'), "C:\\windows\\notepad.exe"));
    EXPECT_TRUE(DesktopEntries("writer test").empty());
}

TEST_F(Writer, SetAsideLinkComesBackUnlessDiscarded)
{
    WriteFile(link_, "old link");
    {
        SetAsideLink aside(link_);
        ASSERT_TRUE(aside.Ready());
        EXPECT_FALSE(PathExists(link_));
        WriteFile(link_, "half-written");  // what a failed save may leave
    }
    EXPECT_EQ(ReadFile(link_), "old link");
    EXPECT_EQ(DesktopEntries("writer test"), std::vector<std::string>{"writer test.lnk"});

    {
        SetAsideLink aside(link_);
        WriteFile(link_, "new link");
        aside.Discard();
    }
    EXPECT_EQ(ReadFile(link_), "new link");
    EXPECT_EQ(DesktopEntries("writer test"), std::vector<std::string>{"writer test.lnk"});
}

// Another run saved a whole link at the name while this run's save failed:
// that newer link is not put back over, and the old one goes at the end.
TEST_F(Writer, ANewerLinkOfAnotherRunIsNotPutBackOver)
{
    ASSERT_TRUE(WriteShortcut("writer test other", "C:\\windows\\notepad.exe"));
    const std::string newer = ReadFile(Desktop() + "writer test other.lnk");
    WriteFile(link_, "old link");
    {
        SetAsideLink aside(link_);
        ASSERT_TRUE(aside.Ready());
        WriteFile(link_, newer);
    }
    DeleteLeftoverOldLinks();
    EXPECT_EQ(ReadFile(link_), newer);
    std::vector<std::string> entries = DesktopEntries("writer test");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"writer test other.lnk", "writer test.lnk"}));
}

// Another program holding the set-aside file (another run looking at the
// name, say) while this run puts its old link back: the old link waits for
// the end of the run, then takes its name back when that is free, and goes
// when a newer link stands there.
TEST_F(Writer, AnOldLinkThatCannotGoBackAtOnceIsDealtWithAtTheEnd)
{
    for (const bool newerStays : {false, true}) {
        WriteFile(link_, "old link");
        std::string asidePath;
        UniqueHandle holder;
        {
            SetAsideLink aside(link_);
            ASSERT_TRUE(aside.Ready());
            asidePath = aside.AsidePath();
            if (newerStays) WriteFile(link_, "newer link");
            holder.Reset(::CreateFileA(asidePath.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
            ASSERT_TRUE(holder.IsValid());
        }
        holder.Reset();
        EXPECT_EQ(ReadFile(asidePath), "old link");
        DeleteLeftoverOldLinks();
        EXPECT_EQ(ReadFile(link_), newerStays ? "newer link" : "old link");
        EXPECT_FALSE(PathExists(asidePath));
    }
}

TEST(AsidePathFor, StartOfTheNameAndTheAttemptNeverLongerThanTheLink)
{
    struct Case {
        const char* link;
        unsigned attempt;
        const char* aside;
    };
    const Case cases[] = {
        {"C:\\Desk\\Tool.lnk", 0, "C:\\Desk\\Tool.l~0"},
        {"C:\\Desk\\Tool.lnk", 35, "C:\\Desk\\Tool.l~z"},
        {"C:\\Desk\\Tool.lnk", 36, "C:\\Desk\\Tool.~10"},
        {"C:\\Desk\\.lnk", 0, "C:\\Desk\\.l~0"},
        {"Tool.lnk", 1, "Tool.l~1"},
        // A two-byte character is cut whole, never in half.
        {"C:\\Desk\\\xB9\xA4\xBE\xDF", 0, "C:\\Desk\\\xB9\xA4~0"},
        {"C:\\Desk\\\xB9\xA4\xBE\xDF", 36, "C:\\Desk\\~10"},
        // The second byte 0x5C is no separator: the name has room for "~0".
        {"C:\\Desk\\\x95\x5C", 0, "C:\\Desk\\~0"},
        {"C:/Desk/ab", 0, "C:/Desk/~0"},
        // Never into the folder: no room, no name.
        {"C:\\Desk\\a", 0, ""},
        {"C:\\Desk\\ab", 36, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsidePathFor(c.link, c.attempt), c.aside) << c.link << " " << c.attempt;
    }
}

TEST_F(Writer, SetAsideNeverReplacesAFileOfItsName)
{
    WriteFile(link_, "old link");
    const std::string taken = AsidePathFor(link_, OwnAsideAttempt(0));
    WriteFile(taken, "the user's own file");
    {
        SetAsideLink aside(link_);
        ASSERT_TRUE(aside.Ready());
        EXPECT_EQ(aside.AsidePath(), AsidePathFor(link_, OwnAsideAttempt(1)));
        EXPECT_EQ(ReadFile(aside.AsidePath()), "old link");
    }
    EXPECT_EQ(ReadFile(taken), "the user's own file");
    EXPECT_EQ(ReadFile(link_), "old link");
    ::DeleteFileA(taken.c_str());
}

TEST_F(Writer, ANameTooShortForItsOwnSetAsideNameTakesASharedOne)
{
    // Two bytes leave room for "~" and one digit only: no process's own
    // attempt fits, so the first shared name is taken.
    const std::string shortLink = Desktop() + "ab";
    WriteFile(shortLink, "old link");
    {
        SetAsideLink aside(shortLink);
        ASSERT_TRUE(aside.Ready());
        EXPECT_EQ(aside.AsidePath(), AsidePathFor(shortLink, 0));
        aside.Discard();
    }
    EXPECT_EQ(::GetFileAttributesA(shortLink.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Writer, NothingToSetAsideIsReady)
{
    SetAsideLink aside(link_);
    EXPECT_TRUE(aside.Ready());
}

}  // namespace
