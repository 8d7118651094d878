// The option flags that the map server reports in packet 0x23: four server-side options mirrored into the
// options dialog and the server's sound-effects switch, which yields to the player's own stored choice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct UiState;

inline constexpr std::size_t kServerOptionFlagCount = 5;
// The server-side option that switches sound effects; the frame loop sends it back when the player's stored
// choice differs from the server's.
inline constexpr std::uint8_t kSoundEffectsServerOption = 13;

using ServerOptionFlags = std::array<bool, kServerOptionFlagCount>;

// Flags in payload order: options rows 3, 2 and 5, then row 6 with fast move, then sound effects.
void ApplyServerOptions(UiState& ui, const ServerOptionFlags& flags);
