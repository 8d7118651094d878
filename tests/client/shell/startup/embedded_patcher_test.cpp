// Writing the carried patcher beside the client: what may lie at the destination, every failing step, and that a
// failure never leaves a changed patcher or a temporary file behind.
#include "client/shell/startup/embedded_patcher.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tests/support/build_folders.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kDestination(platform::FileNameOf(platform::ProgramFile::Patcher));

// How an executable of this system starts, and of the other.
#ifdef _WIN32
constexpr std::string_view kSignature = "MZ";
constexpr std::string_view kOtherSignature =
    "\x7f"
    "ELF";
#else
constexpr std::string_view kSignature =
    "\x7f"
    "ELF";
constexpr std::string_view kOtherSignature = "MZ";
#endif

// An executable-looking image of `size` bytes whose content depends on `seed`.
std::string Image(std::size_t size, char seed = 'a') {
    std::string image(size, seed);
    if (size >= kSignature.size()) image.replace(0, kSignature.size(), kSignature);
    return image;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class EmbeddedPatcher : public ::testing::Test {
protected:
    void TearDown() override {
        platform::ClearFileFaults();
        platform::SetMonotonicClockForTest({});
    }
    fs::path Destination() const { return dir_ / kDestination; }
    TempFolder dir_;
};

TEST_F(EmbeddedPatcher, AnImageOutsideItsBoundsOrNotAnExecutableIsRefused) {
    const std::string not_executable = std::string(kOtherSignature) + std::string(70000, 'x');
    for (const std::string& image : {std::string(), Image(65535), Image(8388609), not_executable}) {
        std::string error = "left over";
        EXPECT_FALSE(WritePatcherImage(image, dir_.path(), error)) << image.size();
        EXPECT_EQ(error, "Bundled patcher resource is invalid.");
    }
    EXPECT_TRUE(fs::is_empty(dir_.path()));
    // The bounds themselves are accepted.
    for (const std::string& image : {Image(65536), Image(8388608)}) {
        std::string error;
        EXPECT_TRUE(WritePatcherImage(image, dir_.path(), error)) << error;
        EXPECT_EQ(TempFolder::Read(Destination()), image);
    }
}

TEST_F(EmbeddedPatcher, AMissingOrDifferentPatcherIsWrittenExecutable) {
    const std::string image = Image(70000);
    std::string one_byte_off = image;
    one_byte_off[50000] = 'b';
    const std::string longer = image + "x";
    // Missing first, then one byte off, then one byte longer; each earlier one was not executable.
    for (const std::optional<std::string>& before :
         {std::optional<std::string>(), std::optional(one_byte_off), std::optional(longer)}) {
        if (before) {
            dir_.Write(kDestination, *before);
            fs::permissions(Destination(), fs::perms(0600));
        }
        std::string error;
        ASSERT_TRUE(WritePatcherImage(image, dir_.path(), error)) << error;
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(TempFolder::Read(Destination()), image);
#ifndef _WIN32
        EXPECT_EQ(fs::status(Destination()).permissions(), fs::perms(0755));
#endif
        EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{kDestination}));
    }
}

