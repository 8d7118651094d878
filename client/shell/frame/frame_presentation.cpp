#include "client/shell/frame/frame_presentation.h"

#include <algorithm>
#include <cstring>

#include "client/render/characters/indexed_character.h"
#include "client/render/text/hd_text_pass.h"
#include "client/render/textures/doubled_pictures.h"
#include "client/render/world/damage_number_drawing.h"
#include "client/render/world/name_tags.h"
#include "client/render/world/preview_settings.h"
#include "client/screens/game/game_interface.h"
#include "client/screens/game/side_panel_contents.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/frame/window_stretch.h"
#include "client/shell/preview/capture_mode.h"
#include "client/shell/preview/still_frame.h"
#include "client/shell/settings/window_sizing.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/map_view_area.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr float kDouble = 2.0f;

// The new-character page's head study: four figures in consecutive pose rows, turning every 4 s unless a
// direction was given.
constexpr std::int32_t kHeadStudyFigures = 4;
constexpr std::int32_t kHeadStudyLeft = 420;
constexpr std::int32_t kHeadStudyStep = 55;
constexpr std::uint64_t kHeadStudyTurnMs = 4000;
constexpr std::int32_t kHeadStudyNewRows = 6;
constexpr std::int32_t kHeadStudyRows = 102;

bool HeadStudyShown(const ClientRun& run) {
    const LoginScreenState& login = run.login;
    return run.input.login_active && login.page == kLoginPageNewCharacter && !run.options.head_study.empty() &&
           login.status_line.empty();
}

void DrawHeadStudyFigures(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    const LoginScreenState& login = run.login;
    SetHeadStudyPreview(*run.view, login.hair, login.crown - 1, login.new_cosmetics);
    const std::uint64_t time = StudyClock(run);
    const std::int32_t direction = options.head_study_direction != 0
                                       ? options.head_study_direction - 1
                                       : static_cast<std::int32_t>((time / kHeadStudyTurnMs + 2) % 4);
    const std::int32_t rows = options.head_study_new ? kHeadStudyNewRows : kHeadStudyRows;
    SDL_RenderSetScale(run.renderer, kDouble, kDouble);
    for (std::int32_t k = 0; k < kHeadStudyFigures; ++k) {
        const std::int32_t row = ((login.face + k) % rows + rows) % rows;
        DrawIndexedActionPreview(*run.world, run.renderer, options.body_style % 2, row, direction,
                                 options.head_study_motion, time, kHeadStudyLeft + kHeadStudyStep * k);
    }
    SDL_RenderSetScale(run.renderer, 1.0f, 1.0f);
}

// The HD world under the interface, into the bound target: everything of the interface comes back from the logical
// picture, and the HD portraits show through their windows.
void LayHdLayer(SDL_Renderer* renderer, SDL_Texture* hd_world, SDL_Texture* logical_target,
                const HdLayerCopies& copies) {
    SDL_RenderCopy(renderer, hd_world, nullptr, nullptr);
    for (const SDL_Rect& rect : copies.interface_rects) BlitScaled2x(renderer, logical_target, rect);
    for (const SDL_Rect& rect : copies.portrait_rects) {
        const SDL_Rect place = ScaleRect2x(rect);
        SDL_RenderCopy(renderer, hd_world, &place, &place);
    }
}

bool InsideLogicalScreen(const SDL_Rect& rect) {
    return rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= kLogicalWidth && rect.y + rect.h <= kLogicalHeight;
}

// Our own composition gives SDL's pixels where every rectangle lies on the logical screen (SDL squeezes a copy whose
// source reaches past its picture).
bool ComposableByOwnStretch(const HdLayerCopies& copies) {
    return std::all_of(copies.interface_rects.begin(), copies.interface_rects.end(), InsideLogicalScreen) &&
           std::all_of(copies.portrait_rects.begin(), copies.portrait_rects.end(), InsideLogicalScreen);
}

