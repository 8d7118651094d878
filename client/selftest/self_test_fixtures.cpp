/*
 * Builds payloads shaped like the server's and plays pointer gestures on dialogs and the market
 * panel, so that check groups can feed known input. Multi-byte numbers are written high byte
 * first, and several packets share private helpers, so a change in one of those reaches all its
 * users. The dialog helpers read the dialog's rectangle when called and add offsets to it, so they
 * work wherever the dialog stands. Market replies depend on a request captured earlier, whose id
 * they echo.
 */
#include "client/selftest/self_test_fixtures.h"

#include <algorithm>

#include "client/market/market_panel.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_list_pointer.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/dialogs/settings_dialog_input.h"
#include "client/screens/market/market_event_routing.h"
#include "client/screens/market/market_input.h"
#include "client/session/connection/payload_io.h"
#include "client/session/walking/remote_movement.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "common/byte_order.h"

namespace {

constexpr std::uint32_t kTestOwnId = 0x2000;
constexpr std::uint32_t kTestOwnLookId = 0x2345;
constexpr std::uint16_t kNoWeapon = 0xFFFF;
constexpr std::uint8_t kNoShield = 255;
constexpr std::uint8_t kFacingDown = 2;
constexpr std::uint8_t kFacingRight = 1;

constexpr std::uint8_t kPostList = 2;
constexpr std::uint8_t kMailList = 4;
constexpr std::uint16_t kTestBoard = 8;

// The look bytes after the state that both look samples end with: weapon none, shield none.
void AppendBareHands(TestPayload& payload) {
    AppendBe16(payload, kNoWeapon);
    payload.push_back(0);
    payload.push_back(kNoShield);
    payload.push_back(0);
}

// Seven bytes: id, look and dye. The armor, mantle and crown packets all have this layout.
TestPayload IdLookDye(std::uint32_t id, std::uint16_t look, std::uint8_t dye) {
    TestPayload payload;
    AppendBe32(payload, id);
    AppendBe16(payload, look);
    payload.push_back(dye);
    return payload;
}

TestPayload ListPage(std::uint8_t kind, std::uint16_t board, std::uint16_t first_id, std::uint8_t count) {
    TestPayload payload{kind, 1};
    AppendBe16(payload, board);
    AppendShortString(payload, "Q");
    payload.push_back(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        payload.push_back(0);
        // Ids count down: first_id 20 and count 3 give 20, 19, 18. A count above first_id + 1
        // would wrap past 0 to 65535.
        AppendBe16(payload, static_cast<std::uint16_t>(first_id - i));
        AppendShortString(payload, "A");
        payload.push_back(10);
        payload.push_back(15);
        AppendShortString(payload, "Q");
    }
    return payload;
}

}  // namespace

TestPayload BuildTestLookPacket(std::uint8_t state) {
    TestPayload payload;
    AppendBe32(payload, kTestOwnId);
    // The state is the third of these seven bytes, so it lies at offset 6 of the payload, after
    // the four id bytes.
    payload.insert(payload.end(), {0, 0, state, 1, 2, 3, 4});
    AppendBareHands(payload);
    return payload;
}

void ClearDecodedFrame(Packet& packet) {
    packet = Packet{};
}

TestPayload BuildTestHeadMetadataPacket(std::uint32_t id, std::uint16_t face, std::uint16_t hair) {
    TestPayload payload{1};
    AppendBe32(payload, id);
    AppendBe16(payload, face);
    AppendBe16(payload, hair);
    return payload;
}

TestPayload BuildTestBoardPagePacket(std::uint16_t first_id, std::uint8_t count) {
    return ListPage(kPostList, kTestBoard, first_id, count);
}

TestPayload BuildTestMailboxPagePacket(std::uint16_t first_id, std::uint8_t count) {
    return ListPage(kMailList, 0, first_id, count);
}

void AppendTestWorldMapEntry(TestPayload& payload, std::uint16_t x, std::uint16_t y, std::string_view name,
                             std::uint32_t map, std::uint16_t target_x, std::uint16_t target_y) {
    AppendBe16(payload, x);
    AppendBe16(payload, y);
    AppendShortString(payload, name);
    AppendBe32(payload, map);
    AppendBe16(payload, target_x);
    AppendBe16(payload, target_y);
    for (const std::uint16_t value : {std::uint16_t{2}, std::uint16_t{0}, std::uint16_t{1}}) AppendBe16(payload, value);
}

