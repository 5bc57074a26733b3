// Sections added, changed and taken out on config.ini's own bytes, in each
// encoding Restore.exe reads: what no edit touches stays byte for byte.
#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

#include "config_tool/config_rewrite.h"

namespace {

// Code page 936 as glibc's iconv knows it (the sources' narrow literals are
// compiled into it).
class Gbk final : public TextCodec {
public:
    // Runs the GBK bytes through iconv into UTF-16LE bytes, then pairs them into units with Units,
    // so 上 ends up as the single unit 0x4E0A.
    std::u16string AnsiToUtf16(std::string_view ansi) const override { return Units(Convert("UTF-16LE", "GBK", ansi)); }
    std::string Utf16ToAnsi(std::u16string_view utf16) const override
    {
        // UpToZero cuts the view at the first zero unit before Bytes flattens it, so anything
        // after an embedded NUL is not converted.
        return Convert("GBK", "UTF-16LE", Bytes(UpToZero(utf16)));
    }
    std::u16string Utf8ToUtf16(std::string_view utf8) const override { return Units(Convert("UTF-16LE", "UTF-8", utf8)); }
    std::string Utf16ToUtf8(std::u16string_view utf16) const override
    {
        // Like Utf16ToAnsi, only up to the first zero unit; the result is plain UTF-8 with no
        // mark.
        return Convert("UTF-8", "UTF-16LE", Bytes(UpToZero(utf16)));
    }

    // ANSI text as the file holds it in `encoding`, its mark first.
    std::string File(const std::string& ansi, ConfigEncoding encoding) const
    {
        // Ansi returns the text as it is; both UTF-8 forms go through UTF-16 first; Utf16Le puts
        // FF FE in front and writes each unit low byte first.
        switch (encoding) {
        case ConfigEncoding::Ansi: return ansi;
        case ConfigEncoding::Utf8: return Utf16ToUtf8(AnsiToUtf16(ansi));
        case ConfigEncoding::Utf8Bom: return "\xEF\xBB\xBF" + Utf16ToUtf8(AnsiToUtf16(ansi));
        case ConfigEncoding::Utf16Le: return "\xFF\xFE" + Bytes(AnsiToUtf16(ansi));
        // Big-endian falls out of the switch into ADD_FAILURE, which is why the edit test's
        // encoding loop leaves Utf16Be out.
        case ConfigEncoding::Utf16Be: break;
        }
        ADD_FAILURE() << "no such file in this test";
        return {};
    }

private:
    // Opens a descriptor, converts in a single iconv call and returns only the bytes written; a
    // pair iconv cannot open records a failure and gives an empty string.
    static std::string Convert(const char* to, const char* from, std::string_view in)
    {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            ADD_FAILURE() << "iconv knows no " << from << " to " << to;
            return {};
        }
        // Room is four bytes per input byte plus four, e.g. 10 input bytes get 44, more than any
        // of these conversions needs.
        std::string out(in.size() * 4 + 4, '\0');
        // iconv takes a non-const char** for its input and only reads through it, hence the
        // const_cast.
        char* source = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char* target = out.data();
        std::size_t room = out.size();
        // A failed conversion is recorded, but whatever iconv wrote before it stopped is still
        // returned, since target and room have moved on.
        if (iconv(cd, &source, &left, &target, &room) == static_cast<std::size_t>(-1)) {
            ADD_FAILURE() << "iconv cannot convert " << std::string(in);
        }
        iconv_close(cd);
        // room is what iconv left unused, so with 44 bytes of room and 30 left, 14 bytes are kept.
        out.resize(out.size() - room);
        return out;
    }
    // find gives npos when no zero is there, and substr(0, npos) keeps the whole view.
    static std::u16string_view UpToZero(std::u16string_view units) { return units.substr(0, units.find(u'\0')); }
    // Writes UTF-16LE, low byte first: 0x4E0A becomes 0A 4E, and the 0A is the byte of a line
    // feed, which the test's notes rely on.
    static std::string Bytes(std::u16string_view units)
    {
        std::string bytes;
        for (char16_t unit : units) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    }
    static std::u16string Units(const std::string& bytes)
    {
        std::u16string units;
        // Pairs bytes low first; the i + 1 bound drops an odd last byte instead of reading past
        // the end.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return units;
    }
};

// Only Name, Path and Arguments are set; every other field stays empty.
ShortcutEntry Entry(const std::string& name, const std::string& path, const std::string& arguments = {})
{
    ShortcutEntry entry;
    entry.Name = name;
    entry.Path = path;
    entry.Arguments = arguments;
    return entry;
}

// Change carries the values to write and the entry as read; a file whose lines no longer say what
// was read makes EditConfig give nothing, as the last case expects.
SectionEdit Change(const std::string& name, const ShortcutEntry& read, const ShortcutEntry& values)
{
    return {SectionEditKind::Change, {name, values}, read};
}
SectionEdit Add(const std::string& name, const ShortcutEntry& values)
{
    return {SectionEditKind::Add, {name, values}, {}};
}
// Delete writes no values, only the entry read, which must still match the file.
SectionEdit Delete(const std::string& name, const ShortcutEntry& read)
{
    return {SectionEditKind::Delete, {name, {}}, read};
}

// before and after are ANSI text that File turns into each encoding; an empty after means
// EditConfig must refuse the edits.
struct EditCase {
    const char* what;
    std::string before;        // ANSI text
    std::vector<SectionEdit> edits;
    std::optional<std::string> after;
};

