/*
 * Drives the board and mail dialogs as a player and a server would, with presses at dialog points,
 * typed or pasted text and hand-built packets, then checks the dialog shown, the text kept and the
 * request waiting to be sent. The helpers turn dialog points into screen points and collect
 * requests through TakeRequest, which hands over the pending one. RunReceivedMailGroup stores its
 * packet in SelfTestState and RunMailFlagsGroup applies it again, so it has to run first. That
 * last group works on a ScratchWorld with its own session and interface; the others use the
 * context's interface.
 */
#include "client/selftest/board_mail_checks.h"

#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/dialogs/post_editor_pointer.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"

namespace {

constexpr std::uint8_t kBoardStatusPacket = 0x08;

// Dialog points of the buttons, relative to the dialog's corner.
constexpr SDL_Point kWriteButton = {113, 318};
constexpr SDL_Point kEditorCancelButton = {226, 318};
constexpr SDL_Point kReplyButton = {151, 318};
constexpr SDL_Point kDeleteButton = {263, 318};
// The one button here that lies at the top of the dialog; the others share the bottom row at y
// 318.
constexpr SDL_Point kMarkButton = {37, 51};
constexpr SDL_Point kPreviousButton = {38, 318};
constexpr SDL_Point kNextButton = {338, 318};
constexpr SDL_Point kListButton = {188, 318};
// Where the wheel turns a list, and the body's first line.
constexpr SDL_Point kListWheel = {80, 150};
constexpr SDL_Point kBodyStart = {34, 118};

constexpr std::uint16_t kBoardWithPages = 8;
// Mail uses the same requests as the boards, with 0 in place of a board number.
constexpr std::uint16_t kMailbox = 0;
// Both are larger than any list built here, at most 60 rows, so the dialog has to stop at its end
// by itself.
constexpr std::int32_t kWheelToEnd = -100;
constexpr std::int32_t kPastLastRow = 100;

// What TakeBoardRequest hands over; `first_page` 0 marks a continuation.
struct BoardRequest {
    bool taken = false;
    std::uint8_t kind = 0;
    std::uint16_t board = 0;
    std::uint16_t post = 0;
    // Starts at 1 so that a request that was not filled in cannot pass for a continuation.
    std::uint8_t first_page = 1;
};

BoardRequest TakeRequest(UiState& ui) {
    BoardRequest request;
    request.taken = TakeBoardRequest(ui, request.kind, request.board, request.post, request.first_page);
    return request;
}

bool IsRequest(const BoardRequest& request, std::uint8_t kind, std::uint16_t board) {
    // Leaves first_page out; PagesContinueOneAtATime checks it on its own.
    return request.taken && request.kind == kind && request.board == board;
}

bool IsRequest(const BoardRequest& request, std::uint8_t kind, std::uint16_t board, std::uint16_t post) {
    return IsRequest(request, kind, board) && request.post == post;
}

// A press and its release at one point of a dialog: the command the release ran, None when the press found no
// button.
DialogCommand Press(UiState& ui, const SDL_Rect& dialog, SDL_Point point) {
    // The dialog's corner is added here, so the button points hold wherever the dialog has been
    // dragged.
    const std::int32_t x = dialog.x + point.x;
    const std::int32_t y = dialog.y + point.y;
    if (!PressDialogButton(ui, x, y)) return DialogCommand::None;
    return ReleaseDialogButton(ui, x, y);
}

bool ClickText(UiState& ui, const SDL_Rect& dialog, SDL_Point point) {
    return ClickInputText(ui, dialog.x + point.x, dialog.y + point.y);
}

// The mouse selection of the focused editor field from one dialog point to another.
std::string DragSelect(UiState& ui, const SDL_Rect& dialog, SDL_Point from, SDL_Point to) {
    // A click that misses the text gives an empty string, which fails the callers' comparisons.
    if (!ClickText(ui, dialog, from)) return {};
    // The click sets the fixed end, the drag moves the other end, and the selection is read once
    // the drag has ended.
    DragInputSelection(ui, dialog.x + to.x, dialog.y + to.y);
    EndInputDragSelection(ui);
    return GetSelectedInputText(ui);
}

struct EditorTexts {
    std::string recipient;
    std::string title;
    std::string body;
    bool is_mail = false;
};

bool Submit(UiState& ui, EditorTexts& texts) {
    // Fills all four fields from the editor. A caller that submits twice clears the struct in
    // between, so that texts of the first mail cannot satisfy the second check.
    return SubmitPostEditor(ui, texts.recipient, texts.title, texts.body, texts.is_mail);
}

// A new mail from the mailbox: Write at its place.
bool OpenMailEditor(UiState& ui, const SDL_Rect& mailbox) {
    OpenMailList(ui);
    return Press(ui, mailbox, kWriteButton) == DialogCommand::Write && IsDialogKind(ui, DialogKind::MailEditor);
}

// 30 rows of 106 bytes, "ROW00 " to "ROW29 " each followed by 100 wide letters: wider than the body.
std::string LongMailBody() {
    std::string body;
    for (int row = 0; row < 30; ++row) {
        // The break goes before each row but the first, so the text ends without one: 30 x 106 +
        // 29 = 3209 bytes, within the editor's 4000.
        if (row > 0) body += '\n';
        body += "ROW";
        // Tens and units separately: row 27 gives '2' and '7'.
        body += static_cast<char>('0' + row / 10);
        body += static_cast<char>('0' + row % 10);
        body += ' ';
        body.append(100, 'W');
    }
    return body;
}

constexpr const char* kReceivedMailBody = "Kamu telah berhasil mengirim tCash.";

// A received mail: mail 1 from "Wulan" of 28 September with a 35-byte body, as a mail view of packet 0x31.
std::vector<std::uint8_t> ReceivedMailPacket() {
    std::vector<std::uint8_t> payload{5, 3, 0};
    AppendBe16(payload, 1);
    AppendShortString(payload, "Wulan");
    payload.insert(payload.end(), {9, 28});
    AppendShortString(payload, "Bukti Transfer tCash");
    const std::string body = kReceivedMailBody;
    // The body's length takes two bytes, here 00 23 for 35, and the text follows without any
    // terminator.
    AppendBe16(payload, static_cast<std::uint16_t>(body.size()));
    payload.insert(payload.end(), body.begin(), body.end());
    return payload;
}

// The board list "MorventBoards" with boards 7 "Pembaharuan" and 8 "Acara".
std::vector<std::uint8_t> BoardListPacket() {
    std::vector<std::uint8_t> payload{1};
    AppendShortString(payload, "MorventBoards");
    // Must equal the number of boards appended below.
    payload.push_back(2);
    AppendBe16(payload, 7);
    AppendShortString(payload, "Pembaharuan");
    AppendBe16(payload, 8);
    AppendShortString(payload, "Acara");
    return payload;
}

void AppendPostHeader(std::vector<std::uint8_t>& payload) {
    AppendShortString(payload, "GM Tavri");
    payload.insert(payload.end(), {9, 8});
    AppendShortString(payload, "Fix & Update Quest");
}

// Newest first. The first entry is the one selected when the list arrives, which is why the
// commands below expect post 148.
constexpr std::uint16_t kListedPosts[] = {148, 147, 146};

// Posts 148, 147 and 146 of board 8 with the given board-write rights.
std::vector<std::uint8_t> PostListPacket(std::uint8_t rights) {
    std::vector<std::uint8_t> payload{2, rights};
    AppendBe16(payload, kBoardWithPages);
    AppendShortString(payload, "Pembaharuan");
    // The count of kListedPosts; both have to change together.
    payload.push_back(3);
    for (const std::uint16_t post : kListedPosts) {
        payload.push_back(0);
        AppendBe16(payload, post);
        AppendPostHeader(payload);
    }
    return payload;
}

// Post 147 with an empty body.
std::vector<std::uint8_t> PostViewPacket() {
    std::vector<std::uint8_t> payload{3, 3, 0};
    AppendBe16(payload, 147);
    AppendPostHeader(payload);
    // A body length of zero, with no text behind it.
    AppendBe16(payload, 0);
    return payload;
}

std::vector<std::uint8_t> DeletedNoticePacket() {
    std::vector<std::uint8_t> payload{3, 7, 1};
    AppendShortString(payload, "The message has been deleted.");
    payload.push_back(7);
    return payload;
}

// First ids of the pages that follow posts 60 to 41: 40 brings posts 40 to 21, 20 brings 20 to 1,
// and 0 stands for the empty page that ends the list.
constexpr std::uint16_t kNextPageFirstIds[] = {40, 20, 0};

using PageBuilder = TestPayload (*)(std::uint16_t first_id, std::uint8_t count);

// Three times: the wheel at the end of the list asks for exactly one next page, which then arrives (the last one
// empty). Starts with the first page of posts 60 to 41 shown.
bool PagesContinueOneAtATime(UiState& ui, PageBuilder page, std::uint16_t board) {
    for (const std::uint16_t first : kNextPageFirstIds) {
        const SDL_Rect list = GetDialogRect(ui);
        ScrollBoardDialog(ui, list.x + kListWheel.x, list.y + kListWheel.y, kWheelToEnd);
        const BoardRequest request = TakeRequest(ui);
        // A first_page of 0 tells a continuation from a newly opened list.
        if (!IsRequest(request, kBoardRequestPosts, board) || request.first_page != 0) return false;
        // The request has been taken but its page has not arrived, so a second one must be
        // refused; otherwise turning the wheel on would ask for the same page repeatedly.
        if (RequestNextBoardPage(ui)) return false;
        ApplyBoardPacket(ui, page(first, first == 0 ? 0 : 20));
    }
    return true;
}

// After the last page: no further page, and the oldest post (id 1) is the list's last row.
bool OldestRowIsReadable(UiState& ui, std::uint16_t board) {
    if (RequestNextBoardPage(ui)) return false;
    // From the first of 60 rows a move by 100 has to stop at the last one, post 1. Move and open
    // run as separate steps, because the request exists only after the opening.
    const bool moved = MoveBoardListSelection(ui, kPastLastRow);
    const bool opened = OpenSelectedBoardEntry(ui);
    return moved && opened && IsRequest(TakeRequest(ui), kBoardRequestRead, board, 1);
}

bool HasMailFlags(const UiState& ui, std::uint8_t mail) {
    // Each flag is compared as yes or no, so 0x80 must leave both off and 0x11 must set both.
    return HasUnreadMail(ui) == ((mail & kMailUnread) != 0) && HasParcelWaiting(ui) == ((mail & kParcelWaiting) != 0);
}

// A status payload with the optional blocks that `flags` names, all zero but the flags and the trailer's mail
// byte: `offset` is where the trailer starts, its mail byte lies 5 bytes in.
std::vector<std::uint8_t> StatusPacket(std::uint8_t flags, std::size_t offset, std::uint8_t mail) {
    // The trailer is 11 bytes long. With no optional block it starts at 1, so the payload has 12
    // bytes and the mail byte is at index 6.
    std::vector<std::uint8_t> payload(offset + 11, 0);
    payload[0] = flags;
    payload[offset + 5] = mail;
    return payload;
}

// Unread, parcel, both and a bit that is neither.
constexpr std::uint8_t kMailBytes[] = {0x00, 0x10, 0x01, 0x11, 0x80};

// Where the trailer starts behind the optional blocks: 23 bytes of attributes (0x40), 8 of vita and magic (0x20),
// 8 of experience and gold (0x10).
std::size_t TrailerOffset(std::uint8_t flags) {
    // Byte 0 holds the flags, so the trailer starts at 1 at the earliest; with all three blocks it
    // starts at 1 + 23 + 8 + 8 = 40.
    std::size_t offset = 1;
    if ((flags & 0x40) != 0) offset += 23;
    if ((flags & 0x20) != 0) offset += 8;
    if ((flags & 0x10) != 0) offset += 8;
    return offset;
}

}  // namespace

