#include "client/shell/frame/frame_drawing.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "client/data/audio/audio.h"
#include "client/data/world/world_hd_assets.h"
#include "client/render/characters/classic_character.h"
#include "client/render/text/hd_text_pass.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/textures/doubled_pictures.h"
#include "client/render/textures/hidden_copies.h"
#include "client/render/world/damage_number_drawing.h"
#include "client/render/world/darkness.h"
#include "client/render/world/effect_drawing.h"
#include "client/render/world/health_bars.h"
#include "client/render/world/map_scene.h"
#include "client/render/world/name_tags.h"
#include "client/render/world/preview_settings.h"
#include "client/render/world/speech_bubble_drawing.h"
#include "client/render/world/weather.h"
#include "client/screens/game/chat_area.h"
#include "client/screens/game/game_interface.h"
#include "client/screens/game/transfer_screen.h"
#include "client/screens/login/login_screens.h"
#include "client/screens/login/message_box_drawing.h"
#include "client/screens/market/market_pages.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/shell/frame/frame_overlays.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/frame/hd_layer_rects.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/still_frame.h"
#include "client/shell/settings/window_sizing.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/map_view_area.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::uint64_t kLoginTurnMs = 4000;
constexpr std::uint64_t kLoginStepMs = 220;
constexpr std::uint64_t kMantleStepMs = 160;
constexpr std::int32_t kLoginCharacters = 4;

constexpr SDL_Rect kMantleStudyArea{32, 32, 448, 330};
constexpr SDL_Color kMantleStudyColour{24, 36, 35, 255};
constexpr std::int32_t kMantleStudyMantles = 3;
constexpr std::int32_t kMantleStudyDirections = 4;
constexpr std::int32_t kMantleStudyStep = 108;
constexpr std::int32_t kMantleStudyLeft = 88;
constexpr std::int32_t kMantleStudyTop = 126;
constexpr std::int32_t kMantleStudyDefaultFace = 65;
constexpr std::string_view kMantleIdlePage = "mantle-idle";
constexpr std::string_view kCursorPage = "cursor";
constexpr SDL_Point kCursorPagePoint{352, 240};
constexpr float kHdScale = 2.0f;
constexpr std::uint32_t kFullLight = 100;

void Clear(SDL_Renderer* renderer, SDL_Color colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderClear(renderer);
}

void Bind(SDL_Renderer* renderer, SDL_Texture* target, float scale) {
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetScale(renderer, scale, scale);
}

void DrawLoginCharacters(ClientRun& run) {
    const LoginScreenState& login = run.login;
    for (std::int32_t slot = 0; slot < kLoginCharacters; ++slot) {
        const LoginCharacterPose pose = GetLoginCharacterPose(run.loop.animation_tick, slot, login.first_face);
        ClassicCharacter character;
        character.armour_look = login.gender;
        character.face = pose.face;
        character.x = kFaceSlotX[static_cast<std::size_t>(slot)];
        character.y = kFacePreviewY;
        character.direction = pose.direction;
        character.walk_step = pose.walk_step;
        DrawClassicCharacter(*run.world, run.renderer, character);
    }
}

// The pre-game pages alone: no world, no interface and no overlays.
void DrawLoginPages(ClientRun& run) {
    UiState& ui = *run.ui;
    DrawLoginScreens(ui, run.renderer, run.login);
    if (run.login.page == kLoginPageNewCharacter && !run.login.head_study) DrawLoginCharacters(run);
    DrawMessageBox(ui, run.renderer, run.login);
}

void DrawTargetOutlineOfFrame(ClientRun& run) {
    const GameInputState& input = run.input;
    const bool choosing = IsTargetPromptOpen(*run.ui);
    if (!choosing && input.confirmed_target == 0) return;
    const std::uint32_t id = choosing ? input.current_target : input.confirmed_target;
    if (id == 0) return;
    TargetOutlineFlags flags;
    flags.selected = id == input.confirmed_target;
    // The prompt counts as moved by the arrow keys while an arrow last cycled it.
    flags.arrow_mode = choosing && input.last_cycle_key.key != 0;
    flags.prompt_open = choosing && IsPlainTargetPromptOpen(*run.ui) && !flags.arrow_mode;
    flags.mouse_picked = choosing && input.target_picked_by_mouse;
    DrawTargetOutline(*run.world, run.renderer, id, GetOwnCharacterId(*run.session), flags);
}

