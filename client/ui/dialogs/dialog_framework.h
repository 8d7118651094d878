// What every modal dialog of the game screen shares, on the state side: the rectangle of each kind, its button
// table, the rules that enable a button, keyboard focus (Tab) and Enter, running a button's command and closing.
// The pointer side (hit tests, press and release, dragging) and the drawing live in client/screens
// (dialog_framework.h, dialog_drawing.h). At most one dialog is open: `dialog_kind`, 0 for none. Two overlays,
// the delete confirmation and the notice, cover a board dialog and take all of its button input while up.
//
// Adding a dialog kind's behaviour (the kinds whose contents come later: boards, NPC dialogs, settings, user list,
// exchange, item mix, world map):
// - Its row in `kDialogKinds` (dialog_framework.cpp) already holds its size, default place, frame image, button
//   table and Enter default. The kind's own file installs its command arm (`void RunXxxDialogCommand(UiState&,
//   DialogCommand)`) and any other hook (DialogKindHooks) with InstallDialogKindHooks: RunDialogCommand calls the
//   arm after the common steps, with an enabled command and the focus already cleared. The framework never
//   includes a kind's file. Kinds 1..8 must keep Close (command 1) closing.
// - An enabling rule of its own goes into IsDialogCommandEnabled in the order the rules are numbered there.
// - Drawing: the kind's row in `kDialogDrawing` (client/screens/dialogs/dialog_drawing.cpp) takes its draw function.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <span>

#include "client/ui/state/dialog_kind.h"

struct UiState;

inline constexpr std::int32_t kDialogButtonHeight = 16;
inline constexpr std::int32_t kOverlayButtonHeight = 22;
inline constexpr std::int32_t kOverlayBoxWidth = 224;
inline constexpr std::int32_t kOverlayBoxHeight = 96;
inline constexpr const char* kButtonImageSet = "BUTT001";

// One button of a table, placed relative to the dialog (or to the overlay box for the overlay tables). Its look is
// frame `frame` of "BUTT001", `frame + 1` while pressed; its height is kDialogButtonHeight, or
// kOverlayButtonHeight in the overlay tables.
struct DialogButton {
    DialogCommand command = DialogCommand::None;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint64_t frame = 0;
    std::int32_t width = 72;
};

// When Enter without a focused button runs the kind's default command.
enum class DialogEnterRule : std::uint8_t {
    Always,
    MixPickerRow,       // a row of the mix picker is highlighted
    ExchangePickerRow,  // a row of the exchange picker is highlighted
    NpcMenuRow,         // `npc_selected_row` names a row of `npc_menu_rows`
};

// A kind's part of RunDialogCommand.
using DialogCommandArm = void (*)(UiState& ui, DialogCommand command);

// What a kind's own file adds to the framework (boards, NPC dialogs, pop-up, exchange, item mix). The file
// installs them for its kinds from a static initialiser whose flag client/ui/CMakeLists.txt names, so every program
// that links the interface library has them; a kind without hooks has only its row.
struct DialogKindHooks {
    DialogCommandArm run = nullptr;  // the command arm, where the row has none
    // The size of a kind sized by its contents, in place of the row's.
    void (*size)(const UiState& ui, std::int32_t& width, std::int32_t& height) = nullptr;
    const char* (*occluder)(const UiState& ui) = nullptr;  // in place of the row's occluder image
    void (*confirm_delete)(UiState& ui) = nullptr;         // Delete on the confirmation overlay, before it closes
    void (*closed)(UiState& ui) = nullptr;                 // CloseActiveDialog's own clean-up of the kind
};
// For the kinds first..last; kind 0 and values above 30 are ignored, a second call for a kind replaces the first.
void InstallDialogKindHooks(DialogKind first, DialogKind last, const DialogKindHooks& hooks);
// The installed hooks of a kind; none for kind 0, values above 30 and kinds nobody installed.
const DialogKindHooks& GetDialogKindHooks(DialogKind kind);

// Everything the framework knows of one kind.
struct DialogKindRow {
    std::int32_t width = 446;
    std::int32_t height = 366;
    std::int32_t default_x = -1;           // -1: centred in the 704-pixel frame
    const char* image = nullptr;           // frame 0 stretched over the dialog by DrawActiveDialog
    const char* occluder_image = nullptr;  // opaque parts registered instead of the whole rectangle
    std::span<const DialogButton> buttons;
    bool draws_enabled_buttons = false;  // else the frame image shows the buttons at rest
    DialogCommand enter_command = DialogCommand::None;
    DialogEnterRule enter_rule = DialogEnterRule::Always;
    DialogCommandArm run = nullptr;
};