TEST_F(EmbeddedPatcher, TheSameBytesAreLeftUntouched) {
    const std::string image = Image(70000);
    dir_.Write(kDestination, image);
    fs::last_write_time(Destination(), fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto old_time = fs::last_write_time(Destination());  // as precise as the system keeps it
    platform::InjectFileFault(platform::FileFault::Write);     // any write would fail the call
    std::string error;
    EXPECT_TRUE(WritePatcherImage(image, dir_.path(), error)) << error;
    EXPECT_EQ(fs::last_write_time(Destination()), old_time);
}

TEST_F(EmbeddedPatcher, WhatIsNotARegularFileIsLeftAlone) {
    const fs::path elsewhere = dir_.Write("elsewhere/target", "not ours");
    struct Case {
        const char* name;
        void (*make)(const fs::path& destination, const fs::path& elsewhere);
    } const cases[] = {
        {"folder", [](const fs::path& d, const fs::path&) { fs::create_directory(d); }},
        {"link", [](const fs::path& d, const fs::path& e) { MakeLink(e, d); }},
#ifndef _WIN32  // FIFOs are Linux's
        {"fifo", [](const fs::path& d, const fs::path&) { ASSERT_EQ(::mkfifo(d.c_str(), 0600), 0); }},
#endif
    };
    for (const Case& c : cases) {
        c.make(Destination(), elsewhere);
        if (std::string_view(c.name) == "link" &&
            platform::LookAtEntry(Destination()).kind != platform::EntryKind::Link) {
            // Windows without developer mode refuses links, and Wine's are no reparse points.
            std::printf("[  SKIPPED ] no symbolic links here\n");
            fs::remove(Destination());
            continue;
        }
        std::string error;
        EXPECT_FALSE(WritePatcherImage(Image(70000), dir_.path(), error)) << c.name;
        EXPECT_EQ(error, "Patcher destination is not a regular file.") << c.name;
        EXPECT_EQ(TempFolder::Read(elsewhere), "not ours");
        EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{kDestination, "elsewhere"})) << c.name;
        fs::remove(Destination());
    }
}

TEST_F(EmbeddedPatcher, ATakenTemporaryNameFailsThisStartOnly) {
    platform::SetMonotonicClockForTest([] { return std::uint64_t{123456}; });
    const std::string temp = ".patcher-new-" + std::to_string(platform::ProcessId()) + "-123456.tmp";
    dir_.Write(temp, "leftover");
    dir_.Write(kDestination, "old patcher");
    std::string error;
    EXPECT_FALSE(WritePatcherImage(Image(70000), dir_.path(), error));
    EXPECT_EQ(error, "Cannot create a patcher update file; retry next launch.");
    EXPECT_EQ(TempFolder::Read(dir_ / temp), "leftover");
    EXPECT_EQ(TempFolder::Read(Destination()), "old patcher");

    platform::SetMonotonicClockForTest([] { return std::uint64_t{123457}; });
    EXPECT_TRUE(WritePatcherImage(Image(70000), dir_.path(), error)) << error;
    EXPECT_EQ(TempFolder::Read(Destination()), Image(70000));
}

TEST_F(EmbeddedPatcher, AFailingStepOrAHeldPatcherKeepsTheOldOne) {
    const std::string old_patcher = Image(80000, 'o');
    // No fault: someone holds the patcher (a shared hold, as a running copy's reader would). A patcher that would
    // not give way to the new file is in use (Windows refuses to replace a running program).
    const struct {
        std::optional<platform::FileFault> fault;
        bool in_use;
    } cases[] = {{platform::FileFault::Write, false},
                 {platform::FileFault::Fsync, false},
                 {platform::FileFault::Rename, true},
                 {std::nullopt, true}};
    for (const auto& [fault, in_use] : cases) {
        const std::string name = fault ? std::to_string(static_cast<int>(*fault)) : "held";
        dir_.Write(kDestination, old_patcher);
        platform::FileHold holder;
        if (fault) {
            platform::InjectFileFault(*fault);
        } else {
            ASSERT_TRUE(platform::HoldFile(Destination(), holder));
        }
        std::string error;
        bool found_in_use = !in_use;
        EXPECT_FALSE(WritePatcherImage(Image(70000), dir_.path(), error, &found_in_use)) << name;
        EXPECT_EQ(found_in_use, in_use) << name;
        EXPECT_EQ(error, "Patcher is locked or not writable; retry next launch.") << name;
        EXPECT_EQ(TempFolder::Read(Destination()), old_patcher) << name;
        EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{kDestination})) << name;
        platform::ClearFileFaults();
        platform::ReleaseFileHold(holder);
    }
    std::string error;
    EXPECT_TRUE(WritePatcherImage(Image(70000), dir_.path(), error)) << error;
}

// What the retries' end reported, waited for.
struct RetryOutcome {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<std::pair<bool, std::string>> result;

