#include "common/running_game.h"

#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/process_wait.h"

namespace fs = std::filesystem;

namespace {

bool IsLibrary(platform::ProgramFile program) {
    return program == platform::ProgramFile::Sdl2 || program == platform::ProgramFile::Sdl2Mixer ||
           program == platform::ProgramFile::Zlib;
}

bool Counts(platform::ProgramFile program, platform::ProgramFile asking) {
    return program != platform::ProgramFile::Installer && program != asking;
}

}  // namespace

std::string RunningGameFile(const fs::path& folder, platform::ProgramFile asking) {
    const auto first_in_use = [&](bool libraries) {
        for (platform::ProgramFile program : platform::kProgramFiles) {
            if (!Counts(program, asking) || IsLibrary(program) != libraries) continue;
            const fs::path file = folder / platform::FileNameOf(program);
            if (platform::IsProgramInUse(file)) return platform::PathText(file);
        }
        return std::string();
    };
    if (std::string program = first_in_use(false); !program.empty()) return program;
    // A game that runs on from a file no longer at its name: replaced by the patcher (the old one moved aside into
    // its work folder, or gone), or removed. The file it runs from is named before a library it loaded (Windows
    // holds those too).
    std::vector<std::string> ignored;
    for (platform::ProgramFile program : platform::kProgramFiles) {
        if (!Counts(program, asking)) ignored.emplace_back(platform::FileNameOf(program));
    }
    if (std::string moved = platform::PathText(platform::ProgramRunningInside(folder, ignored)); !moved.empty()) {
        return moved;
    }
    return first_in_use(true);
}
