// The pieces of a busy scene that drawing tests and benchmarks share: a map of any size tiled from the sample
// install's town map, and a crowd of 100 creatures stepping and acting and 50 named characters around a centre
// cell. Header only.
#pragma once

#include <cstdint>
#include <string>

#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/streamed_map.h"
#include "client/session/world/world_state.h"
#include "tests/support/sample_install.h"

inline constexpr std::uint32_t kBusyCreatureCount = 100;
inline constexpr std::uint32_t kBusyCharacterCount = 50;
inline constexpr std::uint32_t kBusyFirstCreatureId = 0x40000000;  // the characters are ids 1 to 50

// Gives the world a side x side map tiled from the sample town map. False with the reason when the town map
// cannot be read or the size cannot be set.
inline bool TileSampleTownMap(WorldView& view, WorldState& world, std::int32_t side, std::string& error) {
    MapGrid town;
    if (!LoadMapFile(town, SampleInstallRoot() / "maps" / "TCM000002.tcm", error) ||
        !SetMapSize(world, side, side, error)) {
        return false;
    }
    MapGrid& grid = view.map_grid;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            grid.cells[static_cast<std::size_t>(y) * side + x] =
                town.cells[static_cast<std::size_t>(y % town.height) * town.width + x % town.width];
        }
    }
    return true;
}

// The crowd in view of (centre, centre): creatures in rows stepping in from the left and acting from `clock_ms`,
// characters standing in the four directions.
inline void AddBusyCrowd(WorldState& world, std::int32_t centre, std::uint64_t clock_ms) {
    static constexpr std::uint8_t kActions[] = {1, 6, 22, 25, 3};
    for (std::uint32_t i = 0; i < kBusyCreatureCount; ++i) {
        CreatureEntity creature;
        creature.id = kBusyFirstCreatureId + i;
        creature.x = centre - 9 + static_cast<std::int32_t>(i % 19);
        creature.y = centre - 7 + static_cast<std::int32_t>(i / 19 * 3 % 15);
        creature.previous_x = creature.x - 1;
        creature.previous_y = creature.y;
        creature.direction = static_cast<std::uint8_t>(i % 4);
        creature.look = static_cast<std::uint16_t>(i % 20);
        creature.move_start_ms = clock_ms;
        creature.moving = true;
        creature.action = {kActions[i % 5], {}, clock_ms, 200, 0};
        AddOrUpdateCreature(world, creature);
    }
    for (std::uint32_t id = 1; id <= kBusyCharacterCount; ++id) {
        CharacterEntity character = ConstructCharacterEntity();
        character.id = id;
        character.x = character.previous_x = centre - 8 + static_cast<std::int32_t>(id % 17);
        character.y = character.previous_y = centre - 6 + static_cast<std::int32_t>(id / 4);
        character.direction = static_cast<std::uint8_t>(id % 4);
        character.name = "Pemain" + std::to_string(id);
        character.name_present = true;
        AddOrUpdateCharacter(world, character);
    }
}
