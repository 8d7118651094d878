#include "installer/install_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "common/entry_places.h"
#include "installer/install_folder.h"
#include "platform/desktop.h"
#include "platform/folder_lock.h"
#include "platform/uninstall_record.h"
#include "tests/installer/linux_fixtures.h"
#include "tests/installer/payload_fixture.h"
#include "tests/installer/user_folders.h"

namespace fs = std::filesystem;

namespace {

TEST(NormalizeInstallFolder, AlwaysEndsInTheGamesOwnFolder) {
    struct Case {
        const char* typed;
        const char* folder;
    } cases[] = {
        {"/games", "/games/Tavri Classic"},
        {"/games/tavri classic", "/games/tavri classic"},
        {"/games/tavri classic/", "/games/tavri classic/Tavri Classic"},
        {"/games/./x/../", "/games/Tavri Classic"},
        {"//games//x", "/games/x/Tavri Classic"},
        {"/", "/Tavri Classic"},
        {"/home/ü/Spiele", "/home/ü/Spiele/Tavri Classic"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeInstallFolder(c.typed), c.folder) << c.typed;
}

TEST(ReadDisplayVersion, TakesAValidFirstLineOrTheDefault) {
    struct Case {
        const char* content;  // nullptr: no file
        const char* version;
    } cases[] = {
        {"1.0.9\r\n", "1.0.9"},
        {"2.1\nsecond line", "2.1"},
        {"12345678901234567890123456789012", "12345678901234567890123456789012"},
        {"123456789012345678901234567890123", "1.0.4"},
        {"1.0a", "1.0.4"},
        {"", "1.0.4"},
        {"1.0\r\r\n", "1.0.4"},
        {" 1.0", "1.0.4"},
        {nullptr, "1.0.4"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        if (c.content) dir.Write("Tavri.version", c.content);
        EXPECT_EQ(ReadDisplayVersion(dir.path()), c.version) << (c.content ? c.content : "(none)");
    }
}

struct Install {
    bool ok = false;
    std::string error;
};

Install RunWith(const UserFolders& user, const std::vector<PayloadEntry>& entries, const std::string& folder,
                bool desktop = true, bool menu = true, std::vector<LauncherNotMade>* not_made = nullptr) {
    fs::path installer = user.root / "setup";
    std::string error;
    EXPECT_TRUE(WriteInstaller("/bin/true", entries, installer, error)) << error;
    Install result;
    result.ok = RunInstall(installer, {folder, desktop, menu}, {}, result.error, not_made);
    return result;
}

TEST(RunInstall, InstallsRegistersAndCreatesBothLaunchers) {
    UserFolders user;
    const std::string folder = (user.root / "Games" / "Tavri Classic").string();
    Install run = RunWith(user, ReleaseEntries(), folder);
    ASSERT_TRUE(run.ok) << run.error;

    EXPECT_TRUE(fs::is_directory(fs::path(folder) / "maps"));
    platform::UninstallRecord record;
    ASSERT_TRUE(platform::ReadUninstallRecord(record));
    EXPECT_EQ(record.display_name, "Tavri Classic");
    EXPECT_EQ(record.display_version, "1.0.9");
    EXPECT_EQ(record.publisher, "Tavri Classic");
    EXPECT_EQ(record.install_location, folder);
    EXPECT_EQ(record.display_icon, folder + "/Tavri Classic,0");
    EXPECT_EQ(record.uninstall_string, "\"" + folder + "/Uninstall Tavri Classic\" --uninstall");
    EXPECT_EQ(record.no_modify, 1u);
    EXPECT_EQ(record.no_repair, 1u);
    // The fixed order of the eight values.
    EXPECT_NE(TempFolder::Read(user.Record()).find("DisplayName=Tavri Classic\nDisplayVersion=1.0.9\nPublisher="),
              std::string::npos);

    for (const fs::path& launcher : {user.Desktop() / "Tavri Classic.desktop", user.Menu() / "Tavri Classic.desktop"}) {
        ASSERT_TRUE(fs::exists(launcher)) << launcher;
        std::string text = TempFolder::Read(launcher);
        EXPECT_NE(text.find("Exec=\"" + folder + "/Tavri Classic Patcher\"\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Path=" + folder + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Icon=" + folder + "/Tavri Classic.png\n"), std::string::npos) << text;
        std::string report;
        EXPECT_TRUE(DesktopFileValid(launcher, &report)) << report;
    }
}

TEST(RunInstall, AMissingRuntimeFileFailsBeforeAnythingIsWritten) {
    UserFolders user;
    const std::string folder = (user.root / "Tavri Classic").string();
    Install run = RunWith(user, ReleaseEntries(""), folder);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "Verifikasi hasil instalasi gagal: runtime tidak lengkap. Tidak ada: Tavri.version");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(user.Record()));
    EXPECT_FALSE(fs::exists(user.Desktop() / "Tavri Classic.desktop"));
    EXPECT_FALSE(fs::exists(user.Menu() / "Tavri Classic.desktop"));
}

// A launcher that cannot be made (the desktop folder a file, a menu folder that refuses it) does not fail the install;
// it is named with its reason, and the box at the end says which one is missing.
TEST(RunInstall, ClearedBoxesMakeNoLauncherAndAFailingLauncherIsToldButDoesNotFail) {
    UserFolders user;
    std::vector<LauncherNotMade> not_made;
    Install run = RunWith(user, ReleaseEntries(), (user.root / "Tavri Classic").string(), false, false, &not_made);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_FALSE(fs::exists(user.Desktop()));
    EXPECT_FALSE(fs::exists(user.Menu() / "Tavri Classic.desktop"));
    EXPECT_TRUE(not_made.empty());

    struct Case {
        const char* what;
        std::string blocked;  // below the home folder: a file where the desktop folder goes, else a folder
        platform::ShellFolder missing;
        const char* box;  // the line of the box that names it
    } cases[] = {
        {"the desktop folder a file", "Desktop", platform::ShellFolder::Desktop,
         "Shortcut di Desktop tidak dapat dibuat:\n"},
        {"a folder where the menu launcher goes", ".local/share/applications/Tavri Classic.desktop",
         platform::ShellFolder::ApplicationsMenu, "Shortcut di Start Menu tidak dapat dibuat:\n"},
    };
    for (const Case& c : cases) {
        UserFolders other;
        if (c.missing == platform::ShellFolder::Desktop) {
            other.root.Write("home/" + c.blocked, "not a folder");
        } else {
            fs::create_directories(other.home / c.blocked);
        }
        const std::string folder = (other.root / "Tavri Classic").string();
        not_made.clear();
        Install second = RunWith(other, ReleaseEntries(), folder, true, true, &not_made);
        EXPECT_TRUE(second.ok) << c.what << ": " << second.error;
        ASSERT_EQ(not_made.size(), 1u) << c.what;
        EXPECT_EQ(not_made[0].where, c.missing) << c.what;
        EXPECT_NE(not_made[0].reason.find((other.home / c.blocked).string()), std::string::npos)
            << c.what << ": " << not_made[0].reason;
        const fs::path made = c.missing == platform::ShellFolder::Desktop ? other.Menu() : other.Desktop();
        EXPECT_TRUE(fs::exists(made / "Tavri Classic.desktop")) << c.what;
        EXPECT_EQ(InstalledText(folder, not_made), "Tavri Classic berhasil dipasang di:\n\n" + folder + "\n\n" + c.box +
                                                       not_made[0].reason + "\n\nKlik Selesai untuk menutup installer.")
            << c.what;
    }
}

TEST(RunInstall, InstallingAgainOverwritesPayloadFilesAndKeepsOthers) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    ASSERT_TRUE(RunWith(user, ReleaseEntries("1.0.9\n"), folder.string()).ok);
    user.root.Write("Tavri Classic/config/server.ini", "mine");
    user.root.Write("Tavri Classic/Tavri.tca", "changed");
    ASSERT_TRUE(RunWith(user, ReleaseEntries("1.1.0\n"), folder.string()).ok);
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), std::string(5000, 'p'));
    EXPECT_EQ(TempFolder::Read(folder / "config" / "server.ini"), "mine");
    platform::UninstallRecord record;
    ASSERT_TRUE(platform::ReadUninstallRecord(record));
    EXPECT_EQ(record.display_version, "1.1.0");
}

