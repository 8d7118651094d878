/*
 * Exercises the platform's file helpers on real temporary folders: atomic replacement, backups,
 * private temporaries, limited reads, rewriting and read streams, with small checks of program
 * names and the clock. Failures come from injected faults or from a link, folder, FIFO or device
 * standing where a file is expected. The tests then compare the reported step or errno and what is
 * left on disk. Injected faults and the test clock outlive the call that sets them, so each test
 * that uses them resets them itself.
 */
#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_names.h"
#include "platform/process.h"
#include "tests/support/fifo_partner.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// True for exactly one entry with that name. An empty folder gives false through the count, and
// another name, such as a leftover temporary, gives false at once.
bool OnlyFile(const fs::path& folder, const std::string& name) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != name) return false;
        ++count;
    }
    return count == 1;
}

TEST(AtomicWrite, ReplacesFileAndLeavesNoTemporary) {
    TempFolder dir;
    fs::path target = dir.Write("settings.ini", "old");
    ASSERT_TRUE(platform::WriteFileAtomic(target, "new text"));
    EXPECT_EQ(TempFolder::Read(target), "new text");
    EXPECT_TRUE(OnlyFile(dir.path(), "settings.ini"));
}

TEST(AtomicWrite, EveryFailingStepKeepsOldFileAndRemovesTemporary) {
    // Each fault is paired with the step that the write must name as the one that failed. The
    // faults follow the order of the work, so even a failure at the final rename must leave the
    // old bytes and no temporary.
    const std::pair<platform::FileFault, platform::AtomicWriteStep> cases[] = {
        {platform::FileFault::Write, platform::AtomicWriteStep::Write},
        {platform::FileFault::Fsync, platform::AtomicWriteStep::Flush},
        {platform::FileFault::Close, platform::AtomicWriteStep::Close},
        {platform::FileFault::Rename, platform::AtomicWriteStep::Replace},
    };
    for (const auto& [fault, expected_step] : cases) {
        TempFolder dir;
        fs::path target = dir.Write("settings.ini", "old bytes\r\n");
        platform::InjectFileFault(fault);
        std::string error;
        platform::AtomicWriteStep step = platform::AtomicWriteStep::None;
        EXPECT_FALSE(platform::WriteFileAtomic(target, "new", &error, {}, &step)) << static_cast<int>(fault);
        // Cleared before the checks, so that no fault can carry over into the next case.
        platform::ClearFileFaults();
        EXPECT_EQ(step, expected_step);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(TempFolder::Read(target), "old bytes\r\n");
        EXPECT_TRUE(OnlyFile(dir.path(), "settings.ini"));
    }
}

TEST(AtomicWrite, NeverWritesThroughALinkAtTheTemporaryName) {
    TempFolder dir;
    fs::path victim = dir.Write("victim", "keep");
    fs::path target = dir / "settings.ini";
    fs::path temp = target;
    // For process 1234 this gives settings.ini.tmp-1234. A write that followed the link there
    // would put "fresh" into victim.
    temp += ".tmp-" + std::to_string(platform::ProcessId());
    fs::create_symlink(victim, temp);
    ASSERT_TRUE(platform::WriteFileAtomic(target, "fresh"));
    EXPECT_EQ(TempFolder::Read(victim), "keep");
    EXPECT_EQ(TempFolder::Read(target), "fresh");
}

TEST(FaultInjection, SkipsTheGivenNumberOfCallsFirstThenFailsTheGivenNumber) {
    TempFolder dir;
    // The number is how many calls pass first: a is renamed, b fails, and c works again because
    // one failure is the default.
    platform::InjectFileFault(platform::FileFault::Rename, 1);
    EXPECT_TRUE(platform::WriteFileAtomic(dir / "a", "1"));
    EXPECT_FALSE(platform::WriteFileAtomic(dir / "b", "2"));
    EXPECT_TRUE(platform::WriteFileAtomic(dir / "c", "3"));
    // Nothing is skipped and two calls fail with EIO: d and e fail, f succeeds.
    platform::InjectFileFault(platform::FileFault::Rename, 0, EIO, 2);
    EXPECT_FALSE(platform::WriteFileAtomic(dir / "d", "4"));
    EXPECT_FALSE(platform::WriteFileAtomic(dir / "e", "5"));
    EXPECT_TRUE(platform::WriteFileAtomic(dir / "f", "6"));
    platform::ClearFileFaults();
}

