/*
 * Replays typed input, clipboard actions, scroll bar drags and server packets, and compares the
 * resulting interface state with fixed expectations. Apart from the login check, which passes
 * focus numbers to plain functions, the groups work on `context.ui`; those that test packets send
 * payloads through `Apply` into `context.session` and read the effect back from the interface. A
 * group ends at its first failed check with the result of `ReportSelfTestFailure`. Steps inside a
 * group build on one another, so their order matters, and log lengths are compared with a count
 * taken just before because the logs already hold lines.
 */
#include "client/selftest/chat_checks.h"

#include <array>
#include <string>
#include <vector>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

// ---- Group 7 ----

constexpr std::int32_t kNamePasswordPage = 2;

// One press of Tab: the focus stop before it, the direction, and the stop expected after it. The
// table goes forwards through the four stops, including the wrap from 3 to 0, and takes one step
// backwards, the wrap from 0 to 3.
struct TabStep {
    std::int32_t focus;
    bool backwards;
    std::int32_t next;
};
// NAMA 0, PASSWD 1, OK 2, BATAL 3.
constexpr std::array<TabStep, 5> kTabSteps = {
    {{0, false, 1}, {1, false, 2}, {2, false, 3}, {3, false, 0}, {0, true, 3}}};

// ---- Group 13 ----

constexpr std::size_t kStartUserListRows = 22;
constexpr std::int32_t kPagesOf52Slots = 4;

// ---- Group 14 ----

const std::string kWideLetters(120, 'W');

// An incoming whisper as the server words it: sender, a double quote, the display name in parentheses, the text.
std::string IncomingWhisper(const std::string& sender, const std::string& display_name, const std::string& text) {
    // The sender "Bayu" with display name "BayuJaya" and text "bisikan terbaru" gives: Bayu"
    // (BayuJaya) bisikan terbaru. The reply name must come from before the quote, not from the
    // parentheses.
    return sender + "\" (" + display_name + ") " + text;
}

// Enter in the message stage of the whisper prompt: true when it handed over exactly this recipient and message.
bool Sends(UiState& ui, const std::string& target, const std::string& message) {
    // Both strings are local and start empty, so a match cannot come from what an earlier
    // submission left behind. The recipient has to be confirmed before this is called, because the
    // first submission of a new prompt hands nothing over.
    std::string sent_target;
    std::string sent_message;
    return SubmitWhisperInput(ui, sent_target, sent_message) && sent_target == target && sent_message == message;
}

// ---- Groups 15 to 18 ----

constexpr std::uint8_t kMessagePacket = 0x0A;
constexpr std::uint8_t kSpeechPacket = 0x0D;
constexpr std::uint8_t kItemAddedPacket = 0x0F;
constexpr std::uint8_t kItemRemovedPacket = 0x10;

constexpr std::uint8_t kSpeech = 0;
constexpr std::uint8_t kScriptMessage = 2;
// The one speaker of the speech packets built here. Reusing the id lets a later packet replace the
// earlier bubble, while the player's own bubble counts separately.
constexpr std::uint32_t kSpeaker = 0x04D2;
constexpr std::uint16_t kChatMessageType = 4;

// Twenty bytes of text: the line, a 0 byte and a tail that belongs to nothing.
const std::string kSpeechWithTail = std::string("Tavri: test") + '\0' + "ekor1234";

// Where the thumb is grabbed while the log shows its newest line. A check has to scroll back to 0
// before it clicks here; the drag to the track top then covers 70 pixels, from 462 to 392.
constexpr std::int32_t kChatThumbX = 492;
constexpr std::int32_t kChatThumbY = 462;
constexpr std::int32_t kChatTrackTop = 392;
constexpr std::int32_t kNoticeThumbX = 698;
constexpr std::int32_t kNoticeThumbY = 366;
constexpr std::int32_t kNoticeTrackTop = 306;
// Negative steps go towards the newest line. The number is meant to exceed whatever a drag
// scrolled, so it relies on the scroll stopping at 0.
constexpr std::int32_t kBackToNewest = -200;

