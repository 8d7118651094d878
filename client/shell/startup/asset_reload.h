// Ctrl+F5 on the game screen: the game's data files are read again while the client runs, so that changed assets
// show without a restart. Three steps, each on its own: the interface frame, the world's assets with what the
// command line placed in the world, and the interface assets with the effects. The files are read and decoded on
// a worker thread into new stores while the frames go on; between two frames the new stores take the place of the
// old ones, step by step in that order, and the textures are made then. A step that fails shows its error box and
// leaves its old store in use; the run goes on either way.
#pragma once

#include "client/data/world/asset_catalogue.h"
#include "client/session/world/world_state.h"

struct ClientRun;

// The last step of every load of the world's assets: the entities go and the local character stands in the
// middle of the map just loaded.
AssetHandOverCallback HandOverToWorld(WorldState& world);

// Starts a reload on the worker unless one is running: a request while one runs is ignored until it ends.
void StartAssetReload(ClientRun& run);

// A reload runs from its request until FinishAssetReload has put its stores in place.
bool IsAssetReloadRunning(const ClientRun& run);

// Between two frames, once the worker is done, one step per call: the decoded frame picture gets its texture
// before the old one goes; at the next call the world's assets take the place of the old ones, the entities are
// cleared and the local character stands in the middle of the start-up map, then at --position, dressed in
// --body-style, with the --asset-demo entities and the --packet-demo world again (on a map the server sent, its
// cells, the entities and the own character stay as they are); at the third the interface assets and the
// effects, and the reload ends. Nothing while the worker still reads. Needs the renderer that made the textures.
void FinishAssetReload(ClientRun& run);

// A whole reload at once: started, waited for and finished.
void ReloadAssets(ClientRun& run);
