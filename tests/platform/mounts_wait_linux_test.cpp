#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/mounts.h"
#include "platform/process_wait.h"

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

}  // namespace
