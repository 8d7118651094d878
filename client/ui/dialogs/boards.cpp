/*
 * Turns server board packets into rows and post fields of the interface state, and turns dialog
 * commands, selection moves and wheel steps into list changes and requests. ApplyBoardPacket picks
 * a layout by the first payload byte, and the dialog kind changes once enough of that layout was
 * read. In the other direction, commands arrive through hooks installed before main and mostly
 * fill the single request slot, which the frame loop empties. The flag board_page_requested links
 * the two directions: it is set when a next page is queued and tells ApplyPostList to extend the
 * rows instead of replacing them.
 */
#include "client/ui/dialogs/boards.h"

#include <algorithm>
#include <vector>

#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/dialogs/server_dialog.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/packet_reader.h"

namespace {

using C = DialogCommand;

constexpr std::uint8_t kSubBoards = 1;
constexpr std::uint8_t kSubPosts = 2;
constexpr std::uint8_t kSubPost = 3;
constexpr std::uint8_t kSubMails = 4;
constexpr std::uint8_t kSubMail = 5;
constexpr std::uint8_t kSubPage = 9;
constexpr std::uint8_t kNoticeEnd = 7;
constexpr std::size_t kNoticeFrame = 5;  // sub-type, two flags, the length and the end byte
constexpr std::size_t kListHeader = 5;   // a list needs more than this to carry its rights, board and caption
// Sub-type, flag, a skipped byte, the two bytes of the post id and at least one byte of the
// author.
constexpr std::size_t kPostMinimum = 6;
constexpr std::uint64_t kMailScrollPage = 16;

bool IsListKind(DialogKind kind) {
    return kind == DialogKind::BoardList || kind == DialogKind::PostList || kind == DialogKind::MailList;
}

bool IsMailKind(DialogKind kind) {
    return kind == DialogKind::MailList || kind == DialogKind::MailView;
}

// Also false for an empty list, where the selection rests at 0.
bool HasSelectedRow(const UiState& ui) {
    return ui.board_selected_row < ui.board_rows.size();
}

// Does not check the index; call it after HasSelectedRow has returned true.
const BoardRow& SelectedRow(const UiState& ui) {
    return ui.board_rows[ui.board_selected_row];
}

// The last top that still fills the window: 20 rows give 4. Up to 16 rows give 0, and the
// comparison keeps the unsigned subtraction from wrapping.
std::uint64_t ListMaxTop(const UiState& ui) {
    const std::uint64_t rows = ui.board_rows.size();
    return rows > kBoardListVisible ? rows - kBoardListVisible : 0;
}

// A request other than the next page: any flag a page request left behind goes back to "first page".
void Queue(UiState& ui, std::uint8_t kind, std::uint16_t board, std::uint16_t post) {
    // Overwrites a request that has not been taken yet, so the latest command wins.
    ui.board_request_type = kind;
    ui.board_request_board = board;
    ui.board_request_post = post;
    ui.board_request_flag = 1;
}

// The notice form is recognised by its exact shape before the other layouts.
bool IsNoticeForm(std::span<const std::uint8_t> payload) {
    // The size is tested first because the bytes up to index 3 and the last one are read below. An
    // ordinary post starts with the same sub-type.
    if (payload.size() < kNoticeFrame || payload[0] != kSubPost) return false;
    if (payload[1] != 6 && payload[1] != 7) return false;
    if (payload[2] > 1) return false;
    // A text of 4 bytes needs exactly 9 bytes in the payload: 3, the two flags, 4, the text and
    // the closing 7.
    return payload.size() == std::size_t{payload[3]} + kNoticeFrame && payload.back() == kNoticeEnd;
}

void ApplyNotice(UiState& ui, std::span<const std::uint8_t> payload) {
    // Relies on IsNoticeForm having matched: at least 5 bytes are there, so the range is valid,
    // and empty for a length of 0.
    ui.board_notice_text.assign(payload.begin() + 4, payload.end() - 1);
    // The notice takes over from an open delete confirmation, whose target is forgotten with it.
    ui.delete_confirm_open = false;
    ui.delete_confirm_board = 0;
    ui.delete_confirm_post = 0;
    ui.pressed_dialog_command = C::None;
    ui.editor_button_focus = 0;
}

// A board dialog that a packet shows takes the place of whatever was open, where the dialog shown stands.
void ShowFromServer(UiState& ui, DialogKind kind) {
    OpenServerDialog(ui, kind, -1, ServerDialogPlace::Kept);
}

// With the pending flag cleared, a page reply that arrives later is treated as a fresh list and
// not as a continuation.
void ClearPageState(UiState& ui) {
    ui.board_page_history.clear();
    ui.board_page_index = 0;
    ui.board_page_requested = false;
    ui.board_more_pages = false;
}

void ApplyBoardList(UiState& ui, PacketReader& reader) {
    // The old rows go before anything is read, so a payload cut before the count leaves an empty
    // list and the dialog kind as it was.
    ui.board_rows.clear();
    ui.board_list_top = 0;
    ui.board_selected_row = 0;
    ClearPageState(ui);
    std::string caption;
    std::uint8_t count = 0;
    if (!ReadShortString(reader, caption)) return;
    ui.post_title = std::move(caption);
    if (!ReadU8(reader, count)) return;
    ui.board_title.clear();
    for (std::uint8_t i = 0; i < count; ++i) {
        BoardRow row;
        // A cut row is dropped, but the complete ones before it stay and the list is still shown.
        if (!ReadU16(reader, row.id) || !ReadShortString(reader, row.title)) break;
        row.mark = kBoardNameMark;
        ui.board_rows.push_back(std::move(row));
    }
    ShowFromServer(ui, DialogKind::BoardList);
}

// The calls stand in the order of the bytes, and && stops at the first field that is missing. The
// row may then be half filled, so the caller must drop it.
bool ReadListRow(PacketReader& reader, BoardRow& row) {
    return ReadU8(reader, row.mark) && ReadU16(reader, row.id) && ReadShortString(reader, row.author) &&
           ReadU8(reader, row.month) && ReadU8(reader, row.day) && ReadShortString(reader, row.title);
}

// To `kept`, the rows of `page` whose ids it does not hold yet, in order; returns how many were added.
std::size_t MergeNewRows(std::vector<BoardRow>& kept, const std::vector<BoardRow>& page) {
    // One flag for each possible 16-bit id, so no id can index past the end. Kept ids 30, 29, 28
    // and a page of 28, 27, 26 add 27 and 26 and return 2. Setting the flag while adding also
    // drops duplicates within the page.
    std::vector<bool> seen(65536, false);
    for (const BoardRow& row : kept) seen[row.id] = true;
    std::size_t added = 0;
    for (const BoardRow& row : page) {
        if (seen[row.id]) continue;
        seen[row.id] = true;
        kept.push_back(row);
        ++added;
    }
    return added;
}

// A reply to a page request for the same board is merged into the rows on hand. Other lists
// replace the rows and start or extend the page history. The board comparison and the copy of the
// old rows must come before the fields are overwritten further down.
void ApplyPostList(UiState& ui, std::uint8_t sub_type, std::span<const std::uint8_t> payload) {
    const DialogKind list_kind = sub_type == kSubPosts ? DialogKind::PostList : DialogKind::MailList;
    const bool pending = ui.board_page_requested;
    // Cleared before any early return, so that a short or discarded reply does not block later
    // page requests.
    ui.board_page_requested = false;
    // The user has left the list since the page was requested, so the reply must not pull it back
    // up. A list that was not requested as a page passes here and may open the dialog.
    if (pending && !IsDialogKind(ui, list_kind)) return;
    // Taken before the reader stores the packet's own board id in the same field. The mailbox
    // counts as board 0.
    const std::uint16_t expected = sub_type == kSubPosts ? ui.board_id : 0;
    const std::uint16_t packet_board = payload.size() >= 4 ? ReadU16BE(payload, 2) : 0;
    const bool continuation = pending && packet_board == expected;

    std::vector<BoardRow> kept;
    if (continuation) kept = ui.board_rows;
    const std::uint64_t old_top = ui.board_list_top;
    const std::uint64_t old_selected = ui.board_selected_row;
    ui.board_rows.clear();
    ui.board_list_top = 0;
    ui.board_selected_row = 0;
    if (payload.size() <= kListHeader) return;

    PacketReader reader = MakePacketReader(payload);
    SkipBytes(reader, 1);
    ReadU8(reader, ui.board_list_flag);
    ReadU16(reader, ui.board_id);
    std::string caption;
    if (!ReadShortString(reader, caption)) return;
    ui.board_title = std::move(caption);
    std::uint8_t count = 0;
    if (!ReadU8(reader, count)) return;
    std::vector<BoardRow> page;
    for (std::uint8_t i = 0; i < count; ++i) {
        BoardRow row;
        if (!ReadListRow(reader, row)) break;
        page.push_back(std::move(row));
    }
    // A full page suggests that more rows follow; a shorter one is the last.
    ui.board_more_pages = page.size() == kBoardPageRows;

    if (continuation) {
        const std::size_t added = MergeNewRows(kept, page);
        // A full page without a new id would otherwise be requested again and again at the bottom
        // of the list.
        ui.board_more_pages = page.size() == kBoardPageRows && added > 0;
        ui.board_rows = std::move(kept);
        // Moves one row down to show that rows have arrived: 20 rows with top 4 and 20 new ones
        // give 40 rows and top 5. Without new rows the top stays where it was.
        ui.board_list_top = std::min(added > 0 ? old_top + 1 : old_top, ListMaxTop(ui));
        // New rows are appended at the end, so the old index still names the same row.
        ui.board_selected_row = old_selected;
        return;
    }
    std::vector<std::vector<BoardRow>>& history = ui.board_page_history;
    if (!pending || (page.empty() && history.empty())) {
        // The history receives a copy, so this must come before the page is moved into the rows.
        history.assign(1, page);
        ui.board_page_index = 0;
        ui.board_rows = std::move(page);
    } else if (!page.empty()) {
        // Pages after the current one are dropped before the new one is added: with index 0 of 3
        // pages, the history shrinks to 1 and the new page becomes index 1.
        if (ui.board_page_index + 1 < history.size()) history.resize(ui.board_page_index + 1);
        history.push_back(page);
        ui.board_page_index = history.size() - 1;
        ui.board_rows = std::move(page);
    } else {
        // Reached with an empty page and a non-empty history, so size() - 1 cannot wrap. The
        // current page is shown again and paging ends.
        ui.board_page_index = std::min<std::uint64_t>(ui.board_page_index, history.size() - 1);
        ui.board_rows = history[ui.board_page_index];
        ui.board_more_pages = false;
    }
    ShowFromServer(ui, list_kind);
}

// The first row with the id in the rows and in the current page of the history.
template <typename Change>
void ChangeRowEverywhere(UiState& ui, std::uint16_t id, Change change) {
    const auto change_first = [&](std::vector<BoardRow>& rows) {
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const BoardRow& r) { return r.id == id; });
        if (row != rows.end()) change(*row);
    };
    change_first(ui.board_rows);
    // The history holds its own copies; without this the old mark would return when an empty page
    // brings the current history page back. The bounds test covers a cleared history.
    if (ui.board_page_index < ui.board_page_history.size()) change_first(ui.board_page_history[ui.board_page_index]);
}

