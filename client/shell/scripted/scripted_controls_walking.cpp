#include "client/shell/scripted/scripted_controls_walking.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/geometry/directions.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/session/world/streamed_map.h"
#include "client/session/world/view_geometry.h"
#include "client/shell/input/arrow_keys.h"
#include "client/shell/scripted/scripted_reports.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/shell/startup/client_run.h"
#include "common/terminal_text.h"

namespace {

constexpr std::uint32_t kRemoteWalker = 32273;
constexpr std::int32_t kPoseMapSide = 64;
constexpr std::int32_t kPoseCell = 32;
constexpr std::int32_t kArrowMapSide = 32;
constexpr std::int32_t kArrowCell = 16;
constexpr std::uint8_t kSpellAction = 6;
constexpr std::uint32_t kSpellActionMs = 1000;
constexpr float kRemoteLeadSeconds = 0.28f;
constexpr float kAwaitedStepSeconds = 0.2f;
constexpr float kSameTapSeconds = 0.4f;
constexpr float kRightWalkSeconds = 0.5f;
// The right click lands this far above the clicked cell's centre.
constexpr std::int32_t kRightClickLift = 12;
constexpr std::int32_t kRightWalkMapSide = 6;
constexpr MapPoint kRightWalkStart{1, 1};
constexpr MapPoint kRightWalkGoal{4, 1};
constexpr MapPoint kRetargetGoal{1, 4};
constexpr std::size_t kRightWalkRoute = 11;
constexpr std::size_t kRetargetRoute = 2;

bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

WorldState& World(ClientRun& run) {
    return *run.world;
}

MapPoint OwnCell(const WorldState& world) {
    return {GetLocalCellX(world), GetLocalCellY(world)};
}

std::int32_t FacingOption(const CommandLineOptions& options) {
    return std::max(0, options.facing) % 4;
}

// The wall of the right-click walk: column 2 from the top down to row 4, so the route goes round below it.
bool RightWalkWall(std::int32_t x, std::int32_t y) {
    return x == 2 && y <= 4;
}

// A right-button press (click count 0, no release) 12 pixels above the cell's centre, mapped to the window by
// truncation as the routing maps it back.
void PushRightPressAboveCell(ClientRun& run, MapPoint cell) {
    const auto [x, y] = CellToScreen(World(run), static_cast<float>(cell.first), static_cast<float>(cell.second));
    const SDL_Point window = ManualWindowPoint(GetRendererLetterbox(run.renderer), x, y - kRightClickLift, 0.0f);
    SDL_Event event = MakeSyntheticMouseEvent(SDL_MOUSEBUTTONDOWN, window, 0, 0, 0);
    event.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&event);
}

// The measurement line first, then the verdict.
void Report(ClientRun& run, bool passed, const std::string& measurement = "") {
    if (!measurement.empty()) PrintOutputLine(measurement);
    ReportControlsCheck(run, passed);
}

// The remote walker `--walk-ms` into its movement (the walk that began its run of steps).
std::uint64_t RemoteWalkTime(const CharacterEntity& walker, const CommandLineOptions& options) {
    return walker.stop_ms + static_cast<std::uint64_t>(std::max(0, options.walk_ms));
}

