#include "client/shell/scripted/scripted_controls_targets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "client/render/world/map_scene.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/view_geometry.h"
#include "client/shell/scripted/scripted_controls_walking.h"
#include "client/shell/scripted/scripted_reports.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::uint32_t kScriptedTargetBase = 12544;  // sample target n has the id kScriptedTargetBase + n
constexpr std::string_view kControlsPrefix = "controls-";

// Draws the map scene once into the logical target, so that the hit boxes of the drawn entities are known before
// the first frame.
void DrawSceneOnce(ClientRun& run) {
    SDL_Texture* previous = SDL_GetRenderTarget(run.renderer);
    SDL_SetRenderTarget(run.renderer, run.logical_target);
    DrawMapScene(*run.world, run.renderer, {}, {});
    SDL_SetRenderTarget(run.renderer, previous);
}

// Target cycling and casting.

bool IsOneOf(std::string_view page, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), page) != names.end();
}

SDL_Keycode FirstKey(std::string_view page) {
    if (IsOneOf(page, {"controls-quick", "controls-macro-upper", "controls-quick-preview"})) return SDLK_v;
    if (IsOneOf(page, {"controls-home", "controls-purple", "controls-mouse", "controls-hover"})) return SDLK_1;
    return SDLK_TAB;
}

// The arrow presses: one, then more for the pages that walk the cycle along a row or round it.
void PressArrows(std::string_view page) {
    SDL_Keycode arrow = SDLK_RIGHT;
    int more = 0;
    if (IsOneOf(page, {"controls-macro-upper", "controls-left", "controls-left-row"})) arrow = SDLK_LEFT;
    if (page == "controls-up") arrow = SDLK_UP;
    if (page == "controls-down") arrow = SDLK_DOWN;
    if (page == "controls-row-wrap") more = 8;
    if (page == "controls-left-row") more = 2;
    if (page == "controls-right-row") more = 4;
    for (int n = 0; n <= more; ++n) PushSyntheticKeyPress(arrow);
}

// On the vertical line through the centre of the cell left of the own character, from 32 pixels above it down to
// it, the first point where target 1 is the drawn entity (10 pixels above the centre when there is none): a press
// there, or the pointer moved there.
void PointAtTargetOne(ClientRun& run, bool hover) {
    DrawSceneOnce(run);
    const WorldState& world = *run.world;
    const auto [x, y] =
        CellToScreen(world, static_cast<float>(GetLocalCellX(world) - 1), static_cast<float>(GetLocalCellY(world)));
    std::int32_t point_y = y - 10;
    for (std::int32_t candidate = y - 32; candidate <= y; ++candidate) {
        if (PickEntityAt(world, x, candidate, GetOwnCharacterId(*run.session)) == kScriptedTargetBase + 1) {
            point_y = candidate;
            break;
        }
    }
    QueueSyntheticMouseEvent(run.renderer, run.capture.scripted_clock_ms, x, point_y, hover, hover ? 0 : 1);
}

// What a page must leave: `target` and the cast's target are sample target numbers, 0 for the own character.
struct CyclingResult {
    std::string_view page;  // empty: every other name
    std::uint32_t casts;
    std::uint32_t target;
    bool cast_compared;
    std::uint32_t cast_target;
    std::uint8_t cast_slot;
    bool prompt_open;
    bool confirmed_compared;
    std::uint32_t confirmed;
};

constexpr CyclingResult kCyclingResults[] = {
    {"controls-selector", 0, 0, false, 0, 0, true, false, 0},
    {"controls-purple", 0, 0, false, 0, 0, true, false, 0},
    {"controls-quick-preview", 0, 0, false, 0, 0, true, false, 0},
    {"controls-lock-preview", 0, 1, false, 0, 0, false, true, 1},
    {"controls-home", 1, 0, true, 0, 1, false, false, 0},
    {"controls-quick", 1, 1, true, 1, 1, true, false, 0},
    {"controls-macro-upper", 1, 1, true, 1, 52, true, false, 0},
    {"controls-macro-z", 1, 1, true, 1, 26, false, false, 0},
    {"controls-tab-lock", 1, 1, true, 1, 1, false, true, 1},
    {"controls-left-row", 1, 3, true, 3, 1, false, false, 0},
    {"controls-right-row", 1, 4, true, 4, 1, false, false, 0},
    {"", 1, 1, true, 1, 1, false, false, 0},
};

