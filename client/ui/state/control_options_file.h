// The control options on disk: one base `control_options.ini` in the `config` folder gives every login's defaults,
// and each login name gets its own file under `config/players/<hex of the lower-cased name>/`. A file is a list of
// "key=value" lines; reading ignores what it does not understand and never lets a value break the record's limits
// (names of at most 16 bytes, word macros of at most 80, macros of one letter, sound values in range, no line
// breaks). Saving writes the canonical text only when it differs from the text last written, through a temporary
// file flushed to disk and an atomic replace. The flush alone takes milliseconds, so the dialogs queue the write
// after every keystroke on a background writer and go on; saving at a dialog's OK and at exit waits for it.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "client/ui/state/ui_state.h"

inline constexpr const char* kControlOptionsFileName = "control_options.ini";

// The canonical text: 54 "key=value" lines ending in a line feed, strings quoted with backslash escapes.
std::string SerializeControlOptions(const UiState& ui);

// True and `value` written when `line` is `key`, "=", optional white space, a decimal integer from 0 to `maximum`
// and nothing but white space after it; `value` is untouched otherwise.
bool ParseIntOptionLine(std::string_view line, std::string_view key, std::int32_t& value, std::int32_t maximum);

// Resets the per-file values (custom options 1 to 6 and the sound values to the base file's, the sound choice to
// the server's when known, the whisper partners emptied), then applies every line of `path` in order; a file that
// cannot be opened reads as empty. Afterwards the music and sound rows follow the sound values, the sound settings
// are marked changed and, when the file's sound choice contradicts a known server flag, toggle 13 is queued. A file
// with a "whisper_" line is rewritten at once in canonical form.
void ReadControlOptionsFile(UiState& ui, const std::filesystem::path& path);

// Whether saving may write the files: an offline preview reads the player's files but must leave them as they
// were, whatever its page changes.
enum class ControlOptionsAccess { ReadWrite, ReadOnly };

// Start-up, after `custom_options.ini`: makes `path` the base and the current file, reads it and keeps its values
// as the defaults of every login name. ReadOnly holds for the rest of the run, logouts included: every save then
// succeeds without touching the disk.
void LoadControlOptions(UiState& ui, const std::filesystem::path& path,
                        ControlOptionsAccess access = ControlOptionsAccess::ReadWrite);

// Switches to the file of a login name (compared lower-cased): the previous login's file is saved first and the
// friends, macros and word macros restart from the base file's, with Enter-to-talk on. The same name again reads
// nothing unless the own character name is empty. Does nothing to the files before `LoadControlOptions`.
void LoadPlayerControlOptions(UiState& ui, std::string_view name);

// The folder name of a login name: its lower-cased bytes as two lower-case hex digits each ("Ab_1" 61625f31).
std::string ControlOptionsFolderName(std::string_view name);

// Queues the write of the current file when its canonical text changed since the last queued write, or when that
// write failed; returns at once. Nothing before `LoadControlOptions` (as in self-test and capture runs) and nothing
// when the files are read-only. Writes are done in the order queued, so a login's file queued before the switch to
// the next login is written first.
void QueueControlOptionsSave(UiState& ui);

// Queues as QueueControlOptionsSave does and waits until the file holds the current text. True when nothing had to
// be written or the write succeeded; false leaves the old file as it was, and the next save tries again.
bool SaveControlOptions(UiState& ui);

// Blocks until every write this state has queued is done (written or failed); queues nothing. For a reader of the
// file through another state, which must not see it before the queued text lands.
void WaitForControlOptionsWrites(UiState& ui);

// Word macro n (1 to 10) into `text`, true when it is not empty; any other n gives false and an empty text.
bool GetWordMacro(const UiState& ui, std::int32_t n, std::string& text);

// The spell slot a quick-slot key casts: 1 to 26 for a macro letter a to z, 27 to 52 for A to Z, 0 when the key is
// no quick-slot key or its macro is not one letter.
std::uint8_t GetMacroLetterForKey(const UiState& ui, SDL_Keycode key, std::uint16_t modifiers);
