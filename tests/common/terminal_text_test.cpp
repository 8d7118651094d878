/*
 * Checks the escaping that makes arbitrary bytes printable on a terminal, first with chosen cases
 * and then with random ones. ReadBack reverses the escapes, so the random test can show that
 * nothing is lost. Line feeds are escaped too unless the caller asks to keep them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "common/terminal_text.h"
#include "common/utf8.h"

namespace {

using namespace std::string_literals;

// Some literals are split in two because a hex escape in C++ takes every hex digit that follows,
// and the s suffix keeps the text after a NUL.
TEST(TerminalText, EscapesControlsAndBrokenUtf8AndKeepsReadableText) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", "Padang Uji 40x40", "Padang Uji 40x40"},
        {"Indonesian and other scripts", "Desa Kelapa \xE2\x80\x93 caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x8E\xAE",
         "Desa Kelapa \xE2\x80\x93 caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x8E\xAE"},
        {"colour sequence", "\x1b[31mMerah\x1b[0m", "\\x1b[31mMerah\\x1b[0m"},
        {"NUL in the middle", "Desa\0Uji"s, "Desa\\x00Uji"},
        {"other C0 controls and DEL", "a\tb\rc\nd\x07\x7F", "a\\x09b\\x0dc\\x0ad\\x07\\x7f"},
        {"C1 controls",
         "\xC2\x9B"
         "31m \xC2\x80 \xC2\x9F",
         "\\xc2\\x9b31m \\xc2\\x80 \\xc2\\x9f"},
        {"first character past C1", "\xC2\xA0", "\xC2\xA0"},
        {"lone bytes", "\xFF\x80 \xFE", "\\xff\\x80 \\xfe"},
        {"cut sequence keeps what follows",
         "\xE2\x82"
         "A\xF0\x9F",
         "\\xe2\\x82A\\xf0\\x9f"},
        {"overlong forms", "\xC0\xAF \xC0\x80 \xE0\x80\xAF \xC1\x9B",
         "\\xc0\\xaf \\xc0\\x80 \\xe0\\x80\\xaf \\xc1\\x9b"},
        {"surrogate and past U+10FFFF", "\xED\xA0\x80 \xF4\x90\x80\x80", "\\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
        {"backslash where no escape can be read", "C:\\Users\\ana\\", "C:\\Users\\ana\\"},
        {"backslash before x", "a\\x1b", "a\\\\x1b"},
        {"backslash before a backslash", "\\\\n", "\\\\\\n"},
        {"backslash before an escaped byte", "\\\x1b", "\\\\\\x1b"},
    };
    // A backslash is doubled only where the output behind it could be read as part of an escape.
    // Of two backslashes before "n" the first is doubled and the second is not, which gives three.
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalText(c.bytes), c.shown) << c.what;
    }
}

TEST(TerminalText, KeepsLineFeedsOfAMessageOnlyWhenAsked) {
    // Only the line feed is kept; the carriage return before it still becomes \x0d.
    EXPECT_EQ(TerminalText("Gagal menulis file:\n/tmp/a\x1b]0;b\x07\r\n", LineFeeds::Kept),
              "Gagal menulis file:\n/tmp/a\\x1b]0;b\\x07\\x0d\n");
    // A kept line feed is no escape, so the backslash before it needs none either.
    EXPECT_EQ(TerminalText("a\\\nb", LineFeeds::Kept), "a\\\nb");
}

// The escapes read back: "\\" is one backslash, "\xhh" one byte, any other backslash itself.
std::string ReadBack(const std::string& shown) {
    std::string bytes;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The pair is tested first and its second half skipped, so in \\x1b that half cannot start
        // a byte escape: the result is a backslash and the plain text x1b.
        if (shown[i] == '\\' && i + 1 < shown.size() && shown[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (shown[i] == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x' &&
                   std::isxdigit(static_cast<unsigned char>(shown[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(shown[i + 3]))) {
            bytes += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += shown[i];
        }
    }
    return bytes;
}

TEST(TerminalText, AnyBytesComeOutPrintableAndReadBackUnchanged) {
    // Random texts over an alphabet dense in what can be confused: backslashes, "x", hex digits, controls, the
    // lead and continuation bytes of UTF-8.
    const std::string alphabet = "\\\\\\xxa1 \n\x1b\x7F\x00\xC2\x9B\xA0\xE2\x82\xAC\xF0\x9F\x8E\xED\xC0\xFF"s;
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(101);
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 11, so empty texts and sequences cut off at the end occur as well.
        std::string bytes(random() % 12, ' ');
        for (char& byte : bytes) byte = alphabet[random() % alphabet.size()];
        const std::string shown = TerminalText(bytes);
        ASSERT_TRUE(IsValidUtf8(shown)) << shown;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto byte = static_cast<unsigned char>(shown[i]);
            ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << shown;
            // In valid UTF-8, which the assertion above ensures, 0xC2 is always a lead byte, and a
            // second byte below 0xA0 makes a C1 control.
            ASSERT_FALSE(byte == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0)
                << shown;
        }
        // Reading back exactly also means that two different inputs can never look the same on
        // screen.
        ASSERT_EQ(ReadBack(shown), bytes) << shown;
    }
}

}  // namespace