const CyclingResult& FindCyclingResult(std::string_view page) {
    for (const CyclingResult& result : kCyclingResults) {
        if (result.page == page) return result;
    }
    return kCyclingResults[std::size(kCyclingResults) - 1];
}

// Target edge.

constexpr std::uint32_t kEdgeTarget = 32257;
constexpr std::uint32_t kEdgeHidden = 32258;
constexpr std::uint32_t kEdgeBelow = 32259;
constexpr std::int32_t kEdgeMapSide = 64;
constexpr std::int32_t kEdgeOwnCell = 32;
// The edge target's feet lie at least this low: below the map view.
constexpr std::int32_t kFootLowestY = 373;

void AddEdgeCharacter(WorldState& world, std::uint32_t id, std::int32_t y, std::uint8_t state) {
    CharacterEntity character = ConstructCharacterEntity();
    character.id = id;
    character.x = character.previous_x = kEdgeOwnCell;
    character.y = character.previous_y = y;
    character.appearance.state = state;
    AddOrUpdateCharacter(world, character);
}

bool MeetsMapView(const SDL_Rect& box) {
    const SDL_Rect view{kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight};
    return SDL_HasIntersection(&box, &view) == SDL_TRUE;
}

// Mouse previews.

constexpr std::int32_t kScanHalfWidth = 8;
constexpr std::int32_t kScanHeight = 38;
constexpr std::uint16_t kPreviewCreatureLook = 14;

bool IsMobPreview(const ClientRun& run) {
    return run.options.ui_page == "controls-mouse-mob-preview";
}

std::uint32_t MousePreviewEntity(const ClientRun& run) {
    return IsMobPreview(run) ? kScriptedTargetBase + 1 : GetOwnCharacterId(*run.session);
}

}  // namespace

bool TakesTargetEdgePage(std::string_view page) {
    return page == "controls-target-edge-tab" || page == "controls-target-edge-spell";
}

// Three characters straight below the own one: the target 8 cells down, whose feet lie below the view while its
// figure reaches into it, a hidden one on its cell and one 18 cells down, wholly below the view.
void SetUpTargetEdgePage(ClientRun& run) {
    WorldState& world = *run.world;
    const std::uint32_t own = GetOwnCharacterId(*run.session);
    MakePreviewMap(world, kEdgeMapSide, kEdgeMapSide, kEdgeOwnCell, kEdgeOwnCell);
    AddEdgeCharacter(world, kEdgeTarget, kEdgeOwnCell + 8, 0);
    AddEdgeCharacter(world, kEdgeHidden, kEdgeOwnCell + 8, kStateHidden);
    AddEdgeCharacter(world, kEdgeBelow, kEdgeOwnCell + 18, 0);
    DrawSceneOnce(run);
    const SDL_Point foot = GetEntityScreenPosition(world, kEdgeTarget);
    SDL_Rect sprite{};
    GetEntityHitBox(world, kEdgeTarget, own, sprite);
    if (foot.y < kFootLowestY || !MeetsMapView(sprite) || !IsTargetOnScreen(world, kEdgeTarget, own) ||
        IsTargetOnScreen(world, kEdgeHidden, own) || IsTargetOnScreen(world, kEdgeBelow, own)) {
        run.scripted.check_failed = true;
    }
    std::printf("TARGET EDGE foot=%d,%d sprite=%d,%d,%d,%d\n", foot.x, foot.y, sprite.x, sprite.y, sprite.w, sprite.h);
    std::fflush(stdout);
    if (run.options.ui_page == "controls-target-edge-tab") {
        PushSyntheticKeyPresses({SDLK_TAB, SDLK_RIGHT, SDLK_TAB, SDLK_1});
    } else {
        PushSyntheticKeyPresses({SDLK_1, SDLK_RIGHT, SDLK_RETURN});
    }
}

void CheckTargetEdgePage(ClientRun& run) {
    const CaptureCounters& counted = run.capture;
    bool passed = counted.casts == 1 && counted.cast_slot == 1 && counted.cast_target == kEdgeTarget;
    if (run.options.ui_page == "controls-target-edge-tab") passed = passed && run.input.confirmed_target == kEdgeTarget;
    ReportControlsCheck(run, passed);
}

bool TakesMousePreviewPage(std::string_view page) {
    return page == "controls-mouse-mob-preview" || page == "controls-mouse-player-preview";
}

