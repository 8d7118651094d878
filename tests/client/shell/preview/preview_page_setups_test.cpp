// The set-ups of the character, look, pose, world scene and effect pages: what each sends through the dispatcher
// (opcode and payload, recorded as it goes), the actors and creatures it leaves, the actions it starts, and the
// shared scene of the controls and interaction pages.
#include "client/shell/preview/preview_page_setups.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/preview/preview_pages.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "tests/client/session/world_fixture.h"
#include "tests/support/sample_install.h"

namespace {

// One run of a page over a small open map with the local character at (10, 10); the packets it feeds are recorded.
struct PageRun : TestSession {
    // The session keeps a pointer to this state, so it has to live as long as the session does.
    // The constructor initialises it before handing over the address.
    UiState ui;
    EffectPlayer effects;
    CommandLineOptions options;
    std::string page_error;
    // Fills only while Run has recording switched on. It keeps the order across opcodes, which
    // Sent loses, so tests about packet order walk this vector directly.
    std::vector<RecordedSamplePacket> sent;
    bool result = false;

    PageRun() : TestSession(30, 30) {
        InitUiState(ui);
        InitEffectPlayer(effects);
        session.ui = &ui;
        Place(10, 10);
    }
    // Run already switches recording off at its end; this also covers a run left early, for
    // instance by an exception. The destructor body executes before sent is destroyed, so the
    // recorder is not left pointing at a dead vector.
    ~PageRun() { RecordSamplePackets(nullptr); }

    // Records around the set-up alone, so whatever a test does to prepare the world beforehand
    // stays out of sent. The verdict lands in result and the error text in page_error. Nothing
    // here empties sent or the world, so the tests build a new PageRun for every page.
    PageRun& Run(const std::string& name) {
        RecordSamplePackets(&sent);
        PreviewPage page{name, options, view, world, session, ui, effects, page_error};
        result = SetUpPreviewPage(page);
        RecordSamplePackets(nullptr);
        return *this;
    }