bool RunBoardMailDialogGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    OpenBoardList(ui);
    if (!IsDialogKind(ui, DialogKind::BoardList)) return ReportSelfTestFailure("tombol B tidak membuka DLGBBS01.");
    const SDL_Rect board = GetDialogRect(ui);
    // Gripped at 20, 10 and moved to 50, 30, the dialog must shift by the difference, 30 to the
    // right and 20 down.
    if (!BeginDialogDrag(ui, board.x + 20, board.y + 10)) {
        return ReportSelfTestFailure("header Board tidak dapat mulai di-drag.");
    }
    DragDialog(ui, board.x + 50, board.y + 30);
    EndDialogDrag(ui);
    const SDL_Rect dragged = GetDialogRect(ui);
    if (dragged.x != board.x + 30 || dragged.y != board.y + 20) {
        return ReportSelfTestFailure("posisi dialog Board/Mailbox tidak mengikuti cursor.");
    }

    OpenMailList(ui);
    // This rectangle also serves for the editor's points below, which relies on the editor opening
    // at the mailbox's place.
    const SDL_Rect mail = GetDialogRect(ui);
    if (!IsDialogKind(ui, DialogKind::MailList)) return ReportSelfTestFailure("tombol M tidak membuka DLGBBS05.");
    if (Press(ui, mail, kWriteButton) != DialogCommand::Write || !IsDialogKind(ui, DialogKind::MailEditor)) {
        return ReportSelfTestFailure("tombol BARU BUTT001 tidak membuka DLGBBS07.");
    }

    // Typed without a click, so the recipient must have the focus as soon as the editor opens.
    HandleTypedText(ui, "Penerima");
    const bool tabbed = CyclePostEditorFocus(ui, false);
    if (!tabbed || !ClickPostEditorField(ui, mail.x + 130, mail.y + 96)) {
        return ReportSelfTestFailure("Tab/klik tidak memindahkan fokus ke Judul T-Mail.");
    }
    HandleTypedText(ui, "Judul");
    // Only the body takes line breaks; with the title focused the call must return false.
    if (InsertPostBodyNewline(ui)) return ReportSelfTestFailure("newline masuk ke judul T-Mail.");
    if (!CyclePostEditorFocus(ui, false)) return ReportSelfTestFailure("Tab tidak memindahkan fokus ke isi T-Mail.");
    HandleTypedText(ui, "Isi pesan");
    const bool first_newline = InsertPostBodyNewline(ui);
    // Two breaks in a row leave an empty line, which the submitted body must still contain.
    if (!first_newline || !InsertPostBodyNewline(ui)) return ReportSelfTestFailure("newline isi T-Mail ditolak.");
    HandleTypedText(ui, "Baris ketiga");
    // Back to the title and forward again (true goes backwards): changing the field must not lose
    // what the body holds.
    CyclePostEditorFocus(ui, true);
    CyclePostEditorFocus(ui, false);
    EditorTexts sent;
    if (!Submit(ui, sent) || !sent.is_mail || sent.recipient != "Penerima" || sent.title != "Judul" ||
        sent.body != "Isi pesan\n\nBaris ketiga") {
        return ReportSelfTestFailure("kolom T-Mail tidak mempertahankan isi saat berpindah.");
    }

    // The same mail typed with Tab alone, sent by Enter on KIRIM.
    bool ordered = OpenMailEditor(ui, mail);
    for (const char* text : {"Penerima", "Judul", "Isi pesan"}) {
        HandleTypedText(ui, text);
        // The focus call stands first in the expression, so it runs even when an earlier step has
        // failed. The third Tab leads from the body to the send button.
        ordered = CyclePostEditorFocus(ui, false) && ordered;
    }
    ordered = ordered && IsEditorButtonFocused(ui) && PressFocusedDialogButton(ui) == DialogCommand::Ok;
    sent = {};
    if (!ordered || !Submit(ui, sent) || sent.recipient != "Penerima" || sent.title != "Judul" ||
        sent.body != "Isi pesan") {
        return ReportSelfTestFailure("Tab Judul/Isi/KIRIM atau Enter T-Mail tidak berurutan.");
    }

    OpenMailEditor(ui, mail);
    PasteText(ui, "Penerima");
    SelectAllInput(ui);
    // The cut needs the selection made just before; it must leave the field empty for the next
    // paste.
    if (GetSelectedInputText(ui) != "Penerima" || !DeleteInputSelectionJump(ui)) {
        return ReportSelfTestFailure("mail recipient select/cut.");
    }
    // A single-line field has to turn the CR LF pair into one space, not two.
    PasteText(ui, "Tavri\r\nClassic");
    if (GetActiveInputText(ui) != "Tavri Classic") return ReportSelfTestFailure("mail recipient paste.");

    CyclePostEditorFocus(ui, false);
    PasteText(ui, "Subject");
    // With everything selected, the paste replaces "Subject" instead of adding to it.
    SelectAllInput(ui);
    PasteText(ui, "Judul");
    CyclePostEditorFocus(ui, false);
    // In the body the CR LF pair becomes a single line feed, as the selection below shows.
    PasteText(ui, "Baris satu\r\nBaris dua");
    if (!ClickText(ui, mail, kBodyStart)) return ReportSelfTestFailure("mail body mouse selection.");
    // Ends 13 pixels lower and far to the right, so the selection runs over the line break to the
    // end of the second line.
    DragInputSelection(ui, mail.x + 384, mail.y + 131);
    EndInputDragSelection(ui);
    if (GetSelectedInputText(ui) != "Baris satu\nBaris dua") {
        return ReportSelfTestFailure("mail selection across lines.");
    }
    // Replaces the two selected lines. The caret then stands behind "Pengganti", and one step left
    // puts the break before the final i.
    PasteText(ui, "Pengganti");
    MoveInputCaret(ui, -1, false);
    InsertPostBodyNewline(ui);
    if (GetActiveInputText(ui) != "Penggant\ni") return ReportSelfTestFailure("mail caret newline/replace.");

    const std::string long_body = LongMailBody();
    SelectAllInput(ui);
    PasteText(ui, long_body.c_str());
    // Pulls the vertical bar from 200 up to 90 to show the first row. The second drag, begun at
    // 200, 294, must find no bar to take hold of.
    const bool vertical = DragEditorScrollbar(ui, 402, 200, 90);
    if (!vertical || DragEditorScrollbar(ui, 200, 294, 294)) {
        return ReportSelfTestFailure("editor scrollbars not clickable.");
    }
    const std::string top_row = DragSelect(ui, mail, kBodyStart, {380, 118});
    // The paste left the caret at the end of the text, so seeing ROW00 at the top proves that the
    // view stays where the bar put it. The comparison shows that scrolling and selecting changed
    // no byte.
    if (!top_row.starts_with("ROW00 ") || GetActiveInputText(ui) != long_body) {
        return ReportSelfTestFailure("scroll to top snaps to caret or changes draft.");
    }
    // A whole row has 106 bytes; selecting fewer across the full width means that the row was
    // wrapped.
    if (top_row.size() >= 106) return ReportSelfTestFailure("long editor lines must wrap inside the body.");
    DragEditorScrollbar(ui, 402, 200, 400);
    // The drag covers several wrapped rows, so the label of the last one may stand anywhere in the
    // selection, not just at its start.
    if (DragSelect(ui, mail, kBodyStart, {380, 286}).find("ROW29 ") == std::string::npos) {
        return ReportSelfTestFailure("mail editor bottom scroll row.");
    }

    SelectAllInput(ui);
    // 3999 bytes and a two-byte letter make 4001, one over the limit. The letter must be dropped
    // whole, since keeping its first byte would leave broken UTF-8.
    PasteText(ui, (std::string(3999, 'a') + "\xC3\xA9").c_str());
    if (GetActiveInputText(ui) != std::string(3999, 'a')) return ReportSelfTestFailure("mail UTF-8 byte boundary.");

    CloseActiveDialog(ui);
    OpenMailEditor(ui, mail);
    // Cancel must lead back to the mailbox, not close the dialog altogether.
    if (Press(ui, mail, kEditorCancelButton) != DialogCommand::Cancel || !IsDialogKind(ui, DialogKind::MailList)) {
        return ReportSelfTestFailure("tombol BATAL BUTT001 tidak kembali ke DLGBBS05.");
    }
    return true;
}

