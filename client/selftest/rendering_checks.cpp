/*
 * Tests what is shown on and around the map: composed rider frames, effects, candle light, the
 * choice of targets, warps and the reconnect prompt, and speech bubbles beside a health bar. The
 * groups mostly send packets or place entities and then read counts, ids or rectangles back. The
 * effect groups work on the one effect player in the context, so the order in which they start,
 * count and clear effects matters. Scratch sessions attached to that player let map and refresh
 * packets act on it while the map change itself stays in a scratch world. The bubble group draws
 * into a memory surface, because bubble layout and clip can be checked only after drawing.
 */
#include "client/selftest/rendering_checks.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "client/render/characters/mounted_rider.h"
#include "client/render/world/darkness.h"
#include "client/render/world/effect_drawing.h"
#include "client/render/world/health_bars.h"
#include "client/render/world/map_scene.h"
#include "client/render/world/scene_geometry.h"
#include "client/render/world/speech_bubble_drawing.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/dialogs/reconnect_prompt.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::uint8_t kRenderingSpawnPacket = 0x07;
constexpr std::uint8_t kRenderingRemovePacket = 0x0E;
constexpr std::uint8_t kMapInfoPacket = 0x15;
constexpr std::uint8_t kRenderingRefreshEndPacket = 0x22;
constexpr std::uint8_t kEffectPacket = 0x29;
constexpr std::uint8_t kRenderingNoticePacket = 0x58;
constexpr std::uint8_t kWarpListPacket = 0x72;
constexpr std::uint8_t kRenderingCastSpellRequest = 0x0F;

// ---- Group 11 ----

// Pose 6 is a walking frame: only the riding poses make a mounted body.
constexpr std::int32_t kWalkingPose = 6;
// The look asked for together with the walking pose; the refusal is checked on this one look only.
constexpr std::int32_t kProbeLook = 3;
constexpr std::uint32_t kRiderPaletteShift = 32;

// The size is multiplied in 64 bits so that a large image cannot wrap to a small count. An image
// of no pixels fails as well, since there is none that differs from zero.
bool HoldsVisiblePixels(const ArgbImage& image) {
    return image.pixels.size() == std::uint64_t{image.width} * image.height &&
           std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t pixel) { return pixel != 0; });
}

// ---- Groups 28 to 30 ----

// 0x29 on a map cell: no target, the effect, its seconds (0 plays the frames once) and the cell.
TestPayload CellEffectPacket(std::uint8_t effect, std::uint16_t seconds, std::uint16_t x, std::uint16_t y) {
    // Eleven bytes in all: four zeros where a target id would stand, one for the effect, then
    // three 16-bit values, high byte first.
    TestPayload payload{0, 0, 0, 0, effect};
    AppendBe16(payload, seconds);
    AppendBe16(payload, x);
    AppendBe16(payload, y);
    return payload;
}

TestPayload FirstEffectPacket(const EffectPlayer& effects) {
    // The id has one byte in the packet, hence the cast. One second keeps the effect running while
    // the caller counts it.
    return CellEffectPacket(static_cast<std::uint8_t>(FirstPlayableEffectId(effects)), 1, 77, 130);
}

constexpr std::uint8_t kAuraEffect = 234;      // loops
constexpr std::uint8_t kBlessingEffect = 115;  // plays its frames once
const TestPayload kAuraPacket = CellEffectPacket(kAuraEffect, 5, 12, 13);
const TestPayload kBlessingPacket = CellEffectPacket(kBlessingEffect, 0, 77, 130);

// 0x15 of a 256 x 256 map without a title and without a light value.
TestPayload MapInfoPacket(std::uint16_t map) {
    TestPayload payload;
    // Map 1001 is sent as 03 E9. The side of 256 goes out as 01 00, once for each axis.
    AppendBe16(payload, map);
    AppendBe16(payload, 256);
    AppendBe16(payload, 256);
    payload.insert(payload.end(), {0, 0, 0});
    return payload;
}

// Two map numbers, so a packet can either name the current map again or change it.
const TestPayload kFirstMap = MapInfoPacket(1001);
const TestPayload kSecondMap = MapInfoPacket(1002);
// 0x58 [00] opens a view refresh, 0x22 ends it.
const TestPayload kRefreshBegin = {0};
// Empty on purpose: the packet that ends a refresh is sent without any data.
const TestPayload kRefreshEnd;

