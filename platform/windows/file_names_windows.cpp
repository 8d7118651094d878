/*
 * Answers for Windows which system this is, what a program file is called, whether data starts
 * like an executable and whether a name can be stored. The name check works on the text alone and
 * never asks the disk.
 */
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/file_names.h"

namespace platform {

TargetSystem ThisSystem() {
    return TargetSystem::Windows;
}

std::string_view FileNameOf(ProgramFile file) {
    return FileNameOn(TargetSystem::Windows, file);
}

bool HasExecutableSignature(const void* data, std::size_t size) {
    return size >= 2 && std::memcmp(data, "MZ", 2) == 0;
}

bool IsStorableFileName(std::string_view name) {
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    for (char c : name) {
        // The cast keeps bytes from 0x80 up from counting as negative, and so as control
        // characters.
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"|?*", c) != nullptr) return false;
    }
    // A device name stays the device with any extension ("NUL.txt") and with blanks before the dot.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : kDevices) {
        if (stem == device) return false;
    }
    // "com1.txt" has become "COM1" by now and is refused; "COM0" and "COM10" pass.
    const bool numbered = stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT"));
    return !(numbered && stem[3] >= '1' && stem[3] <= '9');
}

}  // namespace platform
