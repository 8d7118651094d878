/*
 * Finds a file whose spelling differs in letter case by listing its folder, which is done only
 * when the exact path does not exist. Only the last component of a path is matched.
 */
#include "client/data/archives/file_name_case.h"

#include <system_error>

#include "common/ascii_case.h"

namespace fs = std::filesystem;

fs::path FindFileIgnoringCase(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return {};
    std::string best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return {};
        std::string candidate = it->path().filename().string();
        // Directory order is unspecified, so taking the smallest name keeps the choice stable:
        // `A.dat` wins over `a.dat`.
        if (EqualsIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    if (best.empty()) return {};
    return folder / best;
}

fs::path ResolveFileNameCase(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    fs::path found = FindFileIgnoringCase(path.parent_path(), path.filename().string());
    return found.empty() ? path : found;
}
