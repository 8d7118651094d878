/*
 * Sends hand-built server packets through the session's packet dispatcher and checks what each one
 * leaves in the world, the open profile, the effect player or the mount and mantle tables. Packet
 * builders feed thin wrappers that apply one opcode and report whether it was accepted, so a
 * refusal is tested by expecting false. The groups work on the run's shared world and interface,
 * so checks build on the looks that earlier steps left, and several groups put the local character
 * or the profile page back before they end. Checks that need optional art or a minimum number of
 * looks pass without testing when it is absent.
 */
#include "client/selftest/look_packet_checks.h"

#include <array>
#include <utility>

#include "client/data/characters/mount_config.h"
#include "client/data/sprites/running_effects.h"
#include "client/data/world/world_hd_assets.h"
#include "client/data/world/world_mounts.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/mantle_frames.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/byte_order.h"

namespace {

// Opcodes of the packets under test. The tests reach the dispatcher through ApplyLookPacket with
// one of these, so a changed number here moves every check that uses it.
constexpr std::uint8_t kLookPacket = 0x1D;
constexpr std::uint8_t kRemovalPacket = 0x0E;
constexpr std::uint8_t kCharacterPacket = 0x33;
constexpr std::uint8_t kProfilePacket = 0x34;
constexpr std::uint8_t kMountPacket = 0x86;
constexpr std::uint8_t kCrownPacket = 0x8A;
constexpr std::uint8_t kArmourPacket = 0x8B;
constexpr std::uint8_t kSalonPacket = 0x8C;
constexpr std::uint8_t kMantlePacket = 0x8E;
constexpr std::uint8_t kWideSpellPacket = 0x8F;

// Offsets of the test look payload (BuildTestLookPacket).
constexpr std::size_t kLookState = 6;
// Byte positions in the payload, which starts with the 32-bit id and two more bytes, so the state
// follows at 6. Tests patch these bytes in place, and a change to the builder's layout must be
// mirrored here.
constexpr std::size_t kLookFace = 7;
constexpr std::size_t kLookHair = 8;
constexpr std::size_t kLookArmour = 9;
constexpr std::size_t kLookArmourColour = 10;

// The mount, look state and salon groups address the local character by this fixed id, while the
// armour, mantle and crown groups ask the session for its own id.
constexpr std::uint32_t kLocalId = 8192;
constexpr std::size_t kCharacterIdOffset = 5;  // in 0x33, after the cell and the direction
// In a look field this takes a mantle or a crown off. A salon packet needs it in both face and
// hair to count as a removal, and an armour packet carrying it is refused.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::uint8_t kLookFacingDown = 2;

using Look = std::pair<std::int32_t, std::int32_t>;

// Returns the dispatcher's verdict: true when the packet was accepted, false when it was refused.
// Callers also use it negated for payloads that must be turned away, so false does not by itself
// mean a failed test.
bool ApplyLookPacket(SelfTestContext& context, std::uint8_t opcode, const TestPayload& payload) {
    return ApplyServerPacket(context.session, opcode, payload, context.error);
}

// Serves both as the whole payload of a removal packet and as the head that longer payloads are
// appended to, since the id comes first in them.
TestPayload IdPayload(std::uint32_t id) {
    TestPayload payload;
    AppendBe32(payload, id);
    return payload;
}

// 0x86, 8 bytes: the id, the active flag, the mount look and its colour.
TestPayload MountPayload(std::uint32_t id, std::uint16_t look, std::uint8_t colour) {
    // Sample: id 8192, look 26 and colour 7 become 00 00 20 00, 01, 00 1A, 07.
    TestPayload payload = IdPayload(id);
    payload.push_back(1);
    AppendBe16(payload, look);
    payload.push_back(colour);
    return payload;
}

// 0x33 of a plain character `id` one cell right of the local one: state 0, face 65, armour 1, bare hands, no name.
TestPayload RemoteCharacterPayload(const WorldState& world, std::uint32_t id) {
    // The position is read from the world at the time of the call, so a payload that is kept and
    // sent again still names the cell worked out here.
    TestPayload payload;
    AppendBe16(payload, static_cast<std::uint16_t>(GetLocalCellX(world) + 1));
    AppendBe16(payload, static_cast<std::uint16_t>(GetLocalCellY(world)));
    payload.push_back(kLookFacingDown);
    AppendBe32(payload, id);
    payload.insert(payload.end(), {0x00, 0x01, 0x00, 0x41, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00});
    return payload;
}

// A character entity standing `dx` cells right of the local character, facing down.
CharacterEntity BesideLocal(const WorldState& world, std::uint32_t id, std::int32_t dx) {
    // Starts from a freshly constructed entity so that nothing but the id, the cell and the
    // direction differs from its defaults. The caller still has to add it to the world.
    CharacterEntity character = ConstructCharacterEntity();
    character.id = id;
    character.x = GetLocalCellX(world) + dx;
    character.y = GetLocalCellY(world);
    character.direction = kLookFacingDown;
    return character;
}

// ---- Group 10 ----

constexpr std::uint32_t kRemoteRiderId = 12800;
// Costume values that differ from one another, so a field written into the wrong place shows up in
// the comparison.
constexpr std::uint8_t kCostumeFace = 87;
constexpr std::uint8_t kCostumeHair = 8;
constexpr std::uint8_t kCostumeArmour = 150;
constexpr std::uint8_t kCostumeColour = 7;
constexpr std::uint8_t kMountColour = 5;
// Mount looks count from 0, so a table of 58 ends at look 57 and one of 60 ends at look 59. Slot
// 56 exists only when the table holds at least 57 entries.
constexpr std::uint64_t kFirstUnusedMountSlot = 56;
constexpr std::uint64_t kSkateRidingCount = 58;
constexpr std::uint64_t kBajajRidingCount = 60;

// The local character's look is read through the world's local getters, any other character's
// through its entity. The same seven facts are compared on both paths: four costume values, the
// mount flag, the mount's look and its colour.
bool CostumeAndMountHold(const WorldState& world, std::uint32_t id, std::uint16_t mount) {
    if (id == kLocalId) {
        return GetLocalArmorLook(world) == kCostumeArmour && GetLocalArmorColor(world) == kCostumeColour &&
               GetLocalFace(world) == kCostumeFace && GetLocalHairColor(world) == kCostumeHair &&
               IsLocalMountExtended(world) && GetLocalDisguiseLook(world) == mount &&
               GetLocalDisguiseColor(world) == kMountColour;
    }
    const CharacterEntity* rider = FindCharacter(world, id);
    // The entity is looked up again on each call, and a rider that has vanished counts as a failed
    // check.
    if (!rider) return false;
    const CharacterLook& look = rider->appearance;
    return look.armour == kCostumeArmour && look.armour_colour == kCostumeColour && look.face == kCostumeFace &&
           look.hair_colour == kCostumeHair && look.mount_active && look.disguise_look == mount &&
           look.disguise_colour == kMountColour;
}

// Dresses the character in state 3, then lays each mount look from 0 to mounts - 1 over it with no
// new look packet in between. A mount that overwrote a costume field would therefore be noticed at
// once and could not be hidden by a refresh.
bool MountKeepsCostume(SelfTestContext& context, std::uint32_t id, std::uint64_t mounts) {
    TestPayload look = BuildTestLookPacket(3);
    // The builder fills in its own id, so the first four bytes are overwritten to aim the same
    // look at either the local or the remote character.
    WriteBe32(look.data(), id);
    look[kLookFace] = kCostumeFace;
    look[kLookHair] = kCostumeHair;
    look[kLookArmour] = kCostumeArmour;
    look[kLookArmourColour] = kCostumeColour;
    if (!ApplyLookPacket(context, kLookPacket, look)) return false;
    for (std::uint64_t m = 0; m < mounts; ++m) {
        const auto mount = static_cast<std::uint16_t>(m);
        if (!ApplyLookPacket(context, kMountPacket, MountPayload(id, mount, kMountColour))) return false;
        if (!CostumeAndMountHold(context.world, id, mount)) {
            return ReportSelfTestFailure("mount replaced local/remote costume, look or color.");
        }
    }
    // State 0 dismounts. For the local character the mount flag must drop while armour and dye
    // stay; for the remote one only the acceptance of the packet is checked.
    look[kLookState] = 0;
    if (!ApplyLookPacket(context, kLookPacket, look)) return false;
    return id != kLocalId ||
           (!IsLocalMountExtended(context.world) && GetLocalArmorLook(context.world) == kCostumeArmour &&
            GetLocalArmorColor(context.world) == kCostumeColour);
}

// ---- Group 21 ----

constexpr std::uint32_t kScratchLocalId = 41;
// The remote id sits next to the local one, and 43, which is never stored, serves as the unknown
// id in the lookup below.
constexpr std::uint32_t kScratchRemoteId = 42;
constexpr std::uint32_t kUnseenId = 6422529;
constexpr Look kSalonLook{38, 173};
constexpr Look kNoSalonLook{-1, -1};
constexpr Look kRemoteSalonLook{1, 2};

// The salon table of a world of its own: local and remote keys, changes, removal, a map change and a logout.
bool ScratchSalonTableHolds() {
    // Works on a world of its own, so the clear and the reset further down cannot disturb the live
    // world that later groups depend on.
    ScratchWorld scratch;
    WorldState& w = scratch.world;
    if (!SetSalonLook(w, kScratchLocalId, true, 38, 173) || !SetSalonLook(w, kScratchRemoteId, false, 1, 2)) {
        return false;
    }
    // Id 0 stands for the local character in lookups, so 41 and 0 must both give 38 and 173. An id
    // without an entry gives -1 for both values.
    if (GetSalonLook(w, kScratchLocalId) != kSalonLook || GetSalonLook(w, 0) != kSalonLook ||
        GetSalonLook(w, kScratchRemoteId) != kRemoteSalonLook || GetSalonLook(w, 43) != kNoSalonLook) {
        return false;
    }
    // A second write replaces the first, and writing -1 for both values removes the entry.
    if (!SetSalonLook(w, kScratchLocalId, true, 4, 5) || GetSalonLook(w, kScratchLocalId) != Look{4, 5} ||
        !SetSalonLook(w, kScratchLocalId, true, -1, -1) || GetSalonLook(w, kScratchLocalId) != kNoSalonLook) {
        return false;
    }
    // The local look is stored again because the step before removed it. Clearing the entities, as
    // on a map change, must keep it; resetting the world, as on a logout, must drop it under both
    // its id and 0.
    if (!SetSalonLook(w, kScratchLocalId, true, 38, 173)) return false;
    ClearEntities(w);
    if (GetSalonLook(w, kScratchLocalId) != kSalonLook) return false;
    ResetWorld(w);
    if (GetSalonLook(w, 0).first != -1 || GetSalonLook(w, kScratchLocalId).first != -1) return false;
    // After the reset, id 41 is stored as a remote character. It must be found under 41 but not
    // under 0, which shows that the reset also forgot that 41 had been the local id.
    return SetSalonLook(w, kScratchLocalId, false, 1, 2) && GetSalonLook(w, kScratchLocalId) == kRemoteSalonLook &&
           GetSalonLook(w, 0).first == -1;
}

// ---- Group 93 ----

constexpr std::uint64_t kWideArmourLooks = 257;
// Part A needs 257 looks so that the last one, 256, no longer fits in a byte. Part B needs 461
// because it uses look 460, and looks count from 0.
constexpr std::uint64_t kInspectedArmourLooks = 461;
constexpr std::uint32_t kInspectedId = 29744;
constexpr std::uint32_t kOtherInspectedId = 29745;
constexpr std::size_t kDamagedProfileSize = 8;

// Compares what the profile would draw, which can differ from the look in the last profile packet
// when the world holds armour metadata for that player.
bool ProfileShows(const UiState& ui, std::int32_t armour, std::int32_t dye) {
    const ArmourLook shown = GetProfileArmourLook(ui);
    return shown.armour == armour && shown.dye == dye;
}

bool Armour(SelfTestContext& context, std::uint32_t id, std::uint16_t look, std::uint8_t dye) {
    return ApplyLookPacket(context, kArmourPacket, BuildTestArmorMetadataPacket(id, look, dye));
}

bool Profile(SelfTestContext& context, std::uint32_t id, std::uint16_t look, std::uint8_t dye) {
    return ApplyLookPacket(context, kProfilePacket, BuildSampleProfileWithLookPacket(id, look, dye));
}

// Part A: the own armour look past the byte range, a byte refresh over it, the one value that is never a look.
bool WideArmourSurvivesByteLook(SelfTestContext& context, std::uint64_t looks) {
    WorldState& world = context.world;
    // The starting armour and dye are kept because the last step sends them back as a packet. The
    // chain below stops at its first failure, so they are restored only when everything before
    // held.
    const std::uint32_t own = GetOwnCharacterId(context.session);
    const std::int32_t armour = GetLocalArmorLook(world);
    const std::int32_t colour = GetLocalArmorColor(world);
    // With exactly 257 looks this is 256, whose low byte is 0. A byte-sized refresh that replaced
    // the stored look could not reproduce it, so the comparison after the refresh would fail.
    const auto widest = static_cast<std::uint16_t>(looks - 1);
    return Armour(context, own, widest, 17) && GetLocalArmorLook(world) == widest &&
           ApplyLookPacket(context, kLookPacket, BuildTestByteLookPacket(own)) && GetLocalArmorLook(world) == widest &&
           !Armour(context, own, kNone, 17) &&
           Armour(context, own, static_cast<std::uint16_t>(armour), static_cast<std::uint8_t>(colour));
}

// Part B: an inspected player's profile follows the armour metadata the world holds for that player.
bool InspectedProfileFollowsWorld(SelfTestContext& context) {
    WorldState& world = context.world;
    UiState& ui = context.ui;
    // A fresh entity: zero look, no shield, crown or mantle, 400 ms steps.
    AddOrUpdateCharacter(world, BesideLocal(world, kInspectedId, 2));

    // The armour packet comes first and the profile second. The profile carries 203, which is 459
    // - 256, the value a byte would keep of 459; the page must show the world's 459 with dye 17,
    // not the packet's 203 with dye 3.
    if (!Armour(context, kInspectedId, 459, 17) || !Profile(context, kInspectedId, 203, 3) ||
        !ProfileShows(ui, 459, 17)) {
        return ReportSelfTestFailure("inspected skin459 wrapped to203 or lost its dye.");
    }
    const CharacterEntity* shown = FindCharacter(world, kInspectedId);
    if (!shown || shown->appearance.armour != 459 || shown->appearance.armour_colour != 17) return false;
    // Now the profile comes before the metadata. The second player has no stored armour yet, so
    // the packet's own 203 and 3 show until the armour packet updates the open page to 459 and 9.
    // A change to the first player must then leave that page alone.
    if (!Profile(context, kOtherInspectedId, 203, 3) || !ProfileShows(ui, 203, 3) ||
        !Armour(context, kOtherInspectedId, 459, 9) || !ProfileShows(ui, 459, 9) ||
        !Armour(context, kInspectedId, 460, 8) || !ProfileShows(ui, 459, 9)) {
        return ReportSelfTestFailure("late armor metadata or inspected target isolation.");
    }
    // A change to a lower look must replace 459 on the open page, and a new profile packet must
    // agree with it. Going back to the first player must show 460 and 8, stored while the other
    // profile was open.
    if (!Armour(context, kOtherInspectedId, 50, 4) || !ProfileShows(ui, 50, 4) ||
        !Profile(context, kOtherInspectedId, 50, 4) || !ProfileShows(ui, 50, 4) ||
        !Profile(context, kInspectedId, 203, 3) || !ProfileShows(ui, 460, 8)) {
        return ReportSelfTestFailure("inspected armor change/unequip became stale.");
    }
    // The requested id is set before the classic profile arrives, and the page must go on showing
    // that player's stored look 460 with dye 8.
    SetRequestedProfileId(ui, kInspectedId);
    if (!ApplyLookPacket(context, kProfilePacket, BuildSampleClassicProfilePacket()) || !ProfileShows(ui, 460, 8))
        return false;
    // A profile cut to eight bytes must be refused without touching the page. It is built for the
    // other player with look 50 and dye 4, so a partly applied packet could be told from the 460
    // and 8 on show.
    TestPayload damaged = BuildSampleProfileWithLookPacket(kOtherInspectedId, 50, 4);
    damaged.resize(kDamagedProfileSize);
    if (ApplyLookPacket(context, kProfilePacket, damaged) || !ProfileShows(ui, 460, 8)) return false;
    // Both ids must lose their stored armour here, including the second, for which this group
    // never adds an entity. Otherwise the next profile would show 460 in place of its own look 1.
    if (!ApplyLookPacket(context, kRemovalPacket, IdPayload(kInspectedId)) ||
        !ApplyLookPacket(context, kRemovalPacket, IdPayload(kOtherInspectedId))) {
        return false;
    }
    if (!Profile(context, kInspectedId, 1, 0) || !ProfileShows(ui, 1, 0)) {
        return ReportSelfTestFailure("removed target leaked an old skin into its profile.");
    }
    // Turns the panel back to the player's own equipment, so the inspected profile does not stay
    // open for whatever runs next.
    ShowOwnEquipmentPage(ui);
    return true;
}

// ---- Group 94 ----

constexpr std::int32_t kFirstMantle = 1000;
// 1000 to 1162 inclusive makes 163 mantle looks; the refusal checks use the values just outside,
// 999 and 1163.
constexpr std::int32_t kLastMantle = 1162;
constexpr std::int32_t kFirstIdleRow = 55;
constexpr std::int32_t kLastIdleRow = 62;
constexpr std::uint64_t kRowTimes[] = {0, 99, 100, 199, 200, 399, 400, 1200, 60000};
constexpr std::uint64_t kMantleIdleStepMs = 200;
constexpr std::uint32_t kPendingMantleId = 7827730;
constexpr std::uint32_t kRemovedMantleId = 7827731;
constexpr std::uint16_t kFirstWideSpell = 256;
constexpr std::uint16_t kLastWideSpell = 741;

// With a last argument of 0, rows 55 to 62 run at half time, rounded down: 399 becomes 199 and 400
// becomes 200. Other rows from -1 up keep their time, and with a last argument of 400 no row is
// slowed.
bool IdleRowsRunAtHalfSpeed() {
    for (std::int32_t row = -1; row <= 62; ++row) {
        const bool idle = row >= kFirstIdleRow && row <= kLastIdleRow;
        for (const std::uint64_t t : kRowTimes) {
            if (ScaleIdleRowTime(row, t, 0) != (idle ? t / 2 : t) || ScaleIdleRowTime(row, t, 400) != t) return false;
        }
    }
    return true;
}

// Every mantle model's idle row of each facing holds its first step for 200 ms and shows the second at 200 ms.
bool MantleIdleStepsLast200Ms(WorldView& view) {
    for (std::int32_t look = kFirstMantle; look <= kLastMantle; ++look) {
        for (std::int32_t d = 0; d < 4; ++d) {
            // Each facing has its own part, 0, 3, 6 or 9, paired with its idle row, 55 to 58.
            const std::int32_t part = 3 * d;
            const std::int32_t row = kFirstIdleRow + d;
            const MantleFrame first = SelectMantleFrame(view, look, part, row, 0, 0);
            if (!first.model) return false;
            const std::uint8_t first_step = first.frame.spare;
            // The frame's spare field carries the step number. At 199 ms it must equal the one at
            // 0 ms, and at 200 ms it must be 1, so a step boundary off by a single millisecond is
            // caught.
            if (SelectMantleFrame(view, look, part, row, kMantleIdleStepMs - 1, 0).frame.spare != first_step ||
                SelectMantleFrame(view, look, part, row, kMantleIdleStepMs, 0).frame.spare != 1) {
                return false;
            }
        }
    }
    return true;
}

bool Mantle(SelfTestContext& context, std::uint32_t id, std::uint16_t look, std::uint8_t dye) {
    return ApplyLookPacket(context, kMantlePacket, BuildTestMantlePacket(id, look, dye));
}

// Steps 4 to 10: refused looks and payloads, a mantle that waits for its character, changes, removal, and a removed
// id whose cached mantle must not come back with a new character of that id.
bool MantlePacketsHold(SelfTestContext& context, std::uint32_t own) {
    const WorldState& world = context.world;
    // 0 and 999 lie below the range and 1163 above it. 0xFFFE is one short of the removal value,
    // so only the exact 0xFFFF may count as taking the mantle off.
    for (const std::uint16_t look :
         {std::uint16_t{0}, std::uint16_t{999}, std::uint16_t{1163}, std::uint16_t{0xFFFE}}) {
        if (Mantle(context, own, look, 0)) return false;
    }
    if (Mantle(context, 0, 1000, 0) || ApplyLookPacket(context, kMantlePacket, {0x00, 0x01})) return false;
    // The mantle is sent before its character exists and has to be kept until the character packet
    // arrives. The second pass sends that same packet again, as a refresh would, and the mantle
    // must survive it.
    if (!Mantle(context, kPendingMantleId, 1008, 12)) return false;
    const TestPayload arrival = RemoteCharacterPayload(world, kPendingMantleId);
    for (int pass = 0; pass < 2; ++pass) {
        if (!ApplyLookPacket(context, kCharacterPacket, arrival) ||
            GetMantleLook(world, kPendingMantleId) != Look{1008, 12}) {
            return false;
        }
    }
    // Look and dye change together on the standing character, and then the removal value must
    // bring the lookup back to -1.
    if (!Mantle(context, kPendingMantleId, 1162, 8) || GetMantleLook(world, kPendingMantleId) != Look{1162, 8} ||
        !Mantle(context, kPendingMantleId, kNone, 0) || GetMantleLook(world, kPendingMantleId).first != -1) {
        return false;
    }
    // The same character payload with only the id replaced. Its mantle is stored, the id is
    // removed before any character has arrived, and the character that then comes must be bare.
    TestPayload renamed = arrival;
    WriteBe32(renamed.data() + kCharacterIdOffset, kRemovedMantleId);
    if (!ApplyLookPacket(context, kRemovalPacket, IdPayload(kPendingMantleId)) ||
        !Mantle(context, kRemovedMantleId, 1002, 9) ||
        !ApplyLookPacket(context, kRemovalPacket, IdPayload(kRemovedMantleId)) ||
        !ApplyLookPacket(context, kCharacterPacket, renamed) || GetMantleLook(world, kRemovedMantleId).first != -1) {
        return false;
    }
    // The caller's sweep left the last mantle on the local character, so it is taken off here and
    // the lookup through id 0 must agree.
    return Mantle(context, own, kNone, 0) && GetMantleLook(world, 0).first == -1;
}

bool WideSpell(SelfTestContext& context, std::uint32_t id, std::uint16_t spell, std::uint16_t duration, bool cell) {
    return ApplyLookPacket(context, kWideSpellPacket, BuildTestWideSpellPacket(id, spell, duration, cell));
}

// Each wide spell starts exactly one effect on an actor and on a cell; spells outside the range, a short payload
// and a cell packet without its cell are refused.
bool WideSpellsStartOneEffect(SelfTestContext& context, std::uint32_t own) {
    EffectPlayer& effects = context.effects;
    // The checks below expect a count of exactly 1, so effects left over from earlier groups have
    // to go first, and each started effect is cleared before the next one.
    ClearActiveEffects(effects);
    for (std::uint16_t spell = kFirstWideSpell; spell <= kLastWideSpell; ++spell) {
        // The actor form names the own id with duration 5; the cell form uses id 0 and carries a
        // cell. A failed actor start skips the cell packet, so testing the second flag alone
        // covers both.
        const bool actor = WideSpell(context, own, spell, 5, false) && GetActiveEffectCount(effects) == 1;
        ClearActiveEffects(effects);
        const bool cell = actor && WideSpell(context, 0, spell, 0, true) && GetActiveEffectCount(effects) == 1;
        ClearActiveEffects(effects);
        if (!cell) return false;
    }
    // 255 and 742 are the neighbours of the accepted range. Id 0 with no cell leaves the effect
    // nowhere to play, so that packet must be refused although its spell number is valid.
    return !WideSpell(context, own, kFirstWideSpell - 1, 1, false) &&
           !WideSpell(context, own, kLastWideSpell + 1, 1, false) &&
           !ApplyLookPacket(context, kWideSpellPacket, {0x00, 0x00}) &&
           !WideSpell(context, 0, kFirstWideSpell, 1, false);
}

// ---- Group 95 ----

constexpr std::uint32_t kNoSuchCharacter = 0x7FFFFFFE;
constexpr std::uint32_t kPendingCrownId = 7827457;
constexpr std::uint16_t kClassicCrown = 7;
// Must be refused whether or not the crown package is loaded, as it also lies below the package's
// first look, 1000.
constexpr std::uint16_t kPastClassicCrowns = 9;
constexpr std::uint16_t kFirstHdCrown = 1000;
constexpr std::uint16_t kLastHdCrown = 1515;
constexpr std::uint16_t kRemoteCrown = 4;

// The colour defaults to 0, which is why lookups after a call without one expect 0 as the second
// value.
bool Crown(SelfTestContext& context, std::uint32_t id, std::uint16_t look, std::uint8_t colour = 0) {
    return ApplyLookPacket(context, kCrownPacket, BuildTestCrownPacket(id, look, colour));
}

// With the crown package: its first and last look are accepted for the local character, the one past them not.
bool HdCrownRangeHolds(SelfTestContext& context, std::uint32_t own) {
    const WorldState& world = context.world;
    // The own look is read back after each accepted packet, so a packet that is accepted but
    // leaves the old crown in place fails too.
    if (!Crown(context, own, kFirstHdCrown) || GetLocalCrownLook(world) != kFirstHdCrown) {
        return ReportSelfTestFailure("crown 1000 rejected.");
    }
    if (!Crown(context, own, kLastHdCrown) || GetLocalCrownLook(world) != kLastHdCrown) {
        return ReportSelfTestFailure("crown 1515 rejected.");
    }
    if (Crown(context, own, kLastHdCrown + 1)) return ReportSelfTestFailure("invalid crown 1516 accepted.");
    ReportSelfTestOk("crown packet accepts 1000..1515 and rejects 1516.");
    return true;
}

// A crown that arrives before its character is worn when the character comes, and again after a look refresh.
bool PendingCrownHolds(SelfTestContext& context) {
    const WorldState& world = context.world;
    const TestPayload arrival = RemoteCharacterPayload(world, kPendingCrownId);
    for (int pass = 0; pass < 2; ++pass) {
        // Only the first pass sends the crown. The second repeats the character packet alone, so
        // the crown it finds must have outlived the refresh.
        if ((pass == 0 && !Crown(context, kPendingCrownId, kRemoteCrown)) ||
            !ApplyLookPacket(context, kCharacterPacket, arrival)) {
            return false;
        }
        // The entity's own look is checked as well as the lookup by id, because the two are read
        // separately and must agree. The pointer is fetched anew after each character packet.
        const CharacterEntity* wearer = FindCharacter(world, kPendingCrownId);
        if (!wearer || wearer->appearance.crown_look != kRemoteCrown) {
            return ReportSelfTestFailure("crown pending/LOOK refresh.");
        }
        if (GetCrownLook(world, kPendingCrownId) != Look{kRemoteCrown, 0}) return false;
    }
    // The same crown with colour 12 must change only the colour, and the removal value must then
    // clear the entry.
    return Crown(context, kPendingCrownId, kRemoteCrown, 12) &&
           GetCrownLook(world, kPendingCrownId) == Look{kRemoteCrown, 12} && Crown(context, kPendingCrownId, kNone) &&
           GetCrownLook(world, kPendingCrownId).first == -1;
}

}  // namespace

