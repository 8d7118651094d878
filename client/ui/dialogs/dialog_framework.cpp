/*
 * Holds the fixed layout of the modal dialogs and the rules for moving through, running and
 * closing them. A constexpr table indexed by kind gives size, buttons, image, Enter default and
 * sometimes a command arm, and a second table of hooks, filled at run time, supplies what a kind's
 * own code adds. A command passes the enabling rules first, then goes to an overlay if one is up,
 * and otherwise to the arm of the row or the hook. State lives in UiState: the kind, the dragged
 * position, the focused button index and the overlay fields. Focus is an index into whichever
 * button table is active, so it has to be reset or set anew whenever that table changes.
 */
#include "client/ui/dialogs/dialog_framework.h"

#include <algorithm>
#include <array>

#include "client/ui/dialogs/exchange.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/covered_dialog.h"
#include "client/ui/state/map_view_area.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

using C = DialogCommand;

// Default places are centred in this frame: a 446x366 dialog lands at x (704 - 446) / 2 = 129 and
// y (480 - 366) / 2 = 57.
constexpr std::int32_t kFrameWidth = 704;
constexpr std::int32_t kFrameHeight = 480;

// Paper (kind 16) sizes; the pop-up (kind 15) sizes itself by its text (popup_text.cpp).
constexpr std::int64_t kPopupMargin = 72;
// The paper's height uses this line height too, despite the name.
constexpr std::int64_t kPopupLineHeight = 14;
constexpr std::int64_t kPaperColumnWidth = 10;
// The limits act on the computed size: 12 columns give 12 * 10 + 72 = 192, exactly the minimum,
// while 53 columns give 602 and are cut to 600.
constexpr std::int64_t kPaperMinWidth = 192;
constexpr std::int64_t kPaperMaxWidth = 600;
constexpr std::int64_t kPaperExtraHeight = 24;
// Ten lines reach this minimum exactly (10 * 14 + 24 = 164); 39 lines give 570 and are cut to 560.
constexpr std::int64_t kPaperMinHeight = 164;
constexpr std::int64_t kPaperMaxHeight = 560;

// ---- button tables: command (x, y) frame [width] ----

constexpr DialogButton kBoardListButtons[] = {{C::Open, 149, 317, 34}, {C::Close, 226, 317, 30}};
// The order of entries is the Tab order, not the screen order: Mark sits near the top of the
// dialog but comes last.
constexpr DialogButton kPostListButtons[] = {{C::Open, 37, 317, 34},   {C::Write, 112, 317, 64},
                                             {C::List, 187, 317, 62},  {C::Delete, 262, 317, 42},
                                             {C::Close, 337, 317, 30}, {C::Mark, 36, 50, 62}};
constexpr DialogButton kPostViewButtons[] = {{C::Previous, 37, 317, 38}, {C::Write, 112, 317, 64},
                                             {C::List, 187, 317, 62},    {C::Delete, 262, 317, 42},
                                             {C::Next, 337, 317, 36},    {C::Close, 187, 334, 30}};
constexpr DialogButton kEditorButtons[] = {{C::Ok, 149, 317, 46}, {C::Cancel, 225, 317, 44}};
constexpr DialogButton kMailListButtons[] = {{C::Open, 37, 317, 34},   {C::Write, 112, 317, 64},
                                             {C::Reply, 187, 317, 66}, {C::Delete, 262, 317, 42},
                                             {C::List, 337, 317, 62},  {C::Close, 187, 334, 30}};
constexpr DialogButton kMailViewButtons[] = {
    {C::Write, 75, 317, 64},     {C::Reply, 150, 317, 66}, {C::Delete, 225, 317, 42}, {C::List, 300, 317, 62},
    {C::Previous, 112, 334, 36}, {C::Close, 187, 334, 30}, {C::Next, 262, 334, 38}};
constexpr DialogButton kBoardPageButtons[] = {{C::Ok, 149, 309, 46}, {C::Cancel, 225, 309, 44}};
constexpr DialogButton kUserListButtons[] = {{C::Close, 529, 303, 30}};
constexpr DialogButton kNpcMenuButtons[] = {
    {C::Open, 40, 267, 28}, {C::Previous, 114, 267, 36}, {C::Next, 188, 267, 38}, {C::Close, 262, 267, 30}};
