// The one-key commands of the game screen: each key's request on the wire and its refusal offline, what a dialog
// blocks, the open key's one-second gate, the attack and its repeat while held, arrow walking with its turn first,
// and the keys that act without text (Enter on a target, the overlays, the quit question, fullscreen).
#include "client/shell/input/single_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"
#include "client/shell/input/attack_input.h"
#include "client/shell/input/command_keys.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/shell/input/key_run.h"

namespace {

const RecordedPacket kWhisperToggle{0x1B, {1}};
const RecordedPacket kGroupToggle{0x1B, {2}};
const RecordedPacket kShoutToggle{0x1B, {3}};
const RecordedPacket kExchangeToggle{0x1B, {8}};

TEST_F(KeyRun, EachCommandKeySendsItsRequestOrSaysWhyNot) {
    const struct {
        Keys key;
        RecordedPacket sent;
        const char* refusal;
    } cases[] = {
        {{SDLK_COMMA, 0}, Decode(BuildPickUpRequest(0)), "Mengambil barang hanya tersedia saat terhubung ke server."},
        {{SDLK_COMMA, kShift},
         Decode(BuildPickUpRequest(1)),
         "Mengambil barang hanya tersedia saat terhubung ke server."},
        {{SDLK_F5, 0}, kWhisperToggle, "Pengaturan bisikan hanya tersedia saat terhubung ke server."},
        {{SDLK_F6, 0}, kShoutToggle, "Pengaturan teriakan hanya tersedia saat terhubung ke server."},
        {{SDLK_F2, 0}, Decode(BuildSubpathChatRequest()), "Subpath Chat hanya tersedia saat terhubung ke server."},
        {{SDLK_SEMICOLON, 0}, Decode(BuildLookRequest()), "Informasi hanya tersedia saat terhubung ke server."},
        {{SDLK_o, 0}, Decode(BuildOpenRequest()), "Open hanya tersedia saat terhubung ke server."},
        {{SDLK_F1, 0}, Decode(BuildClickRequest(0xFFFFFFFF)), "Menu F1 hanya tersedia saat terhubung ke server."},
        {{SDLK_F4, 0}, Decode(BuildF4MenuRequest()), "Menu F4 hanya tersedia saat terhubung ke server."},
        {{SDLK_r, 0}, Decode(BuildMountRequest()), "Mount hanya tersedia saat terhubung ke server."},
        {{SDLK_g, kShift}, kGroupToggle, "Pengaturan kelompok hanya tersedia saat terhubung ke server."},
        {{SDLK_e, kShift}, kExchangeToggle, "Pengaturan transaksi hanya tersedia saat terhubung ke server."},
    };
    for (const Link link : {Link::OnMapServer, Link::None, Link::NotOnMapServer, Link::SendFails}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "link " << static_cast<int>(link) << " key " << c.key.key);
            run->connection.reset();
            Connect(link);
            Ui().notice_log.clear();
            now += 1000;  // past the open key's gate
            Press(c.key.key, c.key.mod);
            if (link == Link::OnMapServer) {
                EXPECT_EQ(Sent(), std::vector<RecordedPacket>{c.sent});
                EXPECT_EQ(Notices(Ui()), "");
            } else {
                EXPECT_EQ(Notices(Ui()), c.refusal);
            }
        }
    }
}

