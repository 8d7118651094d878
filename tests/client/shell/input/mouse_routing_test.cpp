// The game screen's mouse as the event routing feeds it: the item press with its drag and release, the wheel's
// order of receivers, the button row, the Equipments buttons, the page arrows, the right click's detail request
// and walk, the map view's targets and clicks, and what an open dialog keeps from the game behind it.
#include "client/shell/input/mouse_routing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "client/screens/dialogs/popup_dialog.h"
#include "client/screens/game/side_panel_hit_tests.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/view_geometry.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/input/game_buttons.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "tests/client/session/wire.h"
#include "tests/client/shell/input/sender_checks.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/npc_packets.h"

namespace {

// In screen pixels. Points such as (210, 160) fall on the creature, and x - 10 = 190 lies just
// left of it.
constexpr SDL_Rect kWolfBox{200, 150, 40, 60};

// A game screen with items in slots 1, 2 and 52, the own character at (32, 32) of a 64 by 64 map, a character
// beside it and a creature drawn at kWolfBox. Every event is 100 ms after the last, so no press is a bounce.
struct MouseRun : ::testing::Test {
    std::unique_ptr<ClientRun> run = std::make_unique<ClientRun>();
    std::unique_ptr<Wire> wire;
    std::uint32_t now = 1000;

    void SetUp() override {
        run->view.emplace();
        run->world.emplace();
        PlaceFriendAndWolf(*run->world, *run->view);
        // No frame is drawn in these tests, so the box and the list of drawn entities are filled
        // in by hand.
        run->world->entity_hit_boxes[kWolf] = {kWolfBox.x, kWolfBox.y, kWolfBox.w, kWolfBox.h};
        run->world->drawn_entity_ids = {kWolf};
        run->session.emplace();
        // The session is constructed with a reference to the world, so the world has to be in
        // place before it.
        ConstructProtocolSession(*run->session, *run->world);
        run->session->own_id = kOwn;
        run->audio.emplace();
        run->audio->mixer_open = true;  // an unfocused mixer only records the click
        run->audio->focused = false;
        FreshUi();
    }
    void TearDown() override {
        run->audio->mixer_open = false;
        // The session is taken down before the view, the reverse of the order in which SetUp
        // created them.
        DestroyProtocolSession(*run->session);
        DestroyWorldView(*run->view);
        SDL_StopTextInput();
    }
    // Throws away the whole interface state, with any dialog, notice, page or chat line an earlier
    // row left open, and puts the same three items back.
    void FreshUi() {
        run->ui.emplace();
        SetInventorySlot(*run->ui, 1, 10, 0, "Pedang", 1, 0, "");
        SetInventorySlot(*run->ui, 2, 11, 0, "Roti", 5, 0, "");
        SetInventorySlot(*run->ui, 52, 12, 0, "Jubah", 1, 0, "");
    }
    // The connection moves from the wire to the run, while the wire stays here to hand out what
    // was sent. The old connection is dropped before its wire is replaced. Where MakeWire gives no
    // wire, the run is left without a connection.
    void Connect(Link link) {
        run->connection.reset();
        wire = MakeWire(link);
        if (wire) run->connection = std::move(wire->connection);
    }
    // Taking the packets empties the record, so each call gives only what was sent since the last
    // one; without a wire the list is empty.
    std::vector<RecordedPacket> Sent() const { return wire ? wire->TakePackets() : std::vector<RecordedPacket>{}; }
    // This takes the packets too, so a check uses either this or Sent() for the same step; the
    // second of the two would find nothing.
    std::vector<std::uint8_t> SentOpcodes() const {
        std::vector<std::uint8_t> opcodes;
        for (const RecordedPacket& packet : Sent()) opcodes.push_back(packet.opcode);
        return opcodes;
    }
    UiState& Ui() { return *run->ui; }
    GameInputState& Input() { return run->input; }

