// The game screen's keyboard as the event routing feeds it: which repeats get through, the first character typed
// into a line its hot key opened, the one-key prompts and their requests on the wire, the throw question, the
// refusals offline, Enter's field, Esc's cascade, the GM light, the word-macro gate, targeting and the clipboard
// keys.
#include "client/shell/input/game_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/session/wire.h"
#include "tests/client/shell/input/key_run.h"
#include "tests/client/shell/input/sender_checks.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/npc_packets.h"

namespace {

TEST_F(KeyRun, RepeatsReachTheBindingsOnlyWhereHoldingAKeyMeansSomething) {
    const struct {
        const char* state;
        SDL_Keycode key;
        std::uint16_t mod;
        bool passes;
    } cases[] = {
        {"plain", SDLK_1, kAlt, true},       {"plain", SDLK_a, 0, false},       {"plain", SDLK_LEFT, 0, false},
        {"plain", SDLK_BACKSPACE, 0, false}, {"chat", SDLK_BACKSPACE, 0, true}, {"chat", SDLK_DELETE, 0, true},
        {"chat", SDLK_RIGHT, 0, true},       {"chat", SDLK_1, kAlt, false},     {"target", SDLK_UP, 0, true},
        {"target", SDLK_1, kAlt, false},     {"dialog", SDLK_DOWN, 0, true},    {"dialog", SDLK_DOWN, kShift, false},
        {"dialog", SDLK_LEFT, 0, false},     {"worldmap", SDLK_LEFT, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " key " << c.key << " mod " << c.mod);
        UiState ui;
        const std::string state = c.state;
        if (state == "chat") BeginChatInput(ui, false);
        if (state == "target") BeginTargetPrompt(ui);
        if (state == "dialog") OpenOptionsDialog(ui);
        if (state == "worldmap") ui.dialog_kind = DialogKind::WorldMap;
        EXPECT_EQ(PassesKeyRepeatFilter(ui, {c.key, c.mod, true, 0, 0}), c.passes);
        EXPECT_TRUE(PassesKeyRepeatFilter(ui, {c.key, c.mod, false, 0, 0}));
    }
    // Held Backspace keeps deleting in the chat line.
    Press(SDLK_QUOTE);
    Type("abc");
    Press(SDLK_BACKSPACE);
    Press(SDLK_BACKSPACE, 0, true);
    EXPECT_EQ(LineText(Ui(), PromptLine::Say), "a");
}

// Every hot key that opens a line, followed by a text that starts with its own character. In play SDL's text input
// is off when the hot key goes down, so the key brings no character and the player's first one must land; only
// when text input was on already does the key's own character come, and then it alone is dropped.
TEST_F(KeyRun, AHotKeyThatOpensALineKeepsThePlayersOwnFirstCharacter) {
    const struct {
        const char* name;
        SDL_Keycode key;
        std::uint16_t mod;
        const char* character;
        const char* typed;
        PromptLine line;
    } cases[] = {
        {"g", SDLK_g, 0, "g", "gita", PromptLine::GroupInvite},
        {"c", SDLK_c, 0, "c", "c,y", PromptLine::ItemSwap},
        {"Shift+C", SDLK_c, kShift, "C", "C,b", PromptLine::SpellSwap},
        {"'", SDLK_QUOTE, 0, "'", "'halo'", PromptLine::Say},
        {"`", SDLK_BACKQUOTE, 0, "`", "`x", PromptLine::Say},
        {"~", SDLK_BACKQUOTE, kShift, "~", "~x", PromptLine::Say},
        {"!", SDLK_1, kShift, "!", "!tolong", PromptLine::Shout},
        {"\"", SDLK_QUOTE, kShift, "\"", "\"Sa", PromptLine::Whisper},
    };
    for (const bool text_was_on : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (text_was_on ? " with text input on" : " in play"));
            if (text_was_on) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
            Stroke(c.key, c.mod, c.character);
            ASSERT_TRUE(SDL_IsTextInputActive());
            StrokeText(c.typed);
            EXPECT_EQ(LineText(Ui(), c.line), c.typed);
            Press(SDLK_ESCAPE);
            EXPECT_FALSE(NeedsTextInput(Ui()));
        }
    }

    // The invitation goes to the name typed, all of it.
    Connect(Link::OnMapServer);
    SDL_StopTextInput();
    Stroke(SDLK_g, 0, "g");
    StrokeText("gita");
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), (std::vector<RecordedPacket>{Decode(BuildGroupInviteRequest("gita"))}));

    // A hot key's character that does not follow its key-down (an input method took it) drops nothing later.
    SDL_StartTextInput();
    Press(SDLK_QUOTE);
    Stroke(SDLK_QUOTE, 0, "'");
    Type("x");
    EXPECT_EQ(LineText(Ui(), PromptLine::Say), "'x");
    Press(SDLK_ESCAPE);

    // Text that arrives while no field wants it changes nothing.
    Type("q");
    EXPECT_FALSE(NeedsTextInput(Ui()));
}