constexpr DialogButton kNpcTextButtons[] = {
    {C::Previous, 44, 197, 36}, {C::Next, 121, 197, 38}, {C::Close, 198, 197, 30}};
// The fifth number replaces the default width of 72. At 96 wide and 99 apart, the buttons leave
// gaps of 3 pixels.
constexpr DialogButton kNpcInputButtons[] = {
    {C::Ok, 40, 197, 28, 96}, {C::Previous, 139, 197, 32, 96}, {C::Close, 238, 197, 30, 96}};
constexpr DialogButton kMerchantBuyButtons[] = {
    {C::Open, 104, 281, 28}, {C::Previous, 181, 281, 32}, {C::Close, 258, 281, 30}};
constexpr DialogButton kMerchantSellButtons[] = {
    {C::Open, 44, 307, 28}, {C::Previous, 121, 307, 32}, {C::Close, 199, 307, 30}};
// The pop-up's and the paper's entries only give Tab and Enter a button: the pop-up's OK is hit and drawn through
// its own area, the paper has no visible button.
constexpr DialogButton kPopupButtons[] = {{C::Close, 280, 305, 100}};
constexpr DialogButton kPaperButtons[] = {{C::Close, 0, 0, 0}};
// Add must stay at index 1: CloseActiveDialog puts the focus there by number when the picker or
// the amount input returns to the exchange.
constexpr DialogButton kExchangeButtons[] = {{C::Ok, 42, 273, 28}, {C::Add, 217, 273, 72}, {C::Cancel, 392, 273, 44}};
// Shared by the exchange picker (18) and the mix picker (21), so a change here moves the buttons
// of both; the amount table below is shared by 19 and 22 in the same way.
constexpr DialogButton kPickerButtons[] = {{C::Add, 70, 226, 72}, {C::Cancel, 145, 226, 44}};
constexpr DialogButton kAmountButtons[] = {{C::Ok, 70, 226, 28}, {C::Cancel, 145, 226, 44}};
constexpr DialogButton kItemMixButtons[] = {
    {C::Add, 70, 225, 72}, {C::Delete, 147, 225, 42}, {C::Ok, 224, 225, 28}, {C::Cancel, 301, 225, 44}};
constexpr DialogButton kFriendListButtons[] = {{C::Ok, 168, 341, 28}};
constexpr DialogButton kSoundButtons[] = {{C::Close, 168, 360, 28}};
constexpr DialogButton kOptionsButtons[] = {{C::Close, 168, 359, 28}};
constexpr DialogButton kExtraOptionsButtons[] = {{C::Close, 130, 291, 30, 100}};
constexpr DialogButton kMacroButtons[] = {{C::Ok, 168, 341, 28}};
constexpr DialogButton kProfileTextButtons[] = {{C::Ok, 83, 197, 28}, {C::Cancel, 160, 197, 44}};

// Positions count from the overlay box, not the dialog. The pair spans 25 to 200 of the box's 224
// pixels, with 13 pixels between the buttons.
constexpr DialogButton kDeleteConfirmButtons[] = {{C::Delete, 25, 52, 0, 82}, {C::Cancel, 120, 52, 0, 80}};
constexpr DialogButton kNoticeButtons[] = {{C::Close, 74, 64, 0, 72}};

// ---- the arms of RunDialogCommand that belong to this framework ----

void RunCloseCommand(UiState& ui, DialogCommand command) {
    // Any other command is ignored, which leaves the dialog open.
    if (command == C::Close) CloseActiveDialog(ui);
}

// The friend list is sent by the frame loop whatever the local save gives, so a failed save only tells the player.
void RunFriendListCommand(UiState& ui, DialogCommand command) {
    if (command == C::Ok) {
        // Set before the save is tried and not taken back when it fails; leaving by Close or
        // Cancel does not set it.
        ui.control_options.friends_changed = true;
        if (!SaveControlOptions(ui)) AppendNoticeText(ui, kFriendListSaveFailed);
        CloseActiveDialog(ui);
    } else if (command == C::Close || command == C::Cancel) {
        CloseActiveDialog(ui);
    }
}

