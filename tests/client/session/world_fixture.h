// A world state over an asset store whose map is open ground, every cell received, and a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/world_state.h"

// Sets up the world that session tests apply packets to, along with helpers that spell out payload
// bytes. The constructor ties the world to its view first and then opens the map, so a test starts
// with a complete grid it can alter through the view or the cell accessor. The session variant
// adds a protocol session over that same world. Entities are only built and handed back; the test
// itself has to put them into the world.
struct TestWorld {
    WorldView view;
    WorldState world;

    explicit TestWorld(std::int32_t width = 20, std::int32_t height = 20) {
        ConstructWorldState(world, view);
        OpenMap(width, height);
    }

    // Every cell walkable ground (tile 1), received.
    void OpenMap(std::int32_t width, std::int32_t height) {
        std::string error;
        // A failed resize returns from this function alone: the constructor still finishes, with
        // the cells unfilled.
        ASSERT_TRUE(ResizeMapGrid(view.map_grid, width, height, error)) << error;
        for (MapCell& cell : view.map_grid.cells) cell = MapCell{1, 0, 0};
        std::fill(view.map_grid.received.begin(), view.map_grid.received.end(), std::uint8_t{1});
        // Must match the number of set flags, 400 on a 20 x 20 map; a test that clears flags
        // lowers it too.
        view.map_grid.received_count = view.map_grid.cells.size();
    }

    MapCell& Cell(std::int32_t x, std::int32_t y) {
        // Row by row: on a map 20 wide, (3, 2) is cell 43. Both coordinates must lie inside the
        // map.
        return view.map_grid.cells[static_cast<std::size_t>(y * view.map_grid.width + x)];
    }

    void Place(std::int32_t x, std::int32_t y) { SetLocalPosition(world, x, y); }

    // Moves the world clock without running anything else.
    void Tick(std::uint64_t ms) { world.clock_ms += ms; }

    CharacterEntity Character(std::uint32_t id, std::int32_t x, std::int32_t y, std::uint8_t state = 0) const {
        CharacterEntity character;
        character.id = id;
        character.x = x;
        character.y = y;
        character.appearance.state = state;
        return character;
    }

    CreatureEntity Creature(std::uint32_t id, std::int32_t x, std::int32_t y, std::uint16_t look = 0) const {
        CreatureEntity creature;
        creature.id = id;
        creature.x = x;
        creature.y = y;
        creature.look = look;
        return creature;
    }
};

// A session over a test world.
struct TestSession : TestWorld {
    ProtocolSession session;
    std::string error;

    explicit TestSession(std::int32_t width = 20, std::int32_t height = 20) : TestWorld(width, height) {
        ConstructProtocolSession(session, world);
    }
};

using Bytes = std::vector<std::uint8_t>;

// Big-endian pieces for building payloads in tests.
inline Bytes U16(std::uint16_t value) {
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline Bytes U32(std::uint32_t value) {
    // 4099 gives 00 00 10 03.
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    // A fresh buffer, so a caller may assign the result to one of the parts.
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