void DrawDarknessOfFrame(ClientRun& run) {
    const ProtocolSession& session = *run.session;
    SDL_Renderer* renderer = run.renderer;
    if (IsBlind(session)) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &kMapViewRect);
        return;
    }
    const std::uint32_t light = HasGmLightAuthority(session) ? run.input.gm_light_percent : kFullLight;
    DrawDarknessOverlay(*run.world, renderer, light * GetMapLightPercent(session) / 100,
                        GetOwnCharacterId(*run.session));
}

// The world into the bound target, which was just cleared with the frame's colour.
void DrawWorld(ClientRun& run) {
    WorldState& world = *run.world;
    SDL_Renderer* renderer = run.renderer;
    const std::uint32_t own_id = GetOwnCharacterId(*run.session);
    DrawMapScene(world, renderer, run.scene_overlay, run.entity_overlay, &kFrameClearColour);
    std::vector<MapPoint>& path = run.loop.path_cells;
    path.assign(run.input.click_walk_path.begin(), run.input.click_walk_path.end());
    DrawPathPreview(world, renderer, path);
    DrawEffectOverlays(*run.effects, renderer, &world);
    DrawWeather(renderer, GetWeather(*run.session), run.loop.animation_tick);
    DrawHealthBars(world, renderer, own_id);
    DrawTargetOutlineOfFrame(run);
    DrawSpeechBubbles(*run.ui, renderer, world, GetUiTicks(), own_id);
    DrawDarknessOfFrame(run);
}

void DrawMantleStudy(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    WorldView& view = *run.view;
    SDL_Renderer* renderer = run.renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, kMantleStudyColour.r, kMantleStudyColour.g, kMantleStudyColour.b,
                           kMantleStudyColour.a);
    SDL_RenderFillRect(renderer, &kMantleStudyArea);
    const std::uint64_t time = StudyClock(run);
    // Every page but "mantle-idle" holds the mantles in their still pose and lets the characters step;
    // "mantle-idle" animates the mantles' standing rows over characters standing still.
    const bool stepping = options.ui_page != kMantleIdlePage;
    SetMantlePreviewIdle(view, stepping);
    const std::int32_t walk_frame = GetMantleStudyWalkFrame(time, stepping, options.animation_frame);
    for (std::int32_t mantle = 0; mantle < kMantleStudyMantles; ++mantle) {
        SetMantlePreview(view, (options.mantle_look + mantle) % (kLastMantlePreview + 1));
        for (std::int32_t direction = 0; direction < kMantleStudyDirections; ++direction) {
            ClassicCharacter character;
            character.armour_look = options.body_style;
            character.face = options.head_style < 0 ? kMantleStudyDefaultFace : options.head_style;
            character.hair_colour = options.head_color;
            character.x = kMantleStudyStep * direction + kMantleStudyLeft;
            character.y = kMantleStudyStep * mantle + kMantleStudyTop;
            character.direction = direction;
            character.walk_step = walk_frame;
            DrawClassicCharacter(*run.world, renderer, character);
        }
    }
    SetMantlePreview(view, -1);
}

void DrawOverlays(ClientRun& run) {
    const GameInputState& input = run.input;
    if (!input.performance_diagnostics && !input.connection_info) return;
    const FrameStatistics& statistics = run.loop.statistics;
    const bool on_map_server = run.connection && IsMapConnected(*run.connection);
    const std::int32_t round_trip = on_map_server ? GetTcpRoundTripMs(*run.connection) : -1;
    std::vector<std::string> lines;
    if (input.performance_diagnostics) {
        PerformanceFigures figures;
        figures.frames_per_second = statistics.frames_per_second;
        figures.frame_time_ms = statistics.frame_time_ms;
        figures.processor_percent = statistics.processor_percent;
        figures.on_map_server = on_map_server;
        figures.round_trip_ms = round_trip;
        figures.working_set_bytes = statistics.working_set_bytes;
        figures.private_bytes = statistics.private_bytes;
        figures.characters = GetCharacterCount(*run.world);
        figures.creatures = GetCreatureCount(*run.world);
        figures.ground_items = GetGroundItemCount(*run.world);
        figures.playing_channels = CountPlayingChannels(*run.audio);
        figures.mix_channels = GetMixChannelCount(*run.audio);
        lines = FormatPerformanceOverlay(figures);
    } else {
        const std::int32_t walk = on_map_server ? GetWalkConfirmMs(*run.connection) : -1;
        lines.push_back(FormatNetworkOverlay(on_map_server, round_trip, walk, statistics.frames_per_second));
    }
    DrawInfoBox(*run.ui, run.renderer, lines);
}

