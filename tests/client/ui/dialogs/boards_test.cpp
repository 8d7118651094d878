/*
 * Drives the board, mail and post dialogs through a bare UiState, with no window and no server. A
 * test feeds in server packets, runs dialog commands or scrolls, and takes the queued request to
 * see what the client would send. A taken request for a further page stays pending until a packet
 * answers it, so the order of taking and applying matters. Rows live both in the shown list and in
 * a page history, and several tests check that the two agree. The last tests cover the scroll
 * bar's geometry and the wrapping, selection and copying of a post's text.
 */
#include "client/ui/dialogs/boards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/board_packets.h"

namespace {

using C = DialogCommand;

// The four values of a queued request as one comparable value. In these tests kind 1 asks for the
// list of boards, 2 for a page of rows, 3 for a post, 5 deletes, 7 marks and 8 asks to write.
// `first_page` is 0 when a further page of the same list is wanted.
struct Request {
    std::uint8_t kind = 0;
    std::uint16_t board = 0;
    std::uint16_t post = 0;
    std::uint8_t first_page = 0;
    bool operator==(const Request&) const = default;
};

// Used by GoogleTest when a comparison fails. The one-byte fields are widened to `int`, as the
// stream would otherwise print them as characters.
std::ostream& operator<<(std::ostream& out, const Request& r) {
    return out << "kind " << int{r.kind} << " board " << r.board << " post " << r.post << " flag " << int{r.first_page};
}

// The queued request, taken as the frame loop takes it; kind 0 when none.
Request Take(UiState& ui) {
    Request r;
    // With nothing queued, a default Request is returned whatever the call left in the fields, so
    // `Request{}` stands for no request.
    if (!TakeBoardRequest(ui, r.kind, r.board, r.post, r.first_page)) return {};
    return r;
}

void Apply(UiState& ui, const BoardBytes& payload) {
    ApplyBoardPacket(ui, payload);
}

std::vector<std::uint16_t> Ids(const std::vector<BoardRow>& rows) {
    std::vector<std::uint16_t> ids;
    for (const BoardRow& row : rows) ids.push_back(row.id);
    return ids;
}

// A point inside the list area of the dialog at its default place.
constexpr std::int32_t kListX = 129 + 100;
constexpr std::int32_t kListY = 57 + 100;

TEST(BoardList, OpenQueuesThePostListOfTheSelectedBoard) {
    UiState ui;
    OpenBoardList(ui);
    Apply(ui, BoardListPacket({{7, "Pembaharuan"}, {8, "Acara"}}));
    ASSERT_EQ(ui.dialog_kind, DialogKind::BoardList);
    ASSERT_EQ(ui.board_rows.size(), 2u);
    EXPECT_EQ(ui.board_rows[1].title, "Acara");
    EXPECT_EQ(ui.board_rows[1].mark, kBoardNameMark);
    EXPECT_EQ(ui.post_title, "Papan");

    // The first row is selected after the packet, so Open asks for board 7 without any move.
    RunDialogCommand(ui, C::Open);
    EXPECT_EQ(Take(ui), (Request{2, 7, 0, 1}));
    EXPECT_EQ(ui.board_id, 7);
    EXPECT_TRUE(MoveBoardListSelection(ui, 1));
    EXPECT_TRUE(OpenSelectedBoardEntry(ui));
    EXPECT_EQ(Take(ui), (Request{2, 8, 0, 1}));
    EXPECT_EQ(Take(ui), Request{});  // taken once
}

// Walks through the pages 60 to 41, 40 to 21 and 20 to 1, then an empty one. The sample rows count
// down because a list shows the highest id first.
TEST(BoardPaging, PagesAreMergedWithOneRequestInFlight) {
    UiState ui;
    ui.dialog_kind = DialogKind::PostList;
    Apply(ui, BoardPagePacket(8, 3, CountdownRows(60, 20)));
    ASSERT_EQ(ui.board_rows.size(), 20u);
    EXPECT_TRUE(ui.board_more_pages);

    for (const std::uint16_t first : {std::uint16_t{40}, std::uint16_t{20}}) {
        SCOPED_TRACE(first);
        // Scrolls far past the end. Reaching the bottom while more pages are expected is what
        // queues the next request.
        EXPECT_TRUE(ScrollBoardDialog(ui, kListX, kListY, -100));
        EXPECT_FALSE(RequestNextBoardPage(ui));  // one is queued
        const std::uint64_t top = ui.board_list_top;
        EXPECT_EQ(Take(ui), (Request{2, 8, 0, 0}));
        // Taking the request empties the queue, but the page still counts as asked for until its
        // reply is applied. Without that, each further scroll would send the same request again.
        EXPECT_FALSE(RequestNextBoardPage(ui));  // and still pending
        // The scroll may or may not report a change, but if it does, it must not have queued a
        // second request.
        EXPECT_FALSE(ScrollBoardDialog(ui, kListX, kListY, -1) && ui.board_request_type != 0);
        Apply(ui, BoardPagePacket(8, 3, CountdownRows(first, 20)));
        EXPECT_EQ(ui.board_list_top, top + 1);  // the view stays where it was, one row on
    }
    ASSERT_EQ(ui.board_rows.size(), 60u);
    EXPECT_TRUE(ScrollBoardDialog(ui, kListX, kListY, -100));
    EXPECT_EQ(Take(ui), (Request{2, 8, 0, 0}));
    // An empty page is how the end of the list shows itself: the rows and the dialog stay, and no
    // more pages are asked for.
    Apply(ui, BoardPagePacket(8, 3, {}));
    EXPECT_EQ(ui.board_rows.size(), 60u);
    EXPECT_FALSE(ui.board_more_pages);
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);

