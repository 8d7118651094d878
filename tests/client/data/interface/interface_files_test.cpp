// The small interface files read at start-up: "RGBA" page pictures, CURSOR.TBL and the word macros of Str.res.
// The bytes are written out by hand here, so the readers are checked against the layout itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/interface/cursor_table.h"
#include "client/data/interface/rgba_page.h"
#include "client/data/interface/word_macro_file.h"
#include "tests/client/data/text_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first: the shift brings the next byte down and the cast drops the rest, so
// 704 (0x2C0) becomes C0 02 00 00.
void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Header, then `pixel_bytes` bytes counting up from 0.
Bytes Page(std::uint32_t width, std::uint32_t height, std::uint64_t pixel_bytes, std::uint32_t count = 1,
           const char* tag = "RGBA") {
    // The tag is copied by length and without its terminator, so it must hold at least four
    // characters. With the three numbers after it the header is 16 bytes long.
    Bytes out(tag, tag + 4);
    PutLe32(out, width);
    PutLe32(out, height);
    PutLe32(out, count);
    // The amount of pixel data is set apart from width and height, so a case can announce one size
    // and carry another. The values start again at 0 after 255.
    for (std::uint64_t i = 0; i < pixel_bytes; ++i) out.push_back(static_cast<std::uint8_t>(i));
    return out;
}

// Expected when the header is short or has another tag. Once the header is accepted, the cases
// below expect the size text instead, even under RgbaPageSize::Any, where 704x480 is not demanded.
constexpr const char* kHeaderText = "LOGTITLE.RGBA tidak mempunyai header RGBA yang valid.";
constexpr const char* kSizeText = "LOGTITLE.RGBA harus berisi tepat satu gambar RGBA 704x480.";

TEST(RgbaPage, PixelsBecomeArgb) {
    // Two pixels (r, g, b, a) = (0, 1, 2, 3) and (4, 5, 6, 7).
    ArgbImage picture;
    std::string error;
    ASSERT_TRUE(ParseRgbaPage(Page(2, 1, 8), "LOGCLEAR.RGBA", RgbaPageSize::Any, picture, error)) << error;
    EXPECT_EQ(picture.width, 2u);
    EXPECT_EQ(picture.height, 1u);
    // Alpha is last in the file but takes the top byte here: 0, 1, 2, 3 becomes 03 00 01 02.
    EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0x03000102u, 0x07040506u}));
}