TEST_F(KeyRun, OneKeyPromptsSendTheirRequests) {
    std::vector<std::uint8_t> give_1234 = {0x00, 0x00, 0x04, 0xD2};
    const struct {
        const char* name;
        std::vector<Keys> keys;
        const char* typed;
        std::vector<RecordedPacket> sent;
    } cases[] = {
        {"wield a", {{SDLK_w, 0}, {SDLK_a, 0}}, nullptr, {Decode(BuildItemCommandRequest(0x12, 1, 0))}},
        {"wear Z", {{SDLK_w, kShift}, {SDLK_z, kShift}}, nullptr, {{0x1E, {52}}}},
        {"throw a", {{SDLK_t, 0}, {SDLK_a, 0}}, nullptr, {{0x17, {0, 1}}}},
        {"give a", {{SDLK_h, 0}, {SDLK_a, 0}}, nullptr, {Decode(BuildItemCommandRequest(0x29, 1, 0))}},
        {"give all b", {{SDLK_h, kShift}, {SDLK_b, 0}}, nullptr, {Decode(BuildItemCommandRequest(0x29, 2, 1))}},
        {"weapon off", {{SDLK_w, 0}, {SDLK_MINUS, 0}}, nullptr, {Decode(BuildTakeOffRequest(1))}},
        {"give gold", {{SDLK_h, 0}, {SDLK_SLASH, 0}, {SDLK_RETURN, 0}}, "1234", {{0x2A, give_1234}}},
        {"drop gold", {{SDLK_d, 0}, {SDLK_BACKSLASH, 0}, {SDLK_KP_ENTER, 0}}, "7", {Decode(BuildDropGoldRequest(7))}},
        {"drop b", {{SDLK_d, 0}, {SDLK_b, 0}}, nullptr, {Decode(BuildDropItemRequest(2, 0))}},
        {"drop all b", {{SDLK_d, kShift}, {SDLK_b, 0}}, nullptr, {Decode(BuildDropItemRequest(2, 1))}},
        {"empty slot", {{SDLK_t, 0}, {SDLK_c, 0}}, nullptr, {}},
        // The closed prompt leaves a to its own binding, the attack.
        {"cancelled", {{SDLK_t, 0}, {SDLK_ESCAPE, 0}, {SDLK_a, 0}}, nullptr, {Decode(BuildAttackRequest())}},
        {"expression c", {{SDLK_SEMICOLON, kShift}, {SDLK_c, 0}}, nullptr, {Decode(BuildEmoteRequest(2))}},
        {"unequip boots", {{SDLK_t, kShift}, {SDLK_b, 0}}, nullptr, {Decode(BuildTakeOffRequest(13))}},
    };
    Connect(Link::OnMapServer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            if (c.typed != nullptr && i + 1 == c.keys.size()) Type(c.typed);
            Press(c.keys[i].key, c.keys[i].mod);
        }
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_FALSE(Ui().item_prompt_open || Ui().unequip_prompt_open || Ui().emotion_prompt_open);
        EXPECT_FALSE(NeedsTextInput(Ui()));
        EXPECT_EQ(Notices(Ui()), "");
    }

    // Everything off: fourteen requests, one for each slot that can be worn.
    Press(SDLK_t, kShift);
    Press(SDLK_a, kShift);
    std::vector<RecordedPacket> all;
    for (const std::int32_t slot : {1, 2, 3, 4, 6, 7, 8, 13, 14, 16, 20, 21, 22, 23}) {
        all.push_back(Decode(BuildTakeOffRequest(slot)));
    }
    EXPECT_EQ(Sent(), all);
    Press(SDLK_t, kShift);
    Press(SDLK_x);
    EXPECT_EQ(Notices(Ui()), "Slot tidak dikenal. Tekan Shift+T untuk mencoba lagi.");
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
}

TEST_F(KeyRun, TheThrowQuestionTakesEveryKeyAndYesThrows) {
    Connect(Link::OnMapServer);
    BeginThrowConfirm(Ui(), 1);
    Press(SDLK_b);  // taken, nothing happens
    Press(SDLK_n);
    EXPECT_FALSE(IsThrowConfirmOpen(Ui()));
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});

    BeginThrowConfirm(Ui(), 1);
    Press(SDLK_y);
    EXPECT_EQ(Sent(), (std::vector<RecordedPacket>{{0x17, {1, 1}}}));

    run->input.capture_mode = true;
    BeginThrowConfirm(Ui(), 2);
    Press(SDLK_y);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    ASSERT_EQ(run->capture.recorded_requests.size(), 1u);
    EXPECT_EQ(run->capture.recorded_requests[0], BuildItemCommandRequest(0x17, 2, 1));
}