    void Button(Uint32 type, Uint8 button, SDL_Point at, Uint8 clicks) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = at.x;
        event.button.y = at.y;
        // The clock moves on before the event is stamped, so the first event carries 1100 and a
        // press and its release are 100 ms apart.
        event.button.timestamp = now += 100;
        RouteEvent(*run, event);
    }
    void Press(SDL_Point at, Uint8 clicks = 1) { Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at, clicks); }
    void Release(SDL_Point at) { Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at, 1); }
    void Click(SDL_Point at, Uint8 clicks = 1) {
        Press(at, clicks);
        Release(at);
    }
    void RightClick(SDL_Point at) { Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, at, 1); }
    // The held button is passed in the motion's state mask, which is what can make a motion a drag
    // instead of a hover.
    void Move(SDL_Point at, bool left_held) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = at.x;
        event.motion.y = at.y;
        event.motion.state = left_held ? SDL_BUTTON_LMASK : 0;
        event.motion.timestamp = now += 100;
        RouteEvent(*run, event);
    }

    // The first point of the side panel that holds the slot.
    SDL_Point SlotPoint(std::uint8_t slot) {
        for (std::int32_t y = 40; y < 300; ++y) {
            for (std::int32_t x = 498; x < 704; ++x) {
                // The scan runs row by row, so the first hit is on the slot's top edge. The point
                // returned lies 4 pixels further in both ways, which keeps the small moves of the
                // drag cases, 2 or 3 pixels, on the same slot.
                if (InventorySlotAt(Ui(), x, y) == slot) return {x + 4, y + 4};
            }
        }
        ADD_FAILURE() << "slot " << int{slot} << " is not shown";
        return {0, 0};
    }
};

