// The client program's captures as the preview pages' checks run them: the plain 704x480 picture of a classic
// install, the 1408x960 HD detail picture of an install with the HD characters, the window picture of an HD capture
// page, the failures of a path that cannot be written, and the HD live capture against the test server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/client/startup/staged_install.h"
#include "tests/support/build_folders.h"
#include "tests/support/test_server_program.h"

namespace fs = std::filesystem;

namespace {

// The zeros stand for a picture that could not be read, so a missing file shows up as a wrong size
// in the checks.
struct Picture {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::size_t colours = 0;  // distinct colours in the lower right quarter (the side panel and chat)
};

// Size and depth are taken from the surface as loaded, before the conversion to ARGB8888, which is
// there so that pixels can be compared as single 32-bit values.
Picture ReadPicture(const fs::path& path) {
    Picture picture;
    SDL_Surface* loaded = SDL_LoadBMP(platform::PathText(path).c_str());
    if (loaded == nullptr) return picture;
    picture.width = loaded->w;
    picture.height = loaded->h;
    picture.bits = loaded->format->BitsPerPixel;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the conversion's result is looked at, so the early return below leaks nothing.
    SDL_FreeSurface(loaded);
    if (argb == nullptr) return picture;
    std::vector<Uint32> seen;
    // For a 704x480 picture this covers columns 352 to 703 and rows 240 to 479.
    for (int y = argb->h / 2; y < argb->h; ++y) {
        // The pitch counts bytes and may be larger than four times the width, so the row is found
        // in bytes first and then read as pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = argb->w / 2; x < argb->w; ++x) {
            if (std::find(seen.begin(), seen.end(), row[x]) == seen.end()) seen.push_back(row[x]);
            // Keeps the linear search short. The break leaves just this row, and later rows may
            // still add a colour, so a count is exact up to 64 and beyond that means "more than
            // 64". The tests ask for more than 16.
            if (seen.size() > 64) break;
        }
    }
    picture.colours = seen.size();
    SDL_FreeSurface(argb);
    return picture;
}

// An install without the HD characters: the client reads the data folder itself and draws the classic profile.
struct ClassicInstall {
    StagedInstall install{false};
    // The install member is complete before this body runs, so the file is taken out of an already
    // staged data folder.
    ClassicInstall() { install.Remove("data/HDCharacters.dat"); }
    Arguments DataRoot() const { return {"--data-root", platform::PathText(install.DataFolder())}; }
};

// An unknown page name is no error: the run ends with 0 and saves the interface as it stands
// without a page's set-up.
TEST(CaptureRun, AClassicInstallSavesTheLogicalPictureOfTheBaseState) {
    ClassicInstall classic;
    const fs::path bmp = classic.install.Scratch("a.bmp");
    const ProgramRun run = classic.install.Run(ArgumentList(
        {classic.DataRoot(), {"--full-ui-demo", "--ui-page", "no-such-page", "--capture", platform::PathText(bmp)}}));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "CAPTURE OK: " + platform::PathText(bmp) + "\n")) << run.output;
    // The same words are part of "HD DETAIL CAPTURE OK: ", so a count of one means one reported
    // picture of either kind; the size below tells that it is the logical one.
    EXPECT_EQ(CountOf(run.output, "CAPTURE OK: "), 1u) << run.output;
    EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;
    const Picture picture = ReadPicture(bmp);
    EXPECT_EQ(picture.width, 704);
    EXPECT_EQ(picture.height, 480);
    EXPECT_EQ(picture.bits, 32);
    EXPECT_GT(picture.colours, 16u);  // the filled item slots and the interface, not a cleared target
    EXPECT_TRUE(classic.install.TempEmpty());
}

// The HD detail picture is twice the logical size each way: 2 x 704 = 1408 and 2 x 480 = 960. The
// page name is the unknown one of the classic test, so the difference comes from the install.
TEST(CaptureRun, WithTheHdCharactersEveryPageIsTheHdDetailPicture) {
    StagedInstall install;
    const fs::path bmp = install.Scratch("a.bmp");
    const ProgramRun run =
        install.Run({"--full-ui-demo", "--ui-page", "no-such-page", "--capture", platform::PathText(bmp)});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "HD DETAIL CAPTURE OK: " + platform::PathText(bmp) + "\n")) << run.output;
    // The HD line found above is this one match, so no second picture of the window was reported.
    EXPECT_EQ(CountOf(run.output, "CAPTURE OK: "), 1u) << run.output;
    const Picture picture = ReadPicture(bmp);
    EXPECT_EQ(picture.width, 1408);
    EXPECT_EQ(picture.height, 960);
    EXPECT_GT(picture.colours, 16u);
    EXPECT_TRUE(install.TempEmpty());
}