// A damaged installer makes nothing at all: no folder, no record, no launcher.
TEST(RunInstall, ADamagedInstallerMakesNothing) {
    UserFolders user;
    const fs::path installer = user.root / "setup";
    std::string error;
    ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(), installer, error)) << error;
    std::string bytes = TempFolder::Read(installer);
    const std::size_t at = bytes.find(std::string(5000, 'p')) + 2500;
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    user.root.Write("setup", bytes);
    const std::string folder = (user.root / "Games" / "Tavri Classic").string();
    Install run;
    run.ok = RunInstall(installer, {folder, true, true}, {}, run.error);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "Payload installer rusak: SHA-256 tidak cocok. Unduh ulang installer.");
    EXPECT_FALSE(fs::exists(user.root / "Games"));
    EXPECT_FALSE(fs::exists(user.Record()));
    EXPECT_FALSE(fs::exists(user.Desktop()));
    EXPECT_FALSE(fs::exists(user.Menu()));
}

// A payload may hold what a packager ships that make-installer does not write: two records for one file (the later
// one's bytes stay) and map cache files in the maps folder that the install makes (also when it is there already).
TEST(RunInstall, TakesRepeatedNamesAndMapCacheFiles) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    std::vector<PayloadEntry> entries = ReleaseEntries();
    entries.push_back({"maps/lod1.map", {}, "map cache"});
    entries.push_back({"Tavri.tca", {}, "the later package"});
    std::string body = payload_fixture::Index(static_cast<std::uint32_t>(entries.size()));
    for (const PayloadEntry& entry : entries) body += payload_fixture::Record(entry.name, entry.bytes);
    const fs::path installer = user.root.Write("setup", payload_fixture::Installer(body));
    for (int run = 0; run < 2; ++run) {  // the second over the first, whose maps folder is there
        Install result;
        result.ok = RunInstall(installer, {folder.string(), false, false}, {}, result.error);
        ASSERT_TRUE(result.ok) << run << ": " << result.error;
        EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), "the later package");
        EXPECT_EQ(TempFolder::Read(folder / "maps" / "lod1.map"), "map cache");
        EXPECT_TRUE(fs::exists(user.Record()));
    }
}

