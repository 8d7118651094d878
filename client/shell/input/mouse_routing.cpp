/*
 * Routes the mouse of the game screen. RouteGameMouse sorts the events; wheel turns and left
 * presses then walk a chain of receivers, each returning true when it took the event, so the order
 * of the arrays decides who gets it. A left press may leave something held, such as an inventory
 * slot, a scroll thumb or a selection, which motion then drags and the release ends. Receivers
 * change the UI state first and then send what it has pending through the connection, which may be
 * null.
 */
#include "client/shell/input/mouse_routing.h"

#include <algorithm>
#include <optional>

#include "client/render/world/minimap_window.h"
#include "client/render/world/scene_geometry.h"
#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_list_pointer.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/dialogs/exchange_dialog.h"
#include "client/screens/dialogs/item_mix_dialog.h"
#include "client/screens/dialogs/post_editor_pointer.h"
#include "client/screens/dialogs/settings_dialog_input.h"
#include "client/screens/dialogs/user_list_dialog.h"
#include "client/screens/dialogs/world_map_dialog.h"
#include "client/screens/game/character_text_box_input.h"
#include "client/screens/game/side_panel_hit_tests.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/world/view_geometry.h"
#include "client/shell/input/game_buttons.h"
#include "client/shell/input/key_context.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/input/request_senders.h"
#include "client/shell/settings/window_sizing.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/double_click.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/map_view_area.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::int32_t kLinesPerNotch = 3;
// Measured on the larger axis distance: pressed at (100,100), a move to (102,102) is still a click
// and one to (103,100) is a drag.
constexpr std::int32_t kItemDragPixels = 3;
constexpr std::int32_t kDetailPositionTop = 14;  // the detail request's position is counted from this y
constexpr std::int32_t kDetailPositionMax = 255;
constexpr std::uint8_t kItemReorder = 0;  // the reorder request's kind for inventory slots

constexpr SDL_Rect kChatLogArea{14, 390, 472, 78};     // x 14..485, y 390..467
constexpr SDL_Rect kNoticeLogArea{498, 304, 206, 68};  // x 498..703, y 304..371

// SDL_PointInRect leaves out the far edges: with x 14 and width 472, x 485 is inside and 486 is
// not.
bool Inside(const SDL_Rect& area, SDL_Point point) {
    return SDL_PointInRect(&point, &area) == SDL_TRUE;
}

// Dereferences run.ui without a test, so the routes here may run only once the UI state exists.
UiState& Ui(ClientRun& run) {
    return *run.ui;
}

// The click sounds for a receiver that took the press.
bool Sounded(ClientRun& run, bool taken) {
    if (taken) PlayUiClickSound(run.input, *run.audio);
    return taken;
}

// Sends through the connection when there is one; false when there is none or the sender refused.
template <typename Send>
bool SendConnected(ClientRun& run, Send send) {
    return run.connection != nullptr && send(*run.connection);
}

void Notice(ClientRun& run, const char* text) {
    AppendNoticeText(Ui(run), text);
}

// Mouse capture keeps a drag going outside the window; some video drivers refuse it, and the drag then stops at
// the window's edge.
void CaptureMouse(bool on) {
    static_cast<void>(SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE));
}

// The id is taken unchecked; both callers ask IsTargetOnScreen first. Clearing last_cycle_key ends
// a target-cycling key that is still held.
void ChooseTarget(GameInputState& input, std::uint32_t id) {
    input.current_target = id;
    input.target_picked_by_mouse = true;
    input.last_cycle_key = HeldKey{};
}

// --- The wheel ------------------------------------------------------------------------------------------------

using WheelReceiver = bool (*)(ClientRun& run, SDL_Point point, std::int32_t steps);

// Scrolling a list to its end may ask the server for the next page.
bool WheelBoard(ClientRun& run, SDL_Point point, std::int32_t steps) {
    // The pending request goes out only when the board took the wheel; otherwise the next receiver
    // is tried.
    if (!ScrollBoardDialog(Ui(run), point.x, point.y, steps)) return false;
    SendPendingBoardRequest(Ui(run), run.connection.get());
    return true;
}

