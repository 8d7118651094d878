// The test server as a program, started for one test and ended with it, as the demo runs it: it writes its ready
// file and its frame log into the given folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

// The script of the world the demo plays.
inline const std::filesystem::path kWorldScript = CheckoutFolder() / "tools/test-server/world.script";

struct TestServerProgram {
    platform::StartedProcess process;
    std::uint16_t login_port = 0;

    TestServerProgram(const TempFolder& folder, const std::filesystem::path& script) {
        std::string error;
        EXPECT_TRUE(platform::StartProcess(
            BuildProgram("tavri-test-server"),
            {"--script", platform::PathText(script), "--ready-file", platform::PathText(folder / "ready"), "--log",
             platform::PathText(folder / "server.log")},
            {}, &process, &error))
            << error;
        for (int i = 0; i < 500 && !std::filesystem::exists(folder / "ready"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(std::sscanf(TempFolder::Read(folder / "ready").c_str(), "login=%hu", &login_port), 1);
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
