// The script that tells the test server how to behave: what the login server answers, which map the map server
// serves, what it sends after the map login, and how it misbehaves when a test asks it to.
//
// A script is lines of "key = value" in the sections [login] and [map]; "#" and ";" start comments. Keys:
//   [login] hello            ok | reject-version <n> | foreign | stall | close-mid-frame | garbage <bytes>
//           result           accept | reject <code> <message>     (the answer to a log-in)
//           message          text of a successful log-in's result
//           after_result     redirect | stall | close              (what follows an accepted log-in)
//           redirect_host    IPv4 address announced for the map server (default 127.0.0.1)
//           redirect_port    port announced (0 = the map server's own port; "unanswered" = the server's port
//                            where connecting is never answered)
//   [map]   login            accept | refuse
//           map_id, width, height, title, light (light empty = no light field)
//           regions          answer | ignore
//           heartbeat_ms     interval of heartbeats (0 = none)
//           after_login      one step per line, in order: a named packet with its arguments (see
//                            server_packets.h), "raw <opcode> <hex payload>", "garbage <bytes>",
//                            "flood <opcode> <count> [<ms>]" (packets of fresh ids, sent between the
//                            server's other work so that heartbeats and answers go on), "wait <ms>" (the
//                            steps after it go out that long later, the server answering meanwhile),
//                            "close-mid-frame" or "close"
//           market_...       the market and how it answers: see test_market.h
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/test-server/test_market.h"

enum class HelloBehaviour { Ok, RejectVersion, Foreign, Stall, CloseMidFrame, Garbage };
enum class AfterLoginResult { Redirect, Stall, Close };

struct ScriptStep {
    std::string name;  // "raw", "garbage", "close-mid-frame", "close" or a named packet
    std::vector<std::string> args;
    int line = 0;
};

struct TestMapInfo {
    std::int32_t id = 1;
    int width = 20;
    int height = 18;
    std::string title = "Desa Uji";
    std::optional<std::uint16_t> light;
};

struct TestServerScript {
    HelloBehaviour hello = HelloBehaviour::Ok;
    std::uint16_t rejected_version = 0;
    std::size_t garbage_bytes = 0;
    bool accept_login = true;
    std::uint8_t reject_code = 5;
    std::string reject_message = "Password salah.";
    std::string login_message = "Selamat datang di server uji";
    AfterLoginResult after_result = AfterLoginResult::Redirect;
    std::string redirect_host = "127.0.0.1";
    std::uint16_t redirect_port = 0;
    bool redirect_unanswered = false;

    bool accept_map_login = true;
    TestMapInfo map;
    bool answer_regions = true;
    int heartbeat_ms = 0;
    std::vector<ScriptStep> after_login = {{"map_info", {}, 0}};
    bool after_login_given = false;  // the first after_login line replaces the default
    TestMarket market;
};

bool ParseTestServerScript(const std::string& text, TestServerScript& script, std::string& error);
bool LoadTestServerScript(const std::filesystem::path& path, TestServerScript& script, std::string& error);