// The press only remembers the slot; the release decides. Without a drag the item is used if the
// release is on the same slot and the click count fits the double_click option. After a drag,
// another slot means a swap, and the own slot or no slot means nothing.
TEST_F(MouseRun, AnItemPressIsUsedSwappedOrNothingByItsRelease) {
    Connect(Link::OnMapServer);
    const SDL_Point slot1 = SlotPoint(1);
    const SDL_Point slot2 = SlotPoint(2);
    // The expected packets come from the same builders the client uses and are decoded, so they
    // can be compared with the recorded ones by content.
    const std::vector<RecordedPacket> use = {Decode(BuildUseItemRequest(1))};
    const std::vector<RecordedPacket> swap = {Decode(BuildReorderRequest(0, 1, 2))};
    // The drag cases sit on the threshold: 2 pixels still count as a click, 3 pixels start a drag.
    // A drag once started stays one, so coming back to the pressed slot does not use the item.
    const struct {
        const char* name;
        bool double_click;
        Uint8 clicks;
        std::vector<SDL_Point> moves;
        SDL_Point release;
        std::vector<RecordedPacket> sent;
    } cases[] = {
        {"a single click uses", false, 1, {}, slot1, use},
        {"with double_click a single click does not", true, 1, {}, slot1, {}},
        {"with double_click a double click uses", true, 2, {}, slot1, use},
        {"with double_click a triple click does not", true, 3, {}, slot1, {}},
        {"2 pixels are no drag", false, 1, {{slot1.x + 2, slot1.y - 2}}, {slot1.x + 2, slot1.y - 2}, use},
        {"released on another slot without a drag", false, 1, {}, slot2, {}},
        {"dragged onto another slot swaps", false, 1, {{slot1.x, slot1.y + 3}, slot2}, slot2, swap},
        {"dragged back onto its own slot", false, 1, {{slot1.x + 3, slot1.y}, slot1}, slot1, {}},
        {"dragged off the slots", false, 1, {{300, 200}}, {300, 200}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ui().control_options.option_rows.double_click = c.double_click;
        Press(slot1, c.clicks);
        EXPECT_EQ(Input().item_press_slot, 1);
        for (const SDL_Point& point : c.moves) Move(point, true);
        Release(c.release);
        // Every kind of release has to clear the remembered slot; otherwise a later motion would
        // still belong to this press.
        EXPECT_EQ(Input().item_press_slot, 0);
        EXPECT_FALSE(Input().item_dragging);
        EXPECT_EQ(Sent(), c.sent);
    }

    // A capture run only counts the use.
    Input().capture_mode = true;
    Ui().control_options.option_rows.double_click = false;
    Click(slot1);
    EXPECT_EQ(run->capture.item_uses, 1u);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
}

TEST_F(MouseRun, TheWheelGoesToTheFirstReceiverThatTakesIt) {
    // Twelve lines in each log and ten more items give the logs and the picker room to move by
    // three.
    for (int i = 0; i < 12; ++i) {
        AddChatLogEntry(Ui(), 0, "baris");
        AppendNoticeText(Ui(), "catatan");
    }
    for (std::uint8_t slot = 3; slot <= 12; ++slot) SetInventorySlot(Ui(), slot, 20, 0, "Batu", 1, 0, "");
    const struct {
        const char* name;
        DialogKind dialog;
        SDL_Point at;
        std::int32_t steps;
        std::uint64_t chat, notice, picker;
    } cases[] = {
        {"chat area", DialogKind::None, {100, 420}, 3, 3, 0, 0},
        {"notice area", DialogKind::None, {600, 340}, 3, 0, 3, 0},
        {"claimed by nobody", DialogKind::None, {600, 420}, 3, 0, 0, 0},
        {"off the picture", DialogKind::None, {-5, 420}, 3, 0, 0, 0},
        {"the item picker before the chat log", DialogKind::ExchangeItemPicker, {100, 420}, -3, 0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scroll of -100 runs past the end of a log of 12 lines and stops at 0, so each row
        // starts from the same place.
        ScrollChatLog(Ui(), -100);
        ScrollNoticeLog(Ui(), -100);
        Ui().exchange_picker_top = 0;
        Ui().dialog_kind = c.dialog;
        RouteGameWheel(*run, c.at, c.steps);
        EXPECT_EQ(GetChatLogScroll(Ui()), c.chat);
        EXPECT_EQ(GetNoticeLogScroll(Ui()), c.notice);
        EXPECT_EQ(Ui().exchange_picker_top, c.picker);
    }

    // One notch is three steps, so -2 gives -6; a flipped wheel reverses the sign, and 1 gives -3.
    const struct {
        Sint32 y;
        Uint32 direction;
        std::int32_t steps;
    } notches[] = {{1, SDL_MOUSEWHEEL_NORMAL, 3}, {-2, SDL_MOUSEWHEEL_NORMAL, -6}, {1, SDL_MOUSEWHEEL_FLIPPED, -3}};
    for (const auto& notch : notches) {
        SDL_MouseWheelEvent wheel{};
        wheel.y = notch.y;
        wheel.direction = notch.direction;
        EXPECT_EQ(WheelSteps(wheel), notch.steps) << notch.y << " " << notch.direction;
    }
}

// Each button is tested by the request it sends, by what it shows and by its clicks. The chat
// button makes no sound. The F1 menu shows nothing by itself, so its check is always true and its
// request is the evidence.
TEST_F(MouseRun, TheButtonRowOpensPagesAndDialogsAndSendsTheirRequests) {
    using Check = std::function<bool(const UiState&)>;
    // The positions are 20 pixels apart up to the F1 menu. Quit is pressed at 485, the last column
    // that belongs to the row, and 486 has to do nothing.
    const struct {
        const char* name;
        std::int32_t x;
        std::vector<std::uint8_t> opcodes;
        Check shown;
        std::uint32_t sounds;
    } cases[] = {
        {"minimap", 306, {0x7A}, IsMinimapShown, 1},
        {"items", 326, {}, [](const UiState& ui) { return GetSidePanelMode(ui) == SidePanelMode::Items; }, 1},
        {"spells", 346, {}, [](const UiState& ui) { return GetSidePanelMode(ui) == SidePanelMode::Spells; }, 1},
        {"equipments", 366, {0x2D}, IsOwnEquipmentsPageShown, 1},
        {"user list", 386, {0x18}, [](const UiState& ui) { return GetDialogKind(ui) == DialogKind::UserList; }, 1},
        {"boards", 406, {0x3B}, [](const UiState& ui) { return GetDialogKind(ui) == DialogKind::BoardList; }, 1},
        {"chat", 426, {}, NeedsTextInput, 0},
        {"F1 menu", 446, {0x43}, [](const UiState&) { return true; }, 1},
        {"quit", 485, {}, IsQuitPromptOpen, 1},
        {"past the row", 486, {}, [](const UiState& ui) { return !IsDialogOrMarketOpen(ui); }, 0},
    };
    Connect(Link::OnMapServer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshUi();
        if (c.x < 346) ShowSpellsPage(Ui());  // so that the Items button shows a change
        // The counter runs on over all rows, so each row compares the difference.
        const std::uint32_t sounds = Input().click_sound_count;
        Click({c.x, 380});
        EXPECT_EQ(SentOpcodes(), c.opcodes);
        EXPECT_TRUE(c.shown(Ui()));
        EXPECT_EQ(Input().click_sound_count - sounds, c.sounds);
    }
    FreshUi();
    // 374 is the first line of pixels that belongs to the button, and 373 is no longer part of it.
    // The F1 menu is asked for with the same kind of request as a click on an entity, with
    // 0xFFFFFFFF in place of an entity's id.
    Click({446, 374});
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildClickRequest(0xFFFFFFFF))});
    Click({446, 373});  // between the map view and the row
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
}

