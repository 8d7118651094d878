/*
 * Answers questions about where entities are on the screen and which of them can be targeted.
 * Anchors are computed from the world's current positions and clock, while hit boxes and the draw
 * order are those recorded by the last scene, so the two can differ slightly between scenes.
 * IsTargetOnScreen combines both and filters the candidates of the two target cycles. The arrow
 * cycle also remembers its last choice in the world, which decides whether the next press starts
 * from the nearest target or steps on.
 */
#include "client/render/world/scene_geometry.h"

#include <algorithm>
#include <vector>

#include "client/data/characters/mount_config.h"
#include "client/data/world/world_mounts.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/scene_players.h"
#include "client/render/characters/vehicle_rides.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/view_geometry.h"

namespace {

constexpr std::int32_t kLabelLift = 62;

SDL_Point ToPoint(std::pair<std::int32_t, std::int32_t> point) {
    return {point.first, point.second};
}

// An empty box counts as not drawn throughout these functions.
bool HasArea(const ScreenRect& box) {
    return box.w > 0 && box.h > 0;
}

bool Contains(const ScreenRect& box, std::int32_t x, std::int32_t y) {
    // The sums are taken in 64 bits so that a box near the integer limit cannot overflow. Right
    // and bottom edges are outside: x 10 with width 5 holds 10 to 14.
    return HasArea(box) && std::int64_t{x} >= box.x && std::int64_t{x} < std::int64_t{box.x} + box.w &&
           std::int64_t{y} >= box.y && std::int64_t{y} < std::int64_t{box.y} + box.h;
}

// Hidden characters, dying creatures and ids that name neither are never targets.
bool IsExcludedTarget(const WorldState& world, std::uint32_t id) {
    if (const CharacterEntity* character = FindCharacter(world, id)) {
        return character->appearance.state == kStateHidden;
    }
    const CreatureEntity* creature = FindCreature(world, id);
    return creature == nullptr || creature->dying;
}

// The coordinates are map cells, not pixels, so the arrow order does not depend on scrolling or on
// steps between cells.
struct ArrowCandidate {
    std::uint32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace

SDL_Point GetEntityScreenPosition(const WorldState& world, std::uint32_t id) {
    if (const CreatureEntity* creature = FindCreature(world, id)) {
        const auto [x, y] = InterpolateCreatureCell(world, *creature);
        return ToPoint(CellToScreen(world, x, y));
    }
    if (const CharacterEntity* character = FindCharacter(world, id)) {
        const auto [x, y] = GetCharacterPositionAt(*character, world.clock_ms);
        return ToPoint(CellToScreen(world, x, y));
    }
    if (const GroundItemEntity* item = FindGroundItem(world, id)) {
        return ToPoint(CellToScreen(world, static_cast<float>(item->x), static_cast<float>(item->y)));
    }
    // The local player's drawn position is in pixels, so dividing by the cell size gives a
    // fractional cell and the anchor moves smoothly during a step.
    const float cell = static_cast<float>(kCellSize);
    return ToPoint(CellToScreen(world, world.local.drawn_x / cell, world.local.drawn_y / cell));
}

SDL_Point GetMountSeatOffset(const WorldState& world, std::uint32_t id, std::uint32_t own_id) {
    const CharacterLook* look = nullptr;
    std::int32_t facing = 0;
    // The own look is held apart from the character list, so the own id is handled before the
    // lookup. An id found in neither place leaves look null and gets no offset.
    if (id == own_id) {
        look = &world.local.appearance;
        facing = world.local.facing;
    } else if (const CharacterEntity* character = FindCharacter(world, id)) {
        look = &character->appearance;
        facing = GetCharacterFacingAt(*character, world.clock_ms);
    }
    if (look == nullptr || look->state != kStateRiding || !look->mount_active) return {0, 0};
    const WorldView& view = *world.view;
    // Comes before the table lookup, because a UFO's offset changes with its bob and does not
    // depend on facing.
    if (IsUfoMountLook(view, look->disguise_look)) return {0, GetUfoBobOffset(world)};
    const auto seats = view.mount_seats.find(look->disguise_look);
    if (seats == view.mount_seats.end()) return {0, 0};
    // The mask keeps the index within the four facings, so a facing of 5 reads entry 1.
    const PixelOffset seat = seats->second[static_cast<std::size_t>(facing & 3)];
    return {seat.x, seat.y};
}

bool GetEntityLabelPoint(const WorldState& world, std::uint32_t id, std::uint32_t own_id, SDL_Point& point) {
    point = {0, 0};
    SDL_Rect box;
    // Tested first because GetEntityScreenPosition falls back to the local player for an unknown
    // id, which would put the label over the wrong entity.
    if (!GetEntityHitBox(world, id, own_id, box)) return false;
    const SDL_Point position = GetEntityScreenPosition(world, id);
    const SDL_Point seat = GetMountSeatOffset(world, id, own_id);
    point = {position.x + seat.x, position.y + seat.y - kLabelLift};
    return true;
}

bool GetEntityHitBox(const WorldState& world, std::uint32_t id, std::uint32_t own_id, SDL_Rect& box) {
    box = {0, 0, 0, 0};
    const ScreenRect* found = nullptr;
    // Id 0 is ruled out so that an unset own id does not match the local box. When the local box
    // is empty, the own id is still looked up among the recorded boxes.
    if (id != 0 && id == own_id && HasArea(world.local_hit_box)) {
        found = &world.local_hit_box;
    } else if (const auto entry = world.entity_hit_boxes.find(id);
               entry != world.entity_hit_boxes.end() && HasArea(entry->second)) {
        found = &entry->second;
    }
    if (found == nullptr) return false;
    box = {found->x, found->y, found->w, found->h};
    return true;
}

bool IsTargetOnScreen(const WorldState& world, std::uint32_t id, std::uint32_t own_id) {
    if (id == 0) return false;
    // The own id is exempt, since IsExcludedTarget rejects ids found in neither the character nor
    // the creature list.
    if (id != own_id && IsExcludedTarget(world, id)) return false;
    static constexpr SDL_Rect kView{kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight};
    SDL_Rect box;
    // A box that misses the view does not settle the matter; the cell is still tried below, as it
    // is for an entity that has no box.
    if (GetEntityHitBox(world, id, own_id, box) && SDL_HasIntersection(&box, &kView)) return true;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!GetEntityCell(world, id, own_id, x, y)) return false;
    const auto [px, py] = CellToScreen(world, static_cast<float>(x), static_cast<float>(y));
    return px >= kMapViewX && px <= kMapViewX + kMapViewWidth - 1 && py >= kMapViewY &&
           py <= kMapViewY + kMapViewHeight;
}

std::uint32_t PickEntityAt(const WorldState& world, std::int32_t x, std::int32_t y, std::uint32_t own_id) {
    // Walked backwards because a later entry is painted over an earlier one, so the first hit is
    // the entity seen on top.
    for (auto id = world.drawn_entity_ids.rbegin(); id != world.drawn_entity_ids.rend(); ++id) {
        const auto entry = world.entity_hit_boxes.find(*id);
        if (entry != world.entity_hit_boxes.end() && Contains(entry->second, x, y)) return *id;
    }
    if (own_id != 0 && Contains(world.local_hit_box, x, y)) return own_id;
    return 0;
}

std::uint32_t CycleTarget(const WorldState& world, std::uint32_t current, std::uint32_t own_id, std::int32_t step) {
    std::vector<std::uint32_t> candidates;
    candidates.reserve(world.known_ids.size() + 1);
    // The own id enters without the screen test, so with an own id set the list is not empty and
    // Tab has at least that target.
    if (own_id != 0) candidates.push_back(own_id);
    for (std::uint32_t id : world.known_ids) {
        if (id != 0 && id != own_id && IsTargetOnScreen(world, id, own_id)) candidates.push_back(id);
    }
    if (candidates.empty()) return 0;
    const auto at = std::find(candidates.begin(), candidates.end(), current);
    if (at == candidates.end()) return candidates.front();
    const std::size_t count = candidates.size();
    const std::size_t index = static_cast<std::size_t>(at - candidates.begin());
    // Adding count before subtracting 1 keeps the unsigned index from wrapping below zero: with
    // three candidates, stepping back from 0 gives (0 + 3 - 1) % 3 = 2.
    return candidates[step >= 0 ? (index + 1) % count : (index + count - 1) % count];
}

std::uint32_t CycleTargetByArrow(WorldState& world, std::uint32_t current, std::uint32_t own_id, std::int32_t dx,
                                 std::int32_t dy) {
    // True when both directions are zero or both are set; the remembered target stays untouched
    // then.
    if ((dx != 0) == (dy != 0)) return current;
    std::vector<ArrowCandidate> candidates;
    candidates.reserve(world.known_ids.size() + 1);
    if (IsTargetOnScreen(world, own_id, own_id)) candidates.push_back({own_id, world.local.x, world.local.y});
    for (std::uint32_t id : world.known_ids) {
        ArrowCandidate candidate{id, 0, 0};
        if (id != 0 && id != own_id && IsTargetOnScreen(world, id, own_id) &&
            GetEntityCell(world, id, own_id, candidate.x, candidate.y)) {
            candidates.push_back(candidate);
        }
    }
    if (candidates.empty()) {
        world.last_arrow_target = 0;
        return 0;
    }
    // The id as last key gives entities on one cell a fixed order, so repeated presses visit them
    // one after another instead of jumping.
    std::sort(candidates.begin(), candidates.end(), [](const ArrowCandidate& a, const ArrowCandidate& b) {
        if (a.y != b.y) return a.y < b.y;
        if (a.x != b.x) return a.x < b.x;
        return a.id < b.id;
    });
    const auto at = std::find_if(candidates.begin(), candidates.end(),
                                 [current](const ArrowCandidate& c) { return c.id == current; });
    std::uint32_t chosen = 0;
    // The own id as current target is ambiguous: chosen by other means it starts a search for the
    // nearest, but reached by stepping with the arrows it has to lead on to its neighbour in the
    // order. The remembered target tells the two apart.
    if (at == candidates.end() || (current == own_id && world.last_arrow_target != own_id)) {
        // Stands as the result when the own character is the only candidate.
        chosen = own_id;
        bool found = false;
        std::int64_t best = 0;
        for (const ArrowCandidate& c : candidates) {
            if (c.id == own_id) continue;
            const std::int64_t ox = std::int64_t{c.x} - world.local.x;
            const std::int64_t oy = std::int64_t{c.y} - world.local.y;
            // Squared distances in cells suffice for comparing: offsets (3, 4) give 25 and beat
            // (0, 6) with 36. On a tie the lower id wins.
            const std::int64_t distance = ox * ox + oy * oy;
            if (!found || distance < best || (distance == best && c.id < chosen)) {
                chosen = c.id;
                best = distance;
                found = true;
            }
        }
    } else {
        const std::size_t count = candidates.size();
        const std::size_t index = static_cast<std::size_t>(at - candidates.begin());
        const bool forwards = dx > 0 || dy > 0;
        chosen = candidates[forwards ? (index + 1) % count : (index + count - 1) % count].id;
    }
    world.last_arrow_target = chosen;
    return chosen;
}
