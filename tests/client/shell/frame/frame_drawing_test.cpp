// The frame as the client draws it, on the software renderer with the sample install: the overlay texts, the
// login page's four characters, which targets a frame uses, the mantle study, the slow-frame log of a busy frame
// and a few golden pictures of whole frames.
#include "client/shell/frame/frame_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "client/data/hd/hd_character_bank.h"
#include "client/data/world/world_hd_assets.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/world/preview_settings.h"
#include "client/screens/login/login_screens.h"
#include "client/screens/login/message_box_drawing.h"
#include "client/session/packets/session_wiring.h"
#include "client/session/requests/item_requests.h"
#include "client/shell/frame/frame_loop.h"
#include "client/shell/frame/frame_overlays.h"
#include "client/shell/frame/screen_preparation.h"
#include "client/shell/frame/window_stretch.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/state/ui_clock.h"
#include "platform/fs.h"
#include "tests/client/session/wire.h"
#include "tests/client/shell/input/sender_checks.h"
#include "tests/support/golden_picture.h"
#include "tests/support/npc_packets.h"
#include "tests/support/sample_client_run.h"

namespace {

constexpr std::uint64_t kClock = 1000000;
constexpr std::uint32_t kOwnId = 8192;

ArgbImage ReadTarget(SDL_Renderer* renderer, SDL_Texture* target) {
    ArgbImage picture;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
    SDL_SetRenderTarget(renderer, target);
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.resize(std::size_t{picture.width} * picture.height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(), width * 4);
    return picture;
}

bool SamePixels(const ArgbImage& a, const ArgbImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

std::uint64_t DifferingPixels(const ArgbImage& a, const ArgbImage& b, SDL_Rect area) {
    std::uint64_t count = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * a.width + static_cast<std::size_t>(x);
            count += a.pixels[at] != b.pixels[at] ? 1 : 0;
        }
    }
    return count;
}

TEST(FrameOverlays, TextsOfBothOverlays) {
    EXPECT_EQ(FormatNetworkOverlay(false, 12, 40, 59.6), "Mode lokal | 60 FPS");
    EXPECT_EQ(FormatNetworkOverlay(true, -1, -1, 59.4), "Net -- ms | Jalan -- ms | 59 FPS");
    EXPECT_EQ(FormatNetworkOverlay(true, 12, 40, 60.0), "Net 12 ms | Jalan 40 ms | 60 FPS");

    PerformanceFigures figures;
    figures.frames_per_second = 60.0;
    figures.frame_time_ms = 1000.0 / 60.0;
    figures.processor_percent = 3.5;
    figures.round_trip_ms = 12;
    figures.working_set_bytes = 80u * 1048576u;
    figures.private_bytes = 64u * 1048576u + 104858u;
    figures.characters = 50;
    figures.creatures = 100;
    figures.ground_items = 3;
    figures.playing_channels = 2;
    figures.mix_channels = 16;
    const std::vector<std::string> offline = FormatPerformanceOverlay(figures);
    ASSERT_EQ(offline.size(), 3u);
    EXPECT_EQ(offline[0], "FPS 60.0 | 16.7 ms | CPU 3.5%");
    EXPECT_EQ(offline[1], "RAM 80.0 MB | Private 64.1 MB");
    EXPECT_EQ(offline[2], "Actor 50/100/3 | Audio 2/16");
    figures.on_map_server = true;
    EXPECT_EQ(FormatPerformanceOverlay(figures)[0], "FPS 60.0 | 16.7 ms | CPU 3.5% | Net 12.0 ms");
    figures.round_trip_ms = -1;
    EXPECT_EQ(FormatPerformanceOverlay(figures)[0], "FPS 60.0 | 16.7 ms | CPU 3.5% | Net -- ms");
}

