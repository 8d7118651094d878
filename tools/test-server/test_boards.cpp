/*
 * Answers one client board request at a time from lists held in memory, changing the caller's
 * store on the way. AnswerBoardRequest reads the kind byte, serves the two kinds that carry no
 * board number, then resolves the board to one of the store's three lists and dispatches on the
 * kind. The payload builders append fields to a byte vector in wire order. Paging state lives in
 * the store and PagePayload rewrites it, so a follow-up page depends on the page sent before it.
 * Requests that end early or do not suit their board leave the switch and share one empty answer
 * at the end.
 */
#include "tools/test-server/test_boards.h"

#include <algorithm>

#include "client/session/connection/payload_io.h"

namespace {

constexpr std::uint8_t kRequestBoards = 1;
constexpr std::uint8_t kRequestPosts = 2;
constexpr std::uint8_t kRequestRead = 3;
constexpr std::uint8_t kRequestWrite = 4;
constexpr std::uint8_t kRequestDelete = 5;
constexpr std::uint8_t kRequestSendMail = 6;
constexpr std::uint8_t kRequestMark = 7;
constexpr std::uint8_t kRequestAsk = 8;
constexpr std::uint8_t kRequestMail = 9;
// Flag value that restarts a list at row 0; other values continue after the last page sent.
constexpr std::uint8_t kFirstPage = 0x7F;
// The row count of a page goes out as one byte, so this must not exceed 255.
constexpr std::size_t kPageRows = 20;
constexpr std::uint8_t kNoticeMessage = 3;
// Both limits count bytes, not characters, and are inclusive. The recipient of a mail is held to
// the title limit too.
constexpr std::size_t kTitleMaxBytes = 52;
constexpr std::size_t kBodyMaxBytes = 4000;
// Written posts get this fixed date instead of the clock's, so replies do not vary from run to
// run. It is later than the date of any built-in post.
constexpr std::uint8_t kWrittenMonth = 12;
constexpr std::uint8_t kWrittenDay = 14;

// Bit 1 of a rights byte is tested for writing and bit 2 for deleting. The value 6 has bit 2 set
// as well, so the delete check has to exclude it by value.
constexpr std::uint8_t kNewsRights = 0;
constexpr std::uint8_t kAskRights = 6;
constexpr std::uint8_t kEventsRights = 3;
constexpr std::uint8_t kMailRights = 3;

// One body mixes the line ends CR LF, LF and CR with a tab and a long run without blanks. It
// belongs to news post 1, the last row of the third page.
const char* const kFirstNewsBody =
    "Selamat datang di Tavri Classic!\r\n"
    "\r\n"
    "Server uji ini menyimpan enam puluh pembaharuan. Daftar dikirim dua puluh baris sekali, yang terbaru lebih "
    "dahulu; menggulir ke bawah meminta halaman berikutnya.\r\n"
    "\tBaris ini diawali tab, yang menjadi spasi.\n"
    "Baris panjang tanpa spasi: ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\r"
    "Terima kasih sudah bermain.";

std::vector<TestBoardPost> MakeNews() {
    std::vector<TestBoardPost> posts;
    // The unsigned counter ends at 0, which fails the test before another decrement could wrap it.
    for (std::uint16_t id = 60; id >= 1; --id) {
        TestBoardPost post;
        post.id = id;
        post.mark = id % 10 == 0 ? 1 : 0;
        post.author = id % 3 == 0 ? "Admin" : "Tavri";
        // Each month takes 28 ids, so the day exists in every month. Id 60 gives 59 / 28 = 2,
        // month 3, and 59 % 28 = 3, day 4; id 1 gives 1 January.
        post.month = static_cast<std::uint8_t>(1 + (id - 1) / 28 % 12);
        post.day = static_cast<std::uint8_t>(1 + (id - 1) % 28);
        post.title = "Pembaharuan " + std::to_string(id);
        post.body = id == 1 ? kFirstNewsBody : "Isi pembaharuan " + std::to_string(id) + ".";
        posts.push_back(std::move(post));
    }
    return posts;
}

// Ids start high and descend, so the first post written here by a client becomes 149.
std::vector<TestBoardPost> MakeEvents() {
    return {
        {148, 0, "Penjaga", 12, 13, "Lomba memancing", "Lomba memancing di danau utara, Sabtu pagi."},
        {147, 0, "Penjaga", 12, 10, "Pasar malam", "Pasar malam dibuka tiap malam Minggu di alun-alun."},
        {146, 0, "Tetua", 12, 2, "Perang antar kota", "Daftarkan kelompokmu pada Tetua sebelum hari Jumat."},
    };
}

// In mails the mark is a colour and not a toggle: nonzero means unread, and reading the mail sets
// it to 0.
std::vector<TestBoardPost> MakeMails() {
    return {
        {5, kTestUnreadMailColour, "Tetua", 12, 13, "Undangan", "Datanglah ke balai kota besok pagi."},
        {4, kTestUnreadMailColour, "Penjaga", 12, 12, "Hadiah lomba", "Hadiahmu menunggu di gudang."},
        {3, 0, "Saudagar", 12, 9, "Pesanan", "Pesananmu sudah siap diambil."},
        {2, 0, "Tetua", 12, 5, "Salam", "Selamat datang di Tavri."},
        {1, 0, "Penjaga", 12, 1, "Catatan lama", "Jangan lupa membawa obat."},
    };
}

// Null is the sign of an unknown board. AnswerBoardRequest tests for it once, and the code after
// that dereferences the result without asking again. The pointer leads into the store itself, so
// changes through it persist.
std::vector<TestBoardPost>* PostsOf(TestBoardStore& store, std::uint16_t board) {
    if (board == kTestNewsBoard) return &store.news;
    if (board == kTestEventsBoard) return &store.events;
    if (board == 0) return &store.mails;
    return nullptr;
}

// Any number other than the two named boards gets the mail rights, so the board must have been
// checked with PostsOf first. The events value depends on events_asked and has to be asked for
// anew rather than kept.
std::uint8_t RightsOf(const TestBoardStore& store, std::uint16_t board) {
    if (board == kTestNewsBoard) return kNewsRights;
    if (board == kTestEventsBoard) return store.events_asked ? kEventsRights : kAskRights;
    return kMailRights;
}

std::string NameOf(std::uint16_t board) {
    if (board == kTestNewsBoard) return "Pembaharuan";
    if (board == kTestEventsBoard) return "Acara";
    return "T-Mail";
}

std::vector<std::uint8_t> BoardListPayload() {
    std::vector<std::uint8_t> payload{1};
    AppendShortString(payload, "Papan");
    // This count is written by hand and must match the number of boards in the loop below.
    payload.push_back(2);
    for (const std::uint16_t board : {kTestNewsBoard, kTestEventsBoard}) {
        AppendBe16(payload, board);
        AppendShortString(payload, NameOf(board));
    }
    return payload;
}

// Rows from `from` on, at most one page.
std::vector<std::uint8_t> PagePayload(TestBoardStore& store, std::uint16_t board, std::size_t from) {
    // The board must be a known one, since the pointer is not tested here.
    const std::vector<TestBoardPost>& posts = *PostsOf(store, board);
    // Clamping keeps the subtraction below from wrapping when the offset lies past the end. With
    // 60 posts and next_row 60, both bounds are 60 and the page carries 0 rows.
    from = std::min(from, posts.size());
    const std::size_t to = std::min(from + kPageRows, posts.size());
    // The first byte tells the client which kind of list follows: 4 for the mailbox, 2 for a
    // board.
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(board == 0 ? 4 : 2), RightsOf(store, board)};
    AppendBe16(payload, board);
    AppendShortString(payload, NameOf(board));
    payload.push_back(static_cast<std::uint8_t>(to - from));
    for (std::size_t i = from; i < to; ++i) {
        const TestBoardPost& post = posts[i];
        payload.push_back(post.mark);
        AppendBe16(payload, post.id);
        AppendShortString(payload, post.author);
        payload.push_back(post.month);
        payload.push_back(post.day);
        AppendShortString(payload, post.title);
    }
    // Remembers where this page ended for the next request: 20 after the first news page, then 40,
    // then 60.
    store.paged_board = board;
    store.next_row = to;
    return payload;
}

