#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "common/ascii_case.h"
#include "common/entry_places.h"
#include "patcher/patcher_entry.h"
#include "patcher/update_run.h"
#include "platform/crypto.h"
#include "platform/folder_lock.h"
#include "platform/fs.h"
#include "platform/process_wait.h"
#include "platform/spawn.h"
#include "platform/uninstall_record.h"
#include "tests/patcher/fixture_server.h"

namespace {

std::string Sha(const std::string& bytes) {
    return platform::DigestToHex(platform::Sha256Of(bytes.data(), bytes.size()));
}

std::string FileJson(const std::string& name, const std::string& url, const std::string& bytes) {
    return "{\"name\":\"" + name + "\",\"url\":\"" + url + "\",\"sha256\":\"" + Sha(bytes) +
           "\",\"size\":" + std::to_string(bytes.size()) + "}";
}

// In-process runs where the file layer is told to fail: the outcomes a test cannot provoke from outside.
class UpdateRun : public WithFixtureServer {
protected:
    void SetUp() override {
        WithFixtureServer::SetUp();
        PublishRelease();
        folder_.Write("Tavri Classic", "old client");
        folder_.Write("Tavri.tca", "old package");
        folder_.Write("Tavri.version", "1.0");
    }
    void TearDown() override { platform::ClearFileFaults(); }

    // Release 2.0: client_ and package_.
    void PublishRelease() {
        server_->Publish("Tavri Classic", client_);
        server_->Publish("Tavri.tca", package_);
        server_->Publish("manifest.json", "{\"version\":\"2.0\",\"clientVersion\":1,\"files\":[" +
                                              FileJson("Tavri Classic", server_->Url("/ok/Tavri%20Classic"), client_) +
                                              "," + FileJson("Tavri.tca", server_->Url("/ok/Tavri.tca"), package_) +
                                              "]}");
    }

    int Run(bool start_client = false, const std::string& manifest = "/manifest.json") {
        testing::internal::CaptureStderr();
        int code = RunUpdate(folder_.path(), server_->Url(manifest), start_client);
        stderr_ = testing::internal::GetCapturedStderr();
        return code;
    }

    ScopedEnv answer_{"TAVRI_ASSUME_ANSWER", "no"};
    TempFolder folder_;
    std::string client_ = "#!/bin/sh\nexit 0\n";
    std::string package_ = std::string(70000, 'p');
    std::string stderr_;
};

// The steps of an update of the client and the package: before the downloads, .update is tried for a second name of
// each old file (links 1 and 2, taken away again); then each old file gets its backup in .update (a hard link: links 3
// and 4; where none can be made, a copy, flushed, with its folder: flushes 3 and 4 for the client, 5 and 6 for the
// package, after the two downloads' own), then its new one takes the name (renames 1 and 2), then Tavri.version's own
// (rename 3).
TEST_F(UpdateRun, AReplaceThatFailsPutsBackWhatWasReplacedOrLeavesItToTheNextRun) {
    struct Case {
        platform::FileFault fault;
        int skip;   // calls that pass first
        int times;  // calls that fail then
        std::string said;
        std::string client;   // what the client is afterwards
        bool copies = false;  // no second name can be made: the backups are copies
    };
    const std::string put_back = "\nFile yang sudah diganti dikembalikan ke versi sebelumnya.";
    const std::string unfinished =
        "\nPembaruan baru terpasang sebagian. Jalankan patcher kembali untuk menyelesaikannya.";
    const Case cases[] = {
        // The package's backup cannot be made (its copy fails at the flush): the client is put back.
        {platform::FileFault::Fsync, 4, 1, put_back, "old client", true},
        // The new package cannot take its name: the client is put back.
        {platform::FileFault::Rename, 1, 1, put_back, "old client"},
        // Nor can the client be put back: the run says that the next one finishes the update.
        {platform::FileFault::Rename, 1, 3, unfinished, client_},
    };
    for (const Case& c : cases) {
        folder_.Write("Tavri Classic", "old client");
        folder_.Write("Tavri.tca", "old package");
        if (c.copies) platform::InjectFileFault(platform::FileFault::Link, 0, EACCES, 1000);
        platform::InjectFileFault(c.fault, c.skip, EIO, c.times);
        EXPECT_EQ(Run(), kExitReplaceFailed);
        platform::ClearFileFaults();
        EXPECT_NE(stderr_.find("File tidak dapat diganti: Tavri.tca" + c.said), std::string::npos) << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), c.client) << c.times;
        // The file whose replace failed keeps its old content at its name.
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), "old package") << c.times;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "1.0");

        // The next run finishes the set and keeps nothing of the failed one.
        EXPECT_EQ(Run(), kExitOk) << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_);
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0");
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update"));
        folder_.Write("Tavri.version", "1.0");
    }
}

// Where no second name of an old file can be made in .update, whatever the system answers (another volume, a file
// system without hard links, Wine's access denied on an exFAT drive, a share's own error), its backup is a copy, and
// the update goes through.
TEST_F(UpdateRun, WhereNoSecondNameCanBeMadeTheBackupsAreCopies) {
    for (const int refusal : {EXDEV, EACCES, EIO}) {
        folder_.Write("Tavri Classic", "old client");
        folder_.Write("Tavri.tca", "old package");
        folder_.Write("Tavri.version", "1.0");
        platform::InjectFileFault(platform::FileFault::Link, 0, refusal, 1000);
        EXPECT_EQ(Run(), kExitOk) << refusal << stderr_;
        platform::ClearFileFaults();
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_) << refusal;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_) << refusal;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0") << refusal;
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << refusal;
    }
}