// All three ways out are the same here, because these pages have nothing to undo at this point.
// The saving that the macro pages need is done in CloseActiveDialog.
void RunSettingsCommand(UiState& ui, DialogCommand command) {
    if (command == C::Close || command == C::Ok || command == C::Cancel) CloseActiveDialog(ui);
}

void RunProfileTextCommand(UiState& ui, DialogCommand command) {
    // Raised before the dialog closes, so a closing hook of the kind would already see it. Cancel
    // and Close skip this line and only close.
    if (command == C::Ok) ui.profile_text_submit = true;
    RunSettingsCommand(ui, command);
}

// The exchange's picker or amount input leaves: no slot, no typed amount, no money box.
void ClearExchangeAmountInput(UiState& ui) {
    // All three fields are cleared together, so that a later amount input cannot start with the
    // slot, text or money flag of an earlier one.
    ui.exchange_amount_slot = 0;
    ui.exchange_amount_text.clear();
    ui.exchange_amount_is_gold = false;
}

// ---- one row per kind, in kind order ----

constexpr DialogKindRow Row(std::int32_t width, std::int32_t height, std::span<const DialogButton> buttons,
                            const char* image = nullptr, DialogCommandArm run = nullptr,
                            DialogCommand enter = C::None) {
    // Fields without a parameter keep their defaults: centred, no occluder image, buttons at rest
    // not drawn, and Enter allowed under the Always rule. The helpers below fill those in.
    DialogKindRow row;
    row.width = width;
    row.height = height;
    row.buttons = buttons;
    row.image = image;
    row.run = run;
    row.enter_command = enter;
    return row;
}

// Like the other helpers here, takes the row by value and returns the changed copy, so calls can
// be nested inside the constexpr table.
constexpr DialogKindRow WithX(DialogKindRow row, std::int32_t x) {
    row.default_x = x;
    return row;
}

constexpr DialogKindRow WithOccluder(DialogKindRow row, const char* image) {
    row.occluder_image = image;
    return row;
}

constexpr DialogKindRow DrawingEnabledButtons(DialogKindRow row) {
    row.draws_enabled_buttons = true;
    return row;
}

// Matters only for a row that also has an Enter command; the rule alone gives Enter nothing to
// run.
constexpr DialogKindRow EnterWhen(DialogKindRow row, DialogEnterRule rule) {
    row.enter_rule = rule;
    return row;
}

// Splits the space left beside the dialog evenly and then shifts by the view's left edge, which
// centres it over the map view instead of the whole frame.
constexpr std::int32_t OverMapView(std::int32_t width) {
    return (kMapViewWidth - width) / 2 + kMapViewX;
}