bool WheelMinimap(ClientRun& run, SDL_Point point, std::int32_t steps) {
    return HandleMinimapWheel(Ui(run), point.x, point.y, steps);
}

// The pickers scroll up for positive steps like every other list.
bool WheelExchangePicker(ClientRun& run, SDL_Point, std::int32_t steps) {
    // The pointer is ignored, so the picker can take the wheel wherever the mouse stands.
    return ScrollExchangeItemPicker(Ui(run), steps);
}

bool WheelMixPicker(ClientRun& run, SDL_Point, std::int32_t steps) {
    return ScrollMixItemPicker(Ui(run), steps);
}

bool WheelList(ClientRun& run, SDL_Point point, std::int32_t steps) {
    return WheelDialogList(Ui(run), point.x, point.y, steps);
}

bool WheelEquipments(ClientRun& run, SDL_Point point, std::int32_t steps) {
    return WheelEquipmentText(Ui(run), point.x, point.y, steps);
}

bool WheelStatus(ClientRun& run, SDL_Point point, std::int32_t steps) {
    return WheelStatusText(Ui(run), point.x, point.y, steps);
}

bool WheelLegends(ClientRun& run, SDL_Point point, std::int32_t steps) {
    return WheelLegendList(Ui(run), point.x, point.y, steps);
}

bool WheelUserList(ClientRun& run, SDL_Point point, std::int32_t steps) {
    return ScrollUserListColumn(Ui(run), point.x, point.y, steps);
}

// Returns true even when the pointer is over neither log, which ends the chain; it therefore has
// to stand last.
bool WheelLogs(ClientRun& run, SDL_Point point, std::int32_t steps) {
    if (Inside(kChatLogArea, point)) {
        ScrollChatLog(Ui(run), steps);
    } else if (Inside(kNoticeLogArea, point)) {
        ScrollNoticeLog(Ui(run), steps);
    }
    return true;
}

// The first receiver that returns true stops the search, so dialogs and pickers come before the
// side panel's texts and the logs behind them.
constexpr WheelReceiver kWheelChain[] = {
    WheelBoard,      WheelMinimap, WheelExchangePicker, WheelMixPicker, WheelList,
    WheelEquipments, WheelStatus,  WheelLegends,        WheelUserList,  WheelLogs,
};

// --- The left release -----------------------------------------------------------------------------------------

void CloseItemChoice(ClientRun& run) {
    // The two input flags and the prompt in the UI state describe the same open question and have
    // to be cleared together.
    run.input.item_choice_prompt = false;
    run.input.drop_prompt = false;
    CloseItemChoicePrompt(Ui(run));
}

// The release ends the press on an inventory slot: a drag onto another slot swaps the two, a click that activates
// uses the item.
void ReleaseItemPress(ClientRun& run, SDL_Point point) {
    GameInputState& input = run.input;
    UiState& ui = Ui(run);
    // The press is copied and cleared before anything is decided, so none of the early returns
    // below leaves a slot held.
    const std::uint8_t from = input.item_press_slot;
    const bool dragged = input.item_dragging;
    input.item_press_slot = 0;
    input.item_dragging = false;
    const std::uint8_t to = InventorySlotAt(ui, point.x, point.y);
    if (dragged) {
        // Slot 0 means the release hit no slot. A drag from 3 that ends on 3 or beside the slots
        // does nothing; one that ends on 5 asks the server to reorder 3 and 5.
        if (to == 0 || to == from) return;
        if (!SendConnected(run, [&](ServerConnection& c) { return SendReorderRequest(c, kItemReorder, from, to); })) {
            Notice(run, "Ganti urutan hanya tersedia saat terhubung ke server.");
        }
        return;
    }
    // A click counts only when press and release hit the same slot; item_press_clicks holds what
    // CountPress returned at the press.
    if (to != from || !IsActivatingClick(ui, input.item_press_clicks)) return;
    if (!IsPressTargetUnchanged(ui, InventoryPressTarget(ui, from))) return;  // the server changed the slot meanwhile
    // An open item question would otherwise stay on screen after the item was used by mouse.
    CloseItemChoice(run);
    Requests(run).UseItem(ui, run.connection.get(), from);
}

