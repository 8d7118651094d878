/*
 * Keeps the text of two server dialogs, the pop-up and the paper, and works out how it breaks into
 * lines and how wide it is. Opening either one replaces `popup_text` and goes back to the first
 * line. Wrapping and measuring wait until they are asked for and share one cache, which is checked
 * against the current text and font at each request. The size hook installed at program start uses
 * both answers for the pop-up.
 */
#include "client/ui/dialogs/popup_text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/server_dialog.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/word_wrap.h"
#include "common/packet_reader.h"

namespace {

constexpr std::int32_t kNarrowestWrap = 32;
constexpr std::size_t kPaperTextOffset = 6;

// Forgets every answer when the text or the font is not the one they were worked out for.
PopupTextCache& ValidCache(const UiState& ui) {
    PopupTextCache& cache = ui.popup_text_cache;
    const std::vector<std::uint8_t>& font = ui.glyph_cache.bitmap_font_file;
    // The text is compared whole, the font by address and size only, which spares comparing its
    // bytes.
    if (cache.text != ui.popup_text || cache.font != font.data() || cache.font_size != font.size()) {
        cache.text = ui.popup_text;
        cache.font = font.data();
        cache.font_size = font.size();
        cache.widest_known = false;
        // -1 makes the next WrapPopupText wrap afresh; SizePopup asks for widths from 152 to 528,
        // so it never matches by chance.
        cache.wrap_width = -1;
        cache.lines.clear();
    }
    return cache;
}

void Wrap(const UiState& ui, std::int32_t width, std::vector<std::string>& lines) {
    lines.clear();
    WrapBytes(ui, ui.popup_text, std::max(width, kNarrowestWrap), ByteWrapRules{}, lines);
}

}  // namespace

void OpenPopupText(UiState& ui, std::string text) {
    OpenServerDialog(ui, DialogKind::PopupText, 0);
    ui.popup_text = std::move(text);
    ui.popup_top_line = 0;
}

bool ApplyPaperPopupPacket(UiState& ui, std::span<const std::uint8_t> payload) {
    // Both length checks come before the dialog opens, so a refused payload changes nothing. This
    // one also keeps the subtraction below from wrapping around. A length field of 10 needs a
    // payload of at least 16 bytes.
    if (payload.size() < kPaperTextOffset) return false;
    const std::uint16_t length = ReadU16BE(payload, 4);
    if (payload.size() - kPaperTextOffset < length) return false;
    OpenServerDialog(ui, DialogKind::PaperText, -1);
    ui.paper_columns = payload[1];
    ui.paper_lines = payload[2];
    ui.popup_text.assign(reinterpret_cast<const char*>(payload.data() + kPaperTextOffset), length);
    ui.popup_top_line = 0;
    return true;
}

const std::vector<std::string>& WrapPopupText(const UiState& ui, std::int32_t width) {
    PopupTextCache& cache = ValidCache(ui);
    if (cache.wrap_width != width) {
        Wrap(ui, width, cache.lines);
        // Kept as asked for, before Wrap raises it to 32, so a repeated narrow request still finds
        // its lines.
        cache.wrap_width = width;
        ++cache.wraps;
    }
    return cache.lines;
}

std::int64_t MeasurePopupTextWidestLine(const UiState& ui) {
    PopupTextCache& cache = ValidCache(ui);
    if (!cache.widest_known) {
        const std::array<std::int64_t, 256> widths = BitmapByteWidths(ui);
        std::int64_t widest = 0;
        std::string_view rest = ui.popup_text;
        while (true) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            widest = std::max(widest, MeasureWithByteWidths(widths, line));
            // The last line has no LF. Without this exit npos + 1 would be 0 and the same rest
            // would be measured for ever.
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        cache.widest_line = widest;
        cache.widest_known = true;
    }
    return cache.widest_line;
}

namespace {

constexpr std::int64_t kTextMargin = 72;
constexpr std::int64_t kPopupMinWidth = 224;
constexpr std::int64_t kPopupMaxWidth = 600;
constexpr std::int64_t kTextLineHeight = 14;
constexpr std::int64_t kPopupExtraHeight = 114;
constexpr std::int64_t kPopupMinHeight = 128;
constexpr std::int64_t kPopupMaxHeight = 440;

std::int32_t ClampTextSize(std::int64_t value, std::int64_t low, std::int64_t high) {
    // Clamped while still 64 bits wide, so a very long text cannot overflow the narrower result.
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// The pop-up is as wide as its widest line allows and as high as its text wraps to at that width.
void SizePopup(const UiState& ui, std::int32_t& width, std::int32_t& height) {
    // The width comes first because it decides the number of lines. A widest line of 200 pixels
    // gives 272, and the text wraps at 200 again; three lines then give 3 * 14 + 114 = 156. From
    // 24 lines on the height stays at 440.
    width = ClampTextSize(MeasurePopupTextWidestLine(ui) + kTextMargin, kPopupMinWidth, kPopupMaxWidth);
    const auto lines =
        static_cast<std::int64_t>(WrapPopupText(ui, width - static_cast<std::int32_t>(kTextMargin)).size());
    height = ClampTextSize(lines * kTextLineHeight + kPopupExtraHeight, kPopupMinHeight, kPopupMaxHeight);
}

bool InstallPopupDialogHooks() {
    DialogKindHooks hooks;
    hooks.size = SizePopup;
    InstallDialogKindHooks(DialogKind::PopupText, DialogKind::PopupText, hooks);
    return true;
}

}  // namespace

// Installed before main; client/ui/CMakeLists.txt names the flag so that every program linking the interface
// library links this file too.
extern "C" const bool tavri_popup_dialog_hooks = InstallPopupDialogHooks();
