#include "tests/client/startup/staged_install.h"

#include <fstream>

namespace fs = std::filesystem;

StagedInstall::StagedInstall(bool package) {
    fs::copy(kSampleInstall, Root(), fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::copy_file(kBuildBin / "Tavri Classic", Root() / "Tavri Classic");
    if (!package) fs::remove(Root() / "Tavri.tca");
    for (const char* folder : {"tmp", "user", "work"}) fs::create_directories(folder_ / folder);
}

ProgramRun StagedInstall::Run(const std::string& arguments, const std::string& environment) const {
    const std::string quoted = "'" + (Root() / "Tavri Classic").string() + "'";
    return RunCommandLine("cd '" + (folder_ / "work").string() + "' && env -u DISPLAY -u TAVRI_ASSUME_ANSWER TMPDIR='" +
                          TempRoot().string() + "' LOCALAPPDATA='" + (folder_ / "user").string() +
                          "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software " +
                          environment + " " + quoted + " " + arguments);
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