// On the own page the two buttons are switches and work although both profile flags are false. On
// another player's page the flags decide: the exchange goes out by the player's id, the invitation
// by name, and a disabled button gives no packet, no click and no notice.
TEST_F(MouseRun, TheEquipmentsButtonsToggleOnTheOwnPageAndAskAnotherPlayer) {
    constexpr std::uint32_t kOther = 4321;
    // The buttons touch: y 150 still belongs to the upper one and 151 already to the lower one.
    const SDL_Point upper{660, 150};
    const SDL_Point lower{660, 151};
    const struct {
        const char* name;
        bool other;
        bool enabled;
        SDL_Point at;
        std::vector<RecordedPacket> sent;
        std::uint32_t sounds;
    } cases[] = {
        {"own exchange switch", false, false, upper, {{0x1B, {8}}}, 1},
        {"own group switch", false, false, lower, {{0x1B, {2}}}, 1},
        {"exchange with the other", true, true, upper, {Decode(BuildExchangeRequest(0, kOther, 0, 0))}, 1},
        {"invite the other", true, true, lower, {Decode(BuildGroupInviteRequest("Sari"))}, 1},
        {"exchange disabled", true, false, upper, {}, 0},
        {"invite disabled", true, false, lower, {}, 0},
    };
    Connect(Link::OnMapServer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshUi();
        // The page is set directly because opening it through the button row would send a request
        // of its own.
        Ui().side_panel_mode = SidePanelMode::Equipments;
        Ui().profile_is_other = c.other;
        Ui().profile_player_id = kOther;
        Ui().profile_name = "Sari";
        Ui().profile_can_exchange = Ui().profile_can_invite = c.enabled;
        const std::uint32_t sounds = Input().click_sound_count;
        Click(c.at);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Input().click_sound_count - sounds, c.sounds);
        EXPECT_EQ(Notices(Ui()), "");
    }
}

