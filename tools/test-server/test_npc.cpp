/*
 * Builds the dialog payloads of a test guard and picks the next one from the client's answer.
 * Builders start from a zero-filled header that ends where the text begins, patch a few bytes by
 * index and append the rest in order. AnswerTestNpc takes menu choices and typed text under opcode
 * 0x39 and story navigation under 0x3A. The only state is the caller's story_page, which must be
 * passed back in for each answer.
 */
#include "tools/test-server/test_npc.h"

#include <cstdio>
#include <iterator>

#include "client/session/connection/payload_io.h"
#include "common/packet_reader.h"
#include "tools/test-server/character_packets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kNpcNoticeMessage = 3;
// These offsets are where the 16-bit text length starts, so they also give the header's size. The
// two story navigation bytes at 19 and 20 sit right before the story text at 21.
constexpr std::size_t kShortTextAt = 15;
constexpr std::size_t kLongTextAt = 55;
constexpr std::size_t kStoryNavAt = 19;
constexpr std::size_t kStoryTextAt = 21;
constexpr std::uint8_t kSpriteKind = 1;

constexpr const char* kGreeting = "Selamat datang di Padang Uji, pengembara. Ada yang bisa kubantu hari ini?";
constexpr const char* kQuestion = "Sebelum lewat gerbang, siapa namamu dan dari mana asalmu?";
constexpr const char* kQuestionHint = "Tulis jawabanmu di bawah ini.";
// The array must have a text for each page: a larger page count would leave null entries, and
// BuildTestNpcStoryPayload makes a string from the entry it picks.
constexpr const char* kStory[kTestNpcStoryPages] = {
    "Dahulu kala Padang Uji hanyalah rawa yang luas. Para petani pertama datang dari utara membawa benih padi.",
    "Mereka membangun gerbang ini untuk menahan serigala abu yang turun dari bukit setiap musim dingin.",
    "Sejak itu seorang penjaga selalu berdiri di sini. Sekarang giliranku. Jaga dirimu baik-baik, pengembara.",
};