// Backups that must be copies need the old files' room beside the downloads: the space check counts it where .update
// cannot hold a second name (an old package of a TiB, sparse, which takes no room of its own), and not where it can.
// A copy that meets a full disk all the same is told as space, with every file old again and the verified downloads
// gone, as a download that meets it is; the next run finishes.
TEST_F(UpdateRun, BackupsThatMustBeCopiesAreCountedAndAFullDiskThenIsToldAsSpace) {
    {
        const platform::Descriptor sparse = platform::RewriteFile(folder_ / "Tavri.tca");
        ASSERT_EQ(::ftruncate(sparse.fd, off_t{1} << 40), 0);
    }
    platform::InjectFileFault(platform::FileFault::Link, 0, EACCES, 1000);
    EXPECT_EQ(Run(), kExitNoSpace) << stderr_;
    platform::ClearFileFaults();
    // 16 MiB + the two downloads (70017 bytes) + the old client (10 bytes) and package (2^40 bytes), in MiB rounded up.
    EXPECT_NE(stderr_.find("Ruang kosong belum cukup untuk memverifikasi pembaruan. Kosongkan ruang lalu coba kembali."
                           "\nPembaruan membutuhkan 1048593 MB ruang kosong."),
              std::string::npos)
        << stderr_;
    EXPECT_FALSE(std::filesystem::exists(folder_ / ".update/Tavri.tca.download"));
    EXPECT_EQ(std::filesystem::file_size(folder_ / "Tavri.tca"), std::uintmax_t{1} << 40);
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);

    struct Case {
        int flushes;  // that pass first: the two downloads', then a copy's own and its folder's for each backup
        std::string file;
    };
    for (const Case& c : {Case{2, "Tavri Classic"}, Case{4, "Tavri.tca"}}) {
        folder_.Write("Tavri Classic", "old client");
        folder_.Write("Tavri.tca", "old package");
        folder_.Write("Tavri.version", "1.0");
        platform::InjectFileFault(platform::FileFault::Link, 0, EACCES, 1000);
        platform::InjectFileFault(platform::FileFault::Fsync, c.flushes, ENOSPC);
        EXPECT_EQ(Run(), kExitNoSpace) << c.file << stderr_;
        platform::ClearFileFaults();
        EXPECT_NE(stderr_.find("Disk penuh saat memasang " + c.file +
                               ".\nPembaruan membutuhkan 17 MB ruang kosong. Kosongkan ruang lalu coba kembali."),
                  std::string::npos)
            << stderr_;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "patcher-last-error.txt"));
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), "old client") << c.file;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), "old package") << c.file;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "1.0");
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << c.file;

        EXPECT_EQ(Run(), kExitOk) << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
    }
}

// A patcher killed at any instant of an update (a power cut, a logout, kill -9) leaves every listed file at its
// name, old or new, and the next run finishes the update. Each child run is stopped before one more of its file
// operations than the one before, until a run is no longer stopped: once with hard links as the backups, once with
// the copies made where the file system has no hard links.
TEST_F(UpdateRun, AKillAtAnyInstantLeavesEveryListedFileAndTheNextRunFinishes) {
    constexpr int kStopped = 99;  // no exit code of the patcher
    package_ = "a package that arrives in one piece";
    PublishRelease();
    for (const bool copies : {false, true}) {
        bool finished = false;
        bool half_replaced = false;  // a run was stopped between the client's replace and the package's
        for (int operations = 0; operations < 500 && !finished; ++operations) {
            std::filesystem::remove_all(folder_ / ".update");
            folder_.Write("Tavri Classic", "old client");
            folder_.Write("Tavri.tca", "old package");
            folder_.Write("Tavri.version", "1.0");
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::dup2(::open("/dev/null", O_WRONLY), 2);
                if (copies) platform::InjectFileFault(platform::FileFault::Link, 0, EXDEV, 1000);
                platform::StopProcessAfterFileOperations(operations, kStopped);
                std::_Exit(RunUpdate(folder_.path(), server_->Url("/manifest.json"), false));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << operations;
            finished = WEXITSTATUS(status) == kExitOk;
            if (!finished) {
                ASSERT_EQ(WEXITSTATUS(status), kStopped) << operations;
            }

            const std::string client = TempFolder::Read(folder_ / "Tavri Classic");
            const std::string package = TempFolder::Read(folder_ / "Tavri.tca");
            EXPECT_TRUE(client == "old client" || client == client_) << copies << " " << operations;
            EXPECT_TRUE(package == "old package" || package == package_) << copies << " " << operations;
            half_replaced = half_replaced || (client == client_ && package == "old package");

            EXPECT_EQ(Run(), kExitOk) << operations << stderr_;
            EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_) << operations;
            EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_) << operations;
            EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0") << operations;
            EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << operations;
        }
        EXPECT_TRUE(finished) << copies;
        EXPECT_TRUE(half_replaced) << copies;
    }
}

// A listed file that an interrupted update of an earlier patcher left only as its backup in .update goes back to
// its name before the manifest is asked for, so that the installed game starts though the server cannot be
// reached. A backup whose file is there is an old version left behind, and a name that no update replaces is not
// the patcher's: both stay where they are. Only a regular file is a backup the patcher made: a link at a backup's
// name (to a folder outside the install, or to a file) or a folder there is never put in the install.
TEST_F(UpdateRun, AFileLeftOnlyAsItsBackupIsPutBackEvenWhenTheServerCannotBeReached) {
    std::filesystem::remove(folder_ / "Tavri Classic");
    folder_.Write(".update/Tavri Classic.previous", "old client");
    std::filesystem::permissions(folder_ / ".update/Tavri Classic.previous", std::filesystem::perms(0755));
    folder_.Write(".update/Tavri.tca.previous", "older package");
    folder_.Write(".update/notes.txt.previous", "not listed");
    TempFolder outside;
    outside.Write("kept.txt", "not the patcher's");
    std::filesystem::create_directory_symlink(outside.path(), folder_ / ".update/libz.so.1.previous");
    std::filesystem::create_symlink(outside / "kept.txt", folder_ / ".update/libSDL2-2.0.so.0.previous");
    folder_.Write(".update/libSDL2_mixer-2.0.so.0.previous/inside", "a folder");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUpdate(folder_.path(), server_->Url("/404/manifest.json"), false), kExitFetchFailed);
    stderr_ = testing::internal::GetCapturedStderr();
    EXPECT_NE(stderr_.find("Jalankan client yang sudah terpasang?"), std::string::npos) << stderr_;
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), "old client");
    EXPECT_EQ(std::filesystem::status(folder_ / "Tavri Classic").permissions(), std::filesystem::perms(0755));
    EXPECT_FALSE(std::filesystem::exists(folder_ / ".update/Tavri Classic.previous"));
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), "old package");
    EXPECT_EQ(TempFolder::Read(folder_ / ".update/Tavri.tca.previous"), "older package");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "notes.txt"));
    for (const char* name : {"libz.so.1", "libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0"}) {
        EXPECT_EQ(platform::LookAtEntry(folder_ / name).kind, platform::EntryKind::Missing) << name;
        EXPECT_EQ(stderr_.find(std::string("put back ") + name), std::string::npos) << stderr_;
    }

    // With the server back, the update goes through and clears what was left; what a link led to stays.
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
    EXPECT_FALSE(std::filesystem::exists(folder_ / ".update/Tavri.tca.previous"));
    EXPECT_EQ(platform::LookAtEntry(folder_ / ".update/libz.so.1.previous").kind, platform::EntryKind::Missing);
    EXPECT_EQ(TempFolder::Read(outside / "kept.txt"), "not the patcher's");
}

