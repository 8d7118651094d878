// The senders of what the interface queued: the exact frame on the map server, and otherwise the notice the player
// reads, for no connection, a connection not yet on the map server and a send that fails.
#include "client/shell/input/request_senders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/session/connection/payload_io.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/shell/preview/capture_requests.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/session/wire.h"
#include "tests/client/session/world_fixture.h"
#include "tests/client/shell/input/sender_checks.h"

namespace {

// Two different ids, so the exchange test can see that a step goes to the partner it names itself
// and not to the one in ui.exchange.partner_id.
constexpr std::uint32_t kExchangePartner = 40961;
constexpr std::uint32_t kEarlierPartner = 77;

// Null for Link::None, where MakeWire gives no wire at all. The wire keeps ownership, so the
// pointer is good only as long as the wire lives.
ServerConnection* ConnectionOf(const std::unique_ptr<Wire>& wire) {
    return wire ? wire->connection.get() : nullptr;
}

// What SendPendingOptionChanges works on, made fresh for each run. The destructor also runs when
// an ASSERT leaves a test early, so the audio manager is released on that path too.
struct OptionRun {
    TestWorld t;
    UiState ui;
    AudioManager audio;
    ~OptionRun() { DestroyAudioManager(audio); }
};

// Queues three separate requests, each with its own mark: the friend list, the profile text and
// option code 9. The names sit at 0 and 3 with a gap between them, so a list that closed up its
// empty places would give another frame than the expected one.
void QueueServerRequests(UiState& ui) {
    ui.control_options.friend_names[0] = "Sari";
    ui.control_options.friend_names[3] = "Budi";
    ui.control_options.friends_changed = true;
    ui.profile_edit_text = "Pedagang kain";
    ui.profile_text_submit = true;
    ui.control_options.pending_option_request = 9;
}

TEST(RequestSenders, OptionChangesGoToTheMapServerOnce) {
    OptionRun run;
    Wire wire;
    QueueServerRequests(run.ui);

    SendPendingOptionChanges(run.ui, wire.connection.get(), run.t.world, run.audio);
    // Nothing is queued between the two calls. A mark that outlived the first call would put its
    // packet on the wire again, and the comparison below would find more than three.
    SendPendingOptionChanges(run.ui, wire.connection.get(), run.t.world, run.audio);

    std::array<std::string, kFriendRequestCount> names{};
    names[0] = "Sari";
    names[3] = "Budi";
    // The comparison covers the order too: friend list, profile, then option. The option frame is
    // spelled out by hand as opcode 0x1B with the queued code 9 as its single byte.
    const std::vector<RecordedPacket> expected = {
        Decode(BuildFriendListRequest(names)),
        Decode(BuildProfileRequest("Pedagang kain")),
        {0x1B, {9}},
    };
    EXPECT_EQ(wire.TakePackets(), expected);
    EXPECT_EQ(Notices(run.ui), "");
}

TEST(RequestSenders, OptionChangesThatCannotGoOutAreToldEachOnItsOwn) {
    for (const Link link : {Link::None, Link::NotOnMapServer, Link::SendFails}) {
        SCOPED_TRACE(static_cast<int>(link));
        OptionRun run;
        const std::unique_ptr<Wire> wire = MakeWire(link);
        QueueServerRequests(run.ui);

        SendPendingOptionChanges(run.ui, ConnectionOf(wire), run.t.world, run.audio);

        // One notice for each queued request, in the order the packets would have gone out. A
        // refusal of the first therefore doesn't end the call before the other two are handled.
        EXPECT_EQ(Notices(run.ui),
                  "Daftar teman tersimpan di perangkat; pengiriman ke server belum berhasil. "
                  "Profil hanya dapat disimpan saat terhubung ke server. "
                  "Pilihan ini hanya dapat diubah saat terhubung ke server.");
        std::string text;
        std::uint8_t code = 0;
        // A request that couldn't go out is used up all the same: both takes find nothing, so a
        // later call neither sends it nor repeats its notice.
        EXPECT_FALSE(TakeProfileTextChange(run.ui, text));
        EXPECT_FALSE(TakePendingServerOption(run.ui, code));
    }
}

TEST(RequestSenders, ScreenShakeOffStopsTheRunningShakeAndTheOptionsAreSaved) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "request_senders_custom";
    // Clears what an earlier run may have left, so the file found at the end was written by this
    // run. The folders aren't made here, which leaves that to the save.
    std::filesystem::remove_all(folder);
    OptionRun run;
    run.ui.control_options.control_options_save_path = folder / "players" / "sari.ini";
    // Gives the shake a duration other than zero, without which the last check on it would hold
    // even if switching the option off did nothing.
    StartScreenShake(run.t.world, 1000, 3);
    run.ui.control_options.custom_options[6] = true;
    run.ui.control_options.custom_options_changed = true;

