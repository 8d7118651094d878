// The countdown or count-up that the server starts and stops and the interface frame shows.
#pragma once

#include <cstdint>

struct UiState;

// Modes 0..2 start the timer with the seconds from now (interface clock); 3 stops it; other modes change nothing.
void ApplyClientTimerPacket(UiState& ui, std::uint8_t mode, std::uint32_t seconds);
