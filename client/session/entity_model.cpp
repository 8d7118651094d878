/*
 * Keeps the world's creatures, characters and ground items in step with the records that arrive,
 * and answers questions about them by id. The AddOrUpdate functions merge a record into the live
 * lists without breaking off a step or action under way. DespawnEntity either starts a creature's
 * death or parks a copy before RemoveEntity erases the live entry; a new record for that id
 * discards the parked copy. Actions, health bars, deaths and the screen shake are timed by
 * world.clock_ms, so they hold together only while that clock is the one used. Pointers from the
 * Find functions lead into vectors and last until an entity is added or erased.
 */
#include "client/session/entity_model.h"

#include <algorithm>
#include <array>

#include "client/session/local_walking.h"
#include "client/session/remote_movement.h"

namespace {

constexpr std::uint64_t kCreatureStepMs = 400;
constexpr std::uint64_t kRidingStepMs = 160;
// Extra time after a step's own length during which a character still counts as walking.
constexpr std::uint64_t kWalkGraceMs = 100;
constexpr std::uint64_t kHealthBarMs = 500;
constexpr std::uint8_t kStateHidden = 2;
constexpr std::uint8_t kStateRiding = 3;
constexpr std::uint8_t kSwingAction = 1;
// Shorter swings are not tested for repeats and restart each time.
constexpr std::uint32_t kLongSwingMs = 1000;
constexpr std::uint32_t kMinShakeMs = 50;
constexpr std::uint32_t kMaxShakeMs = 1500;
constexpr std::uint8_t kMaxShakeStrength = 6;

template <typename Entity>
auto FindById(std::vector<Entity>& entities, std::uint32_t id) {
    return std::find_if(entities.begin(), entities.end(), [id](const Entity& entity) { return entity.id == id; });
}

template <typename Entity>
const Entity* FindIn(const std::vector<Entity>& entities, std::uint32_t id) {
    for (const Entity& entity : entities) {
        if (entity.id == id) return &entity;
    }
    return nullptr;
}

template <typename Entity>
void EraseId(std::vector<Entity>& entities, std::uint32_t id) {
    std::erase_if(entities, [id](const Entity& entity) { return entity.id == id; });
}

// Keeps known_ids free of 0 and of duplicates.
void AddKnownId(WorldState& world, std::uint32_t id) {
    if (id == 0) return;
    if (std::find(world.known_ids.begin(), world.known_ids.end(), id) == world.known_ids.end()) {
        world.known_ids.push_back(id);
    }
}

void RemoveKnownId(WorldState& world, std::uint32_t id) {
    std::erase(world.known_ids, id);
}

// A cell is on the track if it is the previous cell or either end of a segment. The character's
// own x and y are not tested as such; they match when they are one of those cells.
bool IsCellOnTrack(const CharacterEntity& character, std::int32_t x, std::int32_t y) {
    if (x == character.previous_x && y == character.previous_y) return true;
    for (const MovementSegment& segment : character.segments) {
        if ((segment.from_x == x && segment.from_y == y) || (segment.to_x == x && segment.to_y == y)) return true;
    }
    return false;
}

// Walking: a segment covers now, or the last step ended so recently that the next walk packet would continue it.
bool IsCharacterWalking(const CharacterEntity& character, std::uint64_t now) {
    if (FindMovementSegment(character, now) != nullptr) return true;
    if (character.x == character.previous_x && character.y == character.previous_y) return false;
    const std::uint64_t step = character.appearance.state == kStateRiding ? kRidingStepMs : character.step_ms;
    // With step_ms 320 and a last step at 10000 the character counts as walking up to 10420; when
    // riding, 160 replaces 320 and the limit is 10260.
    return step + character.last_step_ms + kWalkGraceMs >= now;
}

// A swing occupies twice its duration. One of 1000 ms begun at 5000 makes an equal swing a repeat
// up to 6999, and callers then leave the running one alone instead of starting it over. Another
// duration is a new swing.
bool IsSwingRepeat(const CharacterAction& running, std::uint8_t action, std::uint32_t duration, std::uint64_t now) {
    return action == kSwingAction && duration >= kLongSwingMs && running.code == action &&
           running.duration_ms == duration && now >= running.start_ms &&
           now < running.start_ms + 2 * std::uint64_t{duration};
}

// Crowns and mantles come from their own packets; character and appearance records never carry them.
void KeepExtraLooks(CharacterLook& look, const CharacterLook& old) {
    look.crown_look = old.crown_look;
    look.crown_colour = old.crown_colour;
    look.mantle_look = old.mantle_look;
    look.mantle_colour = old.mantle_colour;
}

void StartAction(CharacterAction& action, std::uint8_t code, std::uint32_t duration, std::uint64_t now) {
    // Starting from an empty action keeps whatever else the previous one held from leaking into
    // the new one.
    action = CharacterAction{};
    action.code = code;
    action.start_ms = now;
    action.duration_ms = duration;
}

}  // namespace

