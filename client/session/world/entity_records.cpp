/*
 * Names weapon kinds and finds the queued step a character is walking at a given world clock time.
 */
#include "client/session/world/entity_records.h"

namespace {

// Testing the start first keeps the unsigned subtraction from wrapping; a step of duration 0
// covers nothing.
bool Covers(const MovementSegment& segment, std::uint64_t t) {
    return t >= segment.start_ms && t - segment.start_ms < segment.duration_ms;
}

}  // namespace

std::string WeaponKindWord(WeaponKind kind) {
    switch (kind) {
        case WeaponKind::None:
            return "none";
        case WeaponKind::Sword:
            return "sword";
        case WeaponKind::Spear:
            return "spear";
        case WeaponKind::Bow:
            return "bow";
        case WeaponKind::Fan:
            return "fan";
    }
    return std::to_string(static_cast<std::int32_t>(kind));
}

CharacterEntity ConstructCharacterEntity() {
    return CharacterEntity{};
}

const MovementSegment* FindMovementSegment(const CharacterEntity& character, std::uint64_t t) {
    for (const MovementSegment& segment : character.segments) {
        // Relies on the oldest-first order: once a step starts after t, no later one can cover it.
        if (segment.start_ms > t) return nullptr;
        if (Covers(segment, t)) return &segment;
    }
    return nullptr;
}