// Travels as the bytes 00 01 E2 40, which stand in both the spawn and the removal below.
constexpr std::uint32_t kActor = 0x1E240;
// 0x07: the actor, a creature of look 0 at (9, 10), colour 0, facing down; 0x0E takes it away.
const TestPayload kActorSpawn = {0x00, 0x01, 0x00, 0x09, 0x00, 0x0A, 0x00, 0x01, 0xE2, 0x40, 0x80, 0x00, 0x00, 0x02};
const TestPayload kActorRemoval = {0x00, 0x01, 0xE2, 0x40};

// The scratch sessions take every map without loading anything.
bool AcceptEveryMap(std::int16_t, std::uint16_t, std::uint16_t, const std::string&, std::string&) {
    return true;
}

// A timed and an untimed effect on the actor.
void StartActorEffects(EffectPlayer& effects) {
    StartEffectOnEntity(effects, kAuraEffect, kActor, 5);
    StartEffectOnEntity(effects, kBlessingEffect, kActor, 0);
}

// What stays after the actor left: the untimed effect, no longer its own.
bool OnlyDetachedEffectLeft(const EffectPlayer& effects) {
    // Both counts are needed. The total shows that the timed effect is gone and the untimed one
    // still plays; the second shows that what still plays no longer belongs to the id.
    return GetActiveEffectCount(effects) == 1 && CountEntityEffects(effects, kActor) == 0;
}

bool EffectsFollowMapChanges(SelfTestContext& context, ProtocolSession& scratch) {
    const EffectPlayer& effects = context.effects;
    // The effect starts through the live session while the map packets go through the scratch
    // session; both reach the same player. The first map packet also removes whatever an earlier
    // group left running, and the chain stops at the first step that fails.
    return ApplyServerPacket(scratch, kMapInfoPacket, kFirstMap, context.error) && GetActiveEffectCount(effects) == 0 &&
           ApplyServerPacket(context.session, kEffectPacket, FirstEffectPacket(effects), context.error) &&
           ApplyServerPacket(scratch, kMapInfoPacket, kFirstMap, context.error) && GetActiveEffectCount(effects) == 0 &&
           ApplyServerPacket(scratch, kMapInfoPacket, kSecondMap, context.error) && GetActiveEffectCount(effects) == 0;
}

bool TimedEffectEndsOnTime(SelfTestContext& context) {
    EffectPlayer& effects = context.effects;
    if (!ApplyServerPacket(context.session, kEffectPacket, kAuraPacket, context.error)) return false;
    // Five seconds are 5000 ms: at 4999 the effect must still run, and one more millisecond must
    // end it.
    AdvanceEffects(effects, 4999);
    const bool running = GetActiveEffectCount(effects) == 1;
    AdvanceEffects(effects, 1);
    return running && GetActiveEffectCount(effects) == 0;
}

// A map packet, also one of the same map, clears effects and bubbles; a buff the server sends again after it
// outlives the end of the refresh.
bool ReplayedBuffSurvivesRefresh(SelfTestContext& context, ProtocolSession& scratch, const TestPayload& map) {
    EffectPlayer& effects = context.effects;
    if (!ApplyServerPacket(context.session, kEffectPacket, kAuraPacket, context.error)) return false;
    // Gives the map packet a bubble to clear. The scratch session needs the UI attached for that,
    // which its caller does beforehand.
    ShowOwnSpeech(context.ui, "Tester", 0, "Sebelum refresh");
    if (!ApplyServerPacket(scratch, kMapInfoPacket, map, context.error) || GetActiveEffectCount(effects) != 0 ||
        GetSpeechBubbleCount(context.ui) != 0) {
        return false;
    }
    // The order is the one under test: the buff comes back after the map packet but before the
    // refresh opens and ends, and the end must not take it away.
    const bool kept = ApplyServerPacket(context.session, kEffectPacket, kAuraPacket, context.error) &&
                      ApplyServerPacket(scratch, kRenderingNoticePacket, kRefreshBegin, context.error) &&
                      ApplyServerPacket(scratch, kRenderingRefreshEndPacket, kRefreshEnd, context.error) &&
                      GetActiveEffectCount(effects) == 1;
    // Leaves the player empty, since the next round counts from zero again.
    ClearActiveEffects(effects);
    return kept;
}

