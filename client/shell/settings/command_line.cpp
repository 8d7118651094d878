/*
 * Turns the argument array into one options record by looking each word up in a table. A table
 * entry names the word, the kind of value that follows and the record's member to write, so most
 * switches need a table line and no parsing code. The parser walks the arguments once, and each
 * kind consumes zero, one or two further words. Numbers go through two lenient readers that yield
 * a value for any text. Words not in the table are passed over, and members that no switch touches
 * keep the record's defaults.
 */
#include "client/shell/settings/command_line.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

// The kind decides how many words follow: none for Flag, two for Position and WindowSize, one for
// the others. A new kind also needs its case in ParseCommandLine.
enum class Kind { Flag, Text, Path, Integer, Real, Profile, Position, WindowSize };

// One table row. Only the member pointer that fits the kind is set, and the parser follows it
// without a null check, so kind and pointer must agree. The range counts only when `clamped` is
// true.
struct OptionSpec {
    std::string_view word;
    Kind kind;
    bool CommandLineOptions::*flag = nullptr;
    std::string CommandLineOptions::*text = nullptr;
    std::filesystem::path CommandLineOptions::*path = nullptr;
    int CommandLineOptions::*integer = nullptr;
    float CommandLineOptions::*real = nullptr;
    bool clamped = false;
    int low = 0;
    int high = 0;
};

using O = CommandLineOptions;

// This builder and those below fill OptionSpec by position, so reordering its fields means
// changing the nulls in each of them. The parameter types tie the kind to a member of the right
// type.
constexpr OptionSpec Flag(std::string_view word, bool O::*member) {
    return {word, Kind::Flag, member};
}
constexpr OptionSpec Text(std::string_view word, std::string O::*member) {
    return {word, Kind::Text, nullptr, member};
}
constexpr OptionSpec Path(std::string_view word, std::filesystem::path O::*member) {
    return {word, Kind::Path, nullptr, nullptr, member};
}
constexpr OptionSpec Int(std::string_view word, int O::*member) {
    return {word, Kind::Integer, nullptr, nullptr, nullptr, member};
}
// Both ends of the range are allowed values. Where the record's default lies outside the range, no
// given value can reproduce it: `--body-color -1` stores 0, while leaving the switch out keeps -1.
constexpr OptionSpec Clamped(std::string_view word, int O::*member, int low, int high) {
    return {word, Kind::Integer, nullptr, nullptr, nullptr, member, nullptr, true, low, high};
}
constexpr OptionSpec Real(std::string_view word, float O::*member) {
    return {word, Kind::Real, nullptr, nullptr, nullptr, nullptr, member};
}
// For kinds whose target members are written by name in the parser's switch, so no member pointer
// is set.
constexpr OptionSpec Special(std::string_view word, Kind kind) {
    return {word, kind};
}

// Several words may share a member, as `--hd-scale` and `--origin-scale` do, and the last one
// given on the command line wins. Limits belong to the word, not to the member: `--weapon-look` is
// clamped while `--sword-look` stores its number unchanged. The order here is also the order
// CommandLineOptionWords returns.
const OptionSpec kOptions[] = {
    Flag("--self-test", &O::self_test),
    Flag("--startup-check", &O::startup_check),
    Flag("--asset-demo", &O::asset_demo),
    Flag("--packet-demo", &O::packet_demo),
    Flag("--full-ui-demo", &O::full_ui_demo),
    Flag("--effect-demo", &O::effect_demo),
    Path("--mantle-preview", &O::mantle_preview),
    Clamped("--mantle-look", &O::mantle_look, 0, 162),
    Path("--effect-data", &O::effect_data),
    Clamped("--monster-look", &O::monster_look, 0, 2015),
    Clamped("--effect-id", &O::effect_id, 1, 65535),
    Flag("--network-probe", &O::network_probe),
    Flag("--movement-debug", &O::movement_debug),
    Text("--ui-page", &O::ui_page),
    Text("--server", &O::server),
    Int("--port", &O::port),
    Text("--map-server", &O::map_server),
    Int("--map-port", &O::map_port),
    Text("--username", &O::username),
    Text("--password", &O::password),
    Path("--data-root", &O::data_root),
    Path("--window-state-file", &O::window_state_file),
    Path("--character-data", &O::character_data),
    Clamped("--crown-look", &O::crown_look, -1, 1515),
    Clamped("--crown-color", &O::crown_color, 0, 31),
    Path("--hd-character-bank", &O::hd_character_bank),
    Path("--origin-prototype", &O::hd_character_bank),
    Path("--hd-look-registry", &O::hd_look_registry),
    Path("--hd-assets", &O::hd_assets),
    Flag("--hd-validate", &O::hd_validate),
    Flag("--hd-cache-benchmark", &O::hd_cache_benchmark),
    Flag("--hd-preview", &O::hd_preview),
    Flag("--origin-detail-preview", &O::hd_preview),
    Flag("--hd-online-preview", &O::hd_online_preview),
    Flag("--origin-online-preview", &O::hd_online_preview),
    Path("--hd-live-capture", &O::hd_live_capture),
    Path("--origin-live-capture", &O::hd_live_capture),
    Real("--hd-scale", &O::hd_scale),
    Real("--origin-scale", &O::hd_scale),
    Clamped("--hd-pose", &O::hd_pose, -1, 103),
    Clamped("--origin-pose", &O::hd_pose, -1, 103),
    Path("--head-study", &O::head_study),
    Flag("--head-study-new", &O::head_study_new),
    Clamped("--head-study-hair", &O::head_study_hair, 0, 5),
    Clamped("--head-study-crown", &O::head_study_crown, 0, 516),
    Clamped("--head-study-motion", &O::head_study_motion, 0, 5),
    Clamped("--head-study-direction", &O::head_study_direction, 0, 4),
    Flag("--graphics-choice-preview", &O::graphics_choice_preview),
    Special("--graphics-profile", Kind::Profile),
    Path("--graphics-settings-file", &O::graphics_settings_file),
    Clamped("--hd-mapped-body", &O::hd_mapped_body, 0, 65535),
    Path("--map", &O::map),
    Path("--maps-root", &O::maps_root),
    Path("--capture", &O::capture),
    Path("--movement-trace", &O::movement_trace),
    Special("--position", Kind::Position),
    Int("--body-style", &O::body_style),
    Int("--head-style", &O::head_style),
    Clamped("--head-color", &O::head_color, 0, 255),
    Clamped("--body-color", &O::body_color, 0, 255),
    Clamped("--weapon-look", &O::weapon_look, 0, 39999),
    Int("--sword-look", &O::weapon_look),
    Int("--shield-look", &O::shield_look),
    Int("--facing", &O::facing),
    Int("--animation-frame", &O::animation_frame),
    Clamped("--mount-color", &O::mount_color, 0, 255),
    Clamped("--walk-ms", &O::walk_ms, 0, 300),
    Clamped("--animation-ms", &O::animation_ms, 0, 60000),
    Int("--weapon-frame-offset", &O::weapon_frame_offset),
    Special("--window-size", Kind::WindowSize),
    Special("--resolution", Kind::WindowSize),
};

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Like atoi, but saturating instead of undefined on overflow.
int ReadLenientInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    // At most one sign is taken, so "--5" stops at the second sign and reads as 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    // The cast matters because isdigit is undefined for negative char values. The first character
    // that is not a digit ends the number: "12px" reads as 12.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at 2147483648, one above INT_MAX, so further digits cannot overflow the long long
        // and a negated value still reaches INT_MIN. "99999999999" ends as 2147483647, and with a
        // minus sign as -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Leading blanks, optional sign, digits with an optional point and exponent; no number reads as 0.
float ReadLenientReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers, while "-", "." and
    // "inf" give 0.
    if (digits == 0) return 0.0f;
    // The exponent is taken only when at least one digit follows it: "2e3" is read whole, while
    // "2e" and "2e+" keep just the "2".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            i = j;
        }
    }
    // Only the scanned part reaches strtof, which keeps out forms it would accept by itself, such
    // as hexadecimal: "0x10" is cut to "0". The copy also supplies the terminator that a
    // string_view lacks.
    std::string number(text.substr(start, i - start));
    return std::strtof(number.c_str(), nullptr);
}

}  // namespace

std::vector<std::string_view> CommandLineOptionWords() {
    std::vector<std::string_view> words;
    // The views point at the table's string literals, so they stay valid after the call.
    for (const OptionSpec& spec : kOptions) words.push_back(spec.word);
    return words;
}

CommandLineOptions ParseCommandLine(int argc, const char* const* argv) {
    CommandLineOptions options;
    if (argc < 2 || argv == nullptr) return options;

    // Index 0 is the program name. The cases below move `i` past the values they consume, so a
    // value is not looked up as an option.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        std::string_view word = argv[i];
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : kOptions) {
            // The whole word must match, case included; a joined form such as `--port=5` is not
            // recognised.
            if (candidate.word == word) {
                spec = &candidate;
                break;
            }
        }
        if (spec == nullptr) continue;

        // A missing value leaves the member as it was. The next word is taken even if it looks
        // like a switch: in `--server --port 5` the server becomes "--port", and "5" is skipped as
        // unknown.
        const bool has_one = i + 1 < argc && argv[i + 1] != nullptr;
        const bool has_two = has_one && i + 2 < argc && argv[i + 2] != nullptr;
        switch (spec->kind) {
            case Kind::Flag:
                options.*(spec->flag) = true;
                break;
            case Kind::Text:
                if (has_one) options.*(spec->text) = argv[++i];
                break;
            case Kind::Path:
                if (has_one) options.*(spec->path) = std::filesystem::path(argv[++i]);
                break;
            case Kind::Integer:
                if (has_one) {
                    int value = ReadLenientInt(argv[++i]);
                    if (spec->clamped)
                        value = value < spec->low ? spec->low : (value > spec->high ? spec->high : value);
                    options.*(spec->integer) = value;
                }
                break;
            case Kind::Real:
                if (has_one) options.*(spec->real) = ReadLenientReal(argv[++i]);
                break;
            case Kind::Profile:
                if (has_one) {
                    std::string_view value = argv[++i];
                    // Exact lower-case names only. The invalid mark is not taken back by a later
                    // valid profile, so both marks can end up set, and a wrong name leaves the
                    // chosen profile unchanged.
                    if (value == "classic" || value == "hd") {
                        options.graphics_profile = value == "hd" ? 1 : 0;
                        options.graphics_profile_given = true;
                    } else {
                        options.graphics_profile_invalid = true;
                    }
                }
                break;
            case Kind::Position:
                // Both numbers or neither: with one word left nothing is consumed, and that word
                // is then looked up as an option itself.
                if (has_two) {
                    options.position_x = ReadLenientInt(argv[i + 1]);
                    options.position_y = ReadLenientInt(argv[i + 2]);
                    i += 2;
                }
                break;
            case Kind::WindowSize:
                if (has_two) {
                    options.window_width = ReadLenientInt(argv[i + 1]);
                    options.window_height = ReadLenientInt(argv[i + 2]);
                    // Tells a size that was given apart from the default, even when the numbers
                    // are the same.
                    options.window_size_given = true;
                    i += 2;
                }
                break;
        }
    }
    return options;
}
