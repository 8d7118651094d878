// The game's frame loop: one pass a frame, at most 60 a second, until the running flag is cleared. A frame moves the
// world and the effects on by the time since the last one, services the connection and turns its changes into
// screens and messages, routes the pending SDL events, carries out held-key repeats and walking, draws and
// presents, logs a slow frame and sleeps for the rest of its budget. Everything runs on the entry function's
// thread; the loop blocks only in that final sleep.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/screens/login/login_input.h"
#include "client/shell/frame/frame_loop_records.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/frame/performance_log.h"
#include "client/shell/input/walk_input.h"

struct ClientRun;

bool MulticlientTimingPassed(const MulticlientTiming& timing);
// "MULTICLIENT TIMING OK: frames=90 seconds=... fps=... synthetic-focus-events=3 network=offline" (or FAILED).
std::string FormatMulticlientTiming(const MulticlientTiming& timing);

// Whether the market window may be used this frame: never on the login pages; on the map server, or on the local
// GM auction pages of the offline interface demo.
bool IsMarketAllowed(bool login_active, bool map_connected, bool local_auction_page);

// The first map-server frame after the login pages: the game screen replaces them, the player named by the login
// form; what a lost connection left unsent comes back for that same player only (ui_state_lifecycle.h).
void EnterGame(ClientRun& run);

// One pass of the loop: time, world, connection, events, walking, the frame drawn and presented, the slow-frame
// log and the sleep.
void RunFrame(ClientRun& run);

// Runs the loop until running is cleared; the caller shuts down afterwards.
void RunFrameLoop(ClientRun& run);