// Takes the actor away in two ways, by a removal packet and by a refresh that does not name it
// again. Either way its timed effect must end and its untimed one be detached.
bool RemovedActorKeepsNoEffects(SelfTestContext& context) {
    EffectPlayer& effects = context.effects;
    ScratchWorld scratch;
    if (!SetMapSize(scratch.world, 20, 20, context.error)) return false;
    // The actor spawns at (9, 10), one cell beside this position and so in view.
    SetLocalPosition(scratch.world, 10, 10);
    ProtocolSession& session = scratch.session;
    // The scratch session works on the shared player, so its packets act on the effects counted
    // here.
    SetSessionEffects(session, &effects);
    SetSessionUi(session, &context.ui);

    if (!ApplyServerPacket(session, kRenderingSpawnPacket, kActorSpawn, context.error)) return false;
    StartActorEffects(effects);
    // After the removal the same id spawns again. The effect that still plays must not attach
    // itself to the newcomer.
    if (!ApplyServerPacket(session, kRenderingRemovePacket, kActorRemoval, context.error) ||
        !OnlyDetachedEffectLeft(effects) ||
        !ApplyServerPacket(session, kRenderingSpawnPacket, kActorSpawn, context.error) ||
        CountEntityEffects(effects, kActor) != 0) {
        return false;
    }

    // A refresh that ends without the actor removes it the same way.
    ClearActiveEffects(effects);
    // Needed before the map packet below, which asks for a map to be loaded.
    SetMapLoaderCallback(session, AcceptEveryMap);
    if (!ApplyServerPacket(session, kMapInfoPacket, kFirstMap, context.error)) return false;
    StartActorEffects(effects);
    // No spawn packet for the actor comes between the opening and the end of the refresh, so the
    // end has to drop it.
    const bool removed = ApplyServerPacket(session, kRenderingNoticePacket, kRefreshBegin, context.error) &&
                         ApplyServerPacket(session, kRenderingRefreshEndPacket, kRefreshEnd, context.error) &&
                         OnlyDetachedEffectLeft(effects);
    ClearActiveEffects(effects);
    return removed;
}

// ---- Group 40 ----

struct LightCase {
    std::int32_t weapon_kind = 0;
    std::int32_t weapon_number = 0;
    std::uint8_t state = 0;
    // The radius expected for the row; 0 stands for no light at all.
    std::int32_t radius = 0;
};

// Only the candle (sword kind, number 234) gives light, and only standing (0) or riding (3).
constexpr LightCase kLightCases[] = {
    {1, 234, 0, 72}, {1, 234, 3, 72}, {2, 234, 0, 0}, {1, 233, 0, 0},
    {1, 234, 1, 0},  {1, 234, 2, 0},  {1, 234, 4, 0}, {1, 234, 5, 0},
};

constexpr std::uint32_t kLightOwnId = 7;
constexpr std::uint32_t kCandleBearer = 8;
constexpr std::int32_t kCandle = 234;

// ---- Group 62 ----

constexpr std::uint32_t kSelectorCharacter = 16385;
constexpr std::uint32_t kSelectorSecond = 16386;

// ---- Group 73 ----

constexpr std::uint32_t kArrowOwnId = 8192;

