// The small window that the client shows while it unpacks and loads its data: the embedded loading picture with a
// progress bar, and the current stage in its title. Every progress call pumps SDL's events, so the window stays
// responsive and the player can close it, which cancels the start-up without an error. Once the data is loaded,
// the same window becomes the game window. All drawing is in the 704x480 logical screen, letterboxed by SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr const char* kStartupTitle = "Tavri Classic - Memuat client...";
inline constexpr const char* kStageAssets = "Tavri Classic - Memuat aset...";
inline constexpr const char* kStageMapsAndCharacters = "Tavri Classic - Memuat peta dan karakter...";
inline constexpr const char* kStageDisplay = "Tavri Classic - Memuat tampilan...";
inline constexpr const char* kStageEffectsAndSound = "Tavri Classic - Memuat efek dan suara...";
inline constexpr const char* kStageReady = "Tavri Classic - Siap...";

// Redraws within one stage are at least this far apart, so that a caller may report progress as often as it likes.
inline constexpr std::uint64_t kStartupRedrawMs = 100;

// The progress bar in logical pixels, and its colours.
inline constexpr SDL_Rect kStartupBarRect{176, 448, 352, 10};
inline constexpr SDL_Color kStartupBackground{8, 8, 12, 255};
inline constexpr SDL_Color kStartupBarEmpty{48, 27, 12, 255};
inline constexpr SDL_Color kStartupBarOutline{178, 124, 48, 255};
inline constexpr SDL_Color kStartupBarFill{219, 167, 70, 255};

struct StartupWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;
    bool sdl_started = false;  // this record initialised SDL and shuts it down again
    bool closed = false;       // the player asked to close the window; stays set
    std::uint64_t start_ms = 0;
    std::uint64_t last_redraw_ms = 0;
    std::string stage;

    StartupWindow();  // takes the start tick, the zero point of every "[Startup]" time
    ~StartupWindow();
    StartupWindow(const StartupWindow&) = delete;
    StartupWindow& operator=(const StartupWindow&) = delete;
};

// Starts SDL (video and events) once for the record. False with SDL's error text; with `needs_screen`, a video
// layer that fell back to drawing off-screen by itself is such a failure too.
bool StartStartupVideo(StartupWindow& startup, std::string& error, bool needs_screen = false);

// Starts SDL (video and events) unless StartStartupVideo did, opens the window at the given size with a software
// renderer, loads the embedded picture and shows the first stage at 0 per cent. False with SDL's error text; what was
// made stays in the record for CloseStartupWindow. With `needs_screen`, a video layer that fell back to drawing
// off-screen by itself is such a failure too, before any window opens.
bool OpenStartupWindow(StartupWindow& startup, int width, int height, std::string& error, bool needs_screen = false);

// False once the player closed the window (and on every later call). Without a window it does nothing and answers
// true. A new stage is drawn at once and logged as "[Startup] elapsed-ms=<ms> stage=<stage>"; the same stage is
// drawn again only after kStartupRedrawMs. The per cent is clamped to 0..100.
bool ShowStartupProgress(StartupWindow& startup, std::string_view stage, std::int32_t percent);

// Lets the next progress call of the current stage draw at once.
void ResetStartupRedraw(StartupWindow& startup);

// Whether the embedded loading picture was made into a texture.
bool HasLoadingPicture(const StartupWindow& startup);

// Destroys the picture and the software renderer and keeps the window, for the game's own renderer.
void ReleaseStartupRenderer(StartupWindow& startup);

// Forgets the window and renderer and no longer shuts SDL down, once the caller has taken the window over.
void DetachStartupWindow(StartupWindow& startup);

// Destroys what the record still holds and shuts SDL down when the record started it. The destructor calls it.
void CloseStartupWindow(StartupWindow& startup);