// Fields are stored as they are read, so a cut payload can leave a new id or author behind. The
// dialog kind changes only after the whole body was read.
void ApplyPost(UiState& ui, std::uint8_t sub_type, std::span<const std::uint8_t> payload) {
    if (payload.size() < kPostMinimum) return;
    PacketReader reader = MakePacketReader(payload);
    SkipBytes(reader, 1);
    ReadU8(reader, ui.board_list_flag);
    SkipBytes(reader, 1);
    ReadU16(reader, ui.board_post_id);
    std::string text;
    if (!ReadShortString(reader, text)) return;
    ui.post_author = std::move(text);
    if (!ReadU8(reader, ui.post_number_a) || !ReadU8(reader, ui.post_number_b)) return;
    if (!ReadShortString(reader, text)) return;
    ui.post_title = std::move(text);
    std::uint16_t length = 0;
    if (!ReadU16(reader, length) || !ReadText(reader, length, text)) return;
    ui.post_text = std::move(text);
    // The old selection refers to positions in the previous text.
    ResetPostViewSelection(ui);
    if (sub_type == kSubMail) {
        // The mail now counts as read, so its row loses the unread colour without fetching the
        // list again.
        ChangeRowEverywhere(ui, ui.board_post_id, [](BoardRow& row) { row.mark = 0; });
    }
    ShowFromServer(ui, sub_type == kSubPost ? DialogKind::PostView : DialogKind::MailView);
}

