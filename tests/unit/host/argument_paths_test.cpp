// Paths in 参数 following the target to the drive it was found on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/drive_paths.h"

namespace {

// The disk that held D: came back as E:; C: is the system's.
const std::set<std::string> kOnDisk = {
    "C:\\",        "C:\\Windows",    "E:\\",          "E:\\绿色软件",  "E:\\绿色软件\\浏览器",
    "E:\\绿色软件\\浏览器\\数据", "E:\\a b",      "E:\\Data",      "D:\\Kept",
};

// Existence is decided by exact string lookup in kOnDisk, so case, a trailing backslash or a path
// below a listed folder all count as absent: "E:\\Data\\new.log" is not on disk, only its folder
// "E:\\Data" is.
bool OnDisk(const std::string& path) { return kOnDisk.count(path) != 0; }

// One row of the table: `name` labels the case in test output, `written` is the argument text
// expected back, and `movedFrom` lists the old-drive paths expected in `moved`, in the order they
// appear.
struct ArgumentsCase {
    const char* name;
    std::string arguments;
    std::string written;
    std::vector<std::string> movedFrom;
};

// gtest prints a failing parameter with this, so a failure names its case instead of dumping the
// strings' bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

class ArgumentsOnDriveTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ArgumentsOnDriveTest, MovesOnlyPathsFoundOnlyOnTheNewDrive)
{
    const ArgumentsCase& c = GetParam();
    // Every case moves from D to E; only paths whose letter is D, in either case, are candidates.
    const ArgumentsOnNewDrive result = ArgumentsOnDrive(c.arguments, 'D', 'E', OnDisk);
    EXPECT_EQ(result.arguments, c.written);
    std::vector<std::string> from;
    for (const MovedArgumentPath& moved : result.moved) {
        from.push_back(moved.from);
        // The new path is the old one with its first character swapped for E, so "d:\\Data" is
        // expected to become "E:\\Data".
        EXPECT_EQ(moved.to, "E" + moved.from.substr(1));
    }
    // Compared as vectors, so both the paths moved and their order must match.
    EXPECT_EQ(from, c.movedFrom);
}

// "\x95\x44" is a two-byte character whose second byte is a 'D'.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentsOnDriveTest,
    testing::Values(
        ArgumentsCase{"quoted_after_equals", "--user-data-dir=\"D:\\绿色软件\\浏览器\\数据\" --x",
                      "--user-data-dir=\"E:\\绿色软件\\浏览器\\数据\" --x", {"D:\\绿色软件\\浏览器\\数据"}},
        ArgumentsCase{"bare_after_equals", "--dir=D:\\Data", "--dir=E:\\Data", {"D:\\Data"}},
        ArgumentsCase{"at_the_start", "D:\\Data\\new.log -v", "E:\\Data\\new.log -v", {"D:\\Data\\new.log"}},
        ArgumentsCase{"folder_exists_file_new", "-o D:\\Data\\out.txt", "-o E:\\Data\\out.txt",
                      {"D:\\Data\\out.txt"}},
        ArgumentsCase{"quoted_with_blank", "\"D:\\a b\\c\"", "\"E:\\a b\\c\"", {"D:\\a b\\c"}},
        // Unquoted, the path is D:\a, whose folder E:\ is there.
        ArgumentsCase{"unquoted_stops_at_blank", "D:\\a b\\c", "E:\\a b\\c", {"D:\\a"}},
        ArgumentsCase{"lower_case_letter", "d:\\Data", "E:\\Data", {"d:\\Data"}},
        ArgumentsCase{"two_paths", "D:\\Data D:\\Data\\x", "E:\\Data E:\\Data\\x", {"D:\\Data", "D:\\Data\\x"}},
        ArgumentsCase{"still_on_the_old_drive", "D:\\Kept\\x", "D:\\Kept\\x", {}},
        ArgumentsCase{"nowhere_at_all", "D:\\Gone\\x", "D:\\Gone\\x", {}},
        ArgumentsCase{"other_letter", "C:\\Windows\\x F:\\Data", "C:\\Windows\\x F:\\Data", {}},
        ArgumentsCase{"glued_to_a_word", "xD:\\Data", "xD:\\Data", {}},
        ArgumentsCase{"after_a_colon", "-o:D:\\Data", "-o:D:\\Data", {}},
        ArgumentsCase{"no_backslash", "D:Data D:", "D:Data D:", {}},
        ArgumentsCase{"trail_byte_letter", "\x95" "D:\\Data", "\x95" "D:\\Data", {}},
        ArgumentsCase{"unclosed_quote", "\"D:\\a b", "\"E:\\a b", {"D:\\a b"}},
        ArgumentsCase{"lead_byte_at_the_end", "D:\\Data\\\x81", "E:\\Data\\\x81", {"D:\\Data\\\x81"}},
        ArgumentsCase{"empty", "", "", {}}));

TEST(ArgumentsOnDrive, NothingMovesWhenFoundOnItsOwnDrive)
{
    // Old and new letters name the same drive in different case, so the path is expected back
    // unchanged with nothing recorded as moved.
    const ArgumentsOnNewDrive result = ArgumentsOnDrive("D:\\Data", 'd', 'D', OnDisk);
    EXPECT_EQ(result.arguments, "D:\\Data");
    EXPECT_TRUE(result.moved.empty());
}

TEST(FolderOfDrivePath, ThePartsButTheLastAndARootOfItsOwn)
{
    // A trailing backslash is dropped before the last part is cut off, and a root is its own
    // folder. The last path ends in a two-byte character whose second byte is a backslash; that
    // byte must not count as a separator, so the folder is "D:\\工具".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"D:\\a\\b", "D:\\a"},   {"D:\\a\\b\\", "D:\\a"}, {"D:\\a", "D:\\"},
        {"D:\\", "D:\\"},        {"D:\\a\\", "D:\\"},     {"D:\\工具\\\x95\x5C", "D:\\工具"},
    };
    // Each mismatch is reported with the path that produced it.
    for (const auto& [path, folder] : cases) EXPECT_EQ(FolderOfDrivePath(path), folder) << path;
}

}  // namespace
