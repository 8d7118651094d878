/*
 * Draws the running effects of an EffectPlayer, one lane at a time: the scene lane or the overlay
 * lane. For each effect it finds the screen position from its anchor, looks up the animation
 * records of its number, picks the step for the elapsed time and copies that step's sprite frame.
 * DrawEffects goes through all effects and DrawActorEffects through those of one entity. The two
 * callbacks share the scene lane: the first leaves out entity-anchored effects and the second
 * draws them entity by entity, so none is drawn by both.
 */
#include "client/render/world/effect_drawing.h"

#include <cmath>

#include "client/data/sprites/running_effects.h"
#include "client/render/textures/doubled_pictures.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/effect_textures.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/state/map_view_area.h"

namespace {

// Sets the clip to the map view within the caller's clip; false when nothing of the view is left to draw in.
bool ClipToMapView(SDL_Renderer* renderer) {
    // The narrowed clip is left set, so callers create their RestoreClipRect before calling this.
    SDL_Rect area = kMapViewRect;
    if (!NarrowToClip(renderer, area)) return false;
    SDL_RenderSetClipRect(renderer, &area);
    return true;
}

const std::vector<EffectFrame>& LaneFrames(const EffectAnimation& record, EffectLaneSelector lane) {
    return lane == EffectLaneSelector::Overlay ? record.overlay_frames : record.scene_frames;
}

// The step a lane shows after `elapsed_ms`; nullptr once a lane that plays once has run through.
const EffectFrame* LaneStepAt(const EffectAnimation& record, EffectLaneSelector lane, std::uint64_t elapsed_ms,
                              bool timed) {
    const bool overlay = lane == EffectLaneSelector::Overlay;
    const std::vector<EffectFrame>& frames = LaneFrames(record, lane);
    std::uint64_t t = WrapAnimationTime(frames, overlay ? record.overlay_loop_start : record.scene_loop_start,
                                        overlay ? record.overlay_loop_end : record.scene_loop_end, elapsed_ms, timed);
    // Walks the steps by using up the time. A step of 0 ms counts as 1 ms: with lengths 100, 0 and
    // 50, time 100 shows the second step, 101 the third, and 151 is past the end.
    for (const EffectFrame& step : frames) {
        const std::uint64_t length = step.duration_ms == 0 ? 1 : step.duration_ms;
        if (t < length) return &step;
        t -= length;
    }
    return nullptr;
}

void DrawEffectInstance(EffectPlayer& player, SDL_Renderer* renderer, const EffectAnimation& record,
                        EffectLaneSelector lane, const RunningEffect& effect, SDL_Point at) {
    if (LaneFrames(record, lane).empty()) return;
    const EffectFrame* step = LaneStepAt(record, lane, effect.elapsed_ms, effect.timed);
    // A step with a negative sprite frame takes up its time but shows nothing.
    if (step == nullptr || step->sprite_frame < 0) return;
    const auto frame = static_cast<std::uint64_t>(step->sprite_frame);
    // Frames beyond the palette table use palette 0.
    const std::uint64_t palette = frame < player.frame_palettes.size() ? player.frame_palettes[frame] : 0;
    FramePlacement placement;
    SDL_Texture* texture = GetEffectFrameTexture(player, renderer, frame, palette, placement);
    if (texture == nullptr) return;
    std::uint8_t alpha = 255;
    // An opacity of 0.75 gives 191, and values above 1 count as 1. At 0.5 or below, or when not
    // finite, the alpha stays 255.
    if (std::isfinite(step->opacity) && step->opacity > 0.5f) {
        alpha = static_cast<std::uint8_t>(std::lround(std::fmin(step->opacity, 1.0f) * 255.0f));
    }
    if (alpha != 255) SDL_SetTextureAlphaMod(texture, alpha);
    const SDL_Rect target{at.x + placement.left, at.y + placement.top, placement.width, placement.height};
    // The doubled texture and the decoded picture are passed as callables, so they are fetched
    // only if CopyWholePicture calls for them.
    CopyWholePicture(
        renderer, texture, target, [&] { return GetDoubledEffectFrameTexture(player, renderer, frame, palette); },
        [&] { return GetEffectFramePicture(player, frame, palette); });
    // Puts the texture back to full alpha, because a later draw of the same frame sets the
    // modulation only when its own alpha is not 255.
    if (alpha != 255) SDL_SetTextureAlphaMod(texture, 255);
}

// Every record with the effect's number, in table order.
template <typename Draw>
void ForEachRecord(const EffectPlayer& player, std::uint32_t number, Draw&& draw) {
    // The lookup takes the number plus one, while the records carry the number itself: effect 7 is
    // looked up as 8 and matches records numbered 7.
    const EffectAnimation* first = FindEffectDefinition(player, number + 1);
    if (first == nullptr) return;
    const auto& records = player.table.animations;
    // The index comes from pointer distance, so the found record must be an element of this very
    // table.
    auto position = static_cast<std::size_t>(first - records.data());
    // The chain is followed only when it has one entry per record; otherwise just the first record
    // is drawn. The loop ends at an index beyond the table or at a record with another number.
    const bool chained = player.next_definition.size() == records.size();
    while (position < records.size() && records[position].number == number) {
        draw(records[position]);
        if (!chained) return;
        position = player.next_definition[position];
    }
}

SDL_Point EffectPosition(const WorldState* world, const RunningEffect& effect) {
    // Entity and cell positions are worked out anew on each draw, so the effect follows movement
    // of its entity or of the view. Without a world every effect falls back to its stored point.
    if (world != nullptr && effect.anchor == EffectAnchor::Entity) {
        return GetEntityScreenPosition(*world, effect.entity_id);
    }
    if (world != nullptr && effect.anchor == EffectAnchor::Cell) {
        const auto [x, y] = CellToScreen(*world, effect.cell_x, effect.cell_y);
        return {x, y};
    }
    return {effect.point_x, effect.point_y};
}

}  // namespace