// Linux gives a name to another file whoever holds the old one; only a folder cannot be replaced by a file.
TEST(ReplaceableFiles, OnlyAFolderStandsInTheWay) {
    TempFolder dir;
    const fs::path file = dir.Write("file", "x");
    fs::create_directories(dir / "folder" / "inside");
    // The link leads nowhere, yet it can be replaced, since the question is about the name and not
    // about what it leads to.
    fs::create_symlink(dir / "nowhere", dir / "link");
    EXPECT_TRUE(platform::FileCanBeReplaced(dir / "missing"));
    EXPECT_TRUE(platform::FileCanBeReplaced(file));
    EXPECT_TRUE(platform::FileCanBeReplaced(dir / "link"));
    EXPECT_TRUE(platform::FileCanBeReplaced(platform::ExecutablePath()));
    EXPECT_FALSE(platform::FileCanBeReplaced(dir / "folder"));
    EXPECT_EQ(errno, EISDIR);
}

// A link at the name gets a backup of itself, never of what it leads to; where no hard link can be made, it gets
// none, rather than a copy that would come back as a file.
TEST(FileBackup, ALinkIsKeptAsTheLinkItself) {
    TempFolder dir;
    dir.Write("elsewhere", "not the install's");
    fs::create_symlink(dir / "elsewhere", dir / "libz.so.1");
    fs::create_directories(dir / ".update");
    ASSERT_TRUE(platform::KeepBackupOf(dir / "libz.so.1", dir / ".update/libz.so.1.previous"));
    // read_symlink throws for a regular file, so this also proves that the backup is a link.
    EXPECT_EQ(fs::read_symlink(dir / ".update/libz.so.1.previous"), dir / "elsewhere");
    // The backup from the first call is still there at this point; the failed second call must
    // leave nothing at that name.
    platform::InjectFileFault(platform::FileFault::Link, 0, EXDEV);
    EXPECT_FALSE(platform::KeepBackupOf(dir / "libz.so.1", dir / ".update/libz.so.1.previous"));
    platform::ClearFileFaults();
    EXPECT_EQ(errno, EXDEV);
    // symlink_status looks at the name itself, so even a link leading nowhere would count as
    // present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / ".update/libz.so.1.previous")));
}

