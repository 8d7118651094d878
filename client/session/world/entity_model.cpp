/*
 * Holds the creatures, characters and ground items of the world and merges the server's records
 * into them without breaking off movement or actions that are under way. Each kind lives in a
 * vector in order of arrival with an index by id beside it, and the two must be changed together
 * through the indexed helpers. DespawnEntity parks a copy of what leaves, or starts a creature's
 * death, while RemoveEntity takes an id out for good. Health bars, actions and the screen shake
 * are timed against world.clock_ms. Pointers from the Find functions point into the vectors, so
 * adding or removing entities can invalidate them.
 */
#include "client/session/world/entity_model.h"

#include <algorithm>
#include <array>

#include "client/session/world/entity_records.h"
#include "client/session/world/local_placement.h"

namespace {

constexpr std::uint64_t kCreatureStepMs = 400;
constexpr std::uint64_t kHealthBarMs = 500;
constexpr std::uint8_t kSwingAction = 1;
constexpr std::uint32_t kLongSwingMs = 1000;
constexpr std::uint32_t kMinShakeMs = 50;
constexpr std::uint32_t kMaxShakeMs = 1500;
constexpr std::uint8_t kMaxShakeStrength = 6;

constexpr auto kIdOf = [](const auto& entity) { return entity.id; };
constexpr auto kSelf = [](std::uint32_t id) { return id; };

// The result points into the vector itself and must not be kept across a call that adds or erases;
// nullptr means the id is not in this list.
template <typename Entity>
Entity* FindIn(std::vector<Entity>& list, ArrivalIndex<std::uint32_t>& index, std::uint32_t id) {
    const std::size_t position = FindIndexed(list, index, id, kIdOf);
    return position == kNotIndexed ? nullptr : &list[position];
}

template <typename Entity>
const Entity* FindIn(const std::vector<Entity>& list, const ArrivalIndex<std::uint32_t>& index, std::uint32_t id) {
    const std::size_t position = FindIndexed(list, index, id, kIdOf);
    return position == kNotIndexed ? nullptr : &list[position];
}

// Id 0 stands for no entity and is refused. An id already known is not entered twice, so callers
// need not check first.
void AddKnownId(WorldState& world, std::uint32_t id) {
    if (id == 0) return;
    if (FindIndexed(world.known_ids, world.known_id_index, id, kSelf) == kNotIndexed) {
        AppendIndexed(world.known_ids, world.known_id_index, id, kSelf);
    }
}

void RemoveKnownId(WorldState& world, std::uint32_t id) {
    EraseIndexed(world.known_ids, world.known_id_index, id, kSelf);
}

bool IsInEntityLists(const WorldState& world, std::uint32_t id) {
    return FindCreature(world, id) != nullptr || FindCharacter(world, id) != nullptr ||
           FindGroundItem(world, id) != nullptr;
}

// An entity list, parked copies included: what a health bar may still be read for.
bool IsHeldByWorld(const WorldState& world, std::uint32_t id) {
    return IsInEntityLists(world, id) || world.parked_creatures.count(id) != 0 ||
           world.parked_characters.count(id) != 0;
}

// Every id that `gone` picks leaves the three lists, the known ids, the hit boxes and the health bars.
template <typename Gone>
void EraseEntitiesIf(WorldState& world, Gone gone) {
    // The entity lists hold records and the known ids plain numbers, so the predicate is wrapped
    // to take an entity's id for the former and used as it is for the latter.
    const auto gone_entity = [&gone](const auto& entity) { return gone(entity.id); };
    EraseIndexedIf(world.creatures, world.creature_index, gone_entity, kIdOf);
    EraseIndexedIf(world.ground_items, world.ground_item_index, gone_entity, kIdOf);
    EraseIndexedIf(world.characters, world.character_index, gone_entity, kIdOf);
    EraseIndexedIf(world.known_ids, world.known_id_index, gone, kSelf);
    std::erase_if(world.entity_hit_boxes, [&](const auto& entry) { return gone(entry.first); });
    // Entries for these bars stay in health_bar_order; IsCurrentBar later finds no bar for them
    // and they are skipped.
    std::erase_if(world.health_bars, [&](const auto& entry) { return gone(entry.first); });
}

// A list at its bound: its oldest eighth leaves the world as RemoveEntity takes an entity away, each list
// walked once.
template <typename Entity>
void MakeRoom(WorldState& world, const std::vector<Entity>& list, std::size_t limit) {
    if (list.size() < limit) return;
    // An eighth at a time keeps a full list from being cleared out again on each arrival. A limit
    // of 200 frees 25 places; a limit of 5 would give 0, so at least one entity goes.
    const std::size_t count = std::min(std::max<std::size_t>(limit / 8, 1), list.size());
    // The ids are copied before anything is erased, because list is one of the world's own vectors
    // and its elements shift as soon as the erasing below begins.
    std::vector<std::uint32_t> leaving;
    leaving.reserve(count);
    for (std::size_t i = 0; i < count; ++i) leaving.push_back(list[i].id);
    for (std::uint32_t id : leaving) {
        if (id != 0) world.salon_looks.erase(id);
        world.entity_hit_boxes.erase(id);
        world.health_bars.erase(id);
    }
    // An id may stand in more than one list, so the leaving ids are taken out of all three and not
    // only out of the list that was full.
    EraseIndexedKeys(world.creatures, world.creature_index, leaving, kIdOf);
    EraseIndexedKeys(world.ground_items, world.ground_item_index, leaving, kIdOf);
    EraseIndexedKeys(world.characters, world.character_index, leaving, kIdOf);
    EraseIndexedKeys(world.known_ids, world.known_id_index, leaving, kSelf);
}

// Whether an order entry still describes the bar stored for its id.
bool IsCurrentBar(const WorldState& world, const HealthBarExpiry& entry) {
    // The expiry serves as the link between entry and bar. A bar stored at 1000 expires at 1500;
    // stored again at 1200 it expires at 1700, and the entry with 1500 no longer matches.
    auto bar = world.health_bars.find(entry.id);
    return bar != world.health_bars.end() && bar->second.expiry_ms == entry.expiry_ms;
}

void DropExpiredHealthBars(WorldState& world) {
    std::deque<HealthBarExpiry>& order = world.health_bar_order;
    // Bars have one fixed lifetime and are appended as the clock runs, so the order is sorted by
    // expiry and the loop can stop at the first entry still in the future. That holds only if the
    // order is emptied whenever the clock is set back.
    while (!order.empty() && order.front().expiry_ms <= world.clock_ms) {
        const HealthBarExpiry entry = order.front();
        order.pop_front();
        // The bar of a held or parked entity outlives its expiry here, because DespawnEntity still
        // reads its percentage to tell a death from a mere departure. Its entry is gone from the
        // order, and the bar leaves with the entity.
        if (IsCurrentBar(world, entry) && !IsHeldByWorld(world, entry.id)) world.health_bars.erase(entry.id);
    }
}

// Over the bound: the bar that expires first among those of ids no entity holds. The bars of held entities that
// this passes over are no longer followed; they leave with their entity.
void DropOldestHealthBar(WorldState& world, std::uint32_t keep) {
    std::deque<HealthBarExpiry>& order = world.health_bar_order;
    while (!order.empty()) {
        const HealthBarExpiry entry = order.front();
        // The bar just stored is the last one in the order. Reaching it means that no other bar
        // could be dropped, so the number of bars may stay above the bound while entities hold
        // them.
        if (entry.id == keep && IsCurrentBar(world, entry)) return;  // only the newest bar is left to look at
        order.pop_front();
        if (!IsCurrentBar(world, entry) || IsHeldByWorld(world, entry.id)) continue;
        world.health_bars.erase(entry.id);
        return;
    }
}

// Stale entries pile up when bars are stored again frame after frame; past a multiple of the bars held, the
// order is rebuilt from the bars themselves.
void CompactHealthBarOrder(WorldState& world) {
    std::deque<HealthBarExpiry>& order = world.health_bar_order;
    // The added 64 keeps small sets from being rebuilt often: with 10 bars the rebuild waits until
    // there are more than 84 entries.
    if (order.size() <= 2 * world.health_bars.size() + 64) return;
    std::vector<HealthBarExpiry> current;
    current.reserve(world.health_bars.size());
    // Bars that lost their entry while an entity held them get one again here. The sort below
    // restores the order by expiry that DropExpiredHealthBars relies on.
    for (const auto& [id, bar] : world.health_bars) current.push_back({bar.expiry_ms, id});
    std::sort(current.begin(), current.end(), [](const HealthBarExpiry& a, const HealthBarExpiry& b) {
        return a.expiry_ms != b.expiry_ms ? a.expiry_ms < b.expiry_ms : a.id < b.id;
    });
    order.assign(current.begin(), current.end());
}

// Compares the cell with the start of the last step and with both ends of each queued segment.
// AddOrUpdateCharacter uses this to tell a late record about the walk from a real change of place.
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
    // Equal cells mean that the character was placed or stopped and has no step that could be
    // continued.
    if (character.x == character.previous_x && character.y == character.previous_y) return false;
    const std::uint64_t step = character.appearance.state == kStateRiding ? kRidingStepMs : character.step_ms;
    // The counterpart of the test in WalkCharacter: up to this time a packet from the matching
    // cell continues the run, so a record arriving in the pause must not end the walk.
    return step + character.last_step_ms + kWalkGraceMs >= now;
}