bool RunReceivedMailGroup(SelfTestContext& context, SelfTestState& state) {
    UiState& ui = context.ui;
    // Kept in the state because RunMailFlagsGroup later shows the same mail to check that reading
    // it leaves the unread flag alone.
    state.mail_view_packet = ReceivedMailPacket();
    ApplyBoardPacket(ui, state.mail_view_packet);
    const SDL_Rect view = GetDialogRect(ui);
    const bool clicked = ClickPostViewText(ui, view.x + 37, view.y + 128);
    // The drag stays on one text row and ends far to the right, so it must take in the whole
    // one-line body.
    DragPostViewSelection(ui, view.x + 394, view.y + 128);
    EndPostSelectionDrag(ui);
    if (!clicked || GetSelectedInputText(ui) != kReceivedMailBody) {
        return ReportSelfTestFailure("received T-Mail mouse selection/copy.");
    }

    // Typed text must now belong to the editor and not to the command prompt, or a reply would end
    // up in the chat.
    if (Press(ui, view, kReplyButton) != DialogCommand::Reply || !IsDialogKind(ui, DialogKind::MailEditor) ||
        !IsPostEditorOpen(ui) || !NeedsTextInput(ui) || IsCommandPromptActive(ui)) {
        return ReportSelfTestFailure("BALAS T-Mail membuka command line chat.");
    }
    const SDL_Rect editor = GetDialogRect(ui);
    // A reply starts in its body, so the text goes there without a Tab; the exact match below also
    // shows that the body began empty.
    HandleTypedText(ui, "Baris satu");
    if (!HandlePostEditorEnter(ui) || GetActiveInputText(ui) != "Baris satu\n" || !IsPostEditorOpen(ui)) {
        return ReportSelfTestFailure("Enter in mail body submitted instead of newline.");
    }
    CyclePostEditorFocus(ui, false);
    const bool on_send = IsEditorButtonFocused(ui);
    // Enter is used up only while it makes a line break. On the send button the call returns
    // false, and the key is left to press that button.
    const bool entered = HandlePostEditorEnter(ui);
    if (!on_send || entered || PressFocusedDialogButton(ui) != DialogCommand::Ok) {
        return ReportSelfTestFailure("Tab to Send followed by Enter.");
    }

    ClickPostEditorField(ui, editor.x + 50, editor.y + 130);
    SelectAllInput(ui);
    HandleDeleteKey(ui);
    HandleTypedText(ui, std::string(kEditorBodyMaxBytes, 'x').c_str());
    // At 4000 bytes the break does not fit, but the call must still return true: a refusal would
    // let Enter go on and send the mail.
    if (!InsertPostBodyNewline(ui) || !IsPostEditorOpen(ui)) {
        return ReportSelfTestFailure("newline pada isi penuh mengirim T-Mail.");
    }
    // Removing one x makes room for exactly one break, so the mail sent has 3999 letters and a
    // final line feed, 4000 bytes in all.
    HandleBackspace(ui);
    InsertPostBodyNewline(ui);
    EditorTexts sent;
    if (!Submit(ui, sent) || !sent.is_mail || sent.body.size() != kEditorBodyMaxBytes || !sent.body.ends_with('\n')) {
        return ReportSelfTestFailure("batas 4000 byte/newline T-Mail berubah.");
    }
    return true;
}

