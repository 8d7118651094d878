// Feeds arbitrary payloads to the interface's handlers of server packets 0x0A (messages and notices), 0x0D
// (speech) and 0x3A (spell durations), with a measurer that gives every byte a width taken from the input, and
// checks the logs' bounds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/panel/spell_durations.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::uint8_t width_per_byte = data[0];
    const auto type = static_cast<std::uint16_t>(data[1] | data[2] << 8);
    const std::string text(bytes.begin() + 3, bytes.end());

    UiState ui;
    ui.text_measurer = [width_per_byte](UiState&, std::string_view measured, std::int32_t, bool) {
        return static_cast<std::int32_t>(measured.size()) * width_per_byte;
    };
    ApplyMessagePacket(ui, type, text);
    AppendNoticeText(ui, text);
    AddSpeechBubble(ui, type, data[1], text);
    AddDamageNumber(ui, type, static_cast<std::int32_t>(data[2]) - 128, data[1]);
    ApplyDurationPacket(ui, bytes.subspan(3));
    ScrollNoticeLog(ui, data[1] - 128);
    ClickNoticeLogScrollBar(ui, 698, 304 + data[2] % 68);
    DragNoticeLogScrollBar(ui, data[1]);

    if (ui.notice_log.size() > kNoticeLogLimit || ui.chat_log.size() > kChatLogLimit) __builtin_trap();
    if (!text.empty() && ui.notice_log.empty()) __builtin_trap();
    if (GetNoticeLogTopLine(ui) > ui.notice_log.size()) __builtin_trap();
    if (ui.whisper_partners.size() > kWhisperPartnerLimit || ui.speech_bubbles.size() > 1) __builtin_trap();
    return 0;
}