CreatureEntity* FindCreature(WorldState& world, std::uint32_t id) {
    auto found = FindById(world.creatures, id);
    return found == world.creatures.end() ? nullptr : &*found;
}

const CreatureEntity* FindCreature(const WorldState& world, std::uint32_t id) {
    return FindIn(world.creatures, id);
}

CharacterEntity* FindCharacter(WorldState& world, std::uint32_t id) {
    auto found = FindById(world.characters, id);
    return found == world.characters.end() ? nullptr : &*found;
}

const CharacterEntity* FindCharacter(const WorldState& world, std::uint32_t id) {
    return FindIn(world.characters, id);
}

GroundItemEntity* FindGroundItem(WorldState& world, std::uint32_t id) {
    auto found = FindById(world.ground_items, id);
    return found == world.ground_items.end() ? nullptr : &*found;
}

const GroundItemEntity* FindGroundItem(const WorldState& world, std::uint32_t id) {
    return FindIn(world.ground_items, id);
}

void AddOrUpdateCreature(WorldState& world, const CreatureEntity& record) {
    CreatureEntity* existing = FindCreature(world, record.id);
    // A dying creature ignores new records, so its death is not interrupted by a late update.
    if (existing != nullptr && existing->dying) return;
    // An id that is live again must not keep an old parked copy beside it.
    world.parked_creatures.erase(record.id);
    AddKnownId(world, record.id);

    if (existing == nullptr) {
        // A new creature starts with its previous cell equal to its current one, so it stands
        // rather than sliding in from elsewhere.
        CreatureEntity added = record;
        added.previous_x = record.x;
        added.previous_y = record.y;
        world.creatures.push_back(std::move(added));
        return;
    }
    const std::uint64_t now = world.clock_ms;
    // True when the record confirms the cell the creature is stepping to right now. A step begun
    // at 2000 counts through 2399. Testing now against the start first keeps the unsigned
    // subtraction from wrapping when the clock is behind it.
    const bool stepping_here = (existing->previous_x != existing->x || existing->previous_y != existing->y) &&
                               now >= existing->move_start_ms && now - existing->move_start_ms < kCreatureStepMs &&
                               record.x == existing->x && record.y == existing->y;
    // The assignment below overwrites the step and the action, so they are saved here and put back
    // as needed.
    const CreatureEntity old = *existing;
    *existing = record;
    existing->action = old.action;
    if (stepping_here) {
        // Without the old cell and start time, a record that arrives in mid-step would make the
        // creature jump to its target.
        existing->previous_x = old.previous_x;
        existing->previous_y = old.previous_y;
        existing->move_start_ms = old.move_start_ms;
        existing->moving = true;
    } else {
        // Any other record places the creature at its cell at once, with no step from the old one.
        existing->previous_x = record.x;
        existing->previous_y = record.y;
    }
}

// Ground items are not entered in known_ids here, unlike creatures and characters.
void AddOrUpdateGroundItem(WorldState& world, const GroundItemEntity& record) {
    if (GroundItemEntity* existing = FindGroundItem(world, record.id)) {
        *existing = record;
        return;
    }
    world.ground_items.push_back(record);
}