TEST_F(KeyRun, OfflineEachRefusedBindingSaysWhy) {
    const struct {
        std::vector<Keys> keys;
        std::vector<const char*> typed;  // before the last key
        const char* notice;
    } cases[] = {
        {{{SDLK_b, kCtrl}}, {}, "Barang hanya dapat dipakai saat terhubung ke server."},
        {{{SDLK_r, kCtrl}}, {}, "Refresh hanya tersedia saat terhubung ke server."},
        {{{SDLK_w, 0}, {SDLK_a, 0}}, {}, "Perintah item hanya tersedia saat terhubung ke server."},
        {{{SDLK_w, 0}, {SDLK_MINUS, 0}}, {}, "Equipment hanya dapat dilepas saat terhubung ke server."},
        {{{SDLK_t, kShift}, {SDLK_a, kShift}}, {}, "Equipment hanya dapat dilepas saat terhubung ke server."},
        {{{SDLK_t, kShift}, {SDLK_s, 0}}, {}, "Equipment hanya dapat dilepas saat terhubung ke server."},
        {{{SDLK_d, 0}, {SDLK_a, 0}}, {}, "Barang hanya dapat dijatuhkan saat terhubung ke server."},
        {{{SDLK_SEMICOLON, kShift}, {SDLK_a, 0}}, {}, "Ekspresi hanya tersedia saat terhubung ke server."},
        {{{SDLK_h, 0}, {SDLK_SLASH, 0}, {SDLK_RETURN, 0}},
         {"50"},
         "Transaksi gold hanya tersedia saat terhubung ke server."},
        {{{SDLK_h, 0}, {SDLK_SLASH, 0}, {SDLK_RETURN, 0}}, {"0"}, "Jumlah gold harus antara 1 dan 4294967295."},
        {{{SDLK_c, 0}, {SDLK_RETURN, 0}}, {"a,b"}, "Ganti urutan hanya tersedia saat terhubung ke server."},
        {{{SDLK_c, kShift}, {SDLK_RETURN, 0}}, {"a"}, "Format ganti urutan salah. Contoh: c,y"},
        {{{SDLK_g, 0}, {SDLK_RETURN, 0}}, {"Sari"}, "Undangan kelompok gagal dikirim ke server."},
        {{{SDLK_F9, 0}, {SDLK_RETURN, 0}},
         {"a", "Budi"},
         "Daftar abaikan hanya dapat diubah saat terhubung ke server."},
    };
    for (const Link link : {Link::None, Link::NotOnMapServer}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.notice);
            run->connection.reset();
            Connect(link);
            Ui().notice_log.clear();
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                if (i + 1 == c.keys.size()) {
                    for (const char* text : c.typed) Type(text);
                }
                Press(c.keys[i].key, c.keys[i].mod);
            }
            EXPECT_EQ(Notices(Ui()), c.notice);
            Press(SDLK_ESCAPE);
        }
    }
}

TEST_F(KeyRun, EnterSendsTheChatLineOrShowsItOffline) {
    Press(SDLK_QUOTE);
    Type("Halo");
    Press(SDLK_RETURN);
    EXPECT_EQ(GetLastChatLogLine(Ui()), "Tavri: Halo");
    EXPECT_FALSE(SDL_IsTextInputActive());

    run->options.username = "sari";
    Press(SDLK_1, kShift);
    Type("Tolong");
    Press(SDLK_RETURN);
    EXPECT_EQ(GetLastChatLogLine(Ui()), "sari! Tolong");

    Connect(Link::OnMapServer);
    Press(SDLK_QUOTE);
    Type("Halo");
    Press(SDLK_KP_ENTER);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildChatRequest("Halo", 0, 0))});

    // A whisper that cannot leave is logged, not shown.
    run->connection.reset();
    Press(SDLK_QUOTE, kShift);
    Type("Budi");
    Press(SDLK_RETURN);
    EXPECT_TRUE(IsWhisperPromptOpen(Ui()));
    EXPECT_TRUE(SDL_IsTextInputActive());
    Type("ada?");
    testing::internal::CaptureStderr();
    Press(SDLK_RETURN);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Chat] Whisper gagal dikirim.\n");
    EXPECT_FALSE(IsWhisperPromptOpen(Ui()));
}

TEST_F(KeyRun, EnterTakesTheFirstFieldThatIsOpen) {
    Connect(Link::OnMapServer);
    // The amount prompt comes before the chat line's history and the settings dialogs.
    BeginChatInput(Ui(), false);
    Type("x");
    Press(SDLK_h);  // typed, not a hot key
    BeginAmountPrompt(Ui(), true);
    Type("5");
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildGiveGoldRequest(5))});

    // In the friend list Enter moves to the next field until a button has the focus.
    OpenFriendListDialog(Ui());
    const auto focus = Ui().control_options.friend_focus;
    Press(SDLK_RETURN);
    EXPECT_NE(Ui().control_options.friend_focus, focus);
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::FriendList);

    // Enter to talk opens the chat line when nothing else is open.
    Press(SDLK_ESCAPE);
    Ui().control_options.option_rows.enter_to_talk = true;
    Press(SDLK_RETURN);
    EXPECT_TRUE(NeedsTextInput(Ui()));
    Press(SDLK_ESCAPE);
    Ui().control_options.option_rows.enter_to_talk = false;
    Press(SDLK_RETURN);
    EXPECT_FALSE(NeedsTextInput(Ui()));
}

