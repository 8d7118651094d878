// The captures of a run: `--capture` saves the first frame of a preview page as a BMP picture and ends the run, and
// `--hd-live-capture` saves one frame of the online HD preview once the world has stood for a while, then logs
// out. Each capture prints its OK line on the standard output or its FAILED line on the error stream, and a failed
// one sets the run's failure flag (exit code 1). The frame loop takes the plain capture after drawing; the
// presentation takes the others while it composes and presents the frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/shell/preview/capture_records.h"

struct ClientRun;

// Capture mode with --full-ui-demo, before drawing: --animation-ms of 1 or more advances the world by that many
// milliseconds, and --walk-ms of 0 or more makes the local character take one step in its facing direction
// (walking anywhere; without HD characters the 3x3 cells around it are first received as a map region, empty or,
// on the "state3look" pages, as the grid holds them) and advances the world by --walk-ms milliseconds.
void AdvanceCapturePreview(ClientRun& run);

// Capture mode, after the frame was drawn into the logical target: unless the HD detail target exists or the page
// is an HD capture page, the logical target (704x480) is saved ("CAPTURE OK: " + path, or "ERROR: Gagal menyimpan
// capture: " + the SDL error with the failure flag set). The loop then ends after this frame in every case.
void TakePlainCapture(ClientRun& run);

// Whether the composed picture itself is saved, so it must be drawn whole: a capture run with the HD detail target,
// and the HD live capture.
bool CapturesComposition(const ClientRun& run);

// After the composition, with the presentation target bound: the occlusion side file of the "dialog-legend-"
// pages, the HD detail capture (the presentation target, 1408x960, "HD DETAIL CAPTURE OK/FAILED: ") and the HD
// live capture.
void TakeCompositionCaptures(ClientRun& run);

// After the window-resolution layer, with the window bound: in a capture run, the window capture of the HD capture
// pages (the window's whole output, "CAPTURE OK: " or "CAPTURE FAILED: ").
void TakeWindowCapture(ClientRun& run);

// Saves the renderer's current target, the rectangle (0, 0, width, height), as a 32-bit BMP file, written whole
// and then put at its name (WriteFileAtomic: a link there is replaced, never written through). False with SDL's or
// the write's error text.
bool SaveRendererBmp(SDL_Renderer* renderer, const std::filesystem::path& path, std::string& error, int width,
                     int height);

// The lines of the occlusion side file: the dialog's rectangle, then one per occlusion rectangle, each as x, y,
// width and height separated by single blanks and ended by a line break.
std::string FormatOcclusionSideFile(const SDL_Rect& dialog, const std::vector<SDL_Rect>& occlusions);

// "HD LIVE CAPTURE OK: mapRegions=3 mapCells=1200 focus=10,12 body=5 state=0".
struct HdLiveCaptureFigures {
    std::uint64_t map_regions = 0;
    std::uint64_t map_cells = 0;
    std::int32_t focus_x = 0;
    std::int32_t focus_y = 0;
    std::int32_t body = 0;
    std::int32_t state = 0;
};
std::string FormatHdLiveCaptureLine(const HdLiveCaptureFigures& figures);