// The HD layer in the read-back HD world (`pixels`, 1408x960): the interface rectangles from the logical picture,
// each logical pixel four times, then the portrait windows back from the HD world, as LayHdLayer draws it.
void ComposeHdLayer(std::uint32_t* pixels, const std::vector<std::uint32_t>& logical, const HdLayerCopies& copies,
                    std::vector<std::uint32_t>& kept) {
    constexpr int kWide = kLogicalWidth * 2;
    const auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * kWide; };
    kept.clear();
    for (const SDL_Rect& rect : copies.portrait_rects) {
        const SDL_Rect place = ScaleRect2x(rect);
        for (int y = place.y; y < place.y + place.h; ++y)
            kept.insert(kept.end(), row(y) + place.x, row(y) + place.x + place.w);
    }
    for (const SDL_Rect& rect : copies.interface_rects) {
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            const std::uint32_t* from = logical.data() + static_cast<std::size_t>(y) * kLogicalWidth;
            std::uint32_t* top = row(2 * y);
            std::uint32_t* bottom = row(2 * y + 1);
            for (int x = rect.x; x < rect.x + rect.w; ++x) {
                top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = from[x];
            }
        }
    }
    const std::uint32_t* back = kept.data();
    for (const SDL_Rect& rect : copies.portrait_rects) {
        const SDL_Rect place = ScaleRect2x(rect);
        for (int y = place.y; y < place.y + place.h; ++y, back += place.w)
            std::copy(back, back + place.w, row(y) + place.x);
    }
}

// Reads a part of a target back as ARGB8888 into the same part of `pixels` (the target's size, no gaps).
bool ReadTargetPart(SDL_Renderer* renderer, int width, const SDL_Rect& part, std::uint32_t* pixels) {
    std::uint32_t* at = pixels + static_cast<std::size_t>(part.y) * width + part.x;
    return SDL_RenderReadPixels(renderer, &part, SDL_PIXELFORMAT_ARGB8888, at,
                                width * static_cast<int>(sizeof *pixels)) == 0;
}

// Reads the whole of a target back as ARGB8888 into `pixels` (width x height, no gaps).
bool ReadTarget(SDL_Renderer* renderer, SDL_Texture* target, int width, int height, std::uint32_t* pixels) {
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    return ReadTargetPart(renderer, width, {0, 0, width, height}, pixels);
}

// Reads back of the HD world (1408x960) only what the HD layer shows of it: the map view and the portrait windows.
// The composition writes the four bands around the map view, and everything else it shows, from the logical picture.
bool ReadHdWorldShown(SDL_Renderer* renderer, SDL_Texture* hd_world, const HdLayerCopies& copies,
                      std::uint32_t* pixels) {
    constexpr int kWide = kLogicalWidth * 2;
    SDL_SetRenderTarget(renderer, hd_world);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    if (!ReadTargetPart(renderer, kWide, ScaleRect2x(kMapViewRect), pixels)) return false;
    return std::all_of(copies.portrait_rects.begin(), copies.portrait_rects.end(), [&](const SDL_Rect& rect) {
        return ReadTargetPart(renderer, kWide, ScaleRect2x(rect), pixels);
    });
}