TEST_F(KeyRun, KeysThatOpenPagesAndListsAskTheServerWhenConnected) {
    Connect(Link::OnMapServer);
    const struct {
        Keys key;
        std::vector<std::uint8_t> opcodes;
        DialogKind dialog;
        SidePanelMode panel;
    } cases[] = {
        {{SDLK_b, 0}, {0x3B}, DialogKind::BoardList, SidePanelMode::Items},
        {{SDLK_m, 0}, {0x3B}, DialogKind::MailList, SidePanelMode::Items},
        {{SDLK_s, 0}, {0x2D}, DialogKind::None, SidePanelMode::Equipments},
        {{SDLK_PLUS, 0}, {}, DialogKind::None, SidePanelMode::Spells},
        {{SDLK_i, 0}, {}, DialogKind::None, SidePanelMode::Items},
        {{SDLK_EQUALS, kShift}, {}, DialogKind::None, SidePanelMode::Spells},
        {{SDLK_F8, 0}, {}, DialogKind::SoundSettings, SidePanelMode::Spells},
        {{SDLK_F10, 0}, {}, DialogKind::Options, SidePanelMode::Spells},
        {{SDLK_F12, 0}, {}, DialogKind::ExtraOptions, SidePanelMode::Spells},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.key);
        CloseActiveDialog(Ui());
        const std::uint32_t clicks = run->input.click_sound_count;
        Press(c.key.key, c.key.mod);
        EXPECT_EQ(Opcodes(Sent()), c.opcodes);
        EXPECT_EQ(GetDialogKind(Ui()), c.dialog);
        EXPECT_EQ(GetSidePanelMode(Ui()), c.panel);
        EXPECT_EQ(run->input.click_sound_count, clicks + 1);
    }

    // Plus closes an open dialog first.
    OpenOptionsDialog(Ui());
    Press(SDLK_KP_PLUS);
    EXPECT_FALSE(IsDialogOrMarketOpen(Ui()));
}

TEST_F(KeyRun, WithADialogOpenOnlyTheKeysThatNeedNoneStillAct) {
    Connect(Link::OnMapServer);
    OpenOptionsDialog(Ui());
    const std::uint32_t clicks = run->input.click_sound_count;
    for (const SDL_Keycode key :
         {SDLK_F2, SDLK_F3, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12, SDLK_F1, SDLK_F4, SDLK_o, SDLK_SPACE,
          SDLK_a, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_i}) {
        SCOPED_TRACE(key);
        Press(key);
        Release(key);
        EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
        EXPECT_EQ(GetDialogKind(Ui()), DialogKind::Options);
        EXPECT_EQ(GetSidePanelMode(Ui()), SidePanelMode::Items);
        EXPECT_FALSE(NeedsTextInput(Ui()));
    }
    EXPECT_EQ(run->input.click_sound_count, clicks);
    EXPECT_EQ(GetLocalCellX(*run->world), 32);
    EXPECT_FALSE(run->input.attack_held_space || run->input.attack_held_a);

    Press(SDLK_b);
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::BoardList);
    EXPECT_EQ(Opcodes(Sent()), std::vector<std::uint8_t>{0x3B});
}

// Over an exchange (its window, item picker or amount box) no hot key puts a window, a question or a line in its
// place or asks the server for a window: the exchange stays shown and running, its partner hears nothing and the
// server is asked nothing. The keys that act beside a dialog still do, and Esc gives the exchange up with the cancel
// to its partner.
TEST_F(KeyRun, OverAnExchangeNoKeyTakesItsPlace) {
    Connect(Link::OnMapServer);
    constexpr std::uint32_t kPartner = 8197;
    const std::vector<std::uint8_t> start = {0, 0, 0, 0x20, 0x05, 4, 'B', 'a', 'y', 'u', 0, 0};
    const Keys keys[] = {
        {SDLK_m, 0},          {SDLK_b, 0},         {SDLK_w, kCtrl},       {SDLK_g, 0},      {SDLK_QUOTE, 0},
        {SDLK_QUOTE, kShift}, {SDLK_BACKQUOTE, 0}, {SDLK_1, kShift},      {SDLK_c, 0},      {SDLK_c, kShift},
        {SDLK_PLUS, 0},       {SDLK_KP_PLUS, 0},   {SDLK_EQUALS, kShift}, {SDLK_q, kShift}, {SDLK_x, kAlt},
        {SDLK_F1, 0},         {SDLK_F2, 0},        {SDLK_F3, 0},          {SDLK_F4, 0},     {SDLK_F8, 0},
        {SDLK_F9, 0},         {SDLK_F10, 0},       {SDLK_F11, 0},         {SDLK_F12, 0},    {SDLK_o, 0},
        {SDLK_s, 0},          {SDLK_i, 0},         {SDLK_i, kShift},      {SDLK_m, kShift}, {SDLK_PAGEDOWN, 0},
    };
    for (const DialogKind shown : {DialogKind::Exchange, DialogKind::ExchangeItemPicker, DialogKind::ExchangeAmount}) {
        for (const Keys& key : keys) {
            SCOPED_TRACE(testing::Message()
                         << "dialog " << static_cast<int>(shown) << " key " << key.key << " mod " << key.mod);
            ASSERT_TRUE(ApplyExchangePacket(Ui(), start));  // a fresh one, over the one before
            EndFrame();
            Sent();  // the cancel of the one before
            if (shown == DialogKind::ExchangeItemPicker) RunDialogCommand(Ui(), DialogCommand::Add);
            if (shown == DialogKind::ExchangeAmount) OpenExchangeGoldInput(Ui());
            ASSERT_EQ(GetDialogKind(Ui()), shown);
            now += 1000;  // past the open key's gate
            Press(key.key, key.mod);
            EndFrame();
            EXPECT_EQ(Opcodes(Sent()), std::vector<std::uint8_t>{});
            EXPECT_EQ(GetDialogKind(Ui()), shown);
            EXPECT_EQ(Ui().exchange.partner_id, kPartner);
            EXPECT_EQ(GetSidePanelMode(Ui()), SidePanelMode::Items);
            EXPECT_FALSE(IsQuitPromptOpen(Ui()));
            EXPECT_EQ(GetKeyboardField(Ui()),
                      shown == DialogKind::ExchangeAmount ? KeyboardField::ExchangeAmount : KeyboardField::None);
        }
    }

    ASSERT_TRUE(ApplyExchangePacket(Ui(), start));
    EndFrame();
    Sent();
    Press(SDLK_e, kShift);  // a switch on the server, beside the exchange
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{kExchangeToggle});
    Press(SDLK_ESCAPE);
    EndFrame();
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildExchangeRequest(4, kPartner, 0, 0))});
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::None);
}

