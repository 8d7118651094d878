// Drawing one frame of the client. The game is drawn into the fixed 704x480 logical target in a
// fixed order: the world (the map scene with the effects, the path, weather, health bars, target outline, speech
// bubbles and darkness), then the interface (the frame picture, the chat area, the game interface, the mantle
// study, the overlays, the market, the cursor and the transfer screen). With the HD profile the world goes first
// into the 1408x960 HD detail target at twice the scale; with the main HD character bank loaded as well
// (HD presentation) the interface is drawn there too and once more into the logical target over a copy of it. The
// login pages draw instead of the world and the interface. The presentation of the drawn frame is
// frame_presentation.h.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "client/data/sprites/argb_image.h"
#include "client/shell/settings/window_sizing.h"

struct ClientRun;

inline constexpr SDL_Color kFrameClearColour{8, 10, 14, 255};

// Performance-counter readings of one frame (ReadFrameCounter), for the slow-frame log.
struct FrameMarks {
    std::uint64_t draw_start = 0;
    std::uint64_t world_end = 0;
    std::uint64_t ui_start = 0;
    std::uint64_t ui_end = 0;
    std::uint64_t present_start = 0;
    std::uint64_t present_end = 0;
    std::uint64_t hd_loads_before = 0;  // HD models the main bank had read from disk before this frame
    float elapsed_seconds = 0.0f;
    float frame_seconds = 0.0f;
};

// The walk frames a character steps through: standing, one foot, standing, the other foot.
inline constexpr std::array<std::int32_t, 4> kWalkFrameCycle{0, 1, 0, 2};

// One of the four characters under the chooser row of the character-look page at the animation tick: all four
// face one direction, 2 at first and turning on every 4000 ms; character `slot` (0..3) is `slot` walk frames
// (220 ms each) ahead of the first and shows face (first_face + slot) modulo 102.
struct LoginCharacterPose {
    std::int32_t direction = 2;
    std::int32_t walk_step = 0;
    std::int32_t face = 0;
};
LoginCharacterPose GetLoginCharacterPose(std::uint64_t tick, std::int32_t slot, std::int32_t first_face);

// The walk frame of the mantle study: `animation_frame` when it is not negative, else the walk cycle at one frame
// per 160 ms while the characters walk, else 0.
std::int32_t GetMantleStudyWalkFrame(std::uint64_t time_ms, bool walking, std::int32_t animation_frame);

// The HD layer: the HD detail target exists and the graphics profile is HD. HD presentation: the HD layer with
// the main HD character bank loaded (the game screen will have it: IsHdPresentationReady), outside the login pages.
bool IsHdLayerInUse(const ClientRun& run);
bool IsHdPresentationReady(const ClientRun& run);
bool IsHdPresentation(const ClientRun& run);

// What drawing the frame picture keeps from its first use on, each made then: the picture's coverage
// (FindPictureCoverage, with whether it is only opaque or clear in `run.frame_coverage_opaque`); the picture with every
// pixel doubled, written straight into a texture's pixels, whose covered parts the HD pass draws while the picture has
// no half-clear pixel, so that it never blends (null where SDL cannot make it); and the parts of the bands around the
// map view that the frame picture leaves to be seen in the HD presentation, made with the area it hides (null where
// the logical pass draws no frame picture of the run's picture's size).
const std::vector<SDL_Rect>& FrameCoverage(ClientRun& run);
SDL_Texture* DoubledFramePicture(ClientRun& run);
const std::vector<SDL_Rect>* FrameBandParts(ClientRun& run);

// A render target of the renderer, ARGB8888, with the given scaling and no blending (targets are cleared opaque).
SDL_Texture* CreateFrameTarget(SDL_Renderer* renderer, int width, int height, SDL_ScaleMode scale);

// The scene's two callbacks, made once when the renderer exists: the effect layer on the floor and the effects on
// each entity drawn.
void CreateSceneOverlayCallbacks(ClientRun& run);

// Binds the target (null: the window) at scale 1 and clears it.
void ClearFrameTarget(SDL_Renderer* renderer, SDL_Texture* target, SDL_Color colour);
// The rectangles of a picture that hold all its pixels that are not fully transparent: the runs of such pixels
// along each row, with the rows of the same runs merged. Blending a fully transparent pixel changes nothing, so
// drawing these parts alone gives the pixels of drawing the whole picture.
std::vector<SDL_Rect> FindPictureCoverage(const ArgbImage& picture);

// The interface frame picture centred in the logical screen in its own size; nothing for a null texture.
void DrawInterfaceFramePicture(SDL_Renderer* renderer, SDL_Texture* frame_texture);
// The same for the run's frame picture, drawn only where it is not clear (its coverage, found on first use).
void DrawRunFramePicture(ClientRun& run);
// The same into the HD detail target bound at the HD scale: where each pixel of the picture is opaque or clear, the
// picture with every pixel doubled, drawn at scale 1, gives the pixels of the picture stretched at scale 2, which
// the software renderer takes several times longer to draw. The doubled picture is made on first use. Only the part
// within `area` (logical coordinates) is drawn; a picture with half-clear pixels is stretched whole.
void DrawHdFramePicture(ClientRun& run, const SDL_Rect& area = {0, 0, kLogicalWidth, kLogicalHeight});

// Writes the picture with every pixel doubled into a streaming texture of twice its size; false (the texture
// untouched) when the sizes do not match or the texture cannot be locked.
bool FillDoubledFramePicture(SDL_Texture* texture, const ArgbImage& image);

// Draws the whole frame into the logical target (and the HD detail target), taking the drawing start, the world
// end and the interface start and end. Needs the run's renderer, targets, stores and interface.
void DrawFrame(ClientRun& run, FrameMarks& marks);
