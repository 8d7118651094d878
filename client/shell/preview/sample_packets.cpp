/*
 * Builds payloads with fixed demo content, mostly by appending big-endian fields and
 * length-prefixed texts to a byte vector; the guard's look is instead written at fixed offsets.
 * The variants of the 0x34 sample start from one base packet with two legend entries, walk it to
 * find their blocks, then overwrite, replace or cut one. The walk repeats the field order of the
 * base builder, so a change to that order must be made in both, together with the block sizes and
 * offsets.
 */
#include "client/shell/preview/sample_packets.h"

#include <algorithm>
#include <array>
#include <string>

#include "client/session/connection/payload_io.h"
#include "client/session/packets/packet_fields.h"

namespace {

// The name starts right after its length byte at offset 54, so the packet takes 55 + 12 = 67
// bytes.
constexpr std::size_t kNpcLookHeadSize = 55;
constexpr std::uint8_t kNpcMarker = 0x80;
constexpr std::string_view kNpcGuardName = "Penjaga Kota";
constexpr std::uint32_t kSampleNpcId = 0xC0000001;
constexpr std::uint32_t kSampleSpawnId = 0xC0000016;
constexpr std::uint16_t kSampleCreatureSprite = 0x800E;
constexpr std::uint32_t kSampleProfileId = 4099;
constexpr std::size_t kMaxLegendEntries = 255;

// What follows the five texts of the 0x34 sample: the two bytes before the appearance, the ten appearance bytes
// and the five equipment entries.
constexpr std::size_t kProfileFixedBlockSize = 27;
// Counted from the two leading bytes: state is 2, face 3, hair colour 4, armour 5 and armour
// colour 6.
constexpr std::size_t kProfileArmourOffset = 5;  // inside the fixed block
constexpr std::size_t kProfileArmourColourOffset = 6;
constexpr std::size_t kProfileIdBlockSize = 6;
constexpr std::size_t kLongRawBlockSize = 256;
constexpr std::uint8_t kLongRawFiller = 'Z';

// Five equipment entries (u16 look, colour) shared by the own and the other player's profile.
constexpr std::array<std::uint8_t, 15> kSampleEquipment = {0xC4, 0x8B, 0x00, 0xD7, 0x05, 0x0B, 0xD7, 0x05,
                                                           0x0B, 0xC4, 0x8C, 0x00, 0xC4, 0x8C, 0x00};

constexpr std::string_view kSelfEquipmentText =
    "w:Senjata:Elektra Kabut\na:Baju:Kostum JunSa\ns:Perisai:Tameng Burgundy\nh:Topi:Topi Besi\nl:Tangan kiri:"
    "Sarung Tangan";
constexpr std::string_view kProfileText = "Penjaga kerajaan Tavri.\nSiap membantu petualang baru.";

struct SampleLegend {
    std::uint8_t icon = 0;
    std::uint8_t colour = 0;
    std::string_view text;
};

constexpr std::string_view kFortyW = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
// The entry made from this text takes 2 + 1 + 40 = 43 bytes, and the stated size of the set 1
// packet depends on it.
static_assert(kFortyW.size() == 40);

constexpr std::array<SampleLegend, 8> kSelfLegendsSet0 = {{
    {5, 128, "Menyelesaikan 107 petualangan kecil"},
    {124, 1, "Telah menyempurnakan Quest Rally (Kala 14, Musim Gugur)"},
    {93, 1, "Pemula Keahlian Menambang"},
    {79, 16, "Dermawan Museum (Total 65,125,900 Gold)"},
    {222, 4, "Gagal 3 Bot check (Kala 14, Musim Dingin)"},
    {137, 15, "Jago Keahlian Menenun"},
    {41, 40, "Mahir Keahlian Menebang Kayu"},
    {213, 1, "Menemukan 1 bug in Kala"},
}};

constexpr std::array<SampleLegend, 10> kSelfLegendsSet1 = {{
    {5, 16, "Kontribusi Ide Quest Tavri Classic - 2x"},
    {124, 15, "Berhasil mencapai Grade 1 (Kala 10, Musim Panas)"},
    {93, 15, "Berhasil mencapai Grade 1 (Kala 10, Musim Gugur)"},
    {79, 16, "Berhasil mengikuti Ramadhan 2026 selama 30 Hari (Kala 10, Musim Dingin)"},
    {222, 1, "Seri PVP Selatan Vs Utara - 3x"},
    {137, 15, "Mengikuti Idul Fitri Tavri Classic 2026 (Kala 11, Musim Semi)"},
    {41, 16, "Mewisuda Murid: Z"},
    {41, 16, "Mewisuda Murid: Z"},
    {213, 1, "Berpartisipasi dalam kuis O-X"},
    {5, 15, kFortyW},
}};

void AppendBytes(SamplePayload& payload, std::initializer_list<std::uint8_t> bytes) {
    payload.insert(payload.end(), bytes.begin(), bytes.end());
}

void AppendLegendEntry(SamplePayload& payload, const SampleLegend& entry) {
    AppendBytes(payload, {entry.icon, entry.colour});
    AppendShortString(payload, entry.text);
}

void AppendShortStrings(SamplePayload& payload, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) AppendShortString(payload, text);
}