// Sends all 256 byte values for hair and armour colour in opposite directions, for example 10 with
// 245. The two values of a pair never match, so swapped fields cannot pass, and face 1 and armour
// 3 must stay as the builder set them.
bool RunSalonPreviewColourGroup(SelfTestContext& context, SelfTestState&) {
    const WorldState& world = context.world;
    for (int i = 0; i <= 255; ++i) {
        TestPayload look = BuildTestLookPacket(0);
        look[kLookHair] = static_cast<std::uint8_t>(i);
        look[kLookArmourColour] = static_cast<std::uint8_t>(255 - i);
        if (!ApplyLookPacket(context, kLookPacket, look) || GetLocalHairColor(world) != i ||
            GetLocalArmorColor(world) != 255 - i || GetLocalFace(world) != 1 || GetLocalArmorLook(world) != 3) {
            return ReportSelfTestFailure("warna preview salon 0x1D hilang.");
        }
    }
    return true;
}

bool RunMountExtensionGroup(SelfTestContext& context, SelfTestState&) {
    WorldState& world = context.world;
    const WorldView& view = context.view;
    const std::uint64_t mounts = GetRidingDefinitionCount(view);
    // The remote rider must stand in the world before the loop, as its look is checked through its
    // entity, and it is taken out again afterwards.
    AddOrUpdateCharacter(world, BesideLocal(world, kRemoteRiderId, 1));
    for (const std::uint32_t id : {kLocalId, kRemoteRiderId}) {
        if (!MountKeepsCostume(context, id, mounts)) return false;
    }
    RemoveEntity(world, kRemoteRiderId);
    if (mounts <= kFirstUnusedMountSlot || GetUfoMountLook(view) != kFirstUnusedMountSlot ||
        !IsUfoMountLook(view, kFirstUnusedMountSlot)) {
        return ReportSelfTestFailure("UFO missing from first unused mount slot.");
    }
    // The last entry is checked only when the table has exactly this size; with any other count
    // the test is skipped, not failed.
    if (mounts == kSkateRidingCount && !IsSkateMountLook(view, kSkateRidingCount - 1)) {
        return ReportSelfTestFailure("skateboard look57 metadata missing.");
    }
    if (mounts == kBajajRidingCount && !IsBajajMountLook(view, kBajajRidingCount - 1)) {
        return ReportSelfTestFailure("bajaj look59 cabin metadata missing.");
    }
    ReportSelfTestOk(std::to_string(mounts) + " mount looks preserve local/remote costume and dye; UFO uses look 56.");
    return true;
}

