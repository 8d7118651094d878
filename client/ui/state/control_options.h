// The per-player options kept in the interface state and stored in `control_options.ini`: the friend list, the
// options rows, the custom options, the sound settings and the two macro lists, with a copy of the values as the
// base file left them and the text last written, so that a file is rewritten only when it would change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct BackgroundWriter;

inline constexpr std::size_t kFriendCount = 20;
inline constexpr std::size_t kFriendNameMaxBytes = 16;
inline constexpr std::size_t kOptionRowCount = 12;
inline constexpr std::size_t kMacroCount = 10;
inline constexpr std::size_t kWordMacroMaxBytes = 80;

// The options page's own switches, one for each of its rows but row 6: fast move keeps its one value in
// custom_options[kFastMove] (server_options.h). Four mirror the server's options of packet 0x23 and ask the server
// when they change (server_option_N asks option N); double_click and enter_to_talk are the player's settings, kept in
// the options file; nothing reads switch_4, switch_8, switch_9 and switch_11.
struct OptionRows {
    bool music = true;            // row 0: the music quality is 2 when on, 0 when off
    bool sound_effects = true;    // row 1
    bool server_option_5 = true;  // row 2
    bool server_option_6 = true;  // row 3
    bool switch_4 = true;         // row 4
    bool server_option_4 = true;  // row 5
    bool double_click = true;     // row 7: actions on an item need a double click
    bool switch_8 = true;         // row 8
    bool switch_9 = true;         // row 9
    bool enter_to_talk = true;    // row 10: Enter opens the chat line
    bool switch_11 = true;        // row 11
    bool operator==(const OptionRows&) const = default;
};

// The options page's rows, top to bottom, as the switches they show; row 6, fast move, has none.
inline constexpr std::array<bool OptionRows::*, kOptionRowCount> kOptionRowSwitches{
    &OptionRows::music,
    &OptionRows::sound_effects,
    &OptionRows::server_option_5,
    &OptionRows::server_option_6,
    &OptionRows::switch_4,
    &OptionRows::server_option_4,
    nullptr,
    &OptionRows::double_click,
    &OptionRows::switch_8,
    &OptionRows::switch_9,
    &OptionRows::enter_to_talk,
    &OptionRows::switch_11,
};

// The custom options in the order of `custom_options.ini`; 1..6 are also the keys `custom_option_1` to `_6`.
enum CustomOption : std::size_t {
    kFastMove = 0,
    kShowDamage = 1,
    kShowCharacterNames = 2,
    kShowTitles = 3,
    kShowGuiText = 4,
    kShowNpcNames = 5,
    kScreenShock = 6,
};
inline constexpr std::size_t kCustomOptionCount = 7;

using CustomOptionFlags = std::array<bool, kCustomOptionCount>;
using FriendNames = std::array<std::string, kFriendCount>;
using MacroTexts = std::array<std::string, kMacroCount>;

inline constexpr CustomOptionFlags kDefaultCustomOptions{false, true, true, true, true, true, true};

// The chat lines of Alt+1 to Alt+0 until the interface data or a control options file gives others.
inline constexpr std::array<const char*, kMacroCount> kDefaultWordMacros{"Mimpi indah",
                                                                         "Halo",
                                                                         "Terima kasih",
                                                                         "Apa kabar?",
                                                                         "Tolong!",
                                                                         "Kamu mau berkelompok",
                                                                         "(Shift-g) untuk berkelompok",
                                                                         "(g) untuk berkelompok denganku",
                                                                         "Hati-hati",
                                                                         "T-mail saya"};

struct ControlOptions {
    FriendNames friend_names;
    FriendNames friend_names_saved;  // as the base file left them; a new login name starts from these
    std::uint64_t friend_focus = 0;
    bool friends_changed = false;

    OptionRows option_rows;
    CustomOptionFlags custom_options = kDefaultCustomOptions;
    bool custom_options_changed = false;
    std::uint8_t pending_option_request = 0;  // server option code the frame loop sends next; 0 none
    bool sound_settings_changed = false;

    bool audio_effects = true;
    bool audio_effects_chosen = false;  // the player's value wins over the server's
    bool server_audio_effects = true;
    bool server_options_received = false;
    std::int32_t audio_music_quality = 2;    // 0..2
    std::int32_t sound_restart = 0;          // one-shot, handed out with the sound settings and then cleared
    std::int32_t audio_source = 0;           // 0..1
    std::int32_t audio_mode = 0;             // 0..3
    std::int32_t audio_effects_volume = 64;  // 0..128
    std::int32_t audio_music_volume = 43;    // 0..128
    std::uint32_t volume_slider_drag = 0;    // 0 none, 1 effects, 2 music

    MacroTexts macros{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};  // each empty or one letter

    std::filesystem::path control_options_save_path;           // the file that saving writes
    std::filesystem::path control_options_path;                // the base file
    std::string control_options_player;                        // lower-cased login name whose file is current
    std::string control_options_saved_text;                    // the text the current file is known to hold
    std::string control_options_queued_text;                   // the text of the newest write queued for it
    std::shared_ptr<BackgroundWriter> control_options_writer;  // writes the files off the frame thread
    std::uint64_t control_options_write_ticket = 0;            // the newest write queued on it
    bool control_options_read_only = false;                    // the files are read but never written

    MacroTexts macros_saved;
    MacroTexts word_macros_saved;
    CustomOptionFlags custom_options_saved = kDefaultCustomOptions;
    bool audio_effects_saved = true;
    std::int32_t audio_music_quality_saved = 2;
    std::int32_t audio_effects_volume_saved = 64;
    std::int32_t audio_music_volume_saved = 43;
    std::int32_t audio_source_saved = 0;
    std::int32_t audio_mode_saved = 0;

    MacroTexts word_macros;                // filled with the built-in phrases when the interface assets load
    bool word_macros_initialised = false;  // later reloads leave the player's word macros alone
};