    // The null connection matters: these options act on this device, so they are applied and saved
    // offline without the notice a server request would bring.
    SendPendingOptionChanges(run.ui, nullptr, run.t.world, run.audio);
    EXPECT_NE(run.t.world.shake.duration_ms, 0u);  // left on: the shake goes on

    run.ui.control_options.custom_options[6] = false;
    run.ui.control_options.custom_options_changed = true;
    SendPendingOptionChanges(run.ui, nullptr, run.t.world, run.audio);
    EXPECT_EQ(run.t.world.shake.duration_ms, 0u);
    EXPECT_TRUE(std::filesystem::exists(folder / "players" / "sari.ini"));
    EXPECT_EQ(Notices(run.ui), "");
    std::filesystem::remove_all(folder);
}

// Three values lie outside their range on purpose. Music quality 7 comes down to 2, effects volume
// 300 to 128, and music volume -4 up to 0; the audio manager must hold the limited values, not the
// raw ones.
TEST(RequestSenders, SoundChangesOfflineAreAppliedClampedAndSaved) {
    OptionRun run;
    run.ui.control_options.audio_effects = false;
    run.ui.control_options.audio_music_quality = 7;
    run.ui.control_options.audio_effects_volume = 300;
    run.ui.control_options.audio_music_volume = -4;
    run.ui.control_options.sound_settings_changed = true;

    SendPendingOptionChanges(run.ui, nullptr, run.t.world, run.audio);

    EXPECT_FALSE(run.audio.effects_on);
    EXPECT_EQ(run.audio.music_quality, 2);
    EXPECT_EQ(run.audio.effects_volume, 128);
    EXPECT_EQ(run.audio.music_volume, 0);
    EXPECT_EQ(Notices(run.ui), "");
}