// Leaves the paging state alone, unlike PagePayload, so opening a post does not disturb where the
// list continues.
std::vector<std::uint8_t> PostPayload(const TestBoardStore& store, std::uint16_t board, const TestBoardPost& post) {
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(board == 0 ? 5 : 3), RightsOf(store, board), 0};
    AppendBe16(payload, post.id);
    AppendShortString(payload, post.author);
    payload.push_back(post.month);
    payload.push_back(post.day);
    AppendShortString(payload, post.title);
    // The length field has 16 bits; kBodyMaxBytes keeps written bodies far below its limit.
    AppendBe16(payload, static_cast<std::uint16_t>(post.body.size()));
    payload.insert(payload.end(), post.body.begin(), post.body.end());
    return payload;
}

// 3, 7, 1, the text's length, the text, 7: the client shows it over the open dialog.
std::vector<std::uint8_t> NoticePayload(const std::string& text) {
    // The length is a single byte, so a notice text must not exceed 255 bytes.
    std::vector<std::uint8_t> payload{3, 7, 1, static_cast<std::uint8_t>(text.size())};
    payload.insert(payload.end(), text.begin(), text.end());
    payload.push_back(7);
    return payload;
}

std::vector<std::uint8_t> MessagePayload(const std::string& text) {
    return BuildMessagePayload(kNoticeMessage, text);
}

