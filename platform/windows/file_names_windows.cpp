#include <cstring>

#include "platform/file_names.h"

namespace platform {

std::string_view WindowsFileNameOf(ProgramFile file) {
    switch (file) {
        case ProgramFile::Client: return "Tavri Classic.exe";
        case ProgramFile::Patcher: return "Tavri Classic Patcher.exe";
        case ProgramFile::Uninstaller: return "Uninstall Tavri Classic.exe";
        case ProgramFile::Installer: return "Tavri Classic Setup.exe";
        case ProgramFile::Sdl2: return "SDL2.dll";
        case ProgramFile::Sdl2Mixer: return "SDL2_mixer.dll";
        case ProgramFile::Zlib: return "TavriZ.dll";
    }
    return {};
}

std::string_view FileNameOf(ProgramFile file) { return WindowsFileNameOf(file); }

bool HasExecutableSignature(const void* data, std::size_t size) {
    return size >= 2 && std::memcmp(data, "MZ", 2) == 0;
}

}  // namespace platform