// Recognises a long swing sent again while the first still counts, so that the animation is not
// restarted. A swing of 1000 ms started at 5000 swallows repeats up to 6999, twice its duration;
// at 7000 a new one starts. Shorter swings and other actions restart each time.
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

// The action is reset as a whole first, so nothing of the previous one carries over into the new
// one.
void StartAction(CharacterAction& action, std::uint8_t code, std::uint32_t duration, std::uint64_t now) {
    action = CharacterAction{};
    action.code = code;
    action.start_ms = now;
    action.duration_ms = duration;
}

}  // namespace

CreatureEntity* FindCreature(WorldState& world, std::uint32_t id) {
    return FindIn(world.creatures, world.creature_index, id);
}

const CreatureEntity* FindCreature(const WorldState& world, std::uint32_t id) {
    return FindIn(world.creatures, world.creature_index, id);
}

CharacterEntity* FindCharacter(WorldState& world, std::uint32_t id) {
    return FindIn(world.characters, world.character_index, id);
}

const CharacterEntity* FindCharacter(const WorldState& world, std::uint32_t id) {
    return FindIn(world.characters, world.character_index, id);
}

GroundItemEntity* FindGroundItem(WorldState& world, std::uint32_t id) {
    return FindIn(world.ground_items, world.ground_item_index, id);
}