// Whatever lies at the names the patcher gives its own entries (a folder at a download's or a backup's name in
// .update, a file at .update itself) is its to clear, and the update goes through; a link among them is removed
// itself, never followed.
TEST_F(UpdateRun, WhatLiesAtThePatchersOwnNamesIsClearedWithoutFollowingALink) {
    TempFolder outside;
    const std::function<void()> arrangements[] = {
        [&] { folder_.Write(".update/Tavri.tca.download/inside/photo.png", "a folder in the way"); },
        [&] { folder_.Write(".update/Tavri.tca.previous/inside/photo.png", "a folder in the way"); },
        [&] { folder_.Write(".update", "a file in the way"); },
        [&] {
            std::filesystem::create_directories(folder_ / ".update");
            std::filesystem::create_directory_symlink(outside.path(), folder_ / ".update/Tavri.tca.download");
        },
        [&] {
            std::filesystem::create_directories(folder_ / ".update/libz.so.1.download");
            std::filesystem::create_directory_symlink(outside.path(), folder_ / ".update/libz.so.1.download/link");
        },
    };
    int arrangement = 0;
    for (const auto& arrange : arrangements) {
        outside.Write("kept.txt", "not the patcher's");
        folder_.Write("Tavri Classic", "old client");
        folder_.Write("Tavri.tca", "old package");
        folder_.Write("Tavri.version", "1.0");
        arrange();
        EXPECT_EQ(Run(), kExitOk) << arrangement << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_) << arrangement;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_) << arrangement;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0") << arrangement;
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << arrangement;
        EXPECT_EQ(TempFolder::Read(outside / "kept.txt"), "not the patcher's") << arrangement;
        ++arrangement;
    }
}

// Where no second name of an old file can be made in .update because .update refuses the name (a .update of
// another user, a read-only mount, a path too long for the name), the backups could not be copies either: the run
// asks the question of a folder that refuses writing, before the space the copies would take is counted (an old
// package of a TiB, sparse) and before anything is fetched.
TEST_F(UpdateRun, ABackupNameThatUpdateRefusesIsToldBeforeTheSpace) {
    {
        const platform::Descriptor sparse = platform::RewriteFile(folder_ / "Tavri.tca");
        ASSERT_EQ(::ftruncate(sparse.fd, off_t{1} << 40), 0);
    }
    for (const int error : {EACCES, EROFS, ENAMETOOLONG}) {
        platform::InjectFileFault(platform::FileFault::Link, 0, error, 1000);
        // The lock file and .update are made first; every name made after them in .update is refused.
        platform::InjectFileFault(platform::FileFault::Create, 2, error, 1000);
        const std::string requests_before = server_->Log();
        EXPECT_EQ(Run(), kExitFetchFailed) << error << stderr_;
        platform::ClearFileFaults();
        EXPECT_NE(stderr_.find("Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.\n\n"
                               "Jalankan client yang sudah terpasang?"),
                  std::string::npos)
            << error << stderr_;
        EXPECT_EQ(stderr_.find("Ruang kosong"), std::string::npos) << stderr_;
        EXPECT_EQ(server_->Log().find("tvhash", requests_before.size()), std::string::npos) << error;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), "old client");
        EXPECT_EQ(std::filesystem::file_size(folder_ / "Tavri.tca"), std::uintmax_t{1} << 40);
    }
}

