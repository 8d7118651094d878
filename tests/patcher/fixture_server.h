// The local HTTPS fixture server (https_fixture.py) as a child process for in-process tests, with the test
// authority trusted through SSL_CERT_FILE while it runs.
#pragma once

#include <signal.h>

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/temp_folder.h"

class FixtureServer {
public:
    FixtureServer() {
        std::filesystem::create_directories(folder_ / "root");
        std::string error;
        bool started =
            platform::StartProcess(TAVRI_PYTHON3,
                                   {(CheckoutFolder() / "tests/patcher/https_fixture.py").string(), "--root",
                                    (folder_ / "root").string(), "--certs", (folder_ / "certs").string(), "--ready",
                                    (folder_ / "port").string(), "--log", (folder_ / "log").string()},
                                   {}, &process_, &error);
        if (!started) return;
        for (int i = 0; i < 600 && !std::filesystem::exists(folder_ / "port"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        port_ = std::atoi(TempFolder::Read(folder_ / "port").c_str());
        trust_ = std::make_unique<ScopedEnv>("SSL_CERT_FILE", (folder_ / "certs" / "ca.pem").c_str());
        no_proxy_ = std::make_unique<ScopedEnv>("NO_PROXY", "*");
    }
    ~FixtureServer() {
        if (process_.pid > 0) {
            ::kill(process_.pid, SIGTERM);
            platform::WaitForProcess(process_);
        }
    }
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    bool Running() const { return port_ > 0; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    std::filesystem::path Publish(const std::string& name, const std::string& bytes) const {
        return folder_.Write("root/" + name, bytes);
    }
    std::string Log() const { return TempFolder::Read(folder_ / "log"); }

private:
    TempFolder folder_;
    platform::StartedProcess process_;
    int port_ = 0;
    std::unique_ptr<ScopedEnv> trust_;
    std::unique_ptr<ScopedEnv> no_proxy_;
};

// Tests that share one fixture server per suite (the authority is made once, which takes a moment).
class WithFixtureServer : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new FixtureServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()); }

    static inline FixtureServer* server_ = nullptr;
};