void ReleaseOnDialog(ClientRun& run, SDL_Point point) {
    UiState& ui = Ui(run);
    ServerConnection* connection = run.connection.get();
    // Noted before ReleaseDialogButton, which may close or change the dialog. The Ok case needs
    // the editor open both before and after, so an OK that only closes a dialog lying over it
    // sends no post.
    const bool editor = IsPostEditorOpen(ui);
    switch (ReleaseDialogButton(ui, point.x, point.y)) {
        case DialogCommand::Write:
        case DialogCommand::Reply:
            SDL_StartTextInput();
            break;
        case DialogCommand::Close:
        case DialogCommand::Cancel:
            StopTextInputUnlessNeeded(ui);
            break;
        case DialogCommand::Add:
            // Adding an item may ask for an amount, and only then is typing needed.
            if (IsMixAmountInputActive(ui)) SDL_StartTextInput();
            break;
        case DialogCommand::Ok:  // Send in the post and mail editors, not the OK of a dialog over one
            if (editor && IsPostEditorOpen(ui)) SendPendingBoardPost(ui, connection);
            if (!NeedsTextInput(ui)) SDL_StopTextInput();
            break;
        default:
            break;
    }
    // These run on a release whichever button was hit, or none, since a command may have left a
    // request pending in the UI state. A null connection is passed on as it is.
    SendPendingBoardRequest(ui, connection);
    SendPendingDialogReply(ui, connection);
    SendCraftingRequest(ui, connection);
    SendPendingOptionChanges(ui, connection, *run.world, *run.audio);
    // The drags are ended without asking which one was active, so none outlives the button.
    EndDialogDrag(ui);
    EndChatLogDrag(ui);
    EndNoticeLogDrag(ui);
    EndEquipmentTextDrag(ui);
    EndStatusTextDrag(ui);
    EndLegendScrollDrag(ui);
    EndVolumeSliderDrag(ui);
}

// --- Motion ---------------------------------------------------------------------------------------------------

// With the target prompt open the entity under the pointer becomes the target without a click. Only over the map
// view: a box that reaches past it is hidden there by the frame.
void HoverTarget(ClientRun& run, SDL_Point point) {
    UiState& ui = Ui(run);
    if (!Inside(kMapViewRect, point) || !IsTargetPromptOpen(ui) || IsDialogOrMarketOpen(ui) || NeedsTextInput(ui)) {
        return;
    }
    const std::uint32_t own_id = GetOwnCharacterId(*run.session);
    const std::uint32_t id = PickEntityAt(*run.world, point.x, point.y, own_id);
    // Id 0 means that nothing was hit, and the target chosen so far then stays.
    if (id != 0 && IsTargetOnScreen(*run.world, id, own_id)) ChooseTarget(run.input, id);
}

// Something the left button holds: a press on a slot, an open dialog or the market, a selection or a thumb.
bool HoldsSomething(const ClientRun& run) {
    // RouteGameMotion asks this before DragHeld; when it is false, motion with the button down is
    // treated as hovering.
    const UiState& ui = *run.ui;
    return run.input.item_press_slot != 0 || IsDialogOrMarketOpen(ui) || IsInputDragSelecting(ui) ||
           IsPostSelectionDragging(ui) || IsChatLogDragging(ui) || IsNoticeLogDragging(ui) ||
           IsVolumeSliderDragging(ui) || IsEquipmentTextDragging(ui) || IsStatusTextDragging(ui) ||
           IsLegendScrollDragging(ui);
}

