// The one table of program and library file names, so that every allow-list, manifest, fixture,
// required-file list and shortcut uses this system's names.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

enum class ProgramFile {
    Client,       // the game client
    Patcher,      // the update program
    Uninstaller,  // the installer's copy that removes an install
    Installer,    // the set-up program
    Sdl2,         // SDL2 runtime beside the client
    Sdl2Mixer,    // SDL2_mixer runtime beside the client
    Zlib,         // the compression library bound at run time
};

// The systems the programs are built for.
enum class TargetSystem { Linux, Windows };

inline constexpr ProgramFile kProgramFiles[] = {ProgramFile::Client,    ProgramFile::Patcher, ProgramFile::Uninstaller,
                                                ProgramFile::Installer, ProgramFile::Sdl2,    ProgramFile::Sdl2Mixer,
                                                ProgramFile::Zlib};

// The system this program runs on.
TargetSystem ThisSystem();

// Name of the file on this system ("Tavri Classic", "libz.so.1", ...).
std::string_view FileNameOf(ProgramFile file);

// Name of the file on the given system, whichever system runs this (make-installer builds installers for both).
std::string_view FileNameOn(TargetSystem system, ProgramFile file);

// Name the file has on Windows ("Tavri Classic.exe", "TavriZ.dll", ...), for texts that quote it.
std::string_view WindowsFileNameOf(ProgramFile file);

// The system whose executables begin with these bytes: "MZ" Windows, ELF Linux; false for anything else.
bool ExecutableSystemOf(const void* data, std::size_t size, TargetSystem& system);

// True when the bytes start like an executable image of this system (ELF here, "MZ" on Windows).
bool HasExecutableSignature(const void* data, std::size_t size);

// True when this system keeps a file or folder under exactly this name (one element of a path). Windows refuses the
// device names (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$, with or without an extension), a name
// that ends in a dot or a blank (which it would silently shorten), the characters < > : " | ? * and control
// characters; Linux refuses only an empty name.
bool IsStorableFileName(std::string_view name);

// The install's data files, named alike on every system: the asset package, and the line that records the
// installed release (the installer writes it, the patcher rewrites it, the uninstall record shows it).
inline constexpr std::string_view kAssetPackageFileName = "Tavri.tca";
inline constexpr std::string_view kVersionFileName = "Tavri.version";

// Mode that executables written by the programs get.
inline constexpr unsigned kExecutableMode = 0755;

}  // namespace platform