// The HD world in the map view only, under the frame picture and the map name banner at twice their size.
void LayHdMapView(ClientRun& run) {
    SDL_Renderer* renderer = run.renderer;
    const SDL_Rect view = ScaleRect2x(kMapViewRect);
    SDL_RenderCopy(renderer, run.hd_detail_target, &view, &view);
    SDL_RenderSetClipRect(renderer, &view);
    if (run.frame_texture != nullptr) {
        int width = 0;
        int height = 0;
        SDL_QueryTexture(run.frame_texture, nullptr, nullptr, &width, &height);
        const SDL_Rect place{kLogicalWidth - width, kLogicalHeight - height, width * 2, height * 2};
        SDL_RenderCopy(renderer, run.frame_texture, nullptr, &place);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetScale(renderer, kDouble, kDouble);
    DrawMapNameBanner(*run.ui, renderer);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
}

bool HdMapViewShown(const ClientRun& run) {
    return IsHdLayerInUse(run) && !run.input.login_active && !IsDialogOrMarketOpen(*run.ui) &&
           !IsServerTransferActive(*run.ui);
}

// The layer drawn at the window's own resolution over the letterboxed picture.
void DrawWindowLayer(ClientRun& run) {
    SDL_Renderer* renderer = run.renderer;
    UiState& ui = *run.ui;
    const Letterbox box = GetRendererLetterbox(renderer);
    const std::uint32_t own_id = GetOwnCharacterId(*run.session);
    FlushQueuedUiText(ui, renderer, box.scale, box.offset_x, box.offset_y);
    DrawSidePanelIconsHd(ui, renderer, box.scale, box.offset_x, box.offset_y);
    DrawLegendSymbolsHd(ui, renderer, box.scale, box.offset_x, box.offset_y);
    DrawNameTags(ui, renderer, *run.world, own_id, box.scale, box.offset_x, box.offset_y);
    DrawDamageNumbers(ui, renderer, *run.world, own_id, GetUiTicks(), box.scale, box.offset_x, box.offset_y);
    const SDL_Point pointer = run.loop.pointer;
    if (pointer.x >= 0 && pointer.y >= 0) {
        DrawCursorScaled(ui, renderer, pointer.x, pointer.y, run.loop.animation_tick, box.scale, box.offset_x,
                         box.offset_y);
    }
}

bool WindowLayerShown(const ClientRun& run) {
    return !WindowLayerInLogicalPicture(run) && !run.input.login_active && !IsServerTransferActive(*run.ui);
}

// The window surface that our own stretch writes into, with the mask of the channels it keeps (SDL's conversion of
// ARGB8888 into RGB888 drops the alpha byte): the software renderer's window surface (or the surface it draws into
// without a window), 32-bit ARGB or RGB, while the presentation target stretches smoothly. Null where SDL stretches.
SDL_Surface* OwnStretchSurface(SDL_Renderer* renderer, SDL_Texture* presentation_target,
                               SDL_Surface* windowless_surface, std::uint32_t& mask) {
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (renderer == nullptr || presentation_target == nullptr ||
        SDL_GetTextureScaleMode(presentation_target, &scale) != 0 || scale != SDL_ScaleModeLinear ||
        !IsSoftwareRenderer(renderer)) {
        return nullptr;
    }
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : windowless_surface;
    if (surface == nullptr || surface->pixels == nullptr) return nullptr;
    switch (surface->format->format) {
        case SDL_PIXELFORMAT_ARGB8888:
            mask = 0xFFFFFFFFu;
            return surface;
        case SDL_PIXELFORMAT_RGB888:
            mask = 0x00FFFFFFu;
            return surface;
        default:
            return nullptr;
    }
}

// The window surface's parts beside the letterbox `whole` in black, as a clear of the whole window before the
// picture would leave them (the renderer sets its own clip again when it next draws).
void FillBars(SDL_Surface* surface, const SDL_Rect& whole) {
    const int right = whole.x + whole.w;
    const int bottom = whole.y + whole.h;
    const SDL_Rect bars[] = {{0, 0, surface->w, whole.y},
                             {0, bottom, surface->w, surface->h - bottom},
                             {0, whole.y, whole.x, whole.h},
                             {right, whole.y, surface->w - right, whole.h}};
    SDL_SetClipRect(surface, nullptr);
    const Uint32 black = SDL_MapRGBA(surface->format, kBlack.r, kBlack.g, kBlack.b, kBlack.a);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
}

// The letterbox stretched by our own code (window_stretch.h) from the source's pixels, read back, into the window
// surface, after the bars' black. False, with nothing drawn, where SDL has to stretch.
bool StretchIntoWindowSurface(SDL_Renderer* renderer, SDL_Texture* presentation_target,
                              const PresentationSource& source, const SDL_Rect& whole, bool bars,
                              WindowStretchCache& cache) {
    std::uint32_t mask = 0;
    SDL_Surface* surface = OwnStretchSurface(renderer, presentation_target, cache.windowless_surface, mask);
    Uint32 format = 0;
    int width = 0;
    int height = 0;
    if (surface == nullptr || whole.x < 0 || whole.y < 0 || whole.w < 1 || whole.h < 1 ||
        whole.x + whole.w > surface->w || whole.y + whole.h > surface->h || source.picture == nullptr ||
        SDL_QueryTexture(source.picture, &format, nullptr, &width, &height) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888) {
        return false;
    }
    std::uint32_t* pixels = PrepareStretchSource(cache, width, height);
    bool read = false;
    if (source.interface_picture == nullptr) {
        read = ReadTarget(renderer, source.picture, width, height, pixels);
    } else if (width == kLogicalWidth * 2 && height == kLogicalHeight * 2) {
        cache.interface_pixels.resize(static_cast<std::size_t>(kLogicalWidth) * kLogicalHeight);
        read = ReadHdWorldShown(renderer, source.picture, source.copies, pixels) &&
               ReadTarget(renderer, source.interface_picture, kLogicalWidth, kLogicalHeight,
                          cache.interface_pixels.data());
        if (read) ComposeHdLayer(pixels, cache.interface_pixels, source.copies, cache.kept_pixels);
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    if (!read || !UpdateWindowStretch(cache, source.doubled, whole.w, whole.h, mask)) return false;
    // What is queued for the window lands before the picture is written under the renderer; what is queued after
    // lands over it.
    SDL_RenderFlush(renderer);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (bars) FillBars(surface, whole);
    const std::size_t row_bytes = static_cast<std::size_t>(whole.w) * sizeof(std::uint32_t);
    auto* target = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(whole.y) * surface->pitch +
                   static_cast<std::size_t>(whole.x) * sizeof(std::uint32_t);
    const std::uint32_t* stretched = cache.output.data();
    for (int y = 0; y < whole.h; ++y, target += surface->pitch, stretched += whole.w) {
        std::memcpy(target, stretched, row_bytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

// The software renderer stretches smoothly only between pictures of one pixel format: into a window surface of
// another format it stretches into a picture of the target's format made for each copy and converts that into the
// window. A target of the letterbox's size kept for this (the presentation target's user data) does the same
// two steps without making a picture each frame. Null where the window takes the stretch directly: another
// renderer, a renderer without a window, or a window surface of the target's format.
SDL_Texture* StretchTargetFor(SDL_Renderer* renderer, SDL_Texture* presentation_target, const SDL_Rect& whole) {
    if (whole.w <= 0 || whole.h <= 0 || whole.x < 0 || whole.y < 0 || !IsSoftwareRenderer(renderer)) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    Uint32 format = 0;
    if (surface == nullptr || SDL_QueryTexture(presentation_target, &format, nullptr, nullptr, nullptr) != 0 ||
        surface->format->format == format || whole.x + whole.w > surface->w || whole.y + whole.h > surface->h) {
        return nullptr;
    }
    auto* stretched = static_cast<SDL_Texture*>(SDL_GetTextureUserData(presentation_target));
    int width = 0;
    int height = 0;
    if (stretched != nullptr && SDL_QueryTexture(stretched, nullptr, nullptr, &width, &height) == 0 &&
        width == whole.w && height == whole.h) {
        return stretched;
    }
    if (stretched != nullptr) SDL_DestroyTexture(stretched);
    stretched = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, whole.w, whole.h);
    if (stretched != nullptr) SDL_SetTextureBlendMode(stretched, SDL_BLENDMODE_NONE);
    SDL_SetTextureUserData(presentation_target, stretched);
    return stretched;
}

// The window pixels the letterbox covers: the software renderer places a copy at the whole pixels of its rectangle.
SDL_Rect LetterboxPixels(const Letterbox& box) {
    return {static_cast<int>(box.offset_x), static_cast<int>(box.offset_y), static_cast<int>(box.scaled_width),
            static_cast<int>(box.scaled_height)};
}

}  // namespace

void BlitScaled2x(SDL_Renderer* renderer, SDL_Texture* logical_target, const SDL_Rect& rect) {
    const SDL_Rect place = ScaleRect2x(rect);
    SDL_RenderCopy(renderer, logical_target, &rect, &place);
}

// The logical target is opaque and copied without blending over the whole presentation target, so clearing that
// first would change no pixel; only the window's bars beside the letterbox need their black.
void DoubleIntoPresentationTarget(SDL_Renderer* renderer, SDL_Texture* logical_target,
                                  SDL_Texture* presentation_target) {
    SDL_SetRenderTarget(renderer, presentation_target);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderCopy(renderer, logical_target, nullptr, nullptr);
}

bool OwnWindowStretchAvailable(SDL_Renderer* renderer, SDL_Texture* presentation_target,
                               const WindowStretchCache& cache) {
    std::uint32_t mask = 0;
    return OwnStretchSurface(renderer, presentation_target, cache.windowless_surface, mask) != nullptr;
}

PresentationSource DoubledLogicalSource(SDL_Renderer* renderer, SDL_Texture* logical_target,
                                        SDL_Texture* presentation_target, const WindowStretchCache& cache) {
    if (OwnWindowStretchAvailable(renderer, presentation_target, cache)) return {logical_target, true, nullptr, {}};
    DoubleIntoPresentationTarget(renderer, logical_target, presentation_target);
    return {presentation_target, false, nullptr, {}};
}

void CopyPresentationIntoWindow(SDL_Renderer* renderer, SDL_Texture* presentation_target,
                                const PresentationSource& source, WindowStretchCache& cache) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    const Letterbox box = GetRendererLetterbox(renderer);
    const bool bars = box.offset_x > 0.0f || box.offset_y > 0.0f ||
                      box.scaled_width < static_cast<float>(box.output_width) ||
                      box.scaled_height < static_cast<float>(box.output_height);
    const SDL_FRect place{box.offset_x, box.offset_y, box.scaled_width, box.scaled_height};
    const SDL_Rect whole = LetterboxPixels(box);
    if (StretchIntoWindowSurface(renderer, presentation_target, source, whole, bars, cache)) return;
    if (source.doubled || source.interface_picture != nullptr) {
        if (source.doubled) {
            DoubleIntoPresentationTarget(renderer, source.picture, presentation_target);
        } else {
            SDL_SetRenderTarget(renderer, presentation_target);
            SDL_RenderSetScale(renderer, 1.0f, 1.0f);
            LayHdLayer(renderer, source.picture, source.interface_picture, source.copies);
        }
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    }
    if (bars) ClearFrameTarget(renderer, nullptr, kBlack);
    SDL_Texture* stretched = StretchTargetFor(renderer, presentation_target, whole);
    if (stretched == nullptr) {
        SDL_RenderCopyF(renderer, presentation_target, nullptr, &place);
        return;
    }
    SDL_SetRenderTarget(renderer, stretched);
    SDL_RenderCopy(renderer, presentation_target, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, stretched, nullptr, &whole);
}

void ReserveWindowStretchOfRun(ClientRun& run, bool game_screen) {
    if (!OwnWindowStretchAvailable(run.renderer, run.presentation_target, run.window_stretch)) return;
    // The letterbox is the window's: read it while the window is bound.
    SDL_SetRenderTarget(run.renderer, nullptr);
    Letterbox box = GetRendererLetterbox(run.renderer);
    const WindowSize game = run.input.game_window_size;
    if (game_screen && !run.input.fullscreen && game.width > 0 && game.height > 0) {
        box = ComputeLetterbox(game.width, game.height, kLogicalWidth, kLogicalHeight);
    }
    const SDL_Rect whole = LetterboxPixels(box);
    StretchSizes sizes{kLogicalWidth, kLogicalHeight, whole.w, whole.h, 0, 0};
    if (game_screen && IsHdPresentationReady(run)) {
        sizes = {kLogicalWidth * 2, kLogicalHeight * 2, whole.w, whole.h, kLogicalWidth, kLogicalHeight};
    }
    ReserveWindowStretch(run.window_stretch, sizes);
}

PresentationSource ComposePresentationTarget(ClientRun& run) {
    // A capture run with the HD detail target, and the HD live capture, save the composed picture itself.
    const bool composition_captured = CapturesComposition(run);
    if (IsHdPresentation(run)) {
        // The HD world is copied without blending over the whole target, so the doubled logical picture under it
        // would change no pixel (the head study is a login page, never shown with the HD world).
        PresentationSource source{run.hd_detail_target, false, run.logical_target,
                                  ComputeHdLayerCopies(GetOcclusionRects(*run.ui), GetPortraitWindowRects(*run.ui))};
        if (!composition_captured && ComposableByOwnStretch(source.copies) &&
            OwnWindowStretchAvailable(run.renderer, run.presentation_target, run.window_stretch)) {
            return source;
        }
        SDL_SetRenderTarget(run.renderer, run.presentation_target);
        SDL_RenderSetScale(run.renderer, 1.0f, 1.0f);
        LayHdLayer(run.renderer, run.hd_detail_target, run.logical_target, source.copies);
        return {run.presentation_target, false, nullptr, {}};
    }
    const bool head_study = HeadStudyShown(run);
    const bool hd_map_view = HdMapViewShown(run);
    if (!head_study && !hd_map_view && !composition_captured) {
        return DoubledLogicalSource(run.renderer, run.logical_target, run.presentation_target, run.window_stretch);
    }
    DoubleIntoPresentationTarget(run.renderer, run.logical_target, run.presentation_target);
    if (head_study) DrawHeadStudyFigures(run);
    if (hd_map_view) LayHdMapView(run);
    return {run.presentation_target, false, nullptr, {}};
}

void PresentFrame(ClientRun& run, FrameMarks& marks) {
    const PresentationSource source = ComposePresentationTarget(run);
    TakeCompositionCaptures(run);
    CopyPresentationIntoWindow(run.renderer, run.presentation_target, source, run.window_stretch);
    if (WindowLayerShown(run)) DrawWindowLayer(run);
    TakeWindowCapture(run);
    marks.present_start = ReadFrameCounter();
    SDL_RenderPresent(run.renderer);
    marks.present_end = ReadFrameCounter();
}