void OpenList(UiState& ui, DialogKind kind) {
    ui.delete_confirm_open = false;
    ui.delete_confirm_board = 0;
    ui.delete_confirm_post = 0;
    ui.board_notice_text.clear();
    // The reply that follows then starts the list afresh, with no pages left over from an earlier
    // visit.
    ClearPageState(ui);
    ShowDialogKind(ui, kind, -1);
}

// Moves the list's top by `steps` rows (positive up), asking for the next page when scrolling down ends at the
// bottom.
void ScrollList(UiState& ui, std::int64_t steps) {
    const std::uint64_t max_top = ListMaxTop(ui);
    // The stored top may lie beyond the current rows, so it is clamped before the steps are
    // applied. Signed arithmetic lets a scroll past the top go below 0 and be clamped there.
    const auto top = static_cast<std::int64_t>(std::min(ui.board_list_top, max_top));
    ui.board_list_top =
        static_cast<std::uint64_t>(std::clamp<std::int64_t>(top - steps, 0, static_cast<std::int64_t>(max_top)));
    // With 20 rows and top 3, three steps down give 6, clamped to 4, and the next page is asked
    // for. This also happens when the top was already at the bottom and did not move.
    if (steps < 0 && ui.board_list_top == max_top) RequestNextBoardPage(ui);
}

