// The character, look and HD pose pages: the local character and rows of sample actors in given armours, faces,
// hair colours, weapons, mounts and poses, another player's profile with an armour, crown or mantle, and creatures
// of one look in four directions. The looks travel as server packets through the dispatcher, as in play.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "client/render/world/preview_settings.h"
#include "client/session/connection/payload_io.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/preview/preview_page_setups.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/panel/character_pages.h"

namespace {

// Ids of the sample entities. The bases are counted upwards from: the review and salon pages use
// base + 0 to base + 5, the creatures base + 0 to base + 3. Keep the ranges apart, as characters
// and creatures are found again by id.
constexpr std::uint32_t kOwnId = 8192;
constexpr std::uint32_t kOtherPlayerId = 4099;
constexpr std::uint32_t kReviewActorBase = 0x600000;
constexpr std::uint32_t kSalonActorBase = 0x610000;
constexpr std::uint32_t kProfileActorId = 40977;
constexpr std::uint32_t kSecondRiderId = 0x330056;
constexpr std::uint32_t kMonsterBase = 0x711000;
// Stands for "nothing" in several 16-bit look fields: the disguise of a hidden character, the
// weapon in 0x1D and the crown in 0x8A.
constexpr std::uint16_t kNoneU16 = 0xFFFF;
constexpr std::uint16_t kReviewMount = 58;
constexpr std::uint32_t kActionMs = 1000;

// Action numbers as StartLocalAction and StartEntityAction take them; the page code also passes
// others, such as 22, directly.
constexpr std::uint8_t kSwing = 1;
constexpr std::uint8_t kCast = 6;
constexpr std::uint8_t kSmile = 11;

// Finds the part anywhere in the name and minds upper and lower case. Parts can overlap: a name
// with "mount58" also has "mount", so both flags are set for it.
bool PageHas(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

// max(0, F) modulo 4.
std::int32_t Facing(const CommandLineOptions& options) {
    // The lower bound comes first because the remainder of a negative number is negative in C++:
    // -1 % 4 is -1, which is no direction.
    return std::max(0, options.facing) % 4;
}

// A negative head style means that none was given; SetUpEmotionPage and SetUpAppearanceStatePage
// test for that themselves instead of using 0.
std::int32_t HeadOrZero(const CommandLineOptions& options) {
    return std::max(0, options.head_style);
}

// For packets a page can do without: nothing is returned, so the set-up carries on whatever comes
// of the packet. SetUpMantleLivePage uses ApplyRequiredSamplePacket where a refusal must end the
// run.
void Send(PreviewPage& page, std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
    ApplySamplePacket(page.session, opcode, payload, page.error);
}

// Must come before packets addressed to kOwnId, because it is what makes that id the local
// character's. Pages that skip it ask the session for the id instead.
void SendOwnId(PreviewPage& page) {
    Send(page, 0x05, BuildOwnIdPayload(kOwnId));
}

// The local character in look B, face H+ and hair colour C with the given state, weapon and disguise.
PreviewLook OptionLook(const CommandLineOptions& options, std::uint8_t state) {
    PreviewLook look;
    look.armour = options.body_style;
    look.face = HeadOrZero(options);
    look.hair_colour = options.head_color;
    look.direction = Facing(options);
    look.state = state;
    return look;
}

// The look that hides the local character while the actors are shown: disguised as nothing.
PreviewLook HiddenLook(std::int32_t face, std::int32_t direction) {
    PreviewLook look;
    look.face = face;
    look.direction = direction;
    look.state = kStateDisguised;
    look.disguise = kNoneU16;
    return look;
}

// The action a page's modifiers ask for; 0 for none. With the marker, the number after it replaces it.
std::uint8_t ModifierAction(std::string_view name, std::string_view marker, std::int32_t low, std::uint8_t action) {
    const std::size_t at = name.find(marker);
    if (at == std::string_view::npos) return action;
    return static_cast<std::uint8_t>(ReadPageNumberAfter(name, at + marker.size(), low, 24));
}

// 0x1D: id, a zero word, state, face, hair colour, armour, armour colour, weapon (0xFFFF none), weapon colour,
// shield (255 none), shield colour.
struct AppearanceBytes {
    std::uint32_t id = kOwnId;
    std::uint8_t state = 0;
    std::uint8_t face = 6;
    std::uint8_t hair_colour = 2;
    std::uint8_t armour = 3;
    std::uint8_t armour_colour = 4;
};

// Always 16 bytes: 4 for the id, 2 zero, 5 for the look, 2 for the weapon and 3 for weapon colour,
// shield and shield colour. Weapon and shield are sent as none.
std::vector<std::uint8_t> BuildAppearancePayload(const AppearanceBytes& look) {
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, look.id);
    AppendBe16(payload, 0);
    payload.insert(payload.end(), {look.state, look.face, look.hair_colour, look.armour, look.armour_colour});
    AppendBe16(payload, kNoneU16);
    payload.insert(payload.end(), {0, 255, 0});
    return payload;
}

// Stops at the ends where a plain cast would wrap: 300 becomes 255, not 44, and -1 becomes 0.
std::uint8_t ClampToByte(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// Four bytes, highest first: 8192 travels as 0, 0, 32, 0.
std::vector<std::uint8_t> BuildOwnIdPayload(std::uint32_t id) {
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, id);
    return payload;
}

// Nine bytes, led by a fixed 1. Face and hair colour travel together, so a caller that wants to
// show one must still choose a value for the other.
std::vector<std::uint8_t> BuildSalonPayload(std::uint32_t id, std::uint16_t face, std::uint16_t hair_colour) {
    std::vector<std::uint8_t> payload{1};
    AppendBe32(payload, id);
    AppendBe16(payload, face);
    AppendBe16(payload, hair_colour);
    return payload;
}

// One layout of seven bytes for three packets: armour (0x8B), crown (0x8A) and mantle (0x8E). The
// opcode given to the sender decides which it is.
std::vector<std::uint8_t> BuildIdLookColourPayload(std::uint32_t id, std::uint16_t look, std::uint8_t colour) {
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, id);
    AppendBe16(payload, look);
    payload.push_back(colour);
    return payload;
}