// Each case runs in four encodings, and the expected bytes are the expected ANSI text put through
// the same File, so every byte outside the edited lines must come out unchanged.
TEST(EditConfig, EditsInEveryEncodingAndKeepsWhatNoEditTouches)
{
    // 上 is U+4E0A: in UTF-16LE its low byte is that of a line feed.
    const std::string notes = "; 上 note\r\n[a]\r\n名称=a\r\n路径=E:\\上\\old.exe\r\n; mine\r\n";
    // moved sets a new path, keeps the old one as 路径备用2 and adds arguments; the expected text puts
    // the missing keys right after 路径 in reading order, ahead of "; mine".
    ShortcutEntry moved = Entry("a", "E:\\new.exe", "-x");
    moved.PathAlt2 = "E:\\上\\old.exe";
    const std::vector<EditCase> cases = {
        {"a key taken out goes with its line; every other line stays",
         notes + "参数=-y\r\n[b]\r\n名称=b\r\n",
         {Change("a", Entry("a", "E:\\上\\old.exe", "-y"), Entry("a", "E:\\上\\old.exe"))},
         notes + "[b]\r\n名称=b\r\n"},
        {"a key the section lacks goes after the last key before it",
         notes + "[b]\r\n名称=b\r\n",
         {Change("a", Entry("a", "E:\\上\\old.exe"), moved)},
         "; 上 note\r\n[a]\r\n名称=a\r\n路径=E:\\new.exe\r\n路径备用2=E:\\上\\old.exe\r\n参数=-x\r\n; mine\r\n"
         "[b]\r\n名称=b\r\n"},
        {"new sections after a blank line, in their order",
         notes, {Add("新", Entry("新", "E:\\新.exe")), Add("c", Entry("c", "E:\\c.exe", " -c"))},
         notes + "\r\n[新]\r\n名称=新\r\n路径=E:\\新.exe\r\n\r\n[c]\r\n名称=c\r\n路径=E:\\c.exe\r\n参数=\" -c\"\r\n"},
        {"a file without a last line break gets one before what follows",
         "[a]\n名称=a\n路径=E:\\上\\old.exe",
         {Change("a", Entry("a", "E:\\上\\old.exe"), Entry("a", "E:\\上\\old.exe", "-x")), Add("c", Entry("c", "E:\\c.exe"))},
         "[a]\n名称=a\n路径=E:\\上\\old.exe\r\n参数=-x\r\n\r\n[c]\r\n名称=c\r\n路径=E:\\c.exe\r\n"},
        {"a section taken out takes its lines up to the next header; the first line's mark stays",
         "[a]\r\n名称=a\r\n\r\n[b]\r\n名称=b\r\n[c]\r\n名称=c\r\n",
         {Delete("a", Entry("a", "")), Delete("C", Entry("c", ""))},
         "[b]\r\n名称=b\r\n"},
        {"of two sections of one name the first is changed, the one the profile routines read",
         "[a]\r\n名称=x\r\n[A]\r\n名称=y\r\n",
         {Change("a", Entry("x", ""), Entry("z", ""))},
         "[a]\r\n名称=z\r\n[A]\r\n名称=y\r\n"},
        {"no section of the name", notes, {Change("b", Entry("b", ""), Entry("c", ""))}, std::nullopt},
        {"lines that no longer say what was read", notes,
         {Delete("a", Entry("a", "E:\\other.exe"))}, std::nullopt},
    };
    const Gbk gbk;
    for (const ConfigEncoding encoding :
         {ConfigEncoding::Ansi, ConfigEncoding::Utf8, ConfigEncoding::Utf8Bom, ConfigEncoding::Utf16Le}) {
        for (const EditCase& c : cases) {
            const std::optional<std::string> after = EditConfig(gbk.File(c.before, encoding), encoding, c.edits, gbk);
            // ASSERT ends the test at the first mismatch in refusal, so the value comparison below
            // never reads an empty optional.
            ASSERT_EQ(after.has_value(), c.after.has_value()) << c.what << ", encoding " << static_cast<int>(encoding);
            if (after) {
                EXPECT_EQ(*after, gbk.File(*c.after, encoding)) << c.what << ", encoding " << static_cast<int>(encoding);
            }
        }
    }
}

// An empty file gets its first header with no blank line in front, and an empty edit list gives
// the bytes back as they were.
TEST(EditConfig, AnEmptyFileGetsItsFirstSectionWithoutABlankLine)
{
    const Gbk gbk;
    EXPECT_EQ(EditConfig("", ConfigEncoding::Ansi, {Add("新", Entry("新", "E:\\新.exe"))}, gbk),
              "[新]\r\n名称=新\r\n路径=E:\\新.exe\r\n");
    EXPECT_EQ(EditConfig("[a]\r\n", ConfigEncoding::Ansi, {}, gbk), "[a]\r\n");
}

TEST(SplitLines, EachLineUpToItsLineFeedWithTheMarkInTheFirstLinesBytes)
{
    const Gbk gbk;
    // The text mixes "\r\n", a bare "\n", an empty line and a last line without a break; the 0A
    // byte of 上 in UTF-16LE must not split the first line.
    const std::string file = gbk.File("[上]\r\n名称=x\n\r\nend", ConfigEncoding::Utf16Le);
    const std::vector<FileLine> lines = SplitLines(file, ConfigEncoding::Utf16Le, gbk);
    std::vector<std::string> texts;
    std::size_t next = 0;
    for (const FileLine& line : lines) {
        // Each line starts where the one before it ended, so the byte ranges tile the file, the
        // first one starting at 0 and covering the FF FE mark.
        EXPECT_EQ(line.begin, next);
        next = line.end;
        texts.push_back(line.text);
    }
    // The last line has no break, yet its end is still the file size.
    EXPECT_EQ(next, file.size());
    EXPECT_EQ(texts, (std::vector<std::string>{"[上]", "名称=x", "", "end"}));
}

}  // namespace
