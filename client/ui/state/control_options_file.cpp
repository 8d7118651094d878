#include "client/ui/state/control_options_file.h"

#include <memory>
#include <string>
#include <utility>

#include "client/data/archives/background_writer.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/slot_keys.h"
#include "common/ascii_case.h"
#include "common/settings_text.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

// The canonical file is about 1.5 KB; anything this large is not a control options file and reads as empty,
// which keeps a stray huge file from filling memory at start-up.
constexpr std::uint64_t kFileSizeLimit = 16u << 20;

// The older form of the file kept whisper partners; such a file is rewritten without them.
constexpr std::string_view kWhisperPrefix = "whisper_";

// The sound values that a file sets, with their ranges and the base file's copies.
struct SoundValue {
    std::string_view key;
    std::int32_t ControlOptions::*live;
    std::int32_t ControlOptions::*base;
    std::int32_t maximum;
};
constexpr SoundValue kSoundValues[] = {
    {"audio_music_quality", &ControlOptions::audio_music_quality, &ControlOptions::audio_music_quality_saved, 2},
    {"audio_effects_volume", &ControlOptions::audio_effects_volume, &ControlOptions::audio_effects_volume_saved, 128},
    {"audio_music_volume", &ControlOptions::audio_music_volume, &ControlOptions::audio_music_volume_saved, 128},
    {"audio_source", &ControlOptions::audio_source, &ControlOptions::audio_source_saved, 1},
    {"audio_mode", &ControlOptions::audio_mode, &ControlOptions::audio_mode_saved, 3},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

// N of a key "<prefix>N" with N from 1 to `count` written in decimal without leading zeros; 0 otherwise.
std::size_t NumberedKey(std::string_view key, std::string_view prefix, std::size_t count) {
    if (!key.starts_with(prefix)) return 0;
    const std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits.size() > 2 || digits[0] < '1' || digits[0] > '9') return 0;
    std::size_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n <= count ? n : 0;
}

// A flag line is exactly the key, "=" and one digit 0 or 1.
void ApplyFlag(std::string_view value, bool& flag) {
    if (value == "0" || value == "1") flag = value == "1";
}

// One token after optional blanks: a double-quoted text with backslash escapes, or the bytes up to the next blank.
// Taken only when it fits `limit` and holds no line break; an empty value or an open quote changes nothing.
void ApplyQuoted(std::string_view value, std::size_t limit, std::string& field) {
    std::size_t i = SkipBlanks(value, 0);
    if (i == value.size()) return;
    std::string token;
    if (value[i] != '"') {
        const std::size_t start = i;
        while (i < value.size() && !IsBlank(value[i])) ++i;
        if (i - start > limit) return;
        field.assign(value.substr(start, i - start));
        return;
    }
    for (++i; i < value.size(); ++i) {
        char c = value[i];
        if (c == '"') {
            if (token.find_first_of("\r\n") != std::string::npos) return;
            field = std::move(token);
            return;
        }
        if (c == '\\') {
            if (++i == value.size()) return;
            c = value[i];
        }
        if (token.size() == limit) return;  // too long, terminated or not
        token.push_back(c);
    }
}