bool RunLookStateGroup(SelfTestContext& context, SelfTestState&) {
    const WorldState& world = context.world;
    // State 4 is left out because its payload has another layout, with a monster look in place of
    // the costume; it is built by hand below.
    for (const std::uint8_t state : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{5}}) {
        if (!ApplyLookPacket(context, kLookPacket, BuildTestLookPacket(state)) || GetLocalState(world) != state) {
            return ReportSelfTestFailure("state " + std::to_string(state) + " dari 0x1D tidak diterapkan.");
        }
        if (state == 3 && GetLocalStepMs(world) != 160) {
            return ReportSelfTestFailure("PC_MOUNTED tidak memilih tabel jalan 40 ms.");
        }
    }
    // The look packet sets state 3 first, and the mount packet then adds look 26 and colour 7
    // without changing that state.
    if (!ApplyLookPacket(context, kLookPacket, BuildTestLookPacket(3)) ||
        !ApplyLookPacket(context, kMountPacket, MountPayload(kLocalId, 26, 7)) || GetLocalState(world) != 3 ||
        !IsLocalMountExtended(world) || GetLocalDisguiseLook(world) != 26 || GetLocalDisguiseColor(world) != 7) {
        return ReportSelfTestFailure("ekstensi mount 0x86 tidak memakai RIDINGS look/color.");
    }
    TestPayload disguise = IdPayload(kLocalId);
    AppendBe16(disguise, 271);  // not read
    disguise.push_back(4);
    // The monster look comes with its top bit set: 0x800E must be stored as 14, which is 0x800E
    // without 0x8000. It also has to replace the mount look 26 left by the step before.
    AppendBe16(disguise, 0x800E);
    disguise.push_back(7);
    if (!ApplyLookPacket(context, kLookPacket, disguise) || GetLocalState(world) != 4 ||
        GetLocalDisguiseLook(world) != 14 || GetLocalDisguiseColor(world) != 7) {
        return ReportSelfTestFailure("PC_DISGUISE 0x1D tidak memakai look monster.");
    }
    // Going back to state 0 must clear the mount flag along with the look and colour that the
    // disguise left, or the character would keep drawing them.
    if (!ApplyLookPacket(context, kLookPacket, BuildTestLookPacket(0)) || GetLocalState(world) != 0 ||
        IsLocalMountExtended(world) || GetLocalDisguiseLook(world) != 0 || GetLocalDisguiseColor(world) != 0) {
        return ReportSelfTestFailure("turun mount tidak memulihkan state/look/color normal.");
    }
    return true;
}