// The position in the array is the kind's number, so rows must not be reordered or left out. Row 0
// also serves as the answer for numbers out of range. A row with a null arm depends on an
// installed hook to act on its commands, and one without an Enter command leaves Enter idle until
// a button has the focus.
constexpr std::array<DialogKindRow, kLastDialogKind + 1> kDialogKinds = {{
    /* 0 none */ Row(446, 366, {}),
    /* 1 */ Row(446, 366, kBoardListButtons, "DLGBBS01", nullptr, C::Open),
    /* 2 */ Row(446, 366, kPostListButtons, "DLGBBS02", nullptr, C::Open),
    /* 3 */ Row(446, 366, kPostViewButtons, "DLGBBS03", nullptr, C::List),
    /* 4 */ Row(446, 366, kEditorButtons, "DLGBBS04"),
    /* 5 */ DrawingEnabledButtons(Row(446, 366, kMailListButtons, "DLGBBS05", nullptr, C::Open)),
    /* 6 */ Row(446, 366, kMailViewButtons, "DLGBBS06", nullptr, C::List),
    /* 7 */ Row(446, 366, kEditorButtons, "DLGBBS07"),
    /* 8 */ Row(446, 366, kBoardPageButtons, "DLGBBS08"),
    /* 9 */ Row(635, 390, kUserListButtons, nullptr, RunCloseCommand),
    /* 10 */
    EnterWhen(WithOccluder(DrawingEnabledButtons(Row(374, 316, kNpcMenuButtons, nullptr, nullptr, C::Open)), "DLGMSG3"),
              DialogEnterRule::NpcMenuRow),
    /* 11 */
    WithOccluder(DrawingEnabledButtons(Row(314, 246, kNpcTextButtons, nullptr, nullptr, C::Next)), "DLGMSG1"),
    /* 12 (its occluder depends on the portrait; Enter in the answer field sends it, never an empty one) */
    DrawingEnabledButtons(Row(374, 246, kNpcInputButtons, nullptr, nullptr, C::Ok)),
    /* 13 */
    EnterWhen(WithOccluder(Row(434, 371, kMerchantBuyButtons, nullptr, nullptr, C::Open), "DLGMERC3"),
              DialogEnterRule::NpcMenuRow),
    /* 14 */
    EnterWhen(WithOccluder(Row(314, 356, kMerchantSellButtons, nullptr, nullptr, C::Open), "DLGMERC1"),
              DialogEnterRule::NpcMenuRow),
    /* 15 (sized by its text) */ Row(0, 0, kPopupButtons, nullptr, RunCloseCommand, C::Close),
    /* 16 (sized by packet 0x35) */ Row(0, 0, kPaperButtons, nullptr, RunCloseCommand, C::Close),
    /* 17 */ Row(506, 322, kExchangeButtons, nullptr, nullptr),
    /* 18 */
    EnterWhen(DrawingEnabledButtons(Row(287, 277, kPickerButtons, nullptr, nullptr, C::Add)),
              DialogEnterRule::ExchangePickerRow),
    /* 19 */ DrawingEnabledButtons(Row(287, 277, kAmountButtons, nullptr, nullptr)),
    /* 20 */
    DrawingEnabledButtons(WithX(Row(446, 274, kItemMixButtons, nullptr, nullptr, C::Add), OverMapView(446))),
    /* 21 */
    EnterWhen(DrawingEnabledButtons(WithX(Row(287, 277, kPickerButtons, nullptr, nullptr, C::Add), OverMapView(287))),
              DialogEnterRule::MixPickerRow),
    /* 22 */
    DrawingEnabledButtons(WithX(Row(287, 277, kAmountButtons, nullptr, nullptr), OverMapView(287))),
    /* 23 */ Row(407, 391, kFriendListButtons, "FRIEND", RunFriendListCommand),
    /* 24 */ Row(407, 410, kSoundButtons, "DlgScntl", RunSettingsCommand),
    /* 25 */ Row(407, 410, kOptionsButtons, "DLGOPT", RunSettingsCommand),
    /* 26 (painted, no image) */
    DrawingEnabledButtons(Row(360, 326, kExtraOptionsButtons, nullptr, RunSettingsCommand)),
    /* 27 */ Row(407, 391, kMacroButtons, "DLGMACRO", RunSettingsCommand),
    /* 28 */ Row(407, 391, kMacroButtons, "DLGMACRO", RunSettingsCommand),
    /* 29 */ DrawingEnabledButtons(Row(314, 246, kProfileTextButtons, "PROFILE", RunProfileTextCommand)),
    /* 30 */ Row(704, 480, {}, nullptr, RunCloseCommand),
}};

// Unsigned, so callers need only one comparison with kLastDialogKind before using the value as an
// index.
std::uint32_t KindValue(DialogKind kind) {
    return static_cast<std::uint32_t>(kind);
}

// A selection index below a count; -1 (none) is below nothing.
bool IsRowBelow(std::int64_t row, std::size_t count) {
    return row >= 0 && static_cast<std::uint64_t>(row) < count;
}

// Both overlays depend on this range, so an overlay flag or text left behind has no effect under
// any other kind.
bool ShowsOverlay(DialogKind kind) {
    return IsDialogKindIn(kind, DialogKind::BoardList, DialogKind::MailEditor);
}

bool IsDeleteConfirmUp(const UiState& ui) {
    return ui.delete_confirm_open && ShowsOverlay(ui.dialog_kind);
}