void DrawCursorOfFrame(ClientRun& run) {
    const SDL_Point pointer = run.loop.pointer;
    if (run.options.ui_page == kCursorPage) {
        DrawCursor(*run.ui, run.renderer, kCursorPagePoint.x, kCursorPagePoint.y, run.loop.animation_tick);
    } else if (pointer.x >= 0 && pointer.y >= 0) {
        DrawCursor(*run.ui, run.renderer, pointer.x, pointer.y, run.loop.animation_tick);
    }
}

bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& result) {
    return SDL_IntersectRect(&a, &b, &result) == SDL_TRUE;
}

bool MarketShown(const ClientRun& run) {
    return !run.input.login_active && run.market.has_value();
}

// The steps after the interface that the login pages share.
void DrawFrameEnd(ClientRun& run) {
    UiState& ui = *run.ui;
    if (MarketShown(run)) DrawMarket(*run.market, run.renderer, ui);
    DrawCursorOfFrame(run);
    if (WindowLayerInLogicalPicture(run)) FlushQueuedUiText(ui, run.renderer, 1.0f, 0.0f, 0.0f);
    DrawServerTransferScreen(ui, run.renderer);
}

// While it lives, the covered parts of a frame picture with no half-clear pixel are copied as they are: blending an
// opaque pixel gives the same pixel at a multiple of the cost. The texture blends again afterwards, for the copies
// of the whole picture (the HD map view, a picture of another size).
class PlainCoverageCopies {
public:
    PlainCoverageCopies(SDL_Texture* texture, bool opaque) : texture_(opaque ? texture : nullptr) {
        if (texture_ != nullptr) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    ~PlainCoverageCopies() {
        if (texture_ != nullptr) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    PlainCoverageCopies(const PlainCoverageCopies&) = delete;
    PlainCoverageCopies& operator=(const PlainCoverageCopies&) = delete;

private:
    SDL_Texture* texture_;
};

// Whether the run's frame texture holds its frame picture at its size (the texture's size into width, height): it
// is then drawn by its coverage; otherwise it is drawn whole.
bool FrameTextureOfPictureSize(const ClientRun& run, int& width, int& height) {
    return run.frame_texture != nullptr &&
           SDL_QueryTexture(run.frame_texture, nullptr, nullptr, &width, &height) == 0 &&
           static_cast<std::uint32_t>(width) == run.interface_frame.width &&
           static_cast<std::uint32_t>(height) == run.interface_frame.height;
}

// Where the logical pass's frame picture covers what the HD pass draws outside the map view; none when the logical
// pass draws no frame picture of the run's picture's size.
const HiddenArea* FrameHiddenArea(ClientRun& run) {
    int width = 0;
    int height = 0;
    if (!FrameTextureOfPictureSize(run, width, height)) return nullptr;
    if (!run.frame_hidden_area) {
        run.frame_hidden_area =
            FindHiddenArea(run.interface_frame, (kLogicalWidth - width) / 2, (kLogicalHeight - height) / 2,
                           kLogicalWidth, kLogicalHeight, kMapViewRect);
    }
    return &*run.frame_hidden_area;
}

}  // namespace

const std::vector<SDL_Rect>& FrameCoverage(ClientRun& run) {
    if (!run.frame_coverage) {
        run.frame_coverage = FindPictureCoverage(run.interface_frame);
        run.frame_coverage_opaque = IsOpaqueOrClear(run.interface_frame);
    }
    return *run.frame_coverage;
}

SDL_Texture* DoubledFramePicture(ClientRun& run) {
    if (run.frame_texture_x2 != nullptr || run.frame_texture == nullptr) return run.frame_texture_x2;
    const ArgbImage& image = run.interface_frame;
    SDL_Texture* texture = SDL_CreateTexture(run.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             static_cast<int>(image.width * 2), static_cast<int>(image.height * 2));
    if (texture == nullptr) return nullptr;
    if (SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE) != 0 || !FillDoubledFramePicture(texture, image)) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    run.frame_texture_x2 = texture;
    return texture;
}

