// Which picture of a character to show: the classic pose number (the frame within a look's sprite set: 104 per
// body look) for its weapon, state and current action, and the HD model row that an action or standing still
// plays instead of the pose's own part. Classic and HD drawing, and the scene, ask the same questions here.
#pragma once

#include <cstdint>

#include "client/session/world/entity_records.h"

// Weapon kinds as the drawing code decodes them from a look.
inline constexpr std::int32_t kWeaponNone = 0;
inline constexpr std::int32_t kWeaponSword = 1;
inline constexpr std::int32_t kWeaponSpear = 2;
inline constexpr std::int32_t kWeaponBow = 3;
inline constexpr std::int32_t kWeaponFan = 4;

inline constexpr std::int32_t kLastClassicPose = 103;

struct CharacterPose {
    std::int32_t body_pose = 0;
    std::int32_t head_pose = 0;  // the Head frame reference and the shield and weapon frames
    bool equipment_shown = true;
};

// Standing and walking poses start here for each weapon kind (none, sword, spear, bow, fan; others as none).
std::int32_t GetWeaponPoseBase(std::int32_t weapon_kind);

// The emote actions (11..19, 21, 23): the character shows an emote picture in its plain facing.
bool IsEmoteAction(std::int32_t type);

// How many steps an action type plays (its length is steps x the step duration): 2 for swings (1, 2), 4 for
// type 22, 1 for every other type, 0 for no action.
std::uint32_t GetActionStepCount(std::uint8_t type);

// The pose at world time `now_ms`. Direction (0..3) and walk step (0..2) are used as given. Riding shows no
// equipment; an action changes the pose only while it runs (from its start for steps x duration; a duration of 0
// never runs); emotes show the plain facing without equipment; types above 24 keep the walking pose.
CharacterPose SelectCharacterPose(std::int32_t weapon_kind, std::uint8_t state, std::int32_t direction,
                                  std::int32_t step, const CharacterAction& action, std::uint64_t now_ms);

// The HD model row that replaces the pose's part: standing still (type 0, not moving) the idle rows 55..58, or
// 59..62 when armed; otherwise the row of the action type; -1 when the pose's part is drawn.
std::int32_t GetHdActionRow(std::int32_t direction, bool moving, bool armed, std::int32_t action_type);

// The idle rows (55..62) step at half speed when no duration is given: the time is halved; else unchanged.
std::uint64_t ScaleIdleRowTime(std::int32_t row, std::uint64_t time_ms, std::uint64_t duration_ms);
