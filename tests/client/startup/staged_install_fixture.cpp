#include "tests/client/startup/staged_install.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/fs.h"

namespace fs = std::filesystem;

StagedInstall::StagedInstall(bool package) {
#ifdef _WIN32
    // Windows keeps one sharing state per file, not per name: while another test's client holds the build's file,
    // a hard link to it can be neither removed nor replaced, so each install gets copies there.
    fs::copy(kSampleInstall, Root(), fs::copy_options::recursive);
#else
    fs::copy(kSampleInstall, Root(), fs::copy_options::recursive | fs::copy_options::create_hard_links);
#endif
    CopyBuildProgram(kBuildBin / kClientName, Root());
    if (!package) fs::remove(Root() / "Tavri.tca");
    for (const char* folder : {"tmp", "user", "work"}) fs::create_directories(folder_ / folder);
}

namespace {

// The software renderer draws into a plain window surface: left to itself, SDL backs the offscreen window's
// surface with an OpenGL texture, and that library keeps allocations past exit that would fail a sanitizer run.
// The caller's changes come last and win.
std::vector<EnvChange> Environment(const fs::path& folder, const fs::path& temp_root,
                                   const std::vector<EnvChange>& changes) {
    const std::string temp = platform::PathText(temp_root);
    std::vector<EnvChange> all = {{"DISPLAY", std::nullopt},
                                  {"TAVRI_ASSUME_ANSWER", std::nullopt},
                                  {"TMPDIR", temp},
                                  {"TMP", temp},
                                  {"TEMP", temp},
                                  {"LOCALAPPDATA", platform::PathText(folder / "user")},
                                  {"SDL_VIDEODRIVER", "offscreen"},
                                  {"SDL_AUDIODRIVER", "dummy"},
                                  {"SDL_RENDER_DRIVER", "software"},
                                  {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
    all.insert(all.end(), changes.begin(), changes.end());
    return all;
}

}  // namespace

ProgramRun StagedInstall::Run(const std::vector<std::string>& arguments,
                              const std::vector<EnvChange>& environment) const {
    ProgramRun run =
        RunProgram(Client(), arguments, folder_ / "work", Environment(folder_.path(), TempRoot(), environment));
    run.output = WithLfLineEnds(std::move(run.output));
    return run;
}

ProgramRun StagedInstall::Run(const std::vector<std::string>& arguments, const std::vector<EnvChange>& environment,
                              std::string& errors) const {
    // A file of its own per run, so that runs at once on one install keep their streams apart.
    fs::path error_file;
    platform::MakePrivateTempFile(folder_.path(), "stderr-", error_file);
    ProgramRun run = RunProgram(Client(), arguments, folder_ / "work",
                                Environment(folder_.path(), TempRoot(), environment), error_file);
    errors.clear();
    platform::ReadFileBytes(error_file, errors, 1 << 20);
    run.output = WithLfLineEnds(std::move(run.output));
    errors = WithLfLineEnds(std::move(errors));
    std::error_code ec;
    fs::remove(error_file, ec);
    return run;
}

#ifndef _WIN32
ProgramRun StagedInstall::RunScript(const std::string& script) const {
    const fs::path file = folder_.Write("script.sh", script);
    std::string line = "cd '" + (folder_ / "work").string() + "' && env";
    for (const EnvChange& change : Environment(folder_.path(), TempRoot(), {})) {
        line += change.value ? " " + change.name + "='" + *change.value + "'" : " -u " + change.name;
    }
    return RunCommandLine(line + " CLIENT='" + Client().string() + "' bash '" + file.string() + "'");
}
#endif

void StagedInstall::Replace(const fs::path& relative, const std::string& bytes) const {
    // The old file goes first and is never written in place: it may be a hard link to the build's sample install.
    std::error_code ec;
    fs::remove(Root() / relative, ec);
    if (ec) {
        ADD_FAILURE() << "cannot replace " << platform::PathText(relative) << ": " << ec.message();
        return;
    }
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
