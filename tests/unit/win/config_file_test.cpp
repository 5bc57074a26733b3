#include "rules/config_reading.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/win_handles.h"

namespace {

// The source is UTF-8, so u8 literals give the bytes a UTF-8 editor saves
// and u literals the UTF-16 units.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Utf16Bytes(const std::u16string& units, bool bigEndian = false)
{
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// One section with a Chinese name and key, and what a reader in code page
// 936 gets from it.
const char16_t* const kText = u"[一]\r\n名称=工具\r\n";
const char* const kSection = "\xD2\xBB";    // 一
const char* const kName = "\xC3\xFB\xB3\xC6";  // 名称
const char* const kTool = "\xB9\xA4\xBE\xDF";  // 工具

std::string TempFolder()
{
    char temp[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof temp, temp);
    return temp;
}

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FileBytes(const std::string& path)
{
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    if (!file || !::ReadFile(file.Get(), bytes.data(), bytes.size(), &read, nullptr)) return {};
    bytes.resize(read);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(file && ::WriteFile(file.Get(), bytes.data(), bytes.size(), &written, nullptr));
}

// The one section in each form a config.ini is saved in.
struct Form {
    const char* form;
    std::string bytes;
    ConfigEncoding encoding;

    bool Utf8() const { return encoding == ConfigEncoding::Utf8 || encoding == ConfigEncoding::Utf8Bom; }
};

std::vector<Form> Forms()
{
    const std::string utf8 = Utf8(u8"[一]\r\n名称=工具\r\n");
    return {
        {"gbk", std::string("[") + kSection + "]\r\n" + kName + "=" + kTool + "\r\n", ConfigEncoding::Ansi},
        {"ascii", "[one]\r\nname=tool\r\n", ConfigEncoding::Ansi},
        {"utf-16le", "\xFF\xFE" + Utf16Bytes(kText), ConfigEncoding::Utf16Le},
        {"utf-16be", "\xFE\xFF" + Utf16Bytes(kText, true), ConfigEncoding::Utf16Be},
        // One GBK word (a comment) makes the whole file code page bytes.
        {"invalid utf-8", utf8 + "; \xD7\xA2\xCA\xCD\r\n", ConfigEncoding::Ansi},
        {"utf-8", utf8, ConfigEncoding::Utf8},
        {"utf-8 with mark", "\xEF\xBB\xBF" + utf8, ConfigEncoding::Utf8Bom},
    };
}

class ConfigFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = TempFolder() + "config file test";
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        path_ = folder_ + "\\config.ini";
    }
    void TearDown() override
    {
        ::RemoveDirectoryA(path_.c_str());
        ::DeleteFileA(path_.c_str());
        ::RemoveDirectoryA(folder_.c_str());
    }

    std::string folder_;
    std::string path_;
};

TEST_F(ConfigFileTest, OnlyUtf8IsReadThroughAUtf16Copy)
{
    for (const Form& c : Forms()) {
        SCOPED_TRACE(c.form);
        WriteBytes(path_, c.bytes);
        std::string copy;
        {
            const ConfigFile config(path_);
            EXPECT_EQ(config.Encoding(), c.encoding);
            copy = config.ReadPath();
            if (c.Utf8()) {
                EXPECT_TRUE(config.ReadsCopy());
                EXPECT_EQ(copy.rfind(TempFolder(), 0), 0u) << copy;
                EXPECT_EQ(FileBytes(copy), "\xFF\xFE" + Utf16Bytes(kText));
                EXPECT_EQ(ReadValue(copy, kSection, kName), kTool);
            } else {
                EXPECT_FALSE(config.ReadsCopy());
                EXPECT_EQ(copy, path_);
            }
        }
        EXPECT_EQ(FileBytes(path_), c.bytes) << "config.ini itself was changed";
        if (copy != path_) {
            EXPECT_FALSE(Exists(copy)) << copy << " left behind";
        }
    }
}

