#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/mounts.h"
#include "platform/process_wait.h"
#include "platform/spawn.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(MountInfo, ReadsTheMountPointFieldWithItsEscapes) {
    const char* text =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "46 28 254:0 /tmp/a /home/u/Tavri\\040Classic/maps rw - ext4 /dev/vda rw\n"
        "47 28 254:0 / /x\\134y\\011z rw - ext4 /dev/vda rw\n"
        "garbage line\n"
        "48 28 254:0 / relative rw - ext4 /dev/vda rw";
    auto points = platform::ParseMountInfo(text);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], "/proc");
    EXPECT_EQ(points[1], "/home/u/Tavri Classic/maps");
    EXPECT_EQ(points[2], "/x\\y\tz");
}

TEST(MountInfo, ThisProcessSeesItsRoot) {
    std::vector<std::filesystem::path> points;
    ASSERT_TRUE(platform::ReadMountPoints(points));
    EXPECT_NE(std::find(points.begin(), points.end(), "/"), points.end());
}

TEST(WaitForProcessExit, WaitsForTheEndAndCountsAZombieAsEnded) {
    pid_t sleeper = ::fork();
    ASSERT_GE(sleeper, 0);
    if (sleeper == 0) {
        ::usleep(300000);
        _exit(0);
    }
    EXPECT_FALSE(platform::WaitForProcessExit(static_cast<std::uint32_t>(sleeper), 50));
    // Not collected yet, so it stays a zombie until waitpid below.
    EXPECT_TRUE(platform::WaitForProcessExit(static_cast<std::uint32_t>(sleeper), 10000));
    int status = 0;
    ::waitpid(sleeper, &status, 0);
    EXPECT_TRUE(platform::WaitForProcessExit(static_cast<std::uint32_t>(sleeper), 10));  // gone entirely
    EXPECT_TRUE(platform::WaitForProcessExit(0, 10));
}

// A process that works in the folder or in one inside it is found by its program; one that works beside it is not.
TEST(ProgramWorkingInside, FindsAProcessWorkingInTheFolderOrBelowIt) {
    TempFolder dir;
    const std::filesystem::path folder = dir / "Tavri Classic";
    std::filesystem::create_directories(folder / "maps");
    std::filesystem::create_directories(dir / "Tavri Classic beside");
    const std::filesystem::path sleep = std::filesystem::canonical("/bin/sleep");
    struct Case {
        std::filesystem::path working;
        bool found;
    } cases[] = {{folder, true}, {folder / "maps", true}, {dir / "Tavri Classic beside", false}, {dir.path(), false}};
    for (const Case& c : cases) {
        platform::StartedProcess process;
        ASSERT_TRUE(platform::StartProcess("/bin/sleep", {"60"}, c.working, &process, nullptr));
        // Started is not yet running sleep in its folder: the child changes both just before it runs it.
        const std::string exe = "/proc/" + std::to_string(process.pid) + "/exe";
        std::error_code ec;
        for (int i = 0; i < 500 && std::filesystem::read_symlink(exe, ec) != sleep; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(platform::ProgramWorkingInside(folder), c.found ? sleep : std::filesystem::path()) << c.working;
        ::kill(process.pid, SIGKILL);
        platform::WaitForProcess(process);
    }
    EXPECT_EQ(platform::ProgramWorkingInside(dir / "missing"), std::filesystem::path());
}

}  // namespace