TEST_F(KeyRun, TheOpenKeyAsksAtMostOnceASecond) {
    Connect(Link::OnMapServer);
    const struct {
        std::uint64_t at;
        bool sent;
    } presses[] = {{10000, true}, {10500, false}, {10999, false}, {11000, true}, {11999, false}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.at);
        now = press.at;
        Press(SDLK_o);
        EXPECT_EQ(Sent().size(), press.sent ? 1u : 0u);
    }
    // A press that could not go out still closes the gate for a second.
    run->connection.reset();
    now = 13000;
    Press(SDLK_o);
    Connect(Link::OnMapServer);
    now = 13500;
    Press(SDLK_o);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    // A capture run counts its presses.
    run->input.capture_mode = true;
    now = 15000;
    Press(SDLK_o);
    Press(SDLK_SEMICOLON);
    EXPECT_EQ(run->capture.open_requests, 1u);
    EXPECT_EQ(run->capture.look_requests, 1u);
}

TEST_F(KeyRun, AHeldAttackKeyAttacksAtOnceThenEvery500Ms) {
    Connect(Link::OnMapServer);
    const RecordedPacket attack = Decode(BuildAttackRequest());
    GameInputState& input = run->input;
    Press(SDLK_SPACE);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{attack});
    now += 100;
    Press(SDLK_a);  // the space bar is held: nothing more
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    const struct {
        std::uint64_t after;  // since the press of a
        bool attacks;
    } frames[] = {{499, false}, {500, true}, {700, false}, {1000, true}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.after);
        RepeatAttack(input, run->connection.get(), false, now + frame.after);
        EXPECT_EQ(Sent().size(), frame.attacks ? 1u : 0u);
    }
    // A busy interface holds the repeat back; the releases end it.
    RepeatAttack(input, run->connection.get(), true, now + 2000);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    Release(SDLK_SPACE);
    RepeatAttack(input, run->connection.get(), false, now + 2000);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{attack});
    Release(SDLK_a);
    RepeatAttack(input, run->connection.get(), false, now + 5000);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    Press(SDLK_a);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{attack});
}