void DrawEffects(EffectPlayer& player, SDL_Renderer* renderer, const WorldState* world, EffectLaneSelector lane,
                 bool skip_entity_anchored) {
    if (renderer == nullptr || player.running.empty()) return;
    // Without a world there is no map view to clip to, so the clip is left alone. With one, the
    // guard is created before the clip changes and so also covers the early return.
    const RestoreClipRect restore(world != nullptr ? renderer : nullptr);
    if (world != nullptr && !ClipToMapView(renderer)) return;
    for (const RunningEffect& effect : player.running) {
        if (skip_entity_anchored && effect.anchor == EffectAnchor::Entity) continue;
        const SDL_Point at = EffectPosition(world, effect);
        ForEachRecord(player, effect.definition, [&](const EffectAnimation& record) {
            DrawEffectInstance(player, renderer, record, lane, effect, at);
        });
    }
}

void DrawEffectOverlays(EffectPlayer& player, SDL_Renderer* renderer, const WorldState* world) {
    DrawEffects(player, renderer, world, EffectLaneSelector::Overlay, false);
}

void DrawActorEffects(const ProtocolSession& session, EffectPlayer& player, SDL_Renderer* renderer,
                      const WorldState& world, std::uint32_t id) {
    // Id 0 stands for the local player; if the session has no own id either, nothing is drawn.
    if (id == 0) id = session.own_id;
    if (renderer == nullptr || id == 0 || CountEntityEffects(player, id) == 0) return;
    const RestoreClipRect restore(renderer);
    if (!ClipToMapView(renderer)) return;
    const SDL_Point at = GetEntityScreenPosition(world, id);
    for (const RunningEffect& effect : player.running) {
        if (effect.anchor != EffectAnchor::Entity || effect.entity_id != id) continue;
        // Takes only the record the lookup returns, whereas DrawEffects goes on through the
        // chained records of the same number.
        if (const EffectAnimation* record = FindEffectDefinition(player, effect.definition + 1)) {
            DrawEffectInstance(player, renderer, *record, EffectLaneSelector::Scene, effect, at);
        }
    }
}

SceneOverlayCallback MakeSceneEffectsCallback(EffectPlayer& player, SDL_Renderer* renderer, const WorldState& world) {
    // Player and world are captured by reference and the renderer as a pointer, so all three must
    // outlive the callback.
    return [&player, renderer, &world] { DrawEffects(player, renderer, &world, EffectLaneSelector::Scene, true); };
}

EntityOverlayCallback MakeActorEffectsCallback(const ProtocolSession& session, EffectPlayer& player,
                                               SDL_Renderer* renderer, const WorldState& world) {
    // The session is captured by reference as well and must outlive the callback; its own_id is
    // read at each call, so a later change of it takes effect.
    return [&session, &player, renderer, &world](std::uint32_t id) {
        DrawActorEffects(session, player, renderer, world, id);
    };
}
