// The senders of what the interface queued: the exact frame on the map server, and otherwise the notice the player
// reads, for no connection, a connection not yet on the map server and a send that fails.
#include "client/shell/request_senders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/session/entity_model.h"
#include "client/session/social_requests.h"
#include "client/ui/settings_dialogs.h"
#include "client/ui/slot_operations.h"
#include "tests/client/session/wire.h"
#include "tests/client/session/world_fixture.h"

namespace {

// The notice log's display lines joined again with the spaces the wrapping took.
std::string Notices(const UiState& ui) {
    // The separator goes in only once text is present, so an empty log gives "" and two lines "a"
    // and "b" give "a b". Tests can therefore compare whole sentences without knowing where they
    // wrap.
    std::string all;
    for (const std::string& line : ui.notice_log) all += (all.empty() ? "" : " ") + line;
    return all;
}

// Turns a built frame back into opcode and payload, so that expectations made with the real
// builders compare directly with what the wire recorded. A frame that does not parse is reported
// but does not stop the test.
RecordedPacket Decode(const PacketFrame& frame) {
    Packet packet;
    std::string error;
    EXPECT_TRUE(ParsePacketFrame(frame, packet, error)) << error;
    return {packet.opcode, packet.payload};
}

// The connection conditions a sender can meet. SendFails shares the connection state of
// OnMapServer and differs in its filled pipe, so it gets past a check of the state and fails at
// the send itself.
enum class Link { None, NotOnMapServer, OnMapServer, SendFails };

// Gives null for Link::None, so callers must go through ConnectionOf or know the link before they
// dereference the result.
std::unique_ptr<Wire> MakeWire(Link link) {
    if (link == Link::None) return nullptr;
    auto wire = std::make_unique<Wire>(link == Link::NotOnMapServer ? ConnectionState::RequestSent
                                                                    : ConnectionState::MapServer);
    if (link == Link::SendFails) wire->FillClientPipe();
    return wire;
}

// The pointer is borrowed from the wire, which has to stay alive for as long as the sender uses
// it.
ServerConnection* ConnectionOf(const std::unique_ptr<Wire>& wire) {
    return wire ? wire->connection.get() : nullptr;
}

// Everything SendPendingOptionChanges works on, fresh for each run. The destructor releases the
// audio manager, also when a failed ASSERT leaves the test early.
struct OptionRun {
    TestWorld t;
    UiState ui;
    AudioManager audio;
    ~OptionRun() { DestroyAudioManager(audio); }
};

// Raises three independent requests at once: the friend list, the profile text and server option
// 9. The names sit at positions 0 and 3, so a sender that closed up the empty places between them
// would produce a different frame.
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
    // The second call must find nothing left to send. The packets are taken after both calls, so a
    // request that stayed queued would show up as an extra packet.
    SendPendingOptionChanges(run.ui, wire.connection.get(), run.t.world, run.audio);

    std::array<std::string, kFriendRequestCount> names{};
    names[0] = "Sari";
    names[3] = "Budi";
    // The comparison covers the order too: friend list, then profile, then option. The option
    // packet is opcode 0x1B with the option code as its single payload byte.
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

        // One notice per request, in the order of the sends: a failure of the first must not keep
        // the later two from being tried and told.
        EXPECT_EQ(Notices(run.ui),
                  "Daftar teman tersimpan di perangkat; pengiriman ke server belum berhasil. "
                  "Profil hanya dapat disimpan saat terhubung ke server. "
                  "Pilihan ini hanya dapat diubah saat terhubung ke server.");
        // The profile text and the option were taken off the queue although they could not go out.
        // If they stayed, the next call would tell the player the same thing again.
        std::string text;
        std::uint8_t code = 0;
        EXPECT_FALSE(TakeProfileTextChange(run.ui, text));
        EXPECT_FALSE(TakePendingServerOption(run.ui, code));
    }
}