const GroundItemEntity* FindGroundItem(const WorldState& world, std::uint32_t id) {
    return FindIn(world.ground_items, world.ground_item_index, id);
}

void AddOrUpdateCreature(WorldState& world, const CreatureEntity& record) {
    CreatureEntity* existing = FindCreature(world, record.id);
    // A dying creature takes no more records; otherwise one arriving late would overwrite the
    // dying state and break off the death animation.
    if (existing != nullptr && existing->dying) return;
    // The parked entry is erased before the record is used, so a caller must not pass a reference
    // to that entry.
    world.parked_creatures.erase(record.id);
    AddKnownId(world, record.id);

    if (existing == nullptr) {
        CreatureEntity added = record;
        // Equal previous and current cells make the new creature stand, whatever the record holds
        // in these fields.
        added.previous_x = record.x;
        added.previous_y = record.y;
        MakeRoom(world, world.creatures, kMaxCreatures);
        AppendIndexed(world.creatures, world.creature_index, std::move(added), kIdOf);
        return;
    }
    const std::uint64_t now = world.clock_ms;
    // A record naming the cell the creature is just stepping to must not cut the step short. With
    // a step begun at 1000, such a record keeps it running up to 1399; from 1400 on, or with
    // another cell, the creature is placed at once.
    const bool stepping_here = (existing->previous_x != existing->x || existing->previous_y != existing->y) &&
                               now >= existing->move_start_ms && now - existing->move_start_ms < kCreatureStepMs &&
                               record.x == existing->x && record.y == existing->y;
    const CreatureEntity old = *existing;
    *existing = record;
    // The assignment above replaced the whole entity, so what the record does not know has to be
    // put back from the copy.
    existing->action = old.action;
    if (stepping_here) {
        existing->previous_x = old.previous_x;
        existing->previous_y = old.previous_y;
        existing->move_start_ms = old.move_start_ms;
        existing->moving = true;
    } else {
        existing->previous_x = record.x;
        existing->previous_y = record.y;
    }
}