TEST_F(KeyRun, AnArrowTapTurnsAnIdleCharacterFirstAndStepsWhereItFaces) {
    Connect(Link::OnMapServer);
    WorldState& world = *run->world;
    GameInputState& input = run->input;
    MapGrid& grid = run->view->map_grid;
    for (MapCell& cell : grid.cells) cell = MapCell{1, 0, 0};
    std::fill(grid.received.begin(), grid.received.end(), std::uint8_t{1});
    SetLocalFacing(world, 2);
    input.click_walk_pending = true;

    Press(SDLK_LEFT);  // facing down: only a turn, and the key must be held before it walks
    EXPECT_EQ(Opcodes(Sent()), std::vector<std::uint8_t>{0x11});
    EXPECT_EQ(GetLocalFacing(world), 3);
    EXPECT_FALSE(input.click_walk_pending);
    EXPECT_EQ(input.newest_arrow_key, static_cast<std::uint32_t>(SDLK_LEFT));
    EXPECT_FALSE(IsArrowStepDue(input.arrow_keys, SDLK_LEFT, now + 249));
    EXPECT_TRUE(IsArrowStepDue(input.arrow_keys, SDLK_LEFT, now + 250));
    Release(SDLK_LEFT);
    EXPECT_EQ(input.newest_arrow_key, 0u);

    Press(SDLK_LEFT);  // now facing left: a step at once
    EXPECT_EQ(Opcodes(Sent()), std::vector<std::uint8_t>{0x06});
    EXPECT_TRUE(IsLocalStepRunning(world));
    EXPECT_EQ(input.pending_facing, -1);

    // While the step runs another arrow only keeps its facing for later.
    Press(SDLK_UP);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    EXPECT_EQ(input.pending_facing, 0);
    EXPECT_EQ(input.newest_arrow_key, static_cast<std::uint32_t>(SDLK_UP));
}

TEST_F(KeyRun, F7MutesAndUnmutesWithANoticeAndALine) {
    testing::internal::CaptureStdout();
    Press(SDLK_F7);
    EXPECT_TRUE(IsAudioMuted(*run->audio));
    EXPECT_EQ(Ui().notice_log.back(), "Mute :ON");
    Press(SDLK_F7);
    EXPECT_FALSE(IsAudioMuted(*run->audio));
    EXPECT_EQ(Ui().notice_log.back(), "Mute :OFF");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Audio mute.\nAudio aktif.\n");
}

TEST_F(KeyRun, InAPostViewTheCtrlKeysRefreshListUsersMuteAndUseItems) {
    Connect(Link::OnMapServer);
    Ui().dialog_kind = DialogKind::PostView;
    testing::internal::CaptureStdout();
    Press(SDLK_m, kCtrl);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(IsAudioMuted(*run->audio));
    Press(SDLK_b, kCtrl);  // the item in slot b, not the board list
    Press(SDLK_r, kCtrl);
    EXPECT_TRUE(Ui().veil_active);
    EXPECT_EQ(Opcodes(Sent()), (std::vector<std::uint8_t>{0x1C, 0x38}));
    Press(SDLK_g, kCtrl);  // an empty slot: nothing, and no group invitation either
    EXPECT_FALSE(NeedsTextInput(Ui()));
    Press(SDLK_w, kCtrl);
    EXPECT_EQ(Opcodes(Sent()), std::vector<std::uint8_t>{0x18});
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::UserList);
}

TEST_F(KeyRun, EnterOnATargetClicksTheNpcOrCastsTheSpellWaiting) {
    Connect(Link::OnMapServer);
    GameInputState& input = run->input;
    // The prompt on an NPC with no spell waiting: a click, and the prompt closes.
    BeginTargetPrompt(Ui());
    input.current_target = kWolf;
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildClickRequest(kWolf))});
    EXPECT_FALSE(IsTargetPromptOpen(Ui()));

    // A spell waiting: cast on the current target, the prompt closes.
    SetSpellSlot(Ui(), 5, 2, "Panah api", "Sasaran?");
    BeginTargetPrompt(Ui());
    input.current_target = kFriend;
    input.pending_spell_slot = 5;
    Press(SDLK_KP_ENTER);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildCastSpellRequest(5, 2, kFriend, "", 33, 32))});
    EXPECT_FALSE(IsTargetPromptOpen(Ui()));
    EXPECT_EQ(input.pending_spell_slot, 0);

    // A confirmed NPC is clicked with Enter alone (with enter to talk off, Enter would open the chat line).
    Ui().control_options.option_rows.enter_to_talk = false;
    input.confirmed_target = kWolf;
    Press(SDLK_RETURN, kAlt | kCtrl);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    input.confirmed_target = kWolf;
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildClickRequest(kWolf))});
    EXPECT_EQ(input.confirmed_target, 0u);
}