void AddOrUpdateCharacter(WorldState& world, const CharacterEntity& record) {
    world.parked_characters.erase(record.id);
    CharacterEntity* existing = FindCharacter(world, record.id);
    if (existing == nullptr) {
        CharacterEntity added = record;
        added.previous_x = record.x;
        added.previous_y = record.y;
        world.characters.push_back(std::move(added));
        AddKnownId(world, record.id);
        return;
    }

    const std::uint64_t now = world.clock_ms;
    // Must be worked out before the entity is moved from, since it reads the segments.
    const bool walking = IsCharacterWalking(*existing, now);
    const bool moved = record.x != existing->x || record.y != existing->y;
    CharacterEntity old = std::move(*existing);
    *existing = record;
    // Walk count, action and extra looks survive in both cases below; the record does not decide
    // them.
    existing->walk_count = old.walk_count;
    existing->action = old.action;
    KeepExtraLooks(existing->appearance, old.appearance);

    // A character walking from (5,5) to (6,5) keeps walking if the record names either cell, but a
    // record at (9,9) puts it there. A standing character is placed at any new cell. In this
    // branch the old segments and step times are dropped in favour of the record's.
    if ((moved && !walking) || (walking && !IsCellOnTrack(old, record.x, record.y))) {
        // Somewhere the character was not going: it stands at the record's cell.
        existing->previous_x = record.x;
        existing->previous_y = record.y;
        return;
    }
    // The same cell, or a cell of the track it is walking: only the look changes.
    existing->x = old.x;
    existing->y = old.y;
    existing->previous_x = old.previous_x;
    existing->previous_y = old.previous_y;
    existing->last_step_ms = old.last_step_ms;
    existing->stop_ms = old.stop_ms;
    existing->step_ms = old.step_ms;
    existing->step_intervals = old.step_intervals;
    existing->interval_count = old.interval_count;
    existing->interval_next = old.interval_next;
    existing->segments = std::move(old.segments);
    existing->pending_facing = old.pending_facing;
    // While walking, the direction belongs to the walk; a standing character turns as the record
    // says.
    if (walking) existing->direction = old.direction;
}

// Changes the look, and the name if the record has one, without moving the character. A live entry
// is preferred, then a parked one; false means the id is in neither.
bool UpdateCharacterAppearance(WorldState& world, const CharacterEntity& record) {
    if (CharacterEntity* character = FindCharacter(world, record.id)) {
        CharacterLook& look = character->appearance;
        const CharacterLook old = look;
        look = record.appearance;
        KeepExtraLooks(look, old);
        // A record cannot switch this on. It stays on only if it was on before and the new state
        // is still riding.
        look.mount_active = old.mount_active && look.state == kStateRiding;
        if (record.name_present) {
            character->name = record.name;
            character->name_present = true;
        } else {
            // Without a name the record's colour for it means nothing, so both the old name and
            // its colour stay.
            look.name_colour = old.name_colour;
        }
        return true;
    }
    auto parked = world.parked_characters.find(record.id);
    if (parked == world.parked_characters.end()) return false;
    CharacterEntity& copy = parked->second;
    // For a parked character the record is the base, and the parked cell, direction, crown and
    // mantle are put back over it.
    CharacterEntity updated = record;
    updated.x = copy.x;
    updated.y = copy.y;
    updated.direction = copy.direction;
    KeepExtraLooks(updated.appearance, copy.appearance);
    if (!record.name_present) {
        // Moving out of the parked copy is fine because it is replaced as a whole a few steps
        // later.
        updated.name = std::move(copy.name);
        updated.appearance.name_colour = copy.appearance.name_colour;
        updated.name_present = copy.name_present;
    }
    copy = std::move(updated);
    return true;
}

// Searches the live creatures alone; a parked creature gives false.
bool SetNpcName(WorldState& world, std::uint32_t id, const std::string& name) {
    CreatureEntity* creature = FindCreature(world, id);
    if (creature == nullptr) return false;
    creature->name = name;
    return true;
}

// Clears the id from every live list, whichever holds it. The parked maps are left alone on
// purpose: DespawnEntity stores its copies there just before calling this.
void RemoveEntity(WorldState& world, std::uint32_t id) {
    // Key 0 is the local character's salon look, never another entity's.
    if (id != 0) world.salon_looks.erase(id);
    EraseId(world.creatures, id);
    EraseId(world.ground_items, id);
    EraseId(world.characters, id);
    RemoveKnownId(world, id);
    world.entity_hit_boxes.erase(id);
    world.health_bars.erase(id);
}