TEST_F(KeyRun, EscClosesOneThingAtATime) {
    GameInputState& input = run->input;
    input.click_walk_pending = true;
    BeginTargetPrompt(Ui());
    input.current_target = kFriend;
    input.confirmed_target = kWolf;
    input.pending_spell_slot = 5;
    OpenOptionsDialog(Ui());
    BeginTargetPrompt(Ui());  // closes the dialog

    Press(SDLK_ESCAPE);  // the target prompt
    EXPECT_FALSE(input.click_walk_pending);
    EXPECT_FALSE(IsTargetPromptOpen(Ui()));
    EXPECT_EQ(input.current_target, 0u);
    EXPECT_EQ(input.confirmed_target, 0u);
    EXPECT_EQ(input.pending_spell_slot, 0);

    input.confirmed_target = kFriend;
    input.direct_target_spell = true;
    BeginChatInput(Ui(), false);
    Press(SDLK_ESCAPE);  // the confirmed target, before the chat line
    EXPECT_EQ(input.confirmed_target, 0u);
    EXPECT_FALSE(input.direct_target_spell);
    EXPECT_TRUE(NeedsTextInput(Ui()));
    Press(SDLK_ESCAPE);  // the chat line
    EXPECT_FALSE(NeedsTextInput(Ui()));

    OpenOptionsDialog(Ui());
    Press(SDLK_d);  // a dialog is open: no drop prompt
    EXPECT_FALSE(input.drop_prompt);
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(IsDialogOrMarketOpen(Ui()));

    // Closing the exchange tells the partner.
    Connect(Link::OnMapServer);
    Ui().dialog_kind = DialogKind::Exchange;
    Ui().exchange.partner_id = kFriend;
    Press(SDLK_ESCAPE);
    EndFrame();
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildExchangeRequest(4, kFriend, 0, 0))});

    // An open one-key prompt closes first and nothing else.
    input.confirmed_target = kFriend;
    Press(SDLK_d);
    EXPECT_TRUE(input.drop_prompt);
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(input.drop_prompt);
    EXPECT_FALSE(Ui().item_prompt_open);
    EXPECT_EQ(input.confirmed_target, kFriend);
}

// A dialog from the server over the mix amount takes the keys from it: Esc closes the dialog at once, digits with
// Enter reach nothing hidden, and the mix comes back as it was. A one-key question on the line under the map stays
// shown and takes its key. Over an exchange, the partner hears the cancel once, in the frame.
TEST_F(KeyRun, ADialogFromTheServerTakesTheKeysFromWhatItHides) {
    Connect(Link::OnMapServer);
    UiState& ui = Ui();
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN}) {
        SCOPED_TRACE(key == SDLK_ESCAPE ? "Esc" : "digits and Enter");
        OpenItemMixDialog(ui);
        ASSERT_TRUE(PickMixItem(ui, 2));
        SDL_StartTextInput();
        Type("3");
        OpenPopupText(ui, "Gerbang kota ditutup.");
        if (key == SDLK_RETURN) Type("4");
        Press(key);  // the pop-up's: the mix comes back with its amount, and the 4 went nowhere
        EXPECT_EQ(GetDialogKind(ui), DialogKind::MixAmount);
        EXPECT_TRUE(IsMixAmountInputActive(ui));
        EXPECT_EQ(ui.mix_amount_text, "3");
        EXPECT_TRUE(ui.mix_items.empty());
        EXPECT_TRUE(ui.mix_request.empty());
        CloseActiveDialog(ui);
    }

    Press(SDLK_w);  // wield what?
    ASSERT_TRUE(run->input.item_choice_prompt);
    OpenPopupText(ui, "Gerbang kota ditutup.");
    Press(SDLK_a);  // the question is still shown under the map: the sword in slot a
    EXPECT_EQ(GetDialogKind(ui), DialogKind::PopupText);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildItemCommandRequest(0x12, 1, 0))});
    Press(SDLK_ESCAPE);
    EXPECT_EQ(GetDialogKind(ui), DialogKind::None);

    ui.exchange.partner_id = kFriend;
    ui.dialog_kind = DialogKind::Exchange;
    OpenPopupText(ui, "Gerbang kota ditutup.");
    EndFrame();
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildExchangeRequest(4, kFriend, 0, 0))});
    Press(SDLK_ESCAPE);
    EXPECT_EQ(GetDialogKind(ui), DialogKind::None);
    EndFrame();
    EXPECT_TRUE(Sent().empty());
}