    EXPECT_TRUE(ScrollBoardDialog(ui, kListX, kListY, -100));
    // A move of 100 is cut to the last row, index 59. With 16 rows visible the top then becomes 60
    // - 16 = 44.
    EXPECT_TRUE(MoveBoardListSelection(ui, 100));
    EXPECT_EQ(Take(ui), Request{});
    EXPECT_EQ(ui.board_selected_row, 59u);
    EXPECT_EQ(ui.board_list_top, 44u);
    RunDialogCommand(ui, C::Open);
    // Row 59 holds id 1, as the list counts down from 60.
    EXPECT_EQ(Take(ui), (Request{3, 8, 1, 1}));
    std::vector<std::uint16_t> expected;
    for (std::uint16_t id = 60; id >= 1; --id) expected.push_back(id);
    EXPECT_EQ(Ids(ui.board_rows), expected);
}

TEST(BoardPaging, APageWithNoNewIdEndsTheContinuation) {
    for (const std::uint16_t board : {std::uint16_t{8}, std::uint16_t{0}}) {
        SCOPED_TRACE(board);
        UiState ui;
        // Board 0 is the mailbox and needs the mail dialog; a reply is merged when it fits the
        // open dialog and its board.
        ui.dialog_kind = board == 0 ? DialogKind::MailList : DialogKind::PostList;
        Apply(ui, BoardPagePacket(board, 3, CountdownRows(60, 20)));
        EXPECT_TRUE(MoveBoardListSelection(ui, 19));
        // The selection cannot go further down, so the move asks for the next page instead.
        EXPECT_TRUE(MoveBoardListSelection(ui, 1));  // Down on the last row
        EXPECT_EQ(Take(ui), (Request{2, board, 0, 0}));
        // Repeats the ids already shown. A page that adds nothing must end the paging, or the
        // client would go on asking for it at every scroll.
        Apply(ui, BoardPagePacket(board, 3, CountdownRows(60, 20)));
        EXPECT_EQ(ui.board_rows.size(), 20u);
        EXPECT_FALSE(ui.board_more_pages);
        EXPECT_EQ(ui.board_selected_row, 19u);
        EXPECT_FALSE(RequestNextBoardPage(ui));
    }
}

TEST(BoardPaging, AReplyForAClosedListOrAnotherBoardIsNotMerged) {
    UiState closed;
    closed.dialog_kind = DialogKind::PostList;
    Apply(closed, BoardPagePacket(8, 3, CountdownRows(60, 20)));
    ASSERT_TRUE(RequestNextBoardPage(closed));
    // The list is closed while its request is still unanswered. The late reply must clear the
    // pending flag without opening the dialog again.
    CloseActiveDialog(closed);
    Apply(closed, BoardPagePacket(8, 3, CountdownRows(40, 20)));
    EXPECT_EQ(closed.dialog_kind, DialogKind::None);
    EXPECT_FALSE(closed.board_page_requested);
    EXPECT_EQ(closed.board_rows.front().id, 60);  // dropped

    // The reply names another board: a new page of the history, shown alone.
    UiState other;
    other.dialog_kind = DialogKind::PostList;
    Apply(other, BoardPagePacket(8, 3, CountdownRows(60, 20)));
    ASSERT_TRUE(RequestNextBoardPage(other));
    Apply(other, BoardPagePacket(9, 1, CountdownRows(5, 5)));
    EXPECT_EQ(Ids(other.board_rows), (std::vector<std::uint16_t>{5, 4, 3, 2, 1}));
    // The page of board 9 is added to the history after that of board 8 and becomes the current
    // one, at index 1.
    EXPECT_EQ(other.board_page_history.size(), 2u);
    EXPECT_EQ(other.board_page_index, 1u);
    EXPECT_EQ(other.board_id, 9);
    // An empty one then shows the current page again and ends the paging.
    other.board_page_requested = true;
    // With a page marked as pending, an empty reply for yet another board leaves the five rows of
    // board 9 in place instead of showing a blank list.
    Apply(other, BoardPagePacket(10, 1, {}));
    EXPECT_EQ(other.board_rows.size(), 5u);
    EXPECT_FALSE(other.board_more_pages);
}