bool RunBoardPagingGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    const std::vector<std::uint8_t> boards = BoardListPacket();
    ApplyBoardPacket(ui, boards);
    const SDL_Rect list = GetDialogRect(ui);
    // The point lies on the first row, board 7.
    const bool clicked = ClickBoardDialog(ui, list.x + 40, list.y + 74);
    if (!clicked || !OpenSelectedBoardEntry(ui)) return ReportSelfTestFailure("pemilihan board bulletin gagal.");
    if (!IsRequest(TakeRequest(ui), kBoardRequestPosts, 7)) {
        return ReportSelfTestFailure("board terpilih tidak meminta paket post 0x3B.");
    }
    // Applying the list again puts the selection back on the first row, so one step down must
    // reach board 8.
    ApplyBoardPacket(ui, boards);
    const bool moved = MoveBoardListSelection(ui, 1);
    const bool opened = OpenSelectedBoardEntry(ui);
    if (!moved || !opened || !IsRequest(TakeRequest(ui), kBoardRequestPosts, kBoardWithPages)) {
        return ReportSelfTestFailure("panah bawah bulletin tidak memilih board berikutnya.");
    }

    ApplyBoardPacket(ui, BuildTestBoardPagePacket(60, 20));
    // Relies on posts 60 to 41 being shown, and leaves all 60 posts loaded for the check that
    // follows.
    if (!PagesContinueOneAtATime(ui, BuildTestBoardPagePacket, kBoardWithPages)) {
        return ReportSelfTestFailure("board continuation must request one next page.");
    }
    if (!OldestRowIsReadable(ui, kBoardWithPages)) {
        return ReportSelfTestFailure("posts 60 through 1 must remain readable.");
    }
    ApplyBoardPacket(ui, BuildTestBoardPagePacket(60, 20));
    if (!RequestNextBoardPage(ui) || !TakeRequest(ui).taken) return false;
    // The answer repeats the page already shown. As it brings nothing older, asking must stop
    // here, or the client would request the same page without end.
    ApplyBoardPacket(ui, BuildTestBoardPagePacket(60, 20));
    if (RequestNextBoardPage(ui)) return ReportSelfTestFailure("repeated board page must stop continuation.");

    // The same sequence for mail, which has its own page packet and asks with board 0.
    ApplyBoardPacket(ui, BuildTestMailboxPagePacket(60, 20));
    if (!PagesContinueOneAtATime(ui, BuildTestMailboxPagePacket, kMailbox)) {
        return ReportSelfTestFailure("mailbox continuation request.");
    }
    if (!OldestRowIsReadable(ui, kMailbox)) return ReportSelfTestFailure("mail 60 through 1 not retained.");
    ApplyBoardPacket(ui, BuildTestMailboxPagePacket(60, 20));
    RequestNextBoardPage(ui);
    TakeRequest(ui);
    ApplyBoardPacket(ui, BuildTestMailboxPagePacket(60, 20));
    if (RequestNextBoardPage(ui)) return ReportSelfTestFailure("repeated mailbox page must stop.");
    return true;
}

