/*
 * Looks up the active dialog's kind in a constant table and paints it back to front. The row gives
 * a layout, which fixes the order of frame image, contents and buttons, and a function for the
 * contents. While an overlay is up, the focus index and pressed command in UiState apply to the
 * overlay's buttons, and the dialog's own buttons are drawn without them.
 */
#include "client/screens/dialogs/dialog_drawing.h"

#include <array>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/dialogs/board_drawing.h"
#include "client/screens/dialogs/exchange_dialog.h"
#include "client/screens/dialogs/item_mix_dialog.h"
#include "client/screens/dialogs/npc_dialog_drawing.h"
#include "client/screens/dialogs/popup_dialog.h"
#include "client/screens/dialogs/settings_dialog_drawing.h"
#include "client/screens/dialogs/user_list_dialog.h"
#include "client/screens/dialogs/world_map_dialog.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/state/ui_state.h"

namespace {

// The three pieces stack without a gap: 88 for the head plus 9 rows of 21 is 277, the foot's top,
// and the foot ends at 277 + 88 = 365. The rows are inset equally, as 16 + 414 + 16 = 446. A
// change to a height or the row count has to move the foot too.
constexpr std::int32_t kBoardPageWidth = 446;
constexpr std::int32_t kBoardPageHeadHeight = 88;
constexpr std::int32_t kBoardPageRowLeft = 16;
constexpr std::int32_t kBoardPageRowWidth = 414;
constexpr std::int32_t kBoardPageRowHeight = 21;
constexpr std::int32_t kBoardPageRows = 9;
constexpr std::int32_t kBoardPageFootTop = 277;
constexpr std::int32_t kBoardPageFootHeight = 88;
constexpr std::int32_t kConfirmTextX = 27;
constexpr std::int32_t kConfirmTextY = 29;
constexpr std::int32_t kNoticeTextY = 27;

constexpr const char* kConfirmText = "Kamu yakin mau dihapus?";
constexpr const char* kDeleteLabel = "Delete";
constexpr const char* kCancelLabel = "Cancel";
constexpr const char* kOkLabel = "OK";

// Packed with alpha in the top byte, then blue, green and, lowest, red: 0x31 is 49.
constexpr std::uint32_t kOverlayTextColour = 0xFF0C1831u;  // (49, 24, 12)

// How DrawActiveDialog lays a kind out around its contents.
enum class DialogLayout : std::uint8_t {
    None,       // no dialog
    Board,      // 1..7: frame image, contents, buttons, overlay
    BoardPage,  // 8: the image in three pieces, buttons
    Own,        // the contents draw everything
    Settings,   // 23..29: frame image (where the kind has one), blending off, contents, buttons
};

using DialogContentsDraw = void (*)(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog);

// An empty row draws nothing. Contents may stay null, as for the board page, so the layouts that
// call it test it first.
struct DialogDrawRow {
    DialogLayout layout = DialogLayout::None;
    DialogContentsDraw contents = nullptr;
};

// The lambdas from here on fit draw functions that take no world to the table's signature. They
// capture nothing, which is what lets them convert to plain function pointers.
constexpr DialogContentsDraw kPopupContents = [](UiState& ui, SDL_Renderer* renderer, WorldState&,
                                                 const SDL_Rect& dialog) { DrawPopupDialog(ui, renderer, dialog); };
constexpr DialogContentsDraw kBoardContents = [](UiState& ui, SDL_Renderer* renderer, WorldState&,
                                                 const SDL_Rect& dialog) { DrawBoardDialog(ui, renderer, dialog); };
constexpr DialogContentsDraw kExchangeContents = [](UiState& ui, SDL_Renderer* renderer, WorldState&,
                                                    const SDL_Rect& dialog) {
    DrawExchangeDialog(ui, renderer, dialog);
};
constexpr DialogContentsDraw kMixContents = [](UiState& ui, SDL_Renderer* renderer, WorldState&,
                                               const SDL_Rect& dialog) { DrawMixDialog(ui, renderer, dialog); };
constexpr DialogContentsDraw kSettingsContents = [](UiState& ui, SDL_Renderer* renderer, WorldState&,
                                                    const SDL_Rect& dialog) {
    DrawSettingsDialog(ui, renderer, dialog);
};
constexpr DialogContentsDraw kUserListContents = [](UiState& ui, SDL_Renderer* renderer, WorldState&,
                                                    const SDL_Rect& dialog) {
    DrawUserListDialog(ui, renderer, dialog);
};

// One row per kind, in kind order.
constexpr std::array<DialogDrawRow, kLastDialogKind + 1> kDialogDrawing = {{
    /* 0 */ {DialogLayout::None},
    /* 1..7 boards and mail */ {DialogLayout::Board, kBoardContents},
    {DialogLayout::Board, kBoardContents},
    {DialogLayout::Board, kBoardContents},
    {DialogLayout::Board, kBoardContents},
    {DialogLayout::Board, kBoardContents},
    {DialogLayout::Board, kBoardContents},
    {DialogLayout::Board, kBoardContents},
    /* 8 */ {DialogLayout::BoardPage},
    /* 9 user list */ {DialogLayout::Own, kUserListContents},
    /* 10..12 NPC dialogs */ {DialogLayout::Own, DrawNpcDialog},
    {DialogLayout::Own, DrawNpcDialog},
    {DialogLayout::Own, DrawNpcDialog},
    /* 13, 14 merchants */ {DialogLayout::Own, DrawMerchantDialog},
    {DialogLayout::Own, DrawMerchantDialog},
    /* 15 pop-up, 16 paper */ {DialogLayout::Own, kPopupContents},
    {DialogLayout::Own, kPopupContents},
    /* 17..19 exchange */ {DialogLayout::Own, kExchangeContents},
    {DialogLayout::Own, kExchangeContents},
    {DialogLayout::Own, kExchangeContents},
    /* 20..22 item mix */ {DialogLayout::Own, kMixContents},
    {DialogLayout::Own, kMixContents},
    {DialogLayout::Own, kMixContents},
    /* 23..29 settings */ {DialogLayout::Settings, kSettingsContents},
    {DialogLayout::Settings, kSettingsContents},
    {DialogLayout::Settings, kSettingsContents},
    {DialogLayout::Settings, kSettingsContents},
    {DialogLayout::Settings, kSettingsContents},
    {DialogLayout::Settings, kSettingsContents},
    {DialogLayout::Settings, kSettingsContents},
    /* 30 world map */ {DialogLayout::Own, DrawWorldMapDialog},
}};

// The cast to unsigned turns a negative kind into a huge number, so one comparison catches both
// ends. A kind outside the table gets row 0, whose layout draws nothing, instead of a read past
// the array.
const DialogDrawRow& DrawRowOf(DialogKind kind) {
    const auto value = static_cast<std::uint32_t>(kind);
    return kDialogDrawing[value <= kLastDialogKind ? value : 0];
}

// Frame 0 is the head, frame 1 a single row repeated nine times, frame 2 the foot. The last row,
// index 8, starts at 88 + 21 * 8 = 256 and ends at 277, where the foot begins.
void DrawBoardPage(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, const char* image) {
    DrawInterfaceImage(ui, renderer, image, 0, {dialog.x, dialog.y, kBoardPageWidth, kBoardPageHeadHeight});
    for (std::int32_t row = 0; row < kBoardPageRows; ++row) {
        DrawInterfaceImage(ui, renderer, image, 1,
                           {dialog.x + kBoardPageRowLeft, dialog.y + kBoardPageHeadHeight + kBoardPageRowHeight * row,
                            kBoardPageRowWidth, kBoardPageRowHeight});
    }
    DrawInterfaceImage(ui, renderer, image, 2,
                       {dialog.x, dialog.y + kBoardPageFootTop, kBoardPageWidth, kBoardPageFootHeight});
}

// Every command other than Delete and Cancel reads OK, so a new overlay button needs its own case
// here to get another label.
const char* OverlayLabel(DialogCommand command) {
    if (command == DialogCommand::Delete) return kDeleteLabel;
    if (command == DialogCommand::Cancel) return kCancelLabel;
    return kOkLabel;
}

}  // namespace

void DrawActiveDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world) {
    if (ui.dialog_kind == DialogKind::None) return;
    const SDL_Rect dialog = GetDialogRect(ui);
    // A kind with an occluder image registers rectangles from that image; a null name means the
    // dialog covers its whole rectangle.
    if (const char* occluder = GetDialogOccluderImage(ui)) {
        AddImageOcclusionRects(ui, occluder, dialog);
    } else {
        ui.glyph_cache.occluders.push_back(dialog);
    }
    const DialogKindRow& kind = GetDialogKindRow(ui.dialog_kind);
    const DialogDrawRow& row = DrawRowOf(ui.dialog_kind);
    switch (row.layout) {
        // DialogKind::None has already returned above; this case serves DrawRowOf's fallback for a
        // kind outside the table.
        case DialogLayout::None:
            return;
        case DialogLayout::Board:
            if (kind.image != nullptr) DrawInterfaceImage(ui, renderer, kind.image, 0, dialog);
            if (row.contents != nullptr) row.contents(ui, renderer, world, dialog);
            DrawDialogButtons(ui, renderer, dialog);
            // Comes last so that the box lies over both the contents and the dialog's buttons.
            if (IsDialogOverlayUp(ui)) DrawDeleteConfirmation(ui, renderer);
            return;
        case DialogLayout::BoardPage:
            DrawBoardPage(ui, renderer, dialog, kind.image);
            DrawDialogButtons(ui, renderer, dialog);
            return;
        case DialogLayout::Own:
            if (row.contents != nullptr) row.contents(ui, renderer, world, dialog);
            return;
        case DialogLayout::Settings:
            if (kind.image != nullptr) DrawInterfaceImage(ui, renderer, kind.image, 0, dialog);
            // Set after the frame image, so that fills and lines in the contents replace the
            // pixels beneath whatever their alpha, unless the contents set another mode. This is
            // renderer state and is not restored here, so later drawing that needs blending has to
            // set it.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            if (row.contents != nullptr) row.contents(ui, renderer, world, dialog);
            DrawDialogButtons(ui, renderer, dialog);
            return;
    }
}

