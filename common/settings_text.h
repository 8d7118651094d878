// Pieces that the settings files share. Each file keeps its own rules (white space, comments, case,
// size limits, repeated keys); these helpers are only the parts that are really the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// True when the text starts with the UTF-8 byte-order mark EF BB BF.
bool HasUtf8Bom(std::string_view text);

// Removes a leading byte-order mark (only when the text is at least 3 bytes long), then every leading and
// trailing byte that the C locale counts as white space (space, \t, \n, \v, \f, \r).
std::string StripBomAndTrim(std::string_view text);

// Removes leading and trailing blanks, tabs, carriage returns and line feeds.
std::string TrimWhitespace(std::string_view text);

// Cuts a line at its first ';' or '#'.
std::string_view CutComment(std::string_view line);

// Splits at line feeds; a final line without a line feed is kept, an empty tail is not.
std::vector<std::string_view> SplitLines(std::string_view text);

// Reads leniently like C's strtol: leading white space, an optional sign, then the leading digits.
// False when no digit follows or the value is outside the signed 32-bit range.
bool ParseLeadingInt32(std::string_view text, int& value);

// What reading a settings file found. Only a regular file is read: a FIFO, a device or a folder of that name is
// never opened for reading, so nothing waits on it.
enum class SettingsFileRead { Read, Missing, NotRegular, Unreadable, TooLarge };

// What a file longer than the limit gives: nothing (TooLarge), or its first `limit` bytes.
enum class SettingsFileLimit { Refuse, Cut };

// The size up to which the lenient readers take a file; every real settings file is a few hundred bytes.
inline constexpr std::uint64_t kSettingsFileMaxBytes = 1u << 20;

// Reads a settings file whole into `text` (emptied unless Read). Missing: no entry of that name (a dangling link
// too); NotRegular, Unreadable, TooLarge: the file is refused.
SettingsFileRead ReadSettingsFile(const std::filesystem::path& path, std::string& text, std::uint64_t limit,
                                  SettingsFileLimit over = SettingsFileLimit::Refuse);

// Says on the standard error stream, in one "[Settings] " line, that a refused file counts as missing; once per
// path in a run, however often the file is read. Nothing for Read and Missing.
void ReportRefusedSettingsFile(const std::filesystem::path& path, SettingsFileRead result, std::uint64_t limit);

// ReadSettingsFile, reporting a refusal: true only when the file was read. For the readers to which a refused file
// is simply a missing one.
bool ReadSettingsText(const std::filesystem::path& path, std::string& text, std::uint64_t limit = kSettingsFileMaxBytes,
                      SettingsFileLimit over = SettingsFileLimit::Refuse);

// Writes a settings file: creates the folder and its parents, then writes through a temporary file
// (target name + ".tmp-<pid>") that atomically replaces the old file. A failed save leaves the old file
// byte-identical and no temporary file behind.
bool SaveSettingsFile(const std::filesystem::path& path, std::string_view text);