// The pointer goes into the vector and is invalid once a post is inserted or erased.
TestBoardPost* FindPost(std::vector<TestBoardPost>& posts, std::uint16_t id) {
    const auto post = std::find_if(posts.begin(), posts.end(), [id](const TestBoardPost& p) { return p.id == id; });
    return post == posts.end() ? nullptr : &*post;
}

// The left operand runs first and supplies the length that the right one needs.
bool ReadLongText(PacketReader& reader, std::string& text) {
    std::uint16_t length = 0;
    return ReadU16(reader, length) && ReadText(reader, length, text);
}

bool Fits(const std::string& text, std::size_t max_bytes) {
    return !text.empty() && text.size() <= max_bytes;
}

// A written post or mail goes on top of its list with the next free id.
void Keep(std::vector<TestBoardPost>& posts, TestBoardPost post) {
    // Takes the highest id plus one: 149 after 148, and 1 for an empty list. Gaps below the top
    // are not refilled, so ids within a list stay distinct.
    std::uint16_t top = 0;
    for (const TestBoardPost& p : posts) top = std::max(top, p.id);
    post.id = static_cast<std::uint16_t>(top + 1);
    post.month = kWrittenMonth;
    post.day = kWrittenDay;
    // Inserting at the front keeps the list newest first and lets callers find the new post with
    // front().
    posts.insert(posts.begin(), std::move(post));
}

// 4: board, title, body. Only where the board's rights let the player write.
std::vector<ServerPacket> AnswerPost(TestBoardStore& store, std::uint16_t board, PacketReader& reader,
                                     std::string& note) {
    TestBoardPost post;
    // The whole post is parsed before the rights are looked at, so a malformed post on a forbidden
    // board gets the malformed notice.
    if (!ReadShortString(reader, post.title) || !ReadLongText(reader, post.body) || !Fits(post.title, kTitleMaxBytes) ||
        !Fits(post.body, kBodyMaxBytes)) {
        note = "malformed post on board " + std::to_string(board);
        return {{0x31, NoticePayload("Post tidak dapat dibaca.")}};
    }
    const std::uint8_t rights = RightsOf(store, board);
    // Board 0 carries rights 3 and would pass the bit test, so it is excluded by number; mail has
    // its own request.
    if (board == 0 || (rights & 1) == 0 || rights == kAskRights) {
        note = "post on board " + std::to_string(board) + " refused";
        return {{0x31, NoticePayload("Kamu tidak dapat menulis di papan ini.")}};
    }
    // The author comes from the store, not from the request.
    post.author = store.writer;
    Keep(*PostsOf(store, board), std::move(post));
    // The local post has been moved from, so the note reads the stored copy.
    note = "board " + std::to_string(board) + " post " + std::to_string(PostsOf(store, board)->front().id) +
           " written: \"" + PostsOf(store, board)->front().title + "\"";
    return {};
}

// 6: board 0, recipient, title, body, a closing zero.
std::vector<ServerPacket> AnswerMail(TestBoardStore& store, PacketReader& reader, std::string& note) {
    std::string recipient;
    TestBoardPost mail;
    if (!ReadShortString(reader, recipient) || !ReadShortString(reader, mail.title) ||
        !ReadLongText(reader, mail.body) || !Fits(recipient, kTitleMaxBytes) || !Fits(mail.title, kTitleMaxBytes) ||
        !Fits(mail.body, kBodyMaxBytes)) {
        note = "malformed mail";
        return {{0x31, NoticePayload("T-Mail tidak dapat dibaca.")}};
    }
    mail.author = store.writer;
    // Gives the new mail the same unread mark as the built-in ones.
    mail.mark = kTestUnreadMailColour;
    Keep(store.mails, std::move(mail));
    note = "mail " + std::to_string(store.mails.front().id) + " to \"" + recipient + "\" kept: \"" +
           store.mails.front().title + "\"";
    return {};
}

}  // namespace