struct PlacedCharacter {
    std::uint32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The own character stands at (32, 32). 12545 and 12546 are both one cell away, and 12545 must win
// that tie. The rest spread over the rows 30, 32 and 34, so the sweep has to change rows.
constexpr PlacedCharacter kArrowTargets[] = {
    {12549, 35, 32}, {12550, 29, 32}, {12546, 33, 32}, {12545, 31, 32},
    {12547, 34, 30}, {12548, 29, 30}, {12552, 34, 34}, {12551, 30, 34},
};

// From 12545 (the nearest) on: row by row from the top, within a row by column, the own character in its place.
constexpr std::array<std::uint32_t, 9> kForwardOrder = {8192, 12546, 12549, 12551, 12552, 12548, 12547, 12550, 12545};
// The same ring read the other way: from 12545 left to 12550, then up to row 30 from its right
// end, then around to row 34.
constexpr std::array<std::uint32_t, 9> kBackwardOrder = {12550, 12547, 12548, 12552, 12551, 12549, 12546, 8192, 12545};

struct Arrow {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // Points to one of the two tables above, each shared by two arrows; null only in a default
    // record.
    const std::array<std::uint32_t, 9>* order = nullptr;
};

// Right and Down run forward, Left and Up backward. The vertical arrows therefore step through the
// same row order and do not look for a target above or below.
constexpr Arrow kArrows[] = {
    {1, 0, &kForwardOrder}, {-1, 0, &kBackwardOrder}, {0, 1, &kForwardOrder}, {0, -1, &kBackwardOrder}};

constexpr std::uint32_t kNearestTarget = 12545;
// Added late in the group on the cell of 12546, so that row and column cannot tell the two apart.
constexpr std::uint32_t kOverlapping = 12553;

CharacterEntity MakeCharacter(std::uint32_t id, std::int32_t x, std::int32_t y, std::uint8_t state = 0) {
    CharacterEntity character = ConstructCharacterEntity();
    character.id = id;
    character.x = x;
    character.y = y;
    character.direction = 2;
    character.appearance.state = state;
    return character;
}

// Two rounds of the order, each press from the last result.
bool SweepsTwice(WorldState& world, const Arrow& arrow) {
    // Starts from the last entry of both orders, so the second round begins just where the first
    // did.
    std::uint32_t current = kNearestTarget;
    for (std::size_t press = 0; press < 2 * arrow.order->size(); ++press) {
        current = CycleTargetByArrow(world, current, kArrowOwnId, arrow.dx, arrow.dy);
        // Nine entries make 18 presses; the remainder takes press 9 back to entry 0. A hidden,
        // dying or distant entity in the sweep would break the sequence here.
        if (current != (*arrow.order)[press % arrow.order->size()]) return false;
    }
    return true;
}

// ---- Group 90 ----

// 0x72 of map 0: two warps of five values (x, y, the key of its name, two more), then two names by key.
TestPayload WarpListPacket() {
    // Read in order: map 0, two warps, then (32, 33, 272, 5, 6) and (48, 49, 273, 7, 8). The third
    // value of each warp is the key that its name is found by below.
    constexpr std::uint16_t kMapAndWarps[] = {0, 2, 32, 33, 272, 5, 6, 48, 49, 273, 7, 8};
    TestPayload payload;
    for (std::uint16_t value : kMapAndWarps) AppendBe16(payload, value);
    AppendBe16(payload, 2);
    AppendBe16(payload, 272);
    AppendShortString(payload, "Desa");
    AppendBe16(payload, 273);
    AppendShortString(payload, "Pantai");
    return payload;
}

constexpr std::int32_t kQuestionSlot = 52;

// ---- Group 106 ----

constexpr std::int32_t kScreenWidth = 704;
constexpr std::int32_t kScreenHeight = 480;
constexpr std::uint32_t kBarCharacter = 30577;
constexpr std::uint32_t kOffscreenCharacter = 30578;
// An id without an entity in the world, so a bubble of this speaker has nowhere to be drawn.
constexpr std::uint32_t kUnknownSpeaker = 0xDEADBEEF;
// Cells added to the x of the visible character, enough to put the copy off the 704-pixel-wide
// screen.
constexpr std::int32_t kOffscreenDistance = 50;
constexpr std::uint8_t kBarPercent = 75;
// Character names off: no name tag lifts the bubble, so it starts right above the speaker, next to the bar.
constexpr CustomOptionFlags kBubbleOptions = {false, true, false, false, true, false, true};
// Smaller than the 704 x 480 surface on both axes, so a clip that was widened or switched off
// cannot pass for this one.
constexpr SDL_Rect kCallerClip = {20, 25, 400, 300};

bool ClipIsCallers(SDL_Renderer* renderer) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    // The rectangle alone is not enough: the clip must also still be switched on.
    return SDL_RenderIsClipEnabled(renderer) == SDL_TRUE && SDL_RectEquals(&clip, &kCallerClip) == SDL_TRUE;
}

// True for an empty layout too, so the caller first makes sure that a bubble was drawn. Rectangles
// that only touch at an edge do not intersect.
bool BubbleClearsBar(const UiState& ui, const SDL_Rect& bar) {
    const std::vector<SDL_Rect>& layout = GetBubbleLayoutList(ui);
    return std::none_of(layout.begin(), layout.end(),
                        [&bar](const SDL_Rect& bubble) { return SDL_HasIntersection(&bubble, &bar) == SDL_TRUE; });
}

