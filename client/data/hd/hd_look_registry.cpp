#include "client/data/hd/hd_look_registry.h"

#include <system_error>

#include "client/data/archives/file_name_case.h"
#include "common/settings_text.h"
#include "platform/fs.h"

namespace {

constexpr const char* kCannotOpen = "HD look registry tidak dapat dibuka.";
constexpr const char* kBadLook = "HD registry: nomor look tidak valid.";
constexpr const char* kOutsideFolder = "HD registry: paket harus berada di folder registry.";
constexpr const char* kPackageMissing = "HD registry: paket karakter tidak ditemukan.";
constexpr const char* kDuplicateLook = "HD registry: nomor look duplikat.";
constexpr const char* kIncomplete = "HD registry tidak lengkap.";

// A registry names at most 65536 looks, each on a line of at most 263 bytes (five digits, "=", a file name of 255
// bytes and CR LF); as many bytes again leave room for the format line, comments and blank lines.
constexpr std::uint64_t kRegistryMaxBytes = 2 * 65536 * 263;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// A whole number: leading blanks and a sign, then digits up to the end.
bool ParseLookNumber(std::string_view text, std::uint16_t& look) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        if (value > 0xFFFF) return false;
    }
    if (negative && value != 0) return false;
    look = static_cast<std::uint16_t>(value);
    return true;
}

bool StaysInFolder(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

// The package's path, found ignoring letter case when it is not there as spelled (registries written on
// Windows); empty when there is no regular file of that name.
std::filesystem::path FindPackage(const std::filesystem::path& folder, std::string_view name) {
    // A name with a NUL in it would be cut short by the system and name another file.
    if (name.find('\0') != std::string_view::npos) return {};
    const std::filesystem::path path = ResolveFileNameCase(folder / std::filesystem::path(std::string(name)));
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::filesystem::path{};
}

}  // namespace

bool ParseHdLookRegistryText(std::string_view text, const std::filesystem::path& folder, HdLookRegistry& registry,
                             std::string& error) {
    HdLookRegistry read;
    bool format_seen = false;
    for (std::string_view line : SplitLines(text)) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line == "format=1") {
            format_seen = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        std::uint16_t look = 0;
        if (equals == std::string_view::npos || !ParseLookNumber(line.substr(0, equals), look)) {
            error = kBadLook;
            return false;
        }
        const std::string_view name = line.substr(equals + 1);
        if (!StaysInFolder(name)) {
            error = kOutsideFolder;
            return false;
        }
        std::filesystem::path path = FindPackage(folder, name);
        if (path.empty()) {
            error = kPackageMissing;
            return false;
        }
        if (read.contains(look)) {
            error = kDuplicateLook;
            return false;
        }
        read[look].package_path = std::move(path);
    }
    if (!format_seen || read.empty()) {
        error = kIncomplete;
        return false;
    }
    registry = std::move(read);
    return true;
}

bool ReadHdLookRegistry(const std::filesystem::path& file, HdLookRegistry& registry, std::string& error) {
    if (platform::OpenForReading(file).fd < 0) {
        error = kCannotOpen;
        return false;
    }
    std::string text;
    if (!platform::ReadFileBytes(file, text, kRegistryMaxBytes)) {
        error = kIncomplete;
        return false;
    }
    return ParseHdLookRegistryText(text, file.parent_path(), registry, error);
}

void DestroyHdLookRegistryTextures(HdLookRegistry& registry) {
    for (auto& [look, entry] : registry) DestroyHdRgbaTextures(entry.package);
}