// Differs from BuildIdLookColourPayload by the byte 1 between id and look, so the two are not
// interchangeable.
std::vector<std::uint8_t> BuildMountPayload(std::uint32_t id, std::uint16_t look, std::uint8_t colour) {
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, id);
    payload.push_back(1);
    AppendBe16(payload, look);
    payload.push_back(colour);
    return payload;
}

// The page shows either the actors or the local character, never both. The local character is
// hidden first; "-solo" with "-player" brings it back in place of the actors, and "-blank" leaves
// the scene empty whatever else the name says.
bool SetUpCharacterReviewPage(PreviewPage& page) {
    const std::string_view name = page.name;
    const CommandLineOptions& options = page.options;
    WorldState& world = page.world;
    const bool mount = PageHas(name, "mount");
    const bool mount58 = PageHas(name, "mount58");
    const bool blank = PageHas(name, "-blank");
    const bool solo = PageHas(name, "-solo");
    const bool shown_player = solo && PageHas(name, "-player");
    const std::int32_t facing = Facing(options);

    ClearEntities(world);
    SetPreviewLocalLook(world, HiddenLook(0, facing));
    // The words are tried in order, so a name with both "punch" and "cast" swings.
    const std::uint8_t action = ModifierAction(name, "expression", 9,
                                               PageHas(name, "punch")  ? kSwing
                                               : PageHas(name, "cast") ? kCast
                                               : PageHas(name, "-L")   ? std::uint8_t{22}
                                                                       : 0);

    if (shown_player && !blank) {
        PreviewLook look = OptionLook(options, mount ? kStateRiding : 0);
        look.disguise = mount58 ? kReviewMount : 0;
        SetPreviewLocalLook(world, look);
        // This page sends no own id, so it asks the session for the current one rather than
        // assuming kOwnId.
        if (mount58) SetCharacterMount(world, GetOwnCharacterId(page.session), true, true, kReviewMount, 0);
        if (action != 0) StartLocalAction(world, action, kActionMs);
    }
    if (blank || shown_player) return true;

    // Six actors, or one with "-solo". The single actor takes armour and face from the options and
    // keeps its default place.
    for (std::int32_t k = 0; k <= (solo ? 0 : 5); ++k) {
        SampleCharacter actor;
        actor.id = kReviewActorBase + static_cast<std::uint32_t>(k);
        if (solo) {
            actor.armour = options.body_style;
            actor.face = HeadOrZero(options);
        } else {
            // Two rows of three: k = 0, 1, 2 stand at -7, 0, 7 in the row at -4, and k = 3, 4, 5
            // at the same places in the row at 3.
            actor.dx = (k % 3) * 7 - 7;
            actor.dy = k < 3 ? -4 : 3;
            // Armours 561 to 566 in turn, with faces 0 and 65 alternating.
            actor.armour = 561 + k;
            actor.face = k % 2 == 1 ? 65 : 0;
        }
        actor.direction = facing;
        actor.state = mount ? kStateRiding : 0;
        actor.name = std::to_string(561 + k);
        AddSampleCharacter(world, actor);
        // The mount look is written straight into the stored entity, so the actor must have been
        // added first; the lookup may find none.
        if (CharacterEntity* added = FindCharacter(world, actor.id)) {
            added->appearance.disguise_look = mount58 ? kReviewMount : 0;
            added->appearance.mount_active = mount && mount58;
        }
        if (action != 0) StartEntityAction(world, actor.id, action, kActionMs);
    }
    return true;
}

