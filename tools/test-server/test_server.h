// A scripted login server and map server on loopback that speak the client's protocol with the shared
// constants. One thread: each ServeTestServer call waits for the sockets once and handles what arrived, so a
// test can run it step by step beside a client in the same thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/session/connection/packet_frame.h"
#include "platform/net.h"
#include "tools/test-server/test_boards.h"
#include "tools/test-server/test_script.h"
#include "tools/test-server/test_trade.h"

struct TestServerClient {
    platform::SocketHandle socket = platform::kInvalidSocket;
    bool map_server = false;
    bool greeted = false;  // the login server got the client hello; the map server accepted the map login
    bool awaiting_look = false;
    std::vector<std::uint8_t> buffer;
    std::string user_name;
    std::uint64_t next_heartbeat_ms = 0;  // 0 = no heartbeats
    std::uint32_t heartbeat_counter = 0;
    struct SentHeartbeat {
        std::uint32_t counter = 0;
        std::uint64_t sent_ms = 0;
    };
    std::deque<SentHeartbeat> heartbeats_unanswered;  // in the order they were sent
    // Where the server holds the player's character: set by the last position packet 0x04 it sent, moved by
    // every walk it confirms.
    bool placed = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The after_login steps still to run. A flood sends one batch per serve round, so that requests are answered
    // and heartbeats sent while it lasts.
    bool script_running = false;
    std::size_t next_step = 0;
    bool flood_running = false;
    std::uint64_t wait_until_ms = 0;  // a "wait" step runs until then
    std::uint64_t flood_sent = 0;
    std::uint64_t flood_start_ms = 0;
    bool sample_player_shown = false;       // a click on the sample player is answered with its profile
    std::optional<TestMapInfo> warped_map;  // the map a world-map choice moved the player to; none: the script's
    // The server-side options in the order of packet 0x23: options 6, 5, 4, 9 (fast move) and 13 (sound effects).
    std::array<std::uint8_t, 5> options{1, 1, 1, 0, 1};
    TestBoardStore boards = MakeTestBoardStore();  // this session's boards and mailbox
    std::uint8_t npc_story_page = 0;               // the page of the guard's story the client was sent last
    TestExchange exchange;                         // with the sample player
};

// A frame as it arrived, for tests that check the client's bytes exactly. Only kept when asked for, and never
// logged: it holds the secrets the log masks.
struct ReceivedFrame {
    bool map_server = false;
    std::vector<std::uint8_t> bytes;
};

struct TestServerCounters {
    int login_requests = 0;
    int map_logins = 0;
    int regions_sent = 0;
    int heartbeats_sent = 0;
    int heartbeat_replies = 0;  // replies that echoed the heartbeat
    int wrong_heartbeat_replies = 0;
    int capabilities = 0;
    int walks_confirmed = 0;
    int walks_refused = 0;  // answered with a position correction
    int chat_lines = 0;     // echoed as speech
    int chat_commands = 0;  // chat lines beginning with "/" that the command table answered
};

struct TestServer {
    TestServerScript script;
    platform::SocketHandle login_listener = platform::kInvalidSocket;
    platform::SocketHandle map_listener = platform::kInvalidSocket;
    std::uint16_t login_port = 0;
    std::uint16_t map_port = 0;
    // A port where a connection is never answered: a listener whose queue the server fills with a connection of its
    // own and never accepts, so that every further attempt waits for an answer that does not come.
    platform::SocketHandle unanswered_listener = platform::kInvalidSocket;
    platform::SocketHandle unanswered_filler = platform::kInvalidSocket;
    std::uint16_t unanswered_port = 0;
    std::vector<std::unique_ptr<TestServerClient>> clients;
    std::function<void(const std::string&)> log;  // one line each; none = no log
    bool record_frames = false;
    std::vector<ReceivedFrame> received;
    TestServerCounters counters;

    TestServer() = default;
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
};

// Listens on 127.0.0.1 (port 0 picks a free one).
bool StartTestServer(TestServer& server, const TestServerScript& script, std::uint16_t login_port,
                     std::uint16_t map_port, std::string& error);
// Waits up to `timeout_ms` for something to do, then does it.
void ServeTestServer(TestServer& server, int timeout_ms);
void StopTestServer(TestServer& server);
// Takes a socket that is already connected to a client on the map server (one end of a socketpair in tests) as a
// map client whose map login was accepted, and runs the script's after_login steps on it.
void AdoptMapClient(TestServer& server, platform::SocketHandle socket);