// 23 bytes, one notice line wide.
constexpr const char* kNoticeMessage = "Info server: tes notice";
// Slots count from 1, so the slot count is itself the number of the last slot.
constexpr auto kLastSlot = static_cast<std::uint8_t>(kSlotCount);

// Builds the kind byte, the speaker as a big-endian u32 (00 00 04 D2) and the text with its
// length. The text is a `std::string` because a plain C string would lose everything behind an
// embedded 0 byte, which the tail check needs.
std::vector<std::uint8_t> SpeechPayload(std::uint8_t kind, const std::string& text) {
    std::vector<std::uint8_t> payload{kind};
    AppendBe32(payload, kSpeaker);
    AppendShortString(payload, text);
    return payload;
}

// ---- Groups 34 and 35 ----

constexpr std::uint8_t kGuiTextPacket = 0x58;
constexpr std::uint8_t kClientTimerPacket = 0x67;

// The result tells whether the dispatcher accepted the packet. `context.error` is shared by all
// calls, so text from a packet that was meant to be refused stays there until it is cleared.
bool Apply(SelfTestContext& context, std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
    return ApplyServerPacket(context.session, opcode, payload, context.error);
}

}  // namespace

// Needs neither interface nor session, since the focus goes in as a number and the next one comes
// out. The two counts say that two of the four stops are text fields; the other two are the
// buttons. After a mismatch, `holds` keeps the remaining steps from being evaluated.
bool RunLoginTabOrderGroup(SelfTestContext&, SelfTestState&) {
    bool holds = GetLoginFieldCount(kNamePasswordPage) == 2 && GetLoginFocusStopCount(kNamePasswordPage) == 4;
    for (const TabStep& step : kTabSteps) {
        holds = holds && NextLoginFocus(kNamePasswordPage, step.focus, step.backwards) == step.next;
    }
    return holds || ReportSelfTestFailure("urutan Tab NAMA/PASSWD/OK/BATAL tidak valid.");
}

bool RunSlotSwapPagesGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    BeginSlotSwapPrompt(ui, false);
    HandleTypedText(ui, "c,y");
    // Starts as true, the opposite of the expected answer, so the check also proves that the call
    // wrote it. The letters stand for their place in the alphabet: c is 3 and y is 25.
    bool spells = true;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!TakeSlotSwapInput(ui, spells, first, second) || spells || first != 3 || second != 25) {
        return ReportSelfTestFailure("input klasik ganti barang c,y tidak diparse sebagai slot 3->25.");
    }
    if (GetItemPageCount(ui) != kPagesOf52Slots || GetSpellPageCount(ui) != kPagesOf52Slots) {
        return ReportSelfTestFailure("52 slot harus menjadi 4 halaman item dan 4 halaman spell.");
    }
    // Only reads the list, so the 22 rows must have been loaded before this group runs.
    if (GetUserListCount(ui) != kStartUserListRows) {
        return ReportSelfTestFailure("parser user list 0x36 tidak memuat 22 pemain.");
    }
    return true;
}

