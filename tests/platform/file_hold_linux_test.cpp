// The advisory hold on a file and how the atomic replace treats it, the replace's own temporary names, and the
// clean-up of temporaries that killed runs left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/fs.h"
#include "platform/process.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Lists folders and hidden names too, so a stray temporary shows up in a comparison. Sorted,
// because directory_iterator gives no fixed order.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// util-linux's flock(1) holding a shared lock on `file` in a process group of its own, as a person would run
// "flock -s FILE sleep 30" beside the program.
class SharedLockProgram {
public:
    // flock runs the script once it has the lock, so the ready file appears only while the lock is
    // held. The wait gives up after 500 turns of 10 ms, about 5 seconds; if flock cannot be run,
    // the child exits with 127 and the file never appears, which the caller has to check.
    SharedLockProgram(const fs::path& file, const fs::path& ready) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            // The exec puts sleep in the shell's place, with the lock's descriptor still open in
            // it. The lock ends by itself after 30 seconds if nobody stops the program.
            const std::string script = "touch '" + ready.string() + "' && exec sleep 30";
            ::execlp("flock", "flock", "-s", file.c_str(), "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 500 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SharedLockProgram() { Stop(); }
    // Kills the whole group, since sleep inherits the lock and would keep it if flock alone died.
    // The second kill reaches a child that has not yet made its own group.
    void Stop() {
        // Makes a second call, as from the destructor after an explicit Stop, do nothing. It also
        // covers a failed fork: with -1 the second kill below would signal every process this user
        // may signal.
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        // The group's sleep holds the lock until the kernel has closed its files.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

private:
    pid_t pid_ = -1;
};

// Tries a replace that must stop at the hold, with a reason given, the old bytes in place and no
// temporary left. The target has to be the one entry in the folder, or the last check fails.
void ExpectRefusedAsHeld(const TempFolder& dir, const fs::path& target, const std::string& old_bytes) {
    std::string error;
    platform::AtomicWriteStep step = platform::AtomicWriteStep::None;
    EXPECT_FALSE(platform::WriteFileAtomic(target, "new bytes", &error, {}, &step));
    EXPECT_EQ(step, platform::AtomicWriteStep::Held);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(TempFolder::Read(target), old_bytes);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{target.filename().string()}));
}

TEST(FileHold, AHeldFileIsNotReplacedUntilTheHoldEnds) {
    TempFolder dir;
    const fs::path target = dir.Write("control_options.ini", "old\n");
    platform::FileHold hold;
    ASSERT_TRUE(platform::HoldFile(target, hold));
    // Two holders share the file; reading through the hold works.
    platform::FileHold second;
    EXPECT_TRUE(platform::HoldFile(target, second));
    char byte = 0;
    // Reads the first byte of "old\n" through the hold's own descriptor.
    EXPECT_EQ(::read(hold.fd, &byte, 1), 1);
    EXPECT_EQ(byte, 'o');

    // One of two holds ends here, and the file must still be refused while the other lasts.
    ReleaseFileHold(second);
    ExpectRefusedAsHeld(dir, target, "old\n");
    ReleaseFileHold(hold);
    EXPECT_TRUE(platform::WriteFileAtomic(target, "new bytes"));
    EXPECT_EQ(TempFolder::Read(target), "new bytes");
}

TEST(FileHold, AnotherProgramsSharedFlockHoldsTheFileToo) {
    TempFolder dir;
    const fs::path target = dir.Write("window.ini", "width=968\n");
    // The ready file goes into a folder of its own, because ExpectRefusedAsHeld wants nothing
    // beside the target.
    TempFolder scratch;
    SharedLockProgram holder(target, scratch / "ready");
    ASSERT_TRUE(fs::exists(scratch / "ready"));
    ExpectRefusedAsHeld(dir, target, "width=968\n");
    holder.Stop();
    EXPECT_TRUE(platform::WriteFileAtomic(target, "width=1024\n"));
    EXPECT_EQ(TempFolder::Read(target), "width=1024\n");
}

