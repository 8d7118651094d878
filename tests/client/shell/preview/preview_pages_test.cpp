// Choosing a preview page: the ordered tests with their traps, every listed name reaching a family, the three
// number readers, the idioms the set-ups share, and the end of a run whose family has no set-up yet.
#include "client/shell/preview/preview_pages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "client/data/sprites/running_effects.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "tests/client/session/world_fixture.h"
#include "tests/client/shell/preview/preview_page_names.h"

namespace {

using F = PreviewFamily;

// Several names fit more than one prefix, so the order of the tests matters: group-names belongs
// to the character sheet but group-names-hd to the names, and playerprofile-skin-late must be
// caught before the general playerprofile pages. Some names must match whole: halloween-L is a
// page, halloween-Lx is not.
TEST(PreviewPages, TheFirstMatchingTestDecides) {
    const struct {
        // A std::string, so that the case with an embedded zero byte keeps all seven characters.
        // As a plain C string it would end at the zero and match items.
        std::string page;
        PreviewFamily family;
    } cases[] = {
        {"", F::None},
        {"no-such-page", F::None},
        {"Items", F::None},   // byte for byte: no case folding
        {" items", F::None},  // and no trimming
        {"items ", F::None},
        {std::string("items\0x", 7), F::None},
        {std::string(100000, 'i'), F::None},
        {"items", F::Inventory},
        {"items2", F::Inventory},
        {"item-icons-", F::Inventory},
        {"item-icons-12abc", F::Inventory},
        {"group-names", F::CharacterSheet},  // before the group pages of the name family
        {"group-names-hd", F::Names},
        {"group-markers-hover-self-hd", F::Names},
        {"group-x", F::None},  // the group family is reached only through the name pages
        {"playerprofile-skin-late", F::ProfileSkinAndCrown},
        {"playerprofile-crown-page", F::ProfileSkinAndCrown},
        {"playerprofile", F::CharacterSheet},
        {"playerprofile-legend-scroll-empty", F::CharacterSheet},
        {"salon-new", F::NpcMenu},
        {"salon-full-face-3", F::Salon},
        {"salon-color-7", F::SalonColour},
        {"state3look59-sample", F::AppearanceState},
        {"halloween-L", F::WeaponPoseExpression},
        {"halloween-Lx", F::None},
        {"halloween-review-solo-player", F::CharacterReview},
        {"halloween-penduduk-candle", F::Villagers},
        {"tab-npc-locked", F::NpcTab},
        {"logout", F::OptionDialogs},
        {"logout-shiftq", F::Logout},
        {"login-graphics-world-hd", F::Login},
        {"local-auction-gm2-sell", F::LocalAuction},
        {"mantle-live2", F::MantleLive},
        // Pages without a set-up of this list: the frame loop and the start-up read them.
        {"mantle-idle", F::None},
        {"cursor", F::None},
        {"loading-art", F::None},
        {"multiclient-timing", F::None},
        {"performance", F::None},
    };
    for (const auto& c : cases) {
        // The message is cut to 40 characters because one case is 100000 letters long.
        EXPECT_EQ(ChoosePreviewFamily(c.page), c.family) << c.page.substr(0, 40);
    }
}

TEST(PreviewPages, EveryListedPageReachesAFamily) {
    // Proves only that no listed name falls through to None; which family is right for a name is
    // checked in the test above.
    for (const char* page : kPreviewPageNames) EXPECT_NE(ChoosePreviewFamily(page), F::None) << page;
}

// The lenient readers skip leading blanks, stop at the first character that is no digit, read 0
// when there is none and hold overflow at the type's limit. The strict reader takes a sign but
// refuses blanks, trailing text, empty input and overflow.
TEST(PreviewPages, NumbersAreReadAsTheirFamiliesAsk) {
    const struct {
        const char* text;
        std::int32_t lenient;
        // A negative number wraps modulo 2^32, so -12 gives 4294967284. One too large in size
        // gives UINT_MAX, whatever its sign.
        std::uint32_t lenient_unsigned;
        bool strict_ok;
        std::int32_t strict;  // the value after the strict reader; 77 is the default it keeps on failure
    } cases[] = {
        {"+5", 5, 5, true, 5},
        {" 7x", 7, 7, false, 77},
        {"x", 0, 0, false, 77},
        {"", 0, 0, false, 77},
        {"-", 0, 0, false, 77},
        {"-12", -12, 4294967284u, true, -12},
        {"99999999999", INT_MAX, UINT_MAX, false, 77},
        {"-99999999999", INT_MIN, UINT_MAX, false, 77},
        {"2147483647", INT_MAX, 2147483647u, true, INT_MAX},
        {"2147483648", INT_MAX, 2147483648u, false, 77},
        {"-2147483648", INT_MIN, 2147483648u, true, INT_MIN},
        {"\t 42", 42, 42, false, 77},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadLenientPageNumber(c.text), c.lenient) << '"' << c.text << '"';
        EXPECT_EQ(ReadLenientUnsignedPageNumber(c.text), c.lenient_unsigned) << '"' << c.text << '"';
        // Set afresh for each case, so a value left by an earlier success cannot pass for the kept
        // default.
        std::int32_t value = 77;
        EXPECT_EQ(ReadStrictPageNumber(c.text, value), c.strict_ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.strict) << '"' << c.text << '"';
    }
    // After the prefix, clamped to the family's range; a name no longer than its prefix reads 0.
    EXPECT_EQ(ReadPageNumberAfter("totem-9", 6, 0, 4), 4);
    EXPECT_EQ(ReadPageNumberAfter("totem-x", 6, 0, 4), 0);
    EXPECT_EQ(ReadPageNumberAfter("totem-", 6, 0, 4), 0);
    // The prefix has 14 characters, and the 3 after it is raised to the lower bound 9.
    EXPECT_EQ(ReadPageNumberAfter("hd-expression-3", 14, 9, 24), 9);
    // A name shorter than its prefix reads as 0, which the range 1 to 4 then lifts to 1.
    EXPECT_EQ(ReadPageNumberAfter("tot", 6, 1, 4), 1);
}