TEST_F(MouseRun, TheBoardListAsksForWhatADoubleClickOrTheWheelWants) {
    Connect(Link::OnMapServer);
    OpenBoardList(Ui());
    // The list is filled with one full page of boards.
    for (std::uint16_t id = 1; id <= kBoardPageRows; ++id) {
        Ui().board_rows.push_back({id, kBoardNameMark, 0, 0, "", "Papan"});
    }
    const SDL_Rect dialog = GetDialogRect(Ui());
    const SDL_Point second_row{dialog.x + 100, dialog.y + 73 + 14 + 5};
    // A single click asks for nothing; only the click count of 2 below makes the request.
    Press(second_row, 1);
    Release(second_row);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
    Press(second_row, 2);  // the press itself asks for the board's posts
    EXPECT_EQ(SentOpcodes(), std::vector<std::uint8_t>{0x3B});
    Release(second_row);

    // The posts arrive, a full page with more behind it; the wheel down to their end asks for the next page.
    Ui().dialog_kind = DialogKind::PostList;
    // This is the state after a page has arrived: more posts exist and no request is under way.
    // The wheel below has to send exactly one request, although 30 steps run far past the end of
    // the page.
    Ui().board_more_pages = true;
    Ui().board_page_requested = false;
    Ui().board_rows.assign(kBoardPageRows, {1, 0, 1, 2, "Sari", "Halo"});
    RouteGameWheel(*run, second_row, -30);
    EXPECT_EQ(SentOpcodes(), std::vector<std::uint8_t>{0x3B});
    // The wheel belongs to the dialog, so the chat log behind it must not have moved.
    EXPECT_EQ(GetChatLogScroll(Ui()), 0u);
}

// The mail editor opened from the mailbox, with "Sari", "Salam" and the body "Isi" typed in, the body focused.
void WriteMail(UiState& ui) {
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    ui.dialog_kind = DialogKind::MailList;
    // The editor is opened by the mailbox's own Write command, so that a sent mail can lead back
    // to the mailbox.
    RunDialogCommand(ui, DialogCommand::Write);
    HandleTypedText(ui, "Sari");
    // Typed text goes into the focused field, so the order counts: recipient first, then one step
    // to the title and one more to the body.
    CyclePostEditorFocus(ui, false);
    HandleTypedText(ui, "Salam");
    CyclePostEditorFocus(ui, false);
    // The focused field's text is held in editor_edit_text, which is where the tests look for
    // "Isi"; recipient and title have their own fields once the focus has left them.
    HandleTypedText(ui, "Isi");
}

// A click in the mail editor's title field gives it the focus; Send's release hands the mail over, and a mail that
// cannot go out comes back to its editor.
TEST_F(MouseRun, AClickFocusesAnEditorFieldAndSendsReleaseSendsTheMail) {
    for (const Link link : {Link::OnMapServer, Link::SendFails}) {
        SCOPED_TRACE(static_cast<int>(link));
        FreshUi();
        Connect(link);
        UiState& ui = Ui();
        WriteMail(ui);

        const SDL_Rect title = GetPostEditorFieldRect(ui, kEditorTitleField);
        Click({title.x + 2, title.y + 2});
        EXPECT_EQ(ui.editor_focus_field, kEditorTitleField);
        CyclePostEditorFocus(ui, false);  // back to the body: Send sends from there

        const SDL_Rect dialog = GetDialogRect(ui);
        const std::int64_t send = FindDialogButton(ui.dialog_kind, DialogCommand::Ok);
        // A negative index means that the dialog has no such button; cast to an unsigned type
        // below, it would become a huge index.
        ASSERT_GE(send, 0);
        const DialogButton& button = GetDialogButtons(ui.dialog_kind)[static_cast<std::size_t>(send)];
        // Text input is switched on first so that the successful send can be seen to switch it
        // off.
        SDL_StartTextInput();
        // A button's position is relative to its dialog, so the dialog's corner is added; 4 pixels
        // more put the point inside the button.
        Click({dialog.x + button.x + 4, dialog.y + button.y + 4});
        if (link == Link::OnMapServer) {
            EXPECT_EQ(SentOpcodes(), std::vector<std::uint8_t>{0x3B});
            EXPECT_EQ(ui.dialog_kind, DialogKind::MailList);
            EXPECT_FALSE(SDL_IsTextInputActive());
        } else {
            EXPECT_EQ(ui.dialog_kind, DialogKind::MailEditor);
            EXPECT_EQ(ui.editor_edit_text, "Isi");
        }
    }
}