// The typing goes on into a chat or whisper line under a dialog that the server opened: no character becomes a hot
// key (g would open the group invite, b the boards). Esc closes the dialog on top first, and the line is then there
// to send; Enter sends the line as typed and leaves the dialog, which takes no key meant for the line (the world
// map's Enter would travel).
TEST_F(KeyRun, ALineBeingTypedKeepsItsTextAndItsKeysUnderADialogFromTheServer) {
    Connect(Link::OnMapServer);
    UiState& ui = Ui();
    const auto type_keys = [this](const std::string& text) {
        for (const char c : text) {
            Press(c == ' ' ? SDLK_SPACE : static_cast<SDL_Keycode>(c));
            Type(std::string(1, c).c_str());
        }
    };
    const struct {
        const char* name;
        std::function<void(UiState&)> open;
    } dialogs[] = {
        {"pop-up", [](UiState& u) { OpenPopupText(u, "Pengumuman server."); }},
        {"NPC menu",
         [](UiState& u) { ASSERT_TRUE(ApplyNpcDialogPacket(u, 0x2F, NpcMenuPacket("Mau apa?", {"Beli"}))); }},
        {"world map",
         [](UiState& u) {
             ASSERT_TRUE(ApplyWorldMapPacket(u, Bytes{3, 'w', 'm', '3', 0, 0}));
         }},
        {"board list", [](UiState& u) { OpenBoardList(u); }},
    };
    const std::string text = "halo semua, ini baru setengah bang";
    for (const auto& dialog : dialogs) {
        for (const bool whisper : {false, true}) {
            for (const SDL_Keycode first : {SDLK_ESCAPE, SDLK_RETURN}) {
                SCOPED_TRACE(testing::Message() << dialog.name << (whisper ? " over a whisper" : " over the chat line")
                                                << (first == SDLK_ESCAPE ? ", Esc first" : ", Enter first"));
                if (whisper) {
                    Stroke(SDLK_QUOTE, kShift, "\"");
                    type_keys("Sari");
                    Press(SDLK_RETURN);
                } else {
                    Stroke(SDLK_QUOTE, 0, "'");
                }
                type_keys("halo semua, ini baru set");
                dialog.open(ui);
                const DialogKind shown = GetDialogKind(ui);
                type_keys("engah bang");
                EXPECT_EQ(LineText(ui, whisper ? PromptLine::Whisper : PromptLine::Say), text);
                EXPECT_NE(ui.lines.open, PromptLine::GroupInvite);
                EXPECT_TRUE(SDL_IsTextInputActive());
                EXPECT_EQ(GetDialogKind(ui), shown);

                Bytes whispered = {4, 'S', 'a', 'r', 'i', static_cast<std::uint8_t>(text.size())};
                whispered.insert(whispered.end(), text.begin(), text.end());
                const RecordedPacket said =
                    whisper ? RecordedPacket{0x19, whispered} : Decode(BuildChatRequest(text, 0, 0));
                Press(first);
                if (first == SDLK_ESCAPE) {  // the dialog, not the line
                    EXPECT_EQ(GetDialogKind(ui), DialogKind::None);
                    EXPECT_EQ(LineText(ui, whisper ? PromptLine::Whisper : PromptLine::Say), text);
                    EXPECT_TRUE(SDL_IsTextInputActive());
                    Sent();  // an NPC's close answer
                    Press(SDLK_RETURN);
                    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{said});
                } else {  // the line, and nothing of the dialog
                    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{said});
                    EXPECT_EQ(GetDialogKind(ui), shown);
                    CloseActiveDialog(ui);
                }
                EXPECT_FALSE(NeedsTextInput(ui));
            }
        }
    }

    // Esc twice: the dialog, then the line.
    Stroke(SDLK_QUOTE, 0, "'");
    type_keys("halo");
    OpenPopupText(ui, "Pengumuman server.");
    Press(SDLK_ESCAPE);
    EXPECT_EQ(ui.lines.open, PromptLine::Say);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(ui.lines.open, PromptLine::None);
    EXPECT_TRUE(Sent().empty());
}

// The server's throw question over a line being typed waits behind it: a y typed for the line throws nothing, and
// the question is asked once the line has gone.
TEST_F(KeyRun, TheThrowQuestionWaitsUntilTheLineBeingTypedIsSent) {
    Connect(Link::OnMapServer);
    UiState& ui = Ui();
    Stroke(SDLK_QUOTE, 0, "'");
    Type("ya ampun");
    BeginThrowConfirm(ui, 1);
    Press(SDLK_y);
    Type("y");
    Press(SDLK_n);
    Type("n");
    EXPECT_EQ(LineText(ui, PromptLine::Say), "ya ampunyn");
    EXPECT_TRUE(Sent().empty());
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildChatRequest("ya ampunyn", 0, 0))});
    EXPECT_TRUE(IsThrowConfirmOpen(ui));
    Press(SDLK_y);
    EXPECT_EQ(Sent(), (std::vector<RecordedPacket>{{0x17, {1, 1}}}));
}

TEST_F(KeyRun, GmLightStepsByTenWithinItsRange) {
    run->session->gm_light_level = 3;
    Press(SDLK_PLUS);
    EXPECT_EQ(run->input.gm_light_percent, 100);
    EXPECT_EQ(Notices(Ui()), "Cahaya GM: 100%");
    for (int i = 0; i < 11; ++i) Press(SDLK_MINUS);
    EXPECT_EQ(run->input.gm_light_percent, 0);
    Press(SDLK_EQUALS, kShift);
    EXPECT_EQ(run->input.gm_light_percent, 10);
    EXPECT_EQ(Ui().notice_log.back(), "Cahaya GM: 10%");

    run->session->gm_light_level = 0;
    Ui().notice_log.clear();
    Press(SDLK_MINUS);
    EXPECT_EQ(run->input.gm_light_percent, 10);
    EXPECT_EQ(Notices(Ui()), "");
}

