// The sample install the benchmarks read: the build's (`<build>/sample-data`), or $TAVRI_SAMPLE_DATA, or, when
// neither exists, one written anew into a temporary folder first; and the process's peak resident size.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "tools/make-sample-data/sample_data.h"

struct SampleInstall {
    std::filesystem::path root;
    std::filesystem::path temporary;  // only when the install was written for this run

    SampleInstall() {
        if (const auto given = platform::GetEnvironment("TAVRI_SAMPLE_DATA")) root = *given;
        if (root.empty()) root = platform::ExecutablePath().parent_path().parent_path() / "sample-data";
        std::error_code ec;
        if (std::filesystem::exists(root / "data" / "client" / "Xint.dat", ec)) return;
        temporary = platform::MakePrivateTempFolder("tavri-bench-");
        root = temporary;
        std::vector<SampleFile> written;
        std::string error;
        if (!MakeSampleData(root, written, error)) root.clear();
    }
    ~SampleInstall() {
        std::error_code ec;
        if (!temporary.empty()) std::filesystem::remove_all(temporary, ec);
    }
    std::filesystem::path DataFolder() const { return root / "data" / "client"; }
};

inline const SampleInstall& Install() {
    static const SampleInstall install;
    return install;
}

inline double PeakResidentMiB() {
    return static_cast<double>(platform::ResidentSizeKiB(0, true)) / 1024.0;
}