// The OK of a dialog from the server over a mail (the pop-up's, the NPC question's) closes that dialog; the mail
// comes back as it was and goes nowhere.
TEST_F(MouseRun, TheOkOfADialogOverAMailBringsTheMailBackUnsent) {
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "NPC question" : "pop-up");
        FreshUi();
        Connect(Link::OnMapServer);
        UiState& ui = Ui();
        WriteMail(ui);
        // The two dialogs give their OK in different ways: the question has it in the table of
        // dialog buttons, the pop-up through a rectangle of its own.
        SDL_Point ok{};
        if (question) {
            ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcInputPacket("Berapa?", "", false, false)));
            // This text has to go to the question on top; if it reached the mail below, the body
            // would no longer read "Isi" at the end.
            HandleTypedText(ui, "5");
            const SDL_Rect dialog = GetDialogRect(ui);
            const std::int64_t index = FindDialogButton(ui.dialog_kind, DialogCommand::Ok);
            ASSERT_GE(index, 0);
            const DialogButton& button = GetDialogButtons(ui.dialog_kind)[static_cast<std::size_t>(index)];
            ok = {dialog.x + button.x + 4, dialog.y + button.y + 4};
        } else {
            OpenPopupText(ui, "Gerbang kota ditutup.");
            const SDL_Rect button = GetPopupOkButtonRect(GetDialogRect(ui));
            ok = {button.x + button.w / 2, button.y + button.h / 2};
        }
        Click(ok);
        // The answer to the question may send a packet of its own, so only the opcode that carried
        // the mail in the test above is ruled out.
        for (const RecordedPacket& packet : Sent()) EXPECT_NE(packet.opcode, 0x3B);
        EXPECT_EQ(ui.dialog_kind, DialogKind::MailEditor);
        EXPECT_EQ(ui.editor_focus_field, kEditorBodyField);
        EXPECT_EQ(ui.editor_edit_text, "Isi");
        EXPECT_EQ(ui.editor_recipient, "Sari");
        EXPECT_EQ(ui.editor_title, "Salam");
    }
}

// Having no connection and having one that is not on the map server have to end in the same
// notice. The whole notice text is compared, so an action made of several events, such as the
// reorder, may speak only once.
TEST_F(MouseRun, OfflineEachRefusedPressSaysWhy) {
    // The points are found once and stay valid in every row because FreshUi puts the same items
    // back into the same slots.
    const SDL_Point slot1 = SlotPoint(1);
    const SDL_Point slot2 = SlotPoint(2);
    const struct {
        const char* name;
        std::function<void(MouseRun&)> act;
        const char* notice;
    } cases[] = {
        {"detail", [&](MouseRun& t) { t.RightClick(slot1); }, "Detail barang hanya tersedia saat terhubung ke server."},
        {"reorder",
         [&](MouseRun& t) {
             t.Press(slot1);
             t.Move(slot2, true);
             t.Release(slot2);
         },
         "Ganti urutan hanya tersedia saat terhubung ke server."},
        {"F1 menu",
         [](MouseRun& t) {
             t.Click({450, 380});
         },
         "Menu F1 hanya tersedia saat terhubung ke server."},
        {"exchange switch",
         [](MouseRun& t) {
             t.Ui().side_panel_mode = SidePanelMode::Equipments;
             t.Click({650, 120});
         },
         "Transaksi hanya tersedia saat terhubung ke server."},
        {"group switch",
         [](MouseRun& t) {
             t.Ui().side_panel_mode = SidePanelMode::Equipments;
             t.Click({672, 176});
         },
         "Kelompok hanya tersedia saat terhubung ke server."},
    };
    for (const Link link : {Link::None, Link::NotOnMapServer}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Connect(link);
            FreshUi();
            c.act(*this);
            EXPECT_EQ(Notices(Ui()), c.notice);
        }
    }
}

