// make-team-pages <folder>: writes team_page_1.bmp to team_page_3.bmp, the credit pages the client embeds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/terminal_text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/team_pages.h"

// Draws the team pages one after the other and saves each as a numbered BMP in the folder given as
// the only argument. The first failed save ends the run with exit code 1, and the pages saved
// before it stay in the folder.
int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make-team-pages <folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = platform::PathFromText(argv[1]);
    for (int page = 1; page <= kTeamPages; ++page) {
        const std::filesystem::path path = folder / ("team_page_" + std::to_string(page) + ".bmp");
        std::string error;
        if (!SaveBmp24(path, DrawTeamPage(page), error)) {
            PrintTerminalLine(stderr, platform::PathText(path) + ": " + error);
            return 1;
        }
    }
    return 0;
}