// The second argument of the page packet is the rights value: 6 allows writing but not deleting,
// and 3 allows deleting and marking.
TEST(BoardCommands, RightsDecideWriteDeleteAndMark) {
    UiState ask;
    ask.dialog_kind = DialogKind::PostList;
    Apply(ask, BoardPagePacket(8, 6, CountdownRows(148, 3)));
    RunDialogCommand(ask, C::Write);
    EXPECT_EQ(Take(ask), (Request{8, 8, 0, 1}));
    // Write sends a request and leaves the dialog as it is; the list is still shown until a reply
    // comes.
    EXPECT_EQ(ask.dialog_kind, DialogKind::PostList);
    RunDialogCommand(ask, C::Delete);  // not allowed with rights 6
    EXPECT_FALSE(ask.delete_confirm_open);

    UiState ui;
    ui.dialog_kind = DialogKind::PostList;
    Apply(ui, BoardPagePacket(8, 3, CountdownRows(148, 3)));
    // The first Delete opens the confirmation and sends nothing. A second one confirms it, while
    // Cancel closes it without a request.
    RunDialogCommand(ui, C::Delete);
    EXPECT_TRUE(ui.delete_confirm_open);
    EXPECT_EQ(ui.editor_button_focus, 0);
    EXPECT_EQ(Take(ui), Request{});
    RunDialogCommand(ui, C::Cancel);
    EXPECT_FALSE(ui.delete_confirm_open);
    EXPECT_EQ(Take(ui), Request{});
    RunDialogCommand(ui, C::Delete);
    RunDialogCommand(ui, C::Delete);
    EXPECT_FALSE(ui.delete_confirm_open);
    // Row 0 is selected, so the request names its id, 148.
    EXPECT_EQ(Take(ui), (Request{5, 8, 148, 1}));
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);

    // Gives the history copy a known mark, so that the first Mark command sets it and the second
    // clears it. Both the history and the shown row must follow, or the mark would be lost when
    // the page is shown from the history again.
    ui.board_page_history.front()[0].mark = 0;
    RunDialogCommand(ui, C::Mark);
    EXPECT_EQ(Take(ui), (Request{7, 8, 148, 1}));
    EXPECT_EQ(ui.board_rows[0].mark, 1);
    EXPECT_EQ(ui.board_page_history.front()[0].mark, 1);
    RunDialogCommand(ui, C::Mark);
    EXPECT_EQ(ui.board_rows[0].mark, 0);
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);
}

TEST(BoardCommands, ThePageCancelGoesBackToTheList) {
    UiState ui;
    ui.dialog_kind = DialogKind::PostList;
    // A payload of this single byte is enough to open the page dialog over the list.
    Apply(ui, BoardBytes{9});
    EXPECT_EQ(ui.dialog_kind, DialogKind::BoardPage);
    RunDialogCommand(ui, C::Cancel);
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);
}