// Clamps in 64 bits and narrows afterwards, so a large column or line count ends at the limit
// instead of wrapping.
std::int32_t ClampSize(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// Takes down the overlay that is up (the notice before the confirmation), leaving the dialog open; false when
// none is up.
bool CloseDialogOverlay(UiState& ui) {
    // Only one layer goes per call. With both up, the first call clears the notice and uncovers
    // the confirmation, which needs a second call.
    if (IsBoardNoticeUp(ui)) {
        ui.board_notice_text.clear();
    } else if (IsDeleteConfirmUp(ui)) {
        ui.delete_confirm_open = false;
        // The target of the deletion is forgotten along with the flag, so whatever performs the
        // deletion has to run before this function.
        ui.delete_confirm_board = 0;
        ui.delete_confirm_post = 0;
    } else {
        return false;
    }
    ui.pressed_dialog_command = C::None;
    // The focus pointed into the overlay's own table; kept, it would select an unrelated button of
    // the table that becomes active now.
    ui.editor_button_focus = -1;
    return true;
}

bool IsEnterRuleMet(const UiState& ui, DialogEnterRule rule) {
    switch (rule) {
        case DialogEnterRule::Always:
            return true;
        case DialogEnterRule::MixPickerRow:
            // The pickers use 0 for no highlighted row, unlike the NPC selection, where 0 is the
            // first row and -1 means none.
            return ui.mix_picker_row != 0;
        case DialogEnterRule::ExchangePickerRow:
            return ui.exchange_picker_row != 0;
        case DialogEnterRule::NpcMenuRow:
            return IsRowBelow(ui.npc_selected_row, ui.npc_menu_rows.size());
    }
    // Reached only by a value outside the enumeration; Enter then runs no default.
    return false;
}

}  // namespace

const DialogKindRow& GetDialogKindRow(DialogKind kind) {
    const std::uint32_t value = KindValue(kind);
    // Out-of-range kinds fall back to row 0, so the returned reference is valid for any input.
    return kDialogKinds[value <= kLastDialogKind ? value : 0];
}

namespace {

std::array<DialogKindHooks, kLastDialogKind + 1>& InstalledKindHooks() {
    // A static inside the function is built on first use. Hooks are installed from static
    // initialisers of other files, whose order relative to this file is not fixed, so a plain
    // global table might not be ready for them.
    static std::array<DialogKindHooks, kLastDialogKind + 1> hooks{};
    return hooks;
}

}  // namespace

void InstallDialogKindHooks(DialogKind first, DialogKind last, const DialogKindHooks& hooks) {
    // The range is cut to 1..kLastDialogKind. Entry 0 therefore stays empty, which
    // GetDialogKindHooks relies on when it answers for unknown kinds.
    for (std::uint32_t value = std::max(KindValue(first), 1u); value <= std::min(KindValue(last), kLastDialogKind);
         ++value) {
        // The whole set is replaced, not merged: a second call that gives only a size hook drops
        // the arm installed earlier.
        InstalledKindHooks()[value] = hooks;
    }
}

const DialogKindHooks& GetDialogKindHooks(DialogKind kind) {
    const std::uint32_t value = KindValue(kind);
    return InstalledKindHooks()[value <= kLastDialogKind ? value : 0];
}

SDL_Rect GetDialogRect(const UiState& ui) {
    const DialogKindRow& row = GetDialogKindRow(ui.dialog_kind);
    std::int32_t width = row.width;
    std::int32_t height = row.height;
    // The hook receives the row's size as its starting values and may overwrite either one. A size
    // hook takes precedence over the paper's calculation below.
    if (const auto size = GetDialogKindHooks(ui.dialog_kind).size) {
        size(ui, width, height);
    } else if (IsDialogKind(ui, DialogKind::PaperText)) {
        // For 40 columns and 20 lines this gives 472 by 304, which is centred at x 116 and y 88.
        width = ClampSize(std::int64_t{ui.paper_columns} * kPaperColumnWidth + kPopupMargin, kPaperMinWidth,
                          kPaperMaxWidth);
        height = ClampSize(std::int64_t{ui.paper_lines} * kPopupLineHeight + kPaperExtraHeight, kPaperMinHeight,
                           kPaperMaxHeight);
    }
    // Zero is a real position at the frame's edge, so only negative values mean that no place was
    // set. A dragged place comes first, then the row's own x, then the centre.
    const std::int32_t x = ui.dialog_x >= 0     ? ui.dialog_x
                           : row.default_x >= 0 ? row.default_x
                                                : (kFrameWidth - width) / 2;
    const std::int32_t y = ui.dialog_y >= 0 ? ui.dialog_y : (kFrameHeight - height) / 2;
    return {x, y, width, height};
}