// Needs no fixture, as the result depends only on the page and the point.
TEST(PanelArrows, EachRowHasItsButtonsAndNothingBetweenThem) {
    using enum PanelArrow;
    // On the Items page the four buttons lie side by side: Back up to x 578, TextRows from 579 to
    // 600, a gap at 601, Icons from 602 to 609 and On from 610 to 631. Vertically 273 and 290 are
    // in and 272 and 291 are out. The other pages have their own positions, so (560, 280) is
    // Back's place here and empty on the Spells page.
    const struct {
        SidePanelMode mode;
        std::int32_t x, y;
        PanelArrow arrow;
    } cases[] = {
        {SidePanelMode::Items, 557, 273, Back},      {SidePanelMode::Items, 578, 290, Back},
        {SidePanelMode::Items, 579, 280, TextRows},  {SidePanelMode::Items, 600, 280, TextRows},
        {SidePanelMode::Items, 601, 280, None},      {SidePanelMode::Items, 602, 280, Icons},
        {SidePanelMode::Items, 609, 280, Icons},     {SidePanelMode::Items, 610, 280, On},
        {SidePanelMode::Items, 631, 280, On},        {SidePanelMode::Items, 632, 280, None},
        {SidePanelMode::Items, 560, 272, None},      {SidePanelMode::Items, 560, 291, None},
        {SidePanelMode::Spells, 512, 235, Back},     {SidePanelMode::Spells, 676, 252, On},
        {SidePanelMode::Spells, 600, 240, None},     {SidePanelMode::Spells, 560, 280, None},
        {SidePanelMode::Equipments, 540, 270, None}, {SidePanelMode::Equipments, 640, 270, On},
        {SidePanelMode::Profile, 532, 285, Back},    {SidePanelMode::CharacterStatus, 656, 268, On},
        {SidePanelMode::Legends, 553, 270, Back},    {SidePanelMode::Legends, 640, 270, None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelArrowAt(c.mode, c.x, c.y), c.arrow) << static_cast<int>(c.mode) << " at " << c.x << "," << c.y;
    }
}

TEST_F(MouseRun, TheArrowsTurnTheItemsPageAndSwitchItsView) {
    // Together with the three items from the set-up this is more than one page holds, so there is
    // a second page to turn to.
    for (std::uint8_t slot = 3; slot <= 20; ++slot) SetInventorySlot(Ui(), slot, 20, 0, "Batu", 1, 0, "");
    Click({620, 280});
    EXPECT_EQ(GetItemPage(Ui()), 1);
    Click({560, 280});
    EXPECT_EQ(GetItemPage(Ui()), 0);
    Click({590, 280});
    EXPECT_FALSE(Ui().item_icon_view);
    Click({605, 280});
    EXPECT_TRUE(Ui().item_icon_view);
    // Four arrows were pressed, and each press clicks once.
    EXPECT_EQ(Input().click_sound_count, 4u);
}

TEST_F(MouseRun, ARightClickAsksForAnItemsDetailOrWalksToACell) {
    Connect(Link::OnMapServer);
    const SDL_Point slot = SlotPoint(52);
    RightClick(slot);
    EXPECT_EQ(Sent(),
              std::vector<RecordedPacket>{Decode(BuildItemDetailRequest(52, static_cast<std::uint8_t>(slot.y - 14)))});
    EXPECT_EQ(Ui().item_tooltip_x, slot.x);
    EXPECT_FALSE(Input().click_walk_pending);
    EXPECT_EQ(Input().click_sound_count, 1u);

    std::int32_t cell_x = 0;
    std::int32_t cell_y = 0;
    ASSERT_TRUE(ScreenToCell(*run->world, 100, 100, cell_x, cell_y));
    // A walk already under way is set up first; the new click has to drop its path and its started
    // mark and leave only the new target cell.
    Input().click_walk_path = {{1, 1}};
    Input().click_walk_started = true;
    RightClick({100, 100});
    EXPECT_TRUE(Input().click_walk_pending);
    EXPECT_FALSE(Input().click_walk_started);
    EXPECT_TRUE(Input().click_walk_path.empty());
    EXPECT_EQ(Input().click_walk_x, cell_x);
    EXPECT_EQ(Input().click_walk_y, cell_y);

    // Not while a dialog or the chat line has the player's attention; off the map view nothing is asked.
    for (const DialogKind kind : {DialogKind::UserList, DialogKind::None}) {
        Input().click_walk_pending = false;
        // The second pass has no dialog but an open chat line, which has to hold back the walk in
        // the same way.
        Ui().dialog_kind = kind;
        if (kind == DialogKind::None) BeginChatInput(Ui(), false);
        RightClick({100, 100});
        EXPECT_FALSE(Input().click_walk_pending);
        Ui().dialog_kind = DialogKind::None;
    }
    // Closes the chat line, so that the click below is refused only for its place and not because
    // the player is typing.
    FreshUi();
    RightClick({600, 420});
    EXPECT_FALSE(Input().click_walk_pending);
    // Nothing has been taken from the wire since the item's detail request, so this also shows
    // that setting a walk target sends no packet by itself.
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
}