bool RunSalonMetadataGroup(SelfTestContext& context, SelfTestState& state) {
    const WorldState& world = context.world;
    ApplyLookPacket(context, kProfilePacket, state.second_profile_packet);

    // The salon look is held apart from the ordinary face, so the face read here must be unchanged
    // after the salon packet.
    const std::int32_t face = GetLocalFace(world);
    if (!ApplyLookPacket(context, kSalonPacket, BuildTestHeadMetadataPacket(kLocalId, 38, 173)) ||
        GetSalonLook(world, 0) != kSalonLook || GetLocalFace(world) != face) {
        return ReportSelfTestFailure("independent salon head metadata.");
    }
    // Opening the own profile identifies the player by real id, while the status page looks under
    // 0; both lookups must give the same salon look.
    if (!ApplyLookPacket(context, kProfilePacket, BuildSampleProfileWithLookPacket(kLocalId, 50, 0)) ||
        GetProfilePlayerId(context.ui) != kLocalId || GetSalonLook(world, kLocalId) != GetSalonLook(world, 0)) {
        return ReportSelfTestFailure("self-click portrait lost New face/hair stored for the local player.");
    }
    if (!ScratchSalonTableHolds()) return false;

    // Id 0, a face or hair colour past the salon's, and half a removal.
    const std::array<TestPayload, 4> malformed = {
        BuildTestHeadMetadataPacket(0, 0, 0), BuildTestHeadMetadataPacket(kLocalId, 39, 0),
        BuildTestHeadMetadataPacket(kLocalId, 0, 174), BuildTestHeadMetadataPacket(kLocalId, kNone, 0)};
    // The accepted look 38 and 173 is still stored and is compared after each refusal, so a packet
    // that is refused but has already written one field is caught.
    for (const TestPayload& payload : malformed) {
        if (ApplyLookPacket(context, kSalonPacket, payload) || GetSalonLook(world, 0) != kSalonLook) {
            return ReportSelfTestFailure("malformed salon metadata changed appearance.");
        }
    }
    // Metadata for an id with no character is accepted and kept, with 0 and 0 as a valid look
    // distinct from -1. A removal packet for that id must drop it.
    if (!ApplyLookPacket(context, kSalonPacket, BuildTestHeadMetadataPacket(kUnseenId, 0, 0)) ||
        GetSalonLook(world, kUnseenId) != Look{0, 0}) {
        return false;
    }
    ApplyLookPacket(context, kRemovalPacket, IdPayload(kUnseenId));
    if (GetSalonLook(world, kUnseenId).first != -1) return false;
    ApplyLookPacket(context, kSalonPacket, BuildTestHeadMetadataPacket(kLocalId, kNone, kNone));
    if (GetSalonLook(world, 0).first != -1 || GetSalonLook(world, kLocalId).first != -1) return false;

    // Sends the opening profile packet again, which replaces the self-click profile this group put
    // on the page.
    ApplyLookPacket(context, kProfilePacket, state.second_profile_packet);
    ReportSelfTestOk(
        "self-click and status share New face/hair; remote identity, changes, clear, map and session reset stay "
        "isolated.");
    return true;
}

