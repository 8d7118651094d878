// The controls pages about targets: cycling through the seven sample targets with Tab and the arrow keys and
// casting the target spell on them (with the keys, a click or the pointer resting on target 1), a target whose
// feet lie below the map view while its figure still shows, and the mouse picking a creature or the own
// character. The cycling pages also take every other "controls-" name, which must then pass as the plain
// Tab, Right, 1, Enter page does.
#pragma once

#include <string_view>

struct ClientRun;

bool TakesTargetEdgePage(std::string_view page);
void SetUpTargetEdgePage(ClientRun& run);
void CheckTargetEdgePage(ClientRun& run);

bool TakesMousePreviewPage(std::string_view page);
void SetUpMousePreviewPage(ClientRun& run);
void CheckMousePreviewPage(ClientRun& run);

// Every "controls-" name.
bool TakesControlsPage(std::string_view page);
void SetUpTargetCyclingPage(ClientRun& run);
void CheckTargetCyclingPage(ClientRun& run);