// Sets the local look from the options, then starts an action if the exact name asks for one.
// Names without an action stand still, and only "wavy-head-mounted" rides.
bool SetUpHeadAndPrototypePage(PreviewPage& page) {
    const std::string_view name = page.name;
    const CommandLineOptions& options = page.options;
    WorldState& world = page.world;
    SetPreviewLocalLook(world, OptionLook(options, name == "wavy-head-mounted" ? kStateRiding : 0));

    if (name == "wavy-head-attack" || name == "origin-prototype-attack") StartLocalAction(world, kSwing, kActionMs);
    if (name.starts_with("wavy-head-tenun")) {
        constexpr std::uint32_t kLongSwingMs = 2400;
        StartLocalAction(world, kSwing, kLongSwingMs);
        // The name is part of the loop condition, so only "wavy-head-tenun3" runs it. The swing is
        // started four times in all, with the world advanced by 1.0 before each repeat.
        for (int round = 0; name == "wavy-head-tenun3" && round < 3; ++round) {
            AdvanceWorld(world, 1.0f);
            StartLocalAction(world, kSwing, kLongSwingMs);
        }
    }
    if (name == "wavy-head-emotion" || name == "origin-prototype-emotion") StartLocalAction(world, 15, kActionMs);
    if (name == "origin-prototype-cast") StartLocalAction(world, kCast, kActionMs);

    if (name == "origin-prototype") {
        AddSampleCharacter(world, {kProfileActorId, 3, 0, 1, 65, Facing(options), 0, "Classic"});
    } else if (name == "hd-profile-actors") {
        // Two unnamed actors on either side of the local character, alike in face and direction,
        // with armours 350 and 50.
        AddSampleCharacter(world, {kProfileActorId, -5, 0, 350, 0, 2, 0, ""});
        AddSampleCharacter(world, {kProfileActorId + 1, 5, 0, 50, 0, 2, 0, ""});
    }
    return true;
}