// All four edges count as inside. The differences are taken in 64 bits, so extreme coordinates
// cannot overflow.
bool InDialogArea(const UiState& ui, std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top,
                  std::int32_t right, std::int32_t bottom) {
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::int64_t dx = std::int64_t{x} - dialog.x;
    const std::int64_t dy = std::int64_t{y} - dialog.y;
    return dx >= left && dx <= right && dy >= top && dy <= bottom;
}

// Only queues the request; the dialog changes when the server's reply is applied.
void OpenSelectedRow(UiState& ui) {
    if (!HasSelectedRow(ui)) return;
    const std::uint16_t id = SelectedRow(ui).id;
    // In the board list the row's id names a board, so its posts are requested; in the other lists
    // it names the post or mail to read.
    if (IsDialogKind(ui, DialogKind::BoardList)) {
        ui.board_id = id;
        Queue(ui, kBoardRequestPosts, id, 0);
        return;
    }
    ui.board_post_id = id;
    Queue(ui, kBoardRequestRead, IsDialogKind(ui, DialogKind::MailList) ? 0 : ui.board_id, id);
}

// Starts from the id of the open post, not from the selected row. With rows 30, 29, 28 and post 29
// open, Next requests 28 and Previous 30. At either end, or when the post is no longer among the
// rows, nothing happens.
void StepThroughPosts(UiState& ui, std::int64_t direction) {
    const std::vector<BoardRow>& rows = ui.board_rows;
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const BoardRow& r) { return r.id == ui.board_post_id; });
    if (at == rows.end()) return;
    const std::int64_t index = (at - rows.begin()) + direction;
    if (index < 0 || index >= static_cast<std::int64_t>(rows.size())) return;
    // Returning from the view to the list then finds the post last stepped to selected.
    ui.board_selected_row = static_cast<std::uint64_t>(index);
    ui.board_post_id = rows[static_cast<std::size_t>(index)].id;
    Queue(ui, kBoardRequestRead, IsMailKind(ui.dialog_kind) ? 0 : ui.board_id, ui.board_post_id);
}

void AskToDelete(UiState& ui) {
    const DialogKind kind = ui.dialog_kind;
    if (kind == DialogKind::PostList || kind == DialogKind::MailList) {
        // In a list the selected row is the target; in a view it is the post already open.
        if (!HasSelectedRow(ui)) return;
        ui.board_post_id = SelectedRow(ui).id;
    }
    if (ui.board_post_id == 0) return;
    ui.delete_confirm_open = true;
    // The target is copied, so the confirmation deletes what was asked about even if the selection
    // has changed by then.
    ui.delete_confirm_board = IsMailKind(kind) ? 0 : ui.board_id;
    ui.delete_confirm_post = ui.board_post_id;
    ui.editor_button_focus = 0;
}

void ToggleMark(UiState& ui) {
    if (!HasSelectedRow(ui)) return;
    const std::uint16_t id = SelectedRow(ui).id;
    ui.board_post_id = id;
    Queue(ui, kBoardRequestMark, ui.board_id, id);
    // Flipped at once, without waiting for a reply: 0 becomes 1 and 1 becomes 0.
    ChangeRowEverywhere(ui, id, [](BoardRow& row) { row.mark ^= 1; });
}

