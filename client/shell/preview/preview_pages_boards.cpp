// Preview pages of the boards and T-Mail: the board list, a post list and a post, the mailbox, a mail with a
// selection and the delete question. Content comes as board packets (0x31); presses, clicks
// and drags land relative to the open dialog's rectangle.
#include <array>
#include <string>

#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/session/connection/payload_io.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/sample_packets.h"
#include "client/shell/preview/sample_page_data.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Shared by the rows of the post list and by the opened post, so that both name the same writer.
constexpr std::string_view kPostAuthor = "GM Tavri";

// The rectangle is read again on each call, so a dialog must already be open, and a point taken
// before the dialog changes is stale afterwards.
SDL_Point DialogPoint(const UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Rect rect = GetDialogRect(ui);
    return {rect.x + dx, rect.y + dy};
}

// A complete click: the point is worked out once, before the press, so the release lands on the
// same spot even if the press changes the dialog.
void PressInDialog(UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Point point = DialogPoint(ui, dx, dy);
    PressDialogButton(ui, point.x, point.y);
    ReleaseDialogButton(ui, point.x, point.y);
}

// Layout: kind byte 1, the title, a one-byte count, then for each board a big-endian number and
// its name. Numbers start at 1, so "Kotak Surat" is 1 and "Hukum" is 17.
Bytes BoardListPacket() {
    constexpr std::array<std::string_view, 17> kBoards = {
        "Kotak Surat",    "Perubahan",    "Pembaharuan", "Acara",        "Panduan", "Acara Komunitas",
        "Pasar (Beli)",   "Pasar (Jual)", "Komunitas",   "Impian",       "Puisi",   "Pikiran Yang Kacau",
        "Rekrutmen Clan", "Sampah",       "Bugs",        "Internal Dev", "Hukum"};
    Bytes payload = {1};
    AppendPreviewShortText(payload, "MorventBoards");
    // The count comes from the array, so a board added to the list needs no second edit. One byte
    // holds it, which caps the list at 255.
    payload.push_back(static_cast<std::uint8_t>(kBoards.size()));
    for (std::size_t i = 0; i < kBoards.size(); ++i) {
        AppendBe16(payload, static_cast<std::uint16_t>(i + 1));
        AppendPreviewShortText(payload, kBoards[i]);
    }
    return payload;
}

// Twenty rows built from five subjects. The count byte 20 and the loop bound must stay equal,
// since the rows follow the count directly.
Bytes PostListPacket() {
    constexpr std::array<std::string_view, 5> kSubjects = {"Changelog 11/09/2026", "Fix & Update Quest",
                                                           "Lokasi Tambang & Nebang", "Keahlian Menambang & Menebang",
                                                           "Change Log 21/08/2026"};
    Bytes payload = {2, 3, 0, 1};
    AppendPreviewShortText(payload, "Pembaharuan");
    payload.push_back(20);
    for (std::uint8_t r = 0; r < 20; ++r) {
        // Row 1 alone carries the flag 1; it is also the row whose post PostPacket opens.
        payload.push_back(r == 1 ? 1 : 0);
        // Numbers fall from 148 in row 0 to 129 in row 19.
        AppendBe16(payload, static_cast<std::uint16_t>(148 - r));
        AppendPreviewShortText(payload, kPostAuthor);
        payload.push_back(9);
        // Runs from 11 down to 3 and starts again: row 8 gives 3, row 9 gives 11, row 19 gives 10.
        payload.push_back(static_cast<std::uint8_t>(11 - r % 9));
        AppendPreviewShortText(payload, kSubjects[r % 5]);
    }
    return payload;
}

// The header's last two bytes make 147 in big-endian order, the number of row 1 in PostListPacket
// (148 - 1), and the subject is that row's too. Change them together. Lines of the body are
// separated by a carriage return.
Bytes PostPacket() {
    constexpr std::string_view kChangeLog =
        "Fix Reduce durability pada senjata ability menambang/menebang\r"
        "Fix quest harian yang tidak bisa diselesaikan setelah relog\r"
        "Update hadiah quest Pemburu Serigala\r"
        "Tambah lokasi tambang baru di utara kota\r"
        "Perbaikan teks dialog NPC Penjaga Gerbang";
    Bytes payload = {3, 3, 0, 0, 147};
    AppendPreviewShortText(payload, kPostAuthor);
    payload.insert(payload.end(), {9, 8});
    AppendPreviewShortText(payload, "Fix & Update Quest");
    AppendPreviewLongText(payload, kChangeLog);
    return payload;
}

// The six header bytes are fixed and do not follow from the number of rows that GetSampleMailRows
// gives.
Bytes MailListPacket() {
    Bytes payload = {4, 3, 0, 0, 0, 16};
    for (const SampleMailRow& row : GetSampleMailRows()) {
        AppendSampleMailEntry(payload, row.flag, row.id, row.sender, row.month, row.day, row.subject);
    }
    return payload;
}

