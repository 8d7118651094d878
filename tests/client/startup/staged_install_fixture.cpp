#include "tests/client/startup/staged_install.h"

#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

StagedInstall::StagedInstall(bool package) {
    fs::copy(kSampleInstall, Root(), fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::copy_file(kBuildBin / "Tavri Classic", Root() / "Tavri Classic");
    if (!package) fs::remove(Root() / "Tavri.tca");
    for (const char* folder : {"tmp", "user", "work"}) fs::create_directories(folder_ / folder);
}

namespace {

// The software renderer draws into a plain window surface: left to itself, SDL backs the offscreen window's
// surface with an OpenGL texture, and that library keeps allocations past exit that would fail a sanitizer run.
std::string Environment(const fs::path& folder, const fs::path& temp_root) {
    return "cd '" + (folder / "work").string() + "' && env -u DISPLAY -u TAVRI_ASSUME_ANSWER TMPDIR='" +
           temp_root.string() + "' LOCALAPPDATA='" + (folder / "user").string() +
           "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software "
           "SDL_FRAMEBUFFER_ACCELERATION=0 ";
}

std::string CommandLine(const fs::path& folder, const fs::path& temp_root, const fs::path& program,
                        const std::string& arguments, const std::string& environment) {
    return Environment(folder, temp_root) + environment + " '" + program.string() + "' " + arguments;
}

}  // namespace

ProgramRun StagedInstall::Run(const std::string& arguments, const std::string& environment) const {
    return RunCommandLine(CommandLine(folder_.path(), TempRoot(), Root() / "Tavri Classic", arguments, environment));
}

ProgramRun StagedInstall::Run(const std::string& arguments, const std::string& environment, std::string& errors) const {
    // A file of its own per run, so that runs at once on one install keep their streams apart.
    fs::path error_file;
    const int fd = platform::MakePrivateTempFile(folder_.path(), "stderr-", error_file);
    if (fd >= 0) ::close(fd);
    const ProgramRun run = RunCommandLine(
        "{ " + CommandLine(folder_.path(), TempRoot(), Root() / "Tavri Classic", arguments, environment) + " 2>'" +
        error_file.string() + "'; }");
    errors.clear();
    platform::ReadFileBytes(error_file, errors);
    std::error_code ec;
    fs::remove(error_file, ec);
    return run;
}

ProgramRun StagedInstall::RunScript(const std::string& script) const {
    const fs::path file = folder_.Write("script.sh", script);
    return RunCommandLine(Environment(folder_.path(), TempRoot()) + "CLIENT='" + (Root() / "Tavri Classic").string() +
                          "' bash '" + file.string() + "'");
}

void StagedInstall::Replace(const fs::path& relative, const std::string& bytes) const {
    Remove(relative);
    fs::create_directories((Root() / relative).parent_path());
    std::ofstream(Root() / relative, std::ios::binary) << bytes;
}

void StagedInstall::Remove(const fs::path& relative) const {
    std::error_code ec;
    fs::remove(Root() / relative, ec);
}

bool StagedInstall::TempEmpty() const {
    return fs::is_empty(TempRoot());
}