void DrawDeleteConfirmation(UiState& ui, SDL_Renderer* renderer) {
    // Checked here as well, because the function can be called from outside DrawActiveDialog.
    if (!IsDialogOverlayUp(ui)) return;
    const SDL_Rect box = GetDialogOverlayBox(ui);
    DrawDialogFrame(ui, renderer, box);
    // Read once and used for both the text and the buttons, so the two match. The notice text sits
    // two pixels higher than the question, at 27 against 29.
    const bool notice = IsBoardNoticeUp(ui);
    if (notice) {
        DrawBitmapText(ui, renderer, ui.board_notice_text, box.x + kConfirmTextX, box.y + kNoticeTextY,
                       kOverlayTextColour, false);
    } else {
        DrawBitmapText(ui, renderer, kConfirmText, box.x + kConfirmTextX, box.y + kConfirmTextY, kOverlayTextColour,
                       false);
    }
    const std::span<const DialogButton> buttons = notice ? GetNoticeButtons() : GetDeleteConfirmButtons();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        const DialogButton& button = buttons[index];
        // Places are relative to the box, not to the dialog. The focus index counts within the
        // overlay's own list here, so 0 is its first button; it is compared as signed, and a
        // negative value matches none.
        DrawFlatButton(ui, renderer, {box.x + button.x, box.y + button.y, button.width, kOverlayButtonHeight},
                       OverlayLabel(button.command), ui.editor_button_focus == static_cast<std::int64_t>(index),
                       ui.pressed_dialog_command == button.command);
    }
}