bool RunWhisperPromptGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    std::string target;
    std::string message;

    BeginWhisperPrompt(ui);
    TypeWhisperText(ui, "Lintang");
    // The first submission only confirms the recipient and moves on to the message, so true here
    // would mean a whisper was sent without a text.
    if (SubmitWhisperInput(ui, target, message)) {
        return ReportSelfTestFailure("tahap penerima whisper langsung dianggap selesai.");
    }
    TypeWhisperText(ui, "Halo");
    if (!Sends(ui, "Lintang", "Halo")) return ReportSelfTestFailure("composer percakapan dua tahap tidak valid.");

    BeginWhisperPrompt(ui);
    // The text is compared first because the submission after it accepts the offered name and
    // replaces the recipient stage with the message stage.
    if (GetActiveInputText(ui) != "Lintang" || SubmitWhisperInput(ui, target, message)) {
        return ReportSelfTestFailure("penerima whisper terakhir tidak dipulihkan.");
    }
    TypeWhisperText(ui, "Pesan kedua");
    if (!Sends(ui, "Lintang", "Pesan kedua")) {
        return ReportSelfTestFailure("penerima whisper tersimpan tidak bisa dipakai ulang.");
    }

    // The receipt for "Lintang" arrives after the whisper from "Bayu" on purpose: if receipts
    // counted, the prompt would offer "Lintang" again.
    ApplyMessagePacket(ui, 0, IncomingWhisper("Bayu", "BayuJaya", "bisikan terbaru"));
    ApplyMessagePacket(ui, 0, "Lintang> outgoing receipt");
    BeginWhisperPrompt(ui);
    if (GetActiveInputText(ui) != "Bayu") {
        return ReportSelfTestFailure("pengirim whisper terakhir tidak menjadi penerima balasan.");
    }

    CancelPromptOrDialog(ui);
    // Same display name as before but another sender, in lower case, so neither the parentheses
    // nor a leftover "Bayu" can give the right answer. The name also has to keep its case.
    ApplyMessagePacket(ui, 0, IncomingWhisper("bima", "BayuJaya", "message from server"));
    ApplyMessagePacket(ui, 0, "Z> outgoing receipt");
    BeginWhisperPrompt(ui);
    if (GetActiveInputText(ui) != "bima") {
        return ReportSelfTestFailure("incoming quote delimiter or outgoing receipt changes reply nickname.");
    }

    // Confirms the offered "bima"; the result is ignored because this stage has nothing to send
    // yet.
    SubmitWhisperInput(ui, target, message);
    TypeWhisperText(ui, kWideLetters.c_str());
    // The 120 letters may be cut, but the message must still go out, non-empty and within the byte
    // limit, and to the same recipient.
    if (!SubmitWhisperInput(ui, target, message) || target != "bima" || message.empty() ||
        message.size() > kWhisperMessageMaxBytes) {
        return ReportSelfTestFailure("whisper limit or recipient changed.");
    }

    BeginChatInput(ui, false);
    HandleTypedText(ui, kWideLetters.c_str());
    const std::string full = GetActiveInputText(ui);
    // Wide letters reach the frame's edge early, so a text shorter than the byte limit points to
    // the width as what stopped it. The four extra letters below then prove that the line really
    // is full.
    if (full.empty() || full.size() >= kChatInputMaxBytes) {
        return ReportSelfTestFailure("local chat visual width limit not applied.");
    }
    HandleTypedText(ui, "WWWW");
    if (GetActiveInputText(ui) != full) return ReportSelfTestFailure("chat crosses frame edge.");
    CancelPromptOrDialog(ui);
    return true;
}