bool RunArmourMetadataGroup(SelfTestContext& context, SelfTestState&) {
    // The number of body looks decides how far the group goes: below 257 nothing is tested, from
    // 257 the own armour, and from 461 also the inspected profile.
    const std::uint64_t looks = GetAssetStatistics(context.view).body_looks;
    if (looks < kWideArmourLooks) return true;
    if (!WideArmourSurvivesByteLook(context, looks)) return false;
    ReportSelfTestOk("16-bit armor metadata survives byte appearance refresh.");
    if (looks < kInspectedArmourLooks) return true;
    if (!InspectedProfileFollowsWorld(context)) return false;
    ReportSelfTestOk("inspected skin459 and dye match world, both packet orders, changes and unequip.");
    return true;
}

bool RunMantleAndWideSpellGroup(SelfTestContext& context, SelfTestState&) {
    const WorldState& world = context.world;
    // Without the first mantle look there is no mantle art to test, and the group passes; the wide
    // spell checks are skipped with it.
    if (!IsValidMantleLook(world, kFirstMantle)) return true;
    if (!IdleRowsRunAtHalfSpeed() || !MantleIdleStepsLast200Ms(context.view)) return false;
    ReportSelfTestOk("mantle idle200ms for163models/4directions; walking/seated/action clocks unchanged.");

    const std::uint32_t own = GetOwnCharacterId(context.session);
    // Wears every mantle in turn with dye 17, reading look and dye back each time. The character
    // ends on 1162, and the packet checks that follow take it off.
    for (std::int32_t look = kFirstMantle; look <= kLastMantle; ++look) {
        if (!Mantle(context, own, static_cast<std::uint16_t>(look), 17) ||
            GetMantleLook(world, own) != Look{look, 17}) {
            return ReportSelfTestFailure("mantle local range/dye.");
        }
    }
    if (!MantlePacketsHold(context, own) || !WideSpellsStartOneEffect(context, own)) return false;
    ReportSelfTestOk("wide spell256..741 actor/tile packets retain IDs, durations and validation.");
    ReportSelfTestOk(
        "mantle163 models, local/remote/dye, pending spawn, refresh, unequip, invalid packets and removed-generation "
        "isolation.");
    return true;
}