TEST_F(KeyRun, AHeldWordMacroFiresAtMostEvery200MsAndNeverAfterItsRelease) {
    Connect(Link::OnMapServer);
    Ui().control_options.word_macros[0] = "Mimpi indah";
    const RecordedPacket say = Decode(BuildChatRequest("Mimpi indah", 0, 0));
    const struct {
        std::uint64_t at;
        bool repeat;
        bool fires;
    } timeline[] = {
        {10000, false, true}, {10030, true, false}, {10199, true, false},
        {10200, true, true},  {10350, true, false}, {10400, true, true},
    };
    for (const auto& step : timeline) {
        SCOPED_TRACE(step.at);
        now = step.at;
        Press(SDLK_1, kAlt, step.repeat);
        EXPECT_EQ(Sent().size(), step.fires ? 1u : 0u);
    }
    Release(SDLK_1);
    now = 10700;
    Press(SDLK_1, kAlt, true);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    Press(SDLK_1, kAlt);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{say});

    // Offline it is only shown; in a capture run only counted.
    run->connection.reset();
    Release(SDLK_1);
    Press(SDLK_1, kAlt);
    EXPECT_EQ(GetLastChatLogLine(Ui()), "Tavri: Mimpi indah");
    run->input.capture_mode = true;
    Release(SDLK_1);
    Press(SDLK_1, kAlt);
    EXPECT_EQ(run->capture.word_macro_sends, 1u);
}

TEST_F(KeyRun, CtrlShortcutsRefreshListUsersAndUseItems) {
    Connect(Link::OnMapServer);
    Press(SDLK_r, kCtrl);
    Press(SDLK_w, kCtrl);
    Press(SDLK_b, kCtrl);
    Press(SDLK_z, kCtrl | kShift);
    Press(SDLK_c, kCtrl);  // empty slot: nothing, and no slot swap prompt either
    EXPECT_EQ(Sent(), (std::vector<RecordedPacket>{
                          {0x38, {}}, {0x18, {}}, Decode(BuildUseItemRequest(2)), Decode(BuildUseItemRequest(52))}));
    EXPECT_TRUE(Ui().veil_active);
    EXPECT_FALSE(NeedsTextInput(Ui()));
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::UserList);
    EXPECT_EQ(run->input.click_sound_count, 1u);

    run->input.capture_mode = true;
    Press(SDLK_r, kCtrl);
    Press(SDLK_a, kCtrl);
    EXPECT_EQ(run->capture.refresh_requests, 1u);
    EXPECT_EQ(run->capture.item_uses, 1u);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
}

TEST_F(KeyRun, TargetKeysChooseCycleAndConfirm) {
    Connect(Link::OnMapServer);
    GameInputState& input = run->input;
    Press(SDLK_TAB);
    EXPECT_TRUE(IsTargetPromptOpen(Ui()));
    EXPECT_EQ(input.current_target, kOwn);
    Press(SDLK_RIGHT);
    const std::uint32_t first = input.current_target;
    EXPECT_NE(first, kOwn);
    Press(SDLK_RIGHT, 0, true);  // a held arrow is the frame loop's to repeat
    EXPECT_EQ(input.current_target, first);
    const struct {
        std::uint64_t after;
        bool steps;
    } held[] = {{100, false}, {150, true}, {180, false}, {205, true}};
    std::uint32_t expected = first;
    for (const auto& frame : held) {
        SCOPED_TRACE(frame.after);
        if (frame.steps) expected = CycleTargetByArrow(*run->world, expected, kOwn, 1, 0);
        RepeatTargetCycle(input, *run->world, kOwn, now + frame.after);
        EXPECT_EQ(input.current_target, expected);
    }
    EXPECT_NE(expected, first);
    Release(SDLK_RIGHT);
    EXPECT_EQ(input.last_cycle_key.key, 0u);

    // A dying creature is not confirmed; a living one is, and the prompt closes.
    FindCreature(*run->world, kWolf)->dying = true;
    input.current_target = kWolf;
    Press(SDLK_TAB);
    EXPECT_TRUE(IsTargetPromptOpen(Ui()));
    EXPECT_EQ(input.confirmed_target, 0u);
    input.current_target = kFriend;
    Press(SDLK_TAB);
    EXPECT_FALSE(IsTargetPromptOpen(Ui()));
    EXPECT_EQ(input.confirmed_target, kFriend);

    // Home takes the own character, keeping a confirmation on it.
    Press(SDLK_HOME);
    EXPECT_EQ(input.current_target, kOwn);
    EXPECT_EQ(input.confirmed_target, kOwn);

    // v opens the prompt for a spell cast at once on the current target.
    SetSpellSlot(Ui(), 5, 2, "Panah api", "Sasaran?");
    Ui().control_options.macros[2] = "e";
    Press(SDLK_v);
    EXPECT_TRUE(input.direct_target_spell);
    EXPECT_EQ(input.confirmed_target, 0u);
    input.current_target = kFriend;
    Press(SDLK_3);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildCastSpellRequest(5, 2, kFriend, "", 33, 32))});
}

