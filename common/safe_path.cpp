/*
 * Checks relative paths as text, without touching the disk. PathElements splits a path at both
 * kinds of separator on every system, and the two checks judge the elements it returns.
 */
#include "common/safe_path.h"

#include "common/ascii_case.h"
#include "platform/file_names.h"

namespace {
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}
}  // namespace

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return false;
    if (IsSeparator(path[0])) return false;  // also covers "\\server" and "//device" prefixes
    for (const std::string_view element : PathElements(path)) {
        // Only an element that is exactly ".." is refused; "a..b" passes this test.
        if (element == "..") return false;
    }
    return true;
}

bool IsStorablePath(std::string_view path) {
    for (const std::string_view element : PathElements(path)) {
        if (!platform::IsStorableFileName(element)) return false;
    }
    return true;
}

std::vector<std::string_view> PathElements(std::string_view path) {
    std::vector<std::string_view> elements;
    std::size_t start = 0;
    // An end at path.size() sets start one past it, which ends the loop. "a//./b/" gives "a" and
    // "b".
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view element = path.substr(start, end - start);
        if (!element.empty() && element != ".") elements.push_back(element);
        start = end + 1;
    }
    return elements;
}
