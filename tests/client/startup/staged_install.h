// The client program in a copy of the build's sample install, as a player's install folder holds it, run headless
// with a temporary folder, a per-user folder and a working folder of its own. The copy's files are hard links into
// the build's sample: a test changes a file only through Replace, which makes a new file in its place.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "platform/fs.h"
#include "tests/support/build_folders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

inline const std::filesystem::path kBuildBin = BuildFolder() / "bin";
inline const std::filesystem::path kSampleInstall = BuildFolder() / "sample-data";
inline const std::filesystem::path kClientName = std::string(platform::FileNameOf(platform::ProgramFile::Client));

class StagedInstall {
public:
    // Without the package, the client reads the install's data folder directly.
    explicit StagedInstall(bool package = true);

    std::filesystem::path Root() const { return folder_ / "install"; }
    std::filesystem::path DataFolder() const { return Root() / "data" / "client"; }
    std::filesystem::path TempRoot() const { return folder_ / "tmp"; }
    std::filesystem::path Scratch(const std::string& name) const { return folder_ / name; }

    std::filesystem::path Client() const { return Root() / kClientName; }

    // Runs the client with these arguments from the working folder, its temporary and per-user folders set to
    // the run's own, DISPLAY unset, then `environment` changed.
    ProgramRun Run(const std::vector<std::string>& arguments, const std::vector<EnvChange>& environment = {}) const;
    // The same with the two streams apart: `output` holds the standard output alone, `errors` the standard error.
    ProgramRun Run(const std::vector<std::string>& arguments, const std::vector<EnvChange>& environment,
                   std::string& errors) const;

#ifndef _WIN32
    // Runs a bash script from the working folder with the same environment, $CLIENT naming the program; for runs
    // that something must happen to while they go on.
    ProgramRun RunScript(const std::string& script) const;
#endif

    // Writes the file anew in place of the linked one.
    void Replace(const std::filesystem::path& relative, const std::string& bytes) const;
    void Remove(const std::filesystem::path& relative) const;

    // Nothing is left in the run's temporary folder.
    bool TempEmpty() const;

private:
    TempFolder folder_;
};

using Arguments = std::vector<std::string>;

// The words of a fixed option list, split at its blanks ("--body-style 5" is two arguments); for a table's options,
// never for a path.
inline Arguments Words(std::string_view options) {
    Arguments words;
    for (std::size_t at = 0; at < options.size();) {
        const std::size_t end = std::min(options.find(' ', at), options.size());
        if (end > at) words.emplace_back(options.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The pieces' arguments one after the other.
inline Arguments ArgumentList(std::initializer_list<Arguments> pieces) {
    Arguments all;
    for (const Arguments& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