TEST_F(KeyRun, ClipboardKeysCopyCutAndPasteWholeCharacters) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Press(SDLK_QUOTE);
    Type("Salam");
    Press(SDLK_a, kCtrl);
    Press(SDLK_c, kCtrl);
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "Salam");
    SDL_free(copied);
    Press(SDLK_x, kCtrl);
    EXPECT_EQ(LineText(Ui(), PromptLine::Say), "");
    Press(SDLK_v, kCtrl);
    Press(SDLK_v, kCtrl);
    EXPECT_EQ(LineText(Ui(), PromptLine::Say), "SalamSalam");

    // A paste longer than the line keeps whole characters only.
    std::string long_text;
    while (long_text.size() < 2 * kChatInputMaxBytes) long_text += "\xC3\xA9";  // é
    SDL_SetClipboardText(("x" + long_text).c_str());
    Press(SDLK_a, kCtrl);
    Press(SDLK_v, kCtrl);
    const std::string& line = LineText(Ui(), PromptLine::Say);
    EXPECT_GT(line.size(), 20u);
    EXPECT_LE(line.size(), kChatInputMaxBytes);
    EXPECT_EQ(("x" + long_text).substr(0, line.size()), line);
    EXPECT_EQ(static_cast<unsigned char>(line.back()), 0xA9u);  // no character cut in half
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(KeyRun, NpcDialogsAnswerThroughEscAndEnter) {
    Connect(Link::OnMapServer);
    const RecordedPacket closed = {0x39, {0, 0x12, 0x34, 0x56, 0x78, 0, 0}};
    ASSERT_TRUE(ApplyNpcDialogPacket(Ui(), 0x2F, NpcMenuPacket("Mau apa?", {"Beli", "Jual"})));
    Press(SDLK_ESCAPE);
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::None);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{closed});

    // Down picks the first row; Enter on the focused button opens it.
    ASSERT_TRUE(ApplyNpcDialogPacket(Ui(), 0x2F, NpcMenuPacket("Mau apa?", {"Beli", "Jual"})));
    Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), (std::vector<RecordedPacket>{{0x39, {1, 0x12, 0x34, 0x56, 0x78, 0, 1}}}));

    // The question: Enter in the answer field or on OK answers, Esc cancels, Enter on Close closes; each answer
    // goes out at once and the typing ends. Enter on an empty field sends nothing.
    const Bytes typed = {3, 3, 0x12, 0x34, 0x56, 0x78, 0, 0, 4, 'S', 'a', 'r', 'i'};
    const struct {
        int tabs;
        std::uint16_t tab_mod;  // Shift: backwards, from the field to Close
        SDL_Keycode key;
        Bytes sent;
    } answers[] = {
        {0, 0, SDLK_RETURN, typed},  // the field has the focus
        {1, 0, SDLK_RETURN, typed},  // OK
        {0, 0, SDLK_ESCAPE, {3, 3, 0x12, 0x34, 0x56, 0x78, 0, 0, 0}},
        {1, kShift, SDLK_RETURN, {3, 3, 0x12, 0x34, 0x56, 0x78, 0, 0, 0}},  // Close
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.key);
        SCOPED_TRACE(answer.tabs);
        ASSERT_TRUE(ApplyNpcDialogPacket(Ui(), 0x2F, NpcInputPacket("Siapa namamu?", "", false, false)));
        SDL_StartTextInput();
        Press(SDLK_RETURN);  // no answer typed yet: nothing
        EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
        EXPECT_EQ(GetDialogKind(Ui()), DialogKind::NpcInput);
        Type("Sari");
        for (int i = 0; i < answer.tabs; ++i) Press(SDLK_TAB, answer.tab_mod);
        Press(answer.key);
        EXPECT_EQ(Sent(), (std::vector<RecordedPacket>{{0x39, answer.sent}}));
        EXPECT_EQ(GetDialogKind(Ui()), DialogKind::None);
        EXPECT_FALSE(SDL_IsTextInputActive());
    }
}