TEST(FrameAnimation, LoginCharactersTurnTogetherAndStepApart) {
    const struct {
        std::uint64_t tick;
        std::int32_t first_face;
        std::array<std::int32_t, 4> steps;
        std::int32_t direction;
        std::array<std::int32_t, 4> faces;
    } cases[] = {
        {0, 0, {0, 1, 0, 2}, 2, {0, 1, 2, 3}},        {219, 100, {0, 1, 0, 2}, 2, {100, 101, 0, 1}},
        {220, 5, {1, 0, 2, 0}, 2, {5, 6, 7, 8}},      {3999, 0, {0, 2, 0, 1}, 2, {0, 1, 2, 3}},  // 18 steps in
        {4000, 0, {0, 2, 0, 1}, 3, {0, 1, 2, 3}},     {8000, 0, {0, 1, 0, 2}, 0, {0, 1, 2, 3}},
        {12000, -1, {0, 2, 0, 1}, 1, {101, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        for (std::int32_t slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(testing::Message() << "tick " << c.tick << " slot " << slot);
            const LoginCharacterPose pose = GetLoginCharacterPose(c.tick, slot, c.first_face);
            EXPECT_EQ(pose.direction, c.direction);
            EXPECT_EQ(pose.walk_step, c.steps[static_cast<std::size_t>(slot)]);
            EXPECT_EQ(pose.face, c.faces[static_cast<std::size_t>(slot)]);
        }
    }
    // The mantle study: a given frame wins; else the cycle at 160 ms a frame while stepping, else standing.
    EXPECT_EQ(GetMantleStudyWalkFrame(480, true, 1), 1);
    EXPECT_EQ(GetMantleStudyWalkFrame(159, true, -1), 0);
    EXPECT_EQ(GetMantleStudyWalkFrame(160, true, -1), 1);
    EXPECT_EQ(GetMantleStudyWalkFrame(480, true, -1), 2);
    EXPECT_EQ(GetMantleStudyWalkFrame(640, true, -1), 0);
    EXPECT_EQ(GetMantleStudyWalkFrame(480, false, -1), 0);
}

// A run of the sample install at the default window size, on the game screen with the local player in a busy
// scene, the interface clock held.
struct FrameRun : ::testing::Test {
    std::uint64_t now = 50000;
    void SetUp() override {
        SetUiClockForTest([this] { return now; });
    }
    void TearDown() override {
        SetUiClockForTest({});
        SetFrameCounterForTest({});
    }

    static void MakeBusy(SampleClientRun& sample) {
        std::string error;
        ASSERT_TRUE(FillBusyScene(sample.Run(), kClock, error)) << error;
        sample.Run().session->own_id = kOwnId;
    }
    static ArgbImage Logical(SampleClientRun& sample) {
        return ReadTarget(sample.Renderer(), sample.Run().logical_target);
    }
    static ArgbImage DrawLogical(SampleClientRun& sample) {
        FrameMarks marks;
        DrawFrame(sample.Run(), marks);
        return Logical(sample);
    }
};

TEST_F(FrameRun, LoginPageFourDrawsTheFourCharactersAndNoWorld) {
    SampleClientRun sample(968, 660, 0, false);
    ASSERT_TRUE(sample.ready) << sample.error;
    MakeBusy(sample);
    ClientRun& run = sample.Run();
    run.input.login_active = true;
    run.login.page = kLoginPageNewCharacter;
    run.login.first_face = 3;
    run.login.message_text = "Nama sudah dipakai.";
    const ArgbImage with_characters = DrawLogical(sample);
    EXPECT_TRUE(run.world->drawn_entity_ids.empty()) << "the map scene was drawn on the login pages";
    // The page and its message box alone.
    ClearFrameTarget(run.renderer, run.logical_target, kFrameClearColour);
    DrawLoginScreens(*run.ui, run.renderer, run.login);
    DrawMessageBox(*run.ui, run.renderer, run.login);
    const ArgbImage page = Logical(sample);
    // Each character stands in its own cell of the chooser row, and nothing changes outside the row.
    for (const std::int32_t x : kFaceSlotX) {
        EXPECT_GT(DifferingPixels(page, with_characters, {x - 24, kFacePreviewY - 70, 48, 80}), 50u) << x;
    }
    EXPECT_EQ(DifferingPixels(page, with_characters, {0, 0, 704, 100}), 0u);
    EXPECT_EQ(DifferingPixels(page, with_characters, {0, 200, 704, 280}), 0u);
    EXPECT_EQ(DifferingPixels(page, with_characters, {0, 0, 380, 480}), 0u);

    // Four seconds later they face the next direction.
    run.loop.animation_tick = 4000;
    EXPECT_FALSE(SamePixels(with_characters, DrawLogical(sample)));
}

TEST_F(FrameRun, ClassicProfileLeavesTheHdDetailTargetAlone) {
    for (const int profile : {0, 1}) {
        SCOPED_TRACE(profile == 0 ? "classic" : "HD");
        SampleClientRun sample(968, 660, profile, true);
        ASSERT_TRUE(sample.ready) << sample.error;
        MakeBusy(sample);
        ClientRun& run = sample.Run();
        ClearFrameTarget(run.renderer, run.hd_detail_target, {255, 0, 255, 255});
        const ArgbImage before = ReadTarget(run.renderer, run.hd_detail_target);
        DrawLogical(sample);
        EXPECT_FALSE(run.world->drawn_entity_ids.empty());
        const ArgbImage after = ReadTarget(run.renderer, run.hd_detail_target);
        EXPECT_EQ(SamePixels(before, after), profile == 0);
        EXPECT_EQ(IsHdPresentation(run), profile == 1);
    }
}

// The login pages make ready, one a frame, what the game screen's first frame would make at once, in either
// profile; the game frame after them draws the same picture. A capture run makes nothing ahead.
TEST_F(FrameRun, TheLoginPagesMakeTheGameScreenReadyOneStepAFrame) {
    for (const int profile : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "profile " << profile);
        const bool hd = profile == 1;
        SampleClientRun fresh(968, 660, profile, true);
        ASSERT_TRUE(fresh.ready) << fresh.error;
        MakeBusy(fresh);
        const ArgbImage expected = DrawLogical(fresh);
        const ArgbImage expected_next = DrawLogical(fresh);  // the HD floor from the layer drawn after the first

        SampleClientRun sample(968, 660, profile, true);
        ASSERT_TRUE(sample.ready) << sample.error;
        MakeBusy(sample);
        ClientRun& run = sample.Run();
        const FloorLayerPicture& layer = run.view->textures.floor_layer;
        const bool capture = run.flags.capture_mode;
        run.flags.capture_mode = true;
        EXPECT_FALSE(PrepareGameScreen(run));
        EXPECT_EQ(run.loop.game_screen_steps, 0);
        EXPECT_EQ(layer.texture, nullptr);
        EXPECT_FALSE(run.frame_coverage);
        run.flags.capture_mode = false;
        const WindowStretchCache& stretch = run.window_stretch;
        const std::size_t source_pixels = std::size_t{kLogicalWidth} * kLogicalHeight * (hd ? 4 : 1);
        const std::size_t window_pixels = std::size_t{968} * 660;
        for (int step = 0; step < 5; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            EXPECT_TRUE(PrepareGameScreen(run));
            EXPECT_TRUE(layer.texture != nullptr && layer.scale == (hd ? 2 : 1) && !layer.drawn);
            EXPECT_EQ(stretch.source.capacity() >= source_pixels && stretch.previous.capacity() >= source_pixels &&
                          stretch.output.capacity() >= window_pixels,
                      step >= 1);
            EXPECT_EQ(run.frame_coverage.has_value(), step >= 2);
            EXPECT_EQ(run.frame_hidden_area.has_value() && run.frame_band_parts.has_value(), hd && step >= 3);
            EXPECT_EQ(run.frame_texture_x2 != nullptr, hd && step >= 4);
        }
        EXPECT_TRUE(stretch.source.empty());  // room only: what the buffers hold stays
        EXPECT_FALSE(PrepareGameScreen(run));
        EXPECT_EQ(run.loop.game_screen_steps, 5);
        run.flags.capture_mode = capture;
        EXPECT_TRUE(SamePixels(DrawLogical(sample), expected));
        EXPECT_TRUE(SamePixels(DrawLogical(sample), expected_next));
        EXPECT_EQ(layer.drawn, hd);
    }
}

// Before the login pages' first frame the title page's pictures and the stretch's buffers are made; a capture run
// makes nothing ahead.
TEST_F(FrameRun, TheLoginPagesFirstFrameIsMadeReadyBeforeIt) {
    SampleClientRun sample(968, 660, 0, false);
    ASSERT_TRUE(sample.ready) << sample.error;
    ClientRun& run = sample.Run();
    const NamedImage& title = run.ui->image_cache.named_images.at("LOGIN_TITLE");
    const std::size_t logical_pixels = std::size_t{kLogicalWidth} * kLogicalHeight;
    run.flags.capture_mode = true;
    PrepareLoginScreen(run);
    EXPECT_EQ(title.texture, nullptr);
    EXPECT_EQ(run.window_stretch.source.capacity(), 0u);
    run.flags.capture_mode = false;
    PrepareLoginScreen(run);
    EXPECT_NE(title.texture, nullptr);
    EXPECT_GE(run.window_stretch.source.capacity(), logical_pixels);
    EXPECT_GE(run.window_stretch.output.capacity(), std::size_t{968} * 660);
}

// The HD pass draws the frame picture doubled at scale 1 in place of stretching it at scale 2: the same pixels.
TEST_F(FrameRun, TheDoubledFramePictureGivesTheStretchedPixels) {
    SampleClientRun sample(968, 660, 1, true);
    ASSERT_TRUE(sample.ready) << sample.error;
    ClientRun& run = sample.Run();
    const auto draw = [&](bool doubled) {
        ClearFrameTarget(run.renderer, run.hd_detail_target, {40, 90, 160, 255});
        SDL_RenderSetScale(run.renderer, 2.0f, 2.0f);
        if (doubled) {
            DrawHdFramePicture(run);
        } else {
            DrawInterfaceFramePicture(run.renderer, run.frame_texture);
        }
        return ReadTarget(run.renderer, run.hd_detail_target);
    };
    // At its own size, drawn where it is not clear, it gives the pixels of the whole picture.
    const auto draw_logical = [&](bool covered) {
        ClearFrameTarget(run.renderer, run.logical_target, {40, 90, 160, 255});
        if (covered) {
            DrawRunFramePicture(run);
        } else {
            DrawInterfaceFramePicture(run.renderer, run.frame_texture);
        }
        return ReadTarget(run.renderer, run.logical_target);
    };
    const auto check = [&] {
        const ArgbImage stretched = draw(false);
        ClearFrameTarget(run.renderer, run.hd_detail_target, {40, 90, 160, 255});
        const ArgbImage background = ReadTarget(run.renderer, run.hd_detail_target);
        ASSERT_FALSE(SamePixels(stretched, background));
        EXPECT_TRUE(SamePixels(draw(true), stretched));
        EXPECT_TRUE(SamePixels(draw(true), stretched)) << "the second use draws another picture";
        EXPECT_TRUE(SamePixels(draw_logical(true), draw_logical(false)));
    };
    // The sample's picture is opaque where it is not clear, so its covered parts are copied as they are.
    check();
    EXPECT_TRUE(run.frame_coverage_opaque);

    // A picture with half-clear pixels blends them over what lies under it.
    ArgbImage& picture = run.interface_frame;
    const auto covered = std::find_if(picture.pixels.begin(), picture.pixels.end(),
                                      [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; });
    ASSERT_NE(covered, picture.pixels.end());
    std::fill_n(covered, 8, (*covered & 0x00FFFFFFu) | 0x80000000u);
    ASSERT_TRUE(RefillArgbTexture(run.frame_texture, picture));
    SDL_DestroyTexture(run.frame_texture_x2);
    run.frame_texture_x2 = nullptr;
    run.frame_coverage.reset();
    check();
    EXPECT_FALSE(run.frame_coverage_opaque);
}

TEST(FramePicture, CoverageHoldsEveryPixelThatIsNotClear) {
    const auto picture = [](std::uint32_t width, const std::vector<std::string>& rows) {
        ArgbImage image;
        image.width = width;
        image.height = static_cast<std::uint32_t>(rows.size());
        for (const std::string& row : rows) {
            for (const char c : row)
                image.pixels.push_back(c == '.' ? 0x00FFFFFFu : c == '+' ? 0x80102030u : 0xFF102030u);
        }
        return image;
    };
    const auto rects = [](const std::vector<SDL_Rect>& found) {
        std::string text;
        for (const SDL_Rect& r : found) {
            text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                    std::to_string(r.h) + ";";
        }
        return text;
    };
    EXPECT_EQ(rects(FindPictureCoverage(picture(3, {"...", "..."}))), "");
    EXPECT_EQ(rects(FindPictureCoverage(picture(3, {"###", "#+#"}))), "0,0 3x2;");
    // Runs along the rows, merged while the next row has the same runs; a half-clear pixel counts.
    EXPECT_EQ(rects(FindPictureCoverage(picture(6, {"......", ".##...", ".#+...", "#...+#", "#...##", ".##..."}))),
              "1,1 2x2;0,3 1x2;4,3 2x2;1,5 2x1;");
}

TEST_F(FrameRun, MantleStudyShowsThreeRowsOfFourCharactersInTheSampleMantles) {
    SampleClientRun sample(968, 660, 0, false);
    ASSERT_TRUE(sample.ready) << sample.error;
    ClientRun& run = sample.Run();
    std::string error;
    ASSERT_TRUE(LoadSampleMantlesAndCrowns(*run.view, error)) << error;
    run.options.mantle_preview = "Mantle.dat";
    run.options.mantle_look = 161;  // 161, 162 and 0
    run.flags.capture_mode = true;
    const ArgbImage picture = DrawLogical(sample);
    const SDL_Color study{24, 36, 35, 255};
    WriteSheetPicture(picture, "frame_mantle_study");
    EXPECT_EQ(CountPixelsOtherThan(picture, study, 32, 32, 448, 20), 0u);
    // The same characters without the mantle package: every one of them wore a mantle of some size.
    ClearHdCharacterBank(run.view->mantle_bank);
    const ArgbImage bare = DrawLogical(sample);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(testing::Message() << "mantle " << row << " direction " << column);
            const SDL_Rect cell{108 * column + 64, 108 * row + 72, 48, 60};
            EXPECT_GT(CountPixelsOtherThan(bare, study, cell.x, cell.y, cell.w, cell.h), 100u);
            EXPECT_GT(DifferingPixels(picture, bare, cell), 100u);
        }
    }
    EXPECT_EQ(run.view->mantle_preview, -1);
}