// An item that is already listed is overwritten in its place and so keeps its age for MakeRoom.
// Unlike creatures and characters, items are not entered in the known ids.
void AddOrUpdateGroundItem(WorldState& world, const GroundItemEntity& record) {
    if (GroundItemEntity* existing = FindGroundItem(world, record.id)) {
        *existing = record;
        return;
    }
    MakeRoom(world, world.ground_items, kMaxGroundItems);
    AppendIndexed(world.ground_items, world.ground_item_index, record, kIdOf);
}

void AddOrUpdateCharacter(WorldState& world, const CharacterEntity& record) {
    // As with creatures, the record must not be a reference to the parked entry erased here.
    world.parked_characters.erase(record.id);
    CharacterEntity* existing = FindCharacter(world, record.id);
    if (existing == nullptr) {
        CharacterEntity added = record;
        added.previous_x = record.x;
        added.previous_y = record.y;
        MakeRoom(world, world.characters, kMaxCharacters);
        AppendIndexed(world.characters, world.character_index, std::move(added), kIdOf);
        AddKnownId(world, record.id);
        return;
    }

    const std::uint64_t now = world.clock_ms;
    // Both answers need the old cells and the old queue, so they are taken before the record
    // overwrites the entity.
    const bool walking = IsCharacterWalking(*existing, now);
    const bool moved = record.x != existing->x || record.y != existing->y;
    CharacterEntity old = std::move(*existing);
    *existing = record;
    // These survive even a change of place: the step counter, the running action and the looks
    // that records do not carry.
    existing->walk_count = old.walk_count;
    existing->action = old.action;
    KeepExtraLooks(existing->appearance, old.appearance);

    if ((moved && !walking) || (walking && !IsCellOnTrack(old, record.x, record.y))) {
        // Somewhere the character was not going: it stands at the record's cell.
        existing->previous_x = record.x;
        existing->previous_y = record.y;
        // Returning here lets go of the old queue and the measured pace, since they belong to a
        // track that the character has left.
        return;
    }
    // The same cell, or a cell of the track it is walking: only the look changes.
    existing->x = old.x;
    existing->y = old.y;
    existing->previous_x = old.previous_x;
    existing->previous_y = old.previous_y;
    existing->last_step_ms = old.last_step_ms;
    existing->stop_ms = old.stop_ms;
    // The measured pace is kept with its ring of intervals, so a change of look in the middle of a
    // walk does not alter the length of the next steps.
    existing->step_ms = old.step_ms;
    existing->step_intervals = old.step_intervals;
    existing->interval_count = old.interval_count;
    existing->interval_next = old.interval_next;
    existing->segments = std::move(old.segments);
    existing->pending_facing = old.pending_facing;
    // While walking, the facing belongs to the running step; a standing character takes the facing
    // from the record.
    if (walking) existing->direction = old.direction;
}

// Changes the look only: a listed character keeps its cell, its queue and its action. If the id is
// merely parked, the parked copy is updated so that it returns with the new look. False means the
// id is neither listed nor parked.
bool UpdateCharacterAppearance(WorldState& world, const CharacterEntity& record) {
    if (CharacterEntity* character = FindCharacter(world, record.id)) {
        CharacterLook& look = character->appearance;
        const CharacterLook old = look;
        look = record.appearance;
        KeepExtraLooks(look, old);
        // The record does not decide this flag: it stays set only if it was set before and the new
        // state is still riding.
        look.mount_active = old.mount_active && look.state == kStateRiding;
        if (record.name_present) {
            character->name = record.name;
            character->name_present = true;
        } else {
            // Without a name the record's colour does not apply either, so the old colour stays
            // with the old name.
            look.name_colour = old.name_colour;
        }
        return true;
    }
    auto parked = world.parked_characters.find(record.id);
    if (parked == world.parked_characters.end()) return false;
    CharacterEntity& copy = parked->second;
    CharacterEntity updated = record;
    // The record replaces the parked copy as a whole, so the place and facing where the character
    // was last seen are carried over first.
    updated.x = copy.x;
    updated.y = copy.y;
    updated.direction = copy.direction;
    KeepExtraLooks(updated.appearance, copy.appearance);
    if (!record.name_present) {
        // The name is moved out of the copy, which is harmless because the copy is overwritten
        // just below.
        updated.name = std::move(copy.name);
        updated.appearance.name_colour = copy.appearance.name_colour;
        updated.name_present = copy.name_present;
    }
    copy = std::move(updated);
    return true;
}