const char* GetDialogOccluderImage(const UiState& ui) {
    // Once a hook exists its answer is final, even when it is null; the row's image is not tried
    // after it.
    if (const auto occluder = GetDialogKindHooks(ui.dialog_kind).occluder) return occluder(ui);
    return GetDialogKindRow(ui.dialog_kind).occluder_image;
}

std::span<const DialogButton> GetDialogButtons(DialogKind kind) {
    return GetDialogKindRow(kind).buttons;
}

std::int64_t FindDialogButton(DialogKind kind, DialogCommand command) {
    const std::span<const DialogButton> buttons = GetDialogButtons(kind);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].command == command) return static_cast<std::int64_t>(i);
    }
    return -1;
}

std::span<const DialogButton> GetDeleteConfirmButtons() {
    return kDeleteConfirmButtons;
}

std::span<const DialogButton> GetNoticeButtons() {
    return kNoticeButtons;
}

bool IsBoardNoticeUp(const UiState& ui) {
    return !ui.board_notice_text.empty() && ShowsOverlay(ui.dialog_kind);
}

bool IsDialogOverlayUp(const UiState& ui) {
    return IsBoardNoticeUp(ui) || IsDeleteConfirmUp(ui);
}

SDL_Rect GetDialogOverlayBox(const UiState& ui) {
    // Measured from the dialog's current rectangle, so the box follows a drag. For a 446x366
    // dialog at (129, 57) it starts at 129 + 111 = 240 and 57 + 135 = 192.
    const SDL_Rect dialog = GetDialogRect(ui);
    return {dialog.x + (dialog.w - kOverlayBoxWidth) / 2, dialog.y + (dialog.h - kOverlayBoxHeight) / 2,
            kOverlayBoxWidth, kOverlayBoxHeight};
}

std::span<const DialogButton> GetActiveDialogButtons(const UiState& ui) {
    // The notice is tested before the confirmation here, in IsDialogCommandEnabled and in
    // CloseDialogOverlay. The three must agree, or the buttons offered would belong to a different
    // layer from the one that answers.
    if (IsBoardNoticeUp(ui)) return kNoticeButtons;
    if (IsDeleteConfirmUp(ui)) return kDeleteConfirmButtons;
    return GetDialogButtons(ui.dialog_kind);
}

bool IsDialogCommandEnabled(const UiState& ui, DialogCommand command) {
    const DialogKind kind = ui.dialog_kind;
    if (IsBoardNoticeUp(ui)) return command == C::Close;
    // Close has no button in the confirmation's table but is accepted as another way to dismiss
    // it.
    if (IsDeleteConfirmUp(ui)) return command == C::Close || command == C::Delete || command == C::Cancel;
    if ((kind == DialogKind::PostList || kind == DialogKind::MailList) && ui.board_page_requested &&
        command != C::Close && command != C::List) {
        // While a page is awaited, only Close and List get past this point, and they still go
        // through the rules below.
        return false;
    }
    // Returns for every command of the kind: only Ok depends on the text, so leaving and going
    // back work with an empty answer.
    if (kind == DialogKind::NpcInput) return command != C::Ok || !ui.npc_input.empty();
    if (kind == DialogKind::ExchangeItemPicker) return command != C::Add || ui.exchange_picker_row != 0;
    if (kind == DialogKind::ExchangeAmount) return command != C::Ok || !ui.exchange_amount_text.empty();
    if (kind == DialogKind::Exchange) {
        // The two conditions are independent: confirming blocks Ok, and locking blocks Add. Cancel
        // stays possible in both states.
        if (command == C::Ok) return !ui.exchange.confirmed;
        if (command == C::Add) return !ui.exchange.locked;
        return true;
    }
    if ((kind == DialogKind::MerchantBuy || kind == DialogKind::MerchantSell) && command == C::Open) {
        // An empty list refuses Open whatever row is still selected.
        return IsRowBelow(ui.npc_selected_row, ui.merchant_rows.size());
    }
    if (kind == DialogKind::PostList || kind == DialogKind::PostView) {
        // Bit 0 allows writing, bit 1 deleting, and marking needs both. The value 6 is an
        // exception: it allows writing although bit 0 is clear and refuses deleting although bit 1
        // is set. So 1 gives Write only, 2 gives Delete only, and 3 gives all three.
        const std::uint8_t rights = ui.board_list_flag;
        if (command == C::Write) return (rights & 1) != 0 || rights == 6;
        if (command == C::Delete) return (rights & 2) != 0 && rights != 6;
        if (command == C::Mark) return (rights & 3) == 3;
    }
    return true;
}