void AppendTestUserListRow(TestPayload& payload, std::uint8_t low, std::uint8_t high, std::string_view name) {
    // Two four-bit values share the byte: low 3 and high 2 give 0x23. A low above 15 would run
    // into the bits of high.
    payload.push_back(static_cast<std::uint8_t>(low | high << 4));
    payload.push_back(0);
    payload.push_back(0);
    AppendShortString(payload, name);
}

TestPayload BuildTestMapCells(std::uint32_t count) {
    TestPayload payload;
    payload.reserve(std::size_t{count} * 6);
    for (std::uint32_t i = 0; i < count; ++i) payload.insert(payload.end(), {0, 1, 0, 0, 0, 0});
    return payload;
}

TestPayload BuildTestArmorMetadataPacket(std::uint32_t id, std::uint16_t look, std::uint8_t dye) {
    return IdLookDye(id, look, dye);
}

TestPayload BuildTestMantlePacket(std::uint32_t id, std::uint16_t look, std::uint8_t dye) {
    return IdLookDye(id, look, dye);
}

TestPayload BuildTestWideSpellPacket(std::uint32_t id, std::uint16_t spell, std::uint16_t duration, bool with_cell) {
    TestPayload payload;
    AppendBe32(payload, id);
    AppendBe16(payload, spell);
    AppendBe16(payload, duration);
    if (with_cell) payload.insert(payload.end(), {0x00, 0x0C, 0x00, 0x0D});
    return payload;
}

void InitTestActorRecord(CreatureEntity& creature) {
    creature = CreatureEntity{};
    creature.direction = kFacingDown;
}

void StepRemoteActorAfter(WorldState& world, std::uint32_t ms) {
    AdvanceWorld(world, static_cast<float>(ms) / 1000.0f);
    // Tested after the time step, because front() on an empty list is undefined; the world's time
    // has advanced even when nobody walks.
    if (world.characters.empty()) return;
    const CharacterEntity& walker = world.characters.front();
    ApplyEntityWalk(world, walker.id, walker.x, walker.y, kFacingRight);
}

// Position, direction and id come first, nine bytes in all, so the state lies at offset 11. Two
// zeros follow the bare hands, unlike in the shorter look packet.
TestPayload BuildTestOwnLookPacket(std::uint16_t x, std::uint16_t y, std::uint8_t state) {
    TestPayload payload;
    AppendBe16(payload, x);
    AppendBe16(payload, y);
    payload.push_back(kFacingDown);
    AppendBe32(payload, kTestOwnLookId);
    payload.insert(payload.end(), {0, 0, state, 0, 0, 1, 0});
    AppendBareHands(payload);
    payload.insert(payload.end(), {0, 0});
    return payload;
}

bool ReadDnaU16At(std::uint64_t& offset, std::span<const std::uint8_t> data, std::uint16_t& value) {
    // The offset is compared with the size first; otherwise the unsigned subtraction would wrap
    // and let a read past the end through. With 10 bytes, offset 8 is read and 9 refused. On
    // refusal offset and value keep their old contents.
    if (offset > data.size() || data.size() - offset < 2) return false;
    value = ReadLe16(data.data() + offset);
    offset += 2;
    return true;
}

bool ReadDnaU32At(std::uint64_t& offset, std::span<const std::uint8_t> data, std::uint32_t& value) {
    if (offset > data.size() || data.size() - offset < 4) return false;
    value = ReadLe32(data.data() + offset);
    offset += 4;
    return true;
}

// All three coordinates are offsets in the dialog. Drag and release run even when the press
// missed, so no drag stays behind; the result tells only whether the press hit the bar.
bool DragEditorScrollbar(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t target_y) {
    const SDL_Rect dialog = GetDialogRect(ui);
    const bool hit = ClickBoardScrollBar(ui, dialog.x + x, dialog.y + y);
    DragBoardScrollBar(ui, dialog.y + target_y);
    EndTextViewScrollDrag(ui);
    return hit;
}

