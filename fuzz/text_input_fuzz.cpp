// Opens one of the game screen's input fields (picked by the first byte) and applies the edits the rest of the
// bytes spell: typed and pasted texts of arbitrary bytes, Backspace, Delete, caret moves with and without Shift,
// select-all, selection deletes, presses, drags and history browsing. After every edit the positions must lie
// inside the editable text on character starts and every field must keep its limit; with the second byte's low
// bit set only valid UTF-8 goes in and every field must stay valid UTF-8. AddressSanitizer watches the reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "client/ui/state/ui_state.h"
#include "client/ui/text/whisper_partners.h"
#include "fuzz/lent_font.h"
#include "tests/support/text_input_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    UiState ui;
    const LentFont font(ui, 7);
    ui.chat_history = {"satu", "dua \xE4\xB8\xAD"};
    ui.whisper_history = {std::string(90, 'h')};
    RememberWhisperPartner(ui, "Budi");
    OpenEditField(ui, data[0]);
    EditStream stream{std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), 0, (data[1] & 1) != 0};
    while (!stream.Empty()) {
        ApplyNextEdit(ui, stream);
        if (const std::string broken = CheckInputInvariants(ui, stream); !broken.empty()) {
            std::fprintf(stderr, "%s\n", broken.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