bool RunChatLineGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    std::string text;
    // Starts as true so that a local line has to set it to false.
    bool shout = true;

    BeginChatInput(ui, false);
    HandleTypedText(ui, "Tes chat lokal");
    if (!TakeChatInput(ui, text, shout) || text != "Tes chat lokal" || shout) {
        return ReportSelfTestFailure("input chat lokal Enter tidak valid.");
    }

    // Up brings back the line just sent, and Down returns to the empty line. This works only after
    // the line above was taken with Enter.
    BeginChatInput(ui, false);
    const bool up = BrowseInputHistory(ui, -1) && GetActiveInputText(ui) == "Tes chat lokal";
    if (!up || !BrowseInputHistory(ui, +1) || !GetActiveInputText(ui).empty()) {
        return ReportSelfTestFailure("riwayat input chat Up/Down tidak valid.");
    }

    CancelPromptOrDialog(ui);
    BeginChatInput(ui, false);
    HandleTypedText(ui, "abcd");
    // Two steps left put the caret between b and c of "abcd". Backspace removes the b and X goes
    // in at the same place, giving "aXcd"; an edit at the end of the line would give "abcX".
    MoveInputCaret(ui, -1, false);
    MoveInputCaret(ui, -1, false);
    HandleBackspace(ui);
    HandleTypedText(ui, "X");
    if (GetActiveInputText(ui) != "aXcd") {
        return ReportSelfTestFailure("caret chat kiri/kanan tidak menyunting di posisi aktif.");
    }

    CancelPromptOrDialog(ui);
    BeginChatInput(ui, false);
    HandleTypedText(ui, "abcd");
    MoveInputCaret(ui, -1, true);
    MoveInputCaret(ui, -1, true);
    if (GetSelectedInputText(ui) != "cd") return ReportSelfTestFailure("Shift+panah tidak menyeleksi teks chat.");
    // Cutting "cd" leaves "ab" with no selection. The paste below continues from this text, so the
    // input must stay open.
    if (!DeleteInputSelectionJump(ui) || GetActiveInputText(ui) != "ab" || !GetSelectedInputText(ui).empty()) {
        return ReportSelfTestFailure("selected editable chat cut/caret.");
    }

    // Pasting "cd" restores "abcd" and two Shift steps select "cd" again. The second paste
    // replaces that selection, and its line feed becomes a space because the chat line is a single
    // line: "abXY Z".
    PasteText(ui, "cd");
    MoveInputCaret(ui, -1, true);
    MoveInputCaret(ui, -1, true);
    PasteText(ui, "XY\nZ");
    if (GetActiveInputText(ui) != "abXY Z") {
        return ReportSelfTestFailure("paste chat tidak mengganti seleksi atau menyaring newline.");
    }

    CancelPromptOrDialog(ui);
    BeginChatInput(ui, true);
    HandleTypedText(ui, "Tes shout");
    if (!TakeChatInput(ui, text, shout) || text != "Tes shout" || !shout) {
        return ReportSelfTestFailure("input shout Shift+1 tidak valid.");
    }
    return true;
}

bool RunSpeechBubbleGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    const std::size_t lines = GetChatLogCount(ui);

    ShowOwnSpeech(ui, "Tavri", kSpeech, "Tes bubble");
    // The bubble count is absolute, unlike the log count, so no bubble may be left over when the
    // group starts.
    if (GetChatLogCount(ui) != lines + 1 || GetSpeechBubbleCount(ui) != 1) {
        return ReportSelfTestFailure("echo/bubble Talk lokal tidak dibuat.");
    }

    if (!Apply(context, kSpeechPacket, SpeechPayload(kSpeech, "Tavri: Tes bubble server")) ||
        GetChatLogCount(ui) != lines + 2 || GetSpeechBubbleCount(ui) != 2) {
        return ReportSelfTestFailure("packet speech 0x0D tidak diproses mandiri.");
    }

    // Same speaker as the packet before, so the bubble is replaced and the count stays 2. The
    // logged line must end before the 0 byte, although the packet's text length also covers the
    // tail.
    if (!Apply(context, kSpeechPacket, SpeechPayload(kSpeech, kSpeechWithTail)) || GetSpeechBubbleCount(ui) != 2 ||
        GetLastChatLogLine(ui) != "Tavri: test") {
        return ReportSelfTestFailure("bubble lama tidak diganti atau ekor packet chat masih terbaca.");
    }

    const std::size_t before_script = GetChatLogCount(ui);
    // A script message replaces the speaker's bubble, so that count stays 2 as well; the unchanged
    // log count and last line show that nothing reached the chat log.
    if (!Apply(context, kSpeechPacket, SpeechPayload(kScriptMessage, "Pesan script")) ||
        GetChatLogCount(ui) != before_script || GetSpeechBubbleCount(ui) != 2 ||
        GetLastChatLogLine(ui) != "Tavri: test") {
        return ReportSelfTestFailure("Talk type 2 harus bubble saja tanpa chatbox.");
    }

    ClearSpeechBubbles(ui);
    if (GetSpeechBubbleCount(ui) != 0 || !GetBubbleLayoutList(ui).empty()) {
        return ReportSelfTestFailure("bubble chat lama tidak bersih saat ganti map.");
    }
    return true;
}

