// The client program past its start-up: the game window with its renderer, one frame of --startup-check, the
// renderer's choice, the multiclient timing page, the scripted walk against the test server with its trace, and
// what happens when the server is missing or goes away.
#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "tests/client/startup/staged_install.h"
#include "tests/support/build_folders.h"
#include "tests/support/test_server_program.h"

namespace fs = std::filesystem;

namespace {

// The one trace file of the run, named with the client's process id.
std::string ReadTrace(const fs::path& folder) {
    // Takes the first match in directory order, so the folder may hold the trace of just one run.
    // A folder that is not there makes the iterator throw, which fails the test.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("trace-")) return TempFolder::Read(entry.path());
    }
    // Without a trace the text is empty, so the count checks of the callers fail on 0 with a
    // readable message instead of an exception.
    return {};
}

// The login of the runs started through ArgumentList. The shell scripts further down spell out the
// same user and password themselves, so a change here has to be made there too.
Arguments Login(std::uint16_t port) {
    return {"--server", "127.0.0.1", "--port", std::to_string(port), "--username", "ana", "--password", "rahasia1"};
}

TEST(GameWindow, TheStartupCheckDrawsOneFrameAndLeavesTheWindowSizesAlone) {
    StagedInstall install;
    const fs::path sizes = install.Scratch("user") / "TavriClassic" / "window-last.ini";
    // The file has to come back byte for byte. It is written in binary mode so that no newline
    // translation changes it before the client sees it.
    const std::string remembered = "width=1034\nheight=705\ngame_width=990\ngame_height=675\n";
    fs::create_directories(sizes.parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // client starts.
    std::ofstream(sizes, std::ios::binary) << remembered;

    const ProgramRun run = install.Run({"--startup-check"});
    ASSERT_EQ(run.code, 0) << run.output;
    // The search for a line starts where the one before it was found, so the lines must appear in
    // this order as well as be present. Other output may stand between them.
    std::size_t at = 0;
    for (const char* line :
         {"stage=Tavri Classic - Memuat aset...\n", "stage=Tavri Classic - Memuat peta dan karakter...\n",
          "stage=Tavri Classic - Memuat tampilan...\n", "stage=Tavri Classic - Memuat efek dan suara...\n",
          "stage=Tavri Classic - Siap...\n", "[Render] requested=software settings=environment\n",
          "[Startup] assets-ready-ms=",
          "[Render] backend=software vsync=0 nonblocking-present=1 background-throttling=unchanged "
          "frame-budget-ms=16.6667\n",
          "[Startup] first-frame-ms="}) {
        const std::size_t found = run.output.find(line, at);
        // This has to be an ASSERT: with npos taken over as the next start, the searches after it
        // would fail too and hide which line was missing first.
        ASSERT_NE(found, std::string::npos) << line << run.output;
        at = found;
    }
    // The ordered search would also accept a second frame line; the count shows that one was
    // printed.
    EXPECT_EQ(CountOf(run.output, "[Startup] first-frame-ms="), 1u);
    EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;
    EXPECT_EQ(TempFolder::Read(sizes), remembered);
    EXPECT_TRUE(install.TempEmpty());
}

TEST(GameWindow, TheRendererComesFromTheEnvironmentThenThePlayersSettings) {
    // Both runs share this install, and their order matters: the first has to be over before the
    // player's renderer.ini is written.
    StagedInstall install;
    // An unknown name leaves the choice to SDL, which takes OpenGL; that library's allocations outlive the run.
    ProgramRun run =
        install.Run({"--startup-check"},
                    {{"SDL_RENDER_DRIVER", "bogus"},
                     {"ASAN_OPTIONS", platform::GetEnvironment("ASAN_OPTIONS").value_or("") + ":detect_leaks=0"}});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Render] requested=bogus settings=environment\n")) << run.output;
    // The backend's name is left open here, because the fallback is SDL's choice and not the
    // client's.
    EXPECT_TRUE(Contains(run.output, "[Render] backend=")) << run.output;

    const fs::path user_settings = install.Scratch("user") / "TavriClassic" / "renderer.ini";
    fs::create_directories(user_settings.parent_path());
    // The comment line, the spaces around the equals sign and the capital letter are part of the
    // test: the run must still report the driver as "software".
    std::ofstream(user_settings) << "; chosen by the player\ndriver = Software\n";
    // The variable is set to empty on purpose. A run without this override reports
    // settings=environment, as the first test expects, and the player's file would not get its
    // turn.
    run = install.Run({"--startup-check"}, {{"SDL_RENDER_DRIVER", ""}});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Render] requested=software settings=user\n")) << run.output;
    // The space after the name ends it, so a longer name that begins the same would not match.
    EXPECT_TRUE(Contains(run.output, "[Render] backend=software ")) << run.output;
}

TEST(GameWindow, TheMulticlientPageTimesNinetyFramesAndWritesNoOptions) {
    StagedInstall install;
    const ProgramRun run = install.Run({"--full-ui-demo", "--ui-page", "multiclient-timing"});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "MULTICLIENT TIMING OK: frames=90 seconds=")) << run.output;
    EXPECT_TRUE(Contains(run.output, " synthetic-focus-events=3 network=offline\n")) << run.output;
    // The page ends with code 0 after its frames, and an options file saved on the way out would
    // show up here. This relies on the staged install starting without one.
    EXPECT_FALSE(fs::exists(install.Root() / "config/control_options.ini"));
    EXPECT_FALSE(fs::exists(install.Root() / "config/players"));
    EXPECT_TRUE(install.TempEmpty());
}