// The first matching state wins, so one motion moves one thing. A text view's thumb and the
// selections come before the drags of the dialog around them, and moving the dialog itself is the
// fallback.
void DragHeld(ClientRun& run, SDL_Point point) {
    UiState& ui = Ui(run);
    GameInputState& input = run.input;
    if (IsTextViewScrollDragging(ui)) {
        DragBoardScrollBar(ui, point.y);
    } else if (IsInputDragSelecting(ui)) {
        DragInputSelection(ui, point.x, point.y);
    } else if (IsPostSelectionDragging(ui)) {
        DragPostViewSelection(ui, point.x, point.y);
    } else if (input.item_press_slot != 0) {
        // Widened to 64 bits so that the subtraction cannot overflow for extreme coordinates.
        const std::int64_t dx = std::int64_t{point.x} - input.item_press_x;
        const std::int64_t dy = std::int64_t{point.y} - input.item_press_y;
        // The flag is only raised here: moving back towards the start does not turn the drag into
        // a click again.
        if (std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) >= kItemDragPixels) input.item_dragging = true;
    } else if (IsChatLogDragging(ui)) {
        DragChatLogScrollBar(ui, point.y);
    } else if (IsStatusTextDragging(ui)) {
        DragStatusTextScrollBar(ui, point.y);
    } else if (IsNoticeLogDragging(ui)) {
        DragNoticeLogScrollBar(ui, point.y);
    } else if (IsVolumeSliderDragging(ui)) {
        DragVolumeSlider(ui, point.x);
    } else if (IsEquipmentTextDragging(ui)) {
        DragEquipmentTextScrollBar(ui, point.y);
    } else if (IsLegendScrollDragging(ui)) {
        DragLegendScrollBar(ui, point.y);
    } else if (IsDialogThumbDragging(ui)) {
        DragDialogListScrollBar(ui, point.y);
    } else {
        DragDialog(ui, point.x, point.y);
    }
}

// --- The left press -------------------------------------------------------------------------------------------

struct Press {
    SDL_Point point;
    // SDL's own click count, which knows nothing of rows or items; CountPress relates it to what
    // was pressed.
    std::int32_t clicks;
};

using PressReceiver = bool (*)(ClientRun& run, const Press& press);

// Returns false on purpose: any left press closes the tooltip and still goes on to the receiver it
// was meant for.
bool CloseDetailTooltip(ClientRun& run, const Press&) {
    CloseItemDetailTooltip(Ui(run));
    return false;
}

// A selection or a thumb drag in the board and text views starts: the mouse is captured until the release.
bool PressTextView(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    const SDL_Point p = press.point;
    // The calls short-circuit, so the first view that accepts the press keeps it and the others
    // are not asked.
    if (!ClickBoardScrollBar(ui, p.x, p.y) && !ClickInputText(ui, p.x, p.y) && !ClickPostViewText(ui, p.x, p.y)) {
        return false;
    }
    CaptureMouse(true);
    return true;
}

bool PressMinimapOrLogBars(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    const SDL_Point p = press.point;
    // With a dialog or the market open the minimap and the log bars are not asked, and the press
    // moves on to the dialog receivers.
    return !IsDialogOrMarketOpen(ui) && (HandleMinimapClick(ui, p.x, p.y) || ClickChatLogScrollBar(ui, p.x, p.y) ||
                                         ClickNoticeLogScrollBar(ui, p.x, p.y));
}

bool PressExchange(ClientRun& run, const Press& press) {
    return Sounded(run, ClickExchangeDialog(Ui(run), press.point.x, press.point.y));
}

bool PressItemMix(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    const SDL_Point p = press.point;
    // The open test comes first, so neither the list nor the picker sees a press while the mix
    // dialog is closed.
    return IsItemMixDialogOpen(ui) && Sounded(run, ClickMixList(ui, p.x, p.y) || ClickMixItemPicker(ui, p.x, p.y));
}

bool PressPostEditor(ClientRun& run, const Press& press) {
    return Sounded(run, ClickPostEditorField(Ui(run), press.point.x, press.point.y));
}

bool PressSettings(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    if (!IsOptionsDialogOpen(ui) || !ClickSettingsDialog(ui, press.point.x, press.point.y)) return false;
    PlayUiClickSound(run.input, *run.audio);
    // The click may have put the dialog into a state that takes typing, and SDL delivers no text
    // until it is started.
    if (NeedsTextInput(ui)) SDL_StartTextInput();
    // Changed options go out with the press; the release sends again for changes made by dragging,
    // such as the volume slider.
    SendPendingOptionChanges(ui, run.connection.get(), *run.world, *run.audio);
    return true;
}

bool PressDialogListBar(ClientRun& run, const Press& press) {
    return ClickDialogListScrollBar(Ui(run), press.point.x, press.point.y);
}