TEST(RgbaPage, RefusesEveryMalformedFile) {
    // 1,351,680 bytes. The rows one byte above and below it show that the length must match
    // exactly, not merely suffice.
    const std::uint64_t frame = 704ull * 480 * 4;
    struct Case {
        const char* name;
        Bytes bytes;
        RgbaPageSize size;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"a whole page", Page(704, 480, frame), RgbaPageSize::Frame, nullptr},
        {"one byte too many", Page(704, 480, frame + 1), RgbaPageSize::Frame, kSizeText},
        {"one byte too few", Page(704, 480, frame - 1), RgbaPageSize::Frame, kSizeText},
        {"a page of another size", Page(800, 100, 800 * 100 * 4), RgbaPageSize::Frame, kSizeText},
        {"the version patch of another size", Page(800, 100, 800 * 100 * 4), RgbaPageSize::Any, nullptr},
        {"the largest version patch side", Page(4096, 1, 4096 * 4), RgbaPageSize::Any, nullptr},
        {"a side past 4096", Page(4097, 1, 4097 * 4), RgbaPageSize::Any, kSizeText},
        {"a side of 0", Page(0, 10, 0), RgbaPageSize::Any, kSizeText},
        {"two pictures", Page(704, 480, frame, 2), RgbaPageSize::Frame, kSizeText},
        // 16 + 4wh wraps to 16 in 32 bits; the file must still be refused rather than read past its end.
        {"a length that wraps in 32 bits", Page(0x8000, 0x8000, 0), RgbaPageSize::Any, kSizeText},
        {"another tag", Page(704, 480, frame, 1, "RGBX"), RgbaPageSize::Frame, kHeaderText},
        {"a short header", Bytes{'R', 'G', 'B', 'A', 0, 0}, RgbaPageSize::Frame, kHeaderText},
        {"no bytes", Bytes{}, RgbaPageSize::Frame, kHeaderText},
    };
    for (const Case& c : cases) {
        ArgbImage picture;
        std::string error;
        // The name passed here comes back in the message, so it has to agree with the one in
        // kHeaderText and kSizeText.
        const bool ok = ParseRgbaPage(c.bytes, "LOGTITLE.RGBA", c.size, picture, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.name;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
}

Bytes CursorFile(std::uint16_t frames, std::uint32_t ticks, std::int32_t width, std::int32_t height) {
    // The frame count sits at bytes 2 and 3, and three 32-bit numbers follow from byte 8, 20 bytes
    // in all. The other bytes are non-zero filler, so a reader that is off by a field gets wrong
    // numbers instead of zeros.
    Bytes out{0xAA, 0xBB, static_cast<std::uint8_t>(frames), static_cast<std::uint8_t>(frames >> 8), 1, 2, 3, 4};
    PutLe32(out, ticks);
    // A negative side is stored as its two's complement: -3 becomes 0xFFFFFFFD and must be read
    // back as signed.
    PutLe32(out, static_cast<std::uint32_t>(width));
    PutLe32(out, static_cast<std::uint32_t>(height));
    return out;
}

TEST(CursorTable, ReadsItsFieldsAndAppliesTheRules) {
    CursorTable table;
    // Parsing takes the height of -3 as it is; whether a side is usable is a separate question,
    // put to IsCursorSideValid.
    ASSERT_TRUE(ParseCursorTable(CursorFile(9, 6, 24, -3), table));
    EXPECT_EQ(table.frame_count, 9);
    EXPECT_EQ(table.frame_ticks, 6u);
    EXPECT_EQ(table.width, 24);
    EXPECT_EQ(table.height, -3);
    // Bytes past the 20 of the layout are ignored, while one byte fewer is refused.
    Bytes longer = CursorFile(1, 1, 1, 1);
    longer.push_back(0);
    EXPECT_TRUE(ParseCursorTable(longer, table));
    EXPECT_FALSE(ParseCursorTable(Bytes(19, 0), table));

    // Frame count against a cursor set of nine frames, and 60 Hz ticks to milliseconds.
    EXPECT_EQ(GetCursorFrameCount(0, 9), 1u);
    // The count is held between 1 and the size of the set, and stays 1 even when the set is empty.
    EXPECT_EQ(GetCursorFrameCount(50, 9), 9u);
    EXPECT_EQ(GetCursorFrameCount(4, 9), 4u);
    EXPECT_EQ(GetCursorFrameCount(4, 0), 1u);
    EXPECT_EQ(GetCursorFrameMs(6), 100u);
    // The quotient is cut, not rounded, and then raised to at least 1: one tick is 16.67 ms and
    // gives 16, zero ticks give 1.
    EXPECT_EQ(GetCursorFrameMs(0), 1u);
    EXPECT_EQ(GetCursorFrameMs(1), 16u);
    // The result is 71,582,788,250, more than 32 bits hold, so both the product and the returned
    // value need 64 bits.
    EXPECT_EQ(GetCursorFrameMs(0xFFFFFFFFu), 0xFFFFFFFFull * 1000 / 60);
    for (const std::int32_t side : {1, 128}) EXPECT_TRUE(IsCursorSideValid(side)) << side;
    for (const std::int32_t side : {0, -1, 129}) EXPECT_FALSE(IsCursorSideValid(side)) << side;
}

// The bytes of a literal that holds zero bytes, without its final terminator.
template <std::size_t N>
std::string Literal(const char (&text)[N]) {
    // Passing the length keeps the inner zero bytes, where a plain conversion would stop at the
    // first. In the literals, a digit right after \0 would be read as part of the same escape, so
    // letters follow.
    return std::string(text, N - 1);
}

TEST(WordMacroFile, TenTerminatedTextsAfterTheMarkerReplaceTheDefaults) {
    const std::string ten = Literal("junk\0Mimpi indah kawan\0a\0b\0c\0d\0e\0f\0g\0h\0i\0tail");
    WordMacroTexts texts;
    // The marker "Mimpi indah" is found behind the junk and belongs to the first text. With a to i
    // that makes ten terminated texts, and what follows the tenth terminator is ignored.
    ASSERT_TRUE(ReadWordMacros(Text(ten), texts));
    EXPECT_EQ(texts[0], "Mimpi indah kawan");
    EXPECT_EQ(texts[9], "i");

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Apart from the empty input, each row breaks one rule: the last `i` has no terminator, the
    // third text is empty, or the marker is cut to "Mimpi".
    const Case refused[] = {
        {"nine terminators", Literal("Mimpi indah\0a\0b\0c\0d\0e\0f\0g\0h\0i")},
        {"an empty text before the tenth", Literal("Mimpi indah\0a\0\0c\0d\0e\0f\0g\0h\0i\0")},
        {"no marker", Literal("Mimpi\0a\0b\0c\0d\0e\0f\0g\0h\0i\0")},
        {"nothing", std::string()},
    };
    for (const Case& c : refused) {
        // Starts with a known text, so a reader that overwrote the first entry before refusing the
        // file would be caught.
        WordMacroTexts kept{"lama"};
        EXPECT_FALSE(ReadWordMacros(Text(c.bytes), kept)) << c.name;
        EXPECT_EQ(kept[0], "lama") << c.name;
    }
}

}  // namespace
