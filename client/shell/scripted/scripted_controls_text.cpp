#include "client/shell/scripted/scripted_controls_text.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/scripted/scripted_controls_keys.h"
#include "client/shell/scripted/scripted_reports.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kBoardOpcode = 0x31;
constexpr std::uint8_t kNpcDialogOpcode = 0x2F;
constexpr SDL_Point kWriteButton{113, 318};  // from the dialog's corner
constexpr std::int32_t kMailBodyTop = 118;
constexpr std::int32_t kPostBodyTop = 96;
constexpr std::int32_t kSelectionEndX = 380;
constexpr std::int32_t kScrollToTop = 90;
constexpr std::int32_t kScrollToBottom = 400;

constexpr std::string_view kMailViewBody = "Mail bisa disalin dengan mouse.";
constexpr std::string_view kEditorBody = "Baris satu\r\nBaris dua";
constexpr std::string_view kEditorBodyStored = "Baris satu\nBaris dua";  // a pasted CR LF becomes a line feed
constexpr std::string_view kTypedForClipboard = "Halo";
constexpr std::string_view kCutForClipboard = "lo";

bool IsMail(std::string_view page) {
    return page.starts_with("controls-mail");
}

bool IsEditorScrollPage(std::string_view page) {
    return page == "controls-mail-editor-top" || page == "controls-mail-editor-bottom" ||
           page == "controls-board-editor-top" || page == "controls-board-editor-bottom";
}

bool IsTopPage(std::string_view page) {
    return page.ends_with("-top");
}

SDL_Point DialogCorner(const UiState& ui) {
    const SDL_Rect rect = GetDialogRect(ui);
    return {rect.x, rect.y};
}

// An empty post list of the named board, as the server opens it.
Bytes EmptyPostList(std::string_view board) {
    Bytes payload = {2, 3, 0, 1};
    AppendPreviewShortText(payload, board);
    payload.push_back(0);
    return payload;
}

// The mailbox or the board's post list, and its Write button pressed and released: the editor opens on its first
// field. For a mail the recipient "Tavri" goes in; then the title and the body, each pasted and the focus moved on.
void OpenFilledEditor(ClientRun& run, std::string_view board, std::string_view title, std::string_view body) {
    UiState& ui = *run.ui;
    const bool mail = IsMail(run.options.ui_page);
    if (mail) {
        OpenMailList(ui);
    } else {
        ApplySamplePacket(*run.session, kBoardOpcode, EmptyPostList(board), run.error);
    }
    const SDL_Point corner = DialogCorner(ui);
    PressDialogButton(ui, corner.x + kWriteButton.x, corner.y + kWriteButton.y);
    ReleaseDialogButton(ui, corner.x + kWriteButton.x, corner.y + kWriteButton.y);
    if (mail) {
        PasteText(ui, "Tavri");
        CyclePostEditorFocus(ui, false);
    }
    PasteText(ui, std::string(title).c_str());
    CyclePostEditorFocus(ui, false);
    PasteText(ui, std::string(body).c_str());
}

// Thirty rows "ROW00 WWW...", each a hundred W long, one per line.
std::string LongBody() {
    std::string body;
    for (int n = 0; n < 30; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        if (n > 0) body += '\n';
        body += std::string("ROW") + number + " " + std::string(100, 'W');
    }
    return body;
}

void SetUpEditorScroll(ClientRun& run, std::string_view page) {
    OpenFilledEditor(run, "Q", "Draf panjang", LongBody());
    PushSyntheticDrag(GetRendererLetterbox(run.renderer), DialogCorner(*run.ui),
                      IsTopPage(page) ? kScrollToTop : kScrollToBottom);
}

// The selection's end, relative to the dialog, where the body shows its first or its last rows.
std::int32_t SelectionEndY(std::string_view page) {
    if (page == "controls-board-editor-top") return 96;
    if (page == "controls-mail-editor-top") return 118;
    if (page == "controls-board-editor-bottom") return 290;
    return 286;
}

// One left-button event at a point relative to the open dialog's corner, pushed.
void PushDialogMouse(ClientRun& run, Uint32 type, SDL_Point at, Uint32 held) {
    const SDL_Point corner = DialogCorner(*run.ui);
    const SDL_Point window = LogicalToWindowPoint(GetRendererLetterbox(run.renderer), corner.x + at.x, corner.y + at.y);
    SDL_Event event = MakeSyntheticMouseEvent(type, window, type == SDL_MOUSEMOTION ? 0 : 1, held, 0);
    SDL_PushEvent(&event);
}

// A press, a motion with the left button held and the release, from one point of the dialog to another.
void PushSelectionDrag(ClientRun& run, SDL_Point from, SDL_Point to) {
    PushDialogMouse(run, SDL_MOUSEBUTTONDOWN, from, 0);
    PushDialogMouse(run, SDL_MOUSEMOTION, to, SDL_BUTTON_LMASK);
    PushDialogMouse(run, SDL_MOUSEBUTTONUP, to, 0);
}

// Copy, cut, paste, select all and paste again: the text ends as it was and the clipboard holds the selection.
void PushClipboardRound() {
    for (const int key : {SDLK_c, SDLK_x, SDLK_v, SDLK_a, SDLK_v}) PushScriptedKey(key, kModCtrl);
}