// The press only marks the button; its command comes from ReleaseDialogButton when the left button
// is let go.
bool PressButton(ClientRun& run, const Press& press) {
    return Sounded(run, PressDialogButton(Ui(run), press.point.x, press.point.y));
}

bool PressDialogTitle(ClientRun& run, const Press& press) {
    return BeginDialogDrag(Ui(run), press.point.x, press.point.y);
}

// A second press on the same row, as it showed at the first, opens it (double_click.h).
bool PressNpcList(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    // Read before the click is handled, because the click may change what the list shows at this
    // point.
    const std::optional<std::uint64_t> row = DialogListRowAt(ui, press.point.x, press.point.y);
    // A press that misses the rows still returns true, so it ends here instead of reaching the
    // game behind the dialog.
    if (!Sounded(run, ClickDialogListRow(ui, press.point.x, press.point.y)) || !row) return true;
    // The count belongs to the row's press target: two quick presses on different rows select
    // twice but confirm nothing.
    if (CountPress(ui, NpcListPressTarget(ui, *row), press.clicks) >= 2 && ConfirmNpcMenuSelection(ui)) {
        SendPendingDialogReply(ui, run.connection.get());
    }
    return true;
}

bool PressBoardList(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    // Taken before ClickBoardDialog for the same reason as in PressNpcList: the count must concern
    // the row that was visible when the button went down.
    const std::optional<std::uint64_t> row = BoardListRowAt(ui, press.point.x, press.point.y);
    if (!Sounded(run, ClickBoardDialog(ui, press.point.x, press.point.y)) || !row) return true;
    if (CountPress(ui, BoardListPressTarget(ui, *row), press.clicks) >= 2 && OpenSelectedBoardEntry(ui)) {
        SendPendingBoardRequest(ui, run.connection.get());
    }
    return true;
}

// While a dialog or the market is open the press never reaches the game behind it.
bool PressInsideDialog(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    if (!IsDialogOrMarketOpen(ui)) return false;
    const DialogKind kind = GetDialogKind(ui);
    const SDL_Point p = press.point;
    if (kind == DialogKind::WorldMap) {
        if (Sounded(run, ClickWorldMap(ui, p.x, p.y))) SendWorldMapChoice(ui, run.connection.get());
        return true;
    }
    if (kind == DialogKind::UserList) {
        // The result matters only for the sound; the press is consumed either way.
        Sounded(run, ClickUserListDialog(ui, p.x, p.y, press.clicks));
        return true;
    }
    // Tests a range of DialogKind, so the order of the enumerators decides which dialogs are
    // treated as NPC lists.
    if (IsDialogKindIn(kind, DialogKind::NpcMenu, DialogKind::MerchantSell)) return PressNpcList(run, press);
    // Whatever is left, the market included, goes to the board receiver, which takes the press
    // even when it hits nothing.
    return PressBoardList(run, press);
}

void PressRowButton(ClientRun& run, RowButton button) {
    UiState& ui = Ui(run);
    // Chat is the one button of the row that opens without a click sound.
    if (button != RowButton::Chat) PlayUiClickSound(run.input, *run.audio);
    switch (button) {
        case RowButton::Minimap:
            ToggleMinimap(ui);
            // Asked after the toggle, so the server gets a request when the minimap appears and
            // none when it is hidden.
            if (IsMinimapShown(ui)) SendConnected(run, SendMinimapRequest);
            break;
        case RowButton::Items:
            ShowItemsPage(ui);
            break;
        case RowButton::Spells:
            ShowSpellsPage(ui);
            break;
        case RowButton::Equipments:
            ShowOwnEquipmentPage(ui);
            // The page opens at once with what the client knows, and the status request asks the
            // server for current values. Offline the failed send is ignored.
            SendConnected(run, SendStatusRequest);
            break;
        case RowButton::UserList:
            OpenUserListDialog(ui);
            SendConnected(run, SendUserListRequest);
            break;
        case RowButton::Boards:
            OpenBoardList(ui);
            SendConnected(run, [](ServerConnection& c) { return SendBoardRequest(c, kBoardListBoards, 0, 0, true); });
            break;
        case RowButton::Chat:
            BeginChatInput(ui, false);
            SDL_StartTextInput();
            break;
        case RowButton::HelpMenu:
            if (!Requests(run).OpenHelpMenu(run.connection.get())) {
                Notice(run, "Menu F1 hanya tersedia saat terhubung ke server.");
            }
            break;
        case RowButton::Quit:
            BeginQuitPrompt(ui);
            SDL_StartTextInput();
            break;
        case RowButton::None:
            break;
    }
}