bool RunChatLogScrollGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    // Gives the log enough lines to scroll; without more lines than fit in the frame, the steps
    // below would have nowhere to go.
    for (int i = 0; i < 12; ++i) ApplyMessagePacket(ui, kChatMessageType, "Riwayat chat " + std::to_string(i));

    ScrollChatLog(ui, +1);
    if (GetChatLogScroll(ui) != 1) return ReportSelfTestFailure("riwayat chat tidak dapat digulir ke atas.");
    // Besides testing the way back, this returns the thumb to the bottom of its track, where the
    // click below expects it.
    ScrollChatLog(ui, -1);
    if (GetChatLogScroll(ui) != 0) return ReportSelfTestFailure("riwayat chat tidak kembali ke pesan terbaru.");

    if (!ClickChatLogScrollBar(ui, kChatThumbX, kChatThumbY)) {
        return ReportSelfTestFailure("thumb SCRL001 chat tidak dapat dipilih.");
    }
    DragChatLogScrollBar(ui, kChatTrackTop);
    EndChatLogDrag(ui);
    // Only asks for some scroll, since the exact amount depends on how many lines earlier groups
    // left in the log.
    if (GetChatLogScroll(ui) == 0) return ReportSelfTestFailure("drag thumb SCRL001 tidak menggulir chat.");
    ScrollChatLog(ui, kBackToNewest);
    return true;
}

bool RunNoticeLogGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;

    const std::size_t notices = GetNoticeLogCount(ui);
    const std::size_t lines = GetChatLogCount(ui);
    std::vector<std::uint8_t> notice{3, 0};
    AppendShortString(notice, kNoticeMessage);
    // The notice log must grow by one while the chat log stays the same, which proves the text
    // went to one log and not to both.
    if (!Apply(context, kMessagePacket, notice) || GetNoticeLogCount(ui) != notices + 1 ||
        GetChatLogCount(ui) != lines) {
        return ReportSelfTestFailure("paket 0x0A/type 3 tidak dipisahkan ke minitext.");
    }

    // Slot 52, icon 4, colour 0.
    std::vector<std::uint8_t> item{kLastSlot, 0x00, 0x04, 0x00};
    AppendShortString(item, "Wooden Sword");
    const std::size_t before_item = GetNoticeLogCount(ui);
    if (!Apply(context, kItemAddedPacket, item) || !HasInventoryItem(ui, kLastSlot) ||
        GetNoticeLogCount(ui) != before_item + 1) {
        return ReportSelfTestFailure("item masuk tidak menghasilkan mini-text slot inventory.");
    }
    // The count is still measured from before the item arrived: one notice for gaining it and one
    // for losing it make two.
    if (!Apply(context, kItemRemovedPacket, {kLastSlot, 1}) || HasInventoryItem(ui, kLastSlot) ||
        GetNoticeLogCount(ui) != before_item + 2) {
        return ReportSelfTestFailure("item keluar tidak menghasilkan mini-text inventory.");
    }

    const std::size_t before_long = GetNoticeLogCount(ui);
    AppendNoticeText(ui, "Hari: Minggu Tanggal: 27/09/2026, teks panjang dipotong bingkai");
    // At least two lines, not an exact number, because where the text breaks depends on the
    // frame's width.
    if (GetNoticeLogCount(ui) < before_long + 2) {
        return ReportSelfTestFailure("mini-text panjang belum dibungkus ke baris berikutnya.");
    }

    const std::size_t before_breaks = GetNoticeLogCount(ui);
    AppendNoticeText(ui, "Baris Lua pertama\nBaris Lua kedua\nBaris Lua ketiga");
    // Two line feeds make three lines. Each part has to fit the frame's width, or wrapping would
    // add lines and break the exact count.
    if (GetNoticeLogCount(ui) != before_breaks + 3) {
        return ReportSelfTestFailure("pemisah \\n dari Lua tidak membuat baris baru.");
    }

    const std::size_t before_many = GetNoticeLogCount(ui);
    // Nine texts short enough for one line each; they also give the log the length it needs for
    // the scrolling below.
    for (int i = 0; i < 9; ++i) AppendNoticeText(ui, "Mini text " + std::to_string(i));
    if (GetNoticeLogCount(ui) != before_many + 9) {
        return ReportSelfTestFailure("type 3/minitext tidak masuk panel informasi.");
    }

    ScrollNoticeLog(ui, +1);
    if (GetNoticeLogScroll(ui) != 1) return ReportSelfTestFailure("panel informasi tidak dapat digulir.");
    // Back to the newest line first, because the thumb's click position is valid only there.
    ScrollNoticeLog(ui, -1);
    if (!ClickNoticeLogScrollBar(ui, kNoticeThumbX, kNoticeThumbY)) {
        return ReportSelfTestFailure("thumb SCRL001 minitext tidak dapat dipilih.");
    }
    DragNoticeLogScrollBar(ui, kNoticeTrackTop);
    EndNoticeLogDrag(ui);
    if (GetNoticeLogScroll(ui) == 0) return ReportSelfTestFailure("drag thumb SCRL001 minitext tidak menggulir.");
    ScrollNoticeLog(ui, kBackToNewest);
    return true;
}