bool RunPostListCommandsGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    ApplyBoardPacket(ui, PostListPacket(kBoardRightsAskFirst));
    const SDL_Rect list = GetDialogRect(ui);
    // With these rights Write only sends a question to the server; the list must stay open and no
    // editor may appear yet.
    if (Press(ui, list, kWriteButton) != DialogCommand::Write ||
        !IsRequest(TakeRequest(ui), kBoardRequestAskToWrite, kBoardWithPages) ||
        !IsDialogKind(ui, DialogKind::PostList)) {
        return ReportSelfTestFailure("boardWrite=6 tidak mengirim command 8.");
    }

    ApplyBoardPacket(ui, PostListPacket(3));
    // The first press may only open the confirmation; a request at this point would delete the
    // post unasked.
    if (Press(ui, list, kDeleteButton) != DialogCommand::Delete || !IsDeleteConfirmOpen(ui) || TakeRequest(ui).taken) {
        return ReportSelfTestFailure("HAPUS langsung mengirim command tanpa konfirmasi.");
    }
    // One step moves the focus from Delete, where the confirmation starts, to Cancel.
    CycleDialogButtonFocus(ui, false);
    if (PressFocusedDialogButton(ui) != DialogCommand::Cancel || IsDeleteConfirmOpen(ui) || TakeRequest(ui).taken) {
        return ReportSelfTestFailure("Cancel pada konfirmasi HAPUS tetap menghapus post.");
    }
    Press(ui, list, kDeleteButton);
    const bool asked = IsDeleteConfirmOpen(ui);
    // Without a focus step the focused button is Delete, and the request must name post 148, the
    // selected first row.
    if (!asked || PressFocusedDialogButton(ui) != DialogCommand::Delete || IsDeleteConfirmOpen(ui) ||
        !IsRequest(TakeRequest(ui), kBoardRequestDelete, kBoardWithPages, 148)) {
        return ReportSelfTestFailure("konfirmasi HAPUS tidak mengirim command 5.");
    }
    ApplyBoardPacket(ui, DeletedNoticePacket());
    const bool noticed = IsBoardNoticeOpen(ui);
    // The notice's only expected answer is Close, given through the focused button as with Enter.
    if (!noticed || PressFocusedDialogButton(ui) != DialogCommand::Close || IsBoardNoticeOpen(ui)) {
        return ReportSelfTestFailure("hasil hapus T-Mail tidak membuka/menutup popup OK.");
    }

    ApplyBoardPacket(ui, PostListPacket(3));
    // Marking sends its request for the selected post and must not leave the list.
    if (Press(ui, list, kMarkButton) != DialogCommand::Mark ||
        !IsRequest(TakeRequest(ui), kBoardRequestMark, kBoardWithPages, 148) ||
        !IsDialogKind(ui, DialogKind::PostList)) {
        return ReportSelfTestFailure("NAIK atas tidak mengirim toggle BrdHighlighted.");
    }
    // After one step the focus is on the button that opens the selected post.
    CycleDialogButtonFocus(ui, false);
    if (PressFocusedDialogButton(ui) != DialogCommand::Open ||
        !IsRequest(TakeRequest(ui), kBoardRequestRead, kBoardWithPages, 148)) {
        return ReportSelfTestFailure("Enter/Tab bulletin tidak meminta isi post.");
    }

    // Post 147 has a neighbour on each side in the list received before: 148 is newer and 146
    // older.
    const std::vector<std::uint8_t> post = PostViewPacket();
    ApplyBoardPacket(ui, post);
    const SDL_Rect view = GetDialogRect(ui);
    if (Press(ui, view, kPreviousButton) != DialogCommand::Previous ||
        !IsRequest(TakeRequest(ui), kBoardRequestRead, kBoardWithPages, 148)) {
        return ReportSelfTestFailure("MAJU tidak menuju post terbaru.");
    }
    // Shows post 147 again, so that Next starts from the same post as Previous did.
    ApplyBoardPacket(ui, post);
    if (Press(ui, view, kNextButton) != DialogCommand::Next ||
        !IsRequest(TakeRequest(ui), kBoardRequestRead, kBoardWithPages, 146)) {
        return ReportSelfTestFailure("MUNDUR tidak menuju post lama.");
    }
    // The post list is still held, so going back to it must not ask the server again.
    if (Press(ui, view, kListButton) != DialogCommand::List || TakeRequest(ui).taken ||
        !IsDialogKind(ui, DialogKind::PostList)) {
        return ReportSelfTestFailure("NAIK bawah tidak kembali ke daftar post.");
    }
    CloseActiveDialog(ui);
    return true;
}