bool SetNpcName(WorldState& world, std::uint32_t id, const std::string& name) {
    CreatureEntity* creature = FindCreature(world, id);
    if (creature == nullptr) return false;
    creature->name = name;
    return true;
}

// Erases by id from each table, so calling it for an id that is only in some of them, or in none,
// does no harm. Parked copies are left alone; DespawnEntity relies on that when it parks a copy
// and then calls this.
void RemoveEntity(WorldState& world, std::uint32_t id) {
    // Key 0 is the local character's salon look, never another entity's.
    if (id != 0) world.salon_looks.erase(id);
    EraseIndexed(world.creatures, world.creature_index, id, kIdOf);
    EraseIndexed(world.ground_items, world.ground_item_index, id, kIdOf);
    EraseIndexed(world.characters, world.character_index, id, kIdOf);
    RemoveKnownId(world, id);
    world.entity_hit_boxes.erase(id);
    world.health_bars.erase(id);
}

void DespawnEntity(WorldState& world, std::uint32_t id) {
    CreatureEntity* creature = FindCreature(world, id);
    // The death animation plays to its end; AdvanceWorld removes the creature afterwards.
    if (creature != nullptr && creature->dying) {
        world.parked_creatures.erase(id);
        return;
    }
    const bool parked_creature = world.parked_creatures.count(id) != 0;
    auto bar = world.health_bars.find(id);
    // A bar at zero tells that the creature died and did not just go out of sight. A listed
    // creature then starts its death animation; one that is only parked has nothing to show and is
    // removed at once.
    if ((creature != nullptr || parked_creature) && bar != world.health_bars.end() && bar->second.percent == 0) {
        world.parked_creatures.erase(id);
        if (creature == nullptr) {
            RemoveEntity(world, id);
            return;
        }
        // The creature stays in its list to be drawn, standing on its cell and without its last
        // action, but its id leaves the known ids right away.
        creature->dying = true;
        creature->death_start_ms = world.clock_ms;
        creature->moving = false;
        creature->previous_x = creature->x;
        creature->previous_y = creature->y;
        creature->action = CharacterAction{};
        RemoveKnownId(world, id);
        return;
    }

    // Creatures and characters share one bound. When it is reached all parked copies are forgotten
    // together, and the entity leaving now is parked afterwards.
    if (world.parked_creatures.size() + world.parked_characters.size() >= kMaxParkedEntities) {
        // A bar of a forgotten copy would otherwise outlive every way of taking it away.
        const auto forget_bar = [&world](std::uint32_t parked_id) {
            if (!IsInEntityLists(world, parked_id)) world.health_bars.erase(parked_id);
        };
        for (const auto& entry : world.parked_creatures) forget_bar(entry.first);
        for (const auto& entry : world.parked_characters) forget_bar(entry.first);
        world.parked_creatures.clear();
        world.parked_characters.clear();
    }
    if (creature != nullptr) {
        CreatureEntity copy = *creature;
        // Movement and action are dropped from the copy, so an entity that comes back later does
        // not resume an animation from the time it left.
        copy.moving = false;
        copy.action = CharacterAction{};
        world.parked_creatures.insert_or_assign(id, std::move(copy));
    }
    if (const CharacterEntity* character = FindCharacter(world, id)) {
        CharacterEntity copy = *character;
        copy.action = CharacterAction{};
        world.parked_characters.insert_or_assign(id, std::move(copy));
    }
    // Comes last because the copies above are read from the lists that this erases from. A ground
    // item gets no copy and is simply removed.
    RemoveEntity(world, id);
}