namespace {

// Both limits are exclusive: faces run from 0 to 38 and hair colours from 0 to 173. ReadSalonPair
// writes those last values out, so they must change together.
constexpr std::int32_t kSalonFaceLimit = 39;
constexpr std::int32_t kSalonHairLimit = 174;
constexpr std::size_t kSalonPrefix = 16;  // "salon-full-face-", "salon-full-hair-", "salon-full-look-"

// The face and hair grids: up to six actors with consecutive faces or hair colours from N on.
void SetUpSalonGrid(PreviewPage& page, bool faces) {
    WorldState& world = page.world;
    const std::int32_t limit = faces ? kSalonFaceLimit : kSalonHairLimit;
    // Read leniently, then kept within the grid, so that k + N can neither wrap nor overflow.
    const std::int32_t first = ReadPageNumberAfter(page.name, kSalonPrefix, 0, limit);
    ClearEntities(world);
    SetPreviewLocalLook(world, HiddenLook(65, 2));
    // The grid stops at the limit instead of repeating: faces from 36 give three actors (36, 37,
    // 38), and a start of 39 gives none.
    for (std::int32_t k = 0; k + first < limit && k <= 5; ++k) {
        const std::uint32_t id = kSalonActorBase + static_cast<std::uint32_t>(k);
        AddSampleCharacter(world, {id, (k % 3) * 7 - 7, k < 3 ? -3 : 3, 0, 65, 2, 0, ""});
        const auto value = static_cast<std::uint16_t>(first + k);
        // Sent after the actor is added, since the packet names it by id. The value not being
        // shown is 0 for the whole grid, so that only one thing varies.
        Send(page, 0x8C, faces ? BuildSalonPayload(id, value, 0) : BuildSalonPayload(id, 0, value));
    }
}

// "salon-full-look-F-H": both numbers must read and be joined by a dash, or the default pair stays.
std::pair<std::int32_t, std::int32_t> ReadSalonPair(std::string_view name) {
    std::pair<std::int32_t, std::int32_t> pair{38, 173};
    if (!name.starts_with("salon-full-look-")) return pair;
    const std::string_view rest = name.substr(kSalonPrefix);
    // The search starts at the second character, so a leading minus is taken as a sign and not as
    // the dash between the numbers.
    const std::size_t dash = rest.find('-', 1);
    std::int32_t face = 0;
    std::int32_t hair = 0;
    if (dash == std::string_view::npos || !ReadStrictPageNumber(rest.substr(0, dash), face)) return pair;
    // The hair colour is read up to the first character that is not part of the number.
    const std::string_view tail = rest.substr(dash + 1);
    // One sign at most, then digits. In "salon-full-look-12-90-punch" the tail "90-punch" is cut
    // to "90", which lets modifiers follow the pair.
    std::size_t end = tail.starts_with('-') || tail.starts_with('+') ? 1 : 0;
    while (end < tail.size() && tail[end] >= '0' && tail[end] <= '9') ++end;
    if (!ReadStrictPageNumber(tail.substr(0, end), hair)) return pair;
    // Numbers that read but lie outside are moved to the nearest end, so "salon-full-look-50-200"
    // gives 38 and 173, the same as the default pair.
    return {std::clamp(face, 0, 38), std::clamp(hair, 0, 173)};
}

}  // namespace

// The two grid families are handled and left first. The remaining names dress the local character
// through 0x8C, then add mount, action, equipment page and profile, each by its own word in the
// name, so the words can be combined.
bool SetUpSalonPage(PreviewPage& page) {
    const std::string_view name = page.name;
    if (name.starts_with("salon-full-face-") || name.starts_with("salon-full-hair-")) {
        SetUpSalonGrid(page, name.starts_with("salon-full-face-"));
        return true;
    }
    const CommandLineOptions& options = page.options;
    WorldState& world = page.world;
    const bool mount = PageHas(name, "mount");
    ClearEntities(world);
    // Gives the local character the id that the salon packet and the mount call below use.
    SendOwnId(page);
    PreviewLook look = OptionLook(options, mount ? kStateRiding : 0);
    // Replaces the head style from the options, so the face on show comes from the salon packet
    // and not from the command line.
    look.face = 65;
    SetPreviewLocalLook(world, look);

    // Named copies: a lambda may not capture structured bindings under every compiler the project builds with.
    const auto [salon_face, salon_hair] = ReadSalonPair(name);
    const auto face = static_cast<std::uint16_t>(salon_face);
    const auto hair = static_cast<std::uint16_t>(salon_hair);
    const auto salon = [&](std::uint32_t id) { Send(page, 0x8C, BuildSalonPayload(id, face, hair)); };
    salon(kOwnId);
    if (mount) SetCharacterMount(world, kOwnId, true, true, kReviewMount, 0);

    // Here the number after the marker is read from 11 up, where the review page starts at 9.
    const std::uint8_t action = ModifierAction(name, "-expression-", 11,
                                               PageHas(name, "punch")   ? kSwing
                                               : PageHas(name, "cast")  ? kCast
                                               : PageHas(name, "smile") ? kSmile
                                               : PageHas(name, "-L")    ? std::uint8_t{22}
                                                                        : 0);
    if (action != 0) StartLocalAction(world, action, kActionMs);
    if (PageHas(name, "paper")) ShowOwnEquipmentPage(page.ui);

    // If a name has both words, the own profile wins.
    const bool self_profile = PageHas(name, "self-profile");
    if (self_profile || PageHas(name, "other-profile")) {
        const std::uint32_t profile = self_profile ? kOwnId : kOtherPlayerId;
        // The other player's face and hair go out before the profile that shows them; the local
        // character had its own above.
        if (!self_profile) salon(kOtherPlayerId);
        Send(page, 0x34, BuildSampleProfileWithLookPacket(profile, static_cast<std::uint8_t>(options.body_style), 0));
        // Turns the page only after the profile packet, as there is no profile to turn before it.
        if (PageHas(name, "-page")) NextCharacterPage(page.ui);
    }
    return true;
}

