// The three vehicles of the mount extension that are more than a mount sprite with a seat: the skate board (the
// rider stands on it and strikes skating poses), the bajaj (a rickshaw with a cabin the rider sits in and an
// exhaust) and the UFO (a hovering saucer with ground light, a cockpit under a glass dome and blinking lights).
// Only the vehicle sprites count for picking: trails, exhaust and the bajaj and UFO riders are drawn with the hit
// box switched off. The caller's clip, draw colour and blend mode are as before after every call.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/render/characters/scene_character.h"
#include "client/session/world/world_state.h"

// The UFO's hover: -16..-12 pixels over a 2400 ms cycle of the world clock. The scene lifts a UFO rider's name
// and hit point by it too.
std::int32_t GetUfoBobOffset(const WorldState& world);

// Filled ellipse as horizontal lines, one per row, in the renderer's current blend mode; leaves the draw colour
// set to the one given.
void FillEllipse(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry,
                 std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// Each draws the vehicle `look` at (x, y) with the rider `rider` (its look, colours, equipment, walk frame,
// action, crown and is_local; its own anchor, facing and moving flag are not read). Nothing without a world or
// renderer.
void DrawSkateRide(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                   std::int32_t facing, bool moving, const SceneCharacter& rider);
// Nothing at all when the bajaj's animation step is not one of its 16 body frames.
void DrawBajajRide(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                   std::int32_t facing, bool moving, const SceneCharacter& rider);
// Nothing at all when the UFO's animation step is not one of its 12 body frames.
void DrawUfoRide(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                 std::int32_t facing, bool moving, const SceneCharacter& rider);