TEST(BoardNotice, TheExactFormShowsTheNoticeAndItsOkClosesIt) {
    UiState ui;
    ui.dialog_kind = DialogKind::PostList;
    Apply(ui, BoardPagePacket(8, 3, CountdownRows(148, 3)));
    // An open confirmation and a post text are set up beforehand: the notice has to close the
    // first and leave the second alone.
    ui.delete_confirm_open = true;
    ui.post_text = "kept";
    Apply(ui, BoardNoticePacket("Tidak boleh."));
    EXPECT_EQ(ui.board_notice_text, "Tidak boleh.");
    EXPECT_FALSE(ui.delete_confirm_open);
    EXPECT_EQ(ui.editor_button_focus, 0);
    EXPECT_EQ(ui.post_text, "kept");
    EXPECT_EQ(ui.board_rows.size(), 3u);
    // While a notice is up, the commands of the dialog beneath it are off. The focused button then
    // closes the notice alone, and the list stays open.
    EXPECT_FALSE(IsDialogCommandEnabled(ui, C::Open));
    EXPECT_EQ(PressFocusedDialogButton(ui), C::Close);
    EXPECT_EQ(ui.board_notice_text, "");
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);

    // Near misses are read as posts (which they are too short to be), never as notices.
    for (BoardBytes near : {BoardBytes{3, 7, 2, 1, 'x', 7}, BoardBytes{3, 5, 1, 1, 'x', 7},
                            BoardBytes{3, 7, 1, 2, 'x', 7}, BoardBytes{3, 7, 1, 1, 'x', 8}}) {
        // Each payload differs in a single byte from 3, 7, 1, 1, 'x', 7. A fresh state per payload
        // keeps one result from hiding another.
        UiState miss;
        Apply(miss, near);
        EXPECT_EQ(miss.board_notice_text, "");
        EXPECT_EQ(miss.dialog_kind, DialogKind::None);
    }
}

TEST(BoardViews, PreviousNextAndListStepThroughTheRows) {
    UiState ui;
    ui.dialog_kind = DialogKind::PostList;
    Apply(ui, BoardPagePacket(8, 3, CountdownRows(148, 3)));
    Apply(ui, BoardPostPacket(false, 3, 147, "Penjaga", "Pasar", "Isi"));
    ASSERT_EQ(ui.dialog_kind, DialogKind::PostView);
    EXPECT_EQ(ui.board_post_id, 147);
    EXPECT_EQ(ui.post_text, "Isi");
    // Previous goes up the list, which means to the higher id: from 147 to 148. Next goes down, to
    // 146.
    RunDialogCommand(ui, C::Previous);
    EXPECT_EQ(Take(ui), (Request{3, 8, 148, 1}));
    // No reply arrives in this test, so the shown post is put back by hand to the middle row
    // before stepping the other way.
    ui.board_post_id = 147;
    RunDialogCommand(ui, C::Next);
    EXPECT_EQ(Take(ui), (Request{3, 8, 146, 1}));
    EXPECT_EQ(ui.board_selected_row, 2u);
    RunDialogCommand(ui, C::Next);  // nothing after the last row
    EXPECT_EQ(Take(ui), Request{});
    // From a post, List returns to the rows already held and sends nothing. From the list of
    // posts, the same command leads to the boards, which have to be requested again.
    RunDialogCommand(ui, C::List);
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);
    EXPECT_EQ(Take(ui), Request{});
    RunDialogCommand(ui, C::List);
    EXPECT_EQ(ui.dialog_kind, DialogKind::BoardList);
    EXPECT_EQ(Take(ui), (Request{1, 0, 0, 1}));
}

TEST(BoardViews, ReadingAMailClearsItsUnreadMark) {
    UiState ui;
    OpenMailList(ui);
    // The five mails carry mark 143, so a cleared mark can be told from the untouched ones.
    Apply(ui, BoardPagePacket(0, 3, CountdownRows(5, 5, 1, 143)));
    ASSERT_EQ(ui.dialog_kind, DialogKind::MailList);
    ui.board_selected_row = 1;
    RunDialogCommand(ui, C::Open);
    EXPECT_EQ(Take(ui), (Request{3, 0, 4, 1}));
    Apply(ui, BoardPostPacket(true, 3, 4, "Tetua", "Undangan", "Datanglah."));
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailView);
    // Opening the mail clears the mark in the shown rows and in the history alike, and in no row
    // but the one read.
    EXPECT_EQ(ui.board_rows[1].mark, 0);
    EXPECT_EQ(ui.board_page_history[0][1].mark, 0);
    EXPECT_EQ(ui.board_rows[0].mark, 143);
    RunDialogCommand(ui, C::Delete);
    // The confirmation keeps the board and post it was opened for, and the second Delete sends
    // these.
    EXPECT_EQ(ui.delete_confirm_board, 0);
    EXPECT_EQ(ui.delete_confirm_post, 4);
    RunDialogCommand(ui, C::Delete);
    EXPECT_EQ(Take(ui), (Request{5, 0, 4, 1}));
    RunDialogCommand(ui, C::List);
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailList);
}