// "Halo" typed and its last two letters selected with Shift+Left.
void PushTypedSelection() {
    PushSyntheticText(kTypedForClipboard);
    PushScriptedKey(SDLK_LEFT, kModShift);
    PushScriptedKey(SDLK_LEFT, kModShift);
}

void SetUpMailViewCopy(ClientRun& run) {
    Bytes payload = {5, 3, 0, 0, 1, 1, 'A', 10, 15, 1, 'Q'};
    AppendPreviewLongText(payload, kMailViewBody);
    ApplySamplePacket(*run.session, kBoardOpcode, payload, run.error);
    // Over the body, pressed at its left and released at its right without a motion between.
    PushDialogMouse(run, SDL_MOUSEBUTTONDOWN, {37, 128}, 0);
    PushDialogMouse(run, SDL_MOUSEBUTTONUP, {394, 128}, 0);
    SDL_Event copy = MakeSyntheticKeyEvent(SDL_KEYDOWN, SDLK_c, kModCtrl, 0, 0);
    SDL_PushEvent(&copy);
}

// The NPC's question "Masukkan nickname:" with a text field (the layout of the script input pages).
Bytes NpcQuestion() {
    Bytes payload = {3, 3, 18, 52, 86, 120, 1, 1, 128, 0, 0, 1, 1, 128, 0};
    AppendPreviewLongText(payload, "Masukkan nickname:");
    payload.insert(payload.end(), {0, 0, 76});
    return payload;
}

std::string ClipboardText() {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    std::string copy = text;
    SDL_free(text);
    return copy;
}

void Fail(ClientRun& run) {
    run.scripted.check_failed = true;
}

}  // namespace

bool IsControlsTextPage(std::string_view page) {
    static constexpr std::string_view kPages[] = {
        "controls-mail-editor-top",    "controls-mail-editor-bottom",
        "controls-board-editor-top",   "controls-board-editor-bottom",
        "controls-mailread-clipboard", "controls-mail-clipboard",
        "controls-board-clipboard",    "controls-spell-clipboard",
        "controls-script-clipboard",   "controls-cut",
    };
    for (const std::string_view name : kPages) {
        if (page == name) return true;
    }
    return false;
}

void SetUpControlsTextPage(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    UiState& ui = *run.ui;
    if (IsEditorScrollPage(page)) {
        SetUpEditorScroll(run, page);
    } else if (page == "controls-mailread-clipboard") {
        SetUpMailViewCopy(run);
    } else if (page == "controls-mail-clipboard" || page == "controls-board-clipboard") {
        OpenFilledEditor(run, "Pengumuman", "Judul", kEditorBody);
        const std::int32_t top = IsMail(page) ? kMailBodyTop : kPostBodyTop;
        PushSelectionDrag(run, {34, top}, {383, top + 13});
        PushClipboardRound();
    } else if (page == "controls-spell-clipboard") {
        SetSpellSlot(ui, 1, 1, "Approach", "Whom? : ");
        if (!BeginSpellTextPrompt(ui, 1)) Fail(run);
        SDL_StartTextInput();
        PushTypedSelection();
        PushClipboardRound();
    } else if (page == "controls-script-clipboard") {
        if (!ApplyRequiredSamplePacket(*run.session, kNpcDialogOpcode, NpcQuestion(), run.error)) Fail(run);
        SDL_StartTextInput();
        PushTypedSelection();
        PushClipboardRound();
    } else if (page == "controls-cut") {
        BeginChatInput(ui, false);
        SDL_StartTextInput();
        PushTypedSelection();
        PushScriptedKey(SDLK_x, kModCtrl);
    }
}

void SelectControlsTextInFrame(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    if (!IsEditorScrollPage(page)) return;
    UiState& ui = *run.ui;
    const SDL_Point corner = DialogCorner(ui);
    const std::int32_t top = IsMail(page) ? kMailBodyTop : kPostBodyTop;
    ClickInputText(ui, corner.x + 34, corner.y + top);
    DragInputSelection(ui, corner.x + kSelectionEndX, corner.y + SelectionEndY(page));
    EndInputDragSelection(ui);
    const std::string selected = GetSelectedInputText(ui);
    const bool found = IsTopPage(page) ? selected.starts_with("ROW00 ") : selected.find("ROW29 ") != std::string::npos;
    if (!found) Fail(run);
}

void CheckControlsTextPage(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    const UiState& ui = *run.ui;
    const std::string clipboard = ClipboardText();
    bool passed = !run.scripted.check_failed;
    if (page == "controls-mailread-clipboard") {
        passed = passed && clipboard == kMailViewBody;
    } else if (page == "controls-mail-clipboard" || page == "controls-board-clipboard") {
        passed = passed && GetActiveInputText(ui) == kEditorBodyStored && clipboard == kEditorBodyStored;
    } else if (page == "controls-spell-clipboard" || page == "controls-script-clipboard") {
        passed = passed && GetActiveInputText(ui) == kCutForClipboard && clipboard == kCutForClipboard;
    } else if (page == "controls-cut") {
        passed = passed && GetActiveInputText(ui) == "Ha" && clipboard == kCutForClipboard;
    }
    ReportScriptedCheck(run, passed, FormatControlsLine(run, passed));
}