void RunList(UiState& ui) {
    switch (ui.dialog_kind) {
        case DialogKind::PostView:
            // The rows behind the view are still held, so going back needs no request.
            ui.dialog_kind = DialogKind::PostList;
            break;
        case DialogKind::PostList:
            // The rows on hand are posts, so the boards have to be fetched again.
            Queue(ui, kBoardRequestBoards, 0, 0);
            ui.dialog_kind = DialogKind::BoardList;
            break;
        case DialogKind::MailList:
            // The mailbox has no list above it; here the command opens the selected mail.
            OpenSelectedRow(ui);
            break;
        case DialogKind::MailView:
            ui.dialog_kind = DialogKind::MailList;
            break;
        default:
            break;
    }
}

}  // namespace

void ApplyBoardPacket(UiState& ui, std::span<const std::uint8_t> payload) {
    if (payload.empty()) return;
    // Must come before the clearing below, because a notice leaves the post text, author and
    // scroll position alone.
    if (IsNoticeForm(payload)) {
        ApplyNotice(ui, payload);
        return;
    }
    // Reset for any other sub-type, before its layout is read, so a cut packet does not leave the
    // old text standing.
    ui.post_text.clear();
    ui.post_author.clear();
    ui.post_top_line = 0;
    ui.editor_button_focus = -1;
    const std::uint8_t sub_type = payload[0];
    PacketReader reader = MakePacketReader(payload);
    SkipBytes(reader, 1);
    switch (sub_type) {
        case kSubBoards:
            ApplyBoardList(ui, reader);
            break;
        case kSubPosts:
        case kSubMails:
            ApplyPostList(ui, sub_type, payload);
            break;
        case kSubPost:
        case kSubMail:
            ApplyPost(ui, sub_type, payload);
            break;
        case kSubPage:
            ShowFromServer(ui, DialogKind::BoardPage);
            break;
        default:
            break;
    }
}

void OpenBoardList(UiState& ui) {
    OpenList(ui, DialogKind::BoardList);
}

void OpenMailList(UiState& ui) {
    OpenList(ui, DialogKind::MailList);
}

bool MoveBoardListSelection(UiState& ui, std::int32_t delta) {
    if (!IsListKind(ui.dialog_kind) || IsDialogOverlayUp(ui) || ui.board_rows.empty() || delta == 0) return false;
    // Tested before the move, so the request goes out when Down is pressed on the last row and not
    // on arriving there.
    if (delta > 0 && ui.board_selected_row + 1 >= ui.board_rows.size()) RequestNextBoardPage(ui);
    const auto last = static_cast<std::int64_t>(ui.board_rows.size()) - 1;
    const auto current =
        static_cast<std::int64_t>(std::min<std::uint64_t>(ui.board_selected_row, static_cast<std::uint64_t>(last)));
    const auto selected = static_cast<std::uint64_t>(std::clamp<std::int64_t>(current + delta, 0, last));
    ui.board_selected_row = selected;
    if (selected < ui.board_list_top) {
        ui.board_list_top = selected;
    } else if (selected >= ui.board_list_top + kBoardListVisible) {
        // Scrolls just far enough to make the selection the last visible row: from top 0, moving
        // to row 16 gives top 1.
        ui.board_list_top = selected - (kBoardListVisible - 1);
    }
    ui.editor_button_focus = -1;
    return true;
}

bool ScrollBoardDialog(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t steps) {
    if (IsDialogOverlayUp(ui)) return false;
    if (IsListKind(ui.dialog_kind)) {
        if (!InDialogArea(ui, x, y, 22, 66, 413, 299)) return false;
        // Zero steps still count as handled, but must not move the list or ask for a page.
        if (steps != 0) ScrollList(ui, steps);
        return true;
    }
    if (IsPostViewOpen(ui)) {
        if (!InDialogArea(ui, x, y, 23, 114, 413, 299)) return false;
        const std::uint64_t max_line = GetPostViewMaxTopLine(ui);
        const auto max_top = static_cast<std::int64_t>(max_line);
        const auto top = static_cast<std::int64_t>(std::min(ui.post_top_line, max_line));
        // Positive steps scroll up, hence the subtraction; the clamp stops at the first line and
        // at the last full window.
        ui.post_top_line = static_cast<std::uint64_t>(std::clamp<std::int64_t>(top - steps, 0, max_top));
        return true;
    }
    if (IsPostEditorOpen(ui)) {
        const SDL_Rect body = GetPostEditorFieldRect(ui, kEditorBodyField);
        const SDL_Rect dialog = GetDialogRect(ui);
        // The body's top differs between editors, so it is taken from the field's rectangle and
        // turned into a dialog offset.
        if (!InDialogArea(ui, x, y, 23, body.y - dialog.y, 413, 299)) return false;
        if (steps == 0) return true;
        const auto top = static_cast<std::int64_t>(std::min(ui.editor_body_top_line, GetPostEditorBodyMaxTopLine(ui)));
        // Negative results are raised to 0 before the cast: top 1 with three steps up gives -2,
        // which as an unsigned value would jump to the bottom. SetBoardScrollPos clamps the lower
        // end.
        SetBoardScrollPos(ui, kBoardBarBody, static_cast<std::uint64_t>(std::max<std::int64_t>(top - steps, 0)));
        return true;
    }
    return false;
}