TEST_F(KeyRun, EnterOnTheWorldMapTravelsToTheSelectedDestination) {
    Connect(Link::OnMapServer);
    UiState& ui = Ui();
    ui.dialog_kind = DialogKind::WorldMap;
    ui.world_map_destinations.resize(2);
    ui.world_map_destinations[1].map = 513;
    ui.world_map_destinations[1].cell_x = 40;
    ui.world_map_destinations[1].cell_y = 7;
    ui.world_map_selected = 1;
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildWorldMapWarpRequest(513, 40, 7))});
    EXPECT_EQ(GetDialogKind(ui), DialogKind::None);
}

TEST_F(KeyRun, OverlayQuitAndFullscreenKeys) {
    GameInputState& input = run->input;
    Press(SDLK_p, kCtrl | kAlt);
    EXPECT_TRUE(input.connection_info);
    Press(SDLK_x, kCtrl | kAlt);
    EXPECT_TRUE(input.performance_diagnostics);
    EXPECT_EQ(Ui().notice_log.back(), "Diagnostik performa: ON");
    Press(SDLK_x, kCtrl | kAlt);
    EXPECT_EQ(Ui().notice_log.back(), "Diagnostik performa: OFF");
    Press(SDLK_p, kCtrl | kAlt);
    EXPECT_FALSE(input.connection_info);

    for (const Keys quit : {Keys{SDLK_q, kShift}, Keys{SDLK_x, kAlt}}) {
        Press(quit.key, quit.mod);
        EXPECT_TRUE(IsQuitPromptOpen(Ui()));
        EXPECT_TRUE(SDL_IsTextInputActive());
        Press(SDLK_n);
        EXPECT_FALSE(IsQuitPromptOpen(Ui()));
    }

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    run->window = SDL_CreateWindow("keys", 0, 0, 704, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(run->window, nullptr) << SDL_GetError();
    Press(SDLK_RETURN, kAlt);
    EXPECT_TRUE(input.fullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(run->window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    Press(SDLK_RETURN, kAlt);
    EXPECT_FALSE(input.fullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(run->window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SDL_DestroyWindow(run->window);
    run->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Leaving fullscreen gives the window back the size it had; a window manager's late word about the fullscreen
// size is answered with that size again for a moment, after which a resize by the player is taken as usual.
TEST_F(KeyRun, LeavingFullscreenRestoresTheWindowSize) {
    GameInputState& input = run->input;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    run->window = SDL_CreateWindow("keys", 0, 0, 1188, 810, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(run->window, nullptr) << SDL_GetError();
    input.remembered_window_size = input.game_window_size = {1188, 810};
    const auto size = [&] {
        WindowSize current;
        SDL_GetWindowSize(run->window, &current.width, &current.height);
        return current;
    };
    const auto resized = [&](int width, int height) {  // the window system changes the size and says so
        SDL_SetWindowSize(run->window, width, height);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(run->window);
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = width;
        event.window.data2 = height;
        Route(event);
    };

    Press(SDLK_RETURN, kAlt);
    ASSERT_TRUE(input.fullscreen);
    resized(1920, 1080);  // taken by nobody while fullscreen
    Press(SDLK_RETURN, kAlt);
    ASSERT_FALSE(input.fullscreen);
    EXPECT_EQ(size(), (WindowSize{1188, 810}));
    resized(1920, 1080);  // late
    EXPECT_EQ(size(), (WindowSize{1188, 810}));
    EXPECT_EQ(input.remembered_window_size, (WindowSize{1188, 810}));
    EXPECT_EQ(input.game_window_size, (WindowSize{1188, 810}));

    now += kWindowedRestoreMs;
    resized(1000, 700);
    EXPECT_EQ(input.remembered_window_size, (WindowSize{990, 675}));  // snapped from the width
    EXPECT_EQ(size(), (WindowSize{990, 675}));
    SDL_DestroyWindow(run->window);
    run->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(KeyRun, WithoutGmLightThePlusKeyShowsTheSpells) {
    OpenOptionsDialog(Ui());
    Press(SDLK_PLUS);
    EXPECT_FALSE(IsDialogOrMarketOpen(Ui()));
    EXPECT_EQ(GetSidePanelMode(Ui()), SidePanelMode::Spells);
    EXPECT_EQ(run->input.gm_light_percent, 100);
}

}  // namespace