TEST_F(ConfigFileTest, AUtf8FileThatCannotBeReadIsReadAsItIs)
{
    const std::string utf8 = Utf8(u8"[一]\r\n名称=工具\r\n");
    {
        const ConfigFile missing(path_);
        EXPECT_EQ(missing.ReadPath(), path_);
    }
    ASSERT_TRUE(::CreateDirectoryA(path_.c_str(), nullptr));
    {
        const ConfigFile folder(path_);
        EXPECT_EQ(folder.ReadPath(), path_);
    }
    ASSERT_TRUE(::RemoveDirectoryA(path_.c_str()));

    WriteBytes(path_, utf8);
    {
        UniqueHandle held(::CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        const ConfigFile config(path_);
        EXPECT_EQ(config.ReadPath(), path_);
        EXPECT_FALSE(config.ReadsCopy());
    }
    // Past 16 MiB a file is no configuration a person wrote: not held twice.
    WriteBytes(path_, utf8 + std::string(16 << 20, ';'));
    {
        const ConfigFile huge(path_);
        EXPECT_EQ(huge.ReadPath(), path_);
    }
}

// The checker's reading: every answer comes from the bytes it was handed,
// whatever config.ini holds by now, in each encoding the routines read.
TEST_F(ConfigFileTest, TheCheckersReadingSeesOnlyTheBytesItWasGiven)
{
    const std::string later = "[later]\r\nname=other\r\n";
    for (const Form& c : Forms()) {
        SCOPED_TRACE(c.form);
        WriteBytes(path_, later);   // the file as it is now, saved after the read
        std::string copy;
        {
            const ConfigFile config(path_, c.bytes);
            copy = config.ReadPath();
            EXPECT_EQ(config.Encoding(), c.encoding);
            EXPECT_TRUE(config.ReadsCopy());
            EXPECT_EQ(copy.rfind(TempFolder(), 0), 0u) << copy;
            EXPECT_EQ(FileBytes(copy), c.Utf8() ? "\xFF\xFE" + Utf16Bytes(kText) : c.bytes);
            if (c.encoding != ConfigEncoding::Ansi || c.form == std::string("gbk")) {
                EXPECT_EQ(ReadValue(copy, kSection, kName), kTool);
            }
        }
        EXPECT_FALSE(Exists(copy)) << copy << " left behind";
        EXPECT_EQ(FileBytes(path_), later) << "config.ini itself was changed";
    }
    // No bytes (the file was too big or would not be read): config.ini itself.
    const ConfigFile unread(path_, std::nullopt);
    EXPECT_EQ(unread.ReadPath(), path_);
    EXPECT_EQ(ReadValue(unread.ReadPath(), "later", "name"), "other");
}

// The temporary folder for this process alone, set through the variables
// GetTempPath reads; put back when the test ends.
class TempFolderSetTo {
public:
    explicit TempFolderSetTo(const std::wstring& folder)
    {
        for (int i = 0; i < 2; ++i) {
            saved_[i].resize(MAX_PATH);
            const DWORD n = ::GetEnvironmentVariableW(kNames[i], saved_[i].data(), MAX_PATH);
            saved_[i].resize(n < MAX_PATH ? n : 0);
            ::SetEnvironmentVariableW(kNames[i], folder.c_str());
        }
    }
    ~TempFolderSetTo()
    {
        for (int i = 0; i < 2; ++i) {
            ::SetEnvironmentVariableW(kNames[i], saved_[i].empty() ? nullptr : saved_[i].c_str());
        }
    }

private:
    static constexpr const wchar_t* kNames[2] = {L"TMP", L"TEMP"};
    std::wstring saved_[2];
};

TEST_F(ConfigFileTest, ATempFolderTheCodePageCannotNameIsReachedByItsShortName)
{
    WriteBytes(path_, Utf8(u8"[一]\r\n名称=工具\r\n"));
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    // Hangul: no form in code page 936.
    const std::wstring korean = std::wstring(temp) + L"\uc784\uc2dc \ud3f4\ub354\\";
    ::CreateDirectoryW(korean.c_str(), nullptr);
    ASSERT_NE(::GetFileAttributesW(korean.c_str()), INVALID_FILE_ATTRIBUTES);

    std::string copy;
    {
        TempFolderSetTo set(korean);
        const ConfigFile config(path_);
        copy = config.ReadPath();
        EXPECT_TRUE(config.ReadsCopy());
        EXPECT_EQ(copy.find('?'), std::string::npos) << copy;
        EXPECT_EQ(ReadValue(copy, kSection, kName), kTool) << copy;
    }
    EXPECT_FALSE(Exists(copy)) << copy;
    EXPECT_TRUE(::RemoveDirectoryW(korean.c_str()));
}

TEST_F(ConfigFileTest, WithNoTempFolderToWriteInAUtf8FileIsReadAsItIs)
{
    WriteBytes(path_, Utf8(u8"[一]\r\n名称=工具\r\n"));
    TempFolderSetTo set(L"C:\\no such folder\\");
    const ConfigFile config(path_);
    EXPECT_FALSE(config.ReadsCopy());
    EXPECT_EQ(config.ReadPath(), path_);
}

}  // namespace