void RemoveEntitiesNotIn(WorldState& world, const std::unordered_set<std::uint32_t>& ids) {
    // Id 0 goes even if the set contains it. The parked copies are dropped without looking at the
    // set, since it names what is present.
    const auto gone = [&ids](std::uint32_t id) { return id == 0 || ids.count(id) == 0; };
    world.parked_creatures.clear();
    world.parked_characters.clear();
    EraseEntitiesIf(world, gone);
    std::erase_if(world.drawn_entity_ids, gone);
}

void ClearEntities(WorldState& world) {
    StopScreenShake(world);
    world.parked_creatures.clear();
    world.parked_characters.clear();
    ClearIndexed(world.creatures, world.creature_index);
    ClearIndexed(world.ground_items, world.ground_item_index);
    ClearIndexed(world.characters, world.character_index);
    ClearIndexed(world.known_ids, world.known_id_index);
    world.entity_hit_boxes.clear();
    world.drawn_entity_ids.clear();
    world.health_bars.clear();
    // The order must be emptied with the bars; ResetWorld sets the clock back afterwards, and old
    // entries with late expiry times would then block the front.
    world.health_bar_order.clear();
    world.local_hit_box = ScreenRect{};
    world.target_id = 0;
    world.local.appearance.weapon_kind = WeaponKind::None;
    world.local.appearance.shield = -1;
    world.local.appearance.state = 0;
}

void SetHealthBar(WorldState& world, std::uint32_t id, std::uint8_t kind, std::uint8_t percent) {
    if (id == 0 || percent > 100) return;
    // Expired bars go first, so they do not count against the bound checked below.
    DropExpiredHealthBars(world);
    const std::uint64_t expiry = world.clock_ms + kHealthBarMs;
    auto [bar, added] = world.health_bars.try_emplace(id);
    // Stored again within the same millisecond, the bar keeps its place in the order.
    const bool placed = !added && bar->second.expiry_ms == expiry;
    bar->second = HealthBar{percent, kind, expiry};
    if (!placed) world.health_bar_order.push_back({expiry, id});
    // Only a new id can push the count over the bound; storing a known bar again replaces it in
    // place.
    if (added && world.health_bars.size() > kMaxHealthBars) DropOldestHealthBar(world, id);
    CompactHealthBarOrder(world);
}

bool StartEntityAction(WorldState& world, std::uint32_t id, std::uint8_t action, std::uint32_t duration_ms) {
    const std::uint64_t now = world.clock_ms;
    if (CharacterEntity* character = FindCharacter(world, id)) {
        // A repeated swing of a character leaves the running one alone but still returns true,
        // because the entity was found. Creatures have no such test and restart their action every
        // time.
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
    // The period is twice the duration: a swing of 400 ms gives 800. The sum is made in 64 bits so
    // that a large duration cannot overflow. A swing of duration 0 leaves the period as it was.
    if (action == kSwingAction && duration_ms != 0) world.local.action_period_ms = 2 * std::uint64_t{duration_ms};
}

bool IsLocalSwingActive(const WorldState& world) {
    const CharacterAction& action = world.local.action;
    const std::uint64_t now = world.clock_ms;
    // A swing counts as active for twice its duration, the same span in which IsSwingRepeat may
    // ignore repeats. A start later than now gives false, so a clock set back does not leave it
    // active.
    return action.code == kSwingAction && action.duration_ms != 0 && now >= action.start_ms &&
           now < action.start_ms + 2 * std::uint64_t{action.duration_ms};
}

std::uint64_t GetLocalSwingRemainingMs(const WorldState& world) {
    // Checked first so that the unsigned subtraction cannot wrap. A swing of 600 ms started at
    // 1000 ends at 2200; asked at 1500, 700 remain.
    if (!IsLocalSwingActive(world)) return 0;
    const CharacterAction& action = world.local.action;
    return action.start_ms + 2 * std::uint64_t{action.duration_ms} - world.clock_ms;
}

std::uint64_t GetLocalActionPeriodMs(const WorldState& world) {
    return world.local.action_period_ms;
}

const CharacterAction& GetLocalAction(const WorldState& world) {
    return world.local.action;
}

// A new shake replaces a running one and starts from now. Both values are forced into their
// ranges, so a duration of 0 still shakes for 50 ms and a strength of 0 counts as 1.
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
    // The test for 0 marks a stopped shake and also guards the division below.
    if (shake.duration_ms == 0 || elapsed >= shake.duration_ms) return {0, 0};
    // The strength fades evenly to nothing. At strength 4 over 400 ms, 100 ms in gives 4 * 300 /
    // 400 = 3; the pair changes every 25 ms, so index 4 applies and the offset is (0, 3).
    const auto amplitude =
        static_cast<std::int32_t>(std::uint64_t{shake.strength} * (shake.duration_ms - elapsed) / shake.duration_ms);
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
    // Times stored under the old clock would lie in the future after this. The entities that carry
    // them are cleared above, and the local action is reset below.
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
    local.appearance = CharacterLook{};
    local.crown_id = 0;
    local.mantle_id = 0;
    local.action = CharacterAction{};
    local.action_period_ms = 400;
    world.salon_looks.clear();
    world.salon_local_id = 0;
    SetLocalPosition(world, 0, 0);
}

