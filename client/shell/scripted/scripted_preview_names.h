// The preview-only names, set up after the loop state's reset with or without a capture, without a result line:
// "targetlock" locks the target after the own character in Tab's order (none when that is the own character
// again), "targetlockself" locks the own character, "gm-light" grants the GM light through the GM packet so that
// the darkness follows the GM light level the frame loop starts the page with. ("cursor" needs no set-up: the
// frame draws its cursor at the screen's centre.)
#pragma once

#include <cstdint>
#include <string_view>

struct ClientRun;

// The GM level through the GM packet (0x8D with version 1), as the map server grants it; a refusal leaves the level.
void GrantGmLevel(ClientRun& run, std::uint8_t level);

bool IsPreviewOnlyName(std::string_view page);
void SetUpPreviewOnlyName(ClientRun& run);