bool PressButtonRow(ClientRun& run, const Press& press) {
    const RowButton button = RowButtonAt(press.point.x, press.point.y);
    if (button == RowButton::None) return false;
    PressRowButton(run, button);
    return true;
}

bool PressSidePanelBars(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    const SDL_Point p = press.point;
    // Only the status text's bar sounds the click; the equipment and legend bars take the press
    // silently.
    return Sounded(run, ClickStatusTextScrollBar(ui, p.x, p.y)) || ClickEquipmentTextScrollBar(ui, p.x, p.y) ||
           ClickLegendScrollBar(ui, p.x, p.y);
}

// The exchange and group buttons: on the own page they switch whether others may ask, on another player's page
// they ask that player.
bool PressEquipmentButton(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    const bool own = IsOwnEquipmentsPageShown(ui);
    if (!own && !IsOtherEquipmentsPageShown(ui)) return false;
    const EquipmentButton button = EquipmentButtonAt(press.point.x, press.point.y);
    if (button == EquipmentButton::None) return false;
    const bool upper = button == EquipmentButton::Upper;
    // When the other player cannot be asked, the press is consumed without a sound or a notice, so
    // it does not fall through to the receivers behind.
    if (!own && !(upper ? CanStartExchange(ui) : CanInviteToGroup(ui))) return true;
    PlayUiClickSound(run.input, *run.audio);
    bool sent = false;
    // Own page: upper switches exchange and lower switches group. Other page: upper starts an
    // exchange by player id and lower invites by name.
    if (own) {
        sent = upper ? SendConnected(run, SendExchangeToggle) : SendConnected(run, SendGroupToggle);
    } else if (upper) {
        const std::uint32_t partner = GetProfilePlayerId(ui);
        sent = SendConnected(run, [&](ServerConnection& c) { return SendExchange(c, 0, partner, 0, 0); });
    } else {
        const std::string& name = GetProfileName(ui);
        sent = SendConnected(run, [&](ServerConnection& c) { return SendGroupInvite(c, name); });
    }
    // Reached by a missing connection and by a sender that refused alike, as SendConnected returns
    // false for both.
    if (!sent) {
        Notice(run, upper ? "Transaksi hanya tersedia saat terhubung ke server."
                          : "Kelompok hanya tersedia saat terhubung ke server.");
    }
    return true;
}

bool PressPanelArrow(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    // The panel's mode is part of the hit test, so the same point can mean different arrows, or
    // none, on different pages.
    const PanelArrow arrow = PanelArrowAt(GetSidePanelMode(ui), press.point.x, press.point.y);
    if (arrow == PanelArrow::None) return false;
    PlayUiClickSound(run.input, *run.audio);
    switch (arrow) {
        case PanelArrow::Back:
            PrevPanelPage(ui);
            break;
        case PanelArrow::On:
            NextPanelPage(ui);
            break;
        case PanelArrow::TextRows:
            SetItemIconView(ui, false);
            break;
        case PanelArrow::Icons:
            SetItemIconView(ui, true);
            break;
        case PanelArrow::None:
            break;
    }
    return true;
}

bool PressSpellSlot(ClientRun& run, const Press& press) {
    const std::uint8_t slot = SpellSlotAt(Ui(run), press.point.x, press.point.y);
    if (slot == 0) return false;
    PlayUiClickSound(run.input, *run.audio);
    // The slot may need a target first; pending_spell_slot then waits for PressMapView to cast it.
    UseMagicSlot(MakeTargetContext(run), slot);
    return true;
}