    PatcherRetryDone Done() {
        return [this](bool written, const std::string& error) {
            const std::lock_guard<std::mutex> lock(mutex);
            result.emplace(written, error);
            ended.notify_all();
        };
    }
    std::pair<bool, std::string> Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [this] { return result.has_value(); });
        return *result;
    }
};

TEST_F(EmbeddedPatcher, APatcherInUseIsTriedAgainUntilItGivesWay) {
    const std::string image = Image(70000);
    // Held by a reader, as a running copy's would be; or refused once by the replace, as Windows refuses to replace
    // the patcher that is still ending.
    for (const bool held : {true, false}) {
        dir_.Write(kDestination, Image(80000, 'o'));
        platform::FileHold holder;
        if (held) {
            ASSERT_TRUE(platform::HoldFile(Destination(), holder));
        } else {
            platform::InjectFileFault(platform::FileFault::Rename);
        }
        std::string error;
        bool in_use = false;
        ASSERT_FALSE(WritePatcherImage(image, dir_.path(), error, &in_use));
        ASSERT_TRUE(in_use);
        if (!held) platform::InjectFileFault(platform::FileFault::Rename);  // the first retry's too

        RetryOutcome outcome;
        PatcherRetry retry;
        StartPatcherRetry(retry, image, dir_.path(), outcome.Done(), {1000, std::chrono::milliseconds(2)});
        // A few tries meet the patcher still in use; then it gives way.
        if (held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            platform::ReleaseFileHold(holder);
        }
        EXPECT_EQ(outcome.Wait(), std::make_pair(true, std::string())) << held;
        StopPatcherRetry(retry);
        EXPECT_EQ(TempFolder::Read(Destination()), image) << held;
        EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{kDestination})) << held;
        platform::ClearFileFaults();
    }
}

TEST_F(EmbeddedPatcher, RetriesGiveUpWithTheFailureOfTheStart) {
    const std::string old_patcher = Image(80000, 'o');
    const std::string image = Image(70000);  // outlives the retries
    dir_.Write(kDestination, old_patcher);
    platform::FileHold holder;
    ASSERT_TRUE(platform::HoldFile(Destination(), holder));
    const std::string locked = "Patcher is locked or not writable; retry next launch.";
    {
        // Still in use after the last attempt.
        RetryOutcome outcome;
        PatcherRetry retry;
        StartPatcherRetry(retry, image, dir_.path(), outcome.Done(), {3, std::chrono::milliseconds(1)});
        EXPECT_EQ(outcome.Wait(), std::make_pair(false, locked));
    }
    {
        // The program ends first: the retries stop without waiting out their interval.
        RetryOutcome outcome;
        PatcherRetry retry;
        StartPatcherRetry(retry, image, dir_.path(), outcome.Done(), {3, std::chrono::hours(1)});
        StopPatcherRetry(retry);
        EXPECT_EQ(outcome.Wait(), std::make_pair(false, locked));
    }
    platform::ReleaseFileHold(holder);
    {
        // A failure other than the patcher in use ends them at once.
        RetryOutcome outcome;
        PatcherRetry retry;
        platform::InjectFileFault(platform::FileFault::Write);
        StartPatcherRetry(retry, image, dir_.path(), outcome.Done(), {1000, std::chrono::milliseconds(1)});
        EXPECT_EQ(outcome.Wait(), std::make_pair(false, locked));
    }
    EXPECT_EQ(TempFolder::Read(Destination()), old_patcher);
    EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{kDestination}));
}

TEST(BundledPatcher, TheBuildCarriesTheStrippedPatcher) {
    std::string built;
    ASSERT_TRUE(
        platform::ReadFileBytes(BuildFolder() / "bundled-patcher" / "Tavri Classic Patcher", built, 1ull << 32));
    EXPECT_EQ(BundledPatcherImage(), built);
    EXPECT_GE(built.size(), kMinPatcherImageBytes);
    EXPECT_LE(built.size(), kMaxPatcherImageBytes);
}

}  // namespace