// Runs an install in a child process that is killed (SIGKILL: a power cut, a logout, kill -9) while it writes a file
// into `writing`, with its temporary file there.
void InstallKilledWhileWriting(const UserFolders& user, const std::vector<PayloadEntry>& entries,
                               const fs::path& folder, const fs::path& writing) {
    const fs::path installer = user.root / "killed-setup";
    std::string error;
    ASSERT_TRUE(WriteInstaller("/bin/true", entries, installer, error)) << error;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto kill_when_writing = [&](unsigned) {
            std::error_code ec;
            for (fs::directory_iterator it(writing, ec), end; !ec && it != end; it.increment(ec)) {
                if (IsExtractionLeftover(it->path().filename().string())) ::kill(::getpid(), SIGKILL);
            }
        };
        RunInstall(installer, {folder.string(), false, false}, kill_when_writing, error);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the install ended before it wrote into " << writing;
}

// The next install, whatever its payload holds, removes every temporary file that killed installs left anywhere in
// the folder, and the folders that they made and that hold nothing else. A folder that was there before stays, and
// nothing is removed through a link.
TEST(RunInstall, RemovesWhatKilledInstallsLeftAnywhereInTheFolder) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    fs::create_directories(folder / "Notes");  // the player's, empty
    user.root.Write("outside/.tavri-extract-0123456789abcdef", "not under the install folder");
    fs::create_directory_symlink(user.root / "outside", folder / "linked");
    std::vector<PayloadEntry> first = ReleaseEntries();
    first.push_back({"Notes/readme.txt", {}, "notes"});
    InstallKilledWhileWriting(user, first, folder, folder / "Notes");
    std::vector<PayloadEntry> second = ReleaseEntries();
    second.push_back({"zz/yy/big.bin", {}, std::string(3 << 20, 'b')});
    InstallKilledWhileWriting(user, second, folder, folder / "zz" / "yy");
    user.root.Write("Tavri Classic/data/old/.tavri-extract-fedcba9876543210", "left by an older installer");
    EXPECT_FALSE(IsForeignFolder(folder.string()));

    ASSERT_TRUE(RunWith(user, ReleaseEntries(), folder.string()).ok);
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (IsExtractionLeftover(entry.path().filename().string())) left.push_back(entry.path().string());
    }
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_FALSE(fs::exists(folder / "zz"));
    EXPECT_TRUE(fs::is_directory(folder / "Notes"));
    EXPECT_TRUE(fs::is_directory(folder / "data" / "old"));  // who made it is not known: it stays
    EXPECT_TRUE(fs::exists(user.root / "outside" / ".tavri-extract-0123456789abcdef"));
}