// What the press on a slot means is up to the release: a use, a swap or nothing. The click count is that of the
// presses on this item while it stayed in its slot (double_click.h).
bool PressInventorySlot(ClientRun& run, const Press& press) {
    UiState& ui = Ui(run);
    const std::uint8_t slot = InventorySlotAt(ui, press.point.x, press.point.y);
    if (slot == 0) return false;
    PlayUiClickSound(run.input, *run.audio);
    GameInputState& input = run.input;
    input.item_press_slot = slot;
    const std::int32_t clicks = CountPress(ui, InventoryPressTarget(ui, slot), press.clicks);
    // Clamped before the narrowing to 8 bits; a count of 256 would otherwise wrap to 0 and look
    // like no press.
    input.item_press_clicks = static_cast<std::uint8_t>(std::clamp(clicks, 0, 255));
    // The starting point from which DragHeld measures whether the press has become a drag.
    input.item_press_x = press.point.x;
    input.item_press_y = press.point.y;
    input.item_dragging = false;
    return true;
}

// An entity in the map view: the target while the target prompt chooses one (and a waiting spell is cast on it),
// else the click request that asks the server about it.
bool PressMapView(ClientRun& run, const Press& press) {
    if (!Inside(kMapViewRect, press.point)) return false;
    UiState& ui = Ui(run);
    GameInputState& input = run.input;
    const std::uint32_t own_id = GetOwnCharacterId(*run.session);
    const std::uint32_t id = PickEntityAt(*run.world, press.point.x, press.point.y, own_id);
    // A press on empty ground stays silent.
    if (id != 0) PlayUiClickSound(run.input, *run.audio);
    if (IsTargetPromptOpen(ui) && IsTargetOnScreen(*run.world, id, own_id)) {
        ChooseTarget(input, id);
        // The prompt and the waiting spell are cleared only when the cast succeeded; after a
        // failure the target stays chosen and the prompt stays open for another try.
        if (input.pending_spell_slot != 0 && CastSpellOnTarget(MakeTargetContext(run), input.pending_spell_slot)) {
            ClearTargetPrompt(ui);
            input.pending_spell_slot = 0;
            input.direct_target_spell = false;
        }
    } else if (id != 0 && run.connection != nullptr) {
        SetRequestedProfileId(ui, id);
        SendClick(*run.connection, id);
    }
    // The map view consumes the press even when no entity was hit or there is no connection.
    return true;
}

// The tooltip closer stands first because it passes the press on. PressInsideDialog takes whatever
// reaches it while a dialog or the market is open, so the receivers after it work only on the bare
// game screen; one that must act inside a dialog has to stand before it.
constexpr PressReceiver kLeftPressChain[] = {
    CloseDetailTooltip, PressTextView,      PressMinimapOrLogBars, PressExchange,        PressItemMix,
    PressPostEditor,    PressSettings,      PressDialogListBar,    PressButton,          PressDialogTitle,
    PressInsideDialog,  PressButtonRow,     PressSidePanelBars,    PressEquipmentButton, PressPanelArrow,
    PressSpellSlot,     PressInventorySlot, PressMapView,
};

}  // namespace

std::int32_t WheelSteps(const SDL_MouseWheelEvent& wheel) {
    // One notch up (y 1) gives 3 steps and two down (y -2) give -6; a flipped wheel turns these
    // into -3 and 6. The 64-bit product cannot overflow, and the clamp brings it back into range.
    const std::int64_t steps = std::int64_t{wheel.y} * kLinesPerNotch;
    const std::int64_t turned = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(turned, INT32_MIN, INT32_MAX));
}

void RouteGameWheel(ClientRun& run, SDL_Point point, std::int32_t steps) {
    for (const WheelReceiver receiver : kWheelChain) {
        if (receiver(run, point, steps)) return;
    }
}

void RouteGameLeftRelease(ClientRun& run, SDL_Point point) {
    UiState& ui = Ui(run);
    // The release point is applied before the drags end, so a selection or thumb finishes where
    // the button was let go even if no motion event reported that point.
    DragInputSelection(ui, point.x, point.y);
    DragPostViewSelection(ui, point.x, point.y);
    DragBoardScrollBar(ui, point.y);
    EndTextViewScrollDrag(ui);
    EndInputDragSelection(ui);
    EndPostSelectionDrag(ui);
    // Released on every left release, whether or not this press had captured the mouse, so a
    // capture cannot outlast the button.
    CaptureMouse(false);
    // A release that ends an inventory press does not also reach the dialog buttons.
    if (run.input.item_press_slot != 0) {
        ReleaseItemPress(run, point);
    } else {
        ReleaseOnDialog(run, point);
    }
}