// Every file operation of an update meets each failure the system can give as one of the run's told endings, never
// an internal error: a folder that refuses writing asks the question that offers the installed game, a full disk
// says so, a name that a program holds asks to close the game, anything else ends the step as its own failure, and
// the steps that put back or clean up let the run go on. Each cell leaves every listed file old or new, and the next
// run finishes the update.
TEST_F(UpdateRun, EveryFileOperationTellsEachFailureOfTheSystem) {
    using platform::FileFault;
    struct Ending {
        int code;  // with "Tidak" as the answer to a question
        std::string said;
    };
    enum Column { kRefused, kReadOnly, kTooLong, kFull, kInTheWay, kBroken, kInUse };
    const std::pair<int, Column> failures[] = {
        {EACCES, kRefused},   {EPERM, kRefused}, {EROFS, kReadOnly},  {ENAMETOOLONG, kTooLong},
        {ENOSPC, kFull},      {EDQUOT, kFull},   {EISDIR, kInTheWay}, {ELOOP, kInTheWay},
        {ENOTDIR, kInTheWay}, {EIO, kBroken},    {ETXTBSY, kInUse},
    };
    const Ending question{kExitFetchFailed,
                          "Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang."
                          "\n\nJalankan client yang sudah terpasang?"};
    const Ending no_room{kExitNoSpace,
                         "Ruang kosong belum cukup untuk memverifikasi pembaruan. Kosongkan ruang lalu coba kembali."};
    // 16 MiB and the two downloads.
    const std::string needed = "\nPembaruan membutuhkan 17 MB ruang kosong.";
    const Ending no_room_for_update{kExitNoSpace, no_room.said + needed};
    const Ending no_update_folder{kExitNoUpdateFolder, "Folder sementara update tidak dapat dibuat."};
    const std::string leftover = platform::PathText(folder_ / ".update/Tavri.tca.download");
    const Ending in_the_way{kExitNoUpdateFolder,
                            no_update_folder.said + "\n" + leftover + " menghalangi dan tidak dapat dihapus."};
    const std::string close_the_game = "Tutup Tavri Classic bila sedang berjalan, lalu jalankan patcher kembali.";
    const Ending held_update_folder{kExitNoUpdateFolder, no_update_folder.said + "\n" + close_the_game};
    const Ending held_leftover{kExitNoUpdateFolder, no_update_folder.said + "\n" + leftover +
                                                        " sedang dipakai program lain. " + close_the_game};
    const std::string download_file = platform::PathText(folder_ / ".update/Tavri Classic.download");
    const Ending no_download_file{kExitNoUpdateFolder, "Tidak dapat membuat file update sementara: " + download_file};
    const Ending held_download_file{kExitNoUpdateFolder, no_update_folder.said + "\n" + download_file +
                                                             " sedang dipakai program lain. " + close_the_game};
    const Ending full_while_downloading{
        kExitNoSpace, "Disk penuh saat mengunduh Tavri Classic." + needed + " Kosongkan ruang lalu coba kembali."};
    const Ending put_back{kExitReplaceFailed,
                          "File tidak dapat diganti: Tavri Classic\nFile yang sudah diganti dikembalikan ke versi "
                          "sebelumnya."};
    const Ending full_while_installing{kExitNoSpace, "Disk penuh saat memasang Tavri Classic." + needed};
    const Ending unreadable{kExitReplaceFailed, "File tidak dapat diganti: Tavri Classic\n" +
                                                    platform::PathText(folder_ / "Tavri Classic") +
                                                    " tidak dapat dibaca ("};
    // Once every file is new, every ending offers the game, now new.
    const Ending version_question{kExitVersionNotSaved,
                                  "Pembaruan sudah terpasang, tetapi versi lokal tidak dapat disimpan karena "
                                  "Tavri.version tidak dapat ditulis.\n\nJalankan client yang sudah terpasang?"};
    const Ending version_full{kExitNoSpace,
                              "Disk penuh saat menyimpan Tavri.version.\nPembaruan sudah terpasang. Kosongkan ruang "
                              "lalu coba kembali.\n\nJalankan client yang sudah terpasang?"};
    const Ending went_on{kExitOk, ""};
    struct Operation {
        const char* name;
        std::function<void(int error)> arrange;
        std::array<Ending, 7> endings;  // by Column
    };
    const Operation operations[] = {
        {"lock",
         [](int error) { platform::InjectFileFault(FileFault::Create, 0, error, 1000); },
         {question, question, question, no_room, question, question, question}},
        {".update",
         [](int error) { platform::InjectFileFault(FileFault::Create, 1, error, 1000); },
         {question, question, question, no_room_for_update, no_update_folder, no_update_folder, held_update_folder}},
        {"leftover in .update",
         [&](int error) {
             folder_.Write(".update/Tavri.tca.download", "an earlier run's");
             platform::InjectFileFault(FileFault::Remove, 0, error, 1000);
         },
         {question, question, question, no_room_for_update, in_the_way, in_the_way, held_leftover}},
        // The download's file cannot be made (after the lock and .update): this computer's failure, never a failed
        // download for the admin.
        {"download's file",
         [](int error) { platform::InjectFileFault(FileFault::Create, 2, error, 1000); },
         {question, question, question, full_while_downloading, no_download_file, no_download_file,
          held_download_file}},
        // A file system that refuses writes refuses to take the partial download away too: the second attempt cannot
        // make its file.
        {"download",
         [](int error) {
             platform::InjectFileFault(FileFault::Write, 0, error, 1000);
             platform::InjectFileFault(FileFault::Remove, 0, error, 1000);
         },
         {question, question, question, full_while_downloading, no_download_file, no_download_file,
          held_download_file}},
        // No second names: the old client's copy fails at its flush, after the two downloads' own.
        {"backup",
         [](int error) {
             platform::InjectFileFault(FileFault::Link, 0, EXDEV, 1000);
             platform::InjectFileFault(FileFault::Fsync, 2, error);
         },
         {put_back, question, question, full_while_installing, put_back, put_back, put_back}},
        // No second name (Linux refuses one of another user's file under fs.protected_hardlinks), and the file
        // cannot be read for a copy: found before anything is fetched, as the file's own trouble.
        {"backup's copy",
         [&](int error) {
             platform::InjectFileFault(FileFault::Link, 0, EPERM, 1000);
             platform::InjectFileFaultAt(FileFault::Open, folder_ / "Tavri Classic", error, 1000);
         },
         {unreadable, unreadable, unreadable, unreadable, unreadable, unreadable, unreadable}},
        {"replace",
         [](int error) { platform::InjectFileFault(FileFault::Rename, 0, error); },
         {put_back, question, question, full_while_installing, put_back, put_back, put_back}},
        // The install folder refuses the name it is asked for after a refused rename (after the lock, .update and
        // the two downloads): the refusal was the folder's.
        {"replace in a folder that refuses",
         [](int error) {
             platform::InjectFileFault(FileFault::Rename, 0, error);
             platform::InjectFileFault(FileFault::Create, 4, error);
         },
         {question, question, question, full_while_installing, put_back, put_back, put_back}},
        {"put-back",
         [&](int error) {
             std::filesystem::remove(folder_ / "Tavri Classic");
             folder_.Write(".update/Tavri Classic.previous", "old client");
             platform::InjectFileFault(FileFault::Rename, 0, error);
         },
         {went_on, went_on, went_on, went_on, went_on, went_on, went_on}},
        {"version",
         [](int error) { platform::InjectFileFault(FileFault::Rename, 2, error, 1000); },
         {version_question, version_question, version_question, version_full, version_question, version_question,
          version_question}},
        // Up to date already: the clean-up is the run's first removal.
        {"clean-up",
         [&](int error) {
             folder_.Write("Tavri Classic", client_);
             folder_.Write("Tavri.tca", package_);
             folder_.Write("Tavri.version", "2.0");
             folder_.Write(".update/Tavri.tca.download", "an earlier run's");
             folder_.Write("patcher-last-error.txt", "File: Tavri.tca");
             platform::InjectFileFault(FileFault::Remove, 0, error, 1000);
         },
         {went_on, went_on, went_on, went_on, went_on, went_on, went_on}},
    };
    for (const Operation& operation : operations) {
        for (const auto& [error, column] : failures) {
            const std::string cell = std::string(operation.name) + " " + std::strerror(error);
            std::filesystem::remove_all(folder_ / ".update");
            std::filesystem::remove(folder_ / "patcher-last-error.txt");
            folder_.Write("Tavri Classic", "old client");
            folder_.Write("Tavri.tca", "old package");
            folder_.Write("Tavri.version", "1.0");
            operation.arrange(error);
            const Ending& ending = operation.endings[column];
            EXPECT_EQ(Run(), ending.code) << cell << stderr_;
            platform::ClearFileFaults();
            EXPECT_NE(stderr_.find(ending.said), std::string::npos) << cell << stderr_;
            if (ending.said.empty()) {
                EXPECT_EQ(stderr_.find("Tavri Classic Patcher:"), std::string::npos) << cell;
            }
            const std::string client = TempFolder::Read(folder_ / "Tavri Classic");
            const std::string package = TempFolder::Read(folder_ / "Tavri.tca");
            EXPECT_TRUE(client == "old client" || client == client_) << cell;
            EXPECT_TRUE(package == "old package" || package == package_) << cell;

            EXPECT_EQ(Run(), kExitOk) << cell << stderr_;
            EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_) << cell;
            EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_) << cell;
            EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0") << cell;
            EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << cell;
        }
    }
}

// A file whose backup can be neither a second name nor a copy (another user's, 0600, left by a run with sudo: Linux
// links no file of another user under fs.protected_hardlinks, and this user cannot read it) stops each run before
// anything is fetched, named with its path and its owner, never as the game that runs; nothing is left in .update.
// Once the file can be read, the update goes through.
TEST_F(UpdateRun, AFileThatCanBeNeitherLinkedNorReadIsToldBeforeAnythingIsFetched) {
    const std::filesystem::path package = folder_ / "Tavri.tca";
    ASSERT_EQ(::chown(package.c_str(), 65534, 65534), 0);
    for (int time = 1; time <= 2; ++time) {
        platform::InjectFileFault(platform::FileFault::Link, 0, EPERM, 1000);
        platform::InjectFileFaultAt(platform::FileFault::Open, package, EACCES, 1000);
        const std::string requests_before = server_->Log();
        EXPECT_EQ(Run(), kExitReplaceFailed) << stderr_;
        platform::ClearFileFaults();
        EXPECT_NE(stderr_.find("File tidak dapat diganti: Tavri.tca\n" + platform::PathText(package) +
                               " milik pengguna lain dan tidak dapat dibaca (Permission denied), jadi cadangannya "
                               "tidak dapat dibuat. Belum ada file yang diganti. Ubah pemilik atau izin file itu, lalu "
                               "jalankan patcher kembali."),
                  std::string::npos)
            << stderr_;
        EXPECT_EQ(stderr_.find("Tutup Tavri Classic"), std::string::npos) << stderr_;
        EXPECT_EQ(server_->Log().find("tvhash", requests_before.size()), std::string::npos) << time;
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << time;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), "old client");
        EXPECT_EQ(TempFolder::Read(package), "old package");
    }
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(TempFolder::Read(package), package_);
}