// Exchange steps go out in the frame that made them, each to the partner it was made for: the cancel of an
// exchange that a dialog from the server replaced while the packets were read (also when a new exchange starts in
// the same read), and the player's own step from a key of that frame. The server's end that answers such a cancel
// in a later read closes nothing that is shown, not even the exchange that started since.
TEST_F(FrameRun, ExchangeStepsGoOutInTheirFrameToTheirOwnPartner) {
    SampleClientRun sample(968, 660, 0, false);
    ASSERT_TRUE(sample.ready) << sample.error;
    ClientRun& run = sample.Run();
    Wire wire;
    SetPacketCallback(*wire.connection, MakePacketDispatch(*run.session, stderr));
    run.connection = std::move(wire.connection);
    const auto exchanges = [&wire] {
        std::vector<RecordedPacket> sent = wire.TakePackets();
        std::erase_if(sent, [](const RecordedPacket& packet) { return packet.opcode != 0x4A; });
        return sent;
    };
    // What the server sent "in one read" is read in one frame only once all of it has reached the client.
    const auto frame = [&] {
        wire.AwaitDelivery();
        RunFrame(run);
    };
    const Bytes sari = {0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 99};
    const Bytes bayu = {0, 0, 0, 0x20, 0x05, 4, 'B', 'a', 'y', 'u', 0, 99};
    const Bytes cancelled = {4, 0, 0};

    wire.SendPacket(0x42, sari);
    wire.SendPacket(0x2F, NpcMenuPacket("Mau apa?", {"Beli"}), 1);
    frame();
    EXPECT_EQ(GetDialogKind(*run.ui), DialogKind::NpcMenu);
    EXPECT_EQ(exchanges(), std::vector<RecordedPacket>{Decode(BuildExchangeRequest(4, 4099, 0, 0))});
    wire.SendPacket(0x42, cancelled, 2);
    frame();
    EXPECT_EQ(GetDialogKind(*run.ui), DialogKind::NpcMenu);
    EXPECT_TRUE(exchanges().empty());

    // A pop-up, then another exchange, in one read: the first partner still hears its cancel, and its answer
    // leaves the second exchange running.
    wire.SendPacket(0x42, sari, 3);
    wire.SendPacket(0x0A, {8, 0, 5, 'H', 'a', 'l', 'o', '!'}, 4);
    wire.SendPacket(0x42, bayu, 5);
    frame();
    EXPECT_EQ(GetDialogKind(*run.ui), DialogKind::Exchange);
    EXPECT_EQ(exchanges(), std::vector<RecordedPacket>{Decode(BuildExchangeRequest(4, 4099, 0, 0))});
    wire.SendPacket(0x42, cancelled, 6);
    frame();
    EXPECT_EQ(GetDialogKind(*run.ui), DialogKind::Exchange);
    EXPECT_TRUE(exchanges().empty());

    // Esc on the exchange: its cancel leaves with that frame.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    frame();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(GetDialogKind(*run.ui), DialogKind::None);
    EXPECT_EQ(exchanges(), std::vector<RecordedPacket>{Decode(BuildExchangeRequest(4, 8197, 0, 0))});
}