    // Copies the payloads of one opcode in the order they were recorded. An opcode that was not
    // sent gives an empty vector, which is how the tests state that a packet must be absent.
    std::vector<Bytes> Sent(std::uint8_t opcode) const {
        std::vector<Bytes> payloads;
        for (const RecordedSamplePacket& packet : sent) {
            if (packet.opcode == opcode) payloads.push_back(packet.payload);
        }
        return payloads;
    }
};

// Expected 0x8C payload of nine bytes: a leading 1, the four-byte id, then face and hair as two
// bytes each.
Bytes Salon(std::uint32_t id, std::uint16_t face, std::uint16_t hair) {
    return Join({{1}, U32(id), U16(face), U16(hair)});
}

// The upper ends are face 38 and hair 173: 50-200 comes out as 38 and 173, and -4 as 0. A name
// that is no proper pair, such as 12x3, also ends at 38 and 173. Grids send one packet per actor
// and stop at the upper end, so hair-170 gives the four actors 170 to 173, face--5 starts at 0 and
// gives six, and a face number far past the end gives none.
TEST(PreviewPageSetUps, SalonPagesClampTheirPairAndGrids) {
    const struct {
        std::string page;
        std::vector<Bytes> salon;
    } cases[] = {
        {"salon-full-look-50-200", {Salon(8192, 38, 173)}},
        {"salon-full-look-12x3", {Salon(8192, 38, 173)}},
        {"salon-full-look-7-9", {Salon(8192, 7, 9)}},
        {"salon-full-look--4-9", {Salon(8192, 0, 9)}},
        {"salon-full-other-profile", {Salon(8192, 38, 173), Salon(4099, 38, 173)}},
        {"salon-full-hair-170",
         {Salon(0x610000, 0, 170), Salon(0x610001, 0, 171), Salon(0x610002, 0, 172), Salon(0x610003, 0, 173)}},
        {"salon-full-face--5",
         {Salon(0x610000, 0, 0), Salon(0x610001, 1, 0), Salon(0x610002, 2, 0), Salon(0x610003, 3, 0),
          Salon(0x610004, 4, 0), Salon(0x610005, 5, 0)}},
        {"salon-full-face-99999999999", {}},
    };
    for (const auto& c : cases) {
        PageRun run;
        run.Run(c.page);
        EXPECT_TRUE(run.result) << c.page;
        EXPECT_EQ(run.Sent(0x8C), c.salon) << c.page;
        // Only the grid pages create one actor per packet. The look pages address 8192, the local
        // character, which the world's character count does not include.
        if (c.page.starts_with("salon-full-face-") || c.page.starts_with("salon-full-hair-")) {
            EXPECT_EQ(GetCharacterCount(run.world), c.salon.size()) << c.page;
        }
    }
    PageRun profile;
    // A body style of 300 does not fit in one byte; the page must still get its single profile
    // packet out.
    profile.options.body_style = 300;
    profile.Run("salon-full-self-profile-page");
    const std::vector<Bytes> profiles = profile.Sent(0x34);
    ASSERT_EQ(profiles.size(), 1u);
    // Packet 0x05 tells the session which id is its own, so the page has to send it exactly once,
    // with the id that its other packets use for the local character.
    EXPECT_EQ(profile.Sent(0x05), std::vector<Bytes>{U32(8192)});
}

// The 0x1D records: id, a zero word, state, face, hair colour, armour, armour colour, no weapon, no shield.
Bytes Appearance(std::uint32_t id, std::uint8_t state, std::uint8_t armour, std::uint8_t colour) {
    // Face 6 and hair colour 2 are fixed because no page compared through this helper changes
    // them. State, armour and armour colour are the parts a page name can move.
    return Join({U32(id), U16(0), {state, 6, 2, armour, colour}, U16(0xFFFF), {0, 255, 0}});
}

// Riding pages first send the character in state 0 and then again in state 3. The number in the
// name is limited to what its field can hold: native40 gives colour 31, style999 gives armour 255,
// look70000 gives 0xFFFF and look-2 gives 0. Text that is not a number leaves the default, as
// nativeX keeps colour 4. The native and style pages send no mount packet at all.
TEST(PreviewPageSetUps, AppearanceStatePagesSendTheirRecordsAndMount) {
    const struct {
        std::string page;
        std::vector<Bytes> appearance;
        std::vector<Bytes> mount;
    } cases[] = {
        {"mountarmor12",
         {Appearance(8192, 0, 12, 4), Appearance(8192, 3, 12, 4)},
         {Join({U32(8192), {1}, U16(0), {7}})}},
        {"normalarmor12", {Appearance(8192, 0, 12, 4)}, {}},
        {"normalarmor12x", {Appearance(8192, 0, 3, 4)}, {}},  // strict: the default stays
        {"state3native40", {Appearance(8192, 0, 3, 4), Appearance(8192, 3, 3, 31)}, {}},
        {"state3nativeX", {Appearance(8192, 0, 3, 4), Appearance(8192, 3, 3, 4)}, {}},
        {"state3style999", {Appearance(8192, 0, 255, 4), Appearance(8192, 3, 255, 4)}, {}},
        {"state3turtle", {Appearance(8192, 0, 3, 4), Appearance(8192, 3, 3, 4)}, {Join({U32(8192), {1}, U16(5), {7}})}},
        {"state3look70000",
         {Appearance(8192, 0, 3, 4), Appearance(8192, 3, 3, 4)},
         {Join({U32(8192), {1}, U16(0xFFFF), {7}})}},
        {"state3look-2", {Appearance(8192, 0, 3, 4), Appearance(8192, 3, 3, 4)}, {Join({U32(8192), {1}, U16(0), {7}})}},
    };
    for (const auto& c : cases) {
        PageRun run;
        // Comes back as the last byte of each 0x86 payload. The remote case further down leaves
        // the option alone and expects 0 there.
        run.options.mount_color = 7;
        run.Run(c.page);
        EXPECT_EQ(run.Sent(0x1D), c.appearance) << c.page;
        EXPECT_EQ(run.Sent(0x86), c.mount) << c.page;
    }

    // State 1 goes out as a single record, without the state 0 record that precedes state 3.
    PageRun state1;
    state1.Run("state1");
    EXPECT_EQ(state1.Sent(0x1D),
              std::vector<Bytes>{Join({U32(8192), U16(0), {1, 6, 2, 3, 4}, U16(0xFFFF), {0, 255, 0}})});

    // The rider is another character, 0x330056, so its records are compared as the last ones sent.
    // Armour 20 comes from the body style option, while face 87 and the zero colours differ from
    // the local character's defaults.
    PageRun remote;
    remote.options.body_style = 20;
    remote.Run("state3look-remote");
    const Bytes rider = Join({U32(0x330056), U16(0), {3, 87, 0, 20, 0}, U16(0xFFFF), {0, 255, 0}});
    EXPECT_EQ(remote.Sent(0x1D).back(), rider);
    EXPECT_EQ(remote.Sent(0x86).back(), Join({U32(0x330056), {1}, U16(0), {0}}));
    EXPECT_NE(FindCharacter(remote.world, 0x330056), nullptr);
    // The walk question is answered from the page name alone, without any set-up having run. The
    // remote page says yes, a plain look page no.
    EXPECT_TRUE(PreviewCharactersWalk("state3look-remote"));
    EXPECT_FALSE(PreviewCharactersWalk("state3look9"));
}

// Modifiers in the page name combine: one run takes an action and a mount together, another takes
// solo, a mount number and an expression number.
TEST(PreviewPageSetUps, CharacterReviewModifiersChooseActorsLookAndAction) {
    PageRun grid;
    // Facing wraps at four directions, so 5 is expected as direction 1 below.
    grid.options.facing = 5;
    grid.Run("halloween-review-punch-mount");
    ASSERT_EQ(GetCharacterCount(grid.world), 6u);
    const CharacterEntity* fourth = FindCharacter(grid.world, 0x600003);
    ASSERT_NE(fourth, nullptr);
    // Seven cells left of and three below the local character at (10, 10). The id ends in 3, and
    // the name repeats the armour number.
    EXPECT_EQ(std::make_pair(fourth->x, fourth->y), std::make_pair(3, 13));
    EXPECT_EQ(fourth->appearance.armour, 564);
    EXPECT_EQ(fourth->appearance.face, 65);
    EXPECT_EQ(fourth->appearance.state, 3);
    EXPECT_EQ(fourth->direction, 1);
    EXPECT_EQ(fourth->name, "564");
    EXPECT_EQ(fourth->action.code, 1);
    // The local character ends in state 4 here, as on the blank page, while the solo page puts it
    // in state 3.
    EXPECT_EQ(grid.world.local.appearance.state, 4);

    PageRun shown;
    shown.options.body_style = 40;
    // A negative head style must arrive as face 0, not wrap round to a large number.
    shown.options.head_style = -3;
    shown.options.head_color = 5;
    shown.Run("halloween-review-solo-player-mount58-expression99");
    EXPECT_EQ(GetCharacterCount(shown.world), 0u);
    const CharacterLook& local = shown.world.local.appearance;
    // Body style 40 becomes the armour, -3 the face 0 and 5 the hair colour; mount58 in the name
    // gives state 3 with disguise look 58.
    EXPECT_EQ(std::make_tuple(local.armour, local.face, local.hair_colour, local.state, local.disguise_look),
              std::make_tuple(40, 0, 5, std::uint8_t{3}, std::uint16_t{58}));
    EXPECT_TRUE(local.mount_active);
    // The expression number is limited to 24, so expression99 starts action 24.
    EXPECT_EQ(GetLocalAction(shown.world).code, 24);

    PageRun blank;
    // Placed before the set-up so that the count of 0 proves the page clears the world, rather
    // than merely adding nobody.
    AddSampleCharacter(blank.world, {77, 1, 0, 0, 0, 2, 0, "x"});
    blank.Run("halloween-review-blank");
    EXPECT_EQ(GetCharacterCount(blank.world), 0u);
    EXPECT_EQ(blank.world.local.appearance.state, 4);
    EXPECT_TRUE(PreviewCharactersWalk("halloween-review-blank"));
}

// Expression numbers are held to 9 to 24, so 3 and x start action 9 and 99 starts 24. Pose numbers
// are held to 0 to 99. Pose 85 puts the character in state 3 with no action, while 95 and 99 start
// the action 75 lower, 20 and 24. The letter names fit a count in which A is 11: d gives 14 and L
// gives 22. Pages that set no pose leave the override at -1.
TEST(PreviewPageSetUps, PoseAndExpressionPagesClampTheirNumbers) {
    const struct {
        std::string page;
        std::uint8_t action;
        std::uint8_t state;
        std::int32_t pose;
    } cases[] = {
        {"hd-expression-3", 9, 0, -1},    {"hd-expression-99", 24, 0, -1},
        {"hd-expression-x", 9, 0, -1},    {"halloween-pose-85", 0, 3, 85},
        {"halloween-pose-95", 20, 0, 95}, {"halloween-pose-500", 24, 0, 99},
        {"halloween-pose--4", 0, 0, 0},   {"weapon-preview-attack", 1, 0, -1},
        {"halloween-L", 22, 0, -1},       {"emotiond", 14, 0, -1},
        {"emotion10", 10, 0, -1},
    };
    for (const auto& c : cases) {
        PageRun run;
        // The leading 2 selects the kind and the remaining four digits the number, so 21234 is
        // expected as bow 1234 on the hd pages.
        run.options.weapon_look = 21234;
        run.Run(c.page);
        EXPECT_EQ(GetLocalAction(run.world).code, c.action) << c.page;
        EXPECT_EQ(run.world.local.appearance.state, c.state) << c.page;
        EXPECT_EQ(run.view.local_pose_override, c.pose) << c.page;
        if (c.page.starts_with("hd-")) {
            EXPECT_EQ(run.world.local.appearance.weapon_kind, WeaponKind::Bow);
            EXPECT_EQ(run.world.local.appearance.weapon_number, 1234);
        }
    }
}

// A live page needs its packet accepted. The refusal makes the set-up return false with the
// dispatcher's own text, compared word for word, and the profile packet 0x34 that would follow is
// not sent.
TEST(PreviewPageSetUps, ARefusedLiveMantleEndsTheRunWithTheDispatchersText) {
    PageRun run;
    run.Run("mantle-live");
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.page_error, "Look mantle 0x8E di luar aset client.");
    // The refused packet is still recorded, so the test can check what was tried. The assertion
    // must stop the test here, because the next line indexes the first payload.
    ASSERT_EQ(run.Sent(0x8E).size(), 1u);
    EXPECT_EQ(run.Sent(0x8E)[0], Join({U32(4099), U16(1000), {0}}));
    EXPECT_TRUE(run.Sent(0x34).empty());
}