// A target that cannot be replaced is found before anything of the update is made: nothing is fetched for a set
// that could not go in, and nothing is left in .update.
TEST_F(UpdateRun, ATargetThatCannotBeReplacedIsFoundBeforeAnythingIsFetched) {
    std::filesystem::remove(folder_ / "Tavri.tca");
    std::filesystem::create_directories(folder_ / "Tavri.tca" / "inside");
    const std::string requests_before = server_->Log();
    EXPECT_EQ(Run(), kExitReplaceFailed);
    EXPECT_NE(stderr_.find("File tidak dapat diganti: Tavri.tca\nFile itu sedang dipakai atau tidak dapat ditimpa. "
                           "Belum ada file yang diganti."),
              std::string::npos)
        << stderr_;
    EXPECT_EQ(server_->Log().find("tvhash", requests_before.size()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / ".update"));
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), "old client");
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "Tavri.tca" / "inside"));
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "1.0");
}

// What failed runs left (downloads of files no longer listed, an old file put aside, the report) goes with the next
// run that leaves the install up to date, whether it had anything to fetch or not; nothing else in .update is the
// patcher's: a file and a folder of the player's there stay, and so does .update with them.
TEST_F(UpdateRun, ARunThatEndsUpToDateKeepsNothingOfEarlierFailures) {
    for (bool nothing_to_fetch : {false, true}) {
        if (nothing_to_fetch) {
            folder_.Write("Tavri Classic", client_);
            folder_.Write("Tavri.tca", package_);
        }
        folder_.Write(".update/libz.so.1.download", std::string(3000, 'z'));
        folder_.Write(".update/Tavri.tca.previous", "older package");
        folder_.Write("patcher-last-error.txt", "File: libz.so.1");
        EXPECT_EQ(Run(), kExitOk) << stderr_;
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << nothing_to_fetch;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "patcher-last-error.txt")) << nothing_to_fetch;
    }
    for (bool nothing_to_fetch : {false, true}) {
        if (!nothing_to_fetch) folder_.Write("Tavri.tca", "old package");
        folder_.Write(".update/mine/photo.png", "the player's");
        folder_.Write(".update/notes.txt", "the player's");
        folder_.Write(".update/Tavri.tca.download", "left");
        folder_.Write(".update/Tavri.tca.previous", "left");
        EXPECT_EQ(Run(), kExitOk) << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update/Tavri.tca.download")) << nothing_to_fetch;
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update/Tavri.tca.previous")) << nothing_to_fetch;
        EXPECT_EQ(TempFolder::Read(folder_ / ".update/mine/photo.png"), "the player's") << nothing_to_fetch;
        EXPECT_EQ(TempFolder::Read(folder_ / ".update/notes.txt"), "the player's") << nothing_to_fetch;
    }
}

// The record of this install shows the release the patcher put in; another install's record is left alone.
TEST_F(UpdateRun, TheUninstallRecordOfThisFolderShowsTheNewRelease) {
    TempFolder config;
    ScopedEnv home("XDG_CONFIG_HOME", config.path().c_str());
    platform::UninstallRecord record;
    record.display_name = "Tavri Classic";
    record.display_version = "1.0";
    record.install_location = platform::PathText(folder_.path()) + "/";
    ASSERT_TRUE(platform::WriteUninstallRecord(record));
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    platform::UninstallRecord read;
    ASSERT_TRUE(platform::ReadUninstallRecord(read));
    EXPECT_EQ(read.display_version, "2.0");
    EXPECT_EQ(read.install_location, record.install_location);
    EXPECT_EQ(read.display_name, "Tavri Classic");

    // Up to date already, and a version the list of programs cannot sort: the record shows the default.
    server_->Publish("manifest.json", "{\"version\":\"2.0 beta\",\"clientVersion\":1,\"files\":[" +
                                          FileJson("Tavri.tca", server_->Url("/ok/Tavri.tca"), package_) + "]}");
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    ASSERT_TRUE(platform::ReadUninstallRecord(read));
    EXPECT_EQ(read.display_version, "1.0.4");

    record.install_location = "/elsewhere/Tavri Classic";
    ASSERT_TRUE(platform::WriteUninstallRecord(record));
    folder_.Write("Tavri.version", "1.0");
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    ASSERT_TRUE(platform::ReadUninstallRecord(read));
    EXPECT_EQ(read.display_version, "1.0");
}

// An install made from a terminal with XDG_CONFIG_HOME set put its record there and wrote the place down in the
// folder; the patcher, started from the menu without the variable, brings that record up to date. Where its own
// environment points it makes no record, leaves another install's as it is, and brings one of this folder up to date
// too (an earlier install into the folder from that environment); a record at the written-down place that another
// install has taken over stays as it is.
TEST_F(UpdateRun, TheRecordsOfThisInstallAreFoundWhereTheInstallPutThem) {
    TempFolder user;
    ScopedEnv home("HOME", user / "home");
    platform::UninstallRecord record;
    record.display_name = "Tavri Classic";
    record.display_version = "1.0";
    record.install_location = platform::PathText(folder_.path());
    const auto write_terminal_record = [&] {
        ScopedEnv terminal("XDG_CONFIG_HOME", user / "terminal-config");
        ASSERT_TRUE(WriteEntryPlaces(folder_.path(), EntryPlacesOfThisRun()));
        ASSERT_TRUE(platform::WriteUninstallRecord(record));
    };
    write_terminal_record();
    const std::filesystem::path terminal_record = user / "terminal-config/tavri-classic/uninstall.ini";
    ScopedEnv menu("XDG_CONFIG_HOME", nullptr);
    const std::filesystem::path own = platform::UninstallRecordPath();
    ASSERT_EQ(own, user / "home/.config/tavri-classic/uninstall.ini");
    const auto version_at = [](const std::filesystem::path& place) {
        platform::UninstallRecord read;
        return platform::ReadUninstallRecordAt(place, read) ? read.display_version : "none";
    };

    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(version_at(terminal_record), "2.0");
    EXPECT_FALSE(std::filesystem::exists(own));

    platform::UninstallRecord other = record;
    other.install_location = "/elsewhere/Tavri Classic";
    ASSERT_TRUE(platform::WriteUninstallRecord(other));
    const std::string other_bytes = TempFolder::Read(own);
    write_terminal_record();
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(version_at(terminal_record), "2.0");
    EXPECT_EQ(TempFolder::Read(own), other_bytes);

    ASSERT_TRUE(platform::WriteUninstallRecord(record));
    write_terminal_record();
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(version_at(terminal_record), "2.0");
    EXPECT_EQ(version_at(own), "2.0");

    // Another install has taken the written-down place over since: its record stays as it is.
    {
        ScopedEnv terminal("XDG_CONFIG_HOME", user / "terminal-config");
        ASSERT_TRUE(platform::WriteUninstallRecord(other));
    }
    const std::string taken_over = TempFolder::Read(terminal_record);
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(TempFolder::Read(terminal_record), taken_over);
}