TEST(FileHold, OnlyARegularFileIsHeldAndNothingWaits) {
    TempFolder dir;
    const fs::path file = dir.Write("file", "x");
    fs::create_symlink(file, dir / "link");
    fs::create_directory(dir / "folder");
    // A plain open of a FIFO for reading waits until a writer comes, so a hold that opened it that
    // way would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const char* name : {"link", "folder", "fifo", "missing"}) {
        platform::FileHold hold;
        std::string error;
        EXPECT_FALSE(platform::HoldFile(dir / name, hold, &error)) << name;
        EXPECT_EQ(hold.fd, -1) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // The replace treats a link at the target as a name: the link goes, its target stays.
    EXPECT_TRUE(platform::WriteFileAtomic(dir / "link", "replaced"));
    EXPECT_EQ(TempFolder::Read(file), "x");
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
}

TEST(AtomicWrite, AWholeTemporaryNameIsNeverTakenOverAndTheModeCanBeForced) {
    TempFolder dir;
    const fs::path target = dir.Write("program", "old");
    fs::permissions(target, fs::perms(0644));
    const fs::path leftover = dir.Write(".program-new.tmp", "someone else's");
    platform::AtomicWriteOptions options;
    // Exactly the leftover's name, so the temporary cannot be created anew and the write stops at
    // Create, before the target is touched.
    options.temp_name = ".program-new.tmp";
    options.mode = 0755;
    options.force_mode = true;
    platform::AtomicWriteStep step = platform::AtomicWriteStep::None;
    EXPECT_FALSE(platform::WriteFileAtomic(target, "new", nullptr, options, &step));
    EXPECT_EQ(step, platform::AtomicWriteStep::Create);
    EXPECT_EQ(TempFolder::Read(leftover), "someone else's");
    EXPECT_EQ(TempFolder::Read(target), "old");

    options.temp_name = ".program-new-2.tmp";
    ASSERT_TRUE(platform::WriteFileAtomic(target, "new", nullptr, options, &step));
    // The variable still held Create from the refused write, so None shows that a successful call
    // sets the step too.
    EXPECT_EQ(step, platform::AtomicWriteStep::None);
    EXPECT_EQ(TempFolder::Read(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".program-new.tmp", "program"}));
}

TEST(DeadRunTemporaries, OnlyThoseOfEndedProcessesGoAndNoLinkIsFollowed) {
    // The child ends at once and is then waited for; without the wait it would remain a zombie and
    // its process id would still be in use.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string alive = std::to_string(platform::ProcessId());

    TempFolder dir;
    const fs::path target = dir.Write("Tavri.version", "1.0.0");
    const fs::path victim = dir.Write("victim", "keep");
    // Of these four names only the first should go: the next belongs to this running process,
    // "12x" is not a number, and the last is a temporary of another file.
    dir.Write("Tavri.version.tmp-" + std::to_string(dead), "1.0.1");
    dir.Write("Tavri.version.tmp-" + alive, "1.0.2");
    dir.Write("Tavri.version.tmp-12x", "not a process id");
    dir.Write("settings.ini.tmp-" + std::to_string(dead), "another file's");
    fs::create_directory(dir / "sub");
    // A process id that is certainly gone: above the kernel's highest.
    fs::create_symlink(victim, dir / "Tavri.version.tmp-4194305");

    platform::RemoveDeadRunTemporaries(target);
    // Missing from this list are the dead child's temporary and the symbolic link; the link's
    // target, victim, stays.
    std::vector<std::string> kept{"Tavri.version",
                                  "Tavri.version.tmp-" + alive,
                                  "Tavri.version.tmp-12x",
                                  "settings.ini.tmp-" + std::to_string(dead),
                                  "sub",
                                  "victim"};
    // The process ids decide where their names sort, so the expected list is sorted like the one
    // from Names.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(dir.path()), kept);
    EXPECT_EQ(TempFolder::Read(victim), "keep");
}

}  // namespace
