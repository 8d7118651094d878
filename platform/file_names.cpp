// Both systems' names, whichever system this runs on: make-installer on one system builds installers for either.
#include "platform/file_names.h"

#include <cstring>

namespace platform {

// Maps each program or library to its fixed file name per system, and tells from a file's first
// bytes which system it was built for. The names are string literals, so the returned views stay
// valid for the whole run. A ProgramFile value without a case in the switch yields an empty name.
std::string_view FileNameOn(TargetSystem system, ProgramFile file) {
    const bool windows = system == TargetSystem::Windows;
    switch (file) {
        case ProgramFile::Client:
            return windows ? "Tavri Classic.exe" : "Tavri Classic";
        case ProgramFile::Patcher:
            return windows ? "Tavri Classic Patcher.exe" : "Tavri Classic Patcher";
        case ProgramFile::Uninstaller:
            return windows ? "Uninstall Tavri Classic.exe" : "Uninstall Tavri Classic";
        case ProgramFile::Installer:
            return windows ? "Tavri Classic Setup.exe" : "Tavri Classic Setup";
        case ProgramFile::Sdl2:
            return windows ? "SDL2.dll" : "libSDL2-2.0.so.0";
        case ProgramFile::Sdl2Mixer:
            return windows ? "SDL2_mixer.dll" : "libSDL2_mixer-2.0.so.0";
        case ProgramFile::Zlib:
            return windows ? "TavriZ.dll" : "libz.so.1";
    }
    return {};
}

std::string_view WindowsFileNameOf(ProgramFile file) {
    return FileNameOn(TargetSystem::Windows, file);
}

// The size is checked before each compare, so a short or empty buffer is never read past its end;
// on false, `system` keeps the caller's value.
bool ExecutableSystemOf(const void* data, std::size_t size, TargetSystem& system) {
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the E would join \x7f.
    if (size >= 4 && std::memcmp(data,
                                 "\x7f"
                                 "ELF",
                                 4) == 0) {
        system = TargetSystem::Linux;
        return true;
    }
    if (size >= 2 && std::memcmp(data, "MZ", 2) == 0) {
        system = TargetSystem::Windows;
        return true;
    }
    return false;
}

}  // namespace platform