// Three outcomes: a creature already dying is left to finish, one whose health bar stands at 0
// percent begins to die, and anything else is removed, with a copy parked if it was a creature or
// character.
void DespawnEntity(WorldState& world, std::uint32_t id) {
    CreatureEntity* creature = FindCreature(world, id);
    if (creature != nullptr && creature->dying) {
        world.parked_creatures.erase(id);
        return;
    }
    const bool parked_creature = world.parked_creatures.count(id) != 0;
    auto bar = world.health_bars.find(id);
    // Death is recognised by the last health bar, so a creature without one, or with one above 0,
    // is parked instead.
    if ((creature != nullptr || parked_creature) && bar != world.health_bars.end() && bar->second.percent == 0) {
        world.parked_creatures.erase(id);
        // A creature that is merely parked has nothing on the map to show dying, so all trace of
        // it goes.
        if (creature == nullptr) {
            RemoveEntity(world, id);
            return;
        }
        // The creature stays in the list for its death. Setting the previous cell to the current
        // one stops any step, and leaving known_ids means the id no longer counts as present.
        creature->dying = true;
        creature->death_start_ms = world.clock_ms;
        creature->moving = false;
        creature->previous_x = creature->x;
        creature->previous_y = creature->y;
        creature->action = CharacterAction{};
        RemoveKnownId(world, id);
        return;
    }

    // At the limit both maps are emptied together instead of choosing which copy to drop; the
    // entity at hand is parked afterwards.
    if (world.parked_creatures.size() + world.parked_characters.size() >= kMaxParkedEntities) {
        world.parked_creatures.clear();
        world.parked_characters.clear();
    }
    if (creature != nullptr) {
        // The copy is taken before RemoveEntity destroys the original, and without its step or
        // action, which would be out of date on return.
        CreatureEntity copy = *creature;
        copy.moving = false;
        copy.action = CharacterAction{};
        world.parked_creatures.insert_or_assign(id, std::move(copy));
    }
    if (const CharacterEntity* character = FindCharacter(world, id)) {
        CharacterEntity copy = *character;
        copy.action = CharacterAction{};
        world.parked_characters.insert_or_assign(id, std::move(copy));
    }
    RemoveEntity(world, id);
}

void RemoveEntitiesNotIn(WorldState& world, const std::unordered_set<std::uint32_t>& ids) {
    // Id 0 is dropped even if the set contains it. Dying creatures get no exception and go unless
    // listed.
    const auto gone = [&ids](std::uint32_t id) { return id == 0 || ids.count(id) == 0; };
    // Parked copies go without regard to the set, so a listed id that is merely parked is lost
    // too.
    world.parked_creatures.clear();
    world.parked_characters.clear();
    std::erase_if(world.creatures, [&](const CreatureEntity& entity) { return gone(entity.id); });
    std::erase_if(world.ground_items, [&](const GroundItemEntity& entity) { return gone(entity.id); });
    std::erase_if(world.characters, [&](const CharacterEntity& entity) { return gone(entity.id); });
    std::erase_if(world.known_ids, gone);
    std::erase_if(world.entity_hit_boxes, [&](const auto& entry) { return gone(entry.first); });
    std::erase_if(world.drawn_entity_ids, gone);
    std::erase_if(world.health_bars, [&](const auto& entry) { return gone(entry.first); });
}

// Also strips the local character's weapon, shield and state, so whoever wants them must set them
// afterwards, as AddSampleEntities does. The clock, the warps and the local position are
// untouched.
void ClearEntities(WorldState& world) {
    StopScreenShake(world);
    world.parked_creatures.clear();
    world.parked_characters.clear();
    world.creatures.clear();
    world.ground_items.clear();
    world.characters.clear();
    world.known_ids.clear();
    world.entity_hit_boxes.clear();
    world.drawn_entity_ids.clear();
    world.health_bars.clear();
    world.local_hit_box = ScreenRect{};
    world.target_id = 0;
    world.local.appearance.weapon_kind = WeaponKind::None;
    world.local.appearance.shield = -1;
    world.local.appearance.state = 0;
}

void SetHealthBar(WorldState& world, std::uint32_t id, std::uint8_t kind, std::uint8_t percent) {
    // Values above 100 are refused, not clamped, and the old bar stays.
    if (id == 0 || percent > 100) return;
    // The last value is the clock time 500 ms ahead: 2500 for a bar set at 2000. DespawnEntity
    // reads the percentage to tell a death from a departure.
    world.health_bars.insert_or_assign(id, HealthBar{percent, kind, world.clock_ms + kHealthBarMs});
}

// Characters are searched before creatures. Repeated swings are held back for characters only; a
// creature's action restarts each time. The result is true even when a repeat was ignored, and
// false means that no live entity has the id.
bool StartEntityAction(WorldState& world, std::uint32_t id, std::uint8_t action, std::uint32_t duration_ms) {
    const std::uint64_t now = world.clock_ms;
    if (CharacterEntity* character = FindCharacter(world, id)) {
        if (!IsSwingRepeat(character->action, action, duration_ms, now)) {
            StartAction(character->action, action, duration_ms, now);
        }
        return true;
    }
    if (CreatureEntity* creature = FindCreature(world, id)) {
        StartAction(creature->action, action, duration_ms, now);
        return true;
    }
    return false;
}

