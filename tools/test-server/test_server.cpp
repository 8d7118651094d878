/*
 * Runs a scripted login server and map server in one thread, driven by repeated calls of
 * ServeTestServer. A round waits on the listeners and clients, reads what arrived, cuts it into
 * frames and hands them to the login or the map side, then sends due heartbeats and carries the
 * after_login steps on. The first frame of a connection must be its greeting; the later ones are
 * answered by opcode. What the server knows of a player (name, position, map, dialogs) lives in
 * that client's TestServerClient. CloseClient only marks a client as closed, and the round's end
 * removes it, so references to it hold through nested calls.
 */
#include "tools/test-server/test_server.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "client/session/connection/payload_io.h"
#include "client/session/connection/protocol_constants.h"
#include "client/session/geometry/directions.h"
#include "client/ui/state/inventory_slots.h"
#include "common/byte_order.h"
#include "common/terminal_text.h"
#include "platform/process.h"
#include "tools/test-server/character_packets.h"
#include "tools/test-server/frame_log.h"
#include "tools/test-server/server_packets.h"
#include "tools/test-server/social_lists.h"
#include "tools/test-server/test_npc.h"

namespace {

// The longest wait for a full socket in SendBytes. The server has one thread, so meanwhile it
// serves nobody else.
constexpr int kSendWaitMs = 2000;
constexpr int kUnansweredFillMs = 2000;
// Packets per round of a flood. A larger batch sends faster but holds up heartbeats and answers
// for longer.
constexpr std::uint64_t kFloodBatch = 256;
// Marker, two length bytes, opcode, sequence byte and 0xFE make six bytes, which leaves four for
// the tag.
constexpr std::size_t kClientHelloSize = 10;
constexpr std::uint8_t kWhisperMessage = 0;
constexpr std::uint8_t kServerNoticeMessage = 3;

// Lines carry what clients sent (user names, chat, profile texts): one line each, whatever they hold.
void Log(TestServer& server, const std::string& line) {
    // The callback is optional; without one the lines are dropped.
    if (server.log) server.log(TerminalText(line));
}

std::string Tag(const TestServerClient& client) {
    return client.map_server ? "[map]" : "[login]";
}

// Closes a client once: a second call finds the invalid handle and returns without another log
// line. The entry stays in server.clients until the end of the round, so a caller may still look
// at client.socket afterwards, and has to before it goes on with the connection.
void CloseClient(TestServer& server, TestServerClient& client, const std::string& why) {
    if (client.socket == platform::kInvalidSocket) return;
    Log(server, Tag(client) + " close: " + why);
    platform::CloseSocket(client.socket);
    client.socket = platform::kInvalidSocket;
    // Empties the buffer even while CutFrames is walking through it, which is why that loop tests
    // the socket before it uses its offset.
    client.buffer.clear();
}

// Sends the bytes completely or closes the client. A partial send is continued from done; a full
// socket is waited for up to kSendWaitMs at a time, and running out of that time counts as a
// failure like a real error. Bytes for a client that is already closed give false without an
// attempt.
bool SendBytes(TestServer& server, TestServerClient& client, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (client.socket != platform::kInvalidSocket && done < bytes.size()) {
        std::size_t sent = 0;
        int error = 0;
        const platform::IoStatus status =
            platform::SendSome(client.socket, bytes.data() + done, bytes.size() - done, sent, error);
        done += sent;
        if (status == platform::IoStatus::Done) return true;
        if (status != platform::IoStatus::WouldBlock || !platform::WaitWritable(client.socket, kSendWaitMs)) {
            CloseClient(server, client, "send failed");
            return false;
        }
    }
    return done == bytes.size();
}

bool SendPacket(TestServer& server, TestServerClient& client, std::uint8_t opcode,
                const std::vector<std::uint8_t>& payload) {
    // Logged before the send, so a packet whose send fails still stands in the log, followed by
    // the close line.
    Log(server, DescribeFrame(Tag(client), "send",
                              client.map_server ? LoggedFrameKind::MapServerPacket : LoggedFrameKind::LoginServerPacket,
                              opcode, payload));
    return SendBytes(server, client, BuildPacketFrame(opcode, payload, 0));
}

// Raw frames are logged with what follows their opcode and sequence byte.
bool SendRaw(TestServer& server, TestServerClient& client, LoggedFrameKind kind, const PacketFrame& frame) {
    Log(server, DescribeFrame(Tag(client), "send", kind, frame[3],
                              std::span<const std::uint8_t>(frame).subspan(kFrameHeaderSize)));
    return SendBytes(server, client, frame);
}

// Decodes a frame after the greeting and logs it; false (and logged) when it does not parse.
bool ParseAndLog(TestServer& server, TestServerClient& client, std::span<const std::uint8_t> frame, Packet& packet) {
    std::string error;
    if (!ParsePacketFrame(frame, packet, error)) {
        Log(server, Tag(client) + " bad frame: " + error);
        return false;
    }
    Log(server, DescribeFrame(Tag(client), "recv",
                              client.map_server ? LoggedFrameKind::MapServerPacket : LoggedFrameKind::LoginServerPacket,
                              packet.opcode, packet.payload));
    return true;
}

// Leaves the client with a frame that never completes. The size is halved with integer division:
// of a frame of 25 bytes 12 go out. The close follows only a successful send, since a failed one
// has closed the client already.
void SendHalfAndClose(TestServer& server, TestServerClient& client, const PacketFrame& frame) {
    Log(server, Tag(client) + " send half of a frame (" + std::to_string(frame.size() / 2) + " of " +
                    std::to_string(frame.size()) + " bytes)");
    if (SendBytes(server, client, std::span<const std::uint8_t>(frame).first(frame.size() / 2))) {
        CloseClient(server, client, "closed in the middle of a frame");
    }
}

// The result of the send is not looked at, because a failed send has closed the client and the
// callers find that at its socket.
void SendGarbage(TestServer& server, TestServerClient& client, std::size_t count) {
    Log(server, Tag(client) + " send " + std::to_string(count) + " bytes of garbage");
    SendBytes(server, client, GarbageBytes(count, static_cast<std::uint32_t>(count)));
}

// ---- login server ----

void AnswerClientHello(TestServer& server, TestServerClient& client, std::span<const std::uint8_t> frame) {
    Log(server, DescribeFrame(Tag(client), "recv", LoggedFrameKind::ClientHello, frame[3], frame.subspan(5)));
    const auto& tag = protocol_constants::kClientHelloTag;
    // The bytes before these are the marker and the two length bytes; the opcode is at 3, and the
    // tag runs from index 6 to the end of the frame.
    if (frame.size() != kClientHelloSize || frame[3] != 0x00 || frame[4] != 0x01 || frame[5] != 0xFE ||
        !std::equal(tag.begin(), tag.end(), frame.begin() + 6)) {
        CloseClient(server, client, "not a client hello of this client");
        return;
    }
    // Set for every scripted behaviour, also for stall and garbage: whatever the answer was, the
    // client's next frame is read as a packet and not as a second hello.
    client.greeted = true;
    const TestServerScript& script = server.script;
    switch (script.hello) {
        case HelloBehaviour::Ok:
            SendRaw(server, client, LoggedFrameKind::ServerHello, BuildServerHello(true));
            return;
        case HelloBehaviour::Foreign:
            SendRaw(server, client, LoggedFrameKind::ServerHello, BuildServerHello(false));
            return;
        case HelloBehaviour::RejectVersion:
            SendRaw(server, client, LoggedFrameKind::ServerHello, BuildVersionRejection(script.rejected_version));
            return;
        case HelloBehaviour::Stall:
            Log(server, "[login] stall: no hello");
            return;
        case HelloBehaviour::CloseMidFrame:
            SendHalfAndClose(server, client, BuildServerHello(true));
            return;
        case HelloBehaviour::Garbage:
            SendGarbage(server, client, script.garbage_bytes);
            return;
    }
}

// Answers a log-in in two steps, the result and then what after_result asks for. The request is
// counted before it is checked, so malformed ones are in the counter too.
void AnswerLogin(TestServer& server, TestServerClient& client, const Packet& packet) {
    ++server.counters.login_requests;
    PacketReader reader = MakePacketReader(packet.payload);
    std::string user;
    std::string password;
    const bool well_formed = ReadShortString(reader, user) && ReadShortString(reader, password);
    // The user name has 1 to 12 characters and the password 3 to 8, so "ab" is refused even when
    // the script accepts log-ins.
    const bool valid =
        well_formed && !user.empty() && user.size() <= 12 && password.size() >= 3 && password.size() <= 8;
    const TestServerScript& script = server.script;
    if (!valid || !script.accept_login) {
        // A script that rejects gives its own code and message for valid and invalid requests
        // alike. The fixed pair is for a script that accepts but got an unusable name or password.
        const std::uint8_t code = script.accept_login ? 5 : script.reject_code;
        const std::string message = script.accept_login ? "Password salah." : script.reject_message;
        SendPacket(server, client, 0x02, BuildLoginResultPayload(code, message));
        return;
    }
    client.user_name = user;
    // A failed send has closed the client, so there is nobody left to redirect.
    if (!SendPacket(server, client, 0x02, BuildLoginResultPayload(0, script.login_message))) return;
    switch (script.after_result) {
        case AfterLoginResult::Redirect: {
            // "unanswered" goes before a port number, and a number before the map server's own
            // port. With redirect_port = 0 and the map listener on 6001 the client is sent to
            // 6001; with 7000 it is sent to 7000, whoever listens there.
            const std::uint16_t port = script.redirect_unanswered  ? server.unanswered_port
                                       : script.redirect_port != 0 ? script.redirect_port
                                                                   : server.map_port;
            const PacketFrame redirect = BuildRedirectFrame(script.redirect_host, port);
            Log(server, "[login] send 0x03 redirect to " + script.redirect_host + ":" + std::to_string(port));
            // The builder returns a finished frame, so it goes out directly, with a log line of
            // its own above. The connection stays open afterwards, and the client is the one to
            // leave.
            SendBytes(server, client, redirect);
            return;
        }
        case AfterLoginResult::Stall:
            Log(server, "[login] stall: no redirect");
            return;
        case AfterLoginResult::Close:
            CloseClient(server, client, "no redirect");
            return;
    }
}

// Splits the login side by greeting: until a hello was accepted, a frame goes to AnswerClientHello
// and is not parsed as a packet.
void HandleLoginFrame(TestServer& server, TestServerClient& client, std::span<const std::uint8_t> frame) {
    if (!client.greeted) {
        AnswerClientHello(server, client, frame);
        return;
    }
    Packet packet;
    if (!ParseAndLog(server, client, frame, packet)) return;
    switch (packet.opcode) {
        case 0x03:
            AnswerLogin(server, client, packet);
            return;
        case 0x02:
            // A new account takes two packets, 0x02 and then 0x04 with the look. The flag ties
            // them together: a 0x04 without the first gets no answer.
            client.awaiting_look = true;
            SendPacket(server, client, 0x02, BuildLoginResultPayload(0, "Akun dibuat"));
            return;
        case 0x04:
            // A look of the wrong size is ignored without clearing the flag, so a correct one may
            // still follow.
            if (!client.awaiting_look || packet.payload.size() != 6) return;
            client.awaiting_look = false;
            SendPacket(server, client, 0x02, BuildLoginResultPayload(0, "Karakter dibuat"));
            return;
        case 0x26:
            SendPacket(server, client, 0x02, BuildLoginResultPayload(0, "Password diganti"));
            return;
        // Other opcodes stand in the log through ParseAndLog and get no answer.
        default:
            return;
    }
}

// ---- map server ----

// One batch of a flood step; true when the flood is over. The batch goes out in one write and is logged as one
// line at the flood's start and end, since a flood's packets would bury everything else in the log.
bool SendFloodBatch(TestServer& server, TestServerClient& client, const ScriptStep& step) {
    FloodStep flood;
    std::string error;
    // The step is parsed again in each round, as only the progress is kept in the client. A step
    // that does not parse reports itself as over, so the script moves on and does not try it
    // forever.
    if (!ParseFloodStep(step.args, flood, error)) {
        Log(server, "[map] script step failed: " + error);
        return true;
    }
    const std::uint64_t now = platform::MonotonicMs();
    char opcode[8];
    std::snprintf(opcode, sizeof opcode, "0x%02X", flood.opcode);
    // The first round of a flood fixes its start time and sets the count to zero. The flag stays
    // set over the following rounds, so they continue the count instead of starting again.
    if (!client.flood_running) {
        client.flood_running = true;
        client.flood_sent = 0;
        client.flood_start_ms = now;
        Log(server, std::string("[map] flood ") + opcode + ": up to " + std::to_string(flood.count) + " packets");
    }
    std::vector<std::uint8_t> bytes;
    // A map with its regions is up to 1.5 MB: one goes per round.
    const std::uint64_t batch = flood.opcode == 0x15 ? 1 : kFloodBatch;
    // The running count numbers the packets across rounds. A flood of 600 small packets goes out
    // as 256, 256 and 88, numbered 0 to 599.
    for (std::uint64_t i = 0; i < batch && client.flood_sent < flood.count; ++i, ++client.flood_sent) {
        const auto n = static_cast<std::uint32_t>(client.flood_sent);
        const std::vector<ServerPacket> packets =
            flood.opcode == 0x15 ? BuildMapFloodPackets(server.script.map, n)
                                 : std::vector<ServerPacket>{BuildFloodPacket(server.script.map, flood.opcode, n)};
        for (const ServerPacket& packet : packets) {
            const PacketFrame frame = BuildPacketFrame(packet.opcode, packet.payload, 0);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
    }
    // The client is closed by now. True lets the caller step on, and its loop then stops at the
    // invalid socket.
    if (!SendBytes(server, client, bytes)) return true;
    const std::uint64_t elapsed = platform::MonotonicMs() - client.flood_start_ms;
    // The time limit is looked at only after a batch has gone out, so even a very short one lets a
    // batch through; a limit of 0 means that the count alone ends the flood.
    if (client.flood_sent < flood.count && (flood.limit_ms == 0 || elapsed < flood.limit_ms)) return false;
    client.flood_running = false;
    Log(server, std::string("[map] flood ") + opcode + ": " + std::to_string(client.flood_sent) + " packets in " +
                    std::to_string(elapsed) + " ms");
    return true;
}

// Runs the after_login steps from where the client's script stands, until the script ends or a flood has sent
// its batch for this round.
void ContinueAfterLogin(TestServer& server, TestServerClient& client) {
    // The place in the script is kept in the client (next_step, wait_until_ms and the flood
    // fields), so this can return in the middle and be called again in a later round.
    const std::vector<ScriptStep>& steps = server.script.after_login;
    while (client.script_running && client.next_step < steps.size()) {
        // A step before this one may have closed the client, by a failed send for example.
        if (client.socket == platform::kInvalidSocket) return;
        const ScriptStep& step = steps[client.next_step];
        if (step.name == "flood") {
            // next_step stays where it is while the flood runs, so the next round comes back to
            // the same step.
            if (!SendFloodBatch(server, client, step)) return;
            ++client.next_step;
            continue;
        }
        if (step.name == "wait") {
            const std::uint64_t now = platform::MonotonicMs();
            // Zero means that the wait has not begun. "wait 500" reached at 10000 sets 10500;
            // rounds before that return at once, and the first one at or after it goes on. The
            // field must be zero again afterwards, or the next wait would take the old time for
            // its own.
            if (client.wait_until_ms == 0) client.wait_until_ms = now + std::stoull(step.args.at(0));
            if (now < client.wait_until_ms) return;
            client.wait_until_ms = 0;
            ++client.next_step;
            continue;
        }
        // Moved on before the step runs, so a step that fails or returns early is not repeated.
        ++client.next_step;
        if (step.name == "close") {
            CloseClient(server, client, "script");
            return;
        }
        if (step.name == "close-mid-frame") {
            SendHalfAndClose(server, client, BuildPacketFrame(0x15, BuildMapInfoPayload(server.script.map), 0));
            return;
        }
        if (step.name == "garbage") {
            SendGarbage(server, client, std::stoul(step.args.at(0)));
            continue;
        }
        std::vector<ServerPacket> packets;
        std::string error;
        NamedPacketContext context;
        // An adopted client has sent no map login and has no name; the context then keeps its
        // default.
        if (!client.user_name.empty()) context.player_name = client.user_name;
        if (!BuildNamedPackets(server.script, step, packets, error, context)) {
            Log(server, "[map] script step failed: " + error);
            continue;
        }
        for (const ServerPacket& packet : packets) {
            // In a 0x33 the character's id begins at byte 5. It tells the player's own character,
            // which carries the position, from others that are merely shown.
            const bool own_character = packet.opcode == 0x33 && ReadU32BE(packet.payload, 5) == kTestServerOwnId;
            if (packet.opcode == 0x33 && ReadU32BE(packet.payload, 5) == kSamplePlayerId) {
                // Remembered because AnswerClick shows the profile only for a character that the
                // client has been sent.
                client.sample_player_shown = true;
            }
            // The sample player's own start of an exchange: its steps are answered as after the player's request.
            if (packet.opcode == kExchangeOpcode && packet.payload.size() >= 5 && packet.payload[0] == 0 &&
                ReadU32BE(packet.payload, 1) == kSamplePlayerId) {
                client.exchange.running = true;
            }
            // Both packets begin with x and y in two bytes each: 00 05 00 07 places the character
            // at 5,7. The server has to follow its own packets here, since AnswerWalk compares
            // each walk with this position.
            if ((packet.opcode == 0x04 || own_character) && packet.payload.size() >= 4) {
                client.placed = true;
                client.x = ReadU16BE(packet.payload, 0);
                client.y = ReadU16BE(packet.payload, 2);
            }
            SendPacket(server, client, packet.opcode, packet.payload);
        }
    }
    // Reached when the steps are used up. From then on ServeTestServer no longer shortens its wait
    // for this client.
    client.script_running = false;
}

// Runs the first steps at once, within the call; only a flood or a wait leaves the rest to later
// rounds.
void StartAfterLogin(TestServer& server, TestServerClient& client) {
    client.script_running = true;
    client.next_step = 0;
    ContinueAfterLogin(server, client);
}

void AcceptMapLogin(TestServer& server, TestServerClient& client, std::span<const std::uint8_t> frame) {
    Log(server, DescribeFrame(Tag(client), "recv", LoggedFrameKind::MapLogin, frame[3], frame.subspan(5)));
    const auto& token = protocol_constants::kMapLoginToken;
    // The user name's length byte follows five header bytes, the token's length byte and the
    // token. A token of 9 bytes would put it at 15.
    const std::size_t user_at = 5 + 1 + token.size();
    if (frame[3] != 0x10 || frame.size() < user_at + 1 || frame[5] != token.size() ||
        !std::equal(token.begin(), token.end(), frame.begin() + 6)) {
        CloseClient(server, client, "not a map login of this client");
        return;
    }
    const std::size_t length = frame[user_at];
    // After the name exactly five more bytes must follow, which are not looked into. With the
    // length byte at 15 and a name of 4, the frame must have 15 + 1 + 4 + 5 = 25 bytes.
    if (length < 1 || length > 16 || frame.size() != user_at + 1 + length + 5) {
        CloseClient(server, client, "map login with a bad user name");
        return;
    }
    // Comes after the checks of the form, so a malformed login is logged as such even when the
    // script refuses logins.
    if (!server.script.accept_map_login) {
        CloseClient(server, client, "map login refused");
        return;
    }
    client.user_name.assign(frame.begin() + static_cast<std::ptrdiff_t>(user_at + 1),
                            frame.begin() + static_cast<std::ptrdiff_t>(user_at + 1 + length));
    client.greeted = true;
    ++server.counters.map_logins;
    Log(server, "[map] map login of " + client.user_name);
    // The first heartbeat is due one interval after the login. Without an interval the time is not
    // set, and SendDueHeartbeats passes over clients whose time is zero.
    if (server.script.heartbeat_ms > 0) {
        client.next_heartbeat_ms = platform::MonotonicMs() + static_cast<std::uint64_t>(server.script.heartbeat_ms);
    }
    // Has to come last: the steps use the user name set above and may close the client.
    StartAfterLogin(server, client);
}

using MapRequestHandler = void (*)(TestServer&, TestServerClient&, const Packet&);

// The map the client stands on: the script's, until a world-map choice moved it.
const TestMapInfo& CurrentMap(const TestServer& server, const TestServerClient& client) {
    return client.warped_map ? *client.warped_map : server.script.map;
}

void AnswerRegionRequest(TestServer& server, TestServerClient& client, const Packet& packet) {
    // The request holds x and y in two bytes each and two sizes in one byte each; the last two of
    // its eight bytes are not read. With "regions = ignore" the client waits in vain.
    if (!server.script.answer_regions || packet.payload.size() != 8) return;
    std::vector<std::uint8_t> payload;
    if (!BuildRegionPayload(CurrentMap(server, client), ReadU16BE(packet.payload, 0), ReadU16BE(packet.payload, 2),
                            packet.payload[4], packet.payload[5], payload)) {
        return;
    }
    // Counts only requests that led to a region; one that BuildRegionPayload turns down gets no
    // answer.
    ++server.counters.regions_sent;
    SendPacket(server, client, 0x06, payload);
}

void CheckHeartbeatReply(TestServer& server, TestServerClient& client, const Packet& packet) {
    // Replies come in the order of the heartbeats, each echoing its heartbeat's first four bytes. How long each took
    // is logged: a client that holds heartbeats behind other packets shows there.
    std::vector<std::uint8_t> expected = {0, 0, 0, 0};
    // The counter follows the four zeros with its high byte first: for counter 3 the reply must be
    // 00 00 00 00 00 00 00 03.
    if (!client.heartbeats_unanswered.empty()) AppendBe32(expected, client.heartbeats_unanswered.front().counter);
    if (packet.payload == expected) {
        const TestServerClient::SentHeartbeat answered = client.heartbeats_unanswered.front();
        client.heartbeats_unanswered.pop_front();
        Log(server, "[map] heartbeat " + std::to_string(answered.counter) + " answered after " +
                        std::to_string(platform::MonotonicMs() - answered.sent_ms) + " ms");
        ++server.counters.heartbeat_replies;
    } else {
        // The waiting heartbeat stays at the front, so a correct reply after a wrong one still
        // counts.
        ++server.counters.wrong_heartbeat_replies;
        Log(server, "[map] heartbeat reply does not echo the heartbeat");
    }
}

// A walk from the cell where the server holds the character, onto a cell of the map that is not blocking, is
// confirmed with 0x26; any other walk is answered with the position the server holds.
void AnswerWalk(TestServer& server, TestServerClient& client, const Packet& packet) {
    // Until a position packet has placed the character there is nothing to compare a walk with,
    // and it gets no answer.
    if (!client.placed || packet.payload.size() < 6) return;
    // Only the low two bits are used, so the direction is 0 to 3 whatever the client sends.
    const int direction = packet.payload[0] & 3;
    const int from_x = ReadU16BE(packet.payload, 2);
    const int from_y = ReadU16BE(packet.payload, 4);
    const TestMapInfo& map = CurrentMap(server, client);
    const auto [to_x, to_y] = StepCell(from_x, from_y, direction);
    const bool inside = to_x >= 0 && to_y >= 0 && to_x < map.width && to_y < map.height;
    // inside is tested before the cell is looked up, so TestMapCell gets only coordinates of the
    // map. On a map 20 wide, a step from x = 19 to 20 is refused by that test. The comparison with
    // the server's position comes first and refuses a client that has run ahead.
    if (from_x != client.x || from_y != client.y || !inside || TestMapCell(map, to_x, to_y)[1] != 0) {
        ++server.counters.walks_refused;
        // The answer puts the client back to the server's cell, which a refused walk does not
        // change.
        SendPacket(server, client, 0x04, BuildPositionPayload(client.x, client.y));
        return;
    }
    client.x = to_x;
    client.y = to_y;
    ++server.counters.walks_confirmed;
    SendPacket(server, client, 0x26, BuildWalkConfirmationPayload(map, direction, from_x, from_y, to_x, to_y));
}

void SendPopup(TestServer& server, TestServerClient& client) {
    SendPacket(server, client, 0x0A, BuildPopupMessagePayload(TestPopupText()));
}

void SendPaper(TestServer& server, TestServerClient& client) {
    SendPacket(server, client, 0x35, BuildPaperPayload(kTestPaperColumns, kTestPaperLines, TestPaperText()));
}

void SendWorldMap(TestServer& server, TestServerClient& client) {
    SendPacket(server, client, 0x2E, BuildWorldMapPayload("WM3", TestWorldMapDestinations(server.script.map)));
}

// Chat lines that the test server answers instead of echoing them, so that a session can ask for the server's
// dialogs.
struct ChatCommand {
    const char* line;
    void (*answer)(TestServer& server, TestServerClient& client);
};

// To add a command, write a function with this signature and a row here; EchoChat searches the
// rows in order.
constexpr ChatCommand kChatCommands[] = {
    {"/popup", SendPopup},
    {"/paper", SendPaper},
    {"/wm", SendWorldMap},
};

// A chat line (mode, the text after its length byte, a closing zero) comes back as the speech of the own
// character, the way the map server shows it to everyone around; a line of the command table is answered instead.
void EchoChat(TestServer& server, TestServerClient& client, const Packet& packet) {
    PacketReader reader = MakePacketReader(packet.payload);
    std::uint8_t mode = 0;
    std::string text;
    // Modes 0 and 1 pass; anything else, a text that cannot be read or an empty one is dropped
    // without an answer or a count.
    if (!ReadU8(reader, mode) || mode > 1 || !ReadShortString(reader, text) || text.empty()) return;
    for (const ChatCommand& command : kChatCommands) {
        // The whole text must match, case included: "/popup now" is echoed as ordinary chat.
        if (text == command.line) {
            ++server.counters.chat_commands;
            command.answer(server, client);
            return;
        }
    }
    ++server.counters.chat_lines;
    SendPacket(server, client, 0x0D, BuildSpeechPayload(mode, kTestServerOwnId, client.user_name, text));
}

// A whisper (name and text) to the sample player is answered by it with the same words, and the sender gets the
// receipt of the outgoing whisper; both are chat messages of type 0.
void AnswerWhisper(TestServer& server, TestServerClient& client, const Packet& packet) {
    PacketReader reader = MakePacketReader(packet.payload);
    std::string name;
    std::string text;
    // A whisper to any other name gets no answer at all, not even the receipt.
    if (!ReadShortString(reader, name) || !ReadShortString(reader, text) || name != kSamplePlayerName) return;
    // The two lines differ only in the mark after the name: with the text halo, one ends in a
    // quote mark, a blank and halo, the other in "> halo".
    SendPacket(server, client, 0x0A, BuildMessagePayload(kWhisperMessage, name + "\" " + text));
    SendPacket(server, client, 0x0A, BuildMessagePayload(kWhisperMessage, name + "> " + text));
}

// An ignore-list change (2 adds, 3 removes, then the name) is confirmed with a notice.
void AnswerIgnoreListChange(TestServer& server, TestServerClient& client, const Packet& packet) {
    PacketReader reader = MakePacketReader(packet.payload);
    std::uint8_t action = 0;
    std::string name;
    // The action is read first and the name after it; another action or a name that cannot be read
    // leaves the request without a notice.
    if (!ReadU8(reader, action) || (action != 2 && action != 3) || !ReadShortString(reader, name)) return;
    const std::string notice = name + (action == 2 ? " masuk daftar abaikan." : " dihapus dari daftar abaikan.");
    SendPacket(server, client, 0x0A, BuildMessagePayload(kServerNoticeMessage, notice));
}

// A group invitation names the player; the notice says it went out.
void AnswerGroupInvite(TestServer& server, TestServerClient& client, const Packet& packet) {
    PacketReader reader = MakePacketReader(packet.payload);
    std::string name;
    if (!ReadShortString(reader, name) || name.empty()) return;
    SendPacket(server, client, 0x0A,
               BuildMessagePayload(kServerNoticeMessage, "Undangan kelompok terkirim ke " + name + "."));
}

// A throw that is not yet confirmed (extra byte 0, then the slot) is answered with the throw question 0x4E.
void AnswerThrow(TestServer& server, TestServerClient& client, const Packet& packet) {
    // A throw with a nonzero first byte, one already confirmed, gets no reply here.
    if (packet.payload.size() != 2 || packet.payload[0] != 0) return;
    const std::uint8_t slot = packet.payload[1];
    // Slots count from 1, so 0 is refused as well as a number above kSlotCount.
    if (slot < 1 || slot > kSlotCount) return;
    SendPacket(server, client, 0x4E, {slot});
}

// The player's own status page asks with 0x2D.
void AnswerStatusRequest(TestServer& server, TestServerClient& client, const Packet&) {
    SendPacket(server, client, 0x39, BuildOwnStatusPayload(client.user_name));
}

// An item-detail request names the slot in its sixth byte.
void AnswerItemDetailRequest(TestServer& server, TestServerClient& client, const Packet& packet) {
    if (packet.payload.size() < 6) return;
    SendPacket(server, client, 0x66, BuildItemDetailPayload(packet.payload[5]));
}

// A click on the sample player, once it stands on the client's map, shows its profile; a click on the guard opens
// its menu.
void AnswerClick(TestServer& server, TestServerClient& client, const Packet& packet) {
    // The payload is a 1 and the four bytes of the clicked id; other forms are ignored.
    if (packet.payload.size() != 5 || packet.payload[0] != 1) return;
    const std::uint32_t id = ReadU32BE(packet.payload, 1);
    if (id == kTestNpcGuardId) {
        SendPacket(server, client, 0x2F, BuildTestNpcMenuPayload());
        return;
    }
    // The guard above answers at any time, but the sample player only after a script step has
    // shown it with a 0x33. Clicks on other ids have no answer.
    if (!client.sample_player_shown || id != kSamplePlayerId) return;
    SendPacket(server, client, 0x34, BuildSamplePlayerProfilePayload());
}

// An answer to an NPC dialog (0x39 to menus, lists and questions, 0x3A to pages), logged with its bytes.
void AnswerNpcDialog(TestServer& server, TestServerClient& client, const Packet& packet) {
    std::string note;
    // The story page is passed by reference and moved by AnswerTestNpc, so it stays with the
    // client between one answer and the next.
    const std::vector<ServerPacket> replies = AnswerTestNpc(packet.opcode, packet.payload, client.npc_story_page, note);
    Log(server, "[map] " + note);
    for (const ServerPacket& reply : replies) SendPacket(server, client, reply.opcode, reply.payload);
}

// An option switch (0x1B with one code) of the options dialogs flips the server's value and answers with all of
// them in 0x23; the social switches that share the opcode are only logged.
void AnswerOptionSwitch(TestServer& server, TestServerClient& client, const Packet& packet) {
    // The place of a code in this list is the place of its value in client.options, and so in the
    // 0x23 answer. Code 6 flips options[0], code 4 flips options[2], code 13 flips options[4].
    // Changing the order would report the switches under the wrong positions.
    constexpr std::uint8_t kCodes[] = {6, 5, 4, 9, 13};
    if (packet.payload.size() != 1) return;
    for (std::size_t i = 0; i < std::size(kCodes); ++i) {
        if (packet.payload[0] != kCodes[i]) continue;
        client.options[i] = client.options[i] == 0 ? 1 : 0;
        Log(server, "[map] option " + std::to_string(kCodes[i]) + " switched " + (client.options[i] ? "on" : "off"));
        // All values go back, not just the changed one, in the order of kCodes.
        SendPacket(server, client, 0x23, std::vector<std::uint8_t>(client.options.begin(), client.options.end()));
        return;
    }
}

// The friend list (0x77: names between 0x0C and 0x00) and the own profile text (0x4F) are only logged.
void LogFriendList(TestServer& server, TestServerClient&, const Packet& packet) {
    std::string names;
    std::string name;
    // 0x0C begins a name and 0x00 ends it, so 0C "Ab" 00 0C "Cd" 00 is logged as "Ab, Cd". A name
    // without its closing zero is not listed.
    for (const std::uint8_t byte : packet.payload) {
        if (byte == 0x0C) {
            name.clear();
        } else if (byte == 0x00) {
            names += (names.empty() ? "" : ", ") + name;
        } else {
            name.push_back(static_cast<char>(byte));
        }
    }
    Log(server, "[map] friend list: " + (names.empty() ? std::string("(empty)") : names));
}

// Two zero bytes, then the text with its length byte.
void LogProfileText(TestServer& server, TestServerClient&, const Packet& packet) {
    PacketReader reader = MakePacketReader(packet.payload);
    std::uint16_t zero = 0;
    std::string text;
    if (!ReadU16(reader, zero) || !ReadShortString(reader, text)) {
        Log(server, "[map] profile text: malformed");
        return;
    }
    Log(server, "[map] profile text: \"" + text + "\"");
}

void CountCapability(TestServer& server, TestServerClient&, const Packet&) {
    ++server.counters.capabilities;
}

// A market request (client 0x90) answered from the script's market, or not, as the script says.
void AnswerMarket(TestServer& server, TestServerClient& client, const Packet& packet) {
    std::string note;
    // The note is logged in both cases; an empty optional means that the script wants the request
    // to stay without a reply.
    const std::optional<std::vector<std::uint8_t>> reply =
        AnswerMarketRequest(server.script.market, packet.payload, note);
    Log(server, "[map] market: " + note);
    if (reply) SendPacket(server, client, 0x90, *reply);
}

void SendReplies(TestServer& server, TestServerClient& client, const std::vector<ServerPacket>& replies) {
    for (const ServerPacket& reply : replies) SendPacket(server, client, reply.opcode, reply.payload);
}

// A board or mail request (0x3B) answered from the client's own boards and mailbox.
void AnswerBoards(TestServer& server, TestServerClient& client, const Packet& packet) {
    std::string note;
    // Set before each request, because AnswerBoardRequest gets the boards and the payload but not
    // the client.
    client.boards.writer = client.user_name;
    const std::vector<ServerPacket> replies = AnswerBoardRequest(client.boards, packet.payload, note);
    Log(server, "[map] boards: " + note);
    SendReplies(server, client, replies);
}

// An exchange step (0x4A) with the sample player, and an item mix (0x6B).
void AnswerExchange(TestServer& server, TestServerClient& client, const Packet& packet) {
    std::string note;
    // The state of the exchange is kept in the client, where a script step may already have marked
    // it as running.
    const std::vector<ServerPacket> replies = AnswerExchangeRequest(client.exchange, packet.payload, note);
    Log(server, "[map] " + note);
    SendReplies(server, client, replies);
}

void AnswerItemMix(TestServer& server, TestServerClient& client, const Packet& packet) {
    std::string note;
    // Unlike an exchange, a mix has no state in the client: the reply depends on this one request.
    const std::vector<ServerPacket> replies = AnswerItemMixRequest(packet.payload, note);
    Log(server, "[map] " + note);
    SendReplies(server, client, replies);
}

void AnswerUserList(TestServer& server, TestServerClient& client, const Packet&) {
    SendPacket(server, client, 0x36, BuildUserListPayload(TestUserListRows()));
}

// A world-map choice (map, x, y) moves the player there: the map's information (the client then asks for its
// regions) and the position. A cell outside the map or on its walls is only logged.
void AnswerWorldMapWarp(TestServer& server, TestServerClient& client, const Packet& packet) {
    if (packet.payload.size() != 6) return;
    // The target is worked out from the script's map and not from the map the client stands on, so
    // a second warp does not build on the first.
    const TestMapInfo target = WorldMapWarpTarget(server.script.map, ReadU16BE(packet.payload, 0));
    const int x = ReadU16BE(packet.payload, 2);
    const int y = ReadU16BE(packet.payload, 4);
    // The coordinates are unsigned on the wire and cannot be negative, so only the upper bounds
    // are tested, and before TestMapCell uses them.
    if (x >= target.width || y >= target.height || TestMapCell(target, x, y)[1] != 0) {
        Log(server, "[map] world map: no free cell " + std::to_string(x) + "," + std::to_string(y));
        return;
    }
    // From here on CurrentMap gives the new map, so the region requests and walks that follow are
    // answered from it. The state is set before the packets go out, and the map's information goes
    // before the position that refers to it.
    client.warped_map = target;
    client.placed = true;
    client.x = x;
    client.y = y;
    Log(server, "[map] world map: to map " + std::to_string(target.id) + " \"" + target.title + "\" at " +
                    std::to_string(x) + "," + std::to_string(y));
    SendPacket(server, client, 0x15, BuildMapInfoPayload(target));
    SendPacket(server, client, 0x04, BuildPositionPayload(x, y));
}

void EndOnLogout(TestServer& server, TestServerClient& client, const Packet&) {
    CloseClient(server, client, "logout");
}

// What the map server answers, by client opcode. Walking, chat and the rest join this table as they arrive.
const std::map<std::uint8_t, MapRequestHandler>& MapRequestHandlers() {
    // Built at the first call and shared by all clients; the handlers get the server and the
    // client passed in and keep nothing themselves. To answer a new opcode, add a row.
    static const std::map<std::uint8_t, MapRequestHandler> table = {
        {0x05, AnswerRegionRequest},
        {0x06, AnswerWalk},
        {0x0B, EndOnLogout},
        {0x0D, AnswerIgnoreListChange},
        {0x0E, EchoChat},
        {0x17, AnswerThrow},
        {0x18, AnswerUserList},
        {0x19, AnswerWhisper},
        {0x1B, AnswerOptionSwitch},
        {0x2D, AnswerStatusRequest},
        {0x2E, AnswerGroupInvite},
        {0x39, AnswerNpcDialog},
        {0x3A, AnswerNpcDialog},
        {0x3B, AnswerBoards},
        {0x3F, AnswerWorldMapWarp},
        {0x43, AnswerClick},
        {0x4A, AnswerExchange},
        {0x4F, LogProfileText},
        {0x66, AnswerItemDetailRequest},
        {0x6B, AnswerItemMix},
        {0x75, CheckHeartbeatReply},
        {0x77, LogFriendList},
        {0x86, CountCapability},
        {0x90, AnswerMarket},
    };
    return table;
}

void HandleMapFrame(TestServer& server, TestServerClient& client, std::span<const std::uint8_t> frame) {
    // The greeting of the map side is the map login. An adopted client is marked as greeted from
    // the start and goes straight to the packets.
    if (!client.greeted) {
        AcceptMapLogin(server, client, frame);
        return;
    }
    Packet packet;
    if (!ParseAndLog(server, client, frame, packet)) return;
    auto handler = MapRequestHandlers().find(packet.opcode);
    // An opcode without a row is already logged and gets no answer.
    if (handler != MapRequestHandlers().end()) handler->second(server, client, packet);
}

// ---- plumbing ----

void CutFrames(TestServer& server, TestServerClient& client) {
    std::size_t at = 0;
    // The socket is tested first, because a handler may have closed the client and emptied the
    // buffer, and at would then lie past its end. Three bytes are needed to read the marker and
    // the length.
    while (client.socket != platform::kInvalidSocket && client.buffer.size() - at > 2) {
        if (client.buffer[at] != kFrameMarker) {
            // Bytes in front of a marker are skipped one at a time, so the server finds the next
            // frame again after stray data.
            ++at;
            continue;
        }
        const std::size_t length = ReadBe16(&client.buffer[at + 1]);
        // A frame must have at least its opcode, since the greeting handlers read frame[3] without
        // asking.
        if (length == 0) {
            CloseClient(server, client, "zero length field");
            return;
        }
        // The length does not count the marker and itself: a length of 5 means 8 bytes in all.
        // With fewer in the buffer, the loop waits for the rest.
        if (client.buffer.size() - at < length + 3) break;
        // A copy, because the handler may close the client, which empties the buffer under a view.
        const std::vector<std::uint8_t> frame(client.buffer.begin() + static_cast<std::ptrdiff_t>(at),
                                              client.buffer.begin() + static_cast<std::ptrdiff_t>(at + length + 3));
        at += length + 3;
        if (server.record_frames) server.received.push_back({client.map_server, frame});
        if (client.map_server) {
            HandleMapFrame(server, client, frame);
        } else {
            HandleLoginFrame(server, client, frame);
        }
    }
    // Removes the used bytes in one go after the loop. A closed client's buffer is already empty,
    // and erasing up to at would go past its end.
    if (client.socket != platform::kInvalidSocket) {
        client.buffer.erase(client.buffer.begin(), client.buffer.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// Reads until the socket has nothing more. The frames are cut after each chunk, so requests that
// came in just before the client left are still handled before the close is noticed.
void ReadClient(TestServer& server, TestServerClient& client) {
    std::uint8_t chunk[8192];
    while (client.socket != platform::kInvalidSocket) {
        std::size_t got = 0;
        int error = 0;
        const platform::IoStatus status = platform::ReceiveSome(client.socket, chunk, sizeof chunk, got, error);
        if (status == platform::IoStatus::WouldBlock) return;
        if (status != platform::IoStatus::Done) {
            CloseClient(server, client, status == platform::IoStatus::Closed ? "client left" : "receive failed");
            return;
        }
        client.buffer.insert(client.buffer.end(), chunk, chunk + got);
        CutFrames(server, client);
    }
}

// Sends a heartbeat to each open client whose time has come. It does not run on a timer of its
// own: ServeTestServer shortens its wait so that a round ends when the next one is due.
void SendDueHeartbeats(TestServer& server) {
    const std::uint64_t now = platform::MonotonicMs();
    for (auto& client : server.clients) {
        if (client->socket == platform::kInvalidSocket || client->next_heartbeat_ms == 0 ||
            now < client->next_heartbeat_ms) {
            continue;
        }
        ++client->heartbeat_counter;
        client->heartbeats_unanswered.push_back({client->heartbeat_counter, now});
        // Keeps the list bounded for a client that never replies. Dropping the oldest entry also
        // means that a late reply to it no longer matches the front.
        if (client->heartbeats_unanswered.size() > 1024) client->heartbeats_unanswered.pop_front();
        ++server.counters.heartbeats_sent;
        // Counted from now and not from the time it was due: with an interval of 1000, a heartbeat
        // due at 5000 but sent at 5300 is followed by one at 6300. A long round therefore causes
        // no burst of late ones.
        client->next_heartbeat_ms = now + static_cast<std::uint64_t>(server.script.heartbeat_ms);
        SendPacket(server, *client, 0x68, BuildHeartbeatPayload(client->heartbeat_counter));
    }
}

// Takes the connections that are waiting until none is left. The new clients are appended, and
// their first data is read in a later round.
void AcceptClients(TestServer& server, platform::SocketHandle listener, bool map_server) {
    for (;;) {
        platform::SocketHandle socket = platform::AcceptConnection(listener);
        if (socket == platform::kInvalidSocket) return;
        auto client = std::make_unique<TestServerClient>();
        client->socket = socket;
        client->map_server = map_server;
        Log(server, std::string(map_server ? "[map]" : "[login]") + " client connected");
        server.clients.push_back(std::move(client));
    }
}

}  // namespace

// Closes the sockets that are still open, so a test may simply let the server go out of scope.
TestServer::~TestServer() {
    StopTestServer(*this);
}

namespace {

// A queue of one (backlog 0) that the server's own connection fills: the system answers no further connection.
bool OpenUnansweredPort(TestServer& server, std::string& error) {
    // Port 0 lets the system choose a free one, and LocalPort then asks which it was. On a failure
    // further down the listener stays open, and StartTestServer closes it through StopTestServer.
    server.unanswered_listener = platform::ListenTcp("127.0.0.1", 0, 0, error);
    if (server.unanswered_listener == platform::kInvalidSocket) return false;
    server.unanswered_port = platform::LocalPort(server.unanswered_listener);
    std::vector<platform::ResolvedAddress> addresses;
    // The connection is never accepted, and its handle is kept in the server, because closing it
    // could make room in the queue again.
    if (!platform::ResolveTcpHost("127.0.0.1", server.unanswered_port, addresses, error) ||
        platform::ConnectSocket(addresses.front(), kUnansweredFillMs, server.unanswered_filler) !=
            platform::ConnectResult::Connected) {
        error = "cannot fill the queue of the unanswered port";
        return false;
    }
    return true;
}

}  // namespace

bool StartTestServer(TestServer& server, const TestServerScript& script, std::uint16_t login_port,
                     std::uint16_t map_port, std::string& error) {
    StopTestServer(server);
    server.script = script;
    server.login_listener = platform::ListenTcp("127.0.0.1", login_port, 16, error);
    if (server.login_listener == platform::kInvalidSocket) return false;
    server.map_listener = platform::ListenTcp("127.0.0.1", map_port, 16, error);
    if (server.map_listener == platform::kInvalidSocket) {
        StopTestServer(server);
        return false;
    }
    // The ports are read back because a caller may pass 0 for a free one. AnswerLogin announces
    // map_port, so it has to hold the real number before the first client comes.
    server.login_port = platform::LocalPort(server.login_listener);
    server.map_port = platform::LocalPort(server.map_listener);
    if (!OpenUnansweredPort(server, error)) {
        StopTestServer(server);
        return false;
    }
    return true;
}

// One round of the server, to be called again and again. It waits at most timeout_ms, less when a
// heartbeat or a script step is due sooner, and may take longer when a send has to wait for a full
// socket.
void ServeTestServer(TestServer& server, int timeout_ms) {
    if (server.login_listener == platform::kInvalidSocket) return;
    // The order matters below: entries 0 and 1 are the listeners, and the client with index i has
    // entry i + 2.
    std::vector<platform::SocketWait> waits = {{server.login_listener}, {server.map_listener}};
    std::uint64_t next_heartbeat = 0;
    for (const auto& client : server.clients) {
        waits.push_back({client->socket});
        if (client->next_heartbeat_ms != 0 && (next_heartbeat == 0 || client->next_heartbeat_ms < next_heartbeat)) {
            next_heartbeat = client->next_heartbeat_ms;
        }
    }
    if (next_heartbeat != 0) {
        const std::uint64_t now = platform::MonotonicMs();
        // A heartbeat that is overdue gives 0, so the round does not wait at all. With one due in
        // 300 ms and a timeout of 1000, it waits 300.
        const std::uint64_t until = next_heartbeat > now ? next_heartbeat - now : 0;
        timeout_ms = static_cast<int>(std::min<std::uint64_t>(until, static_cast<std::uint64_t>(timeout_ms)));
    }
    // A script in the middle of a flood goes on as soon as its client can take more; one that waits, when its
    // time has come.
    for (const auto& client : server.clients) {
        if (!client->script_running) continue;
        const std::uint64_t now = platform::MonotonicMs();
        // A flood has no wait time, so it gets 1 ms: short enough to go on almost at once, without
        // turning in a busy loop while its client takes nothing.
        const std::uint64_t until = client->wait_until_ms > now ? client->wait_until_ms - now : 1;
        timeout_ms = static_cast<int>(std::min<std::uint64_t>(until, static_cast<std::uint64_t>(timeout_ms)));
    }
    platform::WaitSockets(waits, timeout_ms);

    if (waits[0].readable) AcceptClients(server, server.login_listener, false);
    if (waits[1].readable) AcceptClients(server, server.map_listener, true);
    // New clients were appended behind the old ones, so the index i - 2 still fits; they have no
    // entry in waits and are not read in this round.
    for (std::size_t i = 2; i < waits.size(); ++i) {
        if (waits[i].readable) ReadClient(server, *server.clients[i - 2]);
    }
    SendDueHeartbeats(server);
    for (std::size_t i = 0; i < server.clients.size(); ++i) {
        TestServerClient& client = *server.clients[i];
        // The wait of 0 ms only asks whether the socket takes data. A client that does not read is
        // passed over in this round, and its flood does not hold up the others.
        if (client.script_running && client.socket != platform::kInvalidSocket &&
            platform::WaitWritable(client.socket, 0)) {
            ContinueAfterLogin(server, client);
        }
    }
    // Clients leave the list only here and in StopTestServer. Removing one earlier would shift the
    // indexes used above and destroy an object that a caller further up still refers to.
    std::erase_if(server.clients, [](const auto& client) { return client->socket == platform::kInvalidSocket; });
}

// Takes over a socket that is already connected, as a map client past its login, and closes it
// like the others. No map login is read, so the user name stays empty, no heartbeat is set up and
// the login is not counted.
void AdoptMapClient(TestServer& server, platform::SocketHandle socket) {
    auto client = std::make_unique<TestServerClient>();
    client->socket = socket;
    client->map_server = true;
    client->greeted = true;
    Log(server, "[map] client adopted");
    // The object behind the unique_ptr does not move when the pointer does, so the reference stays
    // good after the push.
    TestServerClient& adopted = *client;
    server.clients.push_back(std::move(client));
    StartAfterLogin(server, adopted);
}

// Drops the clients without close lines in the log. It can be called repeatedly: the destructor, a
// new start and a failed start all come here. The counters and the recorded frames are left as
// they are, so a test can still read them afterwards.
void StopTestServer(TestServer& server) {
    for (auto& client : server.clients) platform::CloseSocket(client->socket);
    server.clients.clear();
    for (platform::SocketHandle* socket :
         {&server.login_listener, &server.map_listener, &server.unanswered_listener, &server.unanswered_filler}) {
        platform::CloseSocket(*socket);
        *socket = platform::kInvalidSocket;
    }
    server.unanswered_port = 0;
}