// Overwrites four existing bytes, highest first, by shifting 24, 16, 8 and 0 bits: 0xC0000001
// becomes C0 00 00 01. The payload must already reach offset + 4, since nothing here makes it
// grow.
void PutU32BE(SamplePayload& payload, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) payload[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The short form of the raw block is also a length byte and that many bytes, so the walk uses this
// for it as well as for texts.
bool SkipShortText(PacketReader& reader) {
    std::uint8_t length = 0;
    return ReadU8(reader, length) && SkipBytes(reader, length);
}

// Where the blocks of a 0x34 sample lie, found by walking its texts from the start.
struct ProfileBlocks {
    std::size_t fixed_block = 0;
    std::size_t id_block = 0;
    std::size_t raw_block = 0;
    std::size_t after_raw_block = 0;
};

// In the base profile the five texts take 40 bytes, so the fixed block starts at 40, the id block
// at 40 + 27 + 30 = 97, the raw block at 103 and the profile text at 105. The offsets are filled
// in along the way, so after a false result some may still be 0 and none may be used.
bool FindProfileBlocks(const SamplePayload& payload, ProfileBlocks& blocks) {
    PacketReader reader = MakePacketReader(payload);
    for (int text = 0; text < 5; ++text) {
        if (!SkipShortText(reader)) return false;
    }
    blocks.fixed_block = reader.position;
    if (!SkipBytes(reader, kProfileFixedBlockSize) || !SkipShortText(reader)) return false;
    blocks.id_block = reader.position;
    if (!SkipBytes(reader, kProfileIdBlockSize)) return false;
    blocks.raw_block = reader.position;
    if (!SkipShortText(reader)) return false;
    blocks.after_raw_block = reader.position;
    return true;
}

SamplePayload BuildBaseProfile() {
    return BuildSamplePlayerProfilePacket(2, kSampleProfileSlotLabels);
}

}  // namespace

SamplePayload BuildSampleNpcLookPacket() {
    SamplePayload payload(kNpcLookHeadSize + kNpcGuardName.size(), 0);
    const auto put_u16 = [&payload](std::size_t offset, std::uint16_t value) {
        payload[offset] = static_cast<std::uint8_t>(value >> 8);
        payload[offset + 1] = static_cast<std::uint8_t>(value);
    };
    put_u16(0, 18);
    put_u16(2, 13);
    payload[4] = 2;
    PutU32BE(payload, 5, kSampleNpcId);
    payload[11] = 0;     // state: not disguised
    payload[14] = 0x50;  // disguise colour, read only in state 4
    payload[16] = 6;     // face
    payload[17] = 7;
    payload[18] = 5;  // hair colour
    put_u16(21, 3);   // armour
    payload[23] = 4;  // armour colour
    put_u16(24, 0xFFFF);
    put_u16(27, 0xFFFF);
    payload[52] = kNpcMarker;
    payload[54] = static_cast<std::uint8_t>(kNpcGuardName.size());
    std::copy(kNpcGuardName.begin(), kNpcGuardName.end(), payload.begin() + kNpcLookHeadSize);
    return payload;
}

