// make-sample-data --out DIR: writes the sample install (game archives, extension archives, settings) into DIR.
#include <cstdio>
#include <string>

#include "common/terminal_text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/make-sample-data/sample_data.h"

int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    // The program's own name counts in argc, so 3 means the option and its folder. Exit status 2
    // stands for a wrong command line, 1 for sample data that could not be made.
    if (argc != 3 || std::string(argv[1]) != "--out" || argv[2][0] == '\0') {
        std::fputs("usage: make-sample-data --out DIR\n", stderr);
        return 2;
    }
    std::vector<SampleFile> written;
    std::string error;
    if (!MakeSampleData(platform::PathFromText(argv[2]), written, error)) {
        PrintTerminalLine(stderr, std::string("make-sample-data: ") + error);
        return 1;
    }
    std::uint64_t total = 0;
    for (const SampleFile& file : written) {
        // Files without an entry count get one 25-wide size column: 6 digits, the 9 characters of
        // " entries " and 10 digits add up to the same width, so the sizes line up in both forms.
        if (file.entry_count > 0) {
            std::printf("%-28s %6llu entries %10llu bytes\n", platform::PathText(file.relative_path).c_str(),
                        static_cast<unsigned long long>(file.entry_count), static_cast<unsigned long long>(file.size));
        } else {
            std::printf("%-28s %25llu bytes\n", platform::PathText(file.relative_path).c_str(),
                        static_cast<unsigned long long>(file.size));
        }
        total += file.size;
    }
    std::printf("%zu files, %llu bytes in %s\n", written.size(), static_cast<unsigned long long>(total),
                TerminalText(argv[2]).c_str());
    return 0;
}
