// make-team-pages <folder>: writes team_page_1.bmp to team_page_3.bmp, the credit pages the client embeds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/fs.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/team_pages.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-team-pages <folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (int page = 1; page <= kTeamPages; ++page) {
        const std::vector<std::uint8_t> bmp = WriteBmp24(DrawTeamPage(page));
        const std::filesystem::path path = folder / ("team_page_" + std::to_string(page) + ".bmp");
        std::string error;
        if (bmp.empty() ||
            !platform::WriteFileAtomic(path, {reinterpret_cast<const char*>(bmp.data()), bmp.size()}, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.string().c_str(), error.empty() ? "nothing drawn" : error.c_str());
            return 1;
        }
    }
    return 0;
}