bool IsDialogButtonAvailable(const UiState& ui, DialogCommand command) {
    // Availability can only narrow what is enabled, never widen it.
    if (!IsDialogCommandEnabled(ui, command)) return false;
    const DialogKind kind = ui.dialog_kind;
    if (!IsDialogKindIn(kind, DialogKind::NpcMenu, DialogKind::MerchantSell)) return true;
    // The input and merchant kinds do not consult this flag, so their Previous button stays
    // available.
    if (command == C::Previous && (kind == DialogKind::NpcMenu || kind == DialogKind::NpcText)) {
        return ui.npc_prev_enabled;
    }
    if (command == C::Next) return ui.npc_next_enabled;
    if (command == C::Open && kind != DialogKind::NpcInput && kind != DialogKind::NpcText) {
        // For the merchant kinds this comes on top of the enabling rule, so the selected row must
        // lie within both npc_menu_rows and merchant_rows.
        return IsRowBelow(ui.npc_selected_row, ui.npc_menu_rows.size());
    }
    return true;
}

void CycleDialogButtonFocus(UiState& ui, bool backwards) {
    const std::span<const DialogButton> buttons = GetActiveDialogButtons(ui);
    const auto n = static_cast<std::int64_t>(buttons.size());
    // At most one full round, so the loop ends even when no button is available. An empty table
    // leaves the focus untouched.
    for (std::int64_t tries = 0; tries < n; ++tries) {
        std::int64_t& focus = ui.editor_button_focus;
        if (focus >= 0 && focus < n) {
            // Adding n before subtracting keeps the remainder from going negative: backwards from
            // 0 in a table of four gives (0 + 4 - 1) % 4 = 3.
            focus = backwards ? (focus + n - 1) % n : (focus + 1) % n;
        } else {
            // With no focus, or an index beyond this table, the round starts at the first button,
            // or at the last one when going backwards.
            focus = backwards ? n - 1 : 0;
        }
        if (IsDialogButtonAvailable(ui, buttons[static_cast<std::size_t>(focus)].command)) return;
    }
}

DialogCommand PressFocusedDialogButton(UiState& ui) {
    const std::span<const DialogButton> buttons = GetActiveDialogButtons(ui);
    DialogCommand command = C::None;
    if (ui.editor_button_focus >= 0 && static_cast<std::uint64_t>(ui.editor_button_focus) < buttons.size()) {
        command = buttons[static_cast<std::size_t>(ui.editor_button_focus)].command;
    } else {
        // The default comes from the dialog's row even while an overlay is up. The board kinds'
        // defaults are Open or List, which an overlay refuses, so Enter without a focus does
        // nothing there.
        const DialogKindRow& row = GetDialogKindRow(ui.dialog_kind);
        if (IsEnterRuleMet(ui, row.enter_rule)) command = row.enter_command;
    }
    // RunDialogCommand tests this too, but silently; testing here lets the return value tell the
    // caller whether the command was passed on.
    if (command == C::None || !IsDialogCommandEnabled(ui, command)) return C::None;
    RunDialogCommand(ui, command);
    // Comes after the command, so it also replaces a focus that the command itself has set.
    ui.editor_button_focus = -1;
    return command;
}