// Nor does it reach into another file system or a bind mount inside the folder.
TEST(RunInstall, RemovesNoLeftoverBeyondAMount) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    const fs::path shown = user.root.Write("shared/.tavri-extract-0123456789abcdef", "another mount's");
    const int status = InPrivateMounts([&] {
        fs::create_directories(folder / "bound");
        fs::create_directories(folder / "disk");
        if (::mount((user.root / "shared").c_str(), (folder / "bound").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount("tmpfs", (folder / "disk").c_str(), "tmpfs", 0, "size=1m") != 0) {
            return false;
        }
        std::ofstream(folder / "disk" / ".tavri-extract-fedcba9876543210") << "on the other disk";
        const bool installed = RunWith(user, ReleaseEntries(), folder.string()).ok;
        return installed && fs::exists(folder / "disk" / ".tavri-extract-fedcba9876543210");
    });
    if (status == 77) GTEST_SKIP() << "this sandbox does not allow a private mount namespace";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(shown));
}

// A killed install leaves its temporary files; the folder is then no stranger's, and the next install removes them.
TEST(RunInstall, TakesBackAnInterruptedInstallsLeftovers) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    user.root.Write("Tavri Classic/.tavri-extract-0123456789abcdef", "half a package");
    user.root.Write("Tavri Classic/data/.tavri-extract-fedcba9876543210", "half an archive");
    user.root.Write("Tavri Classic/new/.tavri-extract-fedcba9876543210-1", "in a folder the install made");
    EXPECT_FALSE(IsForeignFolder(folder.string()));
    user.root.Write("Tavri Classic/.tavri-extract-mine", "a name of the player's own");
    EXPECT_TRUE(IsForeignFolder(folder.string()));
    fs::remove(folder / ".tavri-extract-mine");

    std::vector<PayloadEntry> entries = ReleaseEntries();
    entries.push_back({"data/Xint.dat", {}, "archive"});
    ASSERT_TRUE(RunWith(user, entries, folder.string()).ok);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        EXPECT_FALSE(IsExtractionLeftover(entry.path().filename().string())) << entry.path();
    }
    EXPECT_FALSE(fs::exists(folder / "new"));
    EXPECT_EQ(TempFolder::Read(folder / "data" / "Xint.dat"), "archive");
}

// A disk too small is told before anything is written, with the space needed; one that fills up half-way (another
// program took the space) takes back what the run wrote, so that nothing is left that no uninstaller knows of.
TEST(RunInstall, AFullDiskSaysHowMuchIsNeededAndLeavesNothing) {
    UserFolders user;
    std::vector<PayloadEntry> entries = ReleaseEntries();
    entries.push_back({"data/big.dat", {}, std::string(3 << 20, 'b')});
    const int status = InPrivateMounts([&] {
        const fs::path disk = user.root / "disk";
        fs::create_directory(disk);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
        const std::string folder = (disk / "Games" / "Tavri Classic").string();
        Install run = RunWith(user, entries, folder);
        return !run.ok &&
               run.error.starts_with("Ruang disk tidak cukup untuk memasang Tavri Classic di:\n" + folder +
                                     "\n\nDiperlukan 4 MB, tersedia ") &&
               run.error.ends_with(" MB. Kosongkan ruang disk lalu coba lagi.") && fs::is_empty(disk);
    });
    if (status == 77) GTEST_SKIP() << "this sandbox does not allow a private mount namespace";
    EXPECT_EQ(status, 0);

    // Half-way: the third file's write finds the disk full.
    const fs::path folder = user.root / "Games" / "Tavri Classic";
    const fs::path installer = user.root / "setup";
    std::string error;
    ASSERT_TRUE(WriteInstaller("/bin/true", entries, installer, error)) << error;
    const auto install_with_full_disk_at = [&](int write) {
        platform::InjectFileFault(platform::FileFault::Write, write, ENOSPC);
        Install run;
        run.ok = RunInstall(installer, {folder.string(), true, true}, {}, run.error);
        platform::ClearFileFaults();
        return run;
    };
    Install run = install_with_full_disk_at(2);
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.error.starts_with("Ruang disk tidak cukup untuk memasang Tavri Classic di:\n" + folder.string() +
                                      "\n\nDiperlukan 4 MB, tersedia "))
        << run.error;
    EXPECT_FALSE(fs::exists(user.root / "Games"));
    EXPECT_FALSE(fs::exists(user.Record()));

    // Over an earlier install, what the run added goes and the earlier install's own files stay.
    ASSERT_TRUE(RunWith(user, ReleaseEntries(), folder.string()).ok);
    user.root.Write("Games/Tavri Classic/config/server.ini", "mine");
    ASSERT_TRUE(WriteInstaller("/bin/true", entries, installer, error)) << error;
    EXPECT_FALSE(install_with_full_disk_at(6).ok);
    EXPECT_FALSE(fs::exists(folder / "data"));
    EXPECT_EQ(TempFolder::Read(folder / "config" / "server.ini"), "mine");
    EXPECT_TRUE(fs::exists(folder / "Uninstall Tavri Classic"));
    EXPECT_TRUE(fs::exists(user.Record()));
}

