/*
 * Keeps the list of running effects together with two count maps, one by effect and place and one
 * by entity, so that duplicates and an entity's effects are found without walking the list. The
 * three public start functions only fill in the anchor and pass through StartEffect, which
 * replaces, makes room and appends. AdvanceEffects ages the list and drops what has ended. The
 * maps must change in step with the list: effects are counted after they are added and uncounted
 * while their anchor fields are still those they were counted with.
 */
#include "client/data/sprites/running_effects.h"

#include <algorithm>

namespace {

// Two effects with equal keys count as the same effect at the same place. Only the fields that
// matter to the anchor are filled and the rest stay 0; a cell effect with an entity id is told
// apart by that id and not by its cell. Duration is not part of the key, so a restart with other
// seconds still replaces the running effect.
RunningEffectKey KeyOf(const RunningEffect& effect) {
    RunningEffectKey key{effect.definition, effect.anchor, 0, 0, 0};
    switch (effect.anchor) {
        case EffectAnchor::Entity:
            key.entity_id = effect.entity_id;
            break;
        case EffectAnchor::Cell:
            key.entity_id = effect.entity_id;
            if (effect.entity_id == 0) {
                key.x = effect.cell_x;
                key.y = effect.cell_y;
            }
            break;
        case EffectAnchor::Point:
            key.x = effect.point_x;
            key.y = effect.point_y;
            break;
    }
    return key;
}

template <typename Counts, typename Key>
void CountDown(Counts& counts, const Key& key) {
    auto found = counts.find(key);
    if (found == counts.end()) return;
    // Entries are erased at zero, so the presence of a key means that at least one such effect is
    // running.
    if (--found->second == 0) counts.erase(found);
}

// A key can be counted more than once: an effect detached from an entity may land on a cell where
// the same definition already runs.
void CountEffect(EffectPlayer& player, const RunningEffect& effect) {
    ++player.running_keys[KeyOf(effect)];
    if (effect.anchor == EffectAnchor::Entity) ++player.running_on_entities[effect.entity_id];
    ++player.counted_effects;
}

void UncountEffect(EffectPlayer& player, const RunningEffect& effect) {
    CountDown(player.running_keys, KeyOf(effect));
    if (effect.anchor == EffectAnchor::Entity) CountDown(player.running_on_entities, effect.entity_id);
    --player.counted_effects;
}

// Counts the list afresh when something changed it without the counts.
void SyncEffectCounts(EffectPlayer& player) {
    // Equal sizes are taken as counts in step with the list; otherwise both maps are rebuilt from
    // it.
    if (player.counted_effects == player.running.size()) return;
    player.running_keys.clear();
    player.running_on_entities.clear();
    player.counted_effects = 0;
    for (const RunningEffect& effect : player.running) CountEffect(player, effect);
}

// Erases the effects that `gone` picks (asked once per effect, in order), keeping the order of the rest.
template <typename Gone>
void EraseEffectsIf(EffectPlayer& player, Gone gone) {
    std::erase_if(player.running, [&](const RunningEffect& effect) {
        if (!gone(effect)) return false;
        // Uncounted inside the predicate, while the element still holds its own values; afterwards
        // the erase may move another effect over it.
        UncountEffect(player, effect);
        return true;
    });
}

bool HasLoop(const EffectAnimation& record) {
    return EffectLaneHasLoop(record.overlay_frames, record.overlay_loop_start, record.overlay_loop_end) ||
           EffectLaneHasLoop(record.scene_frames, record.scene_loop_start, record.scene_loop_end);
}

// Common path of all starts. The caller's `effect` carries only the anchor fields; definition,
// duration and age are set here. The definition is stored 0-based, so HasEnded adds 1 again before
// looking it up.
void StartEffect(EffectPlayer& player, std::uint32_t effect_id, std::int16_t seconds, RunningEffect effect) {
    const EffectAnimation* record = FindEffectDefinition(player, effect_id);
    if (record == nullptr || (record->overlay_frames.empty() && record->scene_frames.empty())) return;
    effect.definition = effect_id - 1;
    // The duplicate test below relies on the map, so the counts must match the list first.
    SyncEffectCounts(player);
    const RunningEffectKey key = KeyOf(effect);
    if (player.running_keys.count(key) != 0) {
        EraseEffectsIf(player, [&key](const RunningEffect& running) { return KeyOf(running) == key; });
    }
    // A full list loses its first eighth at once. New effects are appended and erasing keeps the
    // order, so these are the ones that started earliest. They are uncounted before the erase,
    // while they can still be read.
    if (player.running.size() >= kMaxRunningEffects) {
        const std::size_t count = kMaxRunningEffects / 8;
        for (std::size_t i = 0; i < count; ++i) UncountEffect(player, player.running[i]);
        player.running.erase(player.running.begin(), player.running.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // 3 seconds become 3000 ms when a lane loops; without a loop, or with seconds of 0 or less,
    // the duration is 0 and the effect plays once. `timed` later decides whether it survives its
    // entity.
    effect.duration_ms = seconds > 0 && HasLoop(*record) ? static_cast<std::uint64_t>(seconds) * 1000 : 0;
    effect.timed = effect.duration_ms != 0;
    effect.elapsed_ms = 0;
    player.running.push_back(effect);
    CountEffect(player, effect);
}

// Without a set duration the longer lane decides: lanes of 300 and 500 ms end the effect at 500.
// An effect whose definition can no longer be found ends at once.
bool HasEnded(const EffectPlayer& player, const RunningEffect& effect) {
    const EffectAnimation* record = FindEffectDefinition(player, effect.definition + 1);
    if (record == nullptr) return true;
    const std::uint64_t limit = effect.duration_ms != 0 ? effect.duration_ms
                                                        : std::max(GetEffectLaneDurationMs(record->overlay_frames),
                                                                   GetEffectLaneDurationMs(record->scene_frames));
    return effect.elapsed_ms >= limit;
}

std::uint16_t ToCell(double value) {
    // Written as a negation so that NaN gives 0 as well; converting NaN to an integer would be
    // undefined. Values in range are cut, not rounded: 12.9 becomes 12.
    if (!(value > 0.0)) return 0;
    if (value >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

void StartEffectAtPoint(EffectPlayer& player, std::uint32_t effect_id, std::int32_t x, std::int32_t y,
                        std::int16_t seconds) {
    StartEffect(player, effect_id, seconds, RunningEffect{.anchor = EffectAnchor::Point, .point_x = x, .point_y = y});
}

void StartEffectOnEntity(EffectPlayer& player, std::uint32_t effect_id, std::uint32_t entity_id, std::int16_t seconds) {
    StartEffect(player, effect_id, seconds, RunningEffect{.anchor = EffectAnchor::Entity, .entity_id = entity_id});
}

void StartEffectAtCell(EffectPlayer& player, std::uint32_t effect_id, std::uint16_t cell_x, std::uint16_t cell_y,
                       std::int16_t seconds) {
    StartEffect(player, effect_id, seconds,
                RunningEffect{.anchor = EffectAnchor::Cell, .cell_x = cell_x, .cell_y = cell_y});
}

void AdvanceEffects(EffectPlayer& player, std::uint32_t elapsed_ms) {
    SyncEffectCounts(player);
    for (RunningEffect& effect : player.running) effect.elapsed_ms += elapsed_ms;
    EraseEffectsIf(player, [&player](const RunningEffect& effect) { return HasEnded(player, effect); });
}

std::uint64_t CountEntityEffects(const EffectPlayer& player, std::uint32_t entity_id) {
    // The player is const here, so counts out of step cannot be rebuilt; the list itself is then
    // counted instead.
    if (player.counted_effects == player.running.size()) {
        auto found = player.running_on_entities.find(entity_id);
        return found == player.running_on_entities.end() ? 0 : found->second;
    }
    return static_cast<std::uint64_t>(
        std::count_if(player.running.begin(), player.running.end(), [entity_id](const RunningEffect& effect) {
            return effect.anchor == EffectAnchor::Entity && effect.entity_id == entity_id;
        }));
}

void DetachEntityEffects(EffectPlayer& player, std::uint32_t entity_id, const EntityLastPlace& place) {
    SyncEffectCounts(player);
    if (player.running_on_entities.count(entity_id) == 0) return;
    const auto on_entity = [entity_id](const RunningEffect& effect) {
        return effect.anchor == EffectAnchor::Entity && effect.entity_id == entity_id;
    };
    // When the place was not found this removes every effect of the entity, and the loop below has
    // nothing left to move.
    EraseEffectsIf(player,
                   [&](const RunningEffect& effect) { return on_entity(effect) && (effect.timed || !place.found); });
    for (RunningEffect& effect : player.running) {
        if (!on_entity(effect)) continue;
        // The key is built from the anchor fields, so the old key must be counted down before they
        // change and the new one counted up after.
        UncountEffect(player, effect);
        effect.anchor = EffectAnchor::Cell;
        effect.entity_id = 0;
        effect.cell_x = ToCell(place.x);
        effect.cell_y = ToCell(place.y);
        CountEffect(player, effect);
    }
}

std::uint64_t GetActiveEffectCount(const EffectPlayer& player) {
    return player.running.size();
}

std::uint64_t GetEffectLaneDurationMs(const std::vector<EffectFrame>& lane) {
    std::uint64_t total = 0;
    // Steps of 0, 100 and 50 ms add up to 151. An empty lane gives 0.
    for (const EffectFrame& step : lane) total += std::max<std::uint64_t>(step.duration_ms, 1);
    return total;
}