// A mail written with the keys alone: Enter moves through the fields and breaks the body's line, Up moves the caret
// to the line above, Tab goes to Send and Enter sends it.
TEST_F(KeyRun, TheMailEditorIsWrittenAndSentWithTheKeys) {
    Connect(Link::OnMapServer);
    UiState& ui = Ui();
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    ui.dialog_kind = DialogKind::MailList;
    RunDialogCommand(ui, DialogCommand::Write);
    SDL_StartTextInput();
    Type("Sari");
    Press(SDLK_RETURN);
    Type("Salam");
    Press(SDLK_TAB, kShift);  // back to the recipient and forth again
    EXPECT_EQ(ui.editor_focus_field, kEditorRecipientField);
    Press(SDLK_TAB);
    Press(SDLK_RETURN);
    Type("Apa kabar?");
    Press(SDLK_RETURN);
    Type("Sampai jumpa.");
    Press(SDLK_UP);
    Type("!");
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    Press(SDLK_TAB);
    Press(SDLK_RETURN);

    const std::string body = "Apa kabar?!\nSampai jumpa.";
    Bytes mail = {6, 0,   0,   4,   'S', 'a', 'r', 'i',
                  5, 'S', 'a', 'l', 'a', 'm', 0,   static_cast<std::uint8_t>(body.size())};
    mail.insert(mail.end(), body.begin(), body.end());
    mail.push_back(0);
    EXPECT_EQ(Sent(), (std::vector<RecordedPacket>{{0x3B, mail}}));
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailList);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(KeyRun, WorldMapArrowsMoveTheSelectionAlsoWhenHeld) {
    UiState& ui = Ui();
    ui.dialog_kind = DialogKind::WorldMap;
    ui.world_map_destinations.resize(3);
    ui.world_map_destinations[0].x = 100;
    ui.world_map_destinations[1].x = 300;  // right of 0
    ui.world_map_destinations[2].x = 100;
    ui.world_map_destinations[2].y = 200;  // below 0
    const struct {
        SDL_Keycode key;
        bool repeat;
        std::size_t selected;
    } steps[] = {{SDLK_RIGHT, false, 1}, {SDLK_LEFT, true, 0}, {SDLK_DOWN, true, 2}, {SDLK_UP, false, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        Press(step.key, 0, step.repeat);
        EXPECT_EQ(ui.world_map_selected, step.selected);
    }
    EXPECT_EQ(run->input.newest_arrow_key, 0u);  // no walking behind the map
}

TEST_F(KeyRun, UpAndDownMoveDialogListsAtMostEvery100MsAndAskForTheNextPage) {
    Connect(Link::OnMapServer);
    UiState& ui = Ui();
    OpenMailList(ui);
    ui.board_rows.resize(kBoardPageRows);
    ui.board_more_pages = true;
    ui.board_selected_row = kBoardPageRows - 2;
    const struct {
        std::uint64_t at;
        SDL_Keycode key;
        bool repeat;
        std::uint64_t row;
        std::vector<RecordedPacket> sent;
    } steps[] = {
        {10000, SDLK_DOWN, false, kBoardPageRows - 1, {}},
        {10060, SDLK_DOWN, true, kBoardPageRows - 1, {}},                      // too soon after the last move
        {10100, SDLK_DOWN, true, kBoardPageRows - 1, {{0x3B, {2, 0, 0, 0}}}},  // past the end: the next page
        {10120, SDLK_UP, false, kBoardPageRows - 2, {}},                       // another key moves at once
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        now = step.at;
        Press(step.key, 0, step.repeat);
        EXPECT_EQ(ui.board_selected_row, step.row);
        EXPECT_EQ(Sent(), step.sent);
    }
    Release(SDLK_UP);
    EXPECT_EQ(run->input.list_key.key, 0u);

    // The item pickers of the mix window take the keys before any list.
    Press(SDLK_ESCAPE);
    Press(SDLK_i, kShift);
    ASSERT_EQ(GetDialogKind(ui), DialogKind::ItemMix);
    RunDialogCommand(ui, DialogCommand::Add);
    ASSERT_EQ(GetDialogKind(ui), DialogKind::MixItemPicker);
    const std::uint8_t first = ui.mix_picker_row;
    now += 200;
    Press(SDLK_DOWN);
    EXPECT_NE(ui.mix_picker_row, first);
}

TEST_F(KeyRun, EnterCommitsTheExchangeAndMixAmountsOrSaysWhy) {
    Connect(Link::OnMapServer);
    UiState& ui = Ui();
    ui.gold = 100;
    ui.exchange.partner_id = kFriend;
    const struct {
        const char* typed;
        const char* notice;
        std::vector<RecordedPacket> sent;
    } gold[] = {
        {"500", kExchangeAmountRefused, {}},
        {"40", "", {Decode(BuildExchangeRequest(kExchangeActionOfferGold, kFriend, 0, 40))}},
    };
    for (const auto& c : gold) {
        SCOPED_TRACE(c.typed);
        ui.notice_log.clear();
        OpenExchangeGoldInput(ui);
        SDL_StartTextInput();
        Type(c.typed);
        Press(SDLK_RETURN);
        EndFrame();
        EXPECT_EQ(Notices(ui), c.notice);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(SDL_IsTextInputActive(), c.sent.empty());
    }

    // A stack of five bread: 0 is refused, 9 is cut to the stack.
    OpenItemMixDialog(ui);
    ASSERT_TRUE(PickMixItem(ui, 2));
    ASSERT_TRUE(IsMixAmountInputActive(ui));
    SDL_StartTextInput();
    Type("0");
    Press(SDLK_RETURN);
    EXPECT_EQ(Notices(ui), kMixAmountRefused);
    EXPECT_TRUE(IsMixAmountInputActive(ui));
    Press(SDLK_BACKSPACE);
    Type("9");
    Press(SDLK_KP_ENTER);
    EXPECT_FALSE(IsMixAmountInputActive(ui));
    ASSERT_EQ(ui.mix_items.size(), 1u);
    EXPECT_EQ(ui.mix_items[0].amount, 5);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