// Both pictures go to the same path, so the file holds whichever was written last. The order of
// the two lines and the final size together show that this is the window picture.
TEST(CaptureRun, AnHdCapturePageIsWrittenTwiceAndTheWindowPictureStays) {
    StagedInstall install;
    const fs::path bmp = install.Scratch("a.bmp");
    // "group-" pages are drawn with the window-resolution texts; this one has no set-up of its own.
    const ProgramRun run =
        install.Run({"--full-ui-demo", "--ui-page", "group-none", "--capture", platform::PathText(bmp)});
    ASSERT_EQ(run.code, 0) << run.output;
    const std::size_t detail = run.output.find("HD DETAIL CAPTURE OK: " + platform::PathText(bmp) + "\n");
    // The leading line break makes this match at the start of a line; without it the search would
    // stop inside the HD detail line, which ends in the same words.
    const std::size_t window = run.output.find("\nCAPTURE OK: " + platform::PathText(bmp) + "\n");
    ASSERT_NE(detail, std::string::npos) << run.output;
    ASSERT_NE(window, std::string::npos) << run.output;
    EXPECT_LT(detail, window);
    const Picture picture = ReadPicture(bmp);
    EXPECT_EQ(picture.width, 968);  // the game window size of window.ini
    EXPECT_EQ(picture.height, 660);
}

