/*
 * Compares two folder paths as text first and on disk second. SameFolder asks the file system when
 * the normalized keys differ, so equal spellings match even if the folder does not exist, while a
 * link and its target can still be found equal.
 */
#include "common/folder_identity.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/ascii_case.h"
#include "platform/fs.h"

std::string LexicallyNormalFolder(std::string_view folder) {
    return platform::PathText(platform::PathFromText(folder).lexically_normal());
}

namespace {

// The normal form without trailing separators; a root ("/", "C:\\") keeps its own.
std::string FolderKey(std::string_view folder) {
    std::string normal = LexicallyNormalFolder(folder);
    const std::size_t root = platform::PathText(platform::PathFromText(normal).root_path()).size();
    // "/games/" becomes "/games", but "/" stays, since its root is one character long. A relative
    // path has a root of length 0, and the floor of 1 keeps its first character.
    while (normal.size() > std::max<std::size_t>(root, 1) && platform::IsPathSeparator(normal.back()))
        normal.pop_back();
    return normal;
}

}  // namespace

bool SameEntryName(std::string_view a, std::string_view b) {
    return platform::kPathSeparator == '\\' ? EqualsIgnoringAsciiCase(a, b) : a == b;
}

bool SameFolder(std::string_view a, std::string_view b) {
    const std::filesystem::path first = platform::PathFromText(a);
    const std::filesystem::path second = platform::PathFromText(b);
    // A relative path matches nothing, not even itself.
    if (!first.is_absolute() || !second.is_absolute()) return false;
    const std::string x = FolderKey(a);
    const std::string y = FolderKey(b);
    if (SameEntryName(x, y)) return true;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(first, second, ec);
    return same && !ec;
}
