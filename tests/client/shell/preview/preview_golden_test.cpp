// Golden pictures of the preview pages and of whole window frames. Each page is drawn as a capture run of the
// sample install draws it (`--full-ui-demo --ui-page NAME --graphics-profile classic|hd --capture FILE`): the
// start-up's preparation steps on freshly loaded stores, the scripted page's set-up and one pass of the frame loop,
// which saves the capture file; the file is compared with tests/golden/pages/. The clocks are held, so a page's
// picture does not depend on when it is drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "client/shell/frame/frame_loop.h"
#include "client/shell/frame/frame_presentation.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/scripted/scripted_pages.h"
#include "client/shell/startup/asset_reload.h"
#include "client/shell/startup/run_flags.h"
#include "client/shell/startup/run_preparation.h"
#include "client/ui/state/ui_clock.h"
#include "platform/fs.h"
#include "tests/client/shell/preview/preview_page_names.h"
#include "tests/support/golden_picture.h"
#include "tests/support/sample_client_run.h"
#include "tests/support/sanitizer.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kUiClock = 50000;
constexpr std::uint64_t kFrameCounter = 1000000;
constexpr std::uint64_t kBusyClock = 1000000;
constexpr std::uint32_t kBusyOwnId = 8192;
constexpr int kClassic = 0;
constexpr int kHd = 1;
// A game window's surface has no alpha channel.
constexpr Uint32 kWindowFormat = SDL_PIXELFORMAT_RGB888;

// Every preview page, and the cursor page that the frame loop reads.
std::vector<std::string_view> AllPages() {
    std::vector<std::string_view> pages(std::begin(kPreviewPageNames), std::end(kPreviewPageNames));
    pages.emplace_back("cursor");
    return pages;
}

// Pages whose capture is the whole window, drawn at each window size below.
constexpr const char* kWindowPages[] = {"messages-hd", "character-names-hd", "legends-frame", "dialog-legend-right"};
constexpr WindowSize kWindowSizes[] = {{704, 480}, {1408, 960}, {1920, 1080}};

std::string ProfileName(int profile) {
    return profile == kHd ? "hd" : "classic";
}

std::string SizeName(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The golden's file name: the page name is kept, a trailing dash marked.
std::string GoldenName(std::string_view page, std::string_view suffix) {
    std::string name(page);
    if (name.ends_with('-')) name += "_";
    return "pages/" + name + "." + std::string(suffix);
}

bool ReadCaptureFile(const fs::path& path, ArgbImage& picture, std::string& error) {
    SDL_Surface* loaded = SDL_LoadBMP(platform::PathText(path).c_str());
    SDL_Surface* argb = loaded == nullptr ? nullptr : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) {
        error = "cannot read the capture " + platform::PathText(path) + ": " + SDL_GetError();
        return false;
    }
    picture = ArgbImage{};
    picture.width = static_cast<std::uint32_t>(argb->w);
    picture.height = static_cast<std::uint32_t>(argb->h);
    picture.pixels.resize(std::size_t{picture.width} * picture.height);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::size_t>(y) * argb->pitch);
        std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
    }
    SDL_FreeSurface(argb);
    return true;
}

// The whole window (the renderer's own output) as it stands.
ArgbImage ReadWindow(SDL_Renderer* renderer) {
    ArgbImage picture;
    int width = 0;
    int height = 0;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_GetRendererOutputSize(renderer, &width, &height);
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.resize(std::size_t{picture.width} * picture.height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(), width * 4);
    return picture;
}

// Whether each 2x2 block of the picture is one colour: the logical picture doubled.
bool IsDoubled(const ArgbImage& picture) {
    if (picture.width % 2 != 0 || picture.height % 2 != 0) return false;
    for (std::uint32_t y = 0; y < picture.height; y += 2) {
        const std::uint32_t* row = picture.pixels.data() + std::size_t{y} * picture.width;
        const std::uint32_t* next = row + picture.width;
        for (std::uint32_t x = 0; x < picture.width; x += 2) {
            if (row[x + 1] != row[x] || next[x] != row[x] || next[x + 1] != row[x]) return false;
        }
    }
    return true;
}

ArgbImage Halved(const ArgbImage& picture) {
    ArgbImage half;
    half.width = picture.width / 2;
    half.height = picture.height / 2;
    half.pixels.reserve(std::size_t{half.width} * half.height);
    for (std::uint32_t y = 0; y < picture.height; y += 2) {
        for (std::uint32_t x = 0; x < picture.width; x += 2)
            half.pixels.push_back(picture.pixels[std::size_t{y} * picture.width + x]);
    }
    return half;
}

// A capture that is the logical picture doubled (the classic profile's, and the HD profile's where no HD world
// shows) is kept at half its size: halving it loses nothing, so the comparison stays exact, and a capture that
// stops being doubled fails on its size.
void ExpectCapture(const ArgbImage& capture, const std::string& name) {
    ExpectGoldenPicture(IsDoubled(capture) ? Halved(capture) : capture, name);
}

struct PreviewGolden : ::testing::Test {
    fs::path folder;

    void SetUp() override {
        SetUiClockForTest([] { return kUiClock; });
        SetFrameCounterForTest([] { return kFrameCounter; });
        // The scripted pages queue their input in SDL's event queue.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = RenderOutputFolder() / "page-captures" / test->name();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        SetUiClockForTest({});
        SetFrameCounterForTest({});
    }

