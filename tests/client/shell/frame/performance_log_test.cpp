// The slow-frame log on a clock the test gives: made at the first slow frame with its header, one line a second at
// most, nothing past 1 MiB, and silent when its folder cannot be made.
#include "client/shell/frame/performance_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "tests/support/temp_folder.h"

namespace {

// The two counts come out in the log line as actors=2/3; the other fields keep their defaults.
SlowFrame Frame(double ms) {
    SlowFrame frame;
    frame.frame_ms = ms;
    frame.characters = 2;
    frame.creatures = 3;
    return frame;
}

// Counts newlines, so the header is one line and an entry without its newline would be missed.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(PerformanceLog, TheFirstSlowFrameMakesTheFileAndLaterOnesWaitASecond) {
    TempFolder folder;
    PerformanceLog log;
    log.folder = folder / "logs";
    const std::filesystem::path file = log.folder / "performance.log";

    // 49.9 ms is too short to make the file and starts no wait: the 60 ms frame at the same clock
    // value is written.
    LogSlowFrame(log, Frame(49.9), 5000, "software", 9);
    EXPECT_FALSE(std::filesystem::exists(file));

    LogSlowFrame(log, Frame(60.0), 5000, "software", 9);
    std::string text = TempFolder::Read(file);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "renderer=software flags=9\n");
    EXPECT_EQ(Lines(text), 2u) << text;
    EXPECT_NE(text.find("uptime=5000 profile=Old pid=" + std::to_string(platform::ProcessId()) + " focused=0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" frame_ms=60 "), std::string::npos) << text;
    EXPECT_NE(text.find(" actors=2/3\n"), std::string::npos) << text;

    // 5500 is too soon after the entry at 5000. 6000 is exactly 1000 ms after it and is written,
    // so a skipped frame does not restart the wait.
    LogSlowFrame(log, Frame(80.0), 5500, "software", 9);
    EXPECT_EQ(Lines(TempFolder::Read(file)), 2u);
    LogSlowFrame(log, Frame(80.0), 6000, "software", 9);
    EXPECT_EQ(Lines(TempFolder::Read(file)), 3u);
}

TEST(PerformanceLog, StopsGrowingAtOneMebibyte) {
    TempFolder folder;
    PerformanceLog log;
    log.folder = folder / "logs";
    std::uint64_t now = 1000;
    // The clock moves 1000 ms a call, so the wait holds nothing back; 6000 entries reach 1 MiB if
    // they average about 175 bytes.
    for (int i = 0; i < 6000; ++i, now += 1000) LogSlowFrame(log, Frame(75.5), now, nullptr, 0);
    const std::string text = TempFolder::Read(log.folder / "performance.log");
    EXPECT_EQ(text.rfind("renderer=unknown flags=0\n", 0), 0u);
    // The last entry may carry the file past the limit, here by less than 400 bytes.
    EXPECT_GE(text.size(), kPerformanceLogLimitBytes);
    EXPECT_LT(text.size(), kPerformanceLogLimitBytes + 400);
}

TEST(PerformanceLog, IsSilentWithoutItsFolder) {
    TempFolder folder;
    // A plain file of that name keeps the folder from being made.
    folder.Write("logs", "a file where the folder should be");
    PerformanceLog log;
    log.folder = folder / "logs";
    LogSlowFrame(log, Frame(70.0), 2000, "software", 0);
    // 2000 ms after the first call, so the one-second wait is not what keeps this one silent.
    LogSlowFrame(log, Frame(70.0), 4000, "software", 0);
    EXPECT_EQ(TempFolder::Read(folder / "logs"), "a file where the folder should be");
}

}  // namespace