TEST(RequestSenders, SavingThatFailsIsToldForCustomAndSoundOptions) {
    // The save path lies under a plain file, so its folder can never be made.
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "request_senders_plain_file";
    {
        std::FILE* f = std::fopen(file.string().c_str(), "wb");
        // An ASSERT and not an EXPECT: without the plain file the folders could be created, the
        // saves would succeed and the rest of the test would show nothing.
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    OptionRun run;
    run.ui.control_options.control_options_save_path = file / "players" / "sari.ini";
    run.ui.control_options.custom_options_changed = true;
    run.ui.control_options.sound_settings_changed = true;

    SendPendingOptionChanges(run.ui, nullptr, run.t.world, run.audio);

    // Both saves fail, and each is told by itself with the custom options first, so the first
    // failure doesn't keep the sound settings from being tried.
    EXPECT_EQ(Notices(run.ui), "Custom Option tidak dapat disimpan. Opsi suara tidak dapat disimpan di perangkat.");
    std::filesystem::remove(file);
}

TEST(RequestSenders, ExchangeStepsAndAMixListGoOutOnceOrAreTold) {
    InventorySlot mixable;  // an item whose mix flag is set
    mixable.mix_flag = 1;
    // One entry carries an item with the mix flag and the other a default slot, so the list covers
    // an item of each sort. The expected frame is built from this same list.
    const std::vector<MixEntry> mix = {{3, 2, mixable}, {52, 1, {}}};
    for (const Link link : {Link::OnMapServer, Link::None, Link::NotOnMapServer, Link::SendFails}) {
        SCOPED_TRACE(static_cast<int>(link));
        UiState ui;
        const std::unique_ptr<Wire> wire = MakeWire(link);
        // The cancel of an exchange that a newer one replaced goes to its own partner, before the newer's step.
        ui.exchange.partner_id = kExchangePartner;
        // Each step carries its own action, partner and two values. On the map server the first
        // becomes BuildExchangeRequest(4, 77, 0, 0) and the second BuildExchangeRequest(2, 40961,
        // 7, 3). The expectation uses a literal 4, so a changed kExchangeActionCancel would show
        // up as a different frame.
        ui.exchange.steps = {{kExchangeActionCancel, kEarlierPartner, 0, 0}, {2, kExchangePartner, 7, 3}};
        ui.mix_request = mix;

        SendExchangeRequest(ui, ConnectionOf(wire));
        SendCraftingRequest(ui, ConnectionOf(wire));
        SendExchangeRequest(ui, ConnectionOf(wire));  // each was taken once
        SendCraftingRequest(ui, ConnectionOf(wire));

        if (link == Link::OnMapServer) {
            // Read only after both rounds of calls, so a step or mix list sent a second time would
            // appear here as an extra packet.
            EXPECT_EQ(wire->TakePackets(), (std::vector<RecordedPacket>{
                                               Decode(BuildExchangeRequest(4, kEarlierPartner, 0, 0)),
                                               Decode(BuildExchangeRequest(2, kExchangePartner, 7, 3)),
                                               Decode(BuildItemMixRequest(mix)),
                                           }));
            EXPECT_EQ(Notices(ui), "");
        } else {
            // Two exchange steps were waiting, yet the notice comes once: it belongs to the call
            // and not to the step. The second round adds nothing, because the queues are empty by
            // then.
            EXPECT_EQ(Notices(ui),
                      "Transaksi hanya dapat diproses saat terhubung ke server. "
                      "Kreasi hanya dapat diproses saat terhubung ke server.");
        }
        // Holds on every link. Steps and mix list are dropped after a failure too, so nothing
        // stale goes out once a connection is back.
        EXPECT_TRUE(ui.exchange.steps.empty());
        EXPECT_TRUE(ui.mix_request.empty());
    }
    // No step waits: nothing is told.
    UiState ui;
    SendExchangeRequest(ui, nullptr);
    EXPECT_EQ(Notices(ui), "");
}

// The editor of `from`'s kind written through to its body step: a mail to Sari, or a post on board 8.
void WriteToTheBody(UiState& ui, DialogKind from) {
    ui.dialog_kind = from;
    ui.board_id = 8;
    ui.board_list_flag = 3;
    // The dialog kind has to be set first, since the command acts on the dialog that is open: from
    // the mail list it starts a mail, from the post list a post.
    RunDialogCommand(ui, DialogCommand::Write);
    // Only a mail has a recipient, and its editor asks for that first. A post starts at the title,
    // so typing a name there would end up in the title.
    if (from == DialogKind::MailList) {
        HandleTypedText(ui, "Sari");
        CyclePostEditorFocus(ui, false);
    }
    HandleTypedText(ui, "Salam");
    CyclePostEditorFocus(ui, false);
    // Leaves the editor on the body with the text still being edited. The line break belongs to
    // the text and has to come through both the frame and a failed send.
    HandleTypedText(ui, "Apa kabar?\nSampai jumpa.");
}

// Builds the frame byte by byte and not through a request builder, so the layout itself is tested.
// After the action come two bytes for the board, 0 and 8 for board 8 and both zero for a mail,
// then the recipient of a mail, the title and the body.
RecordedPacket ExpectedBoardWrite(bool mail) {
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(mail ? kBoardSendMail : kBoardWritePost), 0,
                                      static_cast<std::uint8_t>(mail ? 0 : 8)};
    if (mail) AppendShortString(payload, "Sari");
    AppendShortString(payload, "Salam");
    const std::string body = "Apa kabar?\nSampai jumpa.";
    // The body's length goes before it in two bytes, high byte first. This text has 10 characters,
    // a line break and 13 more, 24 in all, so the bytes are 0 and 24.
    AppendBe16(payload, static_cast<std::uint16_t>(body.size()));
    payload.insert(payload.end(), body.begin(), body.end());
    // Only a mail ends in this extra zero byte; a post ends with its body.
    if (mail) payload.push_back(0);
    return {0x3B, payload};
}