// Tab opens the target prompt; the pointer then moves to the first point near the page's entity (a creature in
// target 1's place, or the own character) where that entity is the one picked, and clicks there.
void SetUpMousePreviewPage(ClientRun& run) {
    WorldState& world = *run.world;
    const std::uint32_t own = GetOwnCharacterId(*run.session);
    run.capture.scripted_clock_ms = SDL_GetTicks();
    if (IsMobPreview(run)) {
        RemoveEntity(world, kScriptedTargetBase + 1);
        CreatureEntity creature;
        creature.id = kScriptedTargetBase + 1;
        creature.x = creature.previous_x = GetLocalCellX(world) - 1;
        creature.y = creature.previous_y = GetLocalCellY(world);
        creature.look = kPreviewCreatureLook;
        creature.direction = 2;
        AddOrUpdateCreature(world, creature);
    }
    PushSyntheticKeyPress(SDLK_TAB);
    DrawSceneOnce(run);
    const std::uint32_t entity = MousePreviewEntity(run);
    const SDL_Point anchor = GetEntityScreenPosition(world, entity);
    for (std::int32_t y = anchor.y - kScanHeight; y <= anchor.y; ++y) {
        for (std::int32_t x = anchor.x - kScanHalfWidth; x <= anchor.x + kScanHalfWidth; ++x) {
            if (PickEntityAt(world, x, y, own) != entity) continue;
            QueueSyntheticMouseEvent(run.renderer, run.capture.scripted_clock_ms, x, y, true, 0);
            QueueSyntheticMouseEvent(run.renderer, run.capture.scripted_clock_ms, x, y, false, 1);
            return;
        }
    }
    run.scripted.check_failed = true;
}

void CheckMousePreviewPage(ClientRun& run) {
    const std::uint32_t entity = MousePreviewEntity(run);
    const EntityKind kind = IsMobPreview(run) ? EntityKind::Creature : EntityKind::Character;
    ReportControlsCheck(run, run.input.target_picked_by_mouse && run.input.current_target == entity &&
                                 GetEntityKind(*run.world, entity, GetOwnCharacterId(*run.session)) == kind);
}

bool TakesControlsPage(std::string_view page) {
    return page.starts_with(kControlsPrefix);
}

void SetUpTargetCyclingPage(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    run.capture.scripted_clock_ms = SDL_GetTicks();
    PushSyntheticKeyPress(FirstKey(page));
    if (IsOneOf(page, {"controls-selector", "controls-purple", "controls-quick-preview"})) return;
    PressArrows(page);
    if (page == "controls-home") PushSyntheticKeyPress(SDLK_HOME);
    if (IsOneOf(page, {"controls-tab-lock", "controls-lock-preview"})) PushSyntheticKeyPress(SDLK_TAB);
    if (IsOneOf(page, {"controls-mouse", "controls-hover"})) PointAtTargetOne(run, page == "controls-hover");
    if (!IsOneOf(page, {"controls-home", "controls-lock-preview", "controls-mouse", "controls-hover"})) {
        PushSyntheticKeyPress(page == "controls-macro-upper" ? SDLK_2 : SDLK_1);
    }
    if (!IsOneOf(page, {"controls-quick", "controls-macro-upper", "controls-tab-lock", "controls-lock-preview",
                        "controls-mouse"})) {
        PushSyntheticKeyPress(SDLK_RETURN);
    }
}

void CheckTargetCyclingPage(ClientRun& run) {
    const CyclingResult& expected = FindCyclingResult(run.options.ui_page);
    const std::uint32_t own = GetOwnCharacterId(*run.session);
    const auto id = [own](std::uint32_t n) { return n == 0 ? own : kScriptedTargetBase + n; };
    const CaptureCounters& counted = run.capture;
    const GameInputState& input = run.input;
    const bool passed =
        counted.casts == expected.casts && input.current_target == id(expected.target) &&
        (!expected.cast_compared ||
         (counted.cast_target == id(expected.cast_target) && counted.cast_slot == expected.cast_slot)) &&
        IsTargetPromptOpen(*run.ui) == expected.prompt_open &&
        (!expected.confirmed_compared || input.confirmed_target == id(expected.confirmed)) && !run.ui->profile_is_other;
    ReportControlsCheck(run, passed);
}