// The three skin pages differ only in where the armour packet 0x8B stands: before the profile
// packet 0x34, after it, or missing. The crown page sends the profile twice and ends with 0x8A.
TEST(PreviewPageSetUps, ProfileSkinPagesOrderTheArmourPacket) {
    const struct {
        std::string page;
        std::vector<std::uint8_t> order;
    } cases[] = {
        {"playerprofile-skin", {0x8B, 0x34}},
        {"playerprofile-skin-late", {0x34, 0x8B}},
        {"playerprofile-skin-raw", {0x34}},
        {"playerprofile-crown", {0x8B, 0x34, 0x34, 0x8A}},
    };
    for (const auto& c : cases) {
        PageRun run;
        // Neither option reaches the packet as given: 900 comes out as look 566, and 260 as 4,
        // which is its low byte (260 - 256).
        run.options.body_style = 900;
        run.options.head_color = 260;
        run.Run(c.page);
        std::vector<std::uint8_t> order;
        for (const RecordedSamplePacket& packet : run.sent) order.push_back(packet.opcode);
        EXPECT_EQ(order, c.order) << c.page;
        // The raw page sends no 0x8B, so the first payload may be read only when there is one.
        if (!run.Sent(0x8B).empty()) {
            EXPECT_EQ(run.Sent(0x8B)[0], Join({U32(4099), U16(566), {4}})) << c.page;
        }
    }
}