// Walking poses: the look of the command line on the own character, or on a remote character on the own cell. The
// walker must be moving (the own step running, the remote one at the `--walk-ms` time) exactly when the name
// does not hold "standing"; judged on the set-up's walk, before a capture's preview step adds its own.
void SetUpWalkPose(ClientRun& run) {
    WorldState& world = World(run);
    const CommandLineOptions& options = run.options;
    const std::string_view name = options.ui_page;
    MakePreviewMap(world, kPoseMapSide, kPoseMapSide, kPoseCell, kPoseCell);
    SetWalkBaseFromLevel(world, 1, 0);
    SetWalkSpeed(world, 120);
    SetWalkAnywhere(world, false);
    const std::int32_t facing = FacingOption(options);
    const std::int32_t body = std::max(0, options.body_style);
    const std::int32_t face = std::max(0, options.head_style);
    const WeaponKind weapon = WeaponKindOfLook(options.weapon_look);
    const std::int32_t weapon_number = std::max(0, options.weapon_look) % 10000;
    const bool walks = !Has(name, "standing");
    const bool casts = Has(name, "spell");
    bool moving = false;
    if (!Has(name, "remote")) {
        SetLocalAppearance(world, body, 0, face, 0, facing, 0, weapon, weapon_number, 0, -1, 0, 0, 0);
        const auto [to_x, to_y] = StepCell(kPoseCell, kPoseCell, facing);
        if (walks) StartLocalStep(world, to_x - kPoseCell, to_y - kPoseCell);
        if (casts) StartLocalAction(world, kSpellAction, kSpellActionMs);
        moving = IsLocalStepRunning(world);
    } else {
        CharacterEntity walker = ConstructCharacterEntity();
        walker.id = kRemoteWalker;
        walker.x = walker.previous_x = kPoseCell;
        walker.y = walker.previous_y = kPoseCell;
        walker.direction = static_cast<std::uint8_t>(facing);
        walker.appearance.armour = body;
        walker.appearance.face = face;
        walker.appearance.weapon_kind = weapon;
        walker.appearance.weapon_number = weapon_number;
        AddOrUpdateCharacter(world, walker);
        if (walks) ApplyEntityWalk(world, kRemoteWalker, kPoseCell, kPoseCell, static_cast<std::uint8_t>(facing));
        if (casts) StartEntityAction(world, kRemoteWalker, kSpellAction, kSpellActionMs);
        const CharacterEntity* added = FindCharacter(world, kRemoteWalker);
        moving = added != nullptr && IsCharacterMovingAt(*added, RemoteWalkTime(*added, options));
    }
    if (moving != walks) run.scripted.check_failed = true;
}

void CheckWalkPose(ClientRun& run) {
    Report(run, true);
}

// A remote walker 0.28 s into its step gets a second walk update from the cell it walks to (for "-turn" in the
// next facing clockwise, after a direction update): the drawn position must stay where it was.
void SetUpRemoteWalk(ClientRun& run) {
    WorldState& world = World(run);
    MakePreviewMap(world, kPoseMapSide, kPoseMapSide, kPoseCell, kPoseCell);
    const auto facing = static_cast<std::uint8_t>(FacingOption(run.options));
    CharacterEntity walker = ConstructCharacterEntity();
    walker.id = kRemoteWalker;
    walker.x = walker.previous_x = kPoseCell;
    walker.y = walker.previous_y = kPoseCell;
    walker.direction = facing;
    walker.name = "Walker";
    walker.name_present = true;
    AddOrUpdateCharacter(world, walker);
    ApplyEntityWalk(world, kRemoteWalker, kPoseCell, kPoseCell, facing);
    AdvanceWorld(world, kRemoteLeadSeconds);
    const SDL_Point before = GetEntityScreenPosition(world, kRemoteWalker);
    const auto next =
        static_cast<std::uint8_t>(run.options.ui_page == "controls-remote-walk-turn" ? (facing + 1) % 4 : facing);
    if (next != facing) SetEntityDirection(world, kRemoteWalker, next);
    const CharacterEntity* moved = FindCharacter(world, kRemoteWalker);
    if (moved == nullptr) {
        run.scripted.check_failed = true;
        return;
    }
    ApplyEntityWalk(world, kRemoteWalker, moved->x, moved->y, next);
    const SDL_Point after = GetEntityScreenPosition(world, kRemoteWalker);
    if (before.x != after.x || before.y != after.y) run.scripted.check_failed = true;
    // The queued walk as it stands now, before the frame lets it run on.
    const std::uint64_t t = RemoteWalkTime(*moved, run.options);
    const auto [x, y] = GetCharacterPositionAt(*moved, t);
    std::printf("REMOTE WALK frame=%d direction=%d position=%.2f,%.2f\n", GetWalkFrameAt(*moved, t),
                GetCharacterFacingAt(*moved, t), static_cast<double>(x), static_cast<double>(y));
    std::fflush(stdout);
}

void CheckRemoteWalk(ClientRun& run) {
    const CharacterEntity* walker = FindCharacter(World(run), kRemoteWalker);
    Report(run, walker != nullptr && !walker->segments.empty());
}