TEST_F(FrameRun, SlowBusyFrameWritesWhereItsTimeWent) {
    SampleClientRun sample(968, 660, 1, true);
    ASSERT_TRUE(sample.ready) << sample.error;
    MakeBusy(sample);
    ClientRun& run = sample.Run();
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "frame_drawing_logs";
    std::filesystem::remove_all(folder);
    run.loop.performance_log.folder = folder;
    // Every reading of the counter is 20 ms after the one before.
    std::uint64_t counter = 0;
    const std::uint64_t step = GetFrameCounterFrequency() * 20 / 1000;
    SetFrameCounterForTest([&] { return counter += step; });
    run.loop.frame_start = ReadFrameCounter();
    const std::uint64_t loads_before = GetHdModelLoadCount(*run.view);
    RunFrame(run);
    SetFrameCounterForTest({});

    std::ifstream log(folder / "performance.log");
    std::string header;
    std::string line;
    ASSERT_TRUE(std::getline(log, header));
    ASSERT_TRUE(std::getline(log, line));
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    const double frame = std::stod(fields["frame_ms"]);
    const double world = std::stod(fields["world_ms"]);
    const double ui = std::stod(fields["ui_ms"]);
    const double present = std::stod(fields["present_ms"]);
    EXPECT_GE(frame, 50.0);
    EXPECT_GT(world, 0.0);
    EXPECT_GT(ui, 0.0);
    EXPECT_GT(present, 0.0);
    EXPECT_LE(world + ui + present, frame);
    EXPECT_EQ(fields["profile"], "New");
    EXPECT_EQ(std::stoull(fields["hd_loads"]), GetHdModelLoadCount(*run.view) - loads_before);
    EXPECT_EQ(std::stoull(fields["hd_cached"]), GetHdCachedModelCount(*run.view));
    EXPECT_GT(std::stoull(fields["hd_cached"]), 0u);
    EXPECT_EQ(fields["actors"], "50/100");
}

