// Look-table questions that every way of drawing a classic character asks alike: whether a look is in a part's
// table and its palette, which bank and cache a weapon kind uses, where the weapon-motion table numbers a kind's
// weapons, whether a bow bearer's body has the adapted bow poses, and whether a look's head goes under the rest.
#pragma once

#include <cstdint>

#include "client/data/sprites/sprite_tables.h"
#include "client/data/world/world_view.h"

bool HasLook(const CharacterPartTable& table, std::int64_t look);

// The look's palette, 0 for a look the table gives none.
std::uint64_t LookPalette(const CharacterPartTable& table, std::int64_t look);

// The part slot of weapon kind 1..4 (sword, spear, bow, fan); none for any other kind.
const CharacterPartSlot* WeaponSlot(const WorldView& view, std::int32_t kind);
// The texture cache of weapon kind 2..4, the sword's for any other kind.
SpriteTextureCache& WeaponCache(WorldTextureCaches& caches, std::int32_t kind);

// Where the weapon-motion table numbers each kind's weapons: 0 sword, 10000 spear, 20000 bow, 30000 fan.
std::int64_t WeaponMotionStart(std::int32_t kind);

// A bow bearer's body takes the sword poses when its look has an adapted bow body: every classic look while
// BOWNAT.CFG is absent, else the looks it marks.
bool HasAdaptedBowBody(const WorldView& view, std::int32_t look);

// The look's ARMA index flag: its classic head is drawn before every other layer.
bool HeadGoesFirst(const WorldView& view, std::int32_t look);