// Installing over a game that runs, or while a patcher updates the folder, changes nothing and says so: Windows
// keeps a running program's file, on Linux the game would find its package swapped under it, and the patcher's
// files would mix with the installer's.
TEST(RunInstall, RefusesAGameThatRunsAndAPatcherAtWork) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    user.root.Write("Tavri Classic/Tavri.tca", "old package");
    {
        RunningProgram game(folder / "Tavri Classic");
        Install run = RunWith(user, ReleaseEntries(), folder.string());
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.error, "Tavri Classic masih berjalan:\n" + (folder / "Tavri Classic").string() +
                                 "\n\nTutup Tavri Classic lalu coba lagi. Belum ada file yang diubah.");
    }
    EXPECT_FALSE(fs::exists(folder / ".patcher.lock"));  // none was there, none is left
    {
        platform::FolderLock patcher;
        ASSERT_EQ(platform::LockFolder(folder, platform::kPatcherLockFileName, patcher),
                  platform::FolderLockResult::Acquired);
        Install run = RunWith(user, ReleaseEntries(), folder.string());
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.error, "Patcher Tavri Classic sedang memperbarui folder ini:\n" + folder.string() +
                                 "\n\nTunggu sampai patcher selesai, lalu coba lagi. Belum ada file yang diubah.");
    }
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), "old package");
    EXPECT_TRUE(RunWith(user, ReleaseEntries(), folder.string()).ok);
}

TEST(RunInstall, AFolderThatCannotBeMadeNamesTheReason) {
    UserFolders user;
    user.root.Write("blocker", "a file where a folder should be");
    const std::string folder = (user.root / "blocker" / "Tavri Classic").string();
    Install run = RunWith(user, ReleaseEntries(), folder);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error.rfind("Folder instalasi tidak dapat dibuat:\n" + folder + "\n\n", 0), 0u) << run.error;
}