// Negative armour, face, hair colour and weapon number become 0, while a negative shield becomes
// -1. Facing keeps its two low bits, so -1 turns into 3 and 6 into 2.
TEST(PreviewPages, TheLocalLookIsReplacedWhole) {
    TestWorld t;
    // Set beforehand because the first look, in state 3, must leave the flag as it finds it; the
    // second look, in state 0, must clear it.
    t.world.local.appearance.mount_active = true;
    SetPreviewLocalLook(t.world, {-4, -1, -2, -3, -1, 3, WeaponKind::Bow, -9, -1, -7, -1, 58, 2});
    EXPECT_EQ(GetLocalArmorLook(t.world), 0);
    EXPECT_EQ(GetLocalFace(t.world), 0);
    EXPECT_EQ(GetLocalHairColor(t.world), 0);
    EXPECT_EQ(GetLocalFacing(t.world), 3);
    EXPECT_EQ(t.world.local.appearance.weapon_kind, WeaponKind::Bow);
    EXPECT_EQ(t.world.local.appearance.weapon_number, 0);
    EXPECT_EQ(t.world.local.appearance.shield, -1);
    EXPECT_EQ(GetLocalDisguiseLook(t.world), 58);
    EXPECT_TRUE(t.world.local.appearance.mount_active);  // riding keeps the riding flag

    SetPreviewLocalLook(t.world, {561, 2, 65, 7, 6, 0, WeaponKind::Sword, 12, 1, 3, 0, 0, 0});
    EXPECT_FALSE(t.world.local.appearance.mount_active);
    EXPECT_EQ(GetLocalArmorLook(t.world), 561);
    EXPECT_EQ(GetLocalFace(t.world), 65);
    EXPECT_EQ(GetLocalFacing(t.world), 2);
    EXPECT_EQ(t.world.local.appearance.shield, 3);
}

