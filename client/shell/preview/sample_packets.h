// Server packets with fixed sample content, so that the offline demos, the preview pages and the self-test can
// fill the world and the interface without a server. Each builder returns the payload that follows the opcode (no
// frame header, no opcode, no sequence byte); numbers wider than a byte are big-endian and a short text is a
// length byte and that many bytes. The payloads go through ApplyServerPacket like the server's, so the
// dispatcher checks them as it checks any other.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

using SamplePayload = std::vector<std::uint8_t>;

// The slot-label text every user of the player-profile samples passes: 29 bytes, three lines.
inline constexpr std::string_view kSampleProfileSlotLabels = "Helm\nCincin kiri\nCincin kanan";
inline constexpr std::string_view kSampleGroupText = "No group.";

// 0x33 in its NPC form: a human-looking guard "Penjaga Kota" at (18, 13), 67 bytes.
SamplePayload BuildSampleNpcLookPacket();
// 0x07 with one creature of look 14 at (x, y), id 0xC0000016, 17 bytes.
SamplePayload BuildSampleNpcSpawnPacket(std::uint16_t x, std::uint16_t y);
// 0x07 with one entry that stops after its direction byte (14 bytes): sprites 0x8000..0xBFFF are creatures of
// look sprite - 0x8000, other sprites ground items.
SamplePayload BuildSampleObjectSpawnPacket(std::uint32_t id, std::uint16_t x, std::uint16_t y, std::uint16_t sprite,
                                           std::uint8_t direction);
// 0x87: the NPC's name on the map; a name longer than 255 bytes is cut to 255.
SamplePayload BuildSampleNpcNamePacket(std::uint32_t id, std::string_view name, std::uint16_t map);

// 0x39, the own status and equipment, with one of two legend sets: variant 0 has eight entries, any other
// variant the ten of set 1. With kSampleGroupText: 472 bytes for variant 0, 611 for variant 1.
SamplePayload BuildSampleSelfProfilePacket(std::string_view group, std::uint8_t variant);
// 0x34, another player's profile (id 4099) with min(legend_count, 255) legend entries. With two entries and
// kSampleProfileSlotLabels: 219 bytes.
SamplePayload BuildSamplePlayerProfilePacket(std::uint32_t legend_count, std::string_view slot_labels);
// The two-entry 0x34 sample with the id, the low byte of the armour look and the armour colour written in.
SamplePayload BuildSampleProfileWithLookPacket(std::uint32_t id, std::uint16_t armour_look, std::uint8_t colour);
// The two-entry 0x34 sample whose raw block holds 256 bytes in the extended form (476 bytes).
SamplePayload BuildSampleLongProfilePacket();
// The two-entry 0x34 sample without its id block, as older servers send it (213 bytes).
SamplePayload BuildSampleClassicProfilePacket();

// The rows that the preview pages put together into list packets. Every text is cut to 255 bytes, so the length
// byte always tells where the next field starts.
// A shop-list entry: u16 icon, 0, u32 price, name, description.
void AppendSampleShopEntry(SamplePayload& payload, std::uint16_t icon, std::uint32_t price, std::string_view name,
                           std::string_view description);
// A mailbox row: flag, u16 id, sender, month, day, subject.
void AppendSampleMailEntry(SamplePayload& payload, std::uint8_t flag, std::uint16_t id, std::string_view sender,
                           std::uint8_t month, std::uint8_t day, std::string_view subject);
// A row of the user list (0x36): a | b << 4, d | c << 4, the name colour, the name. The colour is 3 for exactly
// "Tavri", 6 for exactly "Z" and 143 for every other name.
void AppendSampleUserListRow(SamplePayload& payload, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                             std::string_view name);
