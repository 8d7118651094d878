/*
 * Keeps the list of effects being played, each tied to a point, an entity or a map cell, and drops
 * them when their time is up. The three start functions only fill in the anchor and share
 * StartEffect, which sets the timing. AdvanceEffects moves every clock forward and removes what
 * has ended. When an entity goes away, DetachEntityEffects either removes its effects or leaves
 * them at its last cell.
 */
#include "client/data/running_effects.h"

#include <algorithm>

namespace {

bool SameAnchor(const RunningEffect& a, const RunningEffect& b) {
    if (a.anchor != b.anchor) return false;
    switch (a.anchor) {
        case EffectAnchor::Entity:
            return a.entity_id == b.entity_id;
        case EffectAnchor::Cell:
            // If either effect carries an entity id, the ids alone decide; the coordinates are
            // compared only when both ids are 0.
            if (a.entity_id != 0 || b.entity_id != 0) return a.entity_id == b.entity_id;
            return a.cell_x == b.cell_x && a.cell_y == b.cell_y;
        case EffectAnchor::Point:
            return a.point_x == b.point_x && a.point_y == b.point_y;
    }
    return false;
}

bool HasLoop(const EffectAnimation& record) {
    return EffectLaneHasLoop(record.overlay_frames, record.overlay_loop_start, record.overlay_loop_end) ||
           EffectLaneHasLoop(record.scene_frames, record.scene_loop_start, record.scene_loop_end);
}

void StartEffect(EffectPlayer& player, std::uint32_t effect_id, std::int16_t seconds, RunningEffect effect) {
    const EffectAnimation* record = FindEffectDefinition(player, effect_id);
    // Leaving here, before the removal below, means that a request with nothing to show does not
    // disturb running effects.
    if (record == nullptr || (record->overlay_frames.empty() && record->scene_frames.empty())) return;
    // Effect ids count from 1 and stored definitions from 0; HasEnded adds the 1 back for its
    // lookup.
    effect.definition = effect_id - 1;
    // Starting the same effect again on the same anchor restarts it instead of stacking a second
    // copy. Other effects on that anchor stay.
    std::erase_if(player.running, [&effect](const RunningEffect& running) {
        return running.definition == effect.definition && SameAnchor(running, effect);
    });
    // A time limit applies only if one of the two lanes can loop: 3 seconds then become 3000 ms.
    // In all other cases 0 is stored, and HasEnded uses the length of the lanes instead.
    effect.duration_ms = seconds > 0 && HasLoop(*record) ? static_cast<std::uint64_t>(seconds) * 1000 : 0;
    effect.timed = effect.duration_ms != 0;
    effect.elapsed_ms = 0;
    player.running.push_back(effect);
}

bool HasEnded(const EffectPlayer& player, const RunningEffect& effect) {
    const EffectAnimation* record = FindEffectDefinition(player, effect.definition + 1);
    if (record == nullptr) return true;
    // Without a time limit the longer lane decides, so the shorter one does not cut it off: lanes
    // of 300 and 450 ms end at 450.
    const std::uint64_t limit = effect.duration_ms != 0 ? effect.duration_ms
                                                        : std::max(GetEffectLaneDurationMs(record->overlay_frames),
                                                                   GetEffectLaneDurationMs(record->scene_frames));
    return effect.elapsed_ms >= limit;
}

std::uint16_t ToCell(double value) {
    // Written as a negated comparison so that NaN lands here too. Converting NaN or an
    // out-of-range double to an integer is undefined, hence both limits; values between them are
    // truncated, 12.9 to 12.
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
    // All clocks advance before the removal, so an effect that reaches its limit in this step is
    // gone when the call returns.
    for (RunningEffect& effect : player.running) effect.elapsed_ms += elapsed_ms;
    std::erase_if(player.running, [&player](const RunningEffect& effect) { return HasEnded(player, effect); });
}

std::uint64_t CountEntityEffects(const EffectPlayer& player, std::uint32_t entity_id) {
    return static_cast<std::uint64_t>(
        std::count_if(player.running.begin(), player.running.end(), [entity_id](const RunningEffect& effect) {
            return effect.anchor == EffectAnchor::Entity && effect.entity_id == entity_id;
        }));
}

void DetachEntityEffects(EffectPlayer& player, std::uint32_t entity_id, const EntityLastPlace& place) {
    const auto on_entity = [entity_id](const RunningEffect& effect) {
        return effect.anchor == EffectAnchor::Entity && effect.entity_id == entity_id;
    };
    // Removal comes first: timed effects end with their entity, and without a known last place all
    // of its effects do. The loop below then meets only effects that can be moved to a cell.
    std::erase_if(player.running,
                  [&](const RunningEffect& effect) { return on_entity(effect) && (effect.timed || !place.found); });
    for (RunningEffect& effect : player.running) {
        if (!on_entity(effect)) continue;
        effect.anchor = EffectAnchor::Cell;
        // The id has to be cleared, or SameAnchor would go on comparing by entity instead of by
        // cell. elapsed_ms is kept, so the effect plays on from where it was.
        effect.entity_id = 0;
        effect.cell_x = ToCell(place.x);
        effect.cell_y = ToCell(place.y);
    }
}

void ClearActiveEffects(EffectPlayer& player) {
    player.running.clear();
}

std::uint64_t GetActiveEffectCount(const EffectPlayer& player) {
    return player.running.size();
}

std::uint64_t GetEffectLaneDurationMs(const std::vector<EffectFrame>& lane) {
    std::uint64_t total = 0;
    // A 0 ms step counts as 1 ms, so a lane with steps of 0 and 100 lasts 101 ms, and only an
    // empty lane lasts 0.
    for (const EffectFrame& step : lane) total += std::max<std::uint64_t>(step.duration_ms, 1);
    return total;
}
