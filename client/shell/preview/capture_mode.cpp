/*
 * Prepares preview frames and saves finished ones as BMP pictures. AdvanceCapturePreview moves the
 * world before drawing; afterwards the plain, composition and window captures each check whether
 * the frame is theirs and pass it to SaveRendererBmp, which reads whatever render target is bound
 * at that moment. The right target must therefore be bound before each call. A failed picture
 * leaves its text in run.error and sets run.loop.failed, and ending the run is done by clearing
 * run.input.running.
 */
#include "client/shell/preview/capture_mode.h"

#include <cstdio>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_hd_assets.h"
#include "client/session/connection/server_connection.h"
#include "client/session/geometry/directions.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "client/session/world/streamed_map.h"
#include "client/shell/preview/preview_page_setups.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/terminal_text.h"
#include "platform/fs.h"

namespace {

constexpr int kPresentationWidth = kLogicalWidth * 2;
constexpr int kPresentationHeight = kLogicalHeight * 2;
// Room beyond the pixels for a BMP file's headers (14 + at most 124 bytes).
constexpr std::size_t kBmpHeadroomBytes = 256;

void PrintFailure(const std::string& line) {
    PrintTerminalLine(stderr, line);
    std::fflush(stderr);
}

// The enumerator's value is the index into the session's counters.
std::uint64_t CaptureCount(const ClientRun& run, SessionCounter counter) {
    return GetSessionCounters(*run.session)[static_cast<std::size_t>(counter)];
}

void AppendRect(std::string& text, const SDL_Rect& rect) {
    text += std::to_string(rect.x) + " " + std::to_string(rect.y) + " " + std::to_string(rect.w) + " " +
            std::to_string(rect.h) + "\n";
}

// The side file is a help for whoever looks at the picture; a file that cannot be written is skipped.
void WriteOcclusionSideFile(ClientRun& run) {
    if (!run.options.ui_page.starts_with("dialog-legend-")) return;
    std::filesystem::path path = run.options.capture;
    // Appended to the whole name, extension included: page.bmp gives page.bmp.occlusion.txt beside
    // the picture.
    path += ".occlusion.txt";
    platform::WriteFileAtomic(path, FormatOcclusionSideFile(GetDialogRect(*run.ui), GetOcclusionRects(*run.ui)));
}

void TakeHdDetailCapture(ClientRun& run) {
    if (run.hd_detail_target == nullptr) return;
    if (SaveRendererBmp(run.renderer, run.options.capture, run.error, kPresentationWidth, kPresentationHeight)) {
        PrintOutputLine("HD DETAIL CAPTURE OK: " + run.options.capture.string());
    } else {
        PrintFailure("HD DETAIL CAPTURE FAILED: " + run.error);
        run.loop.failed = true;
    }
}

bool WorldReadyForLiveCapture(const ClientRun& run) {
    // The connection is tested first because the next test dereferences it. The region count makes
    // sure that some ground has arrived before the world counts as ready.
    return run.connection && IsMapConnected(*run.connection) && GetOwnCharacterId(*run.session) != 0 &&
           CaptureCount(run, SessionCounter::Regions) > 0 && !run.input.login_active &&
           !IsServerTransferActive(*run.ui);
}

void TakeHdLiveCapture(ClientRun& run) {
    HdLiveCapture& live = run.loop.live_capture;
    // The readiness test comes last and runs on every call until the picture is taken, so a world
    // that is not ready postpones the capture even after the delay has passed.
    if (!run.options.hd_online_preview || run.options.hd_live_capture.empty() || run.hd_detail_target == nullptr ||
        live.taken || !WorldReadyForLiveCapture(run)) {
        return;
    }
    const std::uint64_t now = SDL_GetTicks64();
    // The clock starts once, at the first ready frame, and is not restarted if the world stops
    // being ready in between. Ready at 20000 means a picture at the first ready frame from 23000
    // on.
    if (!live.waiting) {
        live.waiting = true;
        live.ready_ms = now;
    }
    if (now - live.ready_ms < kHdLiveCaptureDelayMs) return;
    if (SaveRendererBmp(run.renderer, run.options.hd_live_capture, run.error, kPresentationWidth,
                        kPresentationHeight)) {
        live.taken = true;
        const WorldState& world = *run.world;
        HdLiveCaptureFigures figures;
        figures.map_regions = CaptureCount(run, SessionCounter::Regions);
        figures.map_cells = CaptureCount(run, SessionCounter::Cells);
        figures.focus_x = GetLocalCellX(world);
        figures.focus_y = GetLocalCellY(world);
        figures.body = GetLocalArmorLook(world);
        figures.state = GetLocalState(world);
        PrintOutputLine(FormatHdLiveCaptureLine(figures));
    } else {
        PrintFailure("HD LIVE CAPTURE FAILED: " + run.error);
        run.loop.failed = true;
    }
    // Reached after success and failure alike, so a failed picture is not tried again on the next
    // frame. The connection cannot be null here, since WorldReadyForLiveCapture has tested it.
    Logout(*run.connection);
    run.input.running = false;
}

// High byte first: 0x0102 is stored as 01 02, the order in which ReceiveCellsAroundLocal builds
// its region.
void AppendU16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// The 3x3 cells around the local character as a received region, so that the step has ground to land on.
void ReceiveCellsAroundLocal(ClientRun& run) {
    WorldState& world = *run.world;
    // With the character at 10,12 the region starts at 9,11 and covers x 9 to 11 and y 11 to 13.
    const std::int32_t left = GetLocalCellX(world) - 1;
    const std::int32_t top = GetLocalCellY(world) - 1;
    const bool keep_grid = run.options.ui_page.starts_with("state3look");
    std::vector<std::uint8_t> cells;
    for (std::int32_t y = top; y < top + 3; ++y) {
        for (std::int32_t x = left; x < left + 3; ++x) {
            // A cell the grid does not have, or any cell on the other pages, is sent as a default
            // MapCell. Row by row, each cell adds three 16-bit values, so the nine cells make 54
            // bytes.
            const MapCell* cell = keep_grid ? GetWorldMapCell(world, x, y) : nullptr;
            const MapCell held = cell != nullptr ? *cell : MapCell{};
            AppendU16(cells, held.tile);
            AppendU16(cells, held.blocking);
            AppendU16(cells, held.object);
        }
    }
    std::string ignored;
    ApplyMapRegion(world, left, top, 3, 3, cells, ignored);
}

// The order matters: the ground is received first, then the walking limits are lifted, then the
// step starts, and only then does time advance, so that the picture shows the step walk_ms
// milliseconds in.
void TakePreviewStep(ClientRun& run) {
    WorldState& world = *run.world;
    if (!run.flags.hd_preview_source && !IsHdAssetBankLoaded(*run.view)) ReceiveCellsAroundLocal(run);
    SetWalkAnywhere(world, true);
    const auto [dx, dy] = StepOffset(GetLocalFacing(world));
    StartLocalStep(world, dx, dy);
    if (PreviewCharactersWalk(run.options.ui_page)) {
        // Ids and directions are copied out first, so that ApplyEntityWalk does not change
        // characters while the list is being iterated. Each one is then looked up afresh, and an
        // id that is gone is skipped.
        std::vector<std::pair<std::uint32_t, std::uint8_t>> walkers;
        for (const CharacterEntity& character : GetCharacters(world))
            walkers.emplace_back(character.id, character.direction);
        for (const auto& [id, direction] : walkers) {
            const CharacterEntity* character = FindCharacter(world, id);
            if (character != nullptr) ApplyEntityWalk(world, id, character->x, character->y, direction);
        }
    }
    // Milliseconds become seconds: 250 advances the world by 0.25, and 0 shows the step at its
    // very start.
    AdvanceWorld(world, static_cast<float>(run.options.walk_ms) / 1000.0f);
}

}  // namespace