const std::vector<SDL_Rect>* FrameBandParts(ClientRun& run) {
    const HiddenArea* area = FrameHiddenArea(run);
    if (area == nullptr) return nullptr;
    if (!run.frame_band_parts) {
        constexpr int kStrip = 8;
        std::vector<SDL_Rect> parts;
        for (const SDL_Rect& band : kInterfaceBands) {
            const std::vector<SDL_Rect> found = FindUnhiddenParts(*area, band, kStrip);
            parts.insert(parts.end(), found.begin(), found.end());
        }
        run.frame_band_parts = std::move(parts);
    }
    return &*run.frame_band_parts;
}

namespace {

// The interface drawn again into the logical target over the HD world, without handing positions to the
// interface a second time. The presentation takes only the interface rectangles from this picture (the bands around
// the map view and the windows over it), so only they get the HD world under them; the rest of the logical target
// keeps what it had.
void DrawInterfaceOverHdWorld(ClientRun& run) {
    SDL_Renderer* renderer = run.renderer;
    UiState& ui = *run.ui;
    Bind(renderer, run.logical_target, 1.0f);
    constexpr SDL_Rect kScreen{0, 0, kLogicalWidth, kLogicalHeight};
    const auto copy_hd_world = [&](const SDL_Rect& rect) {
        SDL_Rect shown;
        if (!Intersect(rect, kScreen, shown)) return;  // also an empty rectangle
        const SDL_Rect from = ScaleRect2x(shown);
        SDL_RenderCopy(renderer, run.hd_detail_target, &from, &shown);
    };
    // Where the frame picture hides a band it is drawn over what the copy puts there, so only the rest is copied.
    if (const std::vector<SDL_Rect>* parts = FrameBandParts(run)) {
        for (const SDL_Rect& part : *parts) copy_hd_world(part);
    } else {
        for (const SDL_Rect& band : kInterfaceBands) copy_hd_world(band);
    }
    for (const SDL_Rect& occlusion : GetOcclusionRects(ui)) copy_hd_world(occlusion);
    DrawRunFramePicture(run);
    DrawChatLogBackground(ui, renderer);
    DrawGameInterface(ui, renderer, *run.world);
    if (MarketShown(run)) DrawMarket(*run.market, renderer, ui);
    DrawCursorOfFrame(run);
    // An HD capture page is saved from the window, where the window-resolution layer draws its texts; a copy in
    // this picture would show beside them, measured at the window's scale but laid out at scale 1.
    if (WindowLayerInLogicalPicture(run)) FlushQueuedUiText(ui, renderer, 1.0f, 0.0f, 0.0f);
    DrawServerTransferScreen(ui, renderer);
}

void DrawInterface(ClientRun& run, FrameMarks& marks, bool hd_presentation) {
    SDL_Renderer* renderer = run.renderer;
    UiState& ui = *run.ui;
    // Over the HD world, what the logical pass covers again with the opaque frame picture is left out.
    std::optional<HiddenCopiesScope> hidden;
    const HiddenArea* area = hd_presentation ? FrameHiddenArea(run) : nullptr;
    if (area != nullptr) hidden.emplace(renderer, run.hd_detail_target, kHdScale, *area, GetPortraitWindowRects(ui));
    if (hd_presentation) {
        // Outside the map view the presentation shows the logical picture, where the frame picture is drawn again
        // over this one: where it is opaque it replaces these pixels, and where it is clear it drew nothing here.
        DrawHdFramePicture(run, kMapViewRect);
    } else {
        DrawRunFramePicture(run);
    }
    DrawChatLogBackground(ui, renderer);
    SetPlayerPosition(ui, GetLocalCellX(*run.world), GetLocalCellY(*run.world));
    if (!HoldsFrameStill(run)) SetMinimapPointer(ui, run.loop.pointer.x, run.loop.pointer.y);
    marks.ui_start = ReadFrameCounter();
    DrawGameInterface(ui, renderer, *run.world);
    if (!run.options.mantle_preview.empty()) DrawMantleStudy(run);
    marks.ui_end = ReadFrameCounter();
    DrawOverlays(run);
    if (WindowLayerInLogicalPicture(run)) {
        DrawNameTags(ui, renderer, *run.world, GetOwnCharacterId(*run.session), 1.0f, 0.0f, 0.0f);
        DrawDamageNumbers(ui, renderer, *run.world, GetOwnCharacterId(*run.session), GetUiTicks(), 1.0f, 0.0f, 0.0f);
    }
}

}  // namespace