bool RunCrownGroup(SelfTestContext& context, SelfTestState&) {
    WorldState& world = context.world;
    const std::uint32_t own = GetOwnCharacterId(context.session);
    // Kept so the crown worn before the group can be put back once the removal check has left the
    // head bare.
    const std::int32_t start_crown = GetLocalCrownLook(world);
    if (!Crown(context, own, kClassicCrown) || GetLocalCrownLook(world) != kClassicCrown) {
        return ReportSelfTestFailure("crown network appearance.");
    }
    // The own id and 0 must find the same crown, and an id that no character has must give -1 with
    // colour 0.
    if (GetCrownLook(world, own) != Look{kClassicCrown, 0} || GetCrownLook(world, 0) != Look{kClassicCrown, 0} ||
        GetCrownLook(world, kNoSuchCharacter) != Look{-1, 0}) {
        return ReportSelfTestFailure("clicked self crown lookup.");
    }
    if (Crown(context, own, kPastClassicCrowns)) return ReportSelfTestFailure("invalid crown accepted.");
    if (IsCrownBankLoaded(context.view) && !HdCrownRangeHolds(context, own)) return false;
    if (!Crown(context, own, kNone) || GetLocalCrownLook(world) != -1) return ReportSelfTestFailure("crown remove.");
    if (GetCrownLook(world, own).first != -1) return false;
    // Restores the starting crown directly in the world, not by packet. Only the look was saved,
    // so the colour comes from the options. This happens before the remote checks, which do not
    // touch the own crown.
    SetCrownLook(world, 0, true, start_crown, context.options.crown_color);

    if (!PendingCrownHolds(context)) return false;
    ReportSelfTestOk("status crown lookup matches self/other, dye, refresh and unequip.");
    return true;
}