    // A capture run of the page in process on the sample run's renderer and loaded catalogue, the window of the
    // run's size: the stores made afresh, the start-up's preparation steps, the scripted page's set-up and the
    // frame loop, which draws one frame, saves the capture and ends. The capture file's picture.
    bool CapturePage(SampleClientRun& sample, std::string_view page, int profile, ArgbImage& picture,
                     std::string& error) {
        if (!sample.Renew()) {
            error = sample.error;
            return false;
        }
        ClientRun& run = sample.Run();
        HandOverToWorld (*run.world)(*run.view, sample.start_cell.x, sample.start_cell.y);
        CommandLineOptions& options = run.options;
        options.full_ui_demo = true;
        options.ui_page = std::string(page);
        options.graphics_profile = profile;
        options.graphics_profile_given = true;
        options.capture = folder / "capture.bmp";
        run.flags = ComputeRunFlags(options);
        run.hd_package_present = true;
        run.graphics_profile = profile;
        run.game_window_size = {sample.surface->w, sample.surface->h};
        run.custom_options_path = folder / "custom_options.ini";
        run.map_change.maps_folder = SampleInstallRoot() / "maps";
        run.map_change.current_map = kNoCurrentMap;
        ApplyCommandLineLook(run);
        ApplyCustomOptionsFile(run);
        if (!InjectDemoContent(run) || !SetUpPreviewPageOfOptions(run)) {
            error = run.error;
            return false;
        }
        SetGameScreenModes(run);
        PrepareFrameLoopState(run);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PrepareScriptedPage(run);
        std::error_code ignored;
        fs::remove(options.capture, ignored);
        RunFrameLoop(run);
        if (run.loop.failed) {
            error = "the capture failed: " + run.error;
            return false;
        }
        return ReadCaptureFile(options.capture, picture, error);
    }

    // The pages one after another on one sample run (with the mantle and crown packages, as the start-up loads
    // them when present) with a window of the given size.
    void ExpectPages(int profile, WindowSize window, const std::vector<std::string_view>& pages,
                     std::string_view suffix) {
        SampleClientRun sample(window.width, window.height, profile, true, kWindowFormat);
        ASSERT_TRUE(sample.ready) << sample.error;
        std::string error;
        ASSERT_TRUE(LoadSampleMantlesAndCrowns(*sample.Run().view, error)) << error;
        for (std::string_view page : pages) {
            SCOPED_TRACE(std::string(page));
            ArgbImage picture;
            if (!CapturePage(sample, page, profile, picture, error)) {
                ADD_FAILURE() << error;
                continue;
            }
            ExpectCapture(picture, GoldenName(page, suffix));
        }
    }
};

// The pages in shards, so that ctest draws them side by side. The sanitizer build, several times slower, draws
// every fourth page of each shard.
constexpr int kShards = 4;
#if defined(TAVRI_ADDRESS_SANITIZER)
constexpr int kSanitizerStride = 4;
#else
constexpr int kSanitizerStride = 1;
#endif

std::vector<std::string_view> ShardPages(int shard) {
    const std::vector<std::string_view> all = AllPages();
    std::vector<std::string_view> pages;
    for (std::size_t i = static_cast<std::size_t>(shard); i < all.size(); i += kShards * kSanitizerStride) {
        pages.push_back(all[i]);
    }
    return pages;
}

struct PreviewPageShard : PreviewGolden, ::testing::WithParamInterface<int> {};

TEST_P(PreviewPageShard, ClassicProfile) {
    ExpectPages(kClassic, kDefaultWindowSize, ShardPages(GetParam()), "classic");
}

TEST_P(PreviewPageShard, HdProfile) {
    ExpectPages(kHd, kDefaultWindowSize, ShardPages(GetParam()), "hd");
}

INSTANTIATE_TEST_SUITE_P(Pages, PreviewPageShard, ::testing::Range(0, kShards));

TEST_F(PreviewGolden, WindowPagesAtEachWindowSize) {
    for (WindowSize size : kWindowSizes) {
        ExpectPages(kHd, size, {std::begin(kWindowPages), std::end(kWindowPages)}, "hd." + SizeName(size));
    }
}

// The busy scene as the frame loop draws it into the window outside capture mode, at a held animation tick.
TEST_F(PreviewGolden, BusySceneAtEachWindowSize) {
    for (int profile : {kClassic, kHd}) {
        for (WindowSize size : kWindowSizes) {
            SCOPED_TRACE(ProfileName(profile) + " " + SizeName(size));
            SampleClientRun sample(size.width, size.height, profile, true, kWindowFormat);
            ASSERT_TRUE(sample.ready) << sample.error;
            ClientRun& run = sample.Run();
            std::string error;
            ASSERT_TRUE(FillBusyScene(run, kBusyClock, error)) << error;
            run.session->own_id = kBusyOwnId;
            run.graphics_profile = profile;
            run.loop.animation_tick = kBusyClock;
            // The first frame makes the floor's textures and draws the floor tile by tile; the second takes it from
            // the floor layer. Both give the one picture.
            for (const char* frame : {"first frame", "second frame"}) {
                SCOPED_TRACE(frame);
                FrameMarks marks;
                DrawFrame(run, marks);
                PresentFrame(run, marks);
                ExpectGoldenPicture(ReadWindow(run.renderer),
                                    "pages/busy-scene." + ProfileName(profile) + "." + SizeName(size));
            }
        }
    }
}

}  // namespace
