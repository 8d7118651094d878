/*
 * Stores the uninstall record as a small text file of key=value lines,
 * tavri-classic/uninstall.ini, below the user's settings folder. Functions without a path work out
 * the place themselves and hand over to their At counterparts, which refuse a place of any other
 * shape before they touch a file. Writing and reading walk the same two tables of keys and record
 * fields in backend, so the two directions agree on the format. Changing the version is a read, a
 * change in memory and a full rewrite.
 */
#include "platform/uninstall_record.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/backend.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/text_lines.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kRecordFileLimit = 64 * 1024;

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// True when `inner` is `outer` or lies below it, after resolving what exists of both paths.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components, so /opt/app2 is not inside /opt/app: the relative path is
    // "../app2". Equal paths give "." and count as inside. An empty result means that no relative
    // path exists, which counts as outside.
    std::error_code ec;
    fs::path a = fs::weakly_canonical(inner, ec);
    if (ec) a = inner.lexically_normal();
    fs::path b = fs::weakly_canonical(outer, ec);
    if (ec) b = outer.lexically_normal();
    fs::path relative = a.lexically_relative(b);
    return !relative.empty() && *relative.begin() != "..";
}

// Ten digits are the length of 4294967295, and the largest ten-digit number fits 64 bits easily,
// so the sum cannot overflow before the range check. On failure `value` keeps what it held.
bool ParseUint32(std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

// A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME. The empty path means that
// neither gives an absolute folder; callers must expect it.
fs::path UninstallRecordPath() {
    fs::path base;
    auto config = GetEnvironment("XDG_CONFIG_HOME");
    if (config && !config->empty() && PathFromText(*config).is_absolute()) {
        base = PathFromText(*config);
    } else {
        auto home = GetEnvironment("HOME");
        if (!home || home->empty() || !PathFromText(*home).is_absolute()) return {};
        base = PathFromText(*home) / ".config";
    }
    return base / "tavri-classic" / "uninstall.ini";
}

namespace {

// The record's file: its values in their fixed order, through an atomic replace. A temporary that a killed run
// left beside it goes first: it would otherwise keep the record's folder from being removed with the record.
bool WriteRecordFile(const fs::path& path, const UninstallRecord& record, std::string* error) {
    RemoveDeadRunTemporaries(path);
    std::string text = "; Tavri Classic uninstall entry\n";
    // Values go in as they are, without escaping, and a line feed would begin a new line of the
    // record; both callers therefore run CheckUninstallRecordTexts first.
    for (const auto& [key, value] : backend::kUninstallRecordTexts)
        text += std::string(key) + '=' + record.*value + '\n';
    for (const auto& [key, value] : backend::kUninstallRecordNumbers) {
        text += std::string(key) + '=' + std::to_string(record.*value) + '\n';
    }
    AtomicWriteOptions options;
    options.mode = 0600;
    return WriteFileAtomic(path, text, error, options);
}

}  // namespace

// Looks only at the path's text: any absolute path ending in tavri-classic/uninstall.ini passes,
// whether or not it exists.
bool IsUninstallRecordPlace(const fs::path& place) {
    return place.is_absolute() && place.filename() == "uninstall.ini" &&
           place.parent_path().filename() == "tavri-classic";
}

namespace {

// A place the caller gave: UninstallRecordPath's of this run, else one that IsUninstallRecordPlace takes.
bool CheckPlace(const fs::path& place, std::string* error) {
    // Tested first because the shape check below refuses an empty path too, but could not tell the
    // user about HOME.
    if (place.empty()) {
        SetError(error, "no settings folder for the uninstall record (HOME is not set)");
        errno = ENOENT;
        return false;
    }
    if (!IsUninstallRecordPlace(place)) {
        SetError(error, "not a place of the uninstall record: " + PathText(place));
        errno = EINVAL;
        return false;
    }
    return true;
}

}  // namespace

bool WriteUninstallRecord(const UninstallRecord& record, std::string* error) {
    return WriteUninstallRecordAt(UninstallRecordPath(), record, error);
}

bool WriteUninstallRecordAt(const fs::path& path, const UninstallRecord& record, std::string* error) {
    if (!CheckPlace(path, error)) return false;
    if (!backend::CheckUninstallRecordTexts(record, error)) return false;
    // Removing the install folder would take a record inside it along. The test comes before
    // CreateFolders, so a refused record leaves no new folder behind.
    if (!record.install_location.empty() && IsInside(path, PathFromText(record.install_location))) {
        SetError(error, "the uninstall record would lie inside the install folder: " + PathText(path));
        return false;
    }
    if (!CreateFolders(path.parent_path(), error)) return false;
    return WriteRecordFile(path, record, error);
}

// Needs a readable record and never creates one. Comments and unknown keys in the old file are
// lost, since only the fields of UninstallRecord are written back.
bool SetUninstallRecordVersionAt(const fs::path& path, const std::string& display_version, std::string* error) {
    UninstallRecord record;
    if (!ReadUninstallRecordAt(path, record, error)) return false;
    record.display_version = display_version;
    if (!backend::CheckUninstallRecordTexts(record, error)) return false;
    return WriteRecordFile(path, record, error);
}

bool ReadUninstallRecord(UninstallRecord& record, std::string* error) {
    return ReadUninstallRecordAt(UninstallRecordPath(), record, error);
}

bool ReadUninstallRecordAt(const fs::path& path, UninstallRecord& record, std::string* error) {
    std::string text;
    if (!CheckPlace(path, nullptr) || !ReadFileBytes(path, text, kRecordFileLimit)) {
        SetError(error, "cannot read the uninstall record " + PathText(path));
        return false;
    }
    // Filled apart from the caller's record, which stays untouched when the file cannot be read.
    // Keys missing from the file keep their defaults.
    UninstallRecord out;
    ForEachLine(text, [&](std::string_view line) {
        // The first '=' splits the line, so a value may contain more of them: "a=b=c" is key "a"
        // with value "b=c". Nothing is trimmed, and the last of repeated text keys wins.
        std::size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '#' || equals == std::string_view::npos) return;
        std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        for (const auto& [name, field] : backend::kUninstallRecordTexts) {
            if (key == name) out.*field = value;
        }
        for (const auto& [name, number] : backend::kUninstallRecordNumbers) {
            // A malformed number is skipped and does not fail the read; the field keeps its
            // earlier value.
            if (key == name) ParseUint32(value, out.*number);
        }
    });
    record = std::move(out);
    return true;
}

bool DeleteUninstallRecord(std::string* error) {
    const fs::path path = UninstallRecordPath();
    // Without a settings folder there is no record to delete, which counts as success here, while
    // DeleteUninstallRecordAt refuses an empty path.
    return path.empty() || DeleteUninstallRecordAt(path, error);
}

bool DeleteUninstallRecordAt(const fs::path& path, std::string* error) {
    if (!CheckPlace(path, error)) return false;
    if (!RemoveFile(path)) {
        // Kept aside because building the message may change errno, which the caller is meant to
        // find as the removal left it.
        const int code = errno;
        SetError(error, "cannot remove " + PathText(path) + ": " + std::strerror(code));
        errno = code;
        return false;
    }
    // Only an empty folder goes; anything else that was put there stays, but not a killed run's temporary.
    RemoveDeadRunTemporaries(path);
    ::rmdir(path.parent_path().c_str());
    // Success even when the folder stays, since the record itself is gone.
    return true;
}

}  // namespace platform