// Runs after the main bubble check and relies on what it left: the character with the health bar
// in the live world, and the position recorded for it by the scene.
bool HiddenBubblesClippingAndRemoval(SelfTestContext& context, SDL_Renderer* renderer, std::uint32_t own_id) {
    UiState& ui = context.ui;
    WorldState& world = context.world;
    EffectPlayer& effects = context.effects;

    ClearSpeechBubbles(ui);
    AddSpeechBubble(ui, kUnknownSpeaker, 0, "Orphan");
    const CharacterEntity* bar_character = FindCharacter(world, kBarCharacter);
    if (bar_character == nullptr) return false;
    // Copied before the insertion below, so nothing depends on the pointer after the world has
    // changed. Only the id and the x differ from the visible character.
    CharacterEntity offscreen = *bar_character;
    offscreen.id = kOffscreenCharacter;
    offscreen.x += kOffscreenDistance;
    AddOrUpdateCharacter(world, offscreen);
    AddSpeechBubble(ui, kOffscreenCharacter, 0, "Offscreen");
    DrawSpeechBubbles(ui, renderer, world, SDL_GetTicks64(), own_id);
    // The earlier draw left rectangles in this list. It must be empty now, although two bubbles
    // exist, because neither speaker can be seen.
    if (!GetBubbleLayoutList(ui).empty()) return false;

    ClearSpeechBubbles(ui);
    AddSpeechBubble(ui, kBarCharacter, 0, "Visible");
    // Drawing may set a clip of its own for the world, but has to put this one back before it
    // returns.
    SDL_RenderSetClipRect(renderer, &kCallerClip);
    DrawSpeechBubbles(ui, renderer, world, SDL_GetTicks64(), own_id);
    if (!ClipIsCallers(renderer)) return false;

    ClearActiveEffects(effects);
    StartEffectOnEntity(effects, kAuraEffect, kBarCharacter, 5);
    // Moves the effect off its start but leaves it far from its five-second end, so it is still
    // active when drawn.
    AdvanceEffects(effects, 100);
    DrawEffectOverlays(effects, renderer, &world);
    // Kept in a variable so that the effect and the clip are cleaned up before the result is
    // judged.
    const bool effects_kept_clip = ClipIsCallers(renderer);
    ClearActiveEffects(effects);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (!effects_kept_clip) return false;

    // The only bubble since the last clearing, so removing it must bring the count to zero.
    RemoveSpeechBubble(ui, kBarCharacter);
    return GetSpeechBubbleCount(ui) == 0;
}

}  // namespace

bool RunMountedBodyFramesGroup(SelfTestContext& context, SelfTestState&) {
    const WorldView& view = context.view;
    ArgbImage frame;
    // A local text, since the refusal below is expected and its message must not reach the context
    // as an error.
    std::string error;
    if (ComposeMountedRiderFrame(view, kProbeLook, kWalkingPose, 0, 0, frame, error)) {
        return ReportSelfTestFailure("normal walking frame accepted as mounted BODY.");
    }
    // The number of looks comes from the loaded assets, so the loop covers what the data holds
    // instead of a fixed count.
    const std::uint64_t looks = GetAssetStatistics(view).body_looks;
    for (std::uint64_t look = 0; look < looks; ++look) {
        for (std::int32_t pose = kFirstRiderPose; pose <= kLastRiderPose; ++pose) {
            // Removes the text of the expected refusal and of earlier frames, so a failure reports
            // only its own cause.
            error.clear();
            if (!ComposeMountedRiderFrame(view, static_cast<std::int32_t>(look), pose, kRiderPaletteShift, 0, frame,
                                          error) ||
                !HoldsVisiblePixels(frame)) {
                return ReportSelfTestFailure("real mounted BODY look=" + std::to_string(look) +
                                             " pose=" + std::to_string(pose) + " " + error);
            }
        }
    }
    // Both end poses belong to the range, hence the one added.
    const std::uint64_t poses = kLastRiderPose - kFirstRiderPose + 1;
    ReportSelfTestOk(std::to_string(poses * looks) + " Classic mounted BODY frames, normal pose rejected.");
    return true;
}

bool RunEffectPacketGroup(SelfTestContext& context, SelfTestState&) {
    const TestPayload packet = FirstEffectPacket(context.effects);
    // The count must be exactly one, so the player has to be empty when this group starts.
    if (!ApplyServerPacket(context.session, kEffectPacket, packet, context.error) ||
        GetActiveEffectCount(context.effects) != 1) {
        return ReportSelfTestFailure("packet animasi 0x29 tidak memulai effect dari efx.dat. " + context.error);
    }
    // The same effect on the same cell must take the place of the running one; stacking would give
    // a count of 2.
    if (!ApplyServerPacket(context.session, kEffectPacket, packet, context.error) ||
        GetActiveEffectCount(context.effects) != 1) {
        return ReportSelfTestFailure("animasi sama pada tile yang sama menumpuk.");
    }
    return true;
}