// The arrow pages: a 32 by 32 map where every cell may be walked, the own character on (16, 16).
void SetUpArrowMap(ClientRun& run, std::int32_t facing) {
    WorldState& world = World(run);
    MakePreviewMap(world, kArrowMapSide, kArrowMapSide, kArrowCell, kArrowCell);
    SetWalkAnywhere(world, true);
    SetLocalFacing(world, facing);
}

// A step right awaits the server's confirmation; Up is pressed and held.
void SetUpAckTurn(ClientRun& run) {
    SetUpArrowMap(run, 1);
    WorldState& world = World(run);
    StartLocalStep(world, 1, 0);
    TrackPendingStep(world, true);
    AdvanceWorld(world, kAwaitedStepSeconds);
    PushSyntheticKeyEvent(SDLK_UP, SDL_KEYDOWN);
}

void CheckAckTurn(ClientRun& run) {
    const WorldState& world = World(run);
    Report(run, IsLocalStepRunning(world) && GetLocalFacing(world) == 0 &&
                    OwnCell(world) == MapPoint{kArrowCell + 1, kArrowCell});
}

// Right is pressed and held; Up is tapped meanwhile.
void SetUpKeyOverlap(ClientRun& run) {
    SetUpArrowMap(run, 1);
    PushSyntheticKeyEvent(SDLK_RIGHT, SDL_KEYDOWN);
    PushSyntheticKeyPress(SDLK_UP);
}

void CheckKeyOverlap(ClientRun& run) {
    const WorldState& world = World(run);
    const GameInputState& input = run.input;
    Report(run, IsLocalStepRunning(world) && GetLocalFacing(world) == 1 && input.newest_arrow_key == SDLK_RIGHT &&
                    IsArrowStepDue(input.arrow_keys, SDLK_RIGHT, SDL_GetTicks64()));
}

// Up tapped on an idle character facing left (a turn only) or facing up (a step).
void SetUpIdleTap(ClientRun& run) {
    SetUpArrowMap(run, 3);
    PushSyntheticKeyPress(SDLK_UP);
}

void SetUpSameTap(ClientRun& run) {
    SetUpArrowMap(run, 0);
    PushSyntheticKeyPress(SDLK_UP);
}

void CheckIdleTap(ClientRun& run) {
    const WorldState& world = World(run);
    Report(run, !IsLocalStepRunning(world) && GetLocalFacing(world) == 0 &&
                    OwnCell(world) == MapPoint{kArrowCell, kArrowCell} && run.input.newest_arrow_key == 0);
}

void CheckSameTap(ClientRun& run) {
    WorldState& world = World(run);
    const bool stepping = IsLocalStepRunning(world) && GetLocalFacing(world) == 0 && run.input.newest_arrow_key == 0;
    AdvanceWorld(world, kSameTapSeconds);
    Report(run, stepping && OwnCell(world) == MapPoint{kArrowCell, kArrowCell - 1});
}

// The right-click walk: a 6 by 6 map with the wall, the own character on (1, 1) facing down, a right press on
// cell (4, 1) beyond the wall.
void SetUpRightWalk(ClientRun& run) {
    WorldState& world = World(run);
    MakePreviewMap(world, kRightWalkMapSide, kRightWalkMapSide, kRightWalkStart.first, kRightWalkStart.second,
                   RightWalkWall);
    SetWalkAnywhere(world, false);
    SetLocalFacing(world, 2);
    PushRightPressAboveCell(run, kRightWalkGoal);
}

// As the right walk, with a step down running and awaiting the server, then a second right press on (1, 4).
void SetUpRightRetarget(ClientRun& run) {
    SetUpRightWalk(run);
    WorldState& world = World(run);
    StartLocalStep(world, 0, 1);
    TrackPendingStep(world, true);
    PushRightPressAboveCell(run, kRetargetGoal);
}

void CheckRightWalk(ClientRun& run) {
    WorldState& world = World(run);
    const GameInputState& input = run.input;
    const std::size_t route = input.click_walk_path.size();
    const bool issued = input.click_walk_started;
    const MapPoint cell = OwnCell(world);
    const std::string line =
        "RIGHT WALK route=" + std::to_string(route) + " issued=" + std::to_string(issued) +
        " focus=" + std::to_string(cell.first) + "," + std::to_string(cell.second) +
        " facing=" + std::to_string(GetLocalFacing(world)) + " moving=" + std::to_string(IsLocalStepRunning(world)) +
        " ack=" + std::to_string(HasPendingSteps(world)) + " gate=" + std::to_string(IsMovementLocked(world));
    if (issued) AdvanceWorld(world, kRightWalkSeconds);
    Report(run, route == kRightWalkRoute && issued && OwnCell(world) == MapPoint{1, 2}, line);
}