bool RunMailFlagsGroup(SelfTestContext& context, SelfTestState& state) {
    state.status_world = std::make_unique<ScratchWorld>();
    ScratchWorld& scratch = *state.status_world;
    // Ties the session to the scratch interface, where the status packets are to set the flags
    // read below.
    SetSessionUi(scratch.session, &scratch.ui);
    UiState& ui = scratch.ui;

    // Shifted by 4, the values 0 to 7 give each combination of the three optional blocks, 0x00 to
    // 0x70. For 0x50 the trailer starts at 1 + 23 + 8 = 32.
    for (std::uint32_t block = 0; block < 8; ++block) {
        const auto flags = static_cast<std::uint8_t>(block << 4);
        const std::size_t offset = TrailerOffset(flags);
        for (const std::uint8_t mail : kMailBytes) {
            if (!ApplyServerPacket(scratch.session, kBoardStatusPacket, StatusPacket(flags, offset, mail),
                                   context.error) ||
                !HasMailFlags(ui, mail)) {
                return ReportSelfTestFailure("persistent mail/parcel status offset.");
            }
        }
        // Sets the flag anew, as the last byte of the loop, 0x80, has cleared it. Opening and
        // closing the mailbox must not touch it.
        const bool applied = ApplyServerPacket(scratch.session, kBoardStatusPacket,
                                               StatusPacket(flags, offset, kMailUnread), context.error);
        OpenMailList(ui);
        CloseActiveDialog(ui);
        if (!applied || !HasUnreadMail(ui)) return ReportSelfTestFailure("opening mailbox cleared unread flag.");

        std::vector<std::uint8_t> cut = StatusPacket(flags, offset, 0x00);
        // Keeps the mail byte, here 0, as the last byte and drops the 5 behind it. The byte could
        // be read and would clear the flag, so the packet must be refused as a whole. For offset 1
        // that leaves 7 of 12 bytes.
        cut.resize(offset + 6);
        ApplyServerPacket(scratch.session, kBoardStatusPacket, cut, context.error);
        if (!HasUnreadMail(ui)) return ReportSelfTestFailure("truncated status cleared unread flag.");
    }

    // Leaving the account clears both flags, and the next status packet must be able to set them
    // again, as at a new login.
    ResetAccountState(ui, LogoutReason::Left);
    const bool cleared = !HasUnreadMail(ui) && !HasParcelWaiting(ui);
    const bool applied =
        ApplyServerPacket(scratch.session, kBoardStatusPacket, StatusPacket(0x00, 1, kMailUnread), context.error);
    if (!cleared || !applied || !HasUnreadMail(ui)) return ReportSelfTestFailure("mail reset/relogin.");
    // One opened mail says nothing about the others, so only a status packet with a zero mail
    // byte, sent next, may clear the flag.
    ApplyBoardPacket(ui, state.mail_view_packet);
    if (!HasUnreadMail(ui)) return ReportSelfTestFailure("reading one letter cleared all unread mail.");
    if (!ApplyServerPacket(scratch.session, kBoardStatusPacket, StatusPacket(0x00, 1, 0x00), context.error) ||
        HasUnreadMail(ui)) {
        return ReportSelfTestFailure("last unread mail status clear.");
    }
    ReportSelfTestOk("mail/parcel flags persist until authoritative clear and return on login.");
    return true;
}
