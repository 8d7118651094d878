// A path and the programs' UTF-8 texts meet only in PathText and PathFromText (platform/fs.h): on Windows a path's own
// narrow conversions go through the code page and lose every letter outside it (a relative folder typed in such letters
// was installed under a garbled name). The sources of the layers that the installer and the patcher are built from are
// read for those conversions; the Windows backends, which make their paths from UTF-16 texts alone, may construct one
// directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "tests/support/build_folders.h"

namespace fs = std::filesystem;

namespace {

TEST(PathTexts, MeetOnlyInPathTextAndPathFromText) {
    // A narrow text of a path, and a path built from a named text rather than a literal.
    const std::regex narrow(R"re(\.(generic_)?(u8)?string\(\)|\bu8path\()re");
    const std::regex constructed(R"re(\b(fs|std::filesystem)::path\(\s*[^)"\sL])re");
    std::vector<std::string> faults;
    std::size_t files = 0;
    for (const char* layer : {"platform", "common", "installer", "patcher"}) {
        for (const auto& entry : fs::recursive_directory_iterator(CheckoutFolder() / layer)) {
            const std::string extension = platform::PathText(entry.path().extension());
            if (extension != ".h" && extension != ".cpp") continue;
            std::string name = platform::PathText(entry.path().lexically_relative(CheckoutFolder()));
            std::replace(name.begin(), name.end(), '\\', '/');
            if (name == "platform/fs.h") continue;  // where the two live
            const bool wide_backend = name.starts_with("platform/windows/");
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (std::regex_search(line, narrow) || (!wide_backend && std::regex_search(line, constructed))) {
                    faults.push_back(name + ":" + std::to_string(number) + ": " + line);
                }
            }
        }
    }
    EXPECT_GT(files, 100u);
    for (const std::string& fault : faults) ADD_FAILURE() << fault << "\n  use platform::PathText or PathFromText";
}

}  // namespace