bool RunEffectLifetimeGroup(SelfTestContext& context, SelfTestState&) {
    ScratchWorld scratch;
    if (!SetMapSize(scratch.world, 256, 256, context.error)) return false;
    ProtocolSession& session = scratch.session;
    // Joins the scratch session to the shared player. Its map packets can then clear effects that
    // the live session started.
    SetSessionEffects(session, &context.effects);
    SetMapLoaderCallback(session, AcceptEveryMap);
    if (!EffectsFollowMapChanges(context, session)) {
        return ReportSelfTestFailure("lifecycle effect tidak mengikuti pergantian map 0x15. " + context.error);
    }

    // Attached only now: from here a map packet on this session must clear speech bubbles as well
    // as effects.
    SetSessionUi(session, &context.ui);
    if (!TimedEffectEndsOnTime(context)) return false;
    for (const TestPayload* map : {&kFirstMap, &kSecondMap}) {
        if (!ReplayedBuffSurvivesRefresh(context, session, *map)) return false;
    }
    // Runs last and on a world of its own, because it needs an actor that can spawn and leave.
    if (!RemovedActorKeepsNoEffects(context)) return false;
    ReportSelfTestOk(
        "spell234 deadline, same-map refresh and warp clear visuals; replayed buffs survive commit; removed actor IDs "
        "cannot steal effects.");
    return true;
}

bool RunOneShotEffectGroup(SelfTestContext& context, SelfTestState&) {
    // Zero seconds must not mean that the effect is over at once: it starts and plays its frames a
    // single time.
    const bool started = ApplyServerPacket(context.session, kEffectPacket, kBlessingPacket, context.error) &&
                         GetActiveEffectCount(context.effects) == 1;
    if (!started) return ReportSelfTestFailure("blessing times=0 tidak menjadi one-shot. " + context.error);
    ClearActiveEffects(context.effects);
    return true;
}

bool RunCandleLightGroup(SelfTestContext&, SelfTestState&) {
    // The rows vary one value at a time around the candle. The same number under another weapon
    // kind and the neighbouring number both stay dark, so kind and number have to match together.
    for (const LightCase& c : kLightCases) {
        if (GetWeaponLightRadius(c.weapon_kind, c.weapon_number, c.state) != c.radius) return false;
    }
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    SetLocalPosition(world, 10, 10);
    SetLocalAppearance(world, 1, 0, 0, 0, 2, 0, WeaponKind::Sword, kCandle, 0, -1, 0, 0, 0);
    // Follows the number of lights as the world changes: 1 for the own candle, 2 with the bearer
    // beside it, 1 once the own weapon is put away, 0 after the bearer is removed.
    if (CollectLightSources(world, kLightOwnId).size() != 1) return false;
    CharacterEntity bearer = MakeCharacter(kCandleBearer, 11, 10);
    bearer.appearance.weapon_kind = WeaponKind::Sword;
    bearer.appearance.weapon_number = kCandle;
    AddOrUpdateCharacter(world, bearer);
    if (CollectLightSources(world, kLightOwnId).size() != 2) return false;
    // Clears only the own weapon, so the light that remains has to be the bearer's.
    SetLocalWeaponLook(world, WeaponKind::None, 0, 0);
    if (CollectLightSources(world, kLightOwnId).size() != 1) return false;
    RemoveEntity(world, kCandleBearer);
    if (!CollectLightSources(world, kLightOwnId).empty()) return false;
    ReportSelfTestOk(
        "equipped candle look, weapon namespace, hidden/dead states, local/remote light, unequip and removal.");
    return true;
}

bool RunSpellTargetSelectorGroup(SelfTestContext& context, SelfTestState& state) {
    // Group 58 makes the NPC world; the runner never starts this group without it.
    if (!state.npc_world) return false;
    // The world belongs to the shared state and outlives this group, so changes made here, such as
    // the new map size, are not undone at the end.
    WorldState& world = state.npc_world->world;
    if (!SetMapSize(world, 40, 40, context.error)) return false;
    SetLocalPosition(world, 15, 15);
    const CharacterEntity first = MakeCharacter(kSelectorCharacter, 15, 15);
    // A copy on the same cell, so that the two differ only in id and state.
    CharacterEntity second = first;
    second.id = kSelectorSecond;
    second.appearance.state = 5;
    AddOrUpdateCharacter(world, first);
    AddOrUpdateCharacter(world, second);

    // State 5 must still count as living, and the next target after the first character must be
    // the second.
    if (GetEntityKind(world, kSelectorCharacter, 0) != EntityKind::Character ||
        !IsLivingEntity(world, kSelectorSecond, 0) || CycleTarget(world, kSelectorCharacter, 0, 1) != kSelectorSecond) {
        return ReportSelfTestFailure("selector spell tidak membedakan BL_PC/BL_MOB atau state stealth.");
    }
    // The same id is sent again with only its state changed, which has to be enough to take it out
    // of the selection.
    second.appearance.state = kStateHidden;
    AddOrUpdateCharacter(world, second);
    // Only the hidden character is ruled out as the answer. The shared world can hold other
    // targets, so no particular id is asked for.
    if (IsLivingEntity(world, kSelectorSecond, 0) || CycleTarget(world, kSelectorCharacter, 0, 1) == kSelectorSecond) {
        return ReportSelfTestFailure("hidden state 2 leaked into selector.");
    }
    return true;
}