void AdvanceCapturePreview(ClientRun& run) {
    if (!run.flags.capture_mode || !run.options.full_ui_demo) return;
    // The animation time passes before the step begins, so it does not use up any of the step's
    // own time.
    if (run.options.animation_ms >= 1) AdvanceWorld(*run.world, static_cast<float>(run.options.animation_ms) / 1000.0f);
    if (run.options.walk_ms >= 0) TakePreviewStep(run);
}

void TakePlainCapture(ClientRun& run) {
    if (!run.flags.capture_mode) return;
    if (run.hd_detail_target == nullptr && !run.flags.hd_capture_page) {
        // SaveRendererBmp reads the bound target, so the logical one is bound here, with the scale
        // set back to 1, whatever the drawing left behind.
        SDL_SetRenderTarget(run.renderer, run.logical_target);
        SDL_RenderSetScale(run.renderer, 1.0f, 1.0f);
        if (SaveRendererBmp(run.renderer, run.options.capture, run.error, kLogicalWidth, kLogicalHeight)) {
            PrintOutputLine("CAPTURE OK: " + run.options.capture.string());
        } else {
            PrintFailure("ERROR: Gagal menyimpan capture: " + run.error);
            run.loop.failed = true;
        }
    }
    // Also cleared when this function saved nothing: the composition or window capture then takes
    // its picture later in the same frame.
    run.input.running = false;
}