TEST(PreviewPageSetUps, MobAndBlindPagesLeaveTheirWorldState) {
    // The creature dies with its bar at 0 and leaves; the world is then half a second on. (Without a creature
    // table the death lasts those 500 ms, so here it is gone.)
    PageRun death;
    death.Run("mobdeath");
    std::vector<std::uint8_t> order;
    for (const RecordedSamplePacket& packet : death.sent) order.push_back(packet.opcode);
    // The extra parentheses are required: the preprocessor would otherwise split the braced list
    // at its comma and see three macro arguments.
    EXPECT_EQ(order, (std::vector<std::uint8_t>{0x13, 0x0E}));
    EXPECT_EQ(death.Sent(0x13)[0], Join({U32(4097), {0, 0}, U32(4321)}));
    EXPECT_EQ(death.world.clock_ms, 500u);

    for (const auto& [page, code] : {std::pair{"mobaction", 1}, std::pair{"mobhit", 25}}) {
        // Adds the page name to every failure in this pass of the loop, since the checks below
        // carry no message of their own.
        SCOPED_TRACE(page);
        PageRun run;
        run.Run(page);
        ASSERT_EQ(run.Sent(0x1A).size(), 1u);
        // The duration travels in units of 10 ms: the 20 in the payload becomes the 200 ms checked
        // on the creature's action.
        EXPECT_EQ(run.Sent(0x1A)[0], Join({U32(4097), {static_cast<std::uint8_t>(code)}, U16(20), {0, 0}}));
        const CreatureEntity* mob = FindCreature(run.world, 4097);
        ASSERT_NE(mob, nullptr);
        EXPECT_EQ(mob->action.code, code);
        EXPECT_EQ(mob->action.duration_ms, 200u);  // still running when the page is drawn
    }

    PageRun blind;
    blind.Run("blind");
    EXPECT_TRUE(IsBlind(blind.session));
    // A second session, so the blindness left by the first page cannot decide this result.
    PageRun clear;
    clear.Run("blind-clear");
    EXPECT_FALSE(IsBlind(clear.session));
}