// Sample positions are offsets from the local cell: (-7, -4) from (10, 10) is (3, 6), and the
// creature's (-4, -1) is (6, 9).
TEST(PreviewPages, SamplesStandAroundTheLocalCellAndEmptyingTakesThemAll) {
    TestWorld t;
    t.Place(10, 10);
    AddSampleCharacter(t.world, {0x600000, -7, -4, 561, 65, -1, 3, "561"});
    AddSampleCharacter(t.world, {0x600001, 3, 0, 562, 0, 2, 0, ""});
    AddSampleCreature(t.world, {0x711000, -4, -1, 14, 0, 5, "Look 14"});
    AddOrUpdateGroundItem(t.world, GroundItemEntity{77, 11, 11, 3, 0});

    const CharacterEntity* first = FindCharacter(t.world, 0x600000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 3);
    EXPECT_EQ(first->y, 6);
    EXPECT_EQ(first->direction, 3);
    EXPECT_EQ(first->appearance.armour, 561);
    EXPECT_EQ(first->appearance.shield, -1);
    EXPECT_EQ(first->step_ms, 400u);
    EXPECT_TRUE(first->name_present);
    // An empty name means that no name is shown as present, unlike the first sample's.
    EXPECT_FALSE(FindCharacter(t.world, 0x600001)->name_present);
    const CreatureEntity* creature = FindCreature(t.world, 0x711000);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->x, 6);
    EXPECT_EQ(creature->y, 9);
    // The sample asks for direction 5, which wraps at four to 1.
    EXPECT_EQ(creature->direction, 1);

    EmptyPreviewWorld(t.world);
    EXPECT_EQ(GetCharacterCount(t.world), 0u);
    EXPECT_EQ(GetCreatureCount(t.world), 0u);
    // Emptying takes characters and creatures only; the item on the ground stays.
    EXPECT_EQ(GetGroundItemCount(t.world), 1u);
}

// One byte is too little for the four-byte id of packet 0x05, so the same bad packet goes through
// both calls. The plain one drops the refusal and leaves the error text empty; the required one
// returns false and fills it. A full id is then accepted and becomes the session's own.
TEST(PreviewPages, ARefusedSamplePacketIsIgnoredUnlessThePageNeedsIt) {
    TestSession t;
    std::string error;
    ApplySamplePacket(t.session, 0x05, {1}, error);
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(ApplyRequiredSamplePacket(t.session, 0x05, {1}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(ApplyRequiredSamplePacket(t.session, 0x05, U32(8192), error)) << error;
    EXPECT_EQ(GetOwnCharacterId(t.session), 8192u);
}

// Passing the chain means returning true with no error, even though no set-up ran. That differs
// from a refused packet on a live page, which returns false.
TEST(PreviewPages, AnUnknownNameChangesNothingAndThePagesSetUpOnceTheWindowIsOpenPassTheChain) {
    TestSession t;
    UiState ui;
    InitUiState(ui);
    EffectPlayer effects;
    InitEffectPlayer(effects);
    CommandLineOptions options;
    std::string error;
    // A marker: a set-up that emptied the world or added actors would move the count away from 1.
    AddSampleCharacter(t.world, {0x600000, 1, 0, 1, 0, 2, 0, ""});

    PreviewPage unknown{"no-such-page", options, t.view, t.world, t.session, ui, effects, error};
    EXPECT_TRUE(SetUpPreviewPage(unknown));
    EXPECT_EQ(GetCharacterCount(t.world), 1u);
    EXPECT_TRUE(error.empty());

    // Their set-up needs the game window: the chain leaves the state as it is.
    for (const char* page :
         {"login-boot", "logout-login", "chat-forward-delete", "gm-light", "local-auction-gm2-live"}) {
        // The pages share one world and session, so a change made by an earlier page would still
        // show in the checks of the later ones.
        PreviewPage later{page, options, t.view, t.world, t.session, ui, effects, error};
        EXPECT_TRUE(SetUpPreviewPage(later)) << page;
        EXPECT_TRUE(error.empty()) << page << ": " << error;
        EXPECT_EQ(GetCharacterCount(t.world), 1u) << page;
    }
}

}  // namespace
