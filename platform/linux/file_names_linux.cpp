#include <cstring>

#include "platform/file_names.h"

namespace platform {

std::string_view FileNameOf(ProgramFile file) {
    switch (file) {
        case ProgramFile::Client: return "Tavri Classic";
        case ProgramFile::Patcher: return "Tavri Classic Patcher";
        case ProgramFile::Uninstaller: return "Uninstall Tavri Classic";
        case ProgramFile::Installer: return "Tavri Classic Setup";
        case ProgramFile::Sdl2: return "libSDL2-2.0.so.0";
        case ProgramFile::Sdl2Mixer: return "libSDL2_mixer-2.0.so.0";
        case ProgramFile::Zlib: return "libz.so.1";
    }
    return {};
}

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

bool HasExecutableSignature(const void* data, std::size_t size) {
    return size >= 4 && std::memcmp(data, "\x7f" "ELF", 4) == 0;
}

// Every byte but the separator is a name byte here; the separator never reaches this check.
bool IsStorableFileName(std::string_view name) { return !name.empty(); }

}  // namespace platform