// The path lies in a folder "none" that the test does not create. Both kinds of install must end
// with code 1, but they report differently: the classic one in the run's output, the HD one in the
// separately collected error text.
TEST(CaptureRun, APathThatCannotBeWrittenFailsTheRun) {
    {
        // The block ends this install before the second one is staged.
        ClassicInstall classic;
        const fs::path bmp = classic.install.Scratch("none/a.bmp");
        const ProgramRun run = classic.install.Run(
            ArgumentList({classic.DataRoot(), {"--full-ui-demo", "--capture", platform::PathText(bmp)}}));
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_TRUE(Contains(run.output, "ERROR: Gagal menyimpan capture: ")) << run.output;
        EXPECT_FALSE(Contains(run.output, "CAPTURE OK")) << run.output;
        EXPECT_TRUE(classic.install.TempEmpty());
    }
    StagedInstall install;
    const fs::path bmp = install.Scratch("none/a.bmp");
    std::string errors;
    const ProgramRun run = install.Run({"--full-ui-demo", "--capture", platform::PathText(bmp)}, {}, errors);
    EXPECT_EQ(run.code, 1) << run.output << errors;
    EXPECT_TRUE(Contains(errors, "HD DETAIL CAPTURE FAILED: ")) << errors;
    // Searched without the colon or a prefix, so a success line of either kind would be found;
    // "CAPTURE FAILED" does not match.
    EXPECT_FALSE(Contains(run.output, "CAPTURE OK")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

// One install serves all the pages, one run after another. Pages of the first list must give the
// HD detail size, the two HD capture pages must report both pictures, and the dialog page is
// checked by the text file written beside its picture.
TEST(CaptureRun, PanelDialogAndChatPagesAreCapturedInTheHdDetail) {
    StagedInstall install;
    for (const char* page : {"items", "itemgrid", "spellselect", "guitext-ten-rows", "scriptbuy", "worldmap",
                             "bubblecollision", "boardcompose-selection"}) {
        // Each page has its own file, so the picture of an earlier page cannot pass for this
        // one's.
        const fs::path bmp = install.Scratch(std::string(page) + ".bmp");
        const ProgramRun run = install.Run({"--full-ui-demo", "--ui-page", page, "--capture", platform::PathText(bmp)});
        ASSERT_EQ(run.code, 0) << page << run.output;
        EXPECT_TRUE(Contains(run.output, "HD DETAIL CAPTURE OK: " + platform::PathText(bmp) + "\n"))
            << page << run.output;
        const Picture picture = ReadPicture(bmp);
        EXPECT_EQ(std::make_pair(picture.width, picture.height), std::make_pair(1408, 960)) << page;
    }
    for (const char* page : {"legends-hd", "messages-hd-whisper"}) {
        const fs::path bmp = install.Scratch(std::string(page) + ".bmp");
        const ProgramRun run = install.Run({"--full-ui-demo", "--ui-page", page, "--capture", platform::PathText(bmp)});
        ASSERT_EQ(run.code, 0) << page << run.output;
        EXPECT_TRUE(Contains(run.output, "HD DETAIL CAPTURE OK: " + platform::PathText(bmp) + "\n"))
            << page << run.output;
        // The line break in front tells the window picture's line from the HD detail line, which
        // contains the same words.
        EXPECT_TRUE(Contains(run.output, "\nCAPTURE OK: " + platform::PathText(bmp) + "\n")) << page << run.output;
    }
    const fs::path bmp = install.Scratch("d.bmp");
    const ProgramRun run =
        install.Run({"--full-ui-demo", "--ui-page", "dialog-legend-right", "--capture", platform::PathText(bmp)});
    ASSERT_EQ(run.code, 0) << run.output;
    // The text file's name is the whole picture name with an ending added, so d.bmp gives
    // d.bmp.occlusion.txt.
    const std::string side = TempFolder::Read(platform::PathFromText(platform::PathText(bmp) + ".occlusion.txt"));
    // If the text has no line break, find gives npos and substr keeps all of it.
    const std::string first = side.substr(0, side.find('\n'));
    int x = -1, y = -1, w = -1, h = -1;
    // The first line starts with left, top, width and height. With the pointer let go at (405,
    // 105) and the grab 30 right and 5 down of the corner, the corner is 405 - 30 = 375 and 105 -
    // 5 = 100.
    ASSERT_EQ(std::sscanf(first.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4) << side;
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(375, 100));  // grabbed 30 right and 5 down, let go at (405, 105)
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

// The data root is a folder created empty, so the picture cannot come from the staged data. The
// startup check, the loading-art page and the capture path are all given, as a loading capture
// needs.
TEST(CaptureRun, TheLoadingPictureNeedsNoData) {
    StagedInstall install;
    const fs::path empty = install.Scratch("empty");
    fs::create_directories(empty);
    const fs::path bmp = install.Scratch("l.bmp");
    const ProgramRun run = install.Run({"--startup-check", "--ui-page", "loading-art", "--data-root",
                                        platform::PathText(empty), "--capture", platform::PathText(bmp)});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "LOADING CAPTURE OK: " + platform::PathText(bmp) + "\n")) << run.output;
    // The size is left open; a width above zero means that the file exists and loads as a BMP.
    EXPECT_GT(ReadPicture(bmp).width, 0);
}

// User name and password are both given, so the HD online preview goes to the game without the
// login screens. The run is then judged from both sides: the client's report and picture, and the
// server's log.
TEST(CaptureRun, TheHdLiveCaptureWaitsForTheWorldThenLogsOut) {
    TempFolder log;
    // Declared after its log folder and so destroyed before it; the folder is there for as long as
    // the server is.
    TestServerProgram server(log, kWorldScript);
    StagedInstall install;
    const fs::path bmp = install.Scratch("live.bmp");
    const ProgramRun run =
        install.Run({"--server", "127.0.0.1", "--port", std::to_string(server.login_port), "--username", "ana",
                     "--password", "rahasia1", "--hd-online-preview", "--hd-live-capture", platform::PathText(bmp)});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "HD LIVE CAPTURE OK: mapRegions=")) << run.output;
    // Of the reported values just the cell count is fixed; for the others it is enough that they
    // are named.
    EXPECT_TRUE(Contains(run.output, " mapCells=1600 focus=")) << run.output;
    EXPECT_TRUE(Contains(run.output, " body=")) << run.output;
    EXPECT_TRUE(Contains(run.output, " state=")) << run.output;
    const Picture picture = ReadPicture(bmp);
    EXPECT_EQ(picture.width, 1408);
    EXPECT_EQ(picture.height, 960);
    // The picture alone would not show how the client left. The server's own record tells a logout
    // from a connection that merely ended.
    EXPECT_TRUE(Contains(TempFolder::Read(log / "server.log"), "close: logout"))
        << TempFolder::Read(log / "server.log");
    EXPECT_TRUE(install.TempEmpty());
}

}  // namespace