// Every cut of a payload stops where its field ends: rows before the cut stay, the kind changes only once the
// layout is read to its rows (lists) or its whole body (views).
TEST(BoardPacket, CutPayloadsStopAtTheCut) {
    const BoardBytes list = BoardPagePacket(8, 3, CountdownRows(148, 3));
    const BoardBytes post = BoardPostPacket(false, 3, 147, "Penjaga", "Pasar", "Isi pesan");
    // Index 10 is the row count. A cut to 10 bytes ends just before it and opens nothing; with 11
    // bytes the count is there and the list opens, though without rows.
    const std::size_t count_at = 5 + 5;  // sub-type, rights, board, caption length and "Acara"
    for (std::size_t size = 1; size <= list.size(); ++size) {
        SCOPED_TRACE(size);
        UiState ui;
        ApplyBoardPacket(ui, std::span(list).first(size));
        EXPECT_EQ(ui.dialog_kind, size > count_at ? DialogKind::PostList : DialogKind::None);
        EXPECT_LE(ui.board_rows.size(), 3u);
        if (size == list.size()) {
            EXPECT_EQ(ui.board_rows.size(), 3u);
        } else if (size == list.size() - 1) {
            // Losing a single byte costs the last row, as its final field is no longer whole. The
            // two before it stay.
            EXPECT_EQ(ui.board_rows.size(), 2u);
        }
    }
    for (std::size_t size = 1; size <= post.size(); ++size) {
        SCOPED_TRACE(size);
        UiState ui;
        ApplyBoardPacket(ui, std::span(post).first(size));
        const bool whole = size == post.size();
        EXPECT_EQ(ui.dialog_kind, whole ? DialogKind::PostView : DialogKind::None);
        EXPECT_EQ(ui.post_text, whole ? "Isi pesan" : "");
        // The post's id lies within the first six bytes, so it is stored even when the body is cut
        // and the view does not open.
        if (size >= 6) {
            EXPECT_EQ(ui.board_post_id, 147);
        }
    }
    // A count beyond the rows present and a body length beyond the payload.
    BoardBytes more = list;
    // Announces 200 rows where three are present. Reading has to stop at the end of the payload,
    // and the paging must not go on from such a page.
    more[count_at] = 200;
    UiState ui;
    ApplyBoardPacket(ui, more);
    EXPECT_EQ(ui.board_rows.size(), 3u);
    EXPECT_FALSE(ui.board_more_pages);
    BoardBytes longer = post;
    // The body "Isi pesan" is the last nine bytes, so the tenth from the end belongs to its
    // length. 0xFF there announces far more than is present: the title, read before it, is kept,
    // and the body and the view are not.
    longer[longer.size() - 10] = 0xFF;
    UiState view;
    ApplyBoardPacket(view, longer);
    EXPECT_EQ(view.post_title, "Pasar");
    EXPECT_EQ(view.post_text, "");
    EXPECT_EQ(view.dialog_kind, DialogKind::None);
}

TEST(BoardPacket, EveryReplyButTheNoticeClearsTheOpenPost) {
    UiState ui;
    ui.post_text = "lama";
    ui.post_author = "x";
    ui.post_top_line = 7;
    ui.editor_button_focus = 2;
    // A sub-type that opens no dialog still clears the post's fields and its button focus.
    Apply(ui, BoardBytes{42});
    EXPECT_EQ(ui.post_text, "");
    EXPECT_EQ(ui.post_author, "");
    EXPECT_EQ(ui.post_top_line, 0u);
    EXPECT_EQ(ui.editor_button_focus, -1);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
}

TEST(BoardLists, OpeningResetsThePagingButKeepsTheRows) {
    UiState ui;
    ui.dialog_kind = DialogKind::PostList;
    Apply(ui, BoardPagePacket(8, 3, CountdownRows(60, 20)));
    ui.board_page_requested = true;
    ui.delete_confirm_open = true;
    ui.dialog_x = 10;
    // Opening a list drops the history, the pending page, the confirmation and the dragged
    // position. The old rows remain until the reply replaces them.
    OpenMailList(ui);
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailList);
    EXPECT_EQ(ui.board_rows.size(), 20u);
    EXPECT_TRUE(ui.board_page_history.empty());
    EXPECT_FALSE(ui.board_page_requested || ui.board_more_pages || ui.delete_confirm_open);
    EXPECT_EQ(ui.dialog_x, -1);
    // A move by nothing is no change. Below, an open notice blocks both moving and scrolling.
    EXPECT_FALSE(MoveBoardListSelection(ui, 0));
    ui.board_notice_text = "x";
    EXPECT_FALSE(MoveBoardListSelection(ui, 1));
    EXPECT_FALSE(ScrollBoardDialog(ui, kListX, kListY, -1));
}