void StartLocalAction(WorldState& world, std::uint8_t action, std::uint32_t duration_ms) {
    const std::uint64_t now = world.clock_ms;
    CharacterAction& running = world.local.action;
    if (IsSwingRepeat(running, action, duration_ms, now)) return;
    StartAction(running, action, duration_ms, now);
    // A swing of 600 ms sets a period of 1200. Other actions and swings of no duration leave the
    // last period standing.
    if (action == kSwingAction && duration_ms != 0) world.local.action_period_ms = 2 * std::uint64_t{duration_ms};
}

// The window is the same twice-the-duration span that IsSwingRepeat uses, with its end excluded,
// but here swings of any length above 0 count.
bool IsLocalSwingActive(const WorldState& world) {
    const CharacterAction& action = world.local.action;
    const std::uint64_t now = world.clock_ms;
    return action.code == kSwingAction && action.duration_ms != 0 && now >= action.start_ms &&
           now < action.start_ms + 2 * std::uint64_t{action.duration_ms};
}

std::uint64_t GetLocalSwingRemainingMs(const WorldState& world) {
    if (!IsLocalSwingActive(world)) return 0;
    const CharacterAction& action = world.local.action;
    // Cannot wrap below zero, because an active swing ends after the current clock. Begun at 5000
    // with 600 ms, at 5900 it has 6200 - 5900 = 300 left.
    return action.start_ms + 2 * std::uint64_t{action.duration_ms} - world.clock_ms;
}

std::uint64_t GetLocalActionPeriodMs(const WorldState& world) {
    return world.local.action_period_ms;
}

const CharacterAction& GetLocalAction(const WorldState& world) {
    return world.local.action;
}

// Replaces any shake under way. Both values are forced into range, so a duration of 0 still shakes
// for 50 ms and a strength of 0 counts as 1.
void StartScreenShake(WorldState& world, std::uint32_t duration_ms, std::uint8_t strength) {
    world.shake.start_ms = world.clock_ms;
    world.shake.duration_ms = std::clamp(duration_ms, kMinShakeMs, kMaxShakeMs);
    world.shake.strength = std::clamp<std::uint8_t>(strength, 1, kMaxShakeStrength);
}

