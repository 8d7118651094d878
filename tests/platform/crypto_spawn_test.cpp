#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Sha256, KnownDigestsAndStreaming) {
    EXPECT_EQ(platform::DigestToHex(platform::Sha256Of("", 0)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    platform::Sha256 sha;
    sha.Update("ab", 2);
    sha.Update("c", 1);
    EXPECT_EQ(platform::DigestToHex(sha.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(AesGcm, RoundTripAndTamperDetection) {
    std::uint8_t key[32], nonce[12], tag[16];
    ASSERT_TRUE(platform::RandomBytes(key, sizeof key));
    ASSERT_TRUE(platform::RandomBytes(nonce, sizeof nonce));
    const char* text = "Tavri Classic asset bytes";
    std::vector<std::uint8_t> cipher, plain;
    ASSERT_TRUE(platform::Aes256GcmEncrypt(key, nonce, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text),
                                           cipher, tag));
    ASSERT_TRUE(platform::Aes256GcmDecrypt(key, nonce, cipher.data(), cipher.size(), tag, plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), text);

    cipher[3] ^= 1;
    EXPECT_FALSE(platform::Aes256GcmDecrypt(key, nonce, cipher.data(), cipher.size(), tag, plain));
    EXPECT_TRUE(plain.empty());
    cipher[3] ^= 1;
    tag[0] ^= 1;
    EXPECT_FALSE(platform::Aes256GcmDecrypt(key, nonce, cipher.data(), cipher.size(), tag, plain));
}

#ifndef _WIN32  // the Windows form runs cmd.exe (fs_windows_test.cpp)
TEST(Spawn, RunsWithoutAShellAndReportsExitCodes) {
    platform::StartedProcess process;
    ASSERT_TRUE(platform::StartProcess("/bin/sh", {"-c", "exit 7"}, {}, &process, nullptr));
    EXPECT_EQ(platform::WaitForProcess(process), 7);

    // An argument with shell characters reaches the program unchanged.
    ASSERT_TRUE(platform::StartProcess("/usr/bin/test", {"$(false)", "=", "$(false)"}, "/", &process, nullptr));
    EXPECT_EQ(platform::WaitForProcess(process), 0);

    std::string error;
    EXPECT_FALSE(platform::StartProcess("/nonexistent/program", {}, {}, &process, &error));
    EXPECT_FALSE(error.empty());
}

// A watched start says how a program ended within the watch and what it wrote on its error stream, and never takes
// longer than the watch: not for a program that runs on, nor for one that writes without end, nor for one whose
// error stream a program it started keeps open after its own end.
TEST(Spawn, AWatchedStartTellsAnEarlyEndAndKeepsItsBound) {
    constexpr std::uint32_t kWatchMs = 800;
    struct Case {
        std::vector<std::string> script;  // for /bin/sh
        bool ended;
        std::uint32_t code;
        int signal;
        std::string printed;  // a part of it
    };
    const Case cases[] = {
        {{"-c", "echo said >&2; exit 3"}, true, 3, 0, "said\n"},
        {{"-c", "kill -KILL $$"}, true, 0, 9, ""},
        {{"-c", "sleep 5 & exit 0"}, true, 0, 0, ""},
        {{"-c", "echo early >&2; exec sleep 5"}, false, 0, 0, "early\n"},
        {{"-c", "while echo without end >&2; do :; done"}, false, 0, 0, "without end\n"},
    };
    for (const Case& c : cases) {
        platform::EarlyEnd early;
        std::string error;
        const auto before = std::chrono::steady_clock::now();
        testing::internal::CaptureStderr();  // what it wrote is passed on to this program's error stream
        const bool started = platform::StartWatchedProcess("/bin/sh", c.script, {}, kWatchMs, early, &error);
        const auto took = std::chrono::steady_clock::now() - before;
        const std::string passed_on = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << error;
        EXPECT_NE(passed_on.find(c.printed), std::string::npos);
        const std::string what = c.script[1];
        EXPECT_LT(took, std::chrono::milliseconds(kWatchMs + 1000)) << what;
        EXPECT_EQ(early.ended, c.ended) << what;
        EXPECT_EQ(early.code, c.code) << what;
        EXPECT_EQ(early.signal, c.signal) << what;
        EXPECT_EQ(platform::FailedAtStart(early), c.code != 0 || c.signal != 0) << what;
        EXPECT_NE(early.printed.find(c.printed), std::string::npos) << what;
        EXPECT_LE(early.printed.size(), std::size_t{16384}) << what;
        EXPECT_FALSE(early.loader_failed) << what;
        if (c.ended && c.script[1].starts_with("sleep")) {
            EXPECT_LT(took, std::chrono::milliseconds(kWatchMs)) << what;
        }
    }
    std::string error;
    platform::EarlyEnd early;
    EXPECT_FALSE(platform::StartWatchedProcess("/nonexistent/program", {}, {}, kWatchMs, early, &error));
    EXPECT_NE(error.find("/nonexistent/program"), std::string::npos) << error;
}

// This program started again, as the uninstaller starts its worker, holds no file of the folder it lies in: not the
// file it runs from, nor a library it loads. A file system in user space (or over the network) keeps a removed file
// that a program holds under a new name, so the folder, being removed by that very program, would never empty. The
// started copy of this test says what it runs from and what it has mapped.
TEST(Spawn, AProgramStartedAgainHoldsNoFileOfItsFolder) {
    constexpr const char* kReport = "TAVRI_TEST_STARTED_AGAIN_REPORT";
    if (const auto report = platform::GetEnvironment(kReport)) {
        std::string lines = std::filesystem::read_symlink("/proc/self/exe").string() + "\n";
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            if (const std::size_t at = line.find(" /"); at != std::string::npos) lines += line.substr(at + 1) + "\n";
        }
        ASSERT_TRUE(platform::WriteFileAtomic(*report, lines));
        return;
    }
    TempFolder dir;
    const std::filesystem::path report = dir / "report.txt";
    ScopedEnv started_again(kReport, report);
    // The copy runs the one test it names, not its share of a run that the suite's shards divide.
    ScopedEnv whole_run("GTEST_TOTAL_SHARDS", static_cast<const char*>(nullptr));
    ScopedEnv any_shard("GTEST_SHARD_INDEX", static_cast<const char*>(nullptr));
    platform::StartAgainStep step = platform::StartAgainStep::None;
    std::string error;
    ASSERT_TRUE(platform::StartOwnProgramAgain({"--gtest_filter=Spawn.AProgramStartedAgainHoldsNoFileOfItsFolder"},
                                               "tavri-test-", dir.path(), &step, &error))
        << error;
    // Generous: a sanitizer build on a busy machine starts slowly.
    for (int i = 0; i < 1200 && !std::filesystem::exists(report); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string files = TempFolder::Read(report);
    ASSERT_FALSE(files.empty());
    const std::string folder = platform::ExecutablePath().parent_path().string() + "/";
    std::istringstream lines(files);
    for (std::string file; std::getline(lines, file);) EXPECT_FALSE(file.starts_with(folder)) << file;
}
#endif

}  // namespace
