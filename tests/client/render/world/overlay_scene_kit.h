// A small world for the overlays of the map view: a 30 x 20 checkerboard floor, the local player at (12, 9), and
// creatures of one look whose standing frame is a flat 12 x 24 figure, so that effects, bars, outlines, light and
// weather can be drawn over a real scene and checked by their pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/render/world/map_scene.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/view_geometry.h"
#include "tests/support/render_kit.h"

inline constexpr std::uint32_t kOverlayOwnId = 8192;
inline constexpr std::uint8_t kOverlayCreatureIndex = 80;
inline constexpr std::uint32_t kOverlayBackground = 0xFF202028u;

// Entities the tests add: a creature outside the NPC range, an NPC, and another player.
inline constexpr std::uint32_t kWolf = 0x40000001;
inline constexpr std::uint32_t kGuard = 0xC0000010;
inline constexpr std::uint32_t kPlayer = 0x00002001;

// A colour as an opaque pixel of a captured picture; the second from the red-low form (0x00BBGGRR).
inline std::uint32_t Opaque(SDL_Color colour) {
    return 0xFF000000u | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
}
inline std::uint32_t OpaqueRedLow(std::uint32_t colour) {
    return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

struct OverlaySceneKit : ::testing::Test {
    RenderWorld w{704, 480};

    void SetUp() override {
        std::string error;
        WorldView& view = w.view;
        ASSERT_TRUE(ResizeMapGrid(view.map_grid, 30, 20, error)) << error;
        for (std::int32_t y = 0; y < 20; ++y) {
            for (std::int32_t x = 0; x < 30; ++x) {
                view.map_grid.cells[static_cast<std::size_t>(y * 30 + x)] =
                    MapCell{static_cast<std::uint16_t>((x + y) % 2), 0, 0};
            }
        }
        ASSERT_TRUE(MakeKitBank(KitTiles(2), view.tile_bank, error)) << error;
        KitSprites creature;
        creature.frames = {{-6, -20, 12, 24, kOverlayCreatureIndex, {}}};
        ASSERT_TRUE(MakeKitBank(creature, view.creature_bank, error)) << error;
        DnaDefinition look;
        for (int row = 0; row < 9; ++row) look.blocks.push_back({{0, 100, 0}});
        ASSERT_TRUE(MakeKitDnaTable({look}, view.creature_table, error)) << error;
        SetLocalPosition(w.world, 12, 9);
        w.world.clock_ms = 100000;
    }

    void AddCreature(std::uint32_t id, std::int32_t x, std::int32_t y) {
        CreatureEntity creature;
        creature.id = id;
        creature.x = creature.previous_x = x;
        creature.y = creature.previous_y = y;
        creature.direction = 2;
        AddOrUpdateCreature(w.world, creature);
    }

    CharacterEntity& AddCharacter(std::uint32_t id, std::int32_t x, std::int32_t y) {
        CharacterEntity character = ConstructCharacterEntity();
        character.id = id;
        character.x = character.previous_x = x;
        character.y = character.previous_y = y;
        AddOrUpdateCharacter(w.world, character);
        return *FindCharacter(w.world, id);
    }

    // Gives an entity the box a scene would have left for it.
    void SetBox(std::uint32_t id, int x, int y, int width, int height) {
        w.world.entity_hit_boxes[id] = ScreenRect{x, y, width, height};
    }

    SDL_Point Anchor(float x, float y) const {
        const auto [px, py] = CellToScreen(w.world, x, y);
        return {px, py};
    }

    // What drawing `colour` with the renderer's blending gives over the background: drawn at a spare pixel
    // outside the map view and read back.
    std::uint32_t Blended(SDL_Color colour) {
        SDL_Renderer* renderer = w.Renderer();
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 32, 32, 40, 255);
        SDL_RenderDrawPoint(renderer, 2, 2);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderDrawPoint(renderer, 2, 2);
        return w.PixelAt(2, 2);
    }
};