TEST(PrivateTemp, FolderAndFileArePrivateAndDistinct) {
    fs::path a = platform::MakePrivateTempFolder("tavri-x-");
    // The same prefix twice must still give two folders.
    fs::path b = platform::MakePrivateTempFolder("tavri-x-");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    // The mask leaves the permission bits: the owner has full access and nobody else has any. The
    // file below gets 0600, read and write for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::path file;
    const platform::Descriptor made = platform::MakePrivateTempFile(a, "f-", file);
    ASSERT_GE(made.fd, 0);
    ASSERT_EQ(::fstat(made.fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(PerUserDataRoot, FollowsLocalAppDataThenXdgThenHome) {
    // An empty variable counts as not set: the second row passes over an empty LOCALAPPDATA to /x,
    // the third over an empty XDG_DATA_HOME to the home folder with .local/share added. With an
    // empty HOME as well the result is empty, not a path at the root.
    struct Case {
        const char* local;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/l", "/x", "/h", "/l"},
        {"", "/x", "/h", "/x"},
        {nullptr, "", "/h", "/h/.local/share"},
        {nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv local("LOCALAPPDATA", c.local), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(platform::PerUserDataRoot(), c.expected);
    }
}

TEST(ReadFileBytes, RespectsTheLimit) {
    TempFolder dir;
    fs::path file = dir.Write("f", std::string(10, 'x'));
    std::string out;
    // The limit is inclusive: 10 bytes pass a limit of 10 and are refused at 9.
    EXPECT_TRUE(platform::ReadFileBytes(file, out, 10));
    EXPECT_EQ(out.size(), 10u);
    EXPECT_FALSE(platform::ReadFileBytes(file, out, 9));
    EXPECT_FALSE(platform::ReadFileBytes(dir / "missing", out, 10));
    // Neither a folder nor a FIFO without a writer is read; the FIFO must not hold the call.
    EXPECT_FALSE(platform::ReadFileBytes(dir.path(), out, 10));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(platform::ReadFileBytes(dir / "fifo", out, 10));
    // A file far beyond the limit (64 GiB, sparse) is refused before anything is allocated for it.
    fs::resize_file(file, std::uint64_t{64} << 30);
    // The refused read, with a limit of 1 MiB, must leave the caller's earlier contents alone.
    out = "kept";
    EXPECT_FALSE(platform::ReadFileBytes(file, out, 1 << 20));
    EXPECT_EQ(out, "kept");
}

// What stands at the name of a file that is rewritten: each is refused at once, and what it leads to keeps its bytes.
TEST(RewriteFile, RefusesAtOnceWhatIsNotARegularFileAndNeverFollowsALink) {
    struct Case {
        const char* what;
        int error;  // errno of the refusal
    };
    // ELOOP, ENXIO and EISDIR are what open itself can answer: for a link it may not follow, for a
    // FIFO without a reader opened for writing without waiting, and for a folder opened for
    // writing. A FIFO with a reader and a device can be opened, so their EINVAL has to come from a
    // check of what was found.
    for (const Case& c : {Case{"link", ELOOP}, Case{"fifo", ENXIO}, Case{"fifo with a reader", EINVAL},
                          Case{"folder", EISDIR}, Case{"device", EINVAL}}) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const fs::path notes = dir.Write("notes.txt", "the user's own notes");
        const fs::path name = dir / "performance.log";
        const std::string what = c.what;
        platform::Descriptor reader;
        if (what == "link") {
            fs::create_symlink(notes, name);
        } else if (what == "folder") {
            fs::create_directory(name);
        } else if (what == "device") {
            ASSERT_EQ(platform::LookAtEntry("/dev/null").kind, platform::EntryKind::Other);
        } else {
            ASSERT_TRUE(MakeFifo(name));
            // O_NONBLOCK lets the reader open before any writer exists; otherwise this open would
            // wait.
            if (what == "fifo with a reader") reader.fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        const fs::path target = what == "device" ? fs::path("/dev/null") : name;
        for (const platform::WritePlace place : {platform::WritePlace::FromStart, platform::WritePlace::AtEnd}) {
            // Starts at 0, which is not a refusal, so the check below fails if the callback never
            // stored a result.
            int fd = 0;
            int error = 0;
            EXPECT_TRUE(ReturnsWithoutPartner(target, [&] {
                platform::Descriptor file = platform::RewriteFile(target, 0644, place);
                // Copied straight after the call, before another call can change errno.
                error = errno;
                fd = file.fd;
                // Should the open wrongly succeed, these bytes land in the notes or at the FIFO's
                // reader, where the checks after the loop find them.
                if (file.fd >= 0) platform::WriteAll(file.fd, "frame", 5);
            }));
            EXPECT_LT(fd, 0);
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
        EXPECT_EQ(TempFolder::Read(notes), "the user's own notes");
        if (reader.fd >= 0) {
            char byte = 0;
            // 0 means no writer and -1 an error; 1 would mean that a byte came through.
            EXPECT_LE(::read(reader.fd, &byte, 1), 0) << "nothing reached the FIFO's reader";
        }
    }
}

TEST(RewriteFile, EmptiesAFileAndWritesFromItsStartOrAtItsEnd) {
    TempFolder dir;
    const fs::path file = dir.Write("performance.log", "an earlier run's lines\n");
    {
        platform::Descriptor from_start = platform::RewriteFile(file);
        ASSERT_GE(from_start.fd, 0);
        // The file is emptied by the opening itself, before anything is written.
        EXPECT_EQ(TempFolder::Read(file), "");
        ASSERT_TRUE(platform::WriteAll(from_start.fd, "one\n", 4));
    }
    EXPECT_EQ(TempFolder::Read(file), "one\n");
    // Two writers at the end of one file, as two clients share a log: neither writes over the other's lines.
    platform::Descriptor first = platform::RewriteFile(file, 0644, platform::WritePlace::AtEnd);
    ASSERT_GE(first.fd, 0);
    ASSERT_TRUE(platform::WriteAll(first.fd, "a1\n", 3));
    // This opening empties the file again, so a1 is gone. Then b1 lands at the start and a2 after
    // it, 3 + 3 = 6 bytes, which the first descriptor sees as well.
    platform::Descriptor second = platform::RewriteFile(file, 0644, platform::WritePlace::AtEnd);
    ASSERT_GE(second.fd, 0);
    ASSERT_TRUE(platform::WriteAll(second.fd, "b1\n", 3));
    ASSERT_TRUE(platform::WriteAll(first.fd, "a2\n", 3));
    EXPECT_EQ(TempFolder::Read(file), "b1\na2\n");
    std::uint64_t size = 0;
    ASSERT_TRUE(platform::FileSizeOf(first.fd, size));
    EXPECT_EQ(size, 6u);
}

TEST(FileStreams, ReadOnlyARegularFileAndNeverWaitOnAFifo) {
    TempFolder dir;
    const fs::path file = dir.Write("archive.dat", "abc");
    std::FILE* stream = platform::OpenFileStreamForReading(file);
    ASSERT_NE(stream, nullptr);
    // Four zeroed bytes, so the two that are read end in a zero, as the string comparison needs.
    char bytes[4] = {};
    EXPECT_TRUE(platform::SeekFileStream(stream, 1));
    // Three bytes are asked for, but from position 1 of "abc" two remain.
    EXPECT_EQ(std::fread(bytes, 1, 3, stream), 2u);
    EXPECT_STREQ(bytes, "bc");
    std::fclose(stream);

    EXPECT_EQ(platform::OpenFileStreamForReading(dir.path()), nullptr);
    EXPECT_EQ(platform::OpenFileStreamForReading(dir / "missing"), nullptr);
    const fs::path fifo = dir / "fifo.dat";
    ASSERT_TRUE(MakeFifo(fifo));
    std::FILE* opened = nullptr;
    EXPECT_TRUE(ReturnsWithoutPartner(fifo, [&] { opened = platform::OpenFileStreamForReading(fifo); }));
    EXPECT_EQ(opened, nullptr);
    if (opened != nullptr) std::fclose(opened);
}

TEST(FileNames, LinuxNamesAndElfSignature) {
    EXPECT_EQ(platform::FileNameOf(platform::ProgramFile::Client), "Tavri Classic");
    EXPECT_EQ(platform::FileNameOf(platform::ProgramFile::Zlib), "libz.so.1");
    EXPECT_EQ(platform::WindowsFileNameOf(platform::ProgramFile::Zlib), "TavriZ.dll");
    // The literal is split because E is a hex digit: in one piece, the escape would take it in as
    // part of its number.
    EXPECT_TRUE(
        platform::HasExecutableSignature("\x7f"
                                         "ELF\x02",
                                         5));
    // The length is passed because the bytes contain a zero, where a C string would end.
    EXPECT_FALSE(platform::HasExecutableSignature("MZ\x90\x00", 4));
    std::string self;
    ASSERT_TRUE(platform::ReadFileBytes(platform::ExecutablePath(), self, 1ull << 32));
    EXPECT_TRUE(platform::HasExecutableSignature(self.data(), self.size()));
}

TEST(MonotonicClock, CanBeReplacedByATestClock) {
    platform::SetMonotonicClockForTest([] { return std::uint64_t{42}; });
    EXPECT_EQ(platform::MonotonicMs(), 42u);
    // An empty function brings the real clock back. Two readings may fall in the same millisecond,
    // so the later one is only required not to be smaller.
    platform::SetMonotonicClockForTest({});
    std::uint64_t a = platform::MonotonicMs();
    EXPECT_GE(platform::MonotonicMs(), a);
}

}  // namespace
