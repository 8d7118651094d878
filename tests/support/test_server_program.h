// The test server as a program, started for one test and ended with it, as the demo runs it: it writes its ready
// file and its frame log into the given folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/fs.h"
#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

// The script of the world the demo plays.
inline const std::filesystem::path kWorldScript = CheckoutFolder() / "tools/test-server/world.script";

// The ports the test server listens on, as its ready file gives them.
struct TestServerPorts {
    std::uint16_t login = 0;
    std::uint16_t map = 0;
    std::uint16_t unanswered = 0;
};

// The longest wait for a test server to listen: a program that starts on a loaded machine, under Wine most of all,
// can take many seconds, and a server that cannot listen ends, which ends the wait at once.
inline constexpr int kTestServerStartMs = 120000;

// Waits for what a test needs of the started test server: its ports in `ready_file` (which it writes whole once it
// listens), or its end. False, with `failure` telling which and the server's `log`, when it ended first or did not
// listen within kTestServerStartMs.
inline bool AwaitTestServerPorts(const platform::StartedProcess& process, const std::filesystem::path& ready_file,
                                 const std::filesystem::path& log, TestServerPorts& ports, std::string& failure) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTestServerStartMs);
    for (;;) {
        const std::string ready = TempFolder::Read(ready_file);
        if (std::sscanf(ready.c_str(), "login=%hu\nmap=%hu\nunanswered=%hu", &ports.login, &ports.map,
                        &ports.unanswered) == 3) {
            return true;
        }
        const bool ended = HasProgramEnded(process);
        if (ended || std::chrono::steady_clock::now() >= deadline) {
            failure = (ended ? std::string("the test server ended before it wrote its ports to ")
                             : "the test server wrote no ports within " + std::to_string(kTestServerStartMs / 1000) +
                                   " s to ") +
                      platform::PathText(ready_file) + " (it holds \"" + ready + "\"); its log:\n" +
                      TempFolder::Read(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct TestServerProgram {
    platform::StartedProcess process;
    std::uint16_t login_port = 0;

    TestServerProgram(const TempFolder& folder, const std::filesystem::path& script) {
        std::filesystem::remove(folder / "ready");  // a server before it in the same folder wrote its own
        std::string error;
        EXPECT_TRUE(platform::StartProcess(
            BuildProgram("tavri-test-server"),
            {"--script", platform::PathText(script), "--ready-file", platform::PathText(folder / "ready"), "--log",
             platform::PathText(folder / "server.log")},
            {}, &process, &error))
            << error;
        TestServerPorts ports;
        EXPECT_TRUE(AwaitTestServerPorts(process, folder / "ready", folder / "server.log", ports, error)) << error;
        login_port = ports.login;
    }
    ~TestServerProgram() {
        EndProgram(process);
        platform::WaitForProcess(process);
    }
    TestServerProgram(const TestServerProgram&) = delete;
    TestServerProgram& operator=(const TestServerProgram&) = delete;
};

// The server's log once it holds `part`, else as it stands after `timeout_ms`. What a client sent last, with no
// answer for the client to wait for, reaches the log a moment after the client has ended; a busy machine makes
// that moment longer.
inline std::string AwaitServerLog(const std::filesystem::path& log, const std::string& part, int timeout_ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::string text = std::filesystem::exists(log) ? TempFolder::Read(log) : std::string();
        if (text.find(part) != std::string::npos || std::chrono::steady_clock::now() >= deadline) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