TEST(RequestSenders, APostOrMailGoesOutOnceOrComesBackToItsEditor) {
    for (const DialogKind from : {DialogKind::MailList, DialogKind::PostList}) {
        const bool mail = from == DialogKind::MailList;
        for (const Link link : {Link::OnMapServer, Link::None, Link::NotOnMapServer, Link::SendFails}) {
            SCOPED_TRACE(testing::Message() << (mail ? "mail " : "post ") << static_cast<int>(link));
            UiState ui;
            const std::unique_ptr<Wire> wire = MakeWire(link);
            WriteToTheBody(ui, from);

            // The call stands for pressing Send. With the editor on a filled body it submits the
            // message; at an earlier field it would only move on, as the end of this test shows.
            SendPendingBoardPost(ui, ConnectionOf(wire));

            if (link == Link::OnMapServer) {
                EXPECT_EQ(wire->TakePackets(), std::vector<RecordedPacket>{ExpectedBoardWrite(mail)});
                EXPECT_EQ(Notices(ui), mail ? "T-Mail dikirim." : "Post bulletin dikirim.");
                // After a successful send the player is back at the list the editor was opened
                // from.
                EXPECT_EQ(ui.dialog_kind, from);
                SendPendingBoardPost(ui, ConnectionOf(wire));  // handed over once
                EXPECT_TRUE(wire->TakePackets().empty());
                continue;
            }
            EXPECT_EQ(Notices(ui), "Pesan tidak dapat dikirim ke server.");
            // On a failed send the editor opens again at the body with title, recipient and text
            // as typed, so the player loses nothing and can try once more. Text input has to be on
            // again as well, or typing would have no effect.
            EXPECT_EQ(ui.dialog_kind, mail ? DialogKind::MailEditor : DialogKind::PostEditor);
            EXPECT_EQ(ui.editor_focus_field, kEditorBodyField);
            EXPECT_EQ(ui.editor_title, "Salam");
            EXPECT_EQ(ui.editor_recipient, mail ? "Sari" : "");
            EXPECT_EQ(ui.editor_edit_text, "Apa kabar?\nSampai jumpa.");
            EXPECT_TRUE(NeedsTextInput(ui));
        }
    }
    // A Send that only moves the editor on sends and tells nothing.
    UiState ui;
    // A working connection, so the missing packet below shows that nothing was submitted, not that
    // a send failed.
    Wire wire;
    ui.dialog_kind = DialogKind::MailList;
    RunDialogCommand(ui, DialogCommand::Write);
    HandleTypedText(ui, "Sari");
    SendPendingBoardPost(ui, wire.connection.get());
    EXPECT_TRUE(wire.TakePackets().empty());
    EXPECT_EQ(Notices(ui), "");
    EXPECT_EQ(ui.editor_focus_field, kEditorTitleField);
}

// The payload is queued ready-made: the sender puts the opcode in front and passes the six bytes
// on unchanged, as the expected frames below show.
void QueueNpcAnswer(UiState& ui, std::uint8_t opcode) {
    ui.npc_reply_pending = true;
    ui.npc_reply_kind = opcode;
    ui.npc_reply_payload = {1, 0xC0, 0, 0, 0x10, 2};
}