// Each effect page: the effect's record and the moment it stops at.
const struct EffectPageCase {
    std::string page;
    // One less than the number in the page name: effect115 plays record 114.
    std::uint32_t definition;
    // Milliseconds into the effect. The front and back pages share record 106 and differ only in
    // this moment, 220 against 900.
    std::uint64_t elapsed;
} kEffectPages[] = {
    {"effect115", 114, 220},
    {"effect107front", 106, 220},
    {"effect107back", 106, 900},
    {"effect247", 246, 120},
};

// Shared by the made-up table and the installed one. The fatal assertion guards the indexing
// below, but it leaves only this helper; the calling test carries on with its next statement.
void ExpectEffectAtItsMoment(const PageRun& run, const EffectPageCase& c) {
    ASSERT_EQ(run.effects.running.size(), 1u) << c.page;
    EXPECT_EQ(run.effects.running[0].definition, c.definition) << c.page;
    EXPECT_EQ(run.effects.running[0].entity_id, 8192u) << c.page;
    EXPECT_EQ(run.effects.running[0].elapsed_ms, c.elapsed) << c.page;
}

TEST(PreviewPageSetUps, EffectPagesStopAtTheirMoment) {
    for (const auto& c : kEffectPages) {
        PageRun run;
        // The three records sit at positions 0 to 2 of the table while the expected definitions
        // are 106, 114 and 246, so the page has to find an effect by its number, not by its
        // position. They must be in the table before Run, which starts the effect.
        for (const std::uint32_t number : {106u, 114u, 246u}) {
            EffectAnimation animation;
            animation.number = number;
            animation.overlay_frames = {EffectFrame{1, 2000, 1.0f, 0}};
            run.effects.table.animations.push_back(animation);
        }
        run.Run(c.page);
        ExpectEffectAtItsMoment(run, c);
    }
}

// The sample install's effect table holds every effect the pages start, still running at their moment.
TEST(PreviewPageSetUps, EffectPagesPlayOnTheSampleInstall) {
    for (const auto& c : kEffectPages) {
        PageRun run;
        std::string error;
        // Without the table no page could start its effect, so a failed load ends the test with
        // the loader's text.
        ASSERT_TRUE(LoadEffects(run.effects, SampleDataFolder(), error)) << error;
        run.Run(c.page);
        ExpectEffectAtItsMoment(run, c);
        // Reached even when the helper's fatal assertion fails, because that returns from the
        // helper alone.
        ReleaseEffects(run.effects);
    }
}

// A state3look59 page rides mount look 59, and the HD preview's riding key (F8) gets off and rides look 59 again.
TEST(PreviewPageSetUps, TheRidingKeyOfAState3Look59PageRidesLook59) {
    // Uses a whole ClientRun because RouteEvent takes one. Its parts start empty and are built in
    // order of need: the world on the view, the session on the world, and the UI initialised
    // before the session points to it.
    auto run = std::make_unique<ClientRun>();
    run->view.emplace();
    run->world.emplace();
    WorldState& world = *run->world;
    ConstructWorldState(world, *run->view);
    run->session.emplace();
    ConstructProtocolSession(*run->session, world);
    run->ui.emplace();
    InitUiState(*run->ui);
    run->session->ui = &*run->ui;
    run->effects.emplace();
    InitEffectPlayer(*run->effects);
    run->options.full_ui_demo = true;
    // Stored in the options rather than only passed to the set-up, as RouteEvent receives nothing
    // but the run and the event.
    run->options.ui_page = "state3look59";
    std::string error;
    PreviewPage page{run->options.ui_page, run->options, *run->view,    world,
                     *run->session,        *run->ui,     *run->effects, error};
    ASSERT_TRUE(SetUpPreviewPage(page)) << error;
    EXPECT_EQ(GetLocalState(world), 3);
    EXPECT_EQ(GetLocalDisguiseLook(world), 59);

    run->view->hd_bank.loaded = true;  // the riding key belongs to the offline HD preview
    // Zeroing the event leaves the repeat count and modifiers at 0, so it reads as a fresh, plain
    // F8 press. The same event is sent twice.
    SDL_Event f8{};
    f8.type = SDL_KEYDOWN;
    f8.key.keysym.sym = SDLK_F8;
    // The first press gets off: state 3 becomes 0 and the riding flag drops. The second must
    // restore look 59, so the look has to survive the time on foot.
    RouteEvent(*run, f8);
    EXPECT_EQ(GetLocalState(world), 0);
    EXPECT_FALSE(world.local.appearance.mount_active);
    RouteEvent(*run, f8);
    EXPECT_EQ(GetLocalState(world), 3);
    EXPECT_TRUE(world.local.appearance.mount_active);
    EXPECT_EQ(GetLocalDisguiseLook(world), 59);
    // Torn down in the reverse of the building order: the session refers to the world, and the
    // world to the view.
    DestroyProtocolSession(*run->session);
    DestroyWorldView(*run->view);
}

