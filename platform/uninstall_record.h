// The per-user record that tells the desktop (and the uninstaller) where the game is installed and how to remove
// it. It lives in the user's settings (a file on Linux, the registry on Windows), never inside the install folder,
// so that removing the folder cannot take the record's own home with it half-way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct UninstallRecord {
    std::string display_name;
    std::string display_version;
    std::string publisher;
    std::string install_location;
    std::string display_icon;
    std::string uninstall_string;
    std::uint32_t no_modify = 0;
    std::uint32_t no_repair = 0;
};

// Linux: $XDG_CONFIG_HOME/tavri-classic/uninstall.ini ($HOME/.config when the variable is unset, empty or
// relative); empty when neither names a folder. Windows: the current user's uninstall key,
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavri Classic, shown by that name.
std::filesystem::path UninstallRecordPath();

// Whether `place` is where UninstallRecordPath puts a record in some run's environment (Linux: a file
// "tavri-classic/uninstall.ini" at an absolute path; Windows: the one key). The uninstaller takes a place an install
// wrote down only when it is one.
bool IsUninstallRecordPlace(const std::filesystem::path& place);

// Writes the eight values in their fixed order through an atomic replace. Refused when a value holds a line
// break or another control character (the file is line-based), or when the record's file would lie inside the
// install location. The At forms use the record at `place` (IsUninstallRecordPlace) in place of
// UninstallRecordPath: one that another run's environment named.
bool WriteUninstallRecord(const UninstallRecord& record, std::string* error = nullptr);
bool WriteUninstallRecordAt(const std::filesystem::path& place, const UninstallRecord& record,
                            std::string* error = nullptr);

// Reads the record back; false when there is none or it cannot be read.
bool ReadUninstallRecord(UninstallRecord& record, std::string* error = nullptr);
bool ReadUninstallRecordAt(const std::filesystem::path& place, UninstallRecord& record, std::string* error = nullptr);

// The version a record shows for the installed release (the first line of Tavri.version, one CR at its end
// dropped): the release when it is 1 to 32 digits and dots, which the system's list of programs can sort, else
// "1.0.4".
inline constexpr std::string_view kDefaultRecordVersion = "1.0.4";
std::string RecordDisplayVersion(std::string_view release);

// Changes only the version that the record at `place` (IsUninstallRecordPlace) shows; never makes a record. False
// with `error` when there is none or it cannot be written.
bool SetUninstallRecordVersionAt(const std::filesystem::path& place, const std::string& display_version,
                                 std::string* error = nullptr);

// Removes the record (and its folder when that is then empty). True when no record is left; false with `error` and
// errno (EROFS, EACCES, ...) when it stays.
bool DeleteUninstallRecord(std::string* error = nullptr);
bool DeleteUninstallRecordAt(const std::filesystem::path& place, std::string* error = nullptr);

}  // namespace platform
