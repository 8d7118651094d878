// The world side of the client's world model: everything the map server's packets give the world beyond the
// asset store of WorldView. The entities, the local character with its look and its walking, the camera, the
// screen shake, the warp list and the world clock. One per run beside the WorldView it reads its assets from
// (map grid, object tables, look counts, animation tables, HD banks); the self-test makes scratch ones.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/data/world/indexed_list.h"
#include "client/session/geometry/camera_cells.h"
#include "client/session/world/entity_records.h"

struct MapCacheWriter;
struct WorldView;

// A rectangle of the logical screen in the layout of SDL_Rect; the renderer fills them.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

struct HealthBar {
    std::uint8_t percent = 0;
    std::uint8_t kind = 0;  // the packet's second byte (1 = miss)
    std::uint64_t expiry_ms = 0;
};

// When a stored bar expires, in the order the bars were stored; an entry whose bar was stored again since, or
// is gone, is stale and skipped.
struct HealthBarExpiry {
    std::uint64_t expiry_ms = 0;
    std::uint32_t id = 0;
};

// Bars are shown for 500 ms over entities in the view, so a busy fight holds a few dozen at once. A bar for an id
// that no entity holds is dropped once it has expired; beyond this many bars, the one that expires first among
// those of ids no entity holds goes. A bar of an entity the world holds stays while the entity does, because the
// last percent decides whether a leaving creature dies.
inline constexpr std::size_t kMaxHealthBars = 4096;

struct ScreenShake {
    std::uint64_t start_ms = 0;
    std::uint32_t duration_ms = 0;  // 0 = no shake
    std::uint8_t strength = 0;      // 1..6
};

struct WarpEntry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t name_key = 0;
    std::int32_t value_a = 0;
    std::int32_t value_b = 0;
    std::string name;
};

struct SalonLook {
    std::int32_t face = -1;
    std::int32_t hair_colour = -1;
};

// A cell the local character stepped from or to, for recognising the server's late answers.
struct SentStep {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint64_t time_ms = 0;  // world clock
};

// A predicted step that waits for the server's confirmation.
struct PendingStep {
    std::int32_t from_x = 0;
    std::int32_t from_y = 0;
    std::int32_t to_x = 0;
    std::int32_t to_y = 0;
    std::uint8_t direction = 0;
    bool operator==(const PendingStep&) const = default;
};

inline constexpr std::size_t kMaxPendingSteps = 8;
inline constexpr std::size_t kMaxSentSteps = 64;
inline constexpr std::uint64_t kSentStepMemoryMs = 2000;

// The local character is not a CharacterEntity: the server knows it by the own id, and the client predicts its
// steps.
struct LocalCharacter {
    CharacterLook appearance;
    std::uint32_t crown_id = 0;  // the id the crown and the mantle were set for
    std::uint32_t mantle_id = 0;

    CharacterAction action;
    std::uint64_t action_period_ms = 400;

    // Walking.
    std::int32_t x = 0;  // the cell it stands on; moves when a step completes
    std::int32_t y = 0;
    std::int32_t view_x = kViewCentreColumn;  // its place inside the server's view (camera_cells.h)
    std::int32_t view_y = kViewCentreRow;
    std::int32_t step_from_x = 0;
    std::int32_t step_from_y = 0;
    std::int32_t step_to_x = 0;
    std::int32_t step_to_y = 0;
    float drawn_x = 0.0f;  // world pixels: the cell x 24 at rest, quarter cells during a step; the camera
    float drawn_y = 0.0f;
    float step_progress = 0.0f;
    bool step_running = false;
    std::uint64_t step_ms = 320;
    std::uint32_t steps_started = 0;
    std::int32_t facing = 2;
    std::int32_t walk_frame = 0;
    std::uint64_t walk_base = 80;
    std::uint16_t walk_speed = 90;  // percent of the base
    bool walk_anywhere = false;
    bool step_tracking_off = false;
    bool movement_lock = false;
    std::deque<SentStep> sent_steps;
    std::deque<PendingStep> pending_steps;
};

struct WorldState {
    WorldView* view = nullptr;  // the asset store; never null once constructed

    std::uint64_t clock_ms = 0;
    double clock_fraction_ms = 0.0;  // carried from frame to frame

    // Each list has an index from id to position beside it, kept in step by the operations of entity_model.h.
    std::vector<CreatureEntity> creatures;  // arrival order
    std::vector<GroundItemEntity> ground_items;
    std::vector<CharacterEntity> characters;  // arrival order; the local character is not among them
    ArrivalIndex<std::uint32_t> creature_index;
    ArrivalIndex<std::uint32_t> ground_item_index;
    ArrivalIndex<std::uint32_t> character_index;
    std::unordered_map<std::uint32_t, CreatureEntity> parked_creatures;  // copies of ones that left the view
    std::unordered_map<std::uint32_t, CharacterEntity> parked_characters;
    std::vector<std::uint32_t> known_ids;  // creatures and characters by first arrival; target cycling walks it
    ArrivalIndex<std::uint32_t> known_id_index;
    std::uint32_t target_id = 0;
    std::uint32_t last_arrow_target = 0;
    std::unordered_map<std::uint32_t, HealthBar> health_bars;
    std::deque<HealthBarExpiry> health_bar_order;

    // Filled by the scene renderer each frame: what was drawn where. An entity not drawn in the last scene has no
    // box or an empty one (the scene empties boxes rather than giving their memory back every frame).
    std::unordered_map<std::uint32_t, ScreenRect> entity_hit_boxes;
    std::vector<std::uint32_t> drawn_entity_ids;
    ScreenRect local_hit_box;

    ScreenShake shake;
    std::vector<WarpEntry> warps;

    LocalCharacter local;
    std::unordered_map<std::uint32_t, SalonLook> salon_looks;  // the local character's entry lies under key 0
    std::uint32_t salon_local_id = 0;

    // The map as the server announced it, and its cache file.
    std::int32_t map_width = 0;
    std::int32_t map_height = 0;
    std::filesystem::path map_cache_path;
    bool map_cache_written = false;  // this visit's cache was written, or its save is queued
    // Writes the cache off the frame thread when set (the client); without it the save runs where the last
    // region arrives (tools and tests).
    MapCacheWriter* map_cache_writer = nullptr;
    std::uint64_t map_cache_ticket = 0;  // the queued save of this visit; 0 none
    // Goes up whenever the map's cells change size or content, so that the minimap knows to rebuild its picture.
    std::uint64_t map_revision = 0;

    WorldState() = default;
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;
};

inline constexpr std::size_t kMaxSalonLooks = 4096;
inline constexpr std::size_t kMaxParkedEntities = 512;

// The view shows 17 x 15 cells and the server takes back whatever leaves it, so even a crowded market holds a few
// hundred entities of a kind; only a server that never takes anything back reaches these bounds. A list at its
// bound lets its oldest eighth leave the world at once, so that shifting the list is paid once per 512 arrivals
// rather than on every one.
inline constexpr std::size_t kMaxCreatures = 4096;
inline constexpr std::size_t kMaxGroundItems = 4096;
inline constexpr std::size_t kMaxCharacters = 4096;

// Binds a fresh world state to its asset store.
void ConstructWorldState(WorldState& world, WorldView& view);

std::uint64_t GetWorldClockMs(const WorldState& world);

// Clamps a cell into the current map grid (0..width-1, 0..height-1; 0 on an empty axis).
std::int32_t ClampToMapX(const WorldState& world, std::int32_t x);
std::int32_t ClampToMapY(const WorldState& world, std::int32_t y);