TEST(BoardScrollBar, ThumbLengthAndPositionFollowTheRows) {
    UiState ui;
    ui.dialog_kind = DialogKind::PostList;
    ui.board_rows = CountdownRows(60, 60);
    ui.board_list_top = 500;  // clamped when the bar is computed
    BoardScrollBar bar = GetBoardScrollBar(ui, kBoardBarList);
    // 60 rows less the 16 visible ones leave 44 as the last possible top, and the position of 500
    // is cut to it.
    EXPECT_EQ(bar.maximum, 44u);
    EXPECT_EQ(bar.position, 44u);
    EXPECT_EQ(bar.bar.x, 129 + 395);
    // The thumb takes the visible share of the 194-pixel track: 16 * 194 / 60 = 51, rounded down.
    EXPECT_EQ(bar.thumb.h, 16 * 194 / 60);
    EXPECT_EQ(bar.thumb.y + bar.thumb.h, bar.bar.y + bar.bar.h - 16);  // at the bottom end of the track
    ui.board_rows = CountdownRows(2000, 2000);
    // The share would be 16 * 194 / 2000 = 1 pixel, too small to grab, so the minimum applies.
    EXPECT_EQ(GetBoardScrollBar(ui, kBoardBarList).thumb.h, kBoardThumbMinimum);
    ui.board_rows.resize(3);
    bar = GetBoardScrollBar(ui, kBoardBarList);
    // Three rows fit into the view, so there is nothing to scroll and the thumb fills the track.
    EXPECT_EQ(bar.maximum, 0u);
    EXPECT_EQ(bar.thumb.y, bar.bar.y + 16);
    EXPECT_EQ(bar.thumb.h, 194);
}

// One text and the lines it must wrap to; the name appears in the trace when a case fails.
struct WrapCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

TEST(PostViewText, WrapsAt352PixelsAndEndsLinesAtCrLf) {
    // Every character 8 pixels wide: 44 fit on a line.
    const std::string a44(44, 'a');
    // In the case with 44 letters, a blank and `x`, the blank is what no longer fits. The break
    // comes there and the blank is dropped, since leading blanks of a line go.
    const WrapCase cases[] = {
        {"line ends", "satu\r\ndua\rtiga\nempat", {"satu", "dua", "tiga", "empat"}},
        {"empty lines count, a trailing one not", "a\n\nb\n", {"a", "", "b"}},
        {"tabs are blanks, leading blanks go", "\t x\ty", {"x y"}},
        {"break at the last blank", a44.substr(0, 40) + " bbbbbbb", {a44.substr(0, 40), "bbbbbbb"}},
        {"no blank: break before the byte", a44 + "cd", {a44, "cd"}},
        {"a blank overflowing starts an empty line", a44 + " x", {a44, "x"}},
        {"nothing", "", {}},
    };
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui.post_text = c.text;
        EXPECT_EQ(WrapPostViewText(ui), c.lines);
    }
    ui.post_text = "satu\r\ndua";
    EXPECT_EQ(GetPostViewText(ui), "satu\ndua");
    // The kept lines follow the font.
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(200);
    // At 200 pixels a character, one fits into 352, so the seven letters of "satu" and "dua" take
    // a line each. The text is unchanged, so lines kept for the narrower font must not be used
    // again.
    EXPECT_EQ(WrapPostViewText(ui).size(), 7u);
}

TEST(PostViewText, SelectAllAndCopyTakeTheViewText) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    // With no dialog open there is no text to select.
    EXPECT_FALSE(SelectAllInput(ui));
    ui.dialog_kind = DialogKind::MailView;
    ui.post_text = "Halo\r\nsemua";
    EXPECT_TRUE(SelectAllInput(ui));
    EXPECT_EQ(GetSelectedInputText(ui), "Halo\nsemua");
    // The ends may come in either order, as after dragging backwards: 7 and 2 select characters 2
    // to 6. Offsets count in the view text, where the CR LF pair is one character.
    ui.post_selection_start = 7;
    ui.post_selection_end = 2;
    EXPECT_EQ(GetSelectedInputText(ui), "lo\nse");
    ui.post_selection_end = 400;  // beyond the text: cut to it
    EXPECT_EQ(GetSelectedInputText(ui), "mua");
}

}  // namespace