// The parse fills packet, which keeps the decoded frame for the caller. A wrong opcode or payload
// gives false without writing to error here.
bool DecodesTo(const PacketFrame& frame, std::uint8_t opcode, const TestPayload& payload, Packet& packet,
               std::string& error) {
    return ParsePacketFrame(frame, packet, error) && packet.opcode == opcode && packet.payload == payload;
}

// With an empty path the interface keeps the settings InitUiState gave it, and no options file is
// loaded.
ScratchUi::ScratchUi(const std::filesystem::path& control_options) {
    InitUiState(ui);
    if (!control_options.empty()) LoadControlOptions(ui, control_options);
}

ScratchUi::~ScratchUi() {
    DestroyUiState(ui);
}

bool ClickSettingsDialogAt(UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Rect dialog = GetDialogRect(ui);
    return ClickSettingsDialog(ui, dialog.x + dx, dialog.y + dy);
}

namespace {

// The bar of a list that needs one is never shorter than this.
constexpr std::int32_t kShortestListBar = 14;
constexpr std::int32_t kFarBelow = 9999;

// An NPC answer waiting to be sent, taken so that it cannot go out.
bool DiscardedNpcReply(UiState& ui) {
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
    return TakeNpcDialogReply(ui, opcode, payload);
}

// Grabs the dialog at (x, y), moves the pointer to `to_x` on the same height and lets go; true when the grab took
// and the dialog's left edge then lies at `expected_x`.
bool MovesDialogTo(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t to_x, std::int32_t expected_x) {
    if (!BeginDialogDrag(ui, x, y)) return false;
    DragDialog(ui, to_x, y);
    EndDialogDrag(ui);
    return GetDialogRect(ui).x == expected_x;
}

// The steps build on each other: the list must start at row 0, the thumb is found again after the
// one-row step, and moving the dialog is tried only once the thumb is released.
bool ListGesturesHold(UiState& ui, std::uint64_t total, std::uint64_t visible) {
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    // A total below visible is refused here because total - visible further down is unsigned and
    // would wrap.
    if (bar.h < kShortestListBar || total < visible || GetDialogScrollRow(ui) != 0) return false;
    if (!ClickDialogListScrollBar(ui, bar.x + 6, bar.y + bar.h + 3) || GetDialogScrollRow(ui) != 1) return false;
    if (DiscardedNpcReply(ui)) return false;
    const SDL_Rect thumb = GetDialogListThumbRect(ui);
    if (!ClickDialogListScrollBar(ui, thumb.x + 6, thumb.y + 6) || !IsDialogThumbDragging(ui)) return false;
    DragDialogListScrollBar(ui, kFarBelow);
    // The last scroll row is total - visible: 30 entries with 10 visible stop at 20, however far
    // the pointer goes.
    if (GetDialogScrollRow(ui) != total - visible) return false;
    DragDialogListScrollBar(ui, -kFarBelow);
    if (GetDialogScrollRow(ui) != 0) return false;
    // After the release the pointer moves the list no more.
    EndDialogDrag(ui);
    DragDialogListScrollBar(ui, kFarBelow);
    if (IsDialogThumbDragging(ui) || GetDialogScrollRow(ui) != 0) return false;

    const SDL_Rect dialog = GetDialogRect(ui);
    // A press inside the dialog must not start a move; the checks after it grab the left and right
    // edges three pixels in.
    if (BeginDialogDrag(ui, dialog.x + 60, dialog.y + 160)) return false;
    const std::int32_t middle = dialog.y + dialog.h / 2;
    if (!MovesDialogTo(ui, dialog.x + 3, middle, dialog.x + 23, dialog.x + 20)) return false;
    const SDL_Rect moved = GetDialogRect(ui);
    const std::int32_t right = moved.x + moved.w;
    // Going from 3 to 15 pixels inside the right edge is 12 to the left. The edge comes from the
    // moved rectangle, since the first drag shifted it.
    return MovesDialogTo(ui, right - 3, moved.y + moved.h / 2, right - 15, moved.x - 12);
}

}  // namespace

