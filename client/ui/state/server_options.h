// The option flags that the map server reports in packet 0x23: four server-side options mirrored into the
// options dialog and the server's sound-effects switch, which yields to the player's own stored choice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/ui/state/control_options.h"

struct UiState;

inline constexpr std::size_t kServerOptionFlagCount = 5;
// The server-side option that switches sound effects; the frame loop sends it back when the player's stored
// choice differs from the server's.
inline constexpr std::uint8_t kSoundEffectsServerOption = 13;

using ServerOptionFlags = std::array<bool, kServerOptionFlagCount>;

// Flags in payload order: the switches of server options 6, 5 and 4, then fast move, then sound effects.
void ApplyServerOptions(UiState& ui, const ServerOptionFlags& flags);

// Fast move is one value, custom_options[kFastMove]: the options page shows it as its row 6 (option_rows has no
// switch for it) and the additional options page as its first row. The server flips it on each option 9 rather than
// setting it, so a choice on either page asks 9 only when it changes that value; the server's report (0x23) sets it
// without asking.
inline constexpr std::size_t kFastMoveRow = 6;
static_assert(kOptionRowSwitches[kFastMoveRow] == nullptr);
inline constexpr std::uint8_t kFastMoveServerOption = 9;

// An options-page row as the page shows it.
bool IsOptionRowOn(const ControlOptions& options, std::size_t row);

// The player's choice of fast move on either page; true when it changed the value (option 9 is then asked and the
// custom options marked changed).
bool ChooseFastMove(ControlOptions& options, bool on);