bool FillDoubledFramePicture(SDL_Texture* texture, const ArgbImage& image) {
    const std::uint32_t width = image.width * 2;
    const std::uint32_t height = image.height * 2;
    int texture_width = 0;
    int texture_height = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (image.pixels.size() != std::size_t{image.width} * image.height ||
        SDL_QueryTexture(texture, nullptr, nullptr, &texture_width, &texture_height) != 0 ||
        static_cast<std::uint32_t>(texture_width) != width || static_cast<std::uint32_t>(texture_height) != height ||
        SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    // An ARGB8888 texture's rows are whole pixels apart.
    WriteDoubledPicture(image, static_cast<std::uint32_t*>(pixels),
                        static_cast<std::size_t>(pitch) / sizeof(std::uint32_t));
    SDL_UnlockTexture(texture);
    return true;
}

LoginCharacterPose GetLoginCharacterPose(std::uint64_t tick, std::int32_t slot, std::int32_t first_face) {
    LoginCharacterPose pose;
    pose.direction = static_cast<std::int32_t>((2 + tick / kLoginTurnMs) % 4);
    const std::uint64_t step = tick / kLoginStepMs + static_cast<std::uint64_t>(std::max(slot, 0));
    pose.walk_step = kWalkFrameCycle[step % kWalkFrameCycle.size()];
    pose.face =
        static_cast<std::int32_t>(((std::int64_t{first_face} + slot) % kNewFaceCount + kNewFaceCount) % kNewFaceCount);
    return pose;
}

std::int32_t GetMantleStudyWalkFrame(std::uint64_t time_ms, bool walking, std::int32_t animation_frame) {
    if (animation_frame >= 0) return animation_frame;
    if (!walking) return 0;
    return kWalkFrameCycle[(time_ms / kMantleStepMs) % kWalkFrameCycle.size()];
}

bool IsHdLayerInUse(const ClientRun& run) {
    return run.hd_detail_target != nullptr && run.graphics_profile == 1;
}

bool IsHdPresentationReady(const ClientRun& run) {
    return IsHdLayerInUse(run) && run.view && IsHdAssetBankLoaded(*run.view);
}

bool IsHdPresentation(const ClientRun& run) {
    return IsHdPresentationReady(run) && !run.input.login_active;
}

SDL_Texture* CreateFrameTarget(SDL_Renderer* renderer, int width, int height, SDL_ScaleMode scale) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureScaleMode(texture, scale);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

void CreateSceneOverlayCallbacks(ClientRun& run) {
    run.scene_overlay = MakeSceneEffectsCallback(*run.effects, run.renderer, *run.world);
    run.entity_overlay = MakeActorEffectsCallback(*run.session, *run.effects, run.renderer, *run.world);
}

void ClearFrameTarget(SDL_Renderer* renderer, SDL_Texture* target, SDL_Color colour) {
    Bind(renderer, target, 1.0f);
    Clear(renderer, colour);
}

void DrawInterfaceFramePicture(SDL_Renderer* renderer, SDL_Texture* frame_texture) {
    if (frame_texture == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(frame_texture, nullptr, nullptr, &width, &height);
    const SDL_Rect place{(kLogicalWidth - width) / 2, (kLogicalHeight - height) / 2, width, height};
    SDL_RenderCopy(renderer, frame_texture, nullptr, &place);
}

std::vector<SDL_Rect> FindPictureCoverage(const ArgbImage& picture) {
    std::vector<SDL_Rect> rects;
    std::vector<SDL_Rect> open;  // the runs of the rows above, still growing
    std::vector<SDL_Rect> runs;
    const auto width = static_cast<int>(picture.width);
    const auto height = static_cast<int>(picture.height);
    if (picture.pixels.size() != std::size_t{picture.width} * picture.height) return {{0, 0, width, height}};
    for (int y = 0; y <= height; ++y) {
        runs.clear();
        for (int x = 0; y < height && x < width;) {
            const std::uint32_t* row = picture.pixels.data() + std::size_t(y) * picture.width;
            if ((row[x] >> 24) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && (row[x] >> 24) != 0) ++x;
            runs.push_back({start, y, x - start, 1});
        }
        const bool same = runs.size() == open.size() &&
                          std::equal(runs.begin(), runs.end(), open.begin(),
                                     [](const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.w == b.w; });
        if (same) {
            for (SDL_Rect& rect : open) ++rect.h;
            continue;
        }
        rects.insert(rects.end(), open.begin(), open.end());
        open = runs;
    }
    return rects;
}

void DrawRunFramePicture(ClientRun& run) {
    if (run.frame_texture == nullptr) return;
    int width = 0;
    int height = 0;
    if (!FrameTextureOfPictureSize(run, width, height))
        return DrawInterfaceFramePicture(run.renderer, run.frame_texture);
    const int left = (kLogicalWidth - width) / 2;
    const int top = (kLogicalHeight - height) / 2;
    const std::vector<SDL_Rect>& coverage = FrameCoverage(run);
    const PlainCoverageCopies plain(run.frame_texture, run.frame_coverage_opaque);
    for (const SDL_Rect& part : coverage) {
        const SDL_Rect place{left + part.x, top + part.y, part.w, part.h};
        SDL_RenderCopy(run.renderer, run.frame_texture, &part, &place);
    }
}

void DrawHdFramePicture(ClientRun& run, const SDL_Rect& area) {
    const std::vector<SDL_Rect>& coverage = FrameCoverage(run);
    // The doubled picture gives the stretched pixels only where each pixel is opaque or clear: SDL rounds a blended
    // stretched copy otherwise than a blended plain one. A picture with half-clear pixels is stretched whole, as
    // its half-clear pixels outside the area also reach the logical picture through the HD world.
    SDL_Texture* doubled = run.frame_coverage_opaque ? DoubledFramePicture(run) : nullptr;
    if (doubled == nullptr) return DrawInterfaceFramePicture(run.renderer, run.frame_texture);
    const auto scale = static_cast<int>(kHdScale);
    const int left = (kLogicalWidth - static_cast<int>(run.interface_frame.width)) / 2;
    const int top = (kLogicalHeight - static_cast<int>(run.interface_frame.height)) / 2;
    SDL_RenderSetScale(run.renderer, 1.0f, 1.0f);
    for (const SDL_Rect& part : coverage) {
        SDL_Rect shown;
        if (!Intersect({left + part.x, top + part.y, part.w, part.h}, area, shown)) continue;
        const SDL_Rect from{(shown.x - left) * scale, (shown.y - top) * scale, shown.w * scale, shown.h * scale};
        const SDL_Rect place = {shown.x * scale, shown.y * scale, shown.w * scale, shown.h * scale};
        SDL_RenderCopy(run.renderer, doubled, &from, &place);
    }
    SDL_RenderSetScale(run.renderer, kHdScale, kHdScale);
}

void DrawFrame(ClientRun& run, FrameMarks& marks) {
    SDL_Renderer* renderer = run.renderer;
    UiState& ui = *run.ui;
    // The letterbox is the window's: read it while the window is bound.
    SDL_SetRenderTarget(renderer, nullptr);
    SetUiScale(ui, WindowLayerInLogicalPicture(run) ? 1.0f : GetRendererLetterbox(renderer).scale);
    SetPointerPosition(ui, run.loop.pointer.x, run.loop.pointer.y);
    PlacePagePointer(run);
    // With the HD layer the world's target is copied without blending over the whole logical picture before
    // anything else draws into it, so clearing that first would change no pixel.
    const bool hd_layer = IsHdLayerInUse(run) && !run.input.login_active;
    if (!hd_layer) ClearFrameTarget(renderer, run.logical_target, kFrameClearColour);
    marks.draw_start = ReadFrameCounter();
    TrimHdModelCaches(*run.view);
    marks.hd_loads_before = GetHdModelLoadCount(*run.view);

    if (run.input.login_active) {
        marks.world_end = marks.ui_start = marks.draw_start;
        DrawLoginPages(run);
        marks.ui_end = ReadFrameCounter();
        DrawFrameEnd(run);
        return;
    }
    const bool hd_presentation = IsHdPresentation(run);
    if (hd_layer) {
        Bind(renderer, run.hd_detail_target, kHdScale);
        Clear(renderer, kFrameClearColour);
    }
    DrawWorld(run);
    marks.world_end = ReadFrameCounter();
    if (hd_layer && !hd_presentation) {
        Bind(renderer, run.logical_target, 1.0f);
        SDL_RenderCopy(renderer, run.hd_detail_target, nullptr, nullptr);
    }
    DrawInterface(run, marks, hd_presentation);
    DrawFrameEnd(run);
    if (hd_presentation) DrawInterfaceOverHdWorld(run);
}
