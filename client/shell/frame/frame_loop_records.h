// The records and constants of frame_loop.h without its functions: what other headers need of it, without
// including it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/screens/login/login_input.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/frame/performance_log.h"
#include "client/shell/input/walk_input.h"
#include "client/shell/preview/capture_records.h"

// The loop's own state beside the GameInputState.
struct FrameLoopState {
    bool failed = false;            // a check, a capture or the multiclient page failed: exit code 1
    std::uint64_t frame_start = 0;  // performance counter at the start of the current frame
    double ms_carry = 0.0;
    double rate_seconds = 0.0;  // frame time since the last statistics sample
    std::uint32_t rate_frames = 0;
    FrameStatistics statistics;
    std::string last_status_text;  // the connection status last reported
    std::uint64_t last_target_step_ms = 0;
    SDL_Point pointer{-1, -1};         // the mouse in the logical screen; -1, -1 outside
    SDL_Point event_point{0, 0};       // the logical point of the mouse button event in hand
    SDL_Point last_event_point{0, 0};  // the logical point of the last mouse event; keys, text and the wheel take it
    LoginMessageDrag login_drag;       // the login pages' message box dragged by its title
    std::uint64_t animation_tick = 0;  // ms for all time-based drawing of this frame; 0 in capture mode
    MovementScript movement;
    std::uint32_t multiclient_frames = 0;
    std::uint32_t synthetic_focus_events = 0;  // focus events the routing saw on the multiclient page
    std::uint64_t loop_start = 0;              // performance counter before the first frame
    PerformanceLog performance_log;
    std::uint64_t login_start_ms = 0;  // SDL ticks when the login pages started
    bool market_allowed = false;
    std::vector<MapPoint> path_cells;  // the right-click walk's path as this frame's preview draws it
    HdLiveCapture live_capture;
    int game_screen_steps = 0;        // what the login pages made ready for the game screen (screen_preparation.h)
    bool wait_left_for_menu = false;  // Esc gave up a blocking wait of the login pages: the title menu follows
};

// How the multiclient timing page judged its 90 frames.
struct MulticlientTiming {
    double seconds = 0.0;
    double frames_per_second = 0.0;
    std::uint32_t focus_events = 0;
    bool vsync = false;
    bool socket_open = false;  // a connection exists with its socket open
};
inline constexpr std::uint32_t kMulticlientFrames = 90;
inline constexpr double kMulticlientMaxFps = 65.0;