TEST(RequestSenders, BoardRequestsAndDialogAnswersGoOutOnTheMapServerOnlyAndSilently) {
    const struct {
        Link link;
        std::uint8_t answer_opcode;
        std::vector<RecordedPacket> sent;
    } cases[] = {
        {Link::OnMapServer, kNpcMenuAnswer, {{0x3B, {3, 1, 2, 3, 4}}, {0x39, {1, 0xC0, 0, 0, 0x10, 2}}}},
        {Link::OnMapServer, kNpcPageAnswer, {{0x3B, {3, 1, 2, 3, 4}}, {0x3A, {1, 0xC0, 0, 0, 0x10, 2}}}},
        {Link::OnMapServer, 0x43, {{0x3B, {3, 1, 2, 3, 4}}}},  // no answer opcode: dropped
        {Link::NotOnMapServer, kNpcMenuAnswer, {}},
        {Link::SendFails, kNpcMenuAnswer, {}},
        {Link::None, kNpcMenuAnswer, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.link) << " opcode " << int{c.answer_opcode});
        UiState ui;
        const std::unique_ptr<Wire> wire = MakeWire(c.link);
        ui.board_request_type = kBoardRequestRead;
        // Four different byte values, so a swapped order would be noticed. Read request 3 with
        // board 0x0102 and post 0x0304 gives the payload 3, 1, 2, 3, 4.
        ui.board_request_board = 0x0102;
        ui.board_request_post = 0x0304;
        QueueNpcAnswer(ui, c.answer_opcode);

        // Captured because a failure here must leave no trace in the error log either, unlike the
        // world map choice, which logs its failure.
        testing::internal::CaptureStderr();
        for (int twice = 0; twice < 2; ++twice) {  // each is taken once
            SendPendingBoardRequest(ui, ConnectionOf(wire));
            SendPendingDialogReply(ui, ConnectionOf(wire));
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        // Packets are read back only on the map server; for Link::None there is no wire to read
        // from.
        if (c.link == Link::OnMapServer) {
            EXPECT_EQ(wire->TakePackets(), c.sent);
        }
        EXPECT_EQ(Notices(ui), "");
        // The same end state on every link, and also for the dropped opcode 0x43: the request type
        // is 0 and no answer is pending, so nothing is left to retry.
        EXPECT_EQ(ui.board_request_type, 0);
        EXPECT_EQ(ui.board_request_flag, 1);
        EXPECT_FALSE(ui.npc_reply_pending);
    }
}

TEST(RequestSenders, AWorldMapChoiceWarpsOrIsLogged) {
    for (const Link link : {Link::OnMapServer, Link::None, Link::NotOnMapServer, Link::SendFails}) {
        SCOPED_TRACE(static_cast<int>(link));
        UiState ui;
        const std::unique_ptr<Wire> wire = MakeWire(link);
        ui.dialog_kind = DialogKind::WorldMap;
        // Two destinations with the second one chosen, so a sender that ignored world_map_selected
        // and took the first would send the wrong map and cell.
        ui.world_map_destinations.resize(2);
        ui.world_map_destinations[1].map = 513;
        ui.world_map_destinations[1].cell_x = 40;
        ui.world_map_destinations[1].cell_y = 7;
        ui.world_map_selected = 1;
        ui.world_map_chosen = true;

        testing::internal::CaptureStderr();
        SendWorldMapChoice(ui, ConnectionOf(wire));
        SendWorldMapChoice(ui, ConnectionOf(wire));  // taken once
        const std::string logged = testing::internal::GetCapturedStderr();

        // The map closes whether or not the warp went out; a failed choice doesn't keep the dialog
        // open.
        EXPECT_EQ(GetDialogKind(ui), DialogKind::None);
        if (link == Link::OnMapServer) {
            EXPECT_EQ(wire->TakePackets(), std::vector<RecordedPacket>{Decode(BuildWorldMapWarpRequest(513, 40, 7))});
            EXPECT_EQ(logged, "");
        } else {
            // Exactly one line although the sender was called twice, because the failed choice was
            // already taken by the first call.
            EXPECT_EQ(logged, "[WorldMap] Gagal mengirim pilihan 0x3F: map=513 x=40 y=7\n");
        }
    }
    // A destination whose map does not fit is not taken, and nothing is logged.
    UiState ui;
    ui.dialog_kind = DialogKind::WorldMap;
    ui.world_map_destinations.resize(1);
    // 70000 is above 65535, the most that sixteen bits can hold. Cut down to that size it would
    // become 4464, a different map.
    ui.world_map_destinations[0].map = 70000;
    ui.world_map_chosen = true;
    testing::internal::CaptureStderr();
    // With no connection a choice that was taken would have been logged as a failure, as in the
    // loop above. The empty log therefore shows it was turned down before any attempt to send, and
    // the map stays open.
    SendWorldMapChoice(ui, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(GetDialogKind(ui), DialogKind::WorldMap);
}

TEST(RequestSenders, ItemUseSendsForAHeldItemAndTellsWhenItCannot) {
    struct Case {
        Link link;
        std::int32_t slot;
        // Whether a packet is expected and whether a notice is. Both are false for slots 0, 1 and
        // 53: with no item to use, nothing is sent and the player isn't told anything.
        bool sent;
        bool notice;
    };
    const Case cases[] = {
        {Link::OnMapServer, 52, true, false},    {Link::OnMapServer, 1, false, false},  // slot 1 is empty
        {Link::OnMapServer, 0, false, false},    {Link::OnMapServer, 53, false, false}, {Link::None, 52, false, true},
        {Link::NotOnMapServer, 52, false, true}, {Link::SendFails, 52, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.link) << " slot " << c.slot);
        UiState ui;
        // The only item the player holds, which is what makes slot 52 usable and slot 1 empty.
        SetInventorySlot(ui, 52, 10, 0, "Roti", 1, 0, "");
        const std::unique_ptr<Wire> wire = MakeWire(c.link);

        SendItemUse(ui, ConnectionOf(wire), c.slot);

        if (c.link == Link::OnMapServer) {
            const std::vector<RecordedPacket> expected = {{0x1C, {52}}};
            EXPECT_EQ(wire->TakePackets(), c.sent ? expected : std::vector<RecordedPacket>{});
        }
        EXPECT_EQ(Notices(ui), c.notice ? "Barang hanya dapat dipakai saat terhubung ke server." : "");
    }
}