// The install keeps refusing to write through a link, and says so, word for word, naming it: an install folder that is
// a link (to a folder or to nothing), and on a reinstall a map cache moved to another disk and linked in its place or a
// package linked from elsewhere. Each is found before anything is written: the earlier install keeps every file as it
// was, and the link and what it leads to stay as they were.
TEST(RunInstall, ALinkInTheWayIsNamedBeforeAnythingIsWritten) {
    const std::string folder_link[] = {
        "Folder tujuan adalah tautan simbolik:\n",
        "\n\nInstaller tidak memasang melalui tautan. Pilih folder yang dituju tautan itu atau folder lain, lalu coba "
        "lagi."};
    const std::string inside_folder_link[] = {
        "Folder di dalam folder instalasi adalah tautan simbolik:\n",
        "\n\nInstaller tidak menulis melalui tautan. Hapus tautan itu (isinya tetap di tempat yang dituju), lalu coba "
        "lagi."};
    const std::string inside_file_link[] = {
        "File di dalam folder instalasi adalah tautan simbolik:\n",
        "\n\nInstaller tidak menulis melalui tautan. Hapus tautan itu (file yang dituju tidak berubah), lalu coba "
        "lagi."};
    struct Case {
        const char* what;
        std::string link;    // below the folder the install goes into
        std::string target;  // below the test's folder; missing for a link to nothing
        bool earlier_install;
        const std::string* text;
    };
    const Case cases[] = {
        {"install folder", "Tavri Classic", "elsewhere", false, folder_link},
        {"dangling install folder", "Tavri Classic", "nowhere", false, folder_link},
        {"map cache", "Tavri Classic/maps", "elsewhere", true, inside_folder_link},
        {"package", "Tavri Classic/Tavri.tca", "elsewhere/lod1.cache", true, inside_file_link},
    };
    for (const Case& c : cases) {
        UserFolders user;
        const fs::path folder = user.root / "Games" / "Tavri Classic";
        fs::create_directories(folder.parent_path());
        std::map<std::string, std::string> earlier;
        if (c.earlier_install) {
            ASSERT_TRUE(RunWith(user, ReleaseEntries("1.0.9\n"), folder.string()).ok);
            fs::remove(folder / "maps");
            for (const auto& entry : fs::directory_iterator(folder)) {
                earlier[entry.path().filename().string()] = TempFolder::Read(entry.path());
            }
            fs::remove(user.root / "Games" / c.link);
        }
        user.root.Write("elsewhere/lod1.cache", "moved by the player");
        fs::create_symlink(user.root / c.target, user.root / "Games" / c.link);
        fs::remove(user.Record());
        std::vector<PayloadEntry> later = ReleaseEntries("1.1.0\n");
        later[0].bytes =
            "\x7f"
            "ELF the later client";
        Install run = RunWith(user, later, folder.string());
        EXPECT_FALSE(run.ok) << c.what;
        EXPECT_EQ(run.error, c.text[0] + (user.root / "Games" / c.link).string() + c.text[1]) << c.what;
        EXPECT_TRUE(fs::is_symlink(user.root / "Games" / c.link)) << c.what;
        EXPECT_EQ(TempFolder::Read(user.root / "elsewhere/lod1.cache"), "moved by the player") << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(user.root / "elsewhere"), fs::directory_iterator()), 1)
            << c.what;
        EXPECT_FALSE(fs::exists(user.Record())) << c.what;
        for (const auto& [name, bytes] : earlier) {
            if (fs::is_symlink(folder / name)) continue;
            EXPECT_EQ(TempFolder::Read(folder / name), bytes) << c.what << ": " << name;
        }
    }
}

TEST(UninstallRecord, RefusesLineBreaksAndAHomeInsideTheInstallFolder) {
    UserFolders user;
    platform::UninstallRecord record = MakeUninstallRecord((user.root / "Tavri Classic").string());
    record.install_location += "\nInjected=1";
    std::string error;
    EXPECT_FALSE(platform::WriteUninstallRecord(record, &error));
    EXPECT_FALSE(fs::exists(user.Record()));

    const fs::path folder = user.root / "Tavri Classic";
    ScopedEnv config("XDG_CONFIG_HOME", (folder / "settings").c_str());
    EXPECT_FALSE(WriteUninstallEntry(folder.string(), &error));
    EXPECT_FALSE(fs::exists(folder / "settings"));
}

// An installer killed between writing a settings file and its rename leaves a temporary file beside it; the next
// write of the record or a launcher removes it, and removing the record then takes its folder too.
TEST(UninstallRecord, AKilledRunsTemporaryFilesGoWithTheNextWrite) {
    UserFolders user;
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string suffix = ".tmp-" + std::to_string(ended);
    const fs::path folder = user.root / "Tavri Classic";
    const fs::path record_temp = user.root.Write("home/.config/tavri-classic/uninstall.ini" + suffix, "half");
    const fs::path launcher_temp = user.root.Write("home/Desktop/Tavri Classic.desktop" + suffix, "half");
    ASSERT_TRUE(WriteUninstallEntry(folder.string()));
    ASSERT_TRUE(CreateGameShortcut(user.Desktop() / "Tavri Classic.desktop", folder));
    EXPECT_FALSE(fs::exists(record_temp));
    EXPECT_FALSE(fs::exists(launcher_temp));

    user.root.Write("home/.config/tavri-classic/uninstall.ini" + suffix, "half");
    ASSERT_TRUE(platform::DeleteUninstallRecord());
    EXPECT_FALSE(fs::exists(user.Record().parent_path()));
}

TEST(UninstallRecord, LivesInTheUsersSettingsFolder) {
    UserFolders user;
    EXPECT_EQ(platform::UninstallRecordPath(), user.Record());
    {
        ScopedEnv config("XDG_CONFIG_HOME", (user.root / "cfg").c_str());
        EXPECT_EQ(platform::UninstallRecordPath(), user.root / "cfg/tavri-classic/uninstall.ini");
    }
    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/cfg");  // ignored, as the desktop's rules say
        EXPECT_EQ(platform::UninstallRecordPath(), user.Record());
    }
    ScopedEnv no_home("HOME", nullptr);
    EXPECT_TRUE(platform::UninstallRecordPath().empty());
}

