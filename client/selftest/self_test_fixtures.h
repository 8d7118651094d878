// Inputs that no live server gives the self-test: server payloads with chosen field values, list rows that a group
// puts together into one payload, map cells, and a few small world helpers. A payload is what follows the opcode;
// numbers wider than a byte are big-endian and a short text is a length byte followed by that many bytes. Builders
// and appenders cannot fail and keep no state; the groups patch single bytes of a result where they need other
// values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "client/market/market_messages.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"
#include "client/ui/state/ui_state.h"

using TestPayload = std::vector<std::uint8_t>;

// 0x1D, 16 bytes: id 0x2000, bytes 0 0, the state, face 1, hair colour 2, armour 3, armour colour 4, weapon 0xFFFF
// (none) with colour 0, shield 255 (none) with colour 0.
TestPayload BuildTestLookPacket(std::uint8_t state);

// Opcode 0, sequence 0 and an empty payload: what a group hands ParsePacketFrame to fill.
void ClearDecodedFrame(Packet& packet);

// 0x8C, 9 bytes: byte 1, the id, face and hair.
TestPayload BuildTestHeadMetadataPacket(std::uint32_t id, std::uint16_t face, std::uint16_t hair);

// 0x31, a post list of board 8 named "Q": 7 + 9 n bytes, n entries whose ids count down from `first_id`, each by
// author "A" on 15 October with subject "Q". (60, 20) gives 187 bytes whose last entry has id 41.
TestPayload BuildTestBoardPagePacket(std::uint16_t first_id, std::uint8_t count);

// The same page as a mail list: byte 0 is 4 and the board number 0. (60, 0) is 04 01 00 00 01 51 00.
TestPayload BuildTestMailboxPagePacket(std::uint16_t first_id, std::uint8_t count);

// One destination of 0x2E: x, y, the name, the map, the target cell, and the two extra values 0 and 1 (u16 count 2)
// that the reader skips.
void AppendTestWorldMapEntry(TestPayload& payload, std::uint16_t x, std::uint16_t y, std::string_view name,
                             std::uint32_t map, std::uint16_t target_x, std::uint16_t target_y);

// One row of 0x36: low | high << 4, byte 0, name colour 0, the name.
void AppendTestUserListRow(TestPayload& payload, std::uint8_t low, std::uint8_t high, std::string_view name);

// `count` map cells of tile 1, not blocking, no object (00 01 00 00 00 00 each).
TestPayload BuildTestMapCells(std::uint32_t count);

// 0x8B and 0x8E, 7 bytes each: the id, the look and the dye.
TestPayload BuildTestArmorMetadataPacket(std::uint32_t id, std::uint16_t look, std::uint8_t dye);
TestPayload BuildTestMantlePacket(std::uint32_t id, std::uint16_t look, std::uint8_t dye);

// 0x8F: the id, the spell and the duration (8 bytes); with `with_cell` the four bytes 00 0C 00 0D follow (12).
TestPayload BuildTestWideSpellPacket(std::uint32_t id, std::uint16_t spell, std::uint16_t duration, bool with_cell);

// Every number 0, facing down (2), no name.
void InitTestActorRecord(CreatureEntity& creature);

// Lets `ms` of world time pass, then walks the first character of the world's list one cell right from where it
// stands, as walk packet 0x0C would. Without characters only the time passes.
void StepRemoteActorAfter(WorldState& world, std::uint32_t ms);

// 0x33 in its own-character form, 23 bytes: the cell, direction 2, id 0x2345, bytes 0 0, the state, face 0, hair
// colour 0, armour 1, armour colour 0, weapon 0xFFFF with colour 0, shield 255 with colour 0, byte 0 and no name.
TestPayload BuildTestOwnLookPacket(std::uint16_t x, std::uint16_t y, std::uint8_t state);

// Little-endian reads of animation data for the groups that walk a file's raw bytes: the value at `offset`, which
// then moves past it. False, with `offset` unchanged, when the data ends first.
bool ReadDnaU16At(std::uint64_t& offset, std::span<const std::uint8_t> data, std::uint16_t& value);
bool ReadDnaU32At(std::uint64_t& offset, std::span<const std::uint8_t> data, std::uint32_t& value);