TEST(RequestSenders, ScreenShakeOffStopsTheRunningShakeAndTheOptionsAreSaved) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "request_senders_custom";
    // Clears what an earlier run may have left, so that the file found at the end was written by
    // this run.
    std::filesystem::remove_all(folder);
    OptionRun run;
    run.ui.control_options.control_options_save_path = folder / "players" / "sari.ini";
    StartScreenShake(run.t.world, 1000, 3);
    run.ui.control_options.custom_options[6] = true;
    run.ui.control_options.custom_options_changed = true;

    // Custom options need no server: the connection is null here, and still no notice is expected
    // at the end.
    SendPendingOptionChanges(run.ui, nullptr, run.t.world, run.audio);
    EXPECT_NE(run.t.world.shake.duration_ms, 0u);  // left on: the shake goes on

    run.ui.control_options.custom_options[6] = false;
    // The change flag is raised again so that the second call has a change to handle; the option
    // value alone does not announce one.
    run.ui.control_options.custom_options_changed = true;
    SendPendingOptionChanges(run.ui, nullptr, run.t.world, run.audio);
    EXPECT_EQ(run.t.world.shake.duration_ms, 0u);
    // Neither the folder nor its "players" subfolder existed before, so saving also has to create
    // the directories.
    EXPECT_TRUE(std::filesystem::exists(folder / "players" / "sari.ini"));
    EXPECT_EQ(Notices(run.ui), "");
    std::filesystem::remove_all(folder);
}

// Out-of-range settings are limited on their way to the audio manager: quality 7 becomes 2,
// effects volume 300 becomes 128 and music volume -4 becomes 0. The null connection must not lead
// to a notice, since sound is a local matter.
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
        // Creates an empty file and closes it before the save is tried; the path below then uses
        // this file as if it were a folder.
        std::FILE* f = std::fopen(file.string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    OptionRun run;
    run.ui.control_options.control_options_save_path = file / "players" / "sari.ini";
    run.ui.control_options.custom_options_changed = true;
    run.ui.control_options.sound_settings_changed = true;

    SendPendingOptionChanges(run.ui, nullptr, run.t.world, run.audio);

    // Both failures are told, custom options first. The first failed save must not end the call
    // before the sound options have had their turn.
    EXPECT_EQ(Notices(run.ui), "Custom Option tidak dapat disimpan. Opsi suara tidak dapat disimpan di perangkat.");
    std::filesystem::remove(file);
}

// Three outcomes are told apart: the packet goes out, the player gets a notice, or nothing happens
// at all. The last is for a slot that holds no item, where a working connection gives no reason to
// complain.
TEST(RequestSenders, ItemUseSendsForAHeldItemAndTellsWhenItCannot) {
    struct Case {
        Link link;
        std::int32_t slot;
        bool sent;
        bool notice;
    };
    // Slot 52 is the one filled below. Slots 0 and 53 lie just outside the range 1 to 52 and must
    // be ignored as quietly as the empty slot 1.
    const Case cases[] = {
        {Link::OnMapServer, 52, true, false},    {Link::OnMapServer, 1, false, false},  // slot 1 is empty
        {Link::OnMapServer, 0, false, false},    {Link::OnMapServer, 53, false, false}, {Link::None, 52, false, true},
        {Link::NotOnMapServer, 52, false, true}, {Link::SendFails, 52, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.link) << " slot " << c.slot);
        UiState ui;
        SetInventorySlot(ui, 52, 10, 0, "Roti", 1, 0, "");
        const std::unique_ptr<Wire> wire = MakeWire(c.link);

        SendItemUse(ui, ConnectionOf(wire), c.slot);

        // Packets are compared only for a working link. The check also keeps the null wire of
        // Link::None from being dereferenced.
        if (c.link == Link::OnMapServer) {
            const std::vector<RecordedPacket> expected = {{0x1C, {52}}};
            EXPECT_EQ(wire->TakePackets(), c.sent ? expected : std::vector<RecordedPacket>{});
        }
        EXPECT_EQ(Notices(ui), c.notice ? "Barang hanya dapat dipakai saat terhubung ke server." : "");
    }
}

}  // namespace