// The whole rest of the line: nothing, or exactly one ASCII letter.
void ApplyBare(std::string_view value, std::string& field) {
    if (value.empty() || (value.size() == 1 && IsAsciiLetter(value[0]))) field.assign(value);
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void AppendLine(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

// Applies one line; keys never hold "=", so "begins with key=" is "the text before the first = is the key".
void ApplyLine(UiState& ui, std::string_view line, bool& rewrite) {
    ControlOptions& options = ui.control_options;
    if (line.starts_with(kWhisperPrefix)) {
        rewrite = true;
        return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);

    if (key == "double_click") return ApplyFlag(value, options.option_rows.double_click);
    if (key == "enter_to_talk") return ApplyFlag(value, options.option_rows.enter_to_talk);
    if (std::size_t n = NumberedKey(key, "custom_option_", kCustomOptionCount - 1)) {
        return ApplyFlag(value, options.custom_options[n]);
    }
    if (key == "audio_effects") {
        std::int32_t on = 0;
        if (ParseIntOptionLine(line, key, on, 1)) {
            options.audio_effects = on != 0;
            options.audio_effects_chosen = true;
        }
        return;
    }
    for (const SoundValue& sound : kSoundValues) {
        if (key == sound.key) {
            ParseIntOptionLine(line, key, options.*sound.live, sound.maximum);
            return;
        }
    }
    if (std::size_t n = NumberedKey(key, "friend_", kFriendCount)) {
        return ApplyQuoted(value, kFriendNameMaxBytes, options.friend_names[n - 1]);
    }
    if (std::size_t n = NumberedKey(key, "word_macro_", kMacroCount)) {
        return ApplyQuoted(value, kWordMacroMaxBytes, options.word_macros[n - 1]);
    }
    if (std::size_t n = NumberedKey(key, "macro_", kMacroCount)) return ApplyBare(value, options.macros[n - 1]);
}

}  // namespace

std::string SerializeControlOptions(const UiState& ui) {
    const ControlOptions& options = ui.control_options;
    auto flag = [](bool on) { return on ? "1" : "0"; };
    std::string out;
    out.reserve(2048);
    AppendLine(out, "double_click", flag(options.option_rows.double_click));
    AppendLine(out, "enter_to_talk", flag(options.option_rows.enter_to_talk));
    for (std::size_t n = 1; n < kCustomOptionCount; ++n) {
        AppendLine(out, "custom_option_" + std::to_string(n), flag(options.custom_options[n]));
    }
    AppendLine(out, "audio_effects", flag(options.audio_effects));
    for (const SoundValue& sound : kSoundValues) AppendLine(out, sound.key, std::to_string(options.*sound.live));
    for (std::size_t n = 1; n <= kFriendCount; ++n) {
        out += "friend_" + std::to_string(n) + "=";
        AppendQuoted(out, options.friend_names[n - 1]);
        out += '\n';
    }
    for (std::size_t n = 1; n <= kMacroCount; ++n) {
        AppendLine(out, "macro_" + std::to_string(n), options.macros[n - 1]);
        out += "word_macro_" + std::to_string(n) + "=";
        AppendQuoted(out, options.word_macros[n - 1]);
        out += '\n';
    }
    return out;
}

bool ParseIntOptionLine(std::string_view line, std::string_view key, std::int32_t& value, std::int32_t maximum) {
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') return false;
    std::size_t i = SkipBlanks(line, key.size() + 1);
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    const std::size_t digits = i;
    std::int64_t number = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // Saturates far above any maximum, so a long run of digits can neither overflow nor pass.
        if (number < (std::int64_t{1} << 40)) number = number * 10 + (line[i] - '0');
    }
    if (i == digits || SkipBlanks(line, i) != line.size()) return false;
    if (negative) number = -number;
    if (number < 0 || number > maximum) return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

void ReadControlOptionsFile(UiState& ui, const fs::path& path) {
    ControlOptions& options = ui.control_options;
    // Fast move (row 0) is the server's option, not the file's.
    for (std::size_t n = 1; n < kCustomOptionCount; ++n) options.custom_options[n] = options.custom_options_saved[n];
    options.audio_effects =
        options.server_options_received ? options.server_audio_effects : options.audio_effects_saved;
    for (const SoundValue& sound : kSoundValues) options.*sound.live = options.*sound.base;
    options.audio_effects_chosen = false;
    ui.whisper_partners.clear();
    ui.last_whisper_partner.clear();
    ui.whisper_partner_index = 0;

    // A write of this file may still be queued: the file is read as it stands once every write is done.
    if (options.control_options_writer) WaitForBackgroundWrites(*options.control_options_writer);
    std::string text;
    ReadSettingsText(path, text, kFileSizeLimit);
    bool rewrite = false;
    for (std::string_view line : SplitLines(text)) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        ApplyLine(ui, line, rewrite);
    }

    options.option_rows.music = options.audio_music_quality != 0;
    options.option_rows.sound_effects = options.audio_effects;
    options.sound_settings_changed = true;
    if (options.audio_effects_chosen && options.server_options_received &&
        options.server_audio_effects != options.audio_effects) {
        options.pending_option_request = kSoundEffectsServerOption;
    }

    options.control_options_saved_text = SerializeControlOptions(ui);
    options.control_options_queued_text = options.control_options_saved_text;
    if (rewrite) {
        options.control_options_queued_text.clear();
        SaveControlOptions(ui);
    }
}

void LoadControlOptions(UiState& ui, const fs::path& path, ControlOptionsAccess access) {
    ControlOptions& options = ui.control_options;
    // Set before the read: a file in an older form would otherwise be rewritten at once.
    options.control_options_read_only = access == ControlOptionsAccess::ReadOnly;
    options.custom_options_saved = options.custom_options;
    options.control_options_path = path;
    options.control_options_save_path = path;
    options.control_options_player.clear();
    ReadControlOptionsFile(ui, path);

    options.friend_names_saved = options.friend_names;
    options.macros_saved = options.macros;
    options.word_macros_saved = options.word_macros;
    options.custom_options_saved = options.custom_options;
    options.audio_effects_saved = options.audio_effects;
    for (const SoundValue& sound : kSoundValues) options.*sound.base = options.*sound.live;
}

