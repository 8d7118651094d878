/*
 * Keeps the program's uninstall entry in one fixed registry key of the current user: it can be
 * written, read, deleted, or given a new version alone. The functions that take a place only
 * compare it with the path of that key and then work on the constant, so a caller's path never
 * chooses what is touched. Writing and reading walk the same two tables of value names and record
 * members, which keeps both in step. No key handle outlives the call that opened it.
 */
#include "platform/uninstall_record.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/backend.h"
#include "platform/fs.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavri Classic";

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Reads one text value; empty when it is missing or of another type.
std::string ReadText(HKEY key, const wchar_t* name) {
    DWORD size = 0;
    // Without a buffer the call only reports the size in bytes, which the string below is made
    // from.
    if (::RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0) {
        return {};
    }
    std::wstring value(size / sizeof(wchar_t), L'\0');
    // A value that grew since its size was asked no longer fits, fails here and reads as empty.
    if (::RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS) return {};
    // The size now holds the bytes really copied, terminating zero included: "1.2" comes back as 8
    // bytes, so 4 units, and the loop below trims them to 3.
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return win32::Narrow(value);
}

}  // namespace

fs::path UninstallRecordPath() {
    // Spelled with the root in front for messages and comparison; the registry calls take the root
    // and kKey separately.
    return fs::path(std::wstring(L"HKEY_CURRENT_USER\\") + kKey);
}

// The whole strings must match apart from letter case: a trailing backslash, forward slashes or
// the short root name HKCU are refused.
bool IsUninstallRecordPlace(const fs::path& place) {
    // Windows has the one key, whatever the environment; the registry ignores the letter case of key names.
    return ::CompareStringOrdinal(place.c_str(), -1, UninstallRecordPath().c_str(), -1, TRUE) == CSTR_EQUAL;
}

namespace {

// The one key under the name a caller gave; false with `error` and errno for anything else.
bool CheckPlace(const fs::path& place, std::string* error) {
    if (IsUninstallRecordPlace(place)) return true;
    SetError(error, "not a place of the uninstall record: " + PathText(place));
    errno = EINVAL;
    return false;
}

}  // namespace

bool WriteUninstallRecordAt(const fs::path& place, const UninstallRecord& record, std::string* error) {
    return CheckPlace(place, error) && WriteUninstallRecord(record, error);
}

bool ReadUninstallRecordAt(const fs::path& place, UninstallRecord& record, std::string* error) {
    return CheckPlace(place, error) && ReadUninstallRecord(record, error);
}

bool DeleteUninstallRecordAt(const fs::path& place, std::string* error) {
    return CheckPlace(place, error) && DeleteUninstallRecord(error);
}

bool WriteUninstallRecord(const UninstallRecord& record, std::string* error) {
    // Checked before the key is created, so a refused record leaves the registry as it was.
    if (!backend::CheckUninstallRecordTexts(record, error)) return false;
    HKEY key = nullptr;
    // Opens the key when it already exists, so values that neither table names stay in it.
    LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                       nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        SetError(error, "cannot create the uninstall key: " + win32::ErrorText(static_cast<DWORD>(status)));
        return false;
    }
    // Texts are stored as UTF-16 with their terminating zero counted in the size, in this order.
    for (const auto& [name, value] : backend::kUninstallRecordTexts) {
        const std::wstring wide = win32::Widen(record.*value);
        // The size is in bytes: "1.0" takes (3 + 1) * 2 = 8.
        const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
        status = ::RegSetValueExW(key, win32::Widen(name).c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(wide.c_str()), bytes);
        // The status carries over to the next loop, which then stops before its first value; what
        // was set earlier stays in the key.
        if (status != ERROR_SUCCESS) break;
    }
    for (const auto& [name, value] : backend::kUninstallRecordNumbers) {
        if (status != ERROR_SUCCESS) break;
        // Copied into a DWORD so that the address and size passed below fit REG_DWORD.
        const DWORD number = record.*value;
        status = ::RegSetValueExW(key, win32::Widen(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                  sizeof number);
    }
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        SetError(error, "cannot write the uninstall key: " + win32::ErrorText(static_cast<DWORD>(status)));
        return false;
    }
    return true;
}

bool SetUninstallRecordVersionAt(const fs::path& place, const std::string& display_version, std::string* error) {
    if (!CheckPlace(place, error)) return false;
    // Only the version is filled in, so that it passes through the same text check as a full
    // write.
    UninstallRecord record;
    record.display_version = display_version;
    if (!backend::CheckUninstallRecordTexts(record, error)) return false;
    // Opened, never created: a record the uninstaller removed meanwhile stays removed.
    HKEY key = nullptr;
    LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key);
    if (status == ERROR_SUCCESS) {
        const std::wstring wide = win32::Widen(display_version);
        status = ::RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    // A key that could not be opened ends here too, so a missing record is reported as a failure.
    if (status != ERROR_SUCCESS) {
        SetError(error, "cannot set the version of the uninstall key: " + win32::ErrorText(static_cast<DWORD>(status)));
        return false;
    }
    return true;
}

bool ReadUninstallRecord(UninstallRecord& record, std::string* error) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        SetError(error, "cannot read the uninstall record " + PathText(UninstallRecordPath()));
        return false;
    }
    // Filled aside and moved over at the end, so the caller's record is unchanged when the key
    // cannot be opened.
    UninstallRecord out;
    for (const auto& [name, value] : backend::kUninstallRecordTexts)
        out.*value = ReadText(key, win32::Widen(name).c_str());
    for (const auto& [name, value] : backend::kUninstallRecordNumbers) {
        DWORD number = 0;
        DWORD size = sizeof number;
        if (::RegGetValueW(key, nullptr, win32::Widen(name).c_str(), RRF_RT_REG_DWORD, nullptr, &number, &size) ==
            ERROR_SUCCESS) {
            // A number that is missing or of another type keeps the default of a fresh record, and
            // the read still succeeds.
            out.*value = number;
        }
    }
    ::RegCloseKey(key);
    record = std::move(out);
    return true;
}

bool DeleteUninstallRecord(std::string* error) {
    if (ShouldFailFileOperation(FileFault::Remove, UninstallRecordPath())) {
        // Saved because building the message may change errno, which the caller gets as the
        // reason.
        const int code = errno;
        SetError(error, "cannot remove the uninstall key: " + std::string(std::strerror(code)));
        errno = code;
        return false;
    }
    // The key with everything below it; a key that is not there is already deleted.
    LSTATUS status = ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    // If the tree call has already taken the key itself, this one gives ERROR_FILE_NOT_FOUND,
    // which counts as success below.
    if (status == ERROR_SUCCESS) status = ::RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
    SetError(error, "cannot remove the uninstall key: " + win32::ErrorText(static_cast<DWORD>(status)));
    // Set after the message is built, so that nothing in between can replace it.
    win32::SetErrnoFromWin32(static_cast<DWORD>(status));
    return false;
}

}  // namespace platform