// Weapons need both the kind and the number, so the option is split first and the local look set
// from it; the name then chooses a pose, an expression or an action.
bool SetUpWeaponPoseExpressionPage(PreviewPage& page) {
    const std::string_view name = page.name;
    const CommandLineOptions& options = page.options;
    WorldState& world = page.world;
    PreviewLook look = OptionLook(options, 0);
    // The ten thousands choose the kind and the rest is the number: 20005 is bow 5 and 10012 is
    // spear 12. A negative option becomes sword 0, and values from 40000 on stay fans.
    const std::int32_t weapon = std::max(0, options.weapon_look);
    look.weapon_kind = weapon >= 30000   ? WeaponKind::Fan
                       : weapon >= 20000 ? WeaponKind::Bow
                       : weapon >= 10000 ? WeaponKind::Spear
                                         : WeaponKind::Sword;
    look.weapon_number = weapon % 10000;
    SetPreviewLocalLook(world, look);

    if (name.starts_with("halloween-pose-")) {
        const std::int32_t pose = ReadPageNumberAfter(name, 15, 0, 99);
        SetLocalPoseOverride(page.view, pose);
        // Poses 80 to 91 are shown riding. This look replaces the one set above and is built
        // without the weapon from the options.
        if (pose >= 80 && pose <= 91) SetPreviewLocalLook(world, OptionLook(options, kStateRiding));
        // Pose 95 and the poses from 96 to 99 need an action running as well; the other poses are
        // held by the override alone.
        if (pose == 95) StartLocalAction(world, 20, kActionMs);
        if (pose >= 96) StartLocalAction(world, 24, kActionMs);
    } else if (name.starts_with("hd-expression-")) {
        // 14 is the length of "hd-expression-"; the number is read with the bounds 9 and 24.
        StartLocalAction(world, static_cast<std::uint8_t>(ReadPageNumberAfter(name, 14, 9, 24)), kActionMs);
    } else if (name == "weapon-preview-attack") {
        StartLocalAction(world, kSwing, kActionMs);
    } else if (name == "halloween-cast") {
        StartLocalAction(world, kCast, kActionMs);
    } else if (name == "halloween-L") {
        StartLocalAction(world, 22, kActionMs);
    }
    return true;
}

bool SetUpMantleLivePage(PreviewPage& page) {
    AddSampleCharacter(page.world, {kOtherPlayerId, 2, 0, 0, 3, 0, 0, ""});
    // The packet's look number lies 1000 above the option: mantle 5 is sent as 1005.
    const auto look = static_cast<std::uint16_t>(page.options.mantle_look + 1000);
    // The mantle is what this page is for, so a refusal ends the run with the text in page.error,
    // and the profile is not sent.
    if (!ApplyRequiredSamplePacket(page.session, 0x8E, BuildIdLookColourPayload(kOtherPlayerId, look, 0), page.error)) {
        return false;
    }
    Send(page, 0x34, BuildSampleProfileWithLookPacket(kOtherPlayerId, 0, 0));
    return true;
}