std::pair<std::int32_t, std::int32_t> GetScreenShakeOffset(const WorldState& world) {
    static constexpr std::array<std::pair<std::int32_t, std::int32_t>, 8> kPairs = {
        {{1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
    const ScreenShake& shake = world.shake;
    const std::uint64_t elapsed = world.clock_ms - shake.start_ms;  // unsigned: a clock reset ends the shake
    // Also keeps a zero duration, which is how StopScreenShake ends a shake, from reaching the
    // division below.
    if (shake.duration_ms == 0 || elapsed >= shake.duration_ms) return {0, 0};
    // The strength fades evenly to nothing. Strength 6 over 600 ms is 6 * 300 / 600 = 3 at 300 ms.
    // Rounding down means that strength 1 moves the screen at elapsed 0 alone.
    const auto amplitude =
        static_cast<std::int32_t>(std::uint64_t{shake.strength} * (shake.duration_ms - elapsed) / shake.duration_ms);
    // The direction changes every 25 ms and repeats after eight. At 300 ms the index is 12 % 8 =
    // 4, the pair (0, 1), so an amplitude of 3 gives (0, 3).
    const auto& pair = kPairs[(elapsed / 25) % kPairs.size()];
    return {amplitude * pair.first, amplitude * pair.second};
}

void StopScreenShake(WorldState& world) {
    world.shake.duration_ms = 0;
}

void ResetWorld(WorldState& world) {
    StopScreenShake(world);
    ClearEntities(world);
    world.warps.clear();
    // Start times are compared with this clock, so going back to 0 belongs with clearing the
    // entities and the local action that hold such times.
    world.clock_ms = 0;
    world.clock_fraction_ms = 0.0;

    LocalCharacter& local = world.local;
    local.walk_anywhere = false;
    local.step_tracking_off = false;
    local.movement_lock = false;
    local.walk_base = 80;
    local.walk_speed = 90;
    local.step_ms = 320;
    local.facing = 2;
    // Replaces the whole look, including the parts ClearEntities has just reset.
    local.appearance = CharacterLook{};
    local.crown_id = 0;
    local.mantle_id = 0;
    local.action = CharacterAction{};
    // Holds until the first local swing with a duration sets its own period.
    local.action_period_ms = 400;
    world.salon_looks.clear();
    world.salon_local_id = 0;
    SetLocalPosition(world, 0, 0);
}

void AddSampleEntities(WorldState& world) {
    // Must come before the weapon and shield are set, since it takes both away.
    ClearEntities(world);
    world.local.appearance.weapon_kind = WeaponKind::Sword;
    world.local.appearance.weapon_number = 0;
    world.local.appearance.weapon_colour = 0;
    world.local.appearance.shield = 0;
    world.local.appearance.shield_colour = 0;

    CreatureEntity creature;
    creature.id = 1;
    creature.look = 14;
    creature.direction = 2;
    // From a local cell of (10,10) this asks for (13,10), and the item below for (7,12), each
    // before clamping to the map.
    creature.x = ClampToMapX(world, world.local.x + 3);
    creature.y = ClampToMapY(world, world.local.y);
    AddOrUpdateCreature(world, creature);

    GroundItemEntity item;
    item.id = 2;
    item.look = 18;
    item.x = ClampToMapX(world, world.local.x - 3);
    item.y = ClampToMapY(world, world.local.y + 2);
    AddOrUpdateGroundItem(world, item);
}

const std::vector<CreatureEntity>& GetCreatures(const WorldState& world) {
    return world.creatures;
}

std::size_t GetCreatureCount(const WorldState& world) {
    return world.creatures.size();
}

const std::vector<CharacterEntity>& GetCharacters(const WorldState& world) {
    return world.characters;
}

std::size_t GetCharacterCount(const WorldState& world) {
    return world.characters.size();
}

std::size_t GetGroundItemCount(const WorldState& world) {
    return world.ground_items.size();
}

void ClearTarget(WorldState& world) {
    world.last_arrow_target = 0;
}

// Replaces the whole list; an empty one removes all warps.
void SetWarpList(WorldState& world, std::vector<WarpEntry> warps) {
    world.warps = std::move(warps);
}

const std::vector<WarpEntry>& GetWarpList(const WorldState& world) {
    return world.warps;
}

std::size_t GetWarpCount(const WorldState& world) {
    return world.warps.size();
}

// The own id is settled before any lookup, so it needs no entry in the lists.
EntityKind GetEntityKind(const WorldState& world, std::uint32_t id, std::uint32_t own_id) {
    if (id == 0) return EntityKind::None;
    if (id == own_id) return EntityKind::Character;
    if (FindCharacter(world, id) != nullptr) {
        // An entry in the character list may still be a creature: the range its id falls in
        // decides.
        return GetEntityIdRange(id) == EntityIdRange::Creature ? EntityKind::Creature : EntityKind::Character;
    }
    if (FindCreature(world, id) != nullptr) return EntityKind::Creature;
    if (FindGroundItem(world, id) != nullptr) return EntityKind::GroundItem;
    return EntityKind::None;
}

// The own cell comes from the local character, not from the lists. When the result is false, x and
// y keep the caller's values.
bool GetEntityCell(const WorldState& world, std::uint32_t id, std::uint32_t own_id, std::int32_t& x, std::int32_t& y) {
    if (id == 0) return false;
    if (id == own_id) {
        x = world.local.x;
        y = world.local.y;
        return true;
    }
    const CharacterEntity* character = FindCharacter(world, id);
    const CreatureEntity* creature = FindCreature(world, id);
    if (character != nullptr ? character->appearance.state == kStateHidden : (creature == nullptr || creature->dying)) {
        return false;
    }
    if (creature != nullptr) {
        x = creature->x;
        y = creature->y;
    } else if (const GroundItemEntity* item = FindGroundItem(world, id)) {
        x = item->x;
        y = item->y;
    } else {
        x = character->x;
        y = character->y;
    }
    return true;
}

// A match among the characters decides alone, and a hidden one is not living. Ground items and
// parked copies give false, while the own id is accepted without a look at its state.
bool IsLivingEntity(const WorldState& world, std::uint32_t id, std::uint32_t own_id) {
    if (id == 0) return false;
    if (id == own_id) return true;
    if (const CharacterEntity* character = FindCharacter(world, id)) return character->appearance.state != kStateHidden;
    if (const CreatureEntity* creature = FindCreature(world, id)) return !creature->dying;
    return false;
}

// An id in the NPC range is not enough; it must also be in a live list. Parked copies do not
// count, but a creature that is still dying does.
bool IsKnownNpc(const WorldState& world, std::uint32_t id) {
    return IsNpcId(id) && (FindCharacter(world, id) != nullptr || FindCreature(world, id) != nullptr);
}