void RunDialogCommand(UiState& ui, DialogCommand command) {
    if (command == C::None || !IsDialogCommandEnabled(ui, command)) return;
    if (command == C::Delete && IsDeleteConfirmUp(ui)) {
        // Must come before the overlay closes, because closing resets the board and post that were
        // to be deleted. Cancel and Close skip the hook and only take the overlay down.
        if (const auto confirm_delete = GetDialogKindHooks(ui.dialog_kind).confirm_delete) confirm_delete(ui);
    }
    // A command given to an overlay ends here and does not reach the kind's own arm.
    if (CloseDialogOverlay(ui)) return;
    ui.editor_button_focus = -1;
    DialogCommandArm run = GetDialogKindRow(ui.dialog_kind).run;
    // The hook's arm is used only when the row has none, so installing one for a kind such as the
    // friend list changes nothing.
    if (run == nullptr) run = GetDialogKindHooks(ui.dialog_kind).run;
    if (run != nullptr) run(ui, command);
}

void ShowDialogKind(UiState& ui, DialogKind kind, std::int64_t button_focus) {
    // Replaces the kind directly, without the closing steps of the dialog shown before. A caller
    // that needs those, such as giving up an exchange, has to run them first.
    ui.dialog_kind = kind;
    ui.dialog_x = -1;
    ui.dialog_y = -1;
    ui.dialog_dragging = false;
    ui.pressed_dialog_command = DialogCommand::None;
    ui.editor_button_focus = button_focus;
}

void CloseDialogForPrompt(UiState& ui) {
    // The kind's closing hook, the exchange's cancel and the macro save are all skipped on this
    // path. The kind is set to none before the covered dialog is asked for, since that one returns
    // only when no dialog is left.
    ui.dialog_kind = DialogKind::None;
    ui.dialog_dragging = false;
    ReturnCoveredDialog(ui);
}

void CancelOpenExchange(UiState& ui) {
    // Makes the call harmless for other kinds, so it can be made without checking what is open.
    if (!IsExchangeShown(ui)) return;
    ClearExchangeAmountInput(ui);
    GiveUpExchange(ui);
}

void CloseActiveDialog(UiState& ui) {
    // Drags end before any of the early returns below, so they stop even when only an overlay or a
    // picker closes.
    ui.text_view_drag = 0;
    ui.post_selection_dragging = false;
    ui.input_drag_selecting = false;
    ui.npc_thumb_drag = false;
    // Each call removes one layer: an overlay first, and the dialog itself only on a later call.
    if (CloseDialogOverlay(ui)) return;
    const DialogKind kind = ui.dialog_kind;
    if (kind == DialogKind::ExchangeItemPicker || kind == DialogKind::ExchangeAmount) {
        ClearExchangeAmountInput(ui);
        // The picker and the amount input are steps inside the exchange, so closing them goes back
        // one step. The return skips the cancel and the covered dialog, as the exchange is still
        // open.
        ui.dialog_kind = DialogKind::Exchange;
        // Index 1 of kExchangeButtons is Add, the button that leads to the picker.
        ui.editor_button_focus = 1;
        ui.pressed_dialog_command = C::None;
        return;
    }
    if (kind == DialogKind::Exchange) GiveUpExchange(ui);
    // The macros are queued for saving as they are typed, and they are in use at once; their page closing (OK or
    // Esc) waits for that save, so that a disk that refuses it is told rather than the macros coming back old at
    // the next start.
    if (IsDialogKindIn(kind, DialogKind::SpellMacros, DialogKind::WordMacros) && !SaveControlOptions(ui)) {
        // A failed save only adds this notice; the page still closes.
        AppendNoticeText(ui, kMacroSaveFailed);
    }
    // Runs while dialog_kind and the merchant rows still hold their old values, so the hook can
    // read them.
    if (const auto closed = GetDialogKindHooks(kind).closed) closed(ui);
    if (kind == DialogKind::MerchantBuy || kind == DialogKind::MerchantSell) {
        ui.merchant_rows.clear();
        ui.npc_list_top = 0;
    }
    ui.dialog_kind = DialogKind::None;
    ui.dialog_dragging = false;
    ui.editor_button_focus = -1;
    ui.pressed_dialog_command = C::None;
    // Last, after the fields of the closed dialog are reset, so that nothing here overwrites the
    // state of a dialog that comes back.
    ReturnCoveredDialog(ui);
}