// The length counts bytes and must fit in 16 bits.
void AppendText16(Bytes& bytes, const std::string& text) {
    AppendBe16(bytes, static_cast<std::uint16_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Form, variant, the guard's id and the short header with its sprite, up to the text.
Bytes ShortHeader(std::uint8_t form, std::uint8_t variant, std::size_t text_at) {
    Bytes bytes{form, variant};
    AppendBe32(bytes, kTestNpcGuardId);
    // Pads the six bytes written so far with zeros. `text_at` must be at least 10 so that the
    // indexes below exist, and the next append then lands exactly on the text.
    bytes.resize(text_at, 0);
    bytes[6] = kSpriteKind;
    // High byte first, like the appended numbers.
    bytes[8] = static_cast<std::uint8_t>(kTestNpcGuardLook >> 8);
    bytes[9] = static_cast<std::uint8_t>(kTestNpcGuardLook & 0xFF);
    return bytes;
}

// The long header: the guard drawn as a character in armour 2 (colour 3), face 1, a sword and no shield.
Bytes LongHeader(std::uint8_t form, std::uint8_t variant, std::size_t text_at) {
    Bytes bytes{form, variant};
    AppendBe32(bytes, kTestNpcGuardId);
    // `text_at` must be at least 27 here, as byte 26 is the last one set. Bytes not named below
    // stay 0.
    bytes.resize(text_at, 0);
    bytes[8] = 2;   // fallback armour
    bytes[14] = 1;  // face
    bytes[16] = 4;  // hair colour
    // 0xFFFF in the armour field defers to the fallback armour in byte 8.
    bytes[19] = 0xFF;
    bytes[20] = 0xFF;  // armour: the fallback
    bytes[21] = 3;
    bytes[23] = 1;  // weapon
    bytes[25] = 0xFF;
    bytes[26] = 0xFF;  // no shield
    return bytes;
}

}  // namespace

// Two lowercase digits per byte with single blanks between: 0x0A and 0xFF give "0a ff". Empty
// input gives an empty string.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

std::vector<std::uint8_t> BuildTestNpcMenuPayload() {
    Bytes bytes = ShortHeader(0, 1, kShortTextAt);
    AppendText16(bytes, kGreeting);
    // The order matters: AnswerTestNpc switches on the option's position counted from 1, so moving
    // an entry here means moving its case there.
    static constexpr const char* kOptions[] = {"Beli", "Jual", "Tanya", "Cerita"};
    bytes.push_back(static_cast<std::uint8_t>(std::size(kOptions)));
    for (const char* option : kOptions) {
        AppendShortString(bytes, option);
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

std::vector<std::uint8_t> BuildTestNpcBuyPayload() {
    Bytes bytes = LongHeader(4, 2, kLongTextAt);
    AppendText16(bytes, "Barang bagus, harga pas. Pilih yang kamu suka, lalu tekan Buka untuk membeli.");
    bytes.insert(bytes.end(), {0, 0});
    // The row count takes two bytes here, whereas the menu and the sell list use one.
    AppendBe16(bytes, static_cast<std::uint16_t>(kTestNpcBuyRows));
    for (std::size_t i = 1; i <= kTestNpcBuyRows; ++i) {
        // The low part cycles through 12 values: row 1 gives 0xC065, and row 12 falls back to
        // 0xC064.
        AppendBe16(bytes, static_cast<std::uint16_t>(0xC000 + 100 + i % 12));
        bytes.push_back(static_cast<std::uint8_t>(i % 4));
        // Grows with the square of the row, 25 for row 1 and 2500 for row 10, so the rows differ
        // clearly in this number.
        AppendBe32(bytes, static_cast<std::uint32_t>(25 * i * i));
        AppendShortString(bytes, "Barang " + std::to_string(i));
        AppendShortString(bytes, "Barang nomor " + std::to_string(i) + " dari gudang penjaga.");
    }
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    return bytes;
}

std::vector<std::uint8_t> BuildTestNpcSellPayload() {
    Bytes bytes = ShortHeader(5, 4, kShortTextAt);
    AppendText16(bytes, "Mau jual apa? Aku beli dengan harga yang adil.");
    bytes.insert(bytes.end(), {0, 0});
    const std::vector<TestItem>& items = TestItems();
    // One byte holds the count, so TestItems() must not return more than 255 entries. Only the
    // slot of each item follows.
    bytes.push_back(static_cast<std::uint8_t>(items.size()));
    for (const TestItem& item : items) bytes.push_back(item.slot);
    return bytes;
}

std::vector<std::uint8_t> BuildTestNpcQuestionPayload() {
    Bytes bytes = ShortHeader(3, 3, kShortTextAt);
    AppendText16(bytes, kQuestion);
    const std::string hint = kQuestionHint;
    // The hint's length and its text are separated by another byte, so the hint is written by hand
    // instead of with AppendShortString.
    bytes.push_back(static_cast<std::uint8_t>(hint.size()));
    bytes.push_back(0);  // the ignored byte
    bytes.insert(bytes.end(), hint.begin(), hint.end());
    bytes.insert(bytes.end(), {0x00, 0x4C});
    return bytes;
}

std::vector<std::uint8_t> BuildTestNpcStoryPayload(std::uint8_t page) {
    // Pages count from 0. A number past the end shows the last page instead of reading outside the
    // array.
    if (page >= kTestNpcStoryPages) page = static_cast<std::uint8_t>(kTestNpcStoryPages - 1);
    Bytes bytes = ShortHeader(0, 1, kStoryTextAt);
    // One byte for back and one for forward: the first page sends 0 and 1, a middle page 1 and 1,
    // the last page 1 and 0.
    bytes[kStoryNavAt] = static_cast<std::uint8_t>(page > 0 ? 1 : 0);
    bytes[kStoryNavAt + 1] = static_cast<std::uint8_t>(page + 1 < kTestNpcStoryPages ? 1 : 0);
    AppendText16(bytes, kStory[page]);
    return bytes;
}

std::vector<ServerPacket> AnswerTestNpc(std::uint8_t opcode, std::span<const std::uint8_t> payload,
                                        std::uint8_t& story_page, std::string& note) {
    char head[16];
    std::snprintf(head, sizeof head, "0x%02X", opcode);
    // Set before any check, so payloads that get no answer are noted too.
    note = std::string("npc answer ") + head + ": " + FormatHexBytes(payload);
    std::vector<ServerPacket> out;
    if (opcode == 0x3A) {
        if (payload.size() != 11 || payload[0] != 1) return out;
        // Action 0 goes back, 2 goes forward and 1 sends nothing. At either end the page number
        // stays put and the same page is sent again.
        const std::uint8_t action = payload[8];
        if (action == 0 && story_page > 0) --story_page;
        if (action == 2 && story_page + 1 < kTestNpcStoryPages) ++story_page;
        if (action != 1) out.push_back({0x30, BuildTestNpcStoryPayload(story_page)});
        return out;
    }
    if (opcode != 0x39 || payload.empty()) return out;
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t form = 0;
    ReadU8(reader, form);
    // Seven bytes are the form, a 4-byte id and a 2-byte option. The size test runs first so that
    // the reads at 1 and 5 stay in bounds.
    if (form == 1 && payload.size() == 7 && ReadU32BE(payload, 1) == kTestNpcGuardId) {
        switch (ReadU16BE(payload, 5)) {
            case 1:
                out.push_back({0x2F, BuildTestNpcBuyPayload()});
                break;
            case 2:
                out.push_back({0x2F, BuildTestNpcSellPayload()});
                break;
            case 3:
                out.push_back({0x2F, BuildTestNpcQuestionPayload()});
                break;
            case 4:
                // Without the reset, the next navigation step would start from the page where an
                // earlier reading stopped.
                story_page = 0;
                out.push_back({0x30, BuildTestNpcStoryPayload(0)});
                break;
            default:
                break;
        }
        return out;
    }
    std::string answer;
    // The form byte is already consumed, so skipping 7 puts the reader on byte 8, the length of
    // the typed text; hence the minimum of 9 bytes. An empty text gets no reply.
    if (form == 3 && payload.size() >= 9 && SkipBytes(reader, 7) && ReadShortString(reader, answer) &&
        !answer.empty()) {
        out.push_back({0x0A, BuildMessagePayload(kNpcNoticeMessage, "Penjaga Desa mendengar: " + answer)});
    }
    return out;
}
