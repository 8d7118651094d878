// The preview settings of the world's drawing, set by the client shell from its command-line options for the HD
// previews, the mantle and head studies and the capture pages (the self-test also sets the mantle preview). Each
// keeps its value within the range the drawing code can use.
#pragma once

#include <cstdint>

#include "client/data/world/world_view.h"

inline constexpr std::int32_t kLastMantlePreview = 162;  // mantle looks 1000..1162
inline constexpr std::int32_t kLastHeadStudyHair = 5;
inline constexpr std::int32_t kLastHeadStudyCrown = 515;

// The pose the HD preview holds, clamped to -1 (none) .. 103.
void SetHdPreviewPose(WorldView& world, std::int32_t pose);
void SetHdOnlinePreview(WorldView& world, bool on);
// Off: characters and mounts are drawn from the classic banks only.
void SetHdProfileActive(WorldView& world, bool on);
// -1 (none) or a mantle index 0..162 is taken, with the preview colour back at 0; any other value is refused and
// nothing changes.
bool SetMantlePreview(WorldView& world, std::int32_t index);
// On: an active mantle preview shows the still part of the pose instead of the idle row.
void SetMantlePreviewIdle(WorldView& world, bool on);
// Hair clamped to 0..5, crown to -1 (none) .. 515, and whether the head-study package draws heads.
void SetHeadStudyPreview(WorldView& world, std::int32_t hair, std::int32_t crown, bool on);
void SetHdMappedBody(WorldView& world, std::int32_t look);
// The pose the local character is drawn in, clamped to -1 (none) .. 103.
void SetLocalPoseOverride(WorldView& world, std::int32_t pose);
void SetWeaponFrameOffset(WorldView& world, std::int32_t offset);
