/*
 * Lists the paths at which the system's volumes are attached, by walking the volumes one after
 * another and asking each for its paths.
 */
#include "platform/mounts.h"

#include <windows.h>

#include "platform/fs.h"

namespace platform {

bool ReadMountPoints(std::vector<std::filesystem::path>& out, std::string* error) {
    // Every path at which a volume is attached: drive roots and folders that are volume mount points.
    out.clear();
    wchar_t volume[MAX_PATH + 1] = {};
    HANDLE search = ::FindFirstVolumeW(volume, MAX_PATH + 1);
    if (search == INVALID_HANDLE_VALUE) {
        if (error) *error = "cannot list the volumes";
        return false;
    }
    do {
        DWORD length = 0;
        ::GetVolumePathNamesForVolumeNameW(volume, nullptr, 0, &length);
        // In a do-while, continue still evaluates the condition, so a skipped volume moves the
        // search on to the next.
        if (length == 0) continue;
        std::wstring names(length, L'\0');
        if (!::GetVolumePathNamesForVolumeNameW(volume, names.data(), length, &length)) continue;
        // The names stand back to back, each with its own NUL, and an empty name ends the list.
        for (const wchar_t* name = names.c_str(); *name != L'\0'; name += std::wcslen(name) + 1) {
            std::wstring point = name;
            // "C:\" has 3 characters and keeps its backslash, since "C:" alone means the drive's
            // current folder; "D:\data\" becomes "D:\data".
            if (point.size() > 3 && point.back() == L'\\') point.pop_back();
            out.emplace_back(point);
        }
    } while (::FindNextVolumeW(search, volume, MAX_PATH + 1));
    ::FindVolumeClose(search);
    if (out.empty()) {
        if (error) *error = "no volume is mounted anywhere";
        return false;
    }
    return true;
}

}  // namespace platform