// Shows another player both in the world and in the profile. The names differ in when the armour
// packet arrives relative to the profile: before it, after it ("-late") or not at all ("-raw").
// The crown pages then send a second profile and the crown.
bool SetUpProfileSkinAndCrownPage(PreviewPage& page) {
    const std::string_view name = page.name;
    const CommandLineOptions& options = page.options;
    WorldState& world = page.world;
    const auto armour = static_cast<std::uint16_t>(std::clamp(options.body_style, 0, 566));
    const auto dye = static_cast<std::uint8_t>(options.head_color);

    AddSampleCharacter(world, {kOtherPlayerId, 3, 0, armour, 10, 2, 0, ""});
    // Colour, weapon and shield are written into the entity itself, so the actor in the world
    // wears them even when no armour packet is sent.
    if (CharacterEntity* actor = FindCharacter(world, kOtherPlayerId)) {
        actor->appearance.armour_colour = dye;
        actor->appearance.weapon_kind = WeaponKind::Sword;
        actor->appearance.weapon_number = 5;
        actor->appearance.shield = 3;
    }
    const std::vector<std::uint8_t> armour_packet = BuildIdLookColourPayload(kOtherPlayerId, armour, dye);
    const bool late = name == "playerprofile-skin-late";
    const bool raw = name == "playerprofile-skin-raw";
    if (!late && !raw) Send(page, 0x8B, armour_packet);
    Send(page, 0x34, BuildSampleProfileWithLookPacket(kOtherPlayerId, armour, 3));
    // Sent with the profile already there, so this page shows whether an open profile follows a
    // change of armour.
    if (late) Send(page, 0x8B, armour_packet);

    if (name.starts_with("playerprofile-crown")) {
        SamplePayload profile = BuildSamplePlayerProfilePacket(2, "a:Baju:Baju Cowok\nh:Topi:Mata Dewa\nCr:Crown Uji");
        // The armour look byte and the dye byte follow the five leading texts (after the 4-byte id).
        std::size_t at = 4;
        // Each text is a length byte and that many characters. With lengths 5, 0, 3, 0 and 4 the
        // offset goes from 4 to 4 + 5 + 12 = 21. The size test keeps the walk from reading past
        // the end.
        for (int text = 0; text < 5 && at < profile.size(); ++text) at += 1 + std::size_t{profile[at]};
        // Both bytes must lie inside the packet; otherwise it is sent as built.
        if (at + 1 < profile.size()) {
            profile[at] = static_cast<std::uint8_t>(armour);
            profile[at + 1] = dye;
        }
        Send(page, 0x34, profile);
        // A negative option asks for no crown, sent as 0xFFFF.
        const auto crown = static_cast<std::uint16_t>(options.crown_look < 0 ? kNoneU16 : options.crown_look);
        Send(page, 0x8A,
             BuildIdLookColourPayload(kOtherPlayerId, crown, static_cast<std::uint8_t>(options.crown_color)));
        if (name == "playerprofile-crown-page") NextCharacterPage(page.ui);
    }
    return true;
}

bool SetUpEmotionPage(PreviewPage& page) {
    // The names are compared whole, and some share an action: "emotionm" and "emotion9" both start
    // 9. A name that is not in the table shows the character standing.
    static constexpr std::pair<std::string_view, std::uint8_t> kActions[] = {
        {"emotioni", 19},  {"emotionl", 22}, {"emotionm", 9},  {"emotionn", 10}, {"emotion9", 9},
        {"emotion10", 10}, {"emotiono", 23}, {"emotionp", 24}, {"emotiond", 14},
    };
    const CommandLineOptions& options = page.options;
    PreviewLook look;
    // Without a head style the whole look is a fixed one, and the body and hair options are not
    // used. Head style 0 counts as given.
    if (options.head_style < 0) {
        look.armour = 3;
        look.armour_colour = 4;
        look.face = 6;
        look.hair_colour = 5;
    } else {
        look.armour = options.body_style;
        look.face = options.head_style;
        look.hair_colour = options.head_color;
    }
    // With no facing given this page uses direction 2, where Facing would give 0.
    look.direction = options.facing < 0 ? 2 : options.facing % 4;
    look.weapon_kind = WeaponKind::Sword;
    look.weapon_number = 1;
    look.weapon_colour = 2;
    look.shield = 2;
    look.shield_colour = 1;
    SetPreviewLocalLook(page.world, look);
    for (const auto& [name, action] : kActions) {
        if (page.name == name) StartLocalAction(page.world, action, kActionMs);
    }
    return true;
}

bool SetUpSalonColourPage(PreviewPage& page) {
    // A page without a readable number uses colour 0.
    const auto colour = static_cast<std::uint8_t>(ReadLenientPageNumber(page.name.substr(12)));
    AppearanceBytes look;
    // No own id is sent here, so the packet is addressed to the id the session already has.
    look.id = GetOwnCharacterId(page.session);
    look.hair_colour = colour;
    look.armour_colour = colour;
    Send(page, 0x1D, BuildAppearancePayload(look));
    StartLocalAction(page.world, 0, 0);
    return true;
}