TEST(GameWindow, TheScriptedWalkSendsTenStepsThatTheServerConfirms) {
    // Declared before the server because locals are destroyed in reverse order: the server goes
    // first, then the folder it was given.
    TempFolder log;
    TestServerProgram server(log, kWorldScript);
    StagedInstall install;
    const ProgramRun run = install.Run(
        ArgumentList({Login(server.login_port),
                      {"--movement-debug", "--movement-trace", platform::PathText(install.Scratch("trace.csv"))}}));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Network] Autentikasi map terkirim ke 127.0.0.1:")) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Map] 7 Padang Uji 40x40 -> stream server 0x06 -> TCM2\n")) << run.output;
    EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;
    // The client is given trace.csv but puts its process id into the name, so the file is looked
    // up by its prefix in the scratch folder.
    const std::string trace = ReadTrace(install.Scratch(""));
    // Ten sends and ten answers together show that no step went unconfirmed. The commas on both
    // sides tie the match to whole fields of the line.
    EXPECT_EQ(CountOf(trace, ",send,0x06,"), 10u) << trace;
    EXPECT_EQ(CountOf(trace, ",recv,0x26,"), 10u) << trace;
    // The last step comes back to the cell where the walk began.
    EXPECT_TRUE(Contains(trace, ",recv,0x26,dir=3 old=21:20 ")) << trace;
    // The streamed map was cached on the writer's thread before the run ended.
    EXPECT_TRUE(fs::exists(install.Root() / "maps/TCM000007.tcm"));
    EXPECT_TRUE(install.TempEmpty());
}

TEST(GameWindow, AMissingTraceFolderEndsTheStartup) {
    StagedInstall install;
    // The folder "none" is not created, so the trace cannot be opened. Nothing needs to listen on
    // port 9, as the start-up is expected to end on the trace.
    const ProgramRun run = install.Run(ArgumentList(
        {Login(9), {"--movement-debug", "--movement-trace", platform::PathText(install.Scratch("none/trace.csv"))}}));
    // The code 1 comes from the trace and not from the login: the closed port test below shows
    // that a failed login leaves the game running.
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "ERROR: ")) << run.output;
    EXPECT_FALSE(Contains(run.output, "[Startup] first-frame-ms=")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

#ifndef _WIN32
// Both runs end the client with SIGTERM, which Windows has not.
TEST(GameWindow, AClosedPortIsReportedAndTheGameGoesOnUntilItIsEnded) {
    StagedInstall install;
    // The client writes to a file so that the loop can look for the error while it runs, for at
    // most 600 x 0.05 = 30 seconds. The extra second gives a client that quits on the error time
    // to do so before kill -0, which sends no signal and just asks whether the process is there.
    const ProgramRun run = install.RunScript(
        "\"$CLIENT\" --server 127.0.0.1 --port 1 --username ana --password rahasia1 --movement-debug >out 2>&1 &\n"
        "client=$!\n"
        "for i in $(seq 1 600); do grep -qs 'Koneksi login gagal' out && break; sleep 0.05; done\n"
        "sleep 1\n"
        "kill -0 $client && echo STILL-RUNNING\n"
        "kill -TERM $client\n"
        "wait $client\n"
        "echo exit=$?\n"
        "cat out\n");
    EXPECT_TRUE(Contains(run.output, "ERROR: Koneksi login gagal: ")) << run.output;
    EXPECT_TRUE(Contains(run.output, "STILL-RUNNING\n")) << run.output;
    // The shell would report 128 + 15 = 143 for a client killed by SIGTERM, so 0 shows that it
    // took the signal as a request to end and shut down in order.
    EXPECT_TRUE(Contains(run.output, "exit=0\n")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

TEST(GameWindow, AServerThatGoesAwayMidWalkLeavesTheGameRunning) {
    TempFolder log;
    TestServerProgram server(log, kWorldScript);
    StagedInstall install;
    const std::string trace_folder = install.Scratch("").string();
    // The loop waits for the first confirmed step in the trace, then ends the server from within
    // the script, so the connection breaks during the walk. The pattern trace-*.csv stands outside
    // the single quotes, since the shell would not expand it inside them.
    const ProgramRun run =
        install.RunScript("\"$CLIENT\" --server 127.0.0.1 --port " + std::to_string(server.login_port) +
                          " --username ana --password rahasia1 --movement-debug --movement-trace '" + trace_folder +
                          "/trace.csv' &\n"
                          "client=$!\n"
                          "for i in $(seq 1 600); do grep -qs ',recv,0x26,' '" +
                          trace_folder +
                          "'/trace-*.csv && break; sleep 0.05; done\n"
                          "kill -TERM " +
                          std::to_string(server.process.pid) +
                          "\n"
                          "sleep 3\n"
                          "kill -0 $client && echo STILL-RUNNING\n"
                          "kill -TERM $client\n"
                          "wait $client\n"
                          "echo exit=$?\n");
    EXPECT_TRUE(Contains(run.output, "STILL-RUNNING\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "exit=0\n")) << run.output;
    const std::string trace = ReadTrace(install.Scratch(""));
    // At least one confirmation shows that the walk had begun, and that the wait did not just run
    // out.
    EXPECT_GE(CountOf(trace, ",recv,0x26,"), 1u) << trace;
    // Fewer than the ten of a full walk shows that the server went away in the middle. With all
    // ten the test would say nothing about a broken walk.
    EXPECT_LT(CountOf(trace, ",recv,0x26,"), 10u) << trace;
    EXPECT_TRUE(Contains(run.output, "[Network] Koneksi server ditutup\n")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

#endif

}  // namespace