// The paging state, events_asked and writer keep their defaults, so the author name is empty until
// the caller sets it.
TestBoardStore MakeTestBoardStore() {
    TestBoardStore store;
    store.news = MakeNews();
    store.events = MakeEvents();
    store.mails = MakeMails();
    return store;
}

// Every return path sets `note`. An empty vector means there is nothing to send, which is also how
// a successful post or mail ends.
std::vector<ServerPacket> AnswerBoardRequest(TestBoardStore& store, std::span<const std::uint8_t> request,
                                             std::string& note) {
    PacketReader reader = MakePacketReader(request);
    std::uint8_t kind = 0;
    std::uint16_t board = 0;
    std::uint16_t post_id = 0;
    std::uint8_t flag = 0;
    if (!ReadU8(reader, kind)) {
        note = "empty board request";
        return {};
    }
    if (kind == kRequestBoards) {
        note = "board list";
        return {{0x31, BoardListPayload()}};
    }
    // This kind has no board field, so it must be handled before the board number is read.
    if (kind == kRequestMail) {
        note = "mailbox, first page";
        return {{0x31, PagePayload(store, 0, 0)}};
    }
    if (!ReadU16(reader, board) || PostsOf(store, board) == nullptr) {
        note = "board request without a known board";
        return {};
    }
    std::vector<TestBoardPost>& posts = *PostsOf(store, board);
    switch (kind) {
        case kRequestPosts: {
            if (!ReadU8(reader, flag)) break;
            // next_row only has meaning for the list paged last. After 20 news rows, an events
            // request starts at row 0 whatever its flag says.
            const bool first = flag == kFirstPage || store.paged_board != board;
            const std::size_t from = first ? 0 : store.next_row;
            note = "board " + std::to_string(board) + " page from row " + std::to_string(from);
            return {{0x31, PagePayload(store, board, from)}};
        }
        case kRequestRead: {
            if (!ReadU16(reader, post_id)) break;
            TestBoardPost* post = FindPost(posts, post_id);
            if (post == nullptr) {
                note = "read of a missing post " + std::to_string(post_id);
                return {{0x31, NoticePayload("Pesan itu sudah tidak ada.")}};
            }
            // The read payload does not carry the mark, so the change shows when the mailbox is
            // next listed.
            if (board == 0) post->mark = 0;
            note = "board " + std::to_string(board) + " post " + std::to_string(post_id) + " read";
            return {{0x31, PostPayload(store, board, *post)}};
        }
        case kRequestDelete: {
            if (!ReadU16(reader, post_id)) break;
            // Rights 6 pass the bit test, as 6 & 2 is 2, so the ask state needs its own
            // comparison.
            if ((RightsOf(store, board) & 2) == 0 || RightsOf(store, board) == kAskRights ||
                FindPost(posts, post_id) == nullptr) {
                note = "delete of post " + std::to_string(post_id) + " refused";
                return {{0x31, NoticePayload("Pesan ini tidak dapat dihapus.")}};
            }
            std::erase_if(posts, [post_id](const TestBoardPost& p) { return p.id == post_id; });
            note = "board " + std::to_string(board) + " post " + std::to_string(post_id) + " deleted";
            // Sending the first page also resets next_row, which would otherwise be off by one
            // after the removal.
            return {{0x31, PagePayload(store, board, 0)}};
        }
        case kRequestMark: {
            if (!ReadU16(reader, post_id)) break;
            TestBoardPost* post = FindPost(posts, post_id);
            // A mail's mark is its unread colour; toggling a bit would turn 143 into 142, so mails
            // are left out.
            if (post == nullptr || board == 0) break;
            post->mark ^= 1;
            note = "board " + std::to_string(board) + " post " + std::to_string(post_id) + " mark " +
                   std::to_string(post->mark);
            return {{0x0A, MessagePayload("Tanda pesan " + std::to_string(post_id) + " diubah.")}};
        }
        case kRequestWrite:
            return AnswerPost(store, board, reader, note);
        case kRequestSendMail:
            if (board != 0) break;
            return AnswerMail(store, reader, note);
        case kRequestAsk:
            if (board != kTestEventsBoard) break;
            // Nothing here clears the flag again, so one question opens the board for the life of
            // this store.
            store.events_asked = true;
            note = "writing on board 8 allowed";
            return {{0x31, NoticePayload("Silakan menulis di papan Acara.")}};
        default:
            break;
    }
    // Reached by each break above: a field missing, a kind that does not suit the board, or an
    // unknown kind.
    note = "board request " + std::to_string(kind) + " not answered";
    return {};
}