// A Tavri.version that cannot be replaced once the new files are in (made immutable, a folder turned read-only, a
// disk that fills, a disk that fails, a folder in its place) is a failure of this computer like the others, and the
// update is in: each asks the question that offers the game, now new, with its reason and an exit code of its own
// for "Tidak". The runs after it find the files current and go on to the game, and the version is written once it
// can be.
TEST_F(UpdateRun, AVersionFileThatCannotBeWrittenNeverLocksThePlayerOut) {
    const std::string refused =
        "Pembaruan sudah terpasang, tetapi versi lokal tidak dapat disimpan karena "
        "Tavri.version tidak dapat ditulis.\n\nJalankan client yang sudah terpasang?";
    struct Case {
        int error;
        int code;  // with "Tidak" as the answer
        std::string said;
    };
    const Case cases[] = {
        {EPERM, kExitVersionNotSaved, refused},
        {EACCES, kExitVersionNotSaved, refused},
        {EROFS, kExitVersionNotSaved, refused},
        {ENOSPC, kExitNoSpace,
         "Disk penuh saat menyimpan Tavri.version.\nPembaruan sudah terpasang. Kosongkan ruang lalu coba "
         "kembali.\n\nJalankan client yang sudah terpasang?"},
        {EIO, kExitVersionNotSaved, refused},
        {EISDIR, kExitVersionNotSaved, refused},
    };
    for (const Case& c : cases) {
        folder_.Write("Tavri Classic", "old client");
        folder_.Write("Tavri.tca", "old package");
        // Both files are replaced (two renames); every replace of the version file after them fails.
        platform::InjectFileFault(platform::FileFault::Rename, 2, c.error, 1000);
        EXPECT_EQ(Run(), c.code) << c.error << stderr_;
        EXPECT_NE(stderr_.find(c.said), std::string::npos) << c.error << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_);
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "1.0");
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << c.error;

        // Still not writable: the files are current, and the run ends up to date.
        EXPECT_EQ(Run(), kExitOk) << c.error << stderr_;
        EXPECT_EQ(stderr_.find("Tavri Classic Patcher:"), std::string::npos) << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "1.0");
        platform::ClearFileFaults();
        EXPECT_EQ(Run(), kExitOk) << stderr_;
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0");
        folder_.Write("Tavri.version", "1.0");
    }
}

TEST_F(UpdateRun, AFailedFirstAttemptIsRetriedAndItsMessageStaysInTheRunsErrorText) {
    platform::InjectFileFault(platform::FileFault::Write);
    EXPECT_EQ(Run(), kExitOk) << stderr_;
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "patcher-last-error.txt"));

    // The first file fails once on its size, the second twice on its digest alone: the report shows the
    // earlier message.
    server_->Publish("bad.tca", std::string(package_.size(), 'q'));
    server_->Publish("manifest.json",
                     "{\"version\":\"3.0\",\"clientVersion\":1,\"files\":[" +
                         FileJson("Tavri Classic", server_->Url("/flaky/Tavri%20Classic"), client_ + "#") + "," +
                         FileJson("Tavri.tca", server_->Url("/ok/bad.tca"), package_) + "]}");
    server_->Publish("Tavri Classic", client_ + "#");
    folder_.Write("Tavri.tca", "old package");
    EXPECT_EQ(Run(), kExitDownloadFailed);
    std::string report = TempFolder::Read(folder_ / "patcher-last-error.txt");
    EXPECT_NE(report.find("Received SHA256: " + UpperAscii(Sha(std::string(package_.size(), 'q')))), std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\nDownload detail: Ukuran file update tidak cocok: Tavri Classic"), std::string::npos)
        << report;
}

TEST_F(UpdateRun, SecondHolderOfTheFolderIsRefused) {
    platform::FolderLock other;
    ASSERT_EQ(platform::LockFolder(folder_.path(), platform::kPatcherLockFileName, other),
              platform::FolderLockResult::Acquired);
    EXPECT_EQ(Run(), kExitAlreadyRunning);
    EXPECT_NE(stderr_.find("Patcher untuk folder ini sedang berjalan. Tunggu hingga selesai."), std::string::npos);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), "old package");
}

TEST_F(UpdateRun, ALockThatCannotBeMadeOffersTheInstalledClient) {
    // A dangling link where the lock file belongs: the lock cannot be made, and no other patcher holds it.
    std::filesystem::create_symlink(folder_ / "gone", folder_ / ".patcher.lock");
    for (const char* answer : {"no", "yes"}) {
        ScopedEnv choice("TAVRI_ASSUME_ANSWER", answer);
        EXPECT_EQ(Run(), std::string(answer) == "no" ? kExitFetchFailed : kExitOk) << answer;
        EXPECT_EQ(stderr_.find("sedang berjalan"), std::string::npos) << stderr_;
        EXPECT_NE(stderr_.find("Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang."
                               "\n\nJalankan client yang sudah terpasang?"),
                  std::string::npos)
            << stderr_;
    }
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), "old package");
    EXPECT_FALSE(std::filesystem::exists(folder_ / ".update"));
}