TEST(PreviewPageSetUps, VillagersAndTabPagesPlaceTheirNpcs) {
    PageRun villagers;
    villagers.Run("halloween-penduduk-candle");
    ASSERT_EQ(GetCharacterCount(villagers.world), 10u);
    const CharacterEntity* last = FindCharacter(villagers.world, 0x40000019);
    ASSERT_NE(last, nullptr);
    // Four cells right of and one above the local character at (10, 10).
    EXPECT_EQ(std::make_pair(last->x, last->y), std::make_pair(14, 9));
    EXPECT_EQ(last->name, "Penduduk");
    EXPECT_EQ(last->appearance.armour, 82);
    // Read from the local character, not from a villager.
    EXPECT_EQ(villagers.world.local.appearance.weapon_number, 234);

    // The human page puts a character one cell to the right. The temporary page is looked up among
    // the creatures instead, and must leave slot 1 without a spell.
    PageRun human;
    human.Run("tab-npc-human");
    ASSERT_EQ(GetCharacterCount(human.world), 1u);
    EXPECT_EQ(std::make_pair(GetCharacters(human.world)[0].x, GetCharacters(human.world)[0].y), std::make_pair(11, 10));
    PageRun temporary;
    temporary.Run("tab-npc-temp");
    EXPECT_NE(FindCreature(temporary.world, 0xD0001234), nullptr);
    std::uint8_t kind = 0;
    EXPECT_FALSE(GetSpellSlotKind(temporary.ui, 1, kind));
}

// Calls the shared scene directly instead of going through Run, so no packets are recorded here.
TEST(PreviewPageSetUps, TheSharedControlsSceneSurroundsTheLocalCharacter) {
    PageRun run;
    // The seven targets take armour 12 from this character. It stood at (15, 15), an offset of (5,
    // 5) that is absent from the expected cells, so it does not remain there beside them.
    AddSampleCharacter(run.world, {77, 5, 5, 12, 3, 2, 0, "model"});
    std::string name = "controls-command-x";
    PreviewPage page{name, run.options, run.view, run.world, run.session, run.ui, run.effects, run.page_error};
    ASSERT_TRUE(SetUpSharedControlsScene(page));
    ASSERT_EQ(GetCharacterCount(run.world), 7u);
    std::set<std::pair<int, int>> cells;
    for (const CharacterEntity& target : GetCharacters(run.world)) {
        cells.insert({target.x - 10, target.y - 10});
        EXPECT_EQ(target.appearance.armour, 12);
        // Equal previous and current cells mean that no target is in the middle of a step.
        EXPECT_EQ(std::make_pair(target.previous_x, target.previous_y), std::make_pair(target.x, target.y));
    }
    const std::set<std::pair<int, int>> expected = {{-1, 0}, {1, 0}, {0, -2}, {0, 1}, {3, 0}, {-3, 0}, {-1, 2}};
    // A set drops duplicates, so seven distinct cells together with the count of seven prove that
    // no two targets share one.
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(FindCharacter(run.world, 0x3107)->name, "Target 7");
    // The command item fills the first slot, 26 and 52; slot 2, checked last, must stay empty.
    for (const std::uint8_t slot : {std::uint8_t{1}, std::uint8_t{26}, std::uint8_t{52}}) {
        std::uint8_t kind = 0;
        EXPECT_TRUE(GetSpellSlotKind(run.ui, slot, kind));
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(GetInventoryItemName(run.ui, slot), "Command item");
    }
    std::uint8_t kind = 0;
    EXPECT_FALSE(GetSpellSlotKind(run.ui, 2, kind));
}

}  // namespace