// The own character at (32, 32) of a 64 by 64 map, a character beside it and an NPC creature below it.
struct TargetRun {
    WorldView view;
    WorldState world;
    UiState ui;
    GameInputState input;
    // Must stay declared before capture_requests, which is built from it; members are initialised
    // in the order of their declaration.
    CaptureCounters capture;
    CaptureRequests capture_requests{capture};

    TargetRun() {
        PlaceFriendAndWolf(world, view);
        // Slot 5 has a prompt text and so needs a target, while slot 6 has none and is cast at
        // once. The numbers 2 and 3 are the kinds that return in the cast frames.
        SetSpellSlot(ui, 5, 2, "Panah api", "Sasaran?");
        SetSpellSlot(ui, 6, 3, "Sembuh", "");
    }
    ~TargetRun() { DestroyWorldView(view); }
    // A capture run keeps its requests, as the run's Requests chooses.
    TargetRequestContext Context(ServerConnection* connection) {
        // The cast gives both arms the type RequestSink, which the conditional needs. The sink is
        // picked at each call, so capture_mode has to be set before Context is called.
        RequestSink& requests = input.capture_mode ? static_cast<RequestSink&>(capture_requests) : LiveRequests();
        return {input, ui, world, connection, kOwn, requests};
    }
};

// The expected cast with an empty text. A targeted spell carries the target's id and cell; an
// untargeted one carries zeros for all three.
RecordedPacket CastFrame(std::int32_t slot, std::int32_t kind, std::uint32_t target, std::int32_t x, std::int32_t y) {
    return Decode(BuildCastSpellRequest(slot, kind, target, "", x, y));
}

TEST(TargetSenders, ATargetSpellCastsOnALivingConfirmedTargetAndAsksForADeadOne) {
    TargetRun run;
    Wire wire;
    run.input.confirmed_target = kFriend;
    UseMagicSlot(run.Context(wire.connection.get()), 5);
    // The cell 33, 32 isn't given by the test input: the sender looks up the friend's place in the
    // world. The confirmed target also becomes the current one.
    EXPECT_EQ(wire.TakePackets(), std::vector<RecordedPacket>{CastFrame(5, 2, kFriend, 33, 32)});
    EXPECT_EQ(run.input.current_target, kFriend);

    FindCreature(run.world, kWolf)->dying = true;
    run.input.confirmed_target = kWolf;
    // Reset so that finding kOwn below proves the call set it, and that it isn't left over from
    // the first cast.
    run.input.current_target = 0;
    UseMagicSlot(run.Context(wire.connection.get()), 5);
    EXPECT_EQ(wire.TakePackets(), std::vector<RecordedPacket>{});
    EXPECT_TRUE(IsTargetPromptOpen(run.ui));
    // The slot is remembered while the prompt is open, so the spell can be cast once a target is
    // picked. The dying target is forgotten and the choice starts at the own character.
    EXPECT_EQ(run.input.pending_spell_slot, 5);
    EXPECT_EQ(run.input.confirmed_target, 0u);
    EXPECT_EQ(run.input.current_target, kOwn);

    // With the prompt open for a direct spell, the current target takes it.
    run.input.direct_target_spell = true;
    run.input.current_target = kFriend;
    UseMagicSlot(run.Context(wire.connection.get()), 5);
    EXPECT_EQ(wire.TakePackets(), std::vector<RecordedPacket>{CastFrame(5, 2, kFriend, 33, 32)});
}