// The interface texts go into the logical picture only where a capture saves that picture. An HD capture page is
// saved from the window, whose own layer draws them at its resolution: its logical picture is the live frame's,
// in either profile, also where the HD presentation draws the interface a second time.
TEST_F(FrameRun, InterfaceTextsReachTheLogicalPictureOnlyWhenItIsSaved) {
    constexpr SDL_Rect kChatLines{14, 380, 460, 90};
    const struct {
        const char* name;
        bool hd_capture_page;
        bool texts_in_logical;
    } pages[] = {
        {"ordinary capture page", false, true},
        {"HD capture page", true, false},
    };
    for (const int profile : {0, 1}) {
        SCOPED_TRACE(profile == 0 ? "classic" : "HD");
        SampleClientRun sample(968, 660, profile, true);
        ASSERT_TRUE(sample.ready) << sample.error;
        MakeBusy(sample);
        ClientRun& run = sample.Run();
        ASSERT_EQ(IsHdPresentation(run), profile == 1);
        const ArgbImage live = DrawLogical(sample);
        for (const auto& page : pages) {
            SCOPED_TRACE(page.name);
            run.flags.capture_mode = true;
            run.flags.hd_capture_page = page.hd_capture_page;
            const ArgbImage picture = DrawLogical(sample);
            EXPECT_EQ(DifferingPixels(live, picture, kChatLines) > 0, page.texts_in_logical);
            if (!page.texts_in_logical) {
                EXPECT_TRUE(SamePixels(picture, live));
            }
        }
    }
}

// Whole frames in capture mode (the texts drawn into the logical picture at scale 1).
TEST_F(FrameRun, GoldenFrames) {
    {
        SampleClientRun sample(968, 660, 0, false);
        ASSERT_TRUE(sample.ready) << sample.error;
        ClientRun& run = sample.Run();
        run.flags.capture_mode = true;
        run.input.login_active = true;
        run.login.page = kLoginPageNewCharacter;
        run.login.gender = 1;
        run.login.first_face = 10;
        ExpectGoldenPicture(CropPicture(DrawLogical(sample), 380, 100, 250, 110), "frame_login_characters");
    }
    SampleClientRun sample(968, 660, 0, false);
    ASSERT_TRUE(sample.ready) << sample.error;
    MakeBusy(sample);
    ClientRun& run = sample.Run();
    run.flags.capture_mode = true;
    run.input.connection_info = true;
    run.input.confirmed_target = 0x40000000 + 47;
    // The lower left of the map view with the overlay over it, and the chat area under it.
    ExpectGoldenPicture(CropPicture(DrawLogical(sample), 14, 250, 330, 200), "frame_busy_classic");
}

}  // namespace