// The same click on the same creature means two things: without the target prompt it asks the
// server about the creature, with the prompt open it chooses the target and casts the waiting
// spell.
TEST_F(MouseRun, TheMapViewClicksAnEntityOrChoosesItAsTheTarget) {
    Connect(Link::OnMapServer);
    const SDL_Point wolf{kWolfBox.x + 10, kWolfBox.y + 10};
    Click(wolf);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildClickRequest(kWolf))});
    EXPECT_EQ(Ui().requested_profile_id, kWolf);
    Click({kWolfBox.x - 10, kWolfBox.y});  // nobody there
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});

    // With the target prompt open the pointer alone chooses, a click too, and a waiting spell is cast.
    BeginTargetPrompt(Ui());
    Input().current_target = kOwn;
    Move({wolf.x, wolf.y + 1}, true);  // a held button with nothing to drag is plain motion
    EXPECT_EQ(Input().current_target, kWolf);
    EXPECT_TRUE(Input().target_picked_by_mouse);
    // Going back to the own character before each move makes a change, or its absence, visible.
    Input().current_target = kOwn;
    Move({kWolfBox.x - 10, kWolfBox.y}, false);
    EXPECT_EQ(Input().current_target, kOwn);
    // The box covers x 4 to 33. At x 8 the pointer is inside it but on the frame, so nothing is
    // chosen; at x 20 it is inside the map view as well, and the friend becomes the target.
    run->world->entity_hit_boxes[kFriend] = {4, 100, 30, 60};  // reaches past the view onto the frame
    run->world->drawn_entity_ids.push_back(kFriend);
    Move({8, 120}, false);
    EXPECT_EQ(Input().current_target, kOwn);
    Move({20, 120}, false);
    EXPECT_EQ(Input().current_target, kFriend);
    Input().current_target = kOwn;
    SetSpellSlot(Ui(), 5, 2, "Panah api", "Sasaran?");
    // The slot that waits for a target; after the cast it is 0 again, so a further click cannot
    // cast the same spell a second time.
    Input().pending_spell_slot = 5;
    Click(wolf);
    EXPECT_EQ(Input().current_target, kWolf);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildCastSpellRequest(5, 2, kWolf, "", 32, 34))});
    EXPECT_FALSE(IsTargetPromptOpen(Ui()));
    EXPECT_EQ(Input().pending_spell_slot, 0);

    // An open dialog keeps every press and the hover from the game behind it.
    Ui().dialog_kind = DialogKind::UserList;
    BeginTargetPrompt(Ui());
    // The dialog is set again after the prompt has been opened, so that both are in force whatever
    // opening the prompt does to the dialog.
    Ui().dialog_kind = DialogKind::UserList;
    Input().current_target = kOwn;
    Move(wolf, false);
    Click(wolf);
    // This point is on the F1 menu's button, so the button row is covered along with the map view.
    Click({450, 380});
    RightClick(wolf);
    EXPECT_EQ(Input().current_target, kOwn);
    EXPECT_FALSE(Input().click_walk_pending);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{});
}

}  // namespace
