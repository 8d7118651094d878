// The client program in a copy of the build's sample install, as a player's install folder holds it, run headless
// with a temporary folder, a per-user folder and a working folder of its own. The copy's files are hard links into
// the build's sample: a test changes a file only through Replace, which makes a new file in its place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

inline const std::filesystem::path kBuildBin = std::filesystem::path(TAVRI_BINARY_DIR) / "bin";
inline const std::filesystem::path kSampleInstall = std::filesystem::path(TAVRI_BINARY_DIR) / "sample-data";

class StagedInstall {
public:
    // Without the package, the client reads the install's data folder directly.
    explicit StagedInstall(bool package = true);

    std::filesystem::path Root() const { return folder_ / "install"; }
    std::filesystem::path DataFolder() const { return Root() / "data" / "client"; }
    std::filesystem::path TempRoot() const { return folder_ / "tmp"; }
    std::filesystem::path Scratch(const std::string& name) const { return folder_ / name; }

    // Runs "Tavri Classic <arguments>" from the working folder; `environment` is put before the program (each
    // "NAME=value" quoted by the caller where it needs it). DISPLAY is unset.
    ProgramRun Run(const std::string& arguments, const std::string& environment = "") const;
    // The same with the two streams apart: `output` holds the standard output alone, `errors` the standard error.
    ProgramRun Run(const std::string& arguments, const std::string& environment, std::string& errors) const;

    // Runs a bash script from the working folder with the same environment, $CLIENT naming the program; for runs
    // that something must happen to while they go on.
    ProgramRun RunScript(const std::string& script) const;

    // Writes the file anew in place of the linked one.
    void Replace(const std::filesystem::path& relative, const std::string& bytes) const;
    void Remove(const std::filesystem::path& relative) const;

    // Nothing is left in the run's temporary folder.
    bool TempEmpty() const;

private:
    TempFolder folder_;
};

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