TEST(DesktopFolders, FollowTheUsersDirectoryNames) {
    UserFolders user;
    EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::Desktop), user.Desktop());
    const std::string home = user.home.string();
    struct Case {
        std::string dirs;  // user-dirs.dirs
        fs::path desktop;  // empty: no desktop folder
    } cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", user.home / "Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch/\"\n", user.home / "Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        // Turned off: the home folder, in each way of writing it.
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", {}},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", {}},
        {"XDG_DESKTOP_DIR=\"$HOME/./\"\n", {}},
        {"XDG_DESKTOP_DIR=\"$HOME//\"\n", {}},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop/..\"\n", {}},
        {"XDG_DESKTOP_DIR=\"" + home + "/\"\n", {}},
    };
    for (const Case& c : cases) {
        user.root.Write("home/.config/user-dirs.dirs", c.dirs);
        EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::Desktop), c.desktop) << c.dirs;
    }
    {
        ScopedEnv slash_home("HOME", (home + "/").c_str());
        user.root.Write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME\"\n");
        EXPECT_TRUE(platform::ShellFolderPath(platform::ShellFolder::Desktop).empty());
    }
    // The file is read from $XDG_CONFIG_HOME when that is set.
    {
        ScopedEnv config("XDG_CONFIG_HOME", (user.root / "cfg").c_str());
        user.root.Write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::Desktop), user.home / "Bureau");
    }
    EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::ApplicationsMenu), user.Menu());
    ScopedEnv data("XDG_DATA_HOME", (user.root / "data").c_str());
    EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::ApplicationsMenu), user.root / "data/applications");
}

// Paths with blanks, quotes, dollar and percent signs, backslashes and UTF-8 reach the desktop unchanged.
TEST(DesktopLauncher, QuotesAwkwardPathsSoTheDesktopReadsThemBack) {
    struct Case {
        std::string path;
        std::string exec;  // the Exec value as written in the file
    } cases[] = {
        {"/games/Tavri Classic/Tavri Classic Patcher", "\"/games/Tavri Classic/Tavri Classic Patcher\""},
        {"/g/say \"hi\"/p", "\"/g/say \\\\\"hi\\\\\"/p\""},
        {"/g/$HOME/`id`/p", "\"/g/\\\\$HOME/\\\\`id\\\\`/p\""},
        {"/g/100%/p", "\"/g/100%%/p\""},
        {"/g/back\\slash/p", "\"/g/back\\\\\\\\slash/p\""},
        {"/home/ü/スタート/p", "\"/home/ü/スタート/p\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::QuoteDesktopExecArgument(c.path), c.exec) << c.path;
        TempFolder dir;
        platform::Shortcut shortcut;
        shortcut.target = c.path;
        shortcut.working_folder = fs::path(c.path).parent_path();
        shortcut.icon = fs::path(c.path).parent_path() / "icon.png";
        shortcut.name = "Tavri Classic";
        fs::path launcher = dir / "Tavri Classic.desktop";
        ASSERT_TRUE(platform::CreateShortcut(launcher, shortcut));
        std::string report;
        EXPECT_TRUE(DesktopFileValid(launcher, &report)) << c.path << "\n" << report;
        platform::Shortcut read;
        ASSERT_TRUE(platform::ReadShortcut(launcher, read)) << c.path;
        EXPECT_EQ(read.target, shortcut.target);
        EXPECT_EQ(read.working_folder, shortcut.working_folder);
    }
    platform::Shortcut broken;
    broken.target = "/g/line\nExec=evil";
    broken.name = "x";
    TempFolder dir;
    EXPECT_FALSE(platform::CreateShortcut(dir / "x.desktop", broken));
    EXPECT_FALSE(fs::exists(dir / "x.desktop"));
}

}  // namespace

