/*
 * Stores the preview choices in the WorldView, from which they are read later; nothing is drawn or
 * loaded here. Poses and head-study numbers are clamped, a mantle index out of range is refused,
 * and the mapped body look and the weapon frame offset are stored as given.
 */
#include "client/render/world/preview_settings.h"

#include <algorithm>

#include "client/render/characters/character_pose.h"

void SetHdPreviewPose(WorldView& world, std::int32_t pose) {
    world.hd_preview.pose = std::clamp(pose, -1, kLastClassicPose);
}

void SetHdOnlinePreview(WorldView& world, bool on) {
    world.hd_online_preview = on;
}

void SetHdProfileActive(WorldView& world, bool on) {
    world.hd_profile_active = on;
}

bool SetMantlePreview(WorldView& world, std::int32_t index) {
    // Tested before any write, so a refused index such as 163 leaves the running preview and its
    // colour as they were.
    if (index < -1 || index > kLastMantlePreview) return false;
    world.mantle_preview = index;
    world.mantle_preview_colour = 0;
    return true;
}

void SetMantlePreviewIdle(WorldView& world, bool on) {
    world.mantle_preview_idle = on;
}

void SetHeadStudyPreview(WorldView& world, std::int32_t hair, std::int32_t crown, bool on) {
    world.head_study_hair = std::clamp(hair, 0, kLastHeadStudyHair);
    world.head_study_crown = std::clamp(crown, -1, kLastHeadStudyCrown);
    world.head_study_preview = on;
}

void SetHdMappedBody(WorldView& world, std::int32_t look) {
    world.hd_mapped_body = look;
}

void SetLocalPoseOverride(WorldView& world, std::int32_t pose) {
    world.local_pose_override = std::clamp(pose, -1, kLastClassicPose);
}

void SetWeaponFrameOffset(WorldView& world, std::int32_t offset) {
    world.weapon_frame_offset = offset;
}
