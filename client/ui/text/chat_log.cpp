#include "client/ui/text/chat_log.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "client/ui/state/ui_state.h"
#include "client/ui/text/text_measurer.h"
#include "client/ui/text/whisper_partners.h"
#include "common/nearest.h"

namespace {

constexpr std::uint16_t kNoticeMessageType = 3;
constexpr std::uint8_t kShoutSpeech = 1;
constexpr std::uint8_t kShoutColour = 12;
constexpr std::uint8_t kPlainColour = 128;
constexpr std::uint8_t kWhisperColour = 1;
constexpr std::uint8_t kHighlightColour = 143;
constexpr std::uint64_t kPageLines = 5;
constexpr std::int32_t kThumbWidth = 12;
constexpr std::int32_t kThumbHeight = 10;

// Where a log's scroll bar lies and how far its thumb travels.
struct LogBar {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t height = 0;
    std::int32_t travel = 0;  // thumb top from y (oldest) to y + travel (newest)
};

constexpr LogBar kChatBar{486, 390, 78, 68};
constexpr LogBar kNoticeBar{692, 304, 68, 58};

// The scroll state of one log, borrowed from the interface state.
struct LogScroll {
    std::size_t count = 0;
    std::uint64_t& scroll;
    bool& dragging;
    std::int32_t& drag_offset;
};

LogScroll ChatScroll(UiState& ui) {
    return {ui.chat_log.size(), ui.chat_log_scroll, ui.chat_log_drag, ui.chat_log_drag_offset};
}

LogScroll NoticeScroll(UiState& ui) {
    return {ui.notice_log.size(), ui.notice_log_scroll, ui.notice_log_drag, ui.notice_log_drag_offset};
}

std::uint64_t LargestScroll(std::size_t count) {
    return count > kLogVisibleLines ? count - kLogVisibleLines : 0;
}

std::int32_t ThumbTop(const LogBar& bar, std::size_t count, std::uint64_t scroll) {
    const std::uint64_t largest = LargestScroll(count);
    if (largest == 0) return bar.y + bar.travel / 2;
    const double back = static_cast<double>(std::min(scroll, largest)) / static_cast<double>(largest);
    return bar.y + Nearest((1.0 - back) * bar.travel);
}

// The oldest of the five lines shown when the view is `scroll` lines back from the newest.
std::uint64_t FirstVisibleLine(std::size_t count, std::uint64_t scroll) {
    const std::uint64_t back = std::min(scroll, LargestScroll(count));
    return count > back + kLogVisibleLines ? count - back - kLogVisibleLines : 0;
}

void Scroll(std::uint64_t& scroll, std::size_t count, std::int64_t lines) {
    if (lines > 0) {
        scroll = std::min(scroll + static_cast<std::uint64_t>(lines), LargestScroll(count));
    } else if (lines < 0) {
        const std::uint64_t toward_newest = static_cast<std::uint64_t>(-lines);
        scroll = scroll > toward_newest ? scroll - toward_newest : 0;
    }
}

bool ClickBar(const LogBar& bar, LogScroll log, std::int32_t x, std::int32_t y) {
    if (log.count <= kLogVisibleLines) return false;
    if (x < bar.x || x >= bar.x + kThumbWidth || y < bar.y || y >= bar.y + bar.height) return false;
    const std::int32_t top = ThumbTop(bar, log.count, log.scroll);
    if (y >= top && y < top + kThumbHeight) {
        log.dragging = true;
        log.drag_offset = y - top;
    } else if (y < top) {
        Scroll(log.scroll, log.count, static_cast<std::int64_t>(kPageLines));
    } else {
        Scroll(log.scroll, log.count, -static_cast<std::int64_t>(kPageLines));
    }
    return true;
}

void DragBar(const LogBar& bar, LogScroll log, std::int32_t y) {
    if (!log.dragging) return;
    const std::uint64_t largest = LargestScroll(log.count);
    if (largest == 0) {
        log.scroll = 0;
        return;
    }
    const std::int64_t top = std::clamp<std::int64_t>(std::int64_t{y} - log.drag_offset, bar.y, bar.y + bar.travel);
    const double from_oldest = static_cast<double>(top - bar.y) / bar.travel;
    log.scroll = static_cast<std::uint64_t>(Nearest(static_cast<double>(largest) * (1.0 - from_oldest)));
}

// Keeps a view that was scrolled back on the same lines while the log grows.
template <typename Line>
void AppendKeepingView(std::vector<Line>& log, std::uint64_t& scroll, std::size_t limit, Line line) {
    if (scroll > 0) ++scroll;
    log.push_back(std::move(line));
    if (log.size() > limit) log.erase(log.begin());
}

void AppendChatEntry(UiState& ui, ChatLogEntry entry) {
    AppendKeepingView(ui.chat_log, ui.chat_log_scroll, kChatLogLimit, std::move(entry));
}

ChatLogEntry MessageEntry(std::uint16_t type, std::string text) {
    ChatLogEntry entry;
    entry.text = std::move(text);
    switch (type) {
        case 0:
            entry.colour_index = kWhisperColour;
            break;
        case 4:
        case 12:
            entry.background_class = 1;
            entry.colour_index = kHighlightColour;
            break;
        case 5:
            entry.background_class = 2;
            entry.colour_index = kHighlightColour;
            break;
        case 11:
            entry.background_class = 3;
            entry.colour_index = kHighlightColour;
            break;
        default:
            entry.colour_index = kPlainColour;
            break;
    }
    return entry;
}

// The sender of an incoming whisper: the text before its first double quote, without surrounding spaces.
std::string_view WhisperSender(std::string_view text) {
    const std::size_t quote = text.find('"');
    if (quote == std::string_view::npos || quote == 0) return {};
    std::string_view sender = text.substr(0, quote);
    while (!sender.empty() && sender.front() == ' ') sender.remove_prefix(1);
    while (!sender.empty() && sender.back() == ' ') sender.remove_suffix(1);
    return sender;
}

std::size_t Utf8CharLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// One pass a line: the part that fits is found in proportion to its own length, never by measuring the rest of the
// piece, so that a long notice costs in proportion to its length.
void WrapNoticePiece(UiState& ui, std::string_view piece) {
    for (;;) {
        const std::size_t fits = FitInterfaceText(ui, piece, kNoticePixelSize, kNoticeRegular, kNoticeWrapWidth);
        if (fits == piece.size()) break;
        // The first character alone when not even it fits, so that no line ends inside a character.
        std::size_t cut = fits > 0 ? fits : Utf8CharLength(piece, 0);
        // Prefer the last space that the fitting part reaches, counting the byte right after it.
        const std::size_t space = piece.substr(0, std::min(cut + 1, piece.size())).rfind(' ');
        if (space != std::string_view::npos && space >= 1) cut = space;
        PushNoticeLine(ui, std::string(piece.substr(0, cut)));
        piece.remove_prefix(cut);
        if (piece.empty() && fits == 0) return;  // a character too wide for any line was the last of it
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    }
    PushNoticeLine(ui, std::string(piece));
}

}  // namespace

