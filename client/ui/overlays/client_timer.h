// The timed overlays of the game screen, all on the interface clock: the server-transfer screen shown while the
// client moves to another server, the refresh veil over the map view after the player asked for a view refresh,
// and the countdown or count-up that the server starts and stops and the interface frame shows.
#pragma once

#include <cstdint>

struct UiState;

// Modes 0..2 start the timer with the seconds from now (interface clock); 3 stops it; other modes change nothing.
void ApplyClientTimerPacket(UiState& ui, std::uint8_t mode, std::uint32_t seconds);

// The transfer screen runs for 10 seconds from now; a new start replaces a running one.
void StartServerTransfer(UiState& ui);
// The world is ready again: a running screen ends now, or 180 ms after its start when less time has passed; it
// never ends later than it would have. Changes nothing while the screen is not running.
void ShortenServerTransfer(UiState& ui);
bool IsServerTransferActive(const UiState& ui);
// The grey veil over the map view, for 10 seconds from now; the interface frame retires it.
void StartRefreshVeil(UiState& ui);