// Clears first so that the fixed ids 1 and 2 meet no older entity. The cells lie around the local
// character and are clamped, so they stay on the map even when it stands at the edge.
void AddSampleEntities(WorldState& world) {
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

// Touches last_arrow_target alone; target_id keeps its value.
void ClearTarget(WorldState& world) {
    world.last_arrow_target = 0;
}

void SetWarpList(WorldState& world, std::vector<WarpEntry> warps) {
    world.warps = std::move(warps);
}

const std::vector<WarpEntry>& GetWarpList(const WorldState& world) {
    return world.warps;
}

std::size_t GetWarpCount(const WorldState& world) {
    return world.warps.size();
}

EntityKind GetEntityKind(const WorldState& world, std::uint32_t id, std::uint32_t own_id) {
    // Tested before own_id, so an own id that is still 0 does not turn "no entity" into a
    // character.
    if (id == 0) return EntityKind::None;
    if (id == own_id) return EntityKind::Character;
    if (FindCharacter(world, id) != nullptr) {
        // Being in the character list does not settle the kind: an id from the creature range
        // counts as a creature even there.
        return GetEntityIdRange(id) == EntityIdRange::Creature ? EntityKind::Creature : EntityKind::Character;
    }
    if (FindCreature(world, id) != nullptr) return EntityKind::Creature;
    if (FindGroundItem(world, id) != nullptr) return EntityKind::GroundItem;
    return EntityKind::None;
}

bool GetEntityCell(const WorldState& world, std::uint32_t id, std::uint32_t own_id, std::int32_t& x, std::int32_t& y) {
    if (id == 0) return false;
    if (id == own_id) {
        x = world.local.x;
        y = world.local.y;
        return true;
    }
    const CharacterEntity* character = FindCharacter(world, id);
    const CreatureEntity* creature = FindCreature(world, id);
    // If there is a character with this id, only its hidden state decides; otherwise a creature
    // that is not dying is needed. On false, x and y are left untouched.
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
        // The character cannot be null here: without one, the test above let only a creature
        // through, and that case is handled first.
        x = character->x;
        y = character->y;
    }
    return true;
}

bool IsLivingEntity(const WorldState& world, std::uint32_t id, std::uint32_t own_id) {
    if (id == 0) return false;
    if (id == own_id) return true;
    // The character entry answers alone when there is one; a creature with the same id is then not
    // asked.
    if (const CharacterEntity* character = FindCharacter(world, id)) return character->appearance.state != kStateHidden;
    if (const CreatureEntity* creature = FindCreature(world, id)) return !creature->dying;
    return false;
}

// The id must lie in the NPC range and be listed now; a parked copy does not count.
bool IsKnownNpc(const WorldState& world, std::uint32_t id) {
    return IsNpcId(id) && (FindCharacter(world, id) != nullptr || FindCreature(world, id) != nullptr);
}