bool RunArrowTargetGroup(SelfTestContext& context, SelfTestState&) {
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    if (!SetMapSize(world, 64, 64, context.error)) return false;
    SetLocalPosition(world, 32, 32);
    for (const PlacedCharacter& target : kArrowTargets) {
        AddOrUpdateCharacter(world, MakeCharacter(target.id, target.x, target.y));
    }
    // Never offered: hidden, dying, outside the view.
    AddOrUpdateCharacter(world, MakeCharacter(4096, 32, 32, kStateHidden));
    // Placed on the own cell, like the hidden character before it. If either were offered, it
    // would be nearer than 12545 and the first press would already show it.
    CreatureEntity dying;
    dying.id = 4097;
    dying.x = 32;
    dying.y = 32;
    dying.dying = true;
    AddOrUpdateCreature(world, dying);
    // On the own row but 31 cells to the left, so only the view limit can keep it out of the
    // sweep.
    AddOrUpdateCharacter(world, MakeCharacter(4098, 1, 32));

    for (const Arrow& arrow : kArrows) {
        // Makes the next press a first one. With the own id as current, Right must give the
        // nearest target here but 12546 within the sweep, so the answer also depends on target
        // state the world keeps.
        ClearTarget(world);
        if (CycleTargetByArrow(world, kArrowOwnId, kArrowOwnId, arrow.dx, arrow.dy) != kNearestTarget) {
            return ReportSelfTestFailure("first arrow target is not nearest.");
        }
        if (!SweepsTwice(world, arrow)) return ReportSelfTestFailure("arrow row order/wrap or visibility filter.");
    }
    // Down goes from 12546 to 12549 on the same row and Left goes back. A diagonal is no arrow and
    // must leave the target as it is.
    if (CycleTargetByArrow(world, 12546, kArrowOwnId, 0, 1) != 12549 ||
        CycleTargetByArrow(world, 12549, kArrowOwnId, -1, 0) != 12546 ||
        CycleTargetByArrow(world, 12546, kArrowOwnId, 1, 1) != 12546) {
        return ReportSelfTestFailure("reversing arrow does not reverse row sweep.");
    }
    // The removed id is still passed as current below. With its place in the sweep gone, the
    // nearest target left is 12546, one cell to the right.
    RemoveEntity(world, kNearestTarget);
    if (CycleTargetByArrow(world, kNearestTarget, kArrowOwnId, 0, 1) != 12546) {
        return ReportSelfTestFailure("removed target does not fall back to nearest.");
    }
    AddOrUpdateCharacter(world, MakeCharacter(kOverlapping, 33, 32));
    // Both stand on (33, 32). The sweep must still put 12546 before 12553, and the reverse arrow
    // must lead back.
    if (CycleTargetByArrow(world, 12546, kArrowOwnId, 1, 0) != kOverlapping ||
        CycleTargetByArrow(world, kOverlapping, kArrowOwnId, 0, -1) != 12546) {
        return ReportSelfTestFailure("overlapping targets have unstable order.");
    }
    ClearEntities(world);
    // With no entities left the current id comes back unchanged, be it the own id or zero.
    if (CycleTargetByArrow(world, kArrowOwnId, kArrowOwnId, 0, 1) != kArrowOwnId ||
        CycleTargetByArrow(world, 0, 0, 0, 1) != 0) {
        return ReportSelfTestFailure("empty target sweep.");
    }
    ReportSelfTestOk(
        "nearest first; Down/Right row forward, Up/Left row reverse; wrap, self, removed/hidden/offscreen targets.");
    return true;
}