SamplePayload BuildSampleNpcSpawnPacket(std::uint16_t x, std::uint16_t y) {
    SamplePayload payload;
    AppendBe16(payload, 1);
    AppendBe16(payload, x);
    AppendBe16(payload, y);
    AppendBe32(payload, kSampleSpawnId);
    AppendBe16(payload, kSampleCreatureSprite);
    AppendBytes(payload, {0, 2, 0, 0, 0});  // colour, direction, two unused bytes, no extensions
    return payload;
}

SamplePayload BuildSampleObjectSpawnPacket(std::uint32_t id, std::uint16_t x, std::uint16_t y, std::uint16_t sprite,
                                           std::uint8_t direction) {
    SamplePayload payload;
    AppendBe16(payload, 1);
    AppendBe16(payload, x);
    AppendBe16(payload, y);
    AppendBe32(payload, id);
    AppendBe16(payload, sprite);
    AppendBytes(payload, {0, direction});
    return payload;
}

SamplePayload BuildSampleNpcNamePacket(std::uint32_t id, std::string_view name, std::uint16_t map) {
    SamplePayload payload{kExtensionVersion};
    AppendBe16(payload, map);
    AppendBe32(payload, id);
    AppendShortString(payload, name);
    return payload;
}

SamplePayload BuildSampleSelfProfilePacket(std::string_view group, std::uint8_t variant) {
    SamplePayload payload{0xA8, 0x00, 0x00};
    AppendShortStrings(payload, {"Tavri", "Penjaga", "Pendekar", group});
    payload.push_back(0);
    AppendBe32(payload, 0);
    AppendShortString(payload, "Warrior");
    payload.insert(payload.end(), kSampleEquipment.begin(), kSampleEquipment.end());
    AppendShortString(payload, kSelfEquipmentText);
    // Generic because the two sets are arrays of different lengths, hence of different types. The
    // count is one byte, so a set may hold at most 255 entries.
    const auto append_set = [&payload](const auto& set) {
        AppendBytes(payload, {1, static_cast<std::uint8_t>(set.size())});
        for (const SampleLegend& entry : set) AppendLegendEntry(payload, entry);
    };
    if (variant == 0) {
        append_set(kSelfLegendsSet0);
    } else {
        append_set(kSelfLegendsSet1);
    }
    return payload;
}

SamplePayload BuildSamplePlayerProfilePacket(std::uint32_t legend_count, std::string_view slot_labels) {
    SamplePayload payload;
    AppendShortStrings(payload, {"Pendekar", "Tavri", "Penjaga", "Warrior", "Panglima"});
    // Two bytes, then the appearance: state, face, hair colour, armour, armour colour, u16 weapon, weapon
    // colour, shield, shield colour.
    AppendBytes(payload, {0x00, 0x01, 0, 10, 0, 100, 11, 0x00, 0x05, 0, 3, 0});
    payload.insert(payload.end(), kSampleEquipment.begin(), kSampleEquipment.end());
    AppendShortString(payload, slot_labels);
    AppendBe32(payload, kSampleProfileId);
    // These two bytes complete the six-byte id block that the u32 before them begins.
    AppendBytes(payload, {1, 1});
    AppendBytes(payload, {1, 1});  // the raw block: its length and one byte
    AppendShortString(payload, kProfileText);

    // A request for 300 gives 255 entries and a count byte of 255; without the limit the byte
    // would wrap to 44 while 300 entries followed. Zero gives a count of 0 and no entries, and the
    // three closing bytes still follow.
    const std::size_t count = std::min<std::size_t>(legend_count, kMaxLegendEntries);
    payload.push_back(static_cast<std::uint8_t>(count));
    for (std::size_t k = 1; k <= count; ++k) {
        if (k == 1) {
            AppendLegendEntry(payload, {5, 128, "Menyelesaikan 107 petualangan kecil"});
        } else if (k == 2) {
            AppendLegendEntry(payload, {79, 16, "Dermawan Museum"});
        } else {
            // The entry holds only a view, so the string needs a name that keeps it alive until
            // the append is done. The number is the entry's position, so the first text made here
            // says 3.
            const std::string text = "Catatan petualangan " + std::to_string(k) + ": membantu penduduk kerajaan Tavri.";
            AppendLegendEntry(payload, {5, 16, text});
        }
    }
    AppendBytes(payload, {0x02, 0x01, 0xA5});
    return payload;
}