// While the game runs from the folder, the patcher never starts a second one. Where it would ask, the reason alone is
// said, and the run ends as "Tidak" would end it; a run that leaves the install up to date, whether it put a new
// package in (which Linux lets it replace under the running game) or found every file current, says so, and that the
// running game takes the update at its next start, and the run is done.
TEST_F(UpdateRun, WhileTheGameRunsNoSecondOneIsOfferedOrStarted) {
    ScopedEnv choice("TAVRI_ASSUME_ANSWER", "yes");
    std::filesystem::copy_file("/bin/sleep", folder_ / "Tavri Classic",
                               std::filesystem::copy_options::overwrite_existing);
    platform::StartedProcess game;
    std::string error;
    ASSERT_TRUE(platform::StartProcess(folder_ / "Tavri Classic", {"60"}, folder_.path(), &game, &error)) << error;
    for (int i = 0; i < 200 && platform::ProgramRunningInside(folder_.path()).empty(); ++i) ::usleep(10000);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* manifest;
        int code;
        std::string said;
    };
    const Case cases[] = {
        {"a manifest that cannot be fetched", [&] { server_->Publish("manifest.json", ""); }, "/manifest.json",
         kExitFetchFailed, "Tavri Classic Patcher: Server patch mengirim manifest kosong.\n"},
        {"a lock that cannot be made",
         [&] {
             std::filesystem::remove(folder_ / ".patcher.lock");
             std::filesystem::create_symlink(folder_ / "gone", folder_ / ".patcher.lock");
         },
         "/manifest.json", kExitFetchFailed,
         "Tavri Classic Patcher: Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.\n"},
        {"an update of the package",
         [&] {
             std::filesystem::remove(folder_ / ".patcher.lock");
             server_->Publish("package.json", "{\"version\":\"2.0\",\"clientVersion\":1,\"files\":[" +
                                                  FileJson("Tavri.tca", server_->Url("/ok/Tavri.tca"), package_) +
                                                  "]}");
         },
         "/package.json", kExitOk,
         "Tavri Classic Patcher: Pembaruan sudah terpasang. Tavri Classic sedang berjalan dan memakai pembaruan ini "
         "saat dijalankan kembali.\n"},
        {"every file current", [] {}, "/package.json", kExitOk,
         "Tavri Classic Patcher: Client sudah versi terbaru. Tavri Classic sudah berjalan.\n"},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(Run(true, c.manifest), c.code) << c.what << stderr_;
        EXPECT_NE(stderr_.find(c.said), std::string::npos) << c.what << stderr_;
        EXPECT_EQ(stderr_.find("Jalankan client yang sudah terpasang?"), std::string::npos) << c.what << stderr_;
        EXPECT_EQ(stderr_.find("tidak dapat dijalankan"), std::string::npos) << c.what << stderr_;
        PublishRelease();
    }
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0");
    ::kill(game.pid, SIGTERM);
    platform::WaitForProcess(game);
}

// A client that ends at once at its start (the system's loader misses a library, a damaged one ends it by a signal,
// it cannot be started at all) is told in a box with what it printed and why, and the run ends with the code of a
// client that could not be started: 4 when every file was current, 10 after an update, the code of "Tidak" after the
// question. A client that runs on is left to run after a short watch; one that ends at once by itself with 0 started.
TEST_F(UpdateRun, AClientThatEndsAtOnceIsToldWithWhatItPrinted) {
    server_->Publish("package.json", "{\"version\":\"2.0\",\"clientVersion\":1,\"files\":[" +
                                         FileJson("Tavri.tca", server_->Url("/ok/Tavri.tca"), package_) + "]}");
    // A real loader failure: a copy of a system program that needs a library no system has.
    std::string program = TempFolder::Read("/bin/true");
    for (std::size_t at = program.find(std::string("libc.so.6\0", 10)); at != std::string::npos;
         at = program.find(std::string("libc.so.6\0", 10), at)) {
        program.replace(at, 9, "libc.so.0");
    }
    const std::string not_started = "Tavri Classic Patcher: Tavri Classic tidak dapat dijalankan.\n";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string said;
    };
    const Case cases[] = {
        {"a library missing",
         [&] {
             folder_.Write("Tavri Classic", program);
             std::filesystem::permissions(folder_ / "Tavri Classic", std::filesystem::perms(0755));
         },
         not_started +
             "Pustaka yang dibutuhkan tidak dapat dimuat: libc.so.0.\nClient berhenti saat mulai (kode "
             "keluar 127).\n\n" +
             platform::PathText(folder_ / "Tavri Classic") +
             ": error while loading shared libraries: libc.so.0: cannot open shared object file: No such file or "
             "directory\n"},
        {"a signal",
         [&] {
             folder_.Write("Tavri Classic", "#!/bin/sh\necho 'damaged' >&2\nkill -BUS $$\n");
             std::filesystem::permissions(folder_ / "Tavri Classic", std::filesystem::perms(0755));
         },
         not_started + "Client berhenti saat mulai (sinyal 7).\n\ndamaged\n"},
        {"no client", [&] { std::filesystem::remove(folder_ / "Tavri Classic"); },
         not_started + "cannot start " + platform::PathText(folder_ / "Tavri Classic") +
             ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        c.arrange();
        for (const bool updated : {false, true}) {
            folder_.Write("Tavri.tca", updated ? "old package" : package_);
            EXPECT_EQ(Run(true, "/package.json"),
                      updated ? kExitClientNotStartedUpdated : kExitClientNotStartedUpToDate)
                << c.what << stderr_;
            EXPECT_NE(stderr_.find(c.said), std::string::npos) << c.what << stderr_;
            EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
        }
        // "Ya" to the installed client, which then does not start: the code of "Tidak".
        ScopedEnv yes("TAVRI_ASSUME_ANSWER", "yes");
        EXPECT_EQ(Run(true, "/404/package.json"), kExitFetchFailed) << c.what << stderr_;
        EXPECT_NE(stderr_.find(c.said), std::string::npos) << c.what << stderr_;
    }

    // The client ignores SIGPIPE from its start, as the patcher does: what it writes on its error stream once the
    // watch is over fails, and it runs on.
    const std::string runs_on =
        "#!/bin/sh\ntrap '' PIPE\necho early >&2\nsleep 3\necho late >&2\n"
        "echo on > \"$(dirname \"$0\")/ran-on\"\n";
    for (const std::string& client : {std::string("#!/bin/sh\nexit 0\n"), runs_on}) {
        folder_.Write("Tavri Classic", client);
        std::filesystem::permissions(folder_ / "Tavri Classic", std::filesystem::perms(0755));
        const std::uint64_t before = platform::MonotonicMs();
        EXPECT_EQ(Run(true, "/package.json"), kExitOk) << client << stderr_;
        const std::uint64_t took = platform::MonotonicMs() - before;
        EXPECT_EQ(stderr_.find("tidak dapat dijalankan"), std::string::npos) << stderr_;
        EXPECT_LT(took, kClientWatchMs + 2500u) << client;
        if (client == runs_on) {
            // Watched, its early words passed on, then let go.
            EXPECT_GE(took, kClientWatchMs);
            EXPECT_NE(stderr_.find("early\n"), std::string::npos) << stderr_;
            bool ran_on = false;
            for (int i = 0; i < 200 && !ran_on; ++i) {
                ran_on = std::filesystem::exists(folder_ / "ran-on");
                if (!ran_on) ::usleep(50000);
            }
            EXPECT_TRUE(ran_on);
        }
    }
}