// Works on the live session, world and UI, so the warp list it sends stays in the live world.
bool RunWarpsAndPromptGroup(SelfTestContext& context, SelfTestState&) {
    WorldState& world = context.world;
    UiState& ui = context.ui;
    // Two names in the right places show that the keys 272 and 273 were joined to their warps and
    // that all five values of each warp were read.
    if (!ApplyServerPacket(context.session, kWarpListPacket, WarpListPacket(), context.error) ||
        GetWarpCount(world) != 2 || GetWarpList(world)[0].name != "Desa" || GetWarpList(world)[1].name != "Pantai") {
        return ReportSelfTestFailure("daftar warp minimap Classic 0x72 salah.");
    }
    OpenReconnectPrompt(ui);
    // A freshly opened prompt has Reconnect selected. The key only reports the choice; the prompt
    // has to go on taking keys for the checks below.
    if (!IsReconnectPromptOpen(ui) || HandleReconnectPromptKey(ui, SDLK_RETURN) != ReconnectChoice::Reconnect) {
        return ReportSelfTestFailure("tombol Reconnect dialog koneksi salah.");
    }
    // Right moves the selection and decides nothing, so it reports None; Return then reports
    // Leave.
    if (HandleReconnectPromptKey(ui, SDLK_RIGHT) != ReconnectChoice::None ||
        HandleReconnectPromptKey(ui, SDLK_RETURN) != ReconnectChoice::Leave) {
        return ReportSelfTestFailure("tombol Leave dialog koneksi salah.");
    }
    CloseReconnectPrompt(ui);
    Packet packet;
    ClearDecodedFrame(packet);
    const TestPayload answer = {kQuestionSlot, 'j', 'a', 'w', 'a', 'b', 0};
    // The text answer is framed as the slot, the five letters and a closing zero, seven bytes in
    // all. The other arguments must leave nothing in the payload.
    if (!ParsePacketFrame(BuildCastSpellRequest(kQuestionSlot, 1, 0, "jawab", 0, 0), packet, context.error) ||
        packet.opcode != kRenderingCastSpellRequest || packet.payload != answer) {
        return ReportSelfTestFailure("packet spell pertanyaan 0x0F salah.");
    }
    return true;
}

bool RunBubbleClipGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    WorldState& world = context.world;
    // The options belong to the shared UI, so they are read out one by one here and a passing run
    // sets them again.
    CustomOptionFlags saved{};
    for (std::size_t option = 0; option < saved.size(); ++option) saved[option] = IsCustomOptionOn(ui, option);

    // A memory surface and a software renderer stand in for the window; neither needs the video subsystem.
    context.surface_holder.reset(
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    // The renderer draws into the surface, so the surface has to exist first and stay alive as
    // long as the renderer does.
    if (context.surface_holder) context.renderer_holder.reset(SDL_CreateSoftwareRenderer(context.surface_holder.get()));
    SDL_Renderer* renderer = context.renderer_holder.get();
    // Covers both failures: without a surface no renderer is made in this group.
    if (renderer == nullptr) return ReportSelfTestFailure("HP/bubble software renderer.");
    const std::uint32_t own_id = GetOwnCharacterId(context.session);
    // Placed on the own cell, which is in view wherever the live character stands.
    CharacterEntity speaker = MakeCharacter(kBarCharacter, GetLocalCellX(world), GetLocalCellY(world));
    AddOrUpdateCharacter(world, speaker);

    // The scene records where the speaker stands, which the bar and the bubble are placed by.
    DrawMapScene(world, renderer, {}, {});
    // Gives the speaker a health bar to keep clear; without one there would be no rectangle to
    // compare the bubble with.
    SetHealthBar(world, kBarCharacter, 0, kBarPercent);
    SetCustomOptions(ui, kBubbleOptions);
    AddSpeechBubble(ui, kBarCharacter, kScriptMessageBubble, "HP tetap terlihat");
    // The layout is worked out while drawing, so this must come before the rectangles are read.
    DrawSpeechBubbles(ui, renderer, world, SDL_GetTicks64(), own_id);
    SDL_Rect bar{};
    // Both must exist before they are compared, since an empty bubble layout would count as clear
    // of the bar.
    if (!GetHealthBarRect(world, kBarCharacter, own_id, bar) || GetBubbleLayoutList(ui).empty()) {
        return ReportSelfTestFailure("HP/bubble fixture not visible.");
    }
    if (!BubbleClearsBar(ui, bar)) return ReportSelfTestFailure("blue speech covers active HP bar.");

    // Needs the speaker and the renderer from above, and the options still set for the test.
    if (!HiddenBubblesClippingAndRemoval(context, renderer, own_id)) return false;
    ReportSelfTestOk(
        "orphan/offscreen bubbles hidden; speech/effects keep world scissor and restore caller clip; removed speech "
        "cleared.");
    SetCustomOptions(ui, saved);
    ReportSelfTestOk("raised blue speech and stacked bubbles preserve active HP bar.");
    return true;
}