// The same order as PostPacket after the first byte: header, sender, two single bytes, subject,
// then the body as a long text.
Bytes MailPacket() {
    Bytes payload = {5, 3, 1, 0, 1};
    AppendPreviewShortText(payload, "Admin");
    payload.insert(payload.end(), {9, 26});
    AppendPreviewShortText(payload, "Selamat datang di Tavri Classic");
    AppendPreviewLongText(payload,
                          "Selamat datang. Isi T-Mail sekarang dibaca langsung dari packet 0x31 server. Tombol balas, "
                          "hapus, naik, maju, mundur, dan tutup memakai perintah 0x3B.");
    return payload;
}

// The header of PostListPacket with a count of 0, so no row follows. SetUpPostEditorPage uses it
// to have a board open from which a post can be written.
Bytes EmptyPostListPacket() {
    Bytes payload = {2, 3, 0, 1};
    AppendPreviewShortText(payload, "Pengumuman Kerajaan");
    payload.push_back(0);
    return payload;
}

// A selection in the editor's body from one point to another, as a mouse drag makes it.
void SelectInEditor(UiState& ui, SDL_Point from, SDL_Point to) {
    const SDL_Point start = DialogPoint(ui, from.x, from.y);
    const SDL_Point end = DialogPoint(ui, to.x, to.y);
    // The click sets the start, the drag moves the end, and the last call finishes the drag so
    // that later pointer input does not continue it.
    ClickInputText(ui, start.x, start.y);
    DragInputSelection(ui, end.x, end.y);
    EndInputDragSelection(ui);
}

}  // namespace

bool SetUpBoardPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    // This page opens the list through the interface alone, without a packet; the demo pages below
    // bring their content in packets.
    if (name == "bulletin") {
        OpenBoardList(ui);
    } else if (name == "bulletindemo") {
        ApplyBoardPacket(ui, BoardListPacket());
        MoveBoardListSelection(ui, 2);
    } else if (name == "bulletinpostdemo" || name == "bulletinreaddemo") {
        // Both names get the list first; the reading page then applies the post on top, the order
        // in which a player reaches it.
        ApplyBoardPacket(ui, PostListPacket());
        if (name == "bulletinreaddemo") ApplyBoardPacket(ui, PostPacket());
    }
    return true;
}

bool SetUpMailPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    if (name == "mailbox") {
        OpenMailList(ui);
    } else if (name == "maildemo" || name == "maildeleted") {
        // The mailbox is filled before the notice arrives, so the notice is shown over a list with
        // rows.
        ApplyBoardPacket(ui, MailListPacket());
        if (name == "maildeleted") {
            Bytes notice = {3, 7, 1};
            AppendPreviewShortText(notice, "The message has been deleted.");
            notice.push_back(7);
            ApplyBoardPacket(ui, notice);
        }
    } else if (name.starts_with("mailread") || name == "maildeleteconfirm") {
        ApplyBoardPacket(ui, MailPacket());
        if (name == "mailread-selection") {
            // Taken after the mail packet, because the offsets count from the mail's own dialog.
            // Both points share the height 128, so the drag stays level.
            const SDL_Point from = DialogPoint(ui, 38, 128);
            const SDL_Point to = DialogPoint(ui, 176, 128);
            ClickPostViewText(ui, from.x, from.y);
            DragPostViewSelection(ui, to.x, to.y);
            EndPostSelectionDrag(ui);
        }
        // The click must hit the button that brings up the delete question; moving that button in
        // the dialog means changing this offset.
        if (name == "maildeleteconfirm") PressInDialog(ui, 226, 318);
    }
    return true;
}

bool SetUpPostEditorPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    const bool mail = name.starts_with("mailcompose");
    if (mail) {
        OpenMailList(ui);
    } else {
        // An empty list is enough here, as only its Write button is needed.
        ApplyBoardPacket(ui, EmptyPostListPacket());
    }
    PressInDialog(ui, 113, 318);  // Write
    // Goes into the field that has the focus when the editor opens: the recipient for a mail, the
    // title for a post.
    HandleTypedText(ui, mail ? "Sari" : "Judul pengumuman");
    if (!name.ends_with("-selection") && !name.ends_with("-newline")) return true;
    // A mail has one field more before the body, the subject, so it takes two focus steps to reach
    // the body where a post takes one.
    if (mail) {
        CyclePostEditorFocus(ui, false);
        HandleTypedText(ui, "Uji baris baru");
    }
    CyclePostEditorFocus(ui, false);
    HandleTypedText(ui, "Baris pertama");
    // A "-newline" page stops with the first line typed; only "-selection" pastes a second line,
    // which begins with the line break.
    if (name.ends_with("-selection")) {
        PasteText(ui, "\nBaris kedua untuk uji seleksi teks.");
        // The body starts 22 lower in a mail. The drag runs from (34, 118) to (384, 131) there,
        // and from (34, 96) to (384, 109) in a post.
        const std::int32_t top = mail ? 118 : 96;
        SelectInEditor(ui, {34, top}, {384, top + 13});
    }
    return true;
}