namespace {

// Launchers that the uninstaller reads back, also ones a user or another program wrote.
TEST(DesktopLauncher, ReadsBackTheProgramItStartsAndItsFolder) {
    struct Case {
        const char* what;
        std::string text;
        bool read;
        std::string target;
        std::string folder;
    } cases[] = {
        {"as written here", "[Desktop Entry]\nType=Application\nExec=\"/g/T C/p\"\nPath=/g/T C\n", true, "/g/T C/p",
         "/g/T C"},
        {"unquoted, with arguments and field codes", "[Desktop Entry]\nExec=/g/p --x %u\n", true, "/g/p", ""},
        {"escapes of the file and of the command", "[Desktop Entry]\nExec=\"/g/a\\\\\\\\b/100%%/p\"\nPath=\\s/g\n",
         true, "/g/a\\b/100%/p", " /g"},
        {"other groups and translated keys",
         "[Desktop Action x]\nExec=/other\n[Desktop Entry]\nExec[de]=/de\nExec=/g/p\n", true, "/g/p", ""},
        {"no entry group", "Exec=/g/p\n", false, "", ""},
        {"no Exec", "[Desktop Entry]\nPath=/g\n", false, "", ""},
        {"an open quote", "[Desktop Entry]\nExec=\"/g/p\n", false, "", ""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path launcher = dir.Write("x.desktop", c.text);
        platform::Shortcut shortcut;
        EXPECT_EQ(platform::ReadShortcut(launcher, shortcut), c.read) << c.what;
        if (!c.read) continue;
        EXPECT_EQ(shortcut.target.string(), c.target) << c.what;
        EXPECT_EQ(shortcut.working_folder.string(), c.folder) << c.what;
    }
    TempFolder dir;
    platform::Shortcut shortcut;
    EXPECT_FALSE(platform::ReadShortcut(dir / "missing.desktop", shortcut));
}

// Installing into a folder that holds something else is asked first; an empty folder or an earlier install is not.
TEST(ForeignFolder, IsOneThatHoldsFilesOfNoEarlierInstall) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // below the folder; a name ending in "/" is a folder
        bool recorded;                   // the uninstall record names the folder
        bool foreign;
        bool elsewhere = false;  // that record lies where another environment put it, written down in the folder
    } cases[] = {
        {"missing", {}, false, false},
        {"empty", {""}, false, false},
        {"the user's files", {"Foto Liburan/a.jpg"}, false, true},
        {"only an empty folder", {"maps/"}, false, true},
        {"the user's files and the record", {"Foto Liburan/a.jpg"}, true, false},
        {"the user's files and the record where the install put it", {"Foto Liburan/a.jpg"}, true, false, true},
        {"the client", {"Foto Liburan/a.jpg", "Tavri Classic"}, false, false},
        {"the patcher", {"Tavri Classic Patcher"}, false, false},
        {"the package", {"Tavri.tca"}, false, false},
        {"the version", {"Tavri.version"}, false, false},
        {"the uninstaller", {"Uninstall Tavri Classic"}, false, false},
        {"a folder named like the client", {"Tavri Classic/"}, false, true},
    };
    for (const Case& c : cases) {
        UserFolders user;
        const fs::path folder = user.root / "Games" / "Tavri Classic";
        for (const std::string& file : c.files) {
            if (file.empty() || file.back() == '/')
                fs::create_directories(folder / file);
            else
                user.root.Write("Games/Tavri Classic/" + file, "x");
        }
        ASSERT_TRUE(WriteUninstallEntry(
            (c.recorded && !c.elsewhere ? folder : user.root / "Other" / "Tavri Classic").string()));
        if (c.elsewhere) {
            ScopedEnv terminal("XDG_CONFIG_HOME", user.root / "terminal-config");
            ASSERT_TRUE(WriteEntryPlaces(folder, EntryPlacesOfThisRun()));
            ASSERT_TRUE(WriteUninstallEntry(folder.string()));
        }
        EXPECT_EQ(IsForeignFolder(folder.string()), c.foreign) << c.what;
        if (!c.foreign) continue;
        widgets::MessageBoxRequest question = ForeignFolderQuestion(folder.string());
        EXPECT_NE(question.text.find(folder.string()), std::string::npos) << question.text;
        EXPECT_EQ(question.buttons, widgets::MessageButtons::YesNo);
        EXPECT_EQ(question.default_answer, widgets::MessageAnswer::No);
    }
    // The record compares folders in their normal form.
    UserFolders user;
    user.root.Write("Games/Tavri Classic/notes.txt", "x");
    ASSERT_TRUE(WriteUninstallEntry((user.root / "Games" / "." / "Tavri Classic/").string()));
    EXPECT_FALSE(IsForeignFolder((user.root / "Games" / "Tavri Classic").string()));
}

}  // namespace
