/*
 * Turns a weapon kind into the word used in log lines and supplies blank character records.
 */
#include "client/session/entity_records.h"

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
    // A kind outside the named ones, such as one cast from a number, comes out as its decimal
    // value.
    return std::to_string(static_cast<std::int32_t>(kind));
}

CharacterEntity ConstructCharacterEntity() {
    return CharacterEntity{};
}