struct UiState;

// A press on the active board or mail dialog's scroll bar at dialog point (x, y), the thumb dragged to dialog
// height `target_y`, and the drag ended: whether the press hit the bar.
bool DragEditorScrollbar(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t target_y);

// The frame decodes, into `packet` with `error` as the decoder's error text, to this opcode and exactly these payload
// bytes. A request that its builder refused (an empty frame) never does.
bool DecodesTo(const PacketFrame& frame, std::uint8_t opcode, const TestPayload& payload, Packet& packet,
               std::string& error);

// ---- Scratch interface states and settings-dialog clicks (options, macros and social lists) ----

// An interface state of a group's own, unlinked: made with InitUiState and, when a base path is given, reading that
// control options file at once, as a client started anew does; torn down with DestroyUiState when the group ends,
// on every path.
struct ScratchUi {
    UiState ui;

    explicit ScratchUi(const std::filesystem::path& control_options = {});
    ~ScratchUi();
    ScratchUi(const ScratchUi&) = delete;
    ScratchUi& operator=(const ScratchUi&) = delete;
};

// A press in a settings dialog at a point given relative to the active dialog's top-left corner.
bool ClickSettingsDialogAt(UiState& ui, std::int32_t dx, std::int32_t dy);

struct UiState;

// Drives the scrolled list of the active dialog (an NPC menu, a merchant list or the paper) of `total` rows, of
// which `visible` show, the way the frame loop would: the down arrow steps one row, the thumb drags to both ends and
// lets go, a press inside the list does not move the dialog, and its left and right borders move it 20 pixels right
// and 12 back. True when every gesture behaved and no NPC answer was left pending; an answer left pending is
// discarded and no drag is left running. False at once for a list without a scroll bar or not at its first row.
bool CheckDialogScrollGestures(UiState& ui, std::uint64_t total, std::uint64_t visible);

// 0x1D as a byte appearance refresh of the character `id`, 18 bytes: the id, bytes 0 0, state 0, face 65, hair
// colour 0, armour 1, armour colour 0, weapon 0xFFFF with colour 0, shield 255 with colour 0, then bytes 0 0 (no
// name). Its armour byte cannot carry a look above 255.
TestPayload BuildTestByteLookPacket(std::uint32_t id);

// 0x8A, 7 bytes: the id, the crown look (0xFFFF none) and its colour.
TestPayload BuildTestCrownPacket(std::uint32_t id, std::uint16_t look, std::uint8_t colour);

// ---- The market window ----

struct MarketPanel;

// The GM level the market's fixtures and groups hand the window (the market itself does not use it).
inline constexpr std::uint8_t kTestMarketGmLevel = 2;

// The low `count` bytes of `value`, most significant first; 0 appends nothing, bytes above the eighth are 0.
void AppendBigEndianBytes(TestPayload& bytes, std::uint64_t value, std::uint32_t count);

// A version-2 reply of `kind` with status 0 answering the last of the captured requests (its id, bytes 2 to 17):
// message "OK", values 100000, 1000 and 777, the member right, server time 1792900000 and the rows. No detail text
// is written, whatever the kind: a group that needs one for kind 10 appends it. Without a captured request (or one
// too short to hold an id) the reply is empty, which every parser refuses.
TestPayload BuildTestMarketReply(std::span<const TestPayload> captured, std::uint8_t kind,
                                 std::span<const MarketListing> rows);

// A left press at the logical point (click count 0, every other field 0), handed to the market as the frame loop
// does with GM level 2 and the market allowed: whether the market took it.
bool ClickMarketPanel(MarketPanel& panel, UiState& ui, std::int32_t x, std::int32_t y);

// Opens the search page's sort menu with a press on its button and presses row n: true only when the menu opened
// and is closed again with sort order n.
bool PickMarketDropdownRow(MarketPanel& panel, UiState& ui, std::int32_t row);
