/*
 * Feeds short literal inputs to the helpers for settings text, UTF-8 and byte order and compares
 * exact results, mostly at the edges where a length, a range or a byte sequence stops being
 * accepted. The larger sets are tables run through one loop, which prints part of the case when a
 * check fails. The two tests that read files build them in a TempFolder first, then check what the
 * reader returns along with the text or the messages it leaves.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "common/ascii_case.h"
#include "common/byte_order.h"
#include "common/settings_text.h"
#include "common/utf8.h"
#include "tests/support/temp_folder.h"

namespace {

// StripBomAndTrim has a wider set of blanks than TrimWhitespace: it also takes \v and \f off the
// ends.
TEST(SettingsText, StripBomAndTrim) {
    EXPECT_EQ(StripBomAndTrim("\xEF\xBB\xBF  width \r\n"), "width");
    EXPECT_EQ(StripBomAndTrim("\v\f x \t"), "x");
    EXPECT_EQ(StripBomAndTrim("\xEF\xBB"), "\xEF\xBB");  // too short to be a mark
    EXPECT_EQ(TrimWhitespace(" \t\r\nv\v"), "v\v");      // \v is not a blank here
}

TEST(SettingsText, CommentsLinesAndCase) {
    // The cut falls at the first ; or #, and the blank before it stays for a later trim.
    EXPECT_EQ(CutComment("width=1 ; note # more"), "width=1 ");
    EXPECT_EQ(CutComment("#all"), "");
    // É is C3 89 and é is C3 A9; the bytes come back unchanged because the case change stops at
    // ASCII.
    EXPECT_EQ(LowerAscii("WiDTH\xC3\x89"), "width\xC3\x89");
    // Lines break at \n alone, so the \r stays on the first one, and the empty line between two
    // breaks counts: "a\r", "b", "", "c" make four.
    auto lines = SplitLines("a\r\nb\n\nc");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a\r");
    EXPECT_EQ(lines[3], "c");
}

TEST(SettingsText, LeadingInt32) {
    // A leading blank and a sign are accepted, but a digit must follow the sign directly, so "- 5"
    // fails. One past INT_MAX is a failure, not a wrapped or clamped number.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{" 800px", true, 800},    {"-12", true, -12},
                 {"+7", true, 7},          {"abc", false, 0},
                 {"", false, 0},           {"2147483647", true, 2147483647},
                 {"2147483648", false, 0}, {"-2147483648", true, INT_MIN},
                 {"- 5", false, 0}};
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(ParseLeadingInt32(c.text, value), c.ok) << c.text;
        // After a failure the content of value is left unchecked, so the zeros in the failing rows
        // are fillers.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SettingsText, ReadsOnlyARegularFileWithinItsLimit) {
    TempFolder dir;
    dir.Write("settings.ini", "width=968\n");
    std::filesystem::create_directory(dir / "folder.ini");
#ifndef _WIN32
    // Opened for reading the usual way, a FIFO would hold the reader until some writer came.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
#endif
    using R = SettingsFileRead;
    // The file holds exactly 10 bytes, so a limit of 10 still reads it and 9 is too few. With Cut,
    // a limit of 5 keeps "width" and counts as Read. A path that goes on below a regular file is
    // Missing, like a name that does not exist.
    const struct {
        const char* name;
        std::uint64_t limit;
        SettingsFileLimit over;
        R result;
        const char* text;
    } cases[] = {
        {"settings.ini", 10, SettingsFileLimit::Refuse, R::Read, "width=968\n"},
        {"settings.ini", 9, SettingsFileLimit::Refuse, R::TooLarge, ""},
        {"settings.ini", 5, SettingsFileLimit::Cut, R::Read, "width"},
        {"missing.ini", 10, SettingsFileLimit::Refuse, R::Missing, ""},
        {"settings.ini/below", 10, SettingsFileLimit::Refuse, R::Missing, ""},
#ifndef _WIN32  // Windows cannot open a folder as a file at all
        {"folder.ini", 10, SettingsFileLimit::Refuse, R::NotRegular, ""},
        {"fifo.ini", 10, SettingsFileLimit::Refuse, R::NotRegular, ""},
#endif
    };
    for (const auto& c : cases) {
        // The old content shows that each outcome replaces the string, with an empty one when
        // nothing was read.
        std::string text = "left over";
        EXPECT_EQ(ReadSettingsFile(dir / c.name, text, c.limit, c.over), c.result) << c.name << " " << c.limit;
        EXPECT_EQ(text, c.text) << c.name << " " << c.limit;
    }
}

TEST(SettingsText, ARefusedFileIsSaidOnceAndAMissingOneNever) {
    TempFolder dir;
    const std::filesystem::path large = dir.Write("large.ini", std::string(20, 'x'));
    testing::internal::CaptureStderr();
    std::string text;
    EXPECT_FALSE(ReadSettingsText(dir / "missing.ini", text));
    // Two refusals in a row must leave one message between them.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(ReadSettingsText(large, text, 10));
    EXPECT_TRUE(ReadSettingsText(large, text, 20));
    // Comparing the whole stream also proves that the missing file and the successful read at
    // limit 20 printed nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Settings] " + platform::PathText(large) + ": lebih dari 10 byte; dianggap tidak ada.\n");
}

TEST(Utf8, ValidityAndBoundaries) {
    EXPECT_TRUE(IsValidUtf8("Halo \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
    std::string text = "a\xE2\x82\xAC";
    // Three bytes would split the euro sign, which fills bytes 1 to 3, so the prefix falls back to
    // 1.
    EXPECT_EQ(Utf8PrefixLength(text, 3), 1u);
    EXPECT_EQ(Utf8PrefixLength(text, 4), 4u);
    EXPECT_EQ(Utf8PreviousBoundary(text, 4), 1u);
    EXPECT_EQ(Utf8PreviousBoundary(text, 1), 0u);
}

// Before the text's end the result is always past the start, so a loop that steps by it moves on
// even through broken bytes.
TEST(Utf8, CharacterEndTakesABrokenByteAlone) {
    const struct {
        std::string text;
        std::size_t at;
        std::size_t end;
    } cases[] = {
        {"a\xC3\xA9", 1, 3},          // a whole two-byte character
        {"\xF0\x9F\x98\x80z", 0, 4},  // four bytes
        {"\xC3z", 0, 1},              // a lead byte without its continuation
        {"\x80\x80\x80", 0, 1},       // stray continuation bytes one by one
        {"\xE2\x82", 0, 1},           // cut short at the end
        {"\xC0\xAF", 0, 1},           // an overlong form
        {"\xED\xA0\x80", 0, 1},       // a surrogate
        {"ab", 2, 2},                 // at the end
        {"ab", 9, 2},                 // past it
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8CharacterEnd(c.text, c.at), c.end) << c.at;
}

TEST(Utf8, RoundTripThroughUtf16) {
    std::string text = "Tavri \xC3\xA9 \xF0\x9F\x98\x80";
    std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide.size(), 10u);  // the emoji is a surrogate pair
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    // A lone surrogate has no UTF-8 form and turns into U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(u"\xD800"), "\xEF\xBF\xBD");
}

TEST(ByteOrder, ReadsAndWritesBothOrders) {
    std::vector<std::uint8_t> out;
    AppendBe32(out, 0x01020304);
    AppendLe32(out, 0x01020304);
    AppendLe64(out, 0x1122334455667788ull);
    // Single bytes are checked as well, since a writer and a reader that shared the same wrong
    // order would still agree.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[4], 4);
    EXPECT_EQ(ReadBe32(out.data()), 0x01020304u);
    EXPECT_EQ(ReadLe32(out.data() + 4), 0x01020304u);
    EXPECT_EQ(ReadLe64(out.data() + 8), 0x1122334455667788ull);
    EXPECT_EQ(ReadBe16(out.data()), 0x0102);
}

}  // namespace
