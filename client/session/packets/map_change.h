// Entering the map that the server announces: from the map cache of an earlier visit when its size still fits,
// else as an empty map that the server's regions fill; the cache is written anew once every cell has arrived.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "client/session/packets/protocol_session.h"

struct UiState;
struct WorldState;

// Start-up sets the current map to this, so that the first map always counts as a change.
inline constexpr std::uint16_t kNoCurrentMap = 0xFFFF;

// What the map change works on; the entry function owns it for the whole run.
struct MapChangeContext {
    WorldState* world = nullptr;
    UiState* ui = nullptr;  // may be null (tools)
    std::filesystem::path maps_folder;
    std::uint16_t current_map = kNoCurrentMap;
};

// False only when the world cannot take the server's size ("Dimensi map server tidak valid."); the current map
// then stays. Writes one "[Map] " line for every change to another map.
bool ChangeMap(MapChangeContext& context, std::uint16_t map_number, std::uint16_t width, std::uint16_t height,
               const std::string& title, std::string& error);

// The map loader callback of the protocol session over a context that outlives the session.
MapLoaderCallback MakeMapLoader(MapChangeContext& context);