void RouteGameMotion(ClientRun& run, SDL_Point point, bool left_held) {
    // Both conditions are needed: a held button with nothing to drag still lets the target prompt
    // follow the pointer.
    if (left_held && HoldsSomething(run)) {
        DragHeld(run, point);
    } else {
        HoverTarget(run, point);
    }
}

void RouteGameRightPress(ClientRun& run, SDL_Point point) {
    UiState& ui = Ui(run);
    GameInputState& input = run.input;
    if (const std::uint8_t slot = InventorySlotAt(ui, point.x, point.y); slot != 0) {
        PlayUiClickSound(run.input, *run.audio);
        OpenItemDetailTooltip(ui, point.x, point.y);
        // Limited to what fits the request's byte: y 50 gives 36, y 10 gives 0 and y 300 gives 255
        // instead of 286.
        const auto position = static_cast<std::uint8_t>(
            std::clamp<std::int64_t>(std::int64_t{point.y} - kDetailPositionTop, 0, kDetailPositionMax));
        if (!SendConnected(run, [&](ServerConnection& c) { return SendItemDetailRequest(c, slot, position); })) {
            Notice(run, "Detail barang hanya tersedia saat terhubung ke server.");
        }
        return;
    }
    // A right press away from the slots closes the tooltip even when the next test then refuses
    // the walk.
    CloseItemDetailTooltip(ui);
    if (IsDialogOrMarketOpen(ui) || NeedsTextInput(ui)) return;
    std::int32_t cell_x = 0;
    std::int32_t cell_y = 0;
    if (!ScreenToCell(*run.world, point.x, point.y, cell_x, cell_y)) return;
    // Only the goal is recorded here; no walk request is sent. The old path is dropped so that
    // steps towards an earlier goal are not continued.
    input.click_walk_x = cell_x;
    input.click_walk_y = cell_y;
    input.click_walk_pending = true;
    input.click_walk_started = false;
    input.click_walk_path.clear();
    // A cell has meaning only on the map it was picked on, so the session's map counter is kept
    // with the goal.
    input.click_walk_map_count = GetSessionCounters(*run.session)[static_cast<std::size_t>(SessionCounter::Maps)];
}

void RouteGameLeftPress(ClientRun& run, SDL_Point point, std::int32_t clicks) {
    const Press press{point, clicks};
    // Taken before the chain runs. The NPC list, board list and inventory receivers call
    // CountPress; if the number is unchanged afterwards, the press landed elsewhere and the
    // remembered first press is dropped.
    const std::uint64_t counted = CountedPresses(Ui(run));
    for (const PressReceiver receiver : kLeftPressChain) {
        if (receiver(run, press)) break;
    }
    // A press between two on the same row ends their double click, though SDL may count it on.
    if (CountedPresses(Ui(run)) == counted) ForgetFirstPress(Ui(run));
}

bool RouteGameMouse(ClientRun& run, const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            // The event's y is a movement and not a place, so the pointer is asked from SDL in
            // window coordinates and mapped to the logical screen that the receivers use.
            SDL_GetMouseState(&x, &y);
            RouteGameWheel(run, MapWindowPointToLogical(run.renderer, static_cast<float>(x), static_cast<float>(y)),
                           WheelSteps(event.wheel));
            return true;
        }
        case SDL_MOUSEMOTION:
            RouteGameMotion(run, run.loop.last_event_point, (event.motion.state & SDL_BUTTON_LMASK) != 0);
            return true;
        case SDL_MOUSEBUTTONUP:
            // Releases of the other buttons have no effect but still count as handled.
            if (event.button.button == SDL_BUTTON_LEFT) RouteGameLeftRelease(run, run.loop.event_point);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                RouteGameLeftPress(run, run.loop.event_point, event.button.clicks);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                RouteGameRightPress(run, run.loop.event_point);
            }
            return true;
        default:
            // Tells the caller that this was no mouse event and is still to be handled.
            return false;
    }
}
