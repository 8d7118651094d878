/*
 * Works out pose and row numbers by plain arithmetic on facing, step, weapon kind and action, with
 * no state of its own. SelectCharacterPose first builds the standing or walking pose, lets riding
 * settle it, and only then lets a running action replace it. GetHdActionRow answers separately for
 * the HD model rows, and ScaleIdleRowTime slows the clock for the idle ones.
 */
#include "client/render/characters/character_pose.h"

#include <algorithm>

namespace {

constexpr std::int32_t kRidingPoseBase = 80;
constexpr std::int32_t kFirstIdleRow = 55;
constexpr std::int32_t kLastIdleRow = 62;

// The first pose of a swing (action 1) for the weapon kind.
std::int32_t AttackPoseBase(std::int32_t weapon_kind) {
    switch (weapon_kind) {
        case kWeaponSpear:
            return 44;
        case kWeaponBow:
            return 64;
        default:
            return 24;
    }
}

}  // namespace

bool IsEmoteAction(std::int32_t type) {
    return (type >= 11 && type <= 19) || type == 21 || type == 23;
}

std::int32_t GetWeaponPoseBase(std::int32_t weapon_kind) {
    switch (weapon_kind) {
        case kWeaponSword:
        case kWeaponFan:
            return 12;
        case kWeaponSpear:
            return 32;
        case kWeaponBow:
            return 52;
        default:
            return 0;
    }
}

std::uint32_t GetActionStepCount(std::uint8_t type) {
    if (type == 0) return 0;
    if (type == 1 || type == 2) return 2;
    if (type == 22) return 4;
    return 1;
}

CharacterPose SelectCharacterPose(std::int32_t weapon_kind, std::uint8_t state, std::int32_t direction,
                                  std::int32_t step, const CharacterAction& action, std::uint64_t now_ms) {
    CharacterPose pose;
    // Three steps per facing: direction 2 at step 1 is 7, which a sword turns into body pose 19
    // and riding into 87.
    const std::int32_t facing = 3 * direction + step;
    pose.head_pose = facing;
    if (state == kStateRiding) {
        pose.body_pose = facing + kRidingPoseBase;
        pose.equipment_shown = false;
        return pose;
    }
    // Only the body moves to the weapon's block of poses; head_pose stays in 0..11, where the
    // shield and weapon frames are counted from.
    pose.body_pose = facing + GetWeaponPoseBase(weapon_kind);

    const std::uint8_t type = action.code;
    // The start test must come before the subtraction: these are unsigned, so an action that
    // starts in the future would wrap to a huge elapsed time.
    const std::uint64_t steps = GetActionStepCount(type);
    const std::uint64_t step_ms = action.duration_ms;
    // At most 4 x 2^32 ms: the product cannot overflow.
    if (steps == 0 || step_ms == 0 || now_ms < action.start_ms || now_ms - action.start_ms >= steps * step_ms) {
        return pose;
    }
    if (IsEmoteAction(type)) {
        pose.body_pose = pose.head_pose = 3 * direction;
        pose.equipment_shown = false;
        return pose;
    }
    // Must come before equipment is hidden below, so that an unknown type keeps the walking pose
    // complete with its weapon and shield.
    if (type > 24) return pose;

    pose.equipment_shown = false;
    // The step now playing: type 22 at 100 ms a step, 250 ms after its start, gives g = 2 and so
    // pose 102. Types with a single step always have g = 0.
    const auto g = static_cast<std::int32_t>(std::min((now_ms - action.start_ms) / step_ms, steps - 1));
    switch (type) {
        case 1:
            // Swings have two frames per facing, not three: a spear at direction 2 in its second
            // step gives body 4 + 1 + 44 = 49 and head 17. This is the one action that keeps the
            // equipment visible.
            pose.body_pose = 2 * direction + g + AttackPoseBase(weapon_kind);
            pose.head_pose = 2 * direction + g + 12;
            pose.equipment_shown = true;
            break;
        case 2:
            pose.body_pose = 24 + 2 * direction + g;
            break;
        case 3:
            pose.body_pose = 64 + 2 * direction + g;
            break;
        case 4:
        case 5:
            pose.body_pose = 76 + direction;
            break;
        case 6:
            pose.body_pose = 72 + direction;
            break;
        case 7:
        case 8:
            pose.body_pose = 92;
            break;
        case 9:
        case 24:
            pose.body_pose = 96 + direction;
            break;
        case 10:
            pose.body_pose = 93;
            break;
        case 20:
            pose.body_pose = 95;
            break;
        case 22:
            pose.body_pose = 100 + g;
            break;
        default:
            break;
    }
    return pose;
}

std::int32_t GetHdActionRow(std::int32_t direction, bool moving, bool armed, std::int32_t action_type) {
    const std::int32_t dir = direction & 3;
    // Tested first because type 0 is no action: a standing character gets an idle row, while a
    // walking one falls through to -1. Armed at direction 2 gives 55 + 4 + 2 = 61.
    if (action_type == 0 && !moving) return kFirstIdleRow + 4 * (armed ? 1 : 0) + dir;
    if (action_type == 6) return 28 + dir;
    // One row for all facings: type 20 gives 47 and type 22 gives 49.
    if (action_type == 20 || action_type == 22) return action_type + 27;
    if (action_type == 24) return 51 + dir;
    if (action_type == 9) return 33 + dir;
    if (action_type == 10) return 37;
    return -1;  // emotes and everything else: the pose's own part
}

std::uint64_t ScaleIdleRowTime(std::int32_t row, std::uint64_t time_ms, std::uint64_t duration_ms) {
    if (duration_ms == 0 && row >= kFirstIdleRow && row <= kLastIdleRow) return time_ms / 2;
    return time_ms;
}