// Plays the packets that put the local character on a mount: own id, standing look, riding look,
// then for some names the mount itself. "state1" sends a single look in state 1 and ends there.
bool SetUpAppearanceStatePage(PreviewPage& page) {
    const std::string_view name = page.name;
    const CommandLineOptions& options = page.options;
    SendOwnId(page);
    if (name == "state1") {
        Send(page, 0x1D, BuildAppearancePayload({kOwnId, 1, 6, 2, 3, 4}));
        return true;
    }
    // An unreadable number gives the fallback and a readable one is brought into 0 to high:
    // "mountarmor300" gives 255 and "state3native40" gives 31. The skip must equal the length of
    // the prefix that was tested, which also keeps substr inside the name.
    const auto strict = [&](std::size_t skip, std::int32_t fallback, std::int32_t high) {
        std::int32_t value = fallback;
        if (!ReadStrictPageNumber(name.substr(skip), value)) return fallback;
        return std::clamp(value, 0, high);
    };
    const bool native = name.starts_with("state3native");
    const bool look_page = name.starts_with("state3look");
    const bool mount_armour = name.starts_with("mountarmor");
    const bool normal_armour = name.starts_with("normalarmor");
    std::int32_t armour = 3;
    if (name.starts_with("state3style")) armour = strict(11, 3, 255);
    if (mount_armour) armour = strict(10, 3, 255);
    if (normal_armour) armour = strict(11, 3, 255);
    const std::int32_t colour = native ? strict(12, 4, 31) : 4;

    AppearanceBytes standing{kOwnId, 0, 6, 2, ClampToByte(armour), 4};
    AppearanceBytes riding{kOwnId, kStateRiding, 6, 2, ClampToByte(armour), ClampToByte(colour)};
    Send(page, 0x1D, BuildAppearancePayload(standing));
    // Follows the standing look, so the client goes through the change from standing to riding.
    // The "normalarmor" pages stay on foot.
    if (!normal_armour) Send(page, 0x1D, BuildAppearancePayload(riding));

    // The "state3style" and "state3native" pages stop here, riding without a mount packet.
    if (!(name == "state3" || name == "state3turtle" || look_page || mount_armour)) return true;
    // The turtle page fixes look 5, the look pages read theirs from the name, and the others use
    // 0.
    const std::int32_t mount_look = name == "state3turtle" ? 5 : look_page ? strict(10, 0, 0xFFFF) : 0;
    const auto mount_colour = static_cast<std::uint8_t>(options.mount_color);
    Send(page, 0x86, BuildMountPayload(kOwnId, static_cast<std::uint16_t>(mount_look), mount_colour));
    // With a head style given, the options replace the packet's look. The mount must be repeated
    // in the disguise fields, which carry it while riding, or the new look would lose it.
    if (options.head_style >= 0) {
        PreviewLook look = OptionLook(options, kStateRiding);
        look.face = options.head_style;
        look.disguise = static_cast<std::uint16_t>(mount_look);
        look.disguise_colour = mount_colour;
        SetPreviewLocalLook(page.world, look);
    }
    if (look_page && PageHas(name, "remote")) {
        AddSampleCharacter(page.world, {kSecondRiderId, 3, 2, 0, 0, Facing(options), 0, "Rider lain"});
        // The record of the first rider is reused, so the state stays riding and only the fields
        // assigned here differ. The actor is added beforehand because both packets name it by id.
        riding.id = kSecondRiderId;
        riding.face = ClampToByte(options.head_style < 0 ? 87 : options.head_style);
        riding.hair_colour = 0;
        riding.armour = static_cast<std::uint8_t>(options.body_style);
        riding.armour_colour = 0;
        Send(page, 0x1D, BuildAppearancePayload(riding));
        Send(page, 0x86, BuildMountPayload(kSecondRiderId, static_cast<std::uint16_t>(mount_look), mount_colour));
    }
    return true;
}

bool SetUpMonsterGridPage(PreviewPage& page) {
    const CommandLineOptions& options = page.options;
    const auto look = static_cast<std::uint16_t>(options.monster_look);
    // One creature for each direction 0 to 3, side by side at -4, -1, 2 and 5.
    for (std::int32_t j = 0; j < 4; ++j) {
        const std::uint32_t id = kMonsterBase + static_cast<std::uint32_t>(j);
        AddSampleCreature(page.world, {id, 3 * j - 4, -1, look, 0, j, "Look " + std::to_string(options.monster_look)});
        CreatureEntity* creature = FindCreature(page.world, id);
        // Below frame 1 the creatures stand still; from 1 on they are marked as moving so that the
        // walking frames are drawn.
        if (creature == nullptr || options.animation_frame < 1) continue;
        creature->moving = true;
        creature->move_start_ms = 1;
    }
    return true;
}

// Decides by the name alone and changes nothing. A "state3look" page counts only when it also has
// the second rider, which is the same "remote" test as in SetUpAppearanceStatePage.
bool PreviewCharactersWalk(std::string_view page) {
    return page.starts_with("halloween-review") || (page.starts_with("state3look") && PageHas(page, "remote"));
}