bool CapturesComposition(const ClientRun& run) {
    // With a live capture path set this holds on every frame, not just on the one that is saved in
    // the end.
    return run.hd_detail_target != nullptr && (run.flags.capture_mode || !run.options.hd_live_capture.empty());
}

void TakeCompositionCaptures(ClientRun& run) {
    if (run.flags.capture_mode) {
        WriteOcclusionSideFile(run);
        TakeHdDetailCapture(run);
    }
    // Called outside the capture mode test because it belongs to an online run and needs repeated
    // calls to time its own wait.
    TakeHdLiveCapture(run);
}

void TakeWindowCapture(ClientRun& run) {
    if (!run.flags.capture_mode || !run.flags.hd_capture_page) return;
    int width = 0;
    int height = 0;
    // The window's output size is not a constant like the other two picture sizes, so the renderer
    // is asked for it.
    SDL_GetRendererOutputSize(run.renderer, &width, &height);
    if (SaveRendererBmp(run.renderer, run.options.capture, run.error, width, height)) {
        PrintOutputLine("CAPTURE OK: " + run.options.capture.string());
    } else {
        PrintFailure("CAPTURE FAILED: " + run.error);
        run.loop.failed = true;
    }
}

bool SaveRendererBmp(SDL_Renderer* renderer, const std::filesystem::path& path, std::string& error, int width,
                     int height) {
    // The surface has the same pixel format that SDL_RenderReadPixels is asked for below, so the
    // pixels land in it directly, row by row at its pitch.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // The picture is made in memory and then put at its name as a whole, like every file the client writes: a
    // link there is replaced, never written through, and a FIFO never holds the run.
    std::string bytes(kBmpHeadroomBytes + static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(height),
                      '\0');
    // A memory stream cannot grow, so the buffer must hold the headers and all rows beforehand.
    // For 704x480 at 4 bytes a pixel that is 2816 * 480 + 256 = 1351936 bytes.
    SDL_RWops* memory = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    const SDL_Rect rect{0, 0, width, height};
    // Each part runs only if the one before it succeeded. The last 0 keeps SDL from closing the
    // stream, whose position is still needed below.
    bool saved =
        memory != nullptr &&
        SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0 &&
        SDL_SaveBMP_RW(surface, memory, 0) == 0;
    // The position after saving is the length of the picture; cutting there removes the unused
    // headroom from the file.
    if (saved) bytes.resize(static_cast<std::size_t>(SDL_RWtell(memory)));
    // Fetched before the stream and surface are released, so that the text still belongs to the
    // call that failed.
    if (!saved) error = SDL_GetError();
    if (memory != nullptr) SDL_RWclose(memory);
    SDL_FreeSurface(surface);
    // A picture that was not completed does not reach the disk, so a file already at that path
    // stays as it was.
    return saved && platform::WriteFileAtomic(path, bytes, &error);
}

std::string FormatOcclusionSideFile(const SDL_Rect& dialog, const std::vector<SDL_Rect>& occlusions) {
    std::string text;
    // The dialog's line comes first even when there are no occlusions, so a reader can tell the
    // two kinds apart by position.
    AppendRect(text, dialog);
    for (const SDL_Rect& rect : occlusions) AppendRect(text, rect);
    return text;
}

std::string FormatHdLiveCaptureLine(const HdLiveCaptureFigures& figures) {
    return "HD LIVE CAPTURE OK: mapRegions=" + std::to_string(figures.map_regions) +
           " mapCells=" + std::to_string(figures.map_cells) + " focus=" + std::to_string(figures.focus_x) + "," +
           std::to_string(figures.focus_y) + " body=" + std::to_string(figures.body) +
           " state=" + std::to_string(figures.state);
}