bool RunGuiTextGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    const std::size_t notices = GetNoticeLogCount(ui);

    // Sub-type 6, a u16 length and the text, through the frame codec as a server would send it.
    const std::vector<std::uint8_t> shown{6, 0x00, 0x04, 'T', 'E', 'S', 'T'};
    const PacketFrame frame = BuildPacketFrame(kGuiTextPacket, shown, 0);
    Packet packet;
    // Applies the parsed packet, not the original bytes, so the opcode and payload must survive
    // the frame codec too. The unchanged notice count shows that this text does not pass through
    // the notice log.
    if (!ParsePacketFrame(frame, packet, context.error) || !Apply(context, packet.opcode, packet.payload) ||
        GetGuiText(ui) != "TEST" || GetNoticeLogCount(ui) != notices) {
        return ReportSelfTestFailure("guiText 0x58/6 gagal tampil sebagai HUD terpisah. " + context.error);
    }

    // The length promises five bytes; one follows.
    if (Apply(context, kGuiTextPacket, {6, 0x00, 0x05, 'X'}) || GetGuiText(ui) != "TEST") {
        return ReportSelfTestFailure("guiText terpotong menimpa HUD.");
    }

    // The refused packet may have left its message here, and the failure text below does not add
    // it; clearing keeps it out of later reports.
    context.error.clear();
    // A length of zero is a valid packet and means an empty text, unlike the cut-off one above,
    // which must leave "TEST" standing.
    if (!Apply(context, kGuiTextPacket, {6, 0x00, 0x00}) || !GetGuiText(ui).empty()) {
        return ReportSelfTestFailure("guiText kosong tidak membersihkan HUD.");
    }
    return true;
}

bool RunClientTimerGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    // Mode 2 for 30 seconds, then mode 3.
    const bool started = Apply(context, kClientTimerPacket, {2, 0x00, 0x00, 0x00, 0x1E}) && IsClientTimerActive(ui) &&
                         GetClientTimerMode(ui) == 2 && GetClientTimerSeconds(ui) == 30;
    // The stop is sent only if the start worked, so an inactive timer afterwards is the effect of
    // mode 3. The seconds are a big-endian u32 behind the mode byte: 00 00 00 1E is 30.
    if (!started || !Apply(context, kClientTimerPacket, {3, 0x00, 0x00, 0x00, 0x00}) || IsClientTimerActive(ui)) {
        return ReportSelfTestFailure("timer client 0x67 start/stop salah. " + context.error);
    }
    return true;
}
