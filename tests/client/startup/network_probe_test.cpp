// The network probe of the client program against the test server: a server that answers, none at all, and
// servers that misbehave.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/client/startup/staged_install.h"
#include "tests/support/build_folders.h"
#include "tests/support/test_server_program.h"

namespace fs = std::filesystem;

namespace {

// The user can be chosen because the client keeps its options per login; the first test needs a
// name that matches the options folder it prepares.
Arguments Probe(std::uint16_t port, const std::string& user = "ana") {
    return {"--network-probe", "--server", "127.0.0.1",  "--port",  std::to_string(port),
            "--username",      user,       "--password", "rahasia1"};
}

TEST(NetworkProbe, ReportsTheWorldAndEveryNamedCreature) {
    // Outlives the server, which is declared after it and so destroyed before it.
    TempFolder log;
    TestServerProgram server(log, kWorldScript);
    StagedInstall install;
    // A login's own options file that still remembers whisper partners is rewritten without them.
    const fs::path options = install.Root() / "config/players/61625f31/control_options.ini";
    // Written before the run so that the probe finds it as an old file. The folder belongs to the
    // login Ab_1 passed below; change one and the other has to follow.
    install.Replace("config/players/61625f31/control_options.ini", "friend_1=\"Budi\"\nwhisper_1=\"Sari\"\n");

    const ProgramRun run = install.Run(Probe(server.login_port, "Ab_1"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "NETWORK-PROBE OK: ")) << run.output;
    EXPECT_TRUE(Contains(run.output, " map=7 position=20,20 regions=")) << run.output;
    EXPECT_TRUE(Contains(run.output, " fastMove=off\n")) << run.output;
    for (const char* line :
         {"NPC-METADATA: id=c0000011 name=Serigala Abu\n", "NPC-METADATA: id=c0000012 name=Kelinci Liar\n",
          "NPC-METADATA: id=c0000013 name=Penjaga Desa\n"}) {
        EXPECT_TRUE(Contains(run.output, line)) << line << run.output;
    }
    EXPECT_TRUE(install.TempEmpty());

    const std::string text = TempFolder::Read(options);
    // An empty or missing file would pass this check as well, so the friend line next to it has to
    // survive: the file is rewritten, not dropped.
    EXPECT_FALSE(Contains(text, "whisper_")) << text;
    EXPECT_TRUE(Contains(text, "friend_1=\"Budi\"\n")) << text;
}

TEST(NetworkProbe, PrintsServerTextsWithControlsAndBrokenBytesEscaped) {
    // A map title that would turn the player's terminal red and hide its rest behind a NUL, and a creature name
    // with a C1 control introducer and a byte that is no UTF-8.
    constexpr char kTitle[] = "Padang\x1b[31mMerah\0Uji";
    TempFolder log;
    TempFolder scripts;
    // The title is built with its length, because a string made from the bare pointer would stop
    // at the NUL in its middle. The 1 taken off is the NUL that ends the literal.
    const fs::path script = scripts.Write(
        "hostile", "[map]\ntitle = " + std::string(kTitle, sizeof kTitle - 1) +
                       "\nafter_login = map_info\nafter_login = position\nafter_login = creatures\n"
                       "after_login = raw 87 01 0001 c0000011 13 5365726967616c61 c29b 33316d4d65726168 ff\n");
    TestServerProgram server(log, script);
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run(Probe(server.login_port), {}, errors);
    ASSERT_EQ(run.code, 0) << run.output << errors;
    // The "Uji" after the escaped NUL shows that the title is not cut there. The doubled
    // backslashes stand for the visible characters \x1b, not for the control byte.
    EXPECT_TRUE(Contains(run.output, "[Map] 1 Padang\\x1b[31mMerah\\x00Uji 20x18 -> ")) << run.output;
    EXPECT_TRUE(Contains(run.output, "NPC-METADATA: id=c0000011 name=Serigala\\xc2\\x9b31mMerah\\xff\n")) << run.output;
    // The escaped forms could be printed next to raw ones, so both texts of the run are searched
    // for the bytes themselves. The byte is reported as a number to keep it out of the test's own
    // output.
    for (const char raw : {'\x1b', '\0', '\x9b', '\xff'}) {
        EXPECT_EQ((run.output + errors).find(raw), std::string::npos) << static_cast<int>(raw) << run.output << errors;
    }
}

TEST(NetworkProbe, FailsWithoutAServerAndWhenNothingListens) {
    // No package, no server.ini anywhere: the probe has no server and connects to nothing.
    StagedInstall install(false);
    install.Remove("config/server.ini");
    ProgramRun run = install.Run({"--network-probe", "--data-root", platform::PathText(install.DataFolder())});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "NETWORK-PROBE FAILED: --server wajib diberikan.\n")) << run.output;

    // The same install now gets its server from the arguments, so the failure moves from the
    // missing address to the connection, and the message names the address and port tried.
    run = install.Run(Probe(1));
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "NETWORK-PROBE FAILED: Koneksi ke 127.0.0.1:1 gagal.\n")) << run.output;
}

TEST(NetworkProbe, AServerThatStallsClosesOrSendsGarbageEndsItWithinItsTime) {
    TempFolder scripts;
    // The stalling server has to stay first, since the check of the shortest time goes by index 0.
    const char* const kScripts[] = {
        "[login]\nhello = stall\n",
        "[login]\nhello = garbage 300\n",
        "[map]\nafter_login = map_info\nafter_login = close\n",
    };
    std::vector<std::future<std::pair<ProgramRun, double>>> runs;
    std::vector<std::unique_ptr<TempFolder>> logs;
    // Held by pointer so that the servers stay where they are while the vector grows.
    std::vector<std::unique_ptr<TestServerProgram>> servers;
    StagedInstall install(false);
    for (const char* text : kScripts) {
        logs.push_back(std::make_unique<TempFolder>());
        // The number of servers so far names the script file, giving 0, 1 and 2, so no script
        // overwrites one that a running server was given.
        servers.push_back(
            std::make_unique<TestServerProgram>(*logs.back(), scripts.Write(std::to_string(servers.size()), text)));
        // Copied into a local for the lambda to take by value; by the time the thread runs, back()
        // may already be the next server.
        const std::uint16_t port = servers.back()->login_port;
        // The probes run at the same time, so the test takes about as long as the slowest. The
        // clock is read inside the thread, because the results are collected in order and a time
        // taken there would include waiting for earlier ones.
        runs.push_back(std::async(std::launch::async, [&install, port] {
            const auto start = std::chrono::steady_clock::now();
            ProgramRun run = install.Run(Probe(port));
            return std::make_pair(run, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto [run, seconds] = runs[i].get();
        EXPECT_EQ(run.code, 1) << kScripts[i] << run.output;
        // The time-out's form of the line: the status text and what arrived.
        EXPECT_TRUE(Contains(run.output, "NETWORK-PROBE FAILED: ")) << kScripts[i] << run.output;
        // This holds for the third server too: it sends its map information but closes before a
        // position or a region. The map itself is left out of the check for that reason.
        EXPECT_TRUE(Contains(run.output, " position=0 regions=0\n")) << kScripts[i] << run.output;
        EXPECT_LT(seconds, 8.0 + 30.0) << kScripts[i];  // the start-up's own time included
        // The other two servers give the probe a reason to stop early, so a shortest time is asked
        // of the stalling one alone.
        if (i == 0) {
            EXPECT_GT(seconds, 7.9) << "a stalling server is waited for until the time runs out";
        }
    }
    EXPECT_TRUE(install.TempEmpty());
}

}  // namespace