TEST_F(UpdateRun, ADiskThatFillsDuringADownloadSaysHowMuchTheUpdateNeeds) {
    // 16 MiB + 70017 bytes of downloads.
    const std::string full_text = "Pembaruan membutuhkan 17 MB ruang kosong. Kosongkan ruang lalu coba kembali.";
    struct Case {
        platform::FileFault fault;
        int skip;  // calls of that operation that pass first
        int error;
        std::string file;
    };
    // The client's body is one write; the package's first write, the package's flush (the client's passes), and a
    // quota at the close of the first file.
    const Case cases[] = {
        {platform::FileFault::Write, 0, ENOSPC, "Tavri Classic"},
        {platform::FileFault::Write, 1, ENOSPC, "Tavri.tca"},
        {platform::FileFault::Fsync, 1, ENOSPC, "Tavri.tca"},
        {platform::FileFault::Close, 0, EDQUOT, "Tavri Classic"},
    };
    for (const Case& c : cases) {
        platform::InjectFileFault(c.fault, c.skip, c.error);
        EXPECT_EQ(Run(), kExitNoSpace) << c.file << stderr_;
        EXPECT_NE(stderr_.find("Disk penuh saat mengunduh " + c.file + ".\n" + full_text), std::string::npos)
            << stderr_;
        EXPECT_EQ(stderr_.find("patcher-last-error.txt"), std::string::npos) << stderr_;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "patcher-last-error.txt"));
        // Nothing was replaced, and the downloads gave their space back.
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), "old client");
        EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), "old package");
        EXPECT_FALSE(std::filesystem::exists(folder_ / ".update")) << c.file;
        platform::ClearFileFaults();
    }
}

TEST(UpdateRunParts, DownloadAddressesVersionLinesAndFreeSpace) {
    std::string digest(64, 'A');
    EXPECT_EQ(BuildDownloadUrl("https://h/f", digest, 1), "https://h/f?tvhash=" + digest + "&attempt=1");
    EXPECT_EQ(BuildDownloadUrl("https://h/f?a=b", digest, 2), "https://h/f?a=b&tvhash=" + digest + "&attempt=2");
    // A fragment is never sent: the parameters go before it.
    EXPECT_EQ(BuildDownloadUrl("https://h/f#x?y", digest, 1), "https://h/f?tvhash=" + digest + "&attempt=1#x?y");

    TempFolder folder;
    EXPECT_EQ(ReadLocalVersion(folder.path()), "");
    for (auto [text, line] : {std::pair{"1.0\r\nmore", "1.0\r"}, {"1.0", "1.0"}, {"\n1.0", ""}}) {
        folder.Write("Tavri.version", text);
        EXPECT_EQ(ReadLocalVersion(folder.path()), line) << text;
    }
    ASSERT_TRUE(WriteLocalVersion(folder.path(), "2.0 beta"));
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.version"), "2.0 beta");

    std::vector<UpdateFileEntry> downloads(2);
    downloads[0].size = 10;
    downloads[1].size = kMaxUpdateFileSize;
    std::uint64_t needed = kFreeSpaceReserve + 10 + kMaxUpdateFileSize;
    EXPECT_EQ(FreeSpaceNeeded(downloads), needed);
    EXPECT_TRUE(EnoughFreeSpace(needed, downloads));
    EXPECT_FALSE(EnoughFreeSpace(needed - 1, downloads));
    // Rounded up, so that freeing what the text says is always enough.
    for (auto [bytes, text] : {std::pair<std::uint64_t, const char*>{1, "1 MB"},
                               {1048576, "1 MB"},
                               {1048577, "2 MB"},
                               {needed, "8589934609 MB"}}) {
        EXPECT_EQ(MegabytesText(bytes), text) << bytes;
    }
}

TEST(PatcherEntry, CommandLineModes) {
    struct Case {
        std::vector<std::string> arguments;
        PatcherMode mode;
        std::string url;  // the manifest address of update mode, or the argument of a validation mode
        bool start_client;
    };
    const std::string built_in = BuiltInManifestUrl();
    const Case cases[] = {
        {{}, PatcherMode::Update, built_in, true},
        {{"--validate-manifest-url", "https://a/m"}, PatcherMode::ValidateManifestUrl, "https://a/m", true},
        {{"--validate-manifest-url", "https://a/m", "x"}, PatcherMode::Update, built_in, true},
        {{"--validate-manifest", "m.json"}, PatcherMode::ValidateManifestFile, "m.json", true},
        {{"--self-test", "--check-only"}, PatcherMode::SelfTest, built_in, true},
        {{"x", "--self-test"}, PatcherMode::Update, built_in, true},
        {{"--check-only"}, PatcherMode::Update, built_in, false},
        {{"--manifest", "https://a/m", "--check-only"}, PatcherMode::Update, "https://a/m", false},
        {{"--manifest"}, PatcherMode::Update, built_in, true},
        {{"--manifest", "--check-only"}, PatcherMode::Update, "--check-only", true},
        {{"--CHECK-ONLY"}, PatcherMode::Update, built_in, true},
    };
    for (const Case& c : cases) {
        PatcherCommand command = ParsePatcherCommandLine(c.arguments);
        std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(command.mode, c.mode) << what;
        bool validation = c.mode == PatcherMode::ValidateManifestUrl || c.mode == PatcherMode::ValidateManifestFile;
        EXPECT_EQ(validation ? command.argument : command.manifest_url, c.url) << what;
        EXPECT_EQ(command.start_client, c.start_client) << what;
    }
    EXPECT_EQ(built_in, TAVRI_EXPECTED_MANIFEST_URL);
    EXPECT_EQ(built_in.rfind("https://", 0), 0u);
    EXPECT_NE(built_in.find(".invalid/internal-patch-test/manifest.json"), std::string::npos);
}

TEST(PatcherEntry, EscapingExceptionsBecomeABoxAndTheirExitCode) {
    ScopedEnv headless("SDL_VIDEODRIVER", "dummy");
    struct Case {
        std::function<int()> run;
        int code;
        std::string text;
    };
    const Case cases[] = {
        {[] { return 8; }, 8, ""},
        {[]() -> int {
             throw std::filesystem::filesystem_error("cannot look up", std::error_code(5, std::generic_category()));
         },
         20, "Patcher berhenti karena kesalahan internal:\n\nfilesystem error: cannot look up: Input/output error"},
        {[]() -> int { throw std::runtime_error("bad \xFF bytes"); }, 20,
         "Patcher berhenti karena kesalahan internal:\n\nKesalahan internal tidak dikenal."},
        {[]() -> int { throw std::runtime_error(""); }, 20,
         "Patcher berhenti karena kesalahan internal:\n\nKesalahan internal tidak dikenal."},
        {[]() -> int { throw 42; }, 21, "Patcher berhenti karena kesalahan internal."},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunGuarded(c.run), c.code);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, c.text.empty() ? "" : "Tavri Classic Patcher: " + c.text + "\n");
    }
}

TEST(PatcherEntry, SelfTestHoldsAndLeavesNothingBehind) {
    TempFolder temp;
    ScopedEnv tmpdir("TMPDIR", temp.path().c_str());
    EXPECT_EQ(RunPatcherSelfTest(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

}  // namespace
