// Feeds arbitrary bytes to the control options reader as a player's file and checks the record's limits afterwards:
// names of at most 16 bytes, word macros of at most 80, macros of one letter, no line breaks, sound values in
// range; the canonical text then reads back to itself.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/ui/state/control_options_file.h"
#include "platform/fs.h"

namespace {

const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = platform::MakePrivateTempFolder("tavri-fuzz-");
    return folder;
}

// A plain write: the atomic replace flushes to disk and would make each run a hundred times slower.
bool WriteScratch(const std::string& name, const std::string& bytes) {
    // Removed first: a truncated file that is written again makes ext4 start its write-back at the close.
    std::error_code ec;
    std::filesystem::remove(Scratch() / name, ec);
    std::ofstream out(Scratch() / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

void CheckLimits(const ControlOptions& o) {
    for (const std::string& name : o.friend_names) {
        if (name.size() > kFriendNameMaxBytes || HasLineBreak(name)) __builtin_trap();
    }
    for (const std::string& text : o.word_macros) {
        if (text.size() > kWordMacroMaxBytes || HasLineBreak(text)) __builtin_trap();
    }
    for (const std::string& macro : o.macros) {
        if (macro.size() > 1) __builtin_trap();
        if (macro.size() == 1 && !std::isalpha(static_cast<unsigned char>(macro[0]))) __builtin_trap();
    }
    if (o.audio_music_quality < 0 || o.audio_music_quality > 2 || o.audio_source < 0 || o.audio_source > 1 ||
        o.audio_mode < 0 || o.audio_mode > 3 || o.audio_effects_volume < 0 || o.audio_effects_volume > 128 ||
        o.audio_music_volume < 0 || o.audio_music_volume > 128) {
        __builtin_trap();
    }
    if (o.option_rows.music != (o.audio_music_quality != 0) || o.option_rows.sound_effects != o.audio_effects)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!WriteScratch("player.ini", bytes)) return 0;

    UiState ui;
    for (std::size_t i = 0; i < kMacroCount; ++i) ui.control_options.word_macros[i] = kDefaultWordMacros[i];
    ReadControlOptionsFile(ui, Scratch() / "player.ini");
    CheckLimits(ui.control_options);

    const std::string text = SerializeControlOptions(ui);
    if (text != ui.control_options.control_options_saved_text && bytes.find("whisper_") == std::string::npos) {
        __builtin_trap();
    }
    if (!WriteScratch("canonical.ini", text)) return 0;
    UiState again;
    ReadControlOptionsFile(again, Scratch() / "canonical.ini");
    if (SerializeControlOptions(again) != text) __builtin_trap();
    return 0;
}