void CheckRightRetarget(ClientRun& run) {
    const GameInputState& input = run.input;
    const std::size_t route = input.click_walk_path.size();
    const bool passed = !input.click_walk_pending && input.click_walk_started && route == kRetargetRoute &&
                        input.click_walk_path.back() == kRetargetGoal;
    Report(run, passed,
           "RETARGET latest=" + std::to_string(input.click_walk_x) + "," + std::to_string(input.click_walk_y) +
               " route=" + std::to_string(route) + " issued=" + std::to_string(input.click_walk_started));
}

struct WalkingPage {
    std::string_view name;
    void (*set_up)(ClientRun& run);
    void (*check)(ClientRun& run);
};

constexpr std::string_view kWalkPosePrefix = "controls-walk-pose-";

constexpr WalkingPage kWalkingPages[] = {
    {"controls-remote-walk-cycle", SetUpRemoteWalk, CheckRemoteWalk},
    {"controls-remote-walk-turn", SetUpRemoteWalk, CheckRemoteWalk},
    {"controls-walk-ack-turn", SetUpAckTurn, CheckAckTurn},
    {"controls-walk-key-overlap", SetUpKeyOverlap, CheckKeyOverlap},
    {"controls-walk-idle-tap", SetUpIdleTap, CheckIdleTap},
    {"controls-walk-same-tap", SetUpSameTap, CheckSameTap},
    {"controls-right-walk", SetUpRightWalk, CheckRightWalk},
    {"controls-right-retarget", SetUpRightRetarget, CheckRightRetarget},
};

const WalkingPage* FindWalkingPage(std::string_view page) {
    static constexpr WalkingPage kPose{kWalkPosePrefix, SetUpWalkPose, CheckWalkPose};
    if (page.starts_with(kWalkPosePrefix)) return &kPose;
    for (const WalkingPage& walking : kWalkingPages) {
        if (walking.name == page) return &walking;
    }
    return nullptr;
}

}  // namespace

void MakePreviewMap(WorldState& world, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y,
                    bool (*wall)(std::int32_t x, std::int32_t y)) {
    std::string error;
    if (!SetMapSize(world, width, height, error)) return;
    world.map_cache_path.clear();
    std::vector<std::uint8_t> row;
    for (std::int32_t cy = 0; cy < height; ++cy) {
        row.clear();
        for (std::int32_t cx = 0; cx < width; ++cx) {
            const bool blocked = wall != nullptr && wall(cx, cy);
            // Tile 1, the blocking flag, no object: three big-endian 16-bit values.
            const std::uint8_t cell[kMapCellSize] = {0, 1, 0, static_cast<std::uint8_t>(blocked ? 1 : 0), 0, 0};
            row.insert(row.end(), std::begin(cell), std::end(cell));
        }
        ApplyMapRegion(world, 0, cy, width, 1, row, error);
    }
    SetLocalPosition(world, x, y);
}

bool TakesWalkingPage(std::string_view page) {
    return FindWalkingPage(page) != nullptr;
}

void SetUpWalkingPage(ClientRun& run) {
    if (const WalkingPage* page = FindWalkingPage(run.options.ui_page)) page->set_up(run);
}

void RunWalkingPageInFrame(ClientRun& run) {
    if (!run.flags.capture_mode || run.options.ui_page != "controls-right-retarget") return;
    WorldState& world = World(run);
    const GameInputState& input = run.input;
    if (!input.click_walk_pending || MapPoint{input.click_walk_x, input.click_walk_y} != kRetargetGoal ||
        !IsLocalStepRunning(world)) {
        run.scripted.check_failed = true;
    }
    AdvanceWorld(world, kRightWalkSeconds);
    TrackPendingStep(world, false);
}

void CheckWalkingPage(ClientRun& run) {
    if (const WalkingPage* page = FindWalkingPage(run.options.ui_page)) page->check(run);
}
