// Ctrl+F5 on the game screen: the game's data files are read again while the client runs, so that changed assets
// show without a restart. Three steps, each on its own: the interface frame, the world's assets with what the
// command line placed in the world, and the interface assets with the effects. A step that fails shows its error
// box and leaves what it had not yet replaced as it was; the run goes on either way.
#pragma once

#include "client/data/asset_catalogue.h"
#include "client/session/world_state.h"

struct ClientRun;

// The last step of every load of the world's assets: the entities go and the local character stands in the
// middle of the map just loaded.
AssetHandOverCallback HandOverToWorld(WorldState& world);

// The frame picture is decoded into a new image and its texture made before the old one goes. The world's assets
// are reloaded with the entities cleared and the local character in the middle of the start-up map, then placed
// at --position, dressed in --body-style, with the --asset-demo entities and the --packet-demo world again. Needs
// the renderer that made the textures.
void ReloadAssets(ClientRun& run);