void ApplyMessagePacket(UiState& ui, std::uint16_t type, std::string text) {
    if (type == kNoticeMessageType) {
        AppendNoticeText(ui, std::move(text));
        return;
    }
    if (type == 0) RememberWhisperPartner(ui, std::string(WhisperSender(text)));
    AppendChatEntry(ui, MessageEntry(type, std::move(text)));
}

void AddChatLogEntry(UiState& ui, std::uint8_t speech_type, std::string text) {
    ChatLogEntry entry;
    entry.colour_index = speech_type == kShoutSpeech ? kShoutColour : kPlainColour;
    entry.text = std::move(text);
    AppendChatEntry(ui, std::move(entry));
}

void AppendNoticeText(UiState& ui, std::string text) {
    if (text.empty()) return;
    std::string_view rest = text;
    for (;;) {
        const std::size_t line_feed = rest.find('\n');
        std::string_view piece = rest.substr(0, line_feed);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        WrapNoticePiece(ui, piece);
        if (line_feed == std::string_view::npos) break;
        rest.remove_prefix(line_feed + 1);
    }
}

void PushNoticeLine(UiState& ui, std::string line) {
    AppendKeepingView(ui.notice_log, ui.notice_log_scroll, kNoticeLogLimit, std::move(line));
}

void ScrollChatLog(UiState& ui, std::int32_t lines) {
    Scroll(ui.chat_log_scroll, ui.chat_log.size(), lines);
}

void ScrollNoticeLog(UiState& ui, std::int32_t lines) {
    Scroll(ui.notice_log_scroll, ui.notice_log.size(), lines);
}

SDL_Rect GetChatLogThumbRect(const UiState& ui) {
    return SDL_Rect{kChatBar.x, ThumbTop(kChatBar, ui.chat_log.size(), ui.chat_log_scroll), kThumbWidth, kThumbHeight};
}

SDL_Rect GetNoticeLogThumbRect(const UiState& ui) {
    return SDL_Rect{kNoticeBar.x, ThumbTop(kNoticeBar, ui.notice_log.size(), ui.notice_log_scroll), kThumbWidth,
                    kThumbHeight};
}

bool ClickChatLogScrollBar(UiState& ui, std::int32_t x, std::int32_t y) {
    return ClickBar(kChatBar, ChatScroll(ui), x, y);
}

bool ClickNoticeLogScrollBar(UiState& ui, std::int32_t x, std::int32_t y) {
    return ClickBar(kNoticeBar, NoticeScroll(ui), x, y);
}

void DragChatLogScrollBar(UiState& ui, std::int32_t y) {
    DragBar(kChatBar, ChatScroll(ui), y);
}

void DragNoticeLogScrollBar(UiState& ui, std::int32_t y) {
    DragBar(kNoticeBar, NoticeScroll(ui), y);
}

std::uint64_t GetNoticeLogTopLine(const UiState& ui) {
    return FirstVisibleLine(ui.notice_log.size(), ui.notice_log_scroll);
}

std::uint64_t GetChatLogFirstVisible(const UiState& ui) {
    return FirstVisibleLine(ui.chat_log.size(), ui.chat_log_scroll);
}
