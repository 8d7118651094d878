// The talking NPC of the test map, "Penjaga Desa": a click on it (0x43) opens its menu (0x2F) with "Beli", "Jual",
// "Tanya" and "Cerita"; the answers (0x39 to menus, lists and the question, 0x3A to the story pages) bring a buy
// list of 60 rows in the long header, a sell list of the player's item slots, a question whose answer comes back as
// a notice, and a story of three pages with Previous and Next.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/test-server/server_packets.h"

inline constexpr std::uint32_t kTestNpcGuardId = 0xC0000013;
inline constexpr std::uint16_t kTestNpcGuardLook = 0x800E;
inline constexpr std::size_t kTestNpcBuyRows = 60;
inline constexpr std::uint8_t kTestNpcStoryPages = 3;

// 0x2F: the guard's menu.
std::vector<std::uint8_t> BuildTestNpcMenuPayload();
// 0x2F: the buy list, long header, `kTestNpcBuyRows` rows "Barang 1".. with prices and details.
std::vector<std::uint8_t> BuildTestNpcBuyPayload();
// 0x2F: the sell list of the player's item slots.
std::vector<std::uint8_t> BuildTestNpcSellPayload();
// 0x2F: the question with its second text and the footer.
std::vector<std::uint8_t> BuildTestNpcQuestionPayload();
// 0x30: page `page` (0..2) of the story, Previous on all but the first, Next on all but the last.
std::vector<std::uint8_t> BuildTestNpcStoryPayload(std::uint8_t page);

// "01 c0 00 00 13": bytes in two hex digits each, blank between.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes);

// The answer of the client's packet 0x39 or 0x3A: the packets to send and, for a question, the notice with the
// player's answer. `story_page` is the page the client shows (kept by the caller, moved here). `note` describes
// the answer for the log, with its bytes.
std::vector<ServerPacket> AnswerTestNpc(std::uint8_t opcode, std::span<const std::uint8_t> payload,
                                        std::uint8_t& story_page, std::string& note);