// Writes in place, so the packet keeps its 219 bytes. The armour field is one byte wide: a look of
// 0x0164 is stored as 0x64. If the blocks are not found, the result is empty.
SamplePayload BuildSampleProfileWithLookPacket(std::uint32_t id, std::uint16_t armour_look, std::uint8_t colour) {
    SamplePayload payload = BuildBaseProfile();
    ProfileBlocks blocks;
    if (!FindProfileBlocks(payload, blocks)) return {};
    payload[blocks.fixed_block + kProfileArmourOffset] = static_cast<std::uint8_t>(armour_look);
    payload[blocks.fixed_block + kProfileArmourColourOffset] = colour;
    PutU32BE(payload, blocks.id_block, id);
    return payload;
}

// The walk has to come before the replacement: in the extended form the length byte says 2
// although 258 bytes follow, so a skip by that byte would stop inside the block.
SamplePayload BuildSampleLongProfilePacket() {
    SamplePayload payload = BuildBaseProfile();
    ProfileBlocks blocks;
    if (!FindProfileBlocks(payload, blocks)) return {};
    // The reader knows the extended form by its length byte: the low byte of what follows it (the u16 size and
    // the bytes).
    SamplePayload raw{static_cast<std::uint8_t>(kLongRawBlockSize + 2)};
    AppendBe16(raw, static_cast<std::uint16_t>(kLongRawBlockSize));
    raw.insert(raw.end(), kLongRawBlockSize, kLongRawFiller);
    const auto first = payload.begin() + static_cast<std::ptrdiff_t>(blocks.raw_block);
    const auto last = payload.begin() + static_cast<std::ptrdiff_t>(blocks.after_raw_block);
    // The insert uses the position that erase returns, because `first` and `last` are no longer
    // valid after it. The size becomes 219 - 2 + 259 = 476.
    payload.insert(payload.erase(first, last), raw.begin(), raw.end());
    return payload;
}

SamplePayload BuildSampleClassicProfilePacket() {
    SamplePayload payload = BuildBaseProfile();
    ProfileBlocks blocks;
    if (!FindProfileBlocks(payload, blocks)) return {};
    const auto first = payload.begin() + static_cast<std::ptrdiff_t>(blocks.id_block);
    // The raw block and all after it move six bytes towards the front and follow the slot labels
    // directly: 219 - 6 = 213.
    payload.erase(first, first + static_cast<std::ptrdiff_t>(kProfileIdBlockSize));
    return payload;
}

// Icon 2 at price 1000 begins 00 02 00 00 00 03 E8; the third byte is the fixed 0 between the two
// numbers.
void AppendSampleShopEntry(SamplePayload& payload, std::uint16_t icon, std::uint32_t price, std::string_view name,
                           std::string_view description) {
    AppendBe16(payload, icon);
    payload.push_back(0);
    AppendBe32(payload, price);
    AppendShortStrings(payload, {name, description});
}

void AppendSampleMailEntry(SamplePayload& payload, std::uint8_t flag, std::uint16_t id, std::string_view sender,
                           std::uint8_t month, std::uint8_t day, std::string_view subject) {
    payload.push_back(flag);
    AppendBe16(payload, id);
    AppendShortString(payload, sender);
    AppendBytes(payload, {month, day});
    AppendShortString(payload, subject);
}

// The four values should fit in four bits each: a = 1, b = 2, c = 3, d = 4 gives 0x21 and 0x34. A
// larger a or d would spill into the upper half, and the cast drops what b or c has above four
// bits. The second byte has d, not c, in its lower half.
void AppendSampleUserListRow(SamplePayload& payload, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                             std::string_view name) {
    std::uint8_t colour = 143;
    if (name == "Tavri") colour = 3;
    if (name == "Z") colour = 6;
    AppendBytes(payload, {static_cast<std::uint8_t>(a | b << 4), static_cast<std::uint8_t>(d | c << 4), colour});
    AppendShortString(payload, name);
}