bool CheckDialogScrollGestures(UiState& ui, std::uint64_t total, std::uint64_t visible) {
    const bool held = ListGesturesHold(ui, total, visible);
    // A gesture that failed halfway ends its drag, as the mouse button's release would.
    EndDialogDrag(ui);
    // The discard stands left of && so that a waiting reply is removed even when held is false.
    return !DiscardedNpcReply(ui) && held;
}

TestPayload BuildTestByteLookPacket(std::uint32_t id) {
    TestPayload payload;
    AppendBe32(payload, id);
    payload.insert(payload.end(), {0, 0, 0, 65, 0, 1, 0});
    AppendBareHands(payload);
    payload.insert(payload.end(), {0, 0});
    return payload;
}

TestPayload BuildTestCrownPacket(std::uint32_t id, std::uint16_t look, std::uint8_t colour) {
    return IdLookDye(id, look, colour);
}

// ---- The market window ----

namespace {

constexpr std::size_t kRequestIdOffset = 2;
constexpr std::size_t kDetailLengthSize = 2;
constexpr std::int32_t kSortButtonX = 320;
constexpr std::int32_t kSortButtonY = 130;
constexpr std::int32_t kSortRowTop = 154;  // in the menu's first row; each row is one pitch lower
constexpr std::int32_t kSortRowPitch = 23;

}  // namespace

void AppendBigEndianBytes(TestPayload& bytes, std::uint64_t value, std::uint32_t count) {
    // k runs from count - 1 down to 0. Above 7 a zero is written, since shifting a 64-bit value by
    // 64 or more is undefined. A small count drops the high bytes: 0x12345 with count 2 gives 23
    // 45.
    for (std::uint32_t k = count; k-- > 0;) bytes.push_back(static_cast<std::uint8_t>(k < 8 ? value >> (8 * k) : 0));
}

TestPayload BuildTestMarketReply(std::span<const TestPayload> captured, std::uint8_t kind,
                                 std::span<const MarketListing> rows) {
    MarketReply reply;
    // Without a captured request long enough to hold an id the result is empty, so a caller must
    // capture the request first. The last captured one is used.
    if (captured.empty() || captured.back().size() < kRequestIdOffset + reply.requestId.size()) return {};
    std::copy_n(captured.back().begin() + kRequestIdOffset, reply.requestId.size(), reply.requestId.begin());
    reply.kind = kind;
    reply.status = 0;
    reply.message = "OK";
    reply.value1 = 100000;
    reply.value2 = 1000;
    reply.value3 = 777;
    reply.memberFlag = true;
    reply.serverTime = 1792900000;
    reply.rows.assign(rows.begin(), rows.end());
    TestPayload bytes = BuildMarketReply(reply, 2);
    // A successful detail reply ends with the detail's length, here the empty one's: the groups write their own.
    if (kind == static_cast<std::uint8_t>(MarketRequestKind::ItemDetail))
        bytes.resize(bytes.size() - kDetailLengthSize);
    return bytes;
}

bool ClickMarketPanel(MarketPanel& panel, UiState& ui, std::int32_t x, std::int32_t y) {
    // The event's own position stays 0, 0; the coordinates go to the handler packed, as a separate
    // argument. Only the press is sent, no release.
    const SDL_Event press = MakeSyntheticMouseEvent(SDL_MOUSEBUTTONDOWN, SDL_Point{0, 0}, 0, 0, 0);
    return HandleMarketEvent(panel, press, PackMarketMousePosition(x, y), ui, kTestMarketGmLevel, true);
}

// Row 2 is clicked at y 154 + 2 * 23 = 200. The menu must be open after the first click; after the
// second it must be closed and the sort mode equal to row.
bool PickMarketDropdownRow(MarketPanel& panel, UiState& ui, std::int32_t row) {
    ClickMarketPanel(panel, ui, kSortButtonX, kSortButtonY);
    if (!panel.sortMenuOpen) return false;
    ClickMarketPanel(panel, ui, kSortButtonX, kSortRowPitch * row + kSortRowTop);
    return !panel.sortMenuOpen && panel.sortMode == row;
}