std::string ControlOptionsFolderName(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string folder;
    folder.reserve(name.size() * 2);
    for (char c : LowerAscii(name)) {
        const auto byte = static_cast<unsigned char>(c);
        folder += kHex[byte >> 4];
        folder += kHex[byte & 0x0f];
    }
    return folder;
}

void LoadPlayerControlOptions(UiState& ui, std::string_view name) {
    ControlOptions& options = ui.control_options;
    std::string login = LowerAscii(name);
    if (login != LowerAscii(ui.player_name)) {
        // A new character starts with no whisper partners.
        ui.whisper_partners.clear();
        ui.last_whisper_partner.clear();
        ui.whisper_partner_index = 0;
    }
    if (options.control_options_path.empty() || login.empty()) return;
    if (login == options.control_options_player) {
        if (ui.player_name.empty()) ReadControlOptionsFile(ui, options.control_options_save_path);
        return;
    }

    if (!options.control_options_player.empty()) SaveControlOptions(ui);
    options.macros = options.macros_saved;
    options.word_macros = options.word_macros_saved;
    options.friend_names = options.friend_names_saved;
    options.option_rows.enter_to_talk = true;

    options.control_options_save_path = options.control_options_path.parent_path() / "players" /
                                        ControlOptionsFolderName(login) / kControlOptionsFileName;
    options.control_options_player = std::move(login);
    ReadControlOptionsFile(ui, options.control_options_save_path);
}

namespace {

// The ticket of the newest write of the current file after queueing the current text when it differs from the
// newest queued one, or when that write failed; 0 when nothing was ever queued or there is no file to write.
std::uint64_t QueueSave(UiState& ui) {
    ControlOptions& options = ui.control_options;
    if (options.control_options_save_path.empty() || options.control_options_read_only) return 0;
    if (!options.control_options_writer) options.control_options_writer = std::make_shared<BackgroundWriter>();
    BackgroundWriter& writer = *options.control_options_writer;
    if (options.control_options_write_ticket != 0) {
        switch (GetBackgroundWriteState(writer, options.control_options_write_ticket)) {
            case BackgroundWriteState::Written:
                options.control_options_saved_text = options.control_options_queued_text;
                break;
            case BackgroundWriteState::Failed:
                options.control_options_queued_text.clear();  // the file does not hold it: write again
                break;
            case BackgroundWriteState::Pending:
                break;
        }
    }
    std::string text = SerializeControlOptions(ui);
    if (text == options.control_options_queued_text) return options.control_options_write_ticket;

    options.control_options_write_ticket = QueueBackgroundWrite(
        writer, options.control_options_save_path, [path = options.control_options_save_path, text] {
            if (!platform::CreateFolders(path.parent_path())) return false;
            platform::AtomicWriteOptions write;
            write.temp_suffix = ".new." + std::to_string(platform::ProcessId());
            return platform::WriteFileAtomic(path, text, nullptr, write);
        });
    options.control_options_queued_text = std::move(text);
    return options.control_options_write_ticket;
}

}  // namespace

void QueueControlOptionsSave(UiState& ui) {
    QueueSave(ui);
}

bool SaveControlOptions(UiState& ui) {
    ControlOptions& options = ui.control_options;
    const std::uint64_t ticket = QueueSave(ui);
    if (ticket == 0) return true;
    if (WaitForBackgroundWrite(*options.control_options_writer, ticket) == BackgroundWriteState::Written) {
        options.control_options_saved_text = options.control_options_queued_text;
        return true;
    }
    options.control_options_queued_text.clear();
    return false;
}

void WaitForControlOptionsWrites(UiState& ui) {
    if (ui.control_options.control_options_writer) WaitForBackgroundWrites(*ui.control_options.control_options_writer);
}

bool GetWordMacro(const UiState& ui, std::int32_t n, std::string& text) {
    text.clear();
    if (n < 1 || n > static_cast<std::int32_t>(kMacroCount)) return false;
    text = ui.control_options.word_macros[static_cast<std::size_t>(n - 1)];
    return !text.empty();
}

std::uint8_t GetMacroLetterForKey(const UiState& ui, SDL_Keycode key, std::uint16_t modifiers) {
    const std::uint8_t slot = DigitKeyToQuickSlot(key, modifiers);
    if (slot == 0) return 0;
    const std::string& macro = ui.control_options.macros[slot - 1];
    if (macro.size() != 1) return 0;
    const char letter = macro[0];
    if (letter >= 'a' && letter <= 'z') return static_cast<std::uint8_t>(letter - 'a' + 1);
    if (letter >= 'A' && letter <= 'Z') return static_cast<std::uint8_t>(letter - 'A' + 27);
    return 0;
}