// The row of a kind; kind 0 and any value above 30 give the row of no dialog (446x366, no buttons).
const DialogKindRow& GetDialogKindRow(DialogKind kind);

// The active dialog's rectangle in the 704x480 frame: the kind's size (pop-up and paper sized by their text and
// packet), x and y from a drag when `dialog_x`/`dialog_y` are 0 or more, else the kind's default. With no dialog
// it is the board size, which only the market window's pointer handling asks for. Pure; the pop-up's text
// measurements are cached.
SDL_Rect GetDialogRect(const UiState& ui);

// The image whose opaque parts cover the HD text pass for the active kind (the NPC and merchant frames; kind 12's
// depends on its portrait); null when the whole rectangle covers it.
const char* GetDialogOccluderImage(const UiState& ui);

// Button tables, made once and unchanged for the whole run.
std::span<const DialogButton> GetDialogButtons(DialogKind kind);
std::span<const DialogButton> GetDeleteConfirmButtons();
// The index of the first button of a kind's table with that command; -1 when it has none.
std::int64_t FindDialogButton(DialogKind kind, DialogCommand command);
std::span<const DialogButton> GetNoticeButtons();

// An overlay is up: the notice (`board_notice_text` not empty) or the delete confirmation, over a board dialog
// (kinds 1..7, the ones that draw it). A flag left over when another kind replaced the board dialog takes no input.
bool IsDialogOverlayUp(const UiState& ui);
bool IsBoardNoticeUp(const UiState& ui);
// The overlay box: 224x96 centred in the dialog's rectangle.
SDL_Rect GetDialogOverlayBox(const UiState& ui);
// The notice table while the notice is up, else the confirmation's while it is up, else the kind's table.
std::span<const DialogButton> GetActiveDialogButtons(const UiState& ui);

// The enabling rules, first match wins: overlays, a pending board page, the NPC input, the exchange and merchant
// lists, the board rights byte; everything else is enabled.
bool IsDialogCommandEnabled(const UiState& ui, DialogCommand command);
// Enabled, and in the NPC kinds 10..14 also allowed by the dialog's navigation flags and selection. Governs hit
// tests, focus and the disabled look; running a command checks only enabling.
bool IsDialogButtonAvailable(const UiState& ui, DialogCommand command);

// Tab (backwards: Shift+Tab) in every dialog but the text-field ones (23, 27, 28, 29): the focus moves to the next
// available button of the active table, wrapping; with none available it stays on the last one tried.
void CycleDialogButtonFocus(UiState& ui, bool backwards);
// Enter: runs the focused button's command, else the kind's default, when it is enabled; the focus then goes.
// Returns the command run, None when nothing ran.
DialogCommand PressFocusedDialogButton(UiState& ui);
// Runs an enabled command: an overlay's commands close the overlay; otherwise the focus goes and the kind's arm
// acts. A refused command (and None) does nothing.
void RunDialogCommand(UiState& ui, DialogCommand command);
// Escape and every other way out: closes an overlay if one is up, else the dialog (the exchange's picker and
// amount kinds go back to the exchange). Ends every drag of dialog contents. The position is kept; openers reset it.
// A dialog that a dialog from the server covered is shown again once no dialog is left (covered_dialog.h).
void CloseActiveDialog(UiState& ui);
// Shows `kind` at its default place with no drag and no pressed button left from before; `button_focus` is the
// keyboard's button (-1: none).
void ShowDialogKind(UiState& ui, DialogKind kind, std::int64_t button_focus);

// What every prompt opener does to the open dialog: closes it (and its drag) without its own closing steps. A covered
// dialog comes back over the prompt, as when its dialog closes.
void CloseDialogForPrompt(UiState& ui);

// With an exchange kind open (17..19), gives the exchange up as closing its window does: the amount input is
// cleared and, while the exchange runs, GiveUpExchange queues its cancel. The dialog stays for the caller to
// replace; other kinds are left alone.
void CancelOpenExchange(UiState& ui);

inline constexpr const char* kFriendListSaveFailed = "Daftar teman gagal disimpan di perangkat.";
inline constexpr const char* kMacroSaveFailed = "Makro gagal disimpan di perangkat.";