TEST(TargetSenders, ACastIsSentCountedOrToldByState) {
    for (const Link link : {Link::OnMapServer, Link::None, Link::SendFails}) {
        for (const bool capture : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(link) << " capture " << capture);
            TargetRun run;
            const std::unique_ptr<Wire> wire = MakeWire(link);
            run.input.capture_mode = capture;
            run.input.current_target = kFriend;
            const bool cast = CastSpellOnTarget(run.Context(ConnectionOf(wire)), 5);
            // A capture run counts the cast and reports success on any link, even without a
            // connection. A live run succeeds only if the frame really went out.
            EXPECT_EQ(cast, capture || link == Link::OnMapServer);
            EXPECT_EQ(run.capture.casts, capture ? 1u : 0u);
            EXPECT_EQ(run.capture.cast_target, capture ? kFriend : 0u);
            EXPECT_EQ(Notices(run.ui), cast ? "" : "Spell hanya dapat digunakan saat terhubung ke server.");
            if (link == Link::OnMapServer) {
                // While capturing, the working wire must stay empty: the cast is counted instead
                // of sent, not in addition.
                EXPECT_EQ(wire->TakePackets().size(), capture ? 0u : 1u);
            }
        }
    }
    TargetRun run;
    run.input.current_target = 0xDEADBEEF;  // nobody the world holds
    // Fails without a notice even though the connection is null as well, so an unknown target ends
    // the cast before the missing connection is told.
    EXPECT_FALSE(CastSpellOnTarget(run.Context(nullptr), 5));
    EXPECT_EQ(Notices(run.ui), "");
}

TEST(TargetSenders, APlainSpellIsCastAtOnce) {
    TargetRun run;
    Wire wire;
    UseMagicSlot(run.Context(wire.connection.get()), 6);
    UseMagicSlot(run.Context(wire.connection.get()), 7);  // empty slot
    // One frame for two calls: slot 6 goes out with target 0 and cell 0, 0, and the empty slot 7
    // adds nothing.
    EXPECT_EQ(wire.TakePackets(), std::vector<RecordedPacket>{CastFrame(6, 3, 0, 0, 0)});
}

TEST(TargetSenders, AnNpcClickGoesOutAndEndsTheTargetPrompt) {
    TargetRun run;
    Wire wire;
    BeginTargetPrompt(run.ui);
    run.input.pending_spell_slot = 5;
    run.input.confirmed_target = kFriend;
    ClickNpcTarget(run.Context(wire.connection.get()), kFriend);  // not an NPC id
    // A click on something that isn't an NPC must not disturb a target choice in progress, so the
    // prompt is still open.
    EXPECT_TRUE(IsTargetPromptOpen(run.ui));

    ClickNpcTarget(run.Context(wire.connection.get()), kWolf);
    // A single frame for both clicks, which shows that the click on the friend sent nothing.
    EXPECT_EQ(wire.TakePackets(), std::vector<RecordedPacket>{Decode(BuildClickRequest(kWolf))});
    EXPECT_FALSE(IsTargetPromptOpen(run.ui));
    // The click replaces the waiting spell: the slot and the confirmed target are cleared along
    // with the prompt, so nothing of the abandoned cast stays behind.
    EXPECT_EQ(run.input.pending_spell_slot, 0);
    EXPECT_EQ(run.input.confirmed_target, 0u);
}

}  // namespace