bool OpenSelectedBoardEntry(UiState& ui) {
    if (!IsListKind(ui.dialog_kind) || !HasSelectedRow(ui)) return false;
    // Goes through RunDialogCommand and not straight to the board arm, so a command that is
    // disabled while a page is pending stays disabled for a double click too.
    RunDialogCommand(ui, C::Open);
    ui.editor_button_focus = -1;
    return true;
}

void RunBoardDialogCommand(UiState& ui, DialogCommand command) {
    // The tests below use the kind from before the command, even where an arm changes it.
    const DialogKind kind = ui.dialog_kind;
    const bool post_kind = kind == DialogKind::PostList || kind == DialogKind::PostView;
    switch (command) {
        case C::Close:
            CloseActiveDialog(ui);
            break;
        case C::Open:
            if (IsListKind(kind)) OpenSelectedRow(ui);
            break;
        case C::Write:
            // With these rights the server is asked first, and no editor is opened here.
            if (post_kind && ui.board_list_flag == kBoardRightsAskFirst) {
                Queue(ui, kBoardRequestAskToWrite, ui.board_id, 0);
            } else if (post_kind || IsMailKind(kind)) {
                OpenPostEditor(ui, command);
            }
            break;
        case C::Reply:
            if (IsMailKind(kind)) OpenPostEditor(ui, command);
            break;
        case C::List:
            RunList(ui);
            break;
        case C::Mark:
            if (kind == DialogKind::PostList) ToggleMark(ui);
            break;
        case C::Delete:
            if (post_kind || IsMailKind(kind)) AskToDelete(ui);
            break;
        case C::Previous:
        case C::Next: {
            const std::int64_t direction = command == C::Previous ? -1 : 1;
            if (kind == DialogKind::PostView || kind == DialogKind::MailView) StepThroughPosts(ui, direction);
            // ScrollList counts up as positive, so the direction is negated: Previous scrolls 16
            // rows up, Next 16 rows down and may ask for the next page.
            if (kind == DialogKind::MailList) ScrollList(ui, -direction * static_cast<std::int64_t>(kMailScrollPage));
            break;
        }
        case C::Cancel:
            if (kind == DialogKind::BoardPage) ui.dialog_kind = DialogKind::PostList;
            if (kind == DialogKind::PostEditor || kind == DialogKind::MailEditor) CancelPostEditor(ui);
            break;
        default:
            break;
    }
}

void QueueConfirmedDeletion(UiState& ui) {
    Queue(ui, kBoardRequestDelete, ui.delete_confirm_board, ui.delete_confirm_post);
    // The open post id follows the deleted one, whatever was selected in the meantime.
    ui.board_post_id = ui.delete_confirm_post;
}

void ResetPostViewSelection(UiState& ui) {
    ui.post_selection_start = 0;
    ui.post_selection_end = 0;
    ui.post_selection_dragging = false;
}

namespace {

// Returns a value so that a global's initialiser can run it; the value itself carries no
// information.
bool InstallBoardDialogHooks() {
    DialogKindHooks hooks;
    hooks.run = RunBoardDialogCommand;
    hooks.confirm_delete = QueueConfirmedDeletion;
    // One set of hooks serves the whole run of kinds from BoardList to BoardPage, views and
    // editors included.
    InstallDialogKindHooks(DialogKind::BoardList, DialogKind::BoardPage, hooks);
    return true;
}

}  // namespace

// Installed before main; client/ui/CMakeLists.txt names the flag so that every program linking the interface
// library links this file too.
extern "C" const bool tavri_board_dialog_hooks = InstallBoardDialogHooks();
