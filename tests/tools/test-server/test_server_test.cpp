/*
 * Runs the client's real connection code against the test server in one thread and compares what
 * each side saw. A script sets how the server behaves, the client starts a log-in or sends
 * requests, and Loopback::RunUntil lets the two take turns until a condition holds. Neither side
 * handles anything between those calls, so a request sent is answered only during the next wait.
 * The checks then read the frames the server recorded, the packets the client's callback recorded
 * and the server's log. Tests of packets, scripts and log lines that need no connection call the
 * server's builders, parser and formatter directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/session/connection/payload_io.h"
#include "client/session/connection/protocol_constants.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state_accessors.h"
#include "loopback.h"
#include "tools/test-server/character_packets.h"
#include "tools/test-server/frame_log.h"
#include "tools/test-server/server_packets.h"

namespace {

// Reads the flag without taking the result, so a test can wait on it and then check the code and
// text with ExpectLoginResult.
bool ResultPending(const Loopback& loopback) {
    return loopback.client->result_pending;
}

TEST(TestServerLoopback, LogsInIsRedirectedAndIsServedTheMap) {
    Loopback loopback;
    // The client prints a line when it sends its capabilities. The capture has to begin before the
    // log-in to hold it, and it covers the wait for the regions too, so any further output would
    // fail the comparison.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loopback.LogIn());
    // LogIn returns at the first region packet; the checks below need all four.
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.CountPackets(0x06) == 4; }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Network] Kemampuan Classic CLX/1..9 dikirim\n");
    ServerConnection& client = *loopback.client;
    EXPECT_EQ(GetConnectionStatusText(client),
              "Autentikasi map terkirim ke 127.0.0.1:" + std::to_string(loopback.server.map_port));
    ExpectLoginResult(client, 0, "Selamat datang di server uji");
    EXPECT_TRUE(client.password.empty());

    // The login server saw the hello and the log-in request, byte for byte.
    Bytes hello = {0xAA, 0x00, 0x07, 0x00, 0x01, 0xFE};
    // The tag is taken from the constants, so the frame's other bytes are checked against literals
    // without writing the tag out here.
    hello.insert(hello.end(), protocol_constants::kClientHelloTag.begin(), protocol_constants::kClientHelloTag.end());
    const Bytes login_payload = {3, 'a', 'n', 'a', 8, 'r', 'a', 'h', 'a', 's', 'i', 'a', '1', 0};
    // Comparing the whole list also shows that the login server got nothing beyond these two
    // frames.
    EXPECT_EQ(loopback.Received(false), (std::vector<Bytes>{hello, BuildPacketFrame(0x03, login_payload)}));

    // The map server saw the map login, the nine capabilities and the region requests of the 20 x 18 map.
    Bytes map_login = {0xAA, 0x00, 21, 0x10, 0x00, 0x09};
    map_login.insert(map_login.end(), protocol_constants::kMapLoginToken.begin(),
                     protocol_constants::kMapLoginToken.end());
    // The map login names the player with a length byte and sends no password; the token stands
    // for the log-in already done.
    map_login.insert(map_login.end(), {3, 'a', 'n', 'a', 0, 0, 0, 0, 0});
    std::vector<Bytes> expected = {map_login};
    for (int k = 0; k < 9; ++k) expected.push_back(BuildCapabilityRequest(k));
    // A region holds at most 19 x 17 = 323 cells, so 20 columns split into 19 + 1 and 18 rows into
    // 17 + 1. The arguments are x, y, width and height, and the order, row by row, is part of what
    // is checked.
    expected.push_back(BuildRegionRequest(0, 0, 19, 17, 0));
    expected.push_back(BuildRegionRequest(19, 0, 1, 17, 0));
    expected.push_back(BuildRegionRequest(0, 17, 19, 1, 0));
    expected.push_back(BuildRegionRequest(19, 17, 1, 1, 0));
    EXPECT_EQ(loopback.Received(true), expected);

    // The client got the map information first, then the regions.
    ASSERT_EQ(loopback.packets.size(), 5u);
    EXPECT_EQ(loopback.packets[0].opcode, 0x15);
    EXPECT_EQ(loopback.packets[0].payload, BuildMapInfoPayload(TestMapInfo{}));
    Bytes region;
    // The last region is the single cell in the far corner, at 19, 17.
    ASSERT_TRUE(BuildRegionPayload(TestMapInfo{}, 19, 17, 1, 1, region));
    EXPECT_EQ(loopback.packets[4].payload, region);
    EXPECT_EQ(loopback.server.counters.capabilities, 9);

    // The log names every frame but none of the secrets.
    const std::string log = loopback.Log();
    EXPECT_NE(log.find("[login] recv 0x03 len=14 payload=03 61 6E 61 08 ** ** ** ** ** ** ** ** 00"), std::string::npos)
        << log;
    EXPECT_NE(log.find("[map] recv 0x05 len=8"), std::string::npos);
    for (std::span<const std::uint8_t> secret : {std::span<const std::uint8_t>(protocol_constants::kClientHelloTag),
                                                 std::span<const std::uint8_t>(protocol_constants::kServerIdentity),
                                                 std::span<const std::uint8_t>(protocol_constants::kMapLoginToken)}) {
        // Four bytes are enough of a pattern to find: a log that masked only the later part of a
        // secret would fail here too.
        EXPECT_EQ(log.find(Hex(secret.first(4))), std::string::npos) << Hex(secret);
    }
    EXPECT_EQ(log.find("72 61 68 61"), std::string::npos);  // "raha"
}

TEST(TestServerLoopback, AnswersHeartbeatsAndEndsOnLogout) {
    Loopback loopback("[map]\nheartbeat_ms = 30\n");
    ASSERT_TRUE(loopback.LogIn());
    // Two replies show that the heartbeat goes on after the first has been answered.
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.server.counters.heartbeat_replies >= 2; }));
    EXPECT_EQ(loopback.server.counters.wrong_heartbeat_replies, 0);
    // No 0x68 reaches the packet callback although heartbeats were answered: the connection deals
    // with them itself.
    EXPECT_EQ(loopback.CountPackets(0x68), 0u);
    Logout(*loopback.client);
    // The log-out still has to be read by the server, which then drops the client from its list.
    // Waiting for the empty list ensures that the close line is in the log.
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.server.clients.empty(); }));
    EXPECT_NE(loopback.Log().find("[map] close: logout"), std::string::npos);
}

TEST(TestServerLoopback, RegistersAnAccountAndChangesAPassword) {
    Loopback loopback;
    std::string error;
    ASSERT_TRUE(StartRegistration(*loopback.client, "127.0.0.1", loopback.server.login_port, "budi", "kopi12", 40, 1, 2,
                                  3, error))
        << error;
    ASSERT_TRUE(loopback.RunUntil([&] { return ResultPending(loopback); }));
    ExpectLoginResult(*loopback.client, 0, kNewCharacterCreatedMessage);
    const std::vector<Bytes> frames = loopback.Received(false);
    // The hello, the account request and, once the server has accepted that, the character's data
    // as packet 0x04.
    ASSERT_EQ(frames.size(), 3u);
    // The four numbers given to StartRegistration, 40, 1, 2 and 3, in that order.
    EXPECT_EQ(frames[2], BuildPacketFrame(0x04, Bytes{40, 1, 2, 3, 0, 0}));

    // The same client object is used again, so a finished registration must leave it ready for a
    // new handshake.
    ASSERT_TRUE(StartPasswordChange(*loopback.client, "127.0.0.1", loopback.server.login_port, "budi", "kopi12",
                                    "teh34", error))
        << error;
    ASSERT_TRUE(loopback.RunUntil([&] { return ResultPending(loopback); }));
    ExpectLoginResult(*loopback.client, 0, "Password diganti");
    EXPECT_EQ(loopback.client->state, ConnectionState::Idle);
    // Both passwords are masked, but their lengths stay readable: 6 for the old one and 5 for the
    // new one. The 19 bytes are 1 + 4 + 1 + 6 + 1 + 5 + 1.
    EXPECT_NE(loopback.Log().find("[login] recv 0x26 len=19 payload=04 62 75 64 69 06 ** ** ** ** ** ** 05 ** ** ** "
                                  "** ** 00"),
              std::string::npos)
        << loopback.Log();
}

TEST(TestServerLoopback, ARefusedLogInEndsWithTheServersText) {
    Loopback loopback("[login]\nresult = reject 7 Akun diblokir.\n");
    std::string error;
    ASSERT_TRUE(StartLogin(*loopback.client, "127.0.0.1", loopback.server.login_port, "ana", "abc", error));
    ASSERT_TRUE(loopback.RunUntil([&] { return ResultPending(loopback); }));
    // The code and the text are the ones the script's reject line gives, passed on to the player
    // unchanged.
    ExpectLoginResult(*loopback.client, 7, "Akun diblokir.");
    EXPECT_EQ(loopback.client->state, ConnectionState::Idle);
}

TEST(TestServerLoopback, LoginServersThatMisbehaveEndTheLoginWithAResult) {
    struct Case {
        const char* script;
        std::string result;
        std::size_t frames_sent;  // hello, plus the log-in request when the hello was genuine
    };
    // The first four scripts break the hello; the last two accept the log-in and then never send
    // the client on to a map server.
    const Case cases[] = {
        {"[login]\nhello = reject-version 300\n", "Versi client ditolak; server meminta versi 300", 1},
        {"[login]\nhello = foreign\n", "Server bukan pasangan resmi Tavri Classic", 1},
        {"[login]\nhello = stall\n", "Server login tidak menjawab dalam 1 detik", 1},
        {"[login]\nhello = close-mid-frame\n", "Koneksi server ditutup", 1},
        {"[login]\nafter_result = stall\n", "Server login tidak menjawab dalam 1 detik", 2},
        {"[login]\nafter_result = close\n", "Koneksi server ditutup", 2},
    };
    for (const Case& c : cases) {
        Loopback loopback(c.script);
        // Must be set before StartLogin to count for this log-in. The stall messages still say 1
        // second, as 300 ms is shown as a whole second.
        loopback.client->handshake_timeout_ms = 300;
        std::string error;
        ASSERT_TRUE(StartLogin(*loopback.client, "127.0.0.1", loopback.server.login_port, "ana", "rahasia1", error));
        // In the after_result cases the server's own result comes first, so a pending result alone
        // could be that one. 255 is the code the client gives when the log-in fails on its own
        // side.
        ASSERT_TRUE(loopback.RunUntil([&] { return ResultPending(loopback) && loopback.client->result_code == 255; }))
            << c.script;
        ExpectLoginResult(*loopback.client, 255, c.result);
        EXPECT_EQ(loopback.client->state, ConnectionState::Idle) << c.script;
        // The password is wiped after a failure as well as after a success.
        EXPECT_TRUE(loopback.client->password.empty()) << c.script;
        // A count of 1 means that the log-in request, and the password in it, was never sent to a
        // server that failed the hello.
        EXPECT_EQ(loopback.Received(false).size(), c.frames_sent) << c.script;
    }
}

TEST(TestServerLoopback, GarbageFromTheLoginServerNeverHangsTheLogin) {
    // 3 bytes are too few for a whole frame, so the client has to run into its timeout or the
    // close. 70000 are more than a 16-bit length can announce, so they cannot be taken as one
    // frame.
    for (int bytes : {3, 200, 70000}) {
        Loopback loopback("[login]\nhello = garbage " + std::to_string(bytes) + "\n");
        loopback.client->handshake_timeout_ms = 300;
        std::string error;
        ASSERT_TRUE(StartLogin(*loopback.client, "127.0.0.1", loopback.server.login_port, "ana", "rahasia1", error));
        // What the client makes of garbage depends on the bytes, so only the end is checked here:
        // a result comes, with code 255, and the client is idle again.
        EXPECT_TRUE(loopback.RunUntil([&] { return ResultPending(loopback); })) << bytes;
        EXPECT_EQ(loopback.client->result_code, 255);
        EXPECT_EQ(loopback.client->state, ConnectionState::Idle);
    }
}

TEST(TestServerLoopback, MapServersThatRefuseOrBreakLeaveTheClientStanding) {
    // Steps under after_login run in the order written, so the last script sends its garbage
    // before it closes.
    const char* scripts[] = {
        "[map]\nlogin = refuse\n",
        "[map]\nafter_login = close-mid-frame\n",
        "[map]\nafter_login = garbage 5000\nafter_login = close\n",
    };
    for (const char* script : scripts) {
        Loopback loopback(script);
        std::string error;
        ASSERT_TRUE(StartLogin(*loopback.client, "127.0.0.1", loopback.server.login_port, "ana", "rahasia1", error));
        // Waiting for the map server's stage first keeps a failed log-in from passing: that would
        // leave a closed socket too.
        ASSERT_TRUE(loopback.RunUntil([&] { return loopback.client->state == ConnectionState::MapServer; }));
        ASSERT_TRUE(loopback.RunUntil([&] { return !IsSocketOpen(*loopback.client); })) << script;
        EXPECT_EQ(GetConnectionStatusText(*loopback.client), "Koneksi server ditutup") << script;
        // The state stays at MapServer although the socket is closed, so code that asks whether
        // the client is connected must use IsMapConnected and not the state.
        EXPECT_FALSE(IsMapConnected(*loopback.client));
        EXPECT_EQ(loopback.client->state, ConnectionState::MapServer) << "the frame loop decides what follows";
    }
}

TEST(TestServerLoopback, ScriptedPacketsFollowTheMapLogin) {
    // Naming steps under after_login replaces the default single map_info, so it has to be listed
    // to be sent. Exactly two packets are expected below, in the script's order.
    Loopback loopback(
        "[map]\nwidth = 40\nheight = 30\nlight = 116\nafter_login = raw 04 000A 000C\n"
        "after_login = map_info\nregions = ignore\n");
    std::string error;
    // LogIn is of no use here: it waits for a region packet, and this server ignores the region
    // requests.
    ASSERT_TRUE(StartLogin(*loopback.client, "127.0.0.1", loopback.server.login_port, "ana", "rahasia1", error));
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.packets.size() == 2; }));
    EXPECT_EQ(loopback.packets[0].opcode, 0x04);
    // Blanks in the payload only group the digits; 000A 000C becomes four bytes.
    EXPECT_EQ(loopback.packets[0].payload, (Bytes{0x00, 0x0A, 0x00, 0x0C}));
    const Bytes& info = loopback.packets[1].payload;
    // The light takes the last two bytes, at offset 17, after the fixed fields and the text.
    ASSERT_EQ(info.size(), 9u + 8u + 2u);
    EXPECT_EQ(ReadU16BE(info, 2), 40);
    EXPECT_EQ(ReadU16BE(info, 4), 30);
    EXPECT_EQ(ReadU16BE(info, 17), 116);
    // 40 x 30 asks for 3 x 2 regions, which this script leaves unanswered.
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.server.received.size() >= 2 + 1 + 9 + 6; }));
    // The 18 frames awaited are two to the login server, the map login, nine capabilities and six
    // region requests. Counting them shows that the requests did arrive and were left unanswered
    // on purpose.
    EXPECT_EQ(loopback.server.counters.regions_sent, 0);
}

// A map flood: each map is a number not sent before, and its regions, unasked, cover every one of its cells.
TEST(TestServerLoopback, AMapFloodSendsNewMapsWithEveryCell) {
    // With regions = ignore, the client's own requests bring nothing, so each 0x06 counted below
    // comes from the flood.
    Loopback loopback("[map]\nmap_id = 7\nwidth = 40\nheight = 30\nregions = ignore\nafter_login = flood 0x15 3\n");
    std::string error;
    ASSERT_TRUE(StartLogin(*loopback.client, "127.0.0.1", loopback.server.login_port, "ana", "rahasia1", error));
    // Each 40 x 30 map takes 3 x 2 regions, so three maps bring 18.
    ASSERT_TRUE(loopback.RunUntil([&] {
        return loopback.CountPackets(0x15) == 3 && loopback.CountPackets(0x06) == 18;
    })) << loopback.Log();
    std::vector<std::uint16_t> numbers;
    // One counter for each cell, shared by the three maps.
    std::vector<std::uint8_t> covered(40 * 30, 0);
    for (const RecordedPacket& packet : loopback.packets) {
        if (packet.opcode == 0x15) {
            numbers.push_back(ReadU16BE(packet.payload, 0));
            EXPECT_EQ(ReadU16BE(packet.payload, 2), 40);
        } else if (packet.opcode == 0x06) {
            const int x = ReadU16BE(packet.payload, 0);
            const int y = ReadU16BE(packet.payload, 2);
            // A region starts with x and y as 16-bit numbers, followed by its width in byte 4 and
            // its height in byte 5. Six bytes for each cell come after these six.
            for (int row = y; row < y + packet.payload[5]; ++row) {
                for (int column = x; column < x + packet.payload[4]; ++column)
                    ++covered[std::size_t(row * 40 + column)];
            }
            EXPECT_EQ(packet.payload.size(), 6u + packet.payload[4] * packet.payload[5] * 6u);
        }
    }
    // The numbering goes on from the script's map_id of 7, so the first flood map is already
    // different from the one the script names.
    EXPECT_EQ(numbers, (std::vector<std::uint16_t>{8, 9, 10}));
    // Three means once for each map: a gap would leave a cell below that, and overlapping regions
    // would lift it above.
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](std::uint8_t n) { return n == 3; }));
    // The flood is logged in one summary line, not once for each packet.
    EXPECT_EQ(
        std::count_if(loopback.log.begin(), loopback.log.end(),
                      [](const std::string& line) { return line.starts_with("[map] flood 0x15: 3 packets in "); }),
        1)
        << loopback.Log();
}

TEST(TestServerLoopback, AnswersTheStatusRequestAClickOnTheSamplePlayerAndAnItemDetailRequest) {
    Loopback loopback("[map]\nafter_login = map_info\nafter_login = sample_player\n");
    ASSERT_TRUE(loopback.LogIn("ana"));
    ASSERT_TRUE(SendStatusRequest(*loopback.client));
    ASSERT_TRUE(SendClick(*loopback.client, kSamplePlayerId + 1));  // nobody there: no answer
    ASSERT_TRUE(SendClick(*loopback.client, kSamplePlayerId));
    ASSERT_TRUE(SendItemDetailRequest(*loopback.client, 1, 40));
    ASSERT_TRUE(SendItemDetailRequest(*loopback.client, 30, 40));
    // The item requests were sent last and the answers come in order, so once both are here the
    // status and the profile are too. A reply to the click on nobody would show as a second 0x34
    // below.
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.CountPackets(0x66) == 2; }));
    ASSERT_EQ(loopback.CountPackets(0x39), 1u);
    ASSERT_EQ(loopback.CountPackets(0x34), 1u);

    UiState ui;
    // In capitals, while the log-in used small letters: the check for the player's own name in the
    // group list must still succeed.
    ui.player_name = "ANA";
    for (const RecordedPacket& packet : loopback.packets) {
        if (packet.opcode == 0x39) {
            ASSERT_TRUE(ApplyOwnStatusPacket(ui, packet.payload));
            EXPECT_GT(BuildLegendLines(ui).size(), ui.own_legends.size());  // one legend wraps
        } else if (packet.opcode == 0x34) {
            ASSERT_TRUE(ApplyPlayerProfilePacket(ui, packet.payload));
        } else if (packet.opcode == 0x66) {
            const Bytes& payload = packet.payload;
            // One leading byte, a 16-bit length and then the text, which must fill the rest of the
            // packet exactly.
            ASSERT_EQ(ReadU16BE(payload, 1) + 3u, payload.size());
            // The bar marks where each answer ends, so the final comparison sees both texts and
            // their order.
            ui.item_tooltip_text.append(payload.begin() + 3, payload.end()).push_back('|');
        }
    }
    EXPECT_EQ(SplitStatusTextLines(ui).size(), 16u);
    EXPECT_TRUE(IsSelfInGroupList(ui));
    EXPECT_EQ(GetProfilePlayerId(ui), kSamplePlayerId);
    EXPECT_EQ(GetProfileName(ui), kSamplePlayerName);
    EXPECT_TRUE(CanInviteToGroup(ui));
    EXPECT_TRUE(CanStartExchange(ui));
    EXPECT_EQ(GetProfileEquipmentText(ui), "Busur Pemburu\nRompi Kulit\nSepatu Gunung");
    // Slot 1 holds an item with a description; slot 30 is empty and still gets an answer that says
    // so.
    EXPECT_EQ(ui.item_tooltip_text, "Ramuan Merah\tMemulihkan 500 vita.|Slot ini kosong.|");
}

TEST(TestServerLoopback, AnswersWhispersToTheSamplePlayerIgnoreChangesInvitesAndUnconfirmedThrows) {
    Loopback loopback("[map]\nafter_login = map_info\n");
    ASSERT_TRUE(loopback.LogIn("ana"));
    ASSERT_TRUE(SendWhisper(*loopback.client, "Budi", "tidak dijawab"));
    ASSERT_TRUE(SendWhisper(*loopback.client, kSamplePlayerName, "Halo"));
    ASSERT_TRUE(SendIgnoreListChange(*loopback.client, true, "Budi"));
    ASSERT_TRUE(SendIgnoreListChange(*loopback.client, false, "Budi"));
    ASSERT_TRUE(SendGroupInvite(*loopback.client, "Sari"));
    ASSERT_TRUE(SendItemCommand(*loopback.client, kItemCommandThrow, 2, 1));  // confirmed: no question
    ASSERT_TRUE(SendItemCommand(*loopback.client, kItemCommandThrow, 3, 0));
    // The unconfirmed throw was sent last, so its question arriving means that everything before
    // it has been handled.
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.CountPackets(0x4E) == 1; }));

    std::vector<std::string> messages;
    for (const RecordedPacket& packet : loopback.packets) {
        if (packet.opcode == 0x4E) {
            // The question names the slot of the unconfirmed throw, 3, and not slot 2, whose throw
            // was already confirmed.
            EXPECT_EQ(packet.payload, (Bytes{3}));
        }
        if (packet.opcode != 0x0A) continue;
        ASSERT_EQ(ReadU16BE(packet.payload, 1) + 3u, packet.payload.size());
        messages.push_back(std::to_string(packet.payload[0]) + " " +
                           std::string(packet.payload.begin() + 3, packet.payload.end()));
    }
    // The whisper to Sari gives two lines, the player's own words and then Sari's reply. The
    // whisper to Budi, who is not there, leaves no line at all. The leading digit is the message's
    // kind: 0 for whispers, 3 for the server's notices.
    EXPECT_EQ(messages, (std::vector<std::string>{"0 Sari\" Halo", "0 Sari> Halo", "3 Budi masuk daftar abaikan.",
                                                  "3 Budi dihapus dari daftar abaikan.",
                                                  "3 Undangan kelompok terkirim ke Sari."}));
}

TEST(TestServerLoopback, ChatCommandsAreAnsweredWithTheirDialogsAndOtherLinesEchoed) {
    Loopback loopback("[map]\nafter_login = map_info\n");
    ASSERT_TRUE(loopback.LogIn("ana"));
    for (const char* line : {"/popup", "/paper", "/tidakada", "halo /paper"})
        ASSERT_TRUE(SendChat(*loopback.client, line, 0));
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.CountPackets(0x0D) == 2; }));
    // The two dialogs have different opcodes, so their sum is awaited, whichever comes first.
    ASSERT_TRUE(loopback.RunUntil([&] { return loopback.CountPackets(0x0A) + loopback.CountPackets(0x35) == 2; }));
    // Four lines were sent; only those that match a known command count as commands, and the other
    // two count as chat.
    EXPECT_EQ(loopback.server.counters.chat_commands, 2);
    EXPECT_EQ(loopback.server.counters.chat_lines, 2);

    UiState ui;
    std::vector<std::string> echoed;
    for (const RecordedPacket& packet : loopback.packets) {
        if (packet.opcode == 0x0A) {
            // 0x0A also carries ordinary messages, so comparing the whole payload makes sure that
            // this one is the popup.
            EXPECT_EQ(packet.payload, BuildPopupMessagePayload(TestPopupText()));
        } else if (packet.opcode == 0x35) {
            ASSERT_TRUE(ApplyPaperPopupPacket(ui, packet.payload));
        } else if (packet.opcode == 0x0D) {
            const Bytes& payload = packet.payload;
            echoed.emplace_back(payload.begin(), payload.end());
        }
    }
    // The paper is the 90 rows on 20 columns and 10 lines.
    EXPECT_EQ(ui.dialog_kind, DialogKind::PaperText);
    EXPECT_EQ(ui.paper_columns, 20);
    EXPECT_EQ(ui.paper_lines, 10);
    EXPECT_EQ(ui.popup_text, TestPaperText());
    // A line the table does not know, and one that only contains a command, come back as speech.
    ASSERT_EQ(echoed.size(), 2u);
    EXPECT_NE(echoed[0].find("/tidakada"), std::string::npos);
    EXPECT_NE(echoed[1].find("halo /paper"), std::string::npos);
}

TEST(TestServerPackets, TheTestPlayersItemsFillTwoPagesAndReachTheLastSlot) {
    std::size_t long_names = 0;
    std::size_t high_icons = 0;
    for (const TestItem& item : TestItems()) {
        // Adds 1 for each item that meets the condition. The exact totals below keep the list from
        // losing the one item of each kind that tests an edge of the display.
        long_names += item.name.ends_with(" (Langka)") && item.name.size() > 30;
        high_icons += item.icon >= 0xC000;
    }
    EXPECT_EQ(TestItems().size(), 17u);
    EXPECT_EQ(TestItems().front().amount, 10u);
    EXPECT_EQ(TestItems().back().slot, 52);
    EXPECT_EQ(long_names, 1u);
    EXPECT_EQ(high_icons, 1u);
}

TEST(TestServerPackets, GuiTextAndTimerPacketsAreWhatTheDispatcherReads) {
    TestServerScript script;
    std::vector<ServerPacket> packets;
    std::string error;
    ASSERT_TRUE(BuildNamedPackets(script, {"gui_text", {}, 0}, packets, error)) << error;
    // BuildNamedPackets adds to the vector and does not clear it, which is why both packets are in
    // it afterwards.
    ASSERT_TRUE(BuildNamedPackets(script, {"timer", {}, 0}, packets, error)) << error;
    ASSERT_EQ(packets.size(), 2u);
    const std::string text = kTestGuiText;
    EXPECT_EQ(packets[0].opcode, 0x58);
    // Three bytes come before the text: one leading byte and the 16-bit length.
    ASSERT_EQ(packets[0].payload.size(), 3 + text.size());
    EXPECT_EQ(packets[0].payload[0], 6);
    EXPECT_EQ(ReadU16BE(packets[0].payload, 1), text.size());
    EXPECT_EQ(std::string(packets[0].payload.begin() + 3, packets[0].payload.end()), text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);  // three lines
    EXPECT_EQ(packets[1].opcode, 0x67);
    // The time is the last four bytes, most significant first, here 30.
    EXPECT_EQ(packets[1].payload, (Bytes{2, 0, 0, 0, 30}));
    // One argument alone is refused; the timer is built from its defaults above because it was
    // given none.
    EXPECT_FALSE(BuildNamedPackets(script, {"timer", {"5"}, 0}, packets, error));

    // A text longer than the length field can tell is cut at 65,535 bytes.
    EXPECT_EQ(BuildGuiTextPayload(std::string(70000, 'a')).size(), 3u + 65535u);
}

// The sample player's exchange, or another player's that a script names (one the server then leaves unanswered),
// as the client reads it.
TEST(TestServerPackets, AnExchangeStartsWithTheSamplePlayerOrThePlayerAScriptNames) {
    // A default script is enough, because the partner comes from the step's arguments.
    TestServerScript script;
    const struct Case {
        std::vector<std::string> args;
        std::uint32_t partner;
        std::string name;
    } cases[] = {{{}, kSamplePlayerId, kSamplePlayerName}, {{"8197", "Bayu"}, 8197, "Bayu"}};
    for (const Case& c : cases) {
        std::vector<ServerPacket> packets;
        std::string error;
        ASSERT_TRUE(BuildNamedPackets(script, {"exchange_start", c.args, 0}, packets, error)) << error;
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].opcode, kExchangeOpcode);
        // A fresh state for each case, so that the second cannot pass on a partner left by the
        // first.
        UiState ui;
        ASSERT_TRUE(ApplyExchangePacket(ui, packets[0].payload));
        EXPECT_EQ(ui.exchange.partner_id, c.partner);
        EXPECT_EQ(ui.exchange.partner_name, c.name);
    }
    // An id without a name, an id of 0, one above the largest 32-bit number (4294967296 is 2^32),
    // a negative one, and the two arguments swapped.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"8197"}, {"0", "Bayu"}, {"4294967296", "Bayu"}, {"-1", "Bayu"}, {"Bayu", "8197"}}) {
        std::vector<ServerPacket> packets;
        std::string error;
        EXPECT_FALSE(BuildNamedPackets(script, {"exchange_start", args, 0}, packets, error));
        // All of them get the same message, which names both accepted forms.
        EXPECT_EQ(error, "exchange_start takes no arguments, or a player's id (1 to 4294967295) and name");
    }
}

TEST(TestServerScript, ReportsTheLineOfAMistake) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[login]\nhello = maybe\n", "line 2: bad value for login.hello: maybe"},
        {"hello = ok\n", "line 1: expected key = value inside [login] or [map]"},
        {"[other]\n", "line 1: unknown section [other]"},
        {"[map]\nwidth = 501\n", "line 2: bad value for map.width: 501"},
        {"[map]\n\n# comment\nafter_login = dragon 3\n", "line 4: unknown packet: dragon"},
        {"[map]\nafter_login = raw 4G\n", "line 2: raw takes an opcode and a payload in hexadecimal"},
        {"[map]\nafter_login = garbage\n", "line 2: garbage takes a byte count"},
        {"[map]\nafter_login = wait\n", "line 2: wait takes milliseconds (1 to 600000)"},
        {"[map]\nafter_login = wait 0\n", "line 2: wait takes milliseconds (1 to 600000)"},
    };
    for (const Case& c : cases) {
        TestServerScript script;
        std::string error;
        EXPECT_FALSE(ParseTestServerScript(c.text, script, error)) << c.text;
        // The message is compared whole, so a change in its wording has to be made here as well.
        EXPECT_EQ(error, c.error);
    }
    TestServerScript script;
    std::string error;
    // One number follows the hello's mode, the light is given with no value, and the map id is
    // negative; all three are accepted.
    ASSERT_TRUE(
        ParseTestServerScript("[login]\nhello = reject-version 12\n[map]\nlight =\nmap_id = -3\n", script, error))
        << error;
    EXPECT_EQ(script.hello, HelloBehaviour::RejectVersion);
    EXPECT_EQ(script.rejected_version, 12);
    // An empty value means that the map has no light at all, which differs from a light of 0.
    EXPECT_FALSE(script.map.light.has_value());
    EXPECT_EQ(script.map.id, -3);
    // Without an after_login line the script sends map_info by itself, so a plain script still
    // leads the client onto a map.
    ASSERT_EQ(script.after_login.size(), 1u);
    EXPECT_EQ(script.after_login[0].name, "map_info");
}

TEST(TestServerPackets, RegionsAreCutToTheMapAndTheCellLimit) {
    TestMapInfo map;
    map.width = 30;
    map.height = 30;
    Bytes payload;
    ASSERT_TRUE(BuildRegionPayload(map, 25, 20, 19, 17, payload));
    // From column 25 only 30 - 25 = 5 columns are left of the 19 asked for, and from row 20 only
    // 10 rows of the 17. The payload is then 6 + 5 * 10 * 6 = 306 bytes.
    EXPECT_EQ(payload[4], 5);
    EXPECT_EQ(payload[5], 10);
    EXPECT_EQ(payload.size(), 6u + 5 * 10 * 6);
    // The whole map would be 900 cells. The request is still answered, but with a region cut to at
    // most 323.
    ASSERT_TRUE(BuildRegionPayload(map, 0, 0, 30, 30, payload));
    EXPECT_LE(payload[4] * payload[5], 323);
    // Columns run from 0 to 29, so a region that starts at 30 has no cell to send and is refused.
    EXPECT_FALSE(BuildRegionPayload(map, 30, 0, 1, 1, payload));
    // The border is walled.
    EXPECT_EQ(TestMapCell(map, 0, 5)[1], 1);
    EXPECT_EQ(TestMapCell(map, 5, 5)[1], 0);
}

TEST(TestServerLog, KeepsWhatAClientSentOnOneLineWithoutTerminalControls) {
    Loopback loopback("[map]\nafter_login = map_info\n");
    // The name holds an escape sequence that would clear a terminal and a line break that would
    // start a line of its own in the log.
    ASSERT_TRUE(loopback.LogIn("a\x1b[2J\nb"));
    const std::string log = loopback.Log();
    // Each control byte is written as \x and two hexadecimal digits, so \x0ab is the line break
    // followed by the letter b. The printable part of the sequence, [2J, stays as it is.
    EXPECT_NE(log.find("[map] map login of a\\x1b[2J\\x0ab\n"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
}

TEST(TestServerLog, MasksSecretsOnlyWhereTheyAre) {
    // A name and a password, each after its length byte, and a closing zero.
    const Bytes login = {3, 'a', 'n', 'a', 3, 'a', 'b', 'c', 0};
    // What is masked depends on the kind of frame and the opcode together. The name and both
    // lengths stay readable, and only the three bytes of the password are hidden.
    EXPECT_EQ(DescribeFrame("[login]", "recv", LoggedFrameKind::LoginServerPacket, 0x03, login),
              "[login] recv 0x03 len=9 payload=03 61 6E 61 03 ** ** ** 00");
    // A map-server packet with the same opcode is not an account request.
    EXPECT_EQ(DescribeFrame("[map]", "recv", LoggedFrameKind::MapServerPacket, 0x03, login),
              "[map] recv 0x03 len=9 payload=03 61 6E 61 03 61 62 63 00");
    // A password that claims more bytes than the frame holds is masked to its end.
    EXPECT_EQ(DescribeFrame("[login]", "recv", LoggedFrameKind::LoginServerPacket, 0x02, Bytes{1, 'a', 9, 'x', 'y'}),
              "[login] recv 0x02 len=5 payload=01 61 09 ** **");
    // Of a hello only the first byte is shown; everything after it is masked, whatever its length.
    EXPECT_EQ(DescribeFrame("[login]", "recv", LoggedFrameKind::ClientHello, 0x00, Bytes{0xFE, 1, 2, 3, 4}),
              "[login] recv 0x00 len=5 payload=FE ** ** ** **");
}

}  // namespace
