/*
 * Turns look numbers and weapon kinds into palettes, sprite slots, caches and yes-or-no answers by
 * bounds-checked lookups. Nothing here keeps state, and a number outside its table gives a plain
 * fallback (false, 0, null or the sword's entry) rather than an error. HasLook covers first_frames
 * alone, so ask it before indexing that list with a look.
 */
#include "client/render/characters/character_parts.h"

#include "client/data/characters/bow_adapter.h"
#include "client/render/characters/character_pose.h"

bool HasLook(const CharacterPartTable& table, std::int64_t look) {
    return look >= 0 && static_cast<std::uint64_t>(look) < table.first_frames.size();
}

std::uint64_t LookPalette(const CharacterPartTable& table, std::int64_t look) {
    // Bounded by the palette list's own size, not by first_frames, so a look that HasLook accepts
    // still gets palette 0 when this list is shorter.
    return look >= 0 && static_cast<std::uint64_t>(look) < table.palettes.size()
               ? table.palettes[static_cast<std::size_t>(look)]
               : 0;
}

const CharacterPartSlot* WeaponSlot(const WorldView& view, std::int32_t kind) {
    switch (kind) {
        case kWeaponSword:
            return &GetCharacterPart(view, CharacterPart::Sword);
        case kWeaponSpear:
            return &GetCharacterPart(view, CharacterPart::Spear);
        case kWeaponBow:
            return &GetCharacterPart(view, CharacterPart::Bow);
        case kWeaponFan:
            return &GetCharacterPart(view, CharacterPart::Fan);
        default:
            return nullptr;
    }
}

SpriteTextureCache& WeaponCache(WorldTextureCaches& caches, std::int32_t kind) {
    switch (kind) {
        case kWeaponSpear:
            return caches.spear;
        case kWeaponBow:
            return caches.bow;
        case kWeaponFan:
            return caches.fan;
        default:
            return caches.sword;
    }
}

std::int64_t WeaponMotionStart(std::int32_t kind) {
    switch (kind) {
        case kWeaponSpear:
            return 10000;
        case kWeaponBow:
            return 20000;
        case kWeaponFan:
            return 30000;
        default:
            return 0;
    }
}

bool HasAdaptedBowBody(const WorldView& view, std::int32_t look) {
    if (!HasLook(view.bow_body_table, look)) return false;
    const auto at = static_cast<std::size_t>(look);
    // With no marks loaded the look number alone decides. Once there are marks, a look past their
    // end counts as unmarked.
    if (view.bow_eligibility.empty()) return static_cast<std::uint64_t>(look) < kCanonicalBodyLooks;
    return at < view.bow_eligibility.size() && view.bow_eligibility[at] != 0;
}

bool HeadGoesFirst(const WorldView& view, std::int32_t look) {
    const std::vector<std::uint8_t>& flags = view.armor_table.look_flags;
    return look >= 0 && static_cast<std::size_t>(look) < flags.size() && flags[static_cast<std::size_t>(look)] != 0;
}
