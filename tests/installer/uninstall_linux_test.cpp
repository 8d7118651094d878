#include "installer/uninstall.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "common/entry_places.h"
#include "installer/install_run.h"
#include "installer/payload_writer.h"
#include "platform/desktop.h"
#include "platform/folder_lock.h"
#include "platform/fs.h"
#include "platform/uninstall_record.h"
#include "tests/installer/linux_fixtures.h"
#include "tests/installer/user_folders.h"

namespace fs = std::filesystem;

namespace {

// An install folder with the usual contents and, around it, what must survive.
struct Scene {
    TempFolder dir;
    fs::path folder = dir / "Games" / "Tavri Classic";
    Scene() {
        dir.Write("Games/Tavri Classic/Tavri Classic", "client");
        dir.Write("Games/Tavri Classic/maps/lod1.map", "map");
        dir.Write("Games/Tavri Classic/config/server.ini", "cfg");
        dir.Write("Games/beside.txt", "beside");
        dir.Write("above.txt", "above");
        dir.Write("outside/keep/file.txt", "outside");
        dir.Write("outside/hard.txt", "hard");
        fs::create_directory_symlink(dir / "outside" / "keep", folder / "linked-folder");
        fs::create_symlink(dir / "outside" / "hard.txt", folder / "linked-file");
        fs::create_hard_link(dir / "outside" / "hard.txt", folder / "maps" / "hard-link");
    }
    void ExpectSurroundingsKept() const {
        EXPECT_EQ(TempFolder::Read(dir / "Games" / "beside.txt"), "beside");
        EXPECT_EQ(TempFolder::Read(dir / "above.txt"), "above");
        EXPECT_EQ(TempFolder::Read(dir / "outside" / "keep" / "file.txt"), "outside");
        EXPECT_EQ(TempFolder::Read(dir / "outside" / "hard.txt"), "hard");
    }
};

TEST(RemoveInstallFolder, RemovesTheFolderButNothingOutsideIt) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(RemoveInstallFolder(scene.folder.string(), error)) << error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(scene.folder)));
    scene.ExpectSurroundingsKept();
}

TEST(RemoveInstallFolder, RefusesFoldersWithAnotherNameAndRelativePaths) {
    Scene scene;
    struct Case {
        std::string folder;
        std::string shown;
    } cases[] = {
        {(scene.dir / "Games").string(), (scene.dir / "Games").string()},
        {scene.folder.string() + "/", scene.folder.string() + "/"},
        {"Games/Tavri Classic", "Games/Tavri Classic"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RemoveInstallFolder(c.folder, error)) << c.folder;
        EXPECT_EQ(error, "Uninstaller menolak folder yang bukan Tavri Classic:\n" + c.shown);
    }
    EXPECT_TRUE(fs::exists(scene.folder / "Tavri Classic"));
}

TEST(RemoveInstallFolder, IgnoresLetterCaseAndAcceptsAMissingFolder) {
    TempFolder dir;
    dir.Write("tavri classic/x", "x");
    std::string error;
    EXPECT_TRUE(RemoveInstallFolder((dir / "tavri classic").string(), error)) << error;
    EXPECT_FALSE(fs::exists(dir / "tavri classic"));
    EXPECT_TRUE(RemoveInstallFolder((dir / "Tavri Classic").string(), error));
    EXPECT_TRUE(RemoveInstallFolder((dir / "gone" / "Tavri Classic").string(), error));
}

TEST(RemoveInstallFolder, ALinkNamedLikeTheFolderGoesWithoutItsTarget) {
    TempFolder dir;
    dir.Write("real/data.txt", "keep");
    fs::create_directory_symlink(dir / "real", dir / "Tavri Classic");
    std::string error;
    EXPECT_TRUE(RemoveInstallFolder((dir / "Tavri Classic").string(), error)) << error;
    EXPECT_EQ(TempFolder::Read(dir / "real" / "data.txt"), "keep");
}

std::string MountText(const fs::path& mount_point) {
    return "Folder instalasi tidak dapat dihapus karena ada mount point (drive atau folder lain yang dipasang) di:\n" +
           mount_point.string() + "\n\nLepaskan mount tersebut lalu jalankan uninstaller lagi.";
}

// A bind mount inside the folder: what it shows survives and the removal names it.
TEST(RemoveInstallFolder, StopsAtABindMount) {
    Scene scene;
    fs::create_directory(scene.folder / "mounted");
    const int status = InPrivateMounts([&] {
        if (::mount((scene.dir / "outside").c_str(), (scene.folder / "mounted").c_str(), nullptr, MS_BIND, nullptr)) {
            return false;
        }
        std::string error;
        const bool removed = RemoveInstallFolder(scene.folder.string(), error);
        return !removed && error == MountText(scene.folder / "mounted") &&
               fs::exists(scene.folder / "mounted" / "keep" / "file.txt");
    });
    if (status == 77) GTEST_SKIP() << "this sandbox does not allow a private mount namespace";
    EXPECT_EQ(status, 0);
    scene.ExpectSurroundingsKept();
    EXPECT_FALSE(fs::exists(scene.folder / "config"));  // what could go, went
}

// A file that cannot be deleted, not even by root, while the record lives: the immutable attribute, where the file
// system has one (`held` tells).
struct ImmutableFile {
    int fd = -1;
    int flags = 0;
    bool held = false;
    explicit ImmutableFile(const fs::path& file) : fd(::open(file.c_str(), O_RDONLY)) {
        held = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
               (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~ImmutableFile() {
        if (held) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
};

// A file that cannot be deleted keeps the folder: ten attempts, then the failure text, which names it and why (no
// game runs, so none is asked to close).
TEST(RemoveInstallFolder, GivesUpAfterTheAttemptsAndRemovesWhatItCan) {
    TempFolder dir;
    fs::path stuck = dir.Write("Tavri Classic/locked.bin", "locked");
    dir.Write("Tavri Classic/other.bin", "other");
    bool removed = false;
    std::string error;
    {
        ImmutableFile locked(stuck);
        if (!locked.held) GTEST_SKIP() << "the file system here has no immutable attribute";
        removed = RemoveInstallFolder((dir / "Tavri Classic").string(), error);
    }
    EXPECT_FALSE(removed);
    EXPECT_EQ(error,
              "Tavri Classic belum terhapus seluruhnya.\n\nIsi folder instalasi tidak dapat dihapus: tidak ada "
              "izin untuk menghapusnya.\n" +
                  stuck.string() + "\n\nAtasi hal itu, lalu jalankan uninstaller lagi.");
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_FALSE(fs::exists(dir / "Tavri Classic" / "other.bin"));
}

// What an install made before the places of its entries were written down leaves for the user: a client and the
// patcher in the folder, the record and both launchers naming it.
void Register(const UserFolders& user, const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "Tavri Classic") << "client";
    std::ofstream(folder / "Tavri Classic Patcher") << "patcher";
    ASSERT_TRUE(WriteUninstallEntry(folder.string()));
    fs::create_directories(user.Desktop());
    fs::create_directories(user.Menu());
    ASSERT_TRUE(CreateGameShortcut(user.Desktop() / "Tavri Classic.desktop", folder));
    ASSERT_TRUE(CreateGameShortcut(user.Menu() / "Tavri Classic.desktop", folder));
}

int Uninstall(const fs::path& folder, std::string* text = nullptr) {
    return RunUninstallWorker(folder.string(), 0, [&](bool, const std::string& t) {
        if (text) *text = t;
    });
}

TEST(RunUninstallWorker, RemovesLaunchersRecordAndFolder) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    Register(user, folder);

    std::vector<std::pair<bool, std::string>> reports;
    int code = RunUninstallWorker(folder.string(), 0,
                                  [&](bool ok, const std::string& text) { reports.emplace_back(ok, text); });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].first);
    EXPECT_EQ(reports[0].second, "Tavri Classic berhasil dihapus dari komputer.");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(user.Record()));
    EXPECT_FALSE(fs::exists(user.Desktop() / "Tavri Classic.desktop"));
    EXPECT_FALSE(fs::exists(user.Menu() / "Tavri Classic.desktop"));
}

// An install made with the settings and data folders elsewhere (XDG_CONFIG_HOME, XDG_DATA_HOME, the desktop named
// in user-dirs.dirs there), as a terminal may set them, and an uninstaller started without them, as a file manager or
// a menu starts it; and the other way round. Each entry and the record go from where the install put them, and
// "done" comes only once they have.
TEST(RunUninstallWorker, RemovesTheEntriesWhereTheInstallPutThem) {
    for (const bool install_had_them : {true, false}) {
        UserFolders user;
        const fs::path folder = user.root / "Games" / "Tavri Classic";
        const fs::path installer = user.root / "setup";
        std::string text;
        ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(), installer, text)) << text;
        user.root.Write("xdgconfig/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
        const auto with_folders = [&](bool set, const std::function<void()>& body) {
            std::optional<ScopedEnv> config;
            std::optional<ScopedEnv> data;
            if (set) {
                config.emplace("XDG_CONFIG_HOME", user.root / "xdgconfig");
                data.emplace("XDG_DATA_HOME", user.root / "xdgdata");
            }
            body();
        };
        std::vector<fs::path> made;
        with_folders(install_had_them, [&] {
            std::string error;
            ASSERT_TRUE(RunInstall(installer, {folder.string(), true, true}, {}, error)) << error;
            made = {platform::UninstallRecordPath(),
                    platform::ShellFolderPath(platform::ShellFolder::Desktop) / "Tavri Classic.desktop",
                    platform::ShellFolderPath(platform::ShellFolder::ApplicationsMenu) / "Tavri Classic.desktop"};
        });
        for (const fs::path& entry : made) ASSERT_TRUE(fs::exists(entry)) << entry;
        ASSERT_EQ(made[1].parent_path().filename(), install_had_them ? "Schreibtisch" : "Desktop");
        with_folders(!install_had_them, [&] { EXPECT_EQ(Uninstall(folder, &text), 0) << install_had_them; });
        EXPECT_EQ(text, "Tavri Classic berhasil dihapus dari komputer.") << install_had_them;
        EXPECT_FALSE(fs::exists(folder)) << install_had_them;
        for (const fs::path& entry : made) EXPECT_FALSE(fs::exists(entry)) << entry;
    }
}

// The entries go only once their folder is gone.
TEST(RunUninstallWorker, AFolderWithAnotherNameIsRefusedAndItsEntriesStay) {
    UserFolders user;
    const fs::path folder = user.root / "Moved";
    user.root.Write("Moved/Tavri Classic", "client");
    ASSERT_TRUE(WriteUninstallEntry(folder.string()));
    std::string text;
    int code = RunUninstallWorker(folder.string(), 0, [&](bool, const std::string& t) { text = t; });
    EXPECT_EQ(code, 4);
    EXPECT_EQ(text, "Uninstaller menolak folder yang bukan Tavri Classic:\n" + folder.string());
    EXPECT_TRUE(fs::exists(folder / "Tavri Classic"));
    EXPECT_TRUE(fs::exists(user.Record()));
}

// Whatever keeps the folder, the uninstaller and the record stay, so that the same uninstaller run again finishes the
// job once the cause is gone: a mount inside, the folder itself a mount point, a patcher at work (its lock), the game
// running. The last two are found before anything is removed. The launchers stay while the patcher they start does.
TEST(RunUninstallWorker, WhatStopsTheRemovalLeavesAWayToTryAgain) {
    struct Case {
        const char* what;
        std::function<std::string(const fs::path& folder)> block;  // the text the worker must show
        std::function<void()> unblock;
        bool nothing_removed;
    };
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    user.root.Write("outside/keep.txt", "keep");
    std::unique_ptr<platform::FolderLock> patcher;
    std::unique_ptr<RunningProgram> game;
    const Case cases[] = {
        {"a mount inside",
         [&](const fs::path& f) {
             fs::create_directories(f / "maps" / "mounted");
             ::mount((user.root / "outside").c_str(), (f / "maps" / "mounted").c_str(), nullptr, MS_BIND, nullptr);
             return MountText(f / "maps" / "mounted");
         },
         [&] { ::umount((folder / "maps" / "mounted").c_str()); }, false},
        {"the folder a mount point",
         [&](const fs::path& f) {
             ::mount(f.c_str(), f.c_str(), nullptr, MS_BIND, nullptr);
             return MountText(f);
         },
         [&] { ::umount(folder.c_str()); }, true},
        {"a patcher at work",
         [&](const fs::path& f) {
             patcher = std::make_unique<platform::FolderLock>();
             platform::LockFolder(f, platform::kPatcherLockFileName, *patcher);
             return PatcherBusyText(f.string());
         },
         [&] { patcher.reset(); }, true},
        {"the game running",
         [&](const fs::path& f) {
             game = std::make_unique<RunningProgram>(f / "Tavri Classic");
             return StillRunningText((f / "Tavri Classic").string());
         },
         [&] { game.reset(); }, true},
    };
    UninstallWaits waits;
    waits.patcher_ms = 300;
    for (const Case& c : cases) {
        const int status = InPrivateMounts([&] {
            Register(user, folder);
            user.root.Write("Tavri Classic/Uninstall Tavri Classic", "the uninstaller");
            user.root.Write("Tavri Classic/config/server.ini", "settings");
            const std::string expected = c.block(folder);
            std::string text;
            bool ok = RunUninstallWorker(
                          folder.string(), 0, [&](bool, const std::string& t) { text = t; }, waits) == 4;
            ok = ok && text == expected && fs::exists(user.Record()) &&
                 fs::exists(user.Desktop() / "Tavri Classic.desktop") == c.nothing_removed &&
                 fs::exists(user.Menu() / "Tavri Classic.desktop") == c.nothing_removed &&
                 TempFolder::Read(folder / "Uninstall Tavri Classic") == "the uninstaller" &&
                 fs::exists(folder / "config" / "server.ini") == c.nothing_removed &&
                 fs::exists(folder / "Tavri Classic Patcher") == c.nothing_removed;
            c.unblock();
            ok = ok && RunUninstallWorker(
                           folder.string(), 0, [&](bool, const std::string& t) { text = t; }, waits) == 0;
            ok = ok && text == "Tavri Classic berhasil dihapus dari komputer." && !fs::exists(folder) &&
                 !fs::exists(user.Record()) && !fs::exists(user.Desktop() / "Tavri Classic.desktop");
            return ok && TempFolder::Read(user.root / "outside" / "keep.txt") == "keep";
        });
        if (status == 77) GTEST_SKIP() << "this sandbox does not allow a private mount namespace";
        EXPECT_EQ(status, 0) << c.what;
    }
}

// An install reached through a symbolic link: the record and the launchers name the folder as it was typed, while
// the uninstaller knows it by its program's link-free path. Both name the same folder, so the entries go with it.
TEST(RunUninstallWorker, AFolderReachedThroughALinkTakesItsEntriesAlong) {
    for (const bool linked_home : {false, true}) {
        UserFolders user;
        std::optional<ScopedEnv> home;
        fs::path typed;
        if (linked_home) {
            fs::create_directory_symlink(user.home, user.root / "home-link");
            home.emplace("HOME", user.root / "home-link");
            typed = user.root / "home-link" / ".local" / "share" / "Tavri Classic";
        } else {
            fs::create_directories(user.root / "disk" / "games");
            fs::create_directory_symlink(user.root / "disk" / "games", user.home / "games");
            typed = user.home / "games" / "Tavri Classic";
        }
        Register(user, typed);
        const fs::path link_free = fs::canonical(typed);
        ASSERT_NE(link_free, typed);
        std::string text;
        EXPECT_EQ(RunUninstallWorker(link_free.string(), 0, [&](bool, const std::string& t) { text = t; }), 0) << text;
        EXPECT_FALSE(fs::exists(link_free)) << linked_home;
        EXPECT_FALSE(fs::exists(user.Record())) << linked_home;
        EXPECT_FALSE(fs::exists(user.Desktop() / "Tavri Classic.desktop")) << linked_home;
        EXPECT_FALSE(fs::exists(user.Menu() / "Tavri Classic.desktop")) << linked_home;
    }
}

// After an update replaced the game's program while it ran, the game runs on from the old file: moved aside into
// the patcher's work folder, or left without a name. Neither a reinstall nor an uninstall may go on under it.
TEST(RunningGame, AGameRunningFromAReplacedOrDeletedFileStopsInstallAndUninstall) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& client)> change;
        std::string shown;  // the file the refusal names, relative to the folder
    } cases[] = {
        {"moved aside, a new file in its place",
         [](const fs::path& client) {
             fs::create_directories(client.parent_path() / ".update");
             fs::rename(client, client.parent_path() / ".update" / "Tavri Classic.previous");
             std::ofstream(client) << "new client";
         },
         ".update/Tavri Classic.previous"},
        {"a new file renamed over it",
         [](const fs::path& client) {
             std::ofstream(client.string() + ".new") << "new client";
             fs::rename(client.string() + ".new", client);
         },
         "Tavri Classic"},
        {"deleted", [](const fs::path& client) { fs::remove(client); }, "Tavri Classic"},
        {"moved aside, then deleted",
         [](const fs::path& client) {
             fs::create_directories(client.parent_path() / ".update");
             fs::rename(client, client.parent_path() / ".update" / "Tavri Classic.previous");
             fs::remove(client.parent_path() / ".update" / "Tavri Classic.previous");
         },
         ".update/Tavri Classic.previous"},
    };
    for (const Case& c : cases) {
        UserFolders user;
        const fs::path folder = user.root / "Tavri Classic";
        Register(user, folder);
        user.root.Write("Tavri Classic/Uninstall Tavri Classic", "the uninstaller");
        RunningProgram game(folder / "Tavri Classic");
        c.change(folder / "Tavri Classic");
        const std::string expected = StillRunningText((fs::canonical(folder) / c.shown).string());

        std::string text;
        EXPECT_EQ(Uninstall(folder, &text), 4) << c.what;
        EXPECT_EQ(text, expected) << c.what;
        EXPECT_EQ(TempFolder::Read(folder / "Uninstall Tavri Classic"), "the uninstaller") << c.what;
        EXPECT_TRUE(fs::exists(user.Record())) << c.what;
        EXPECT_TRUE(fs::exists(user.Desktop() / "Tavri Classic.desktop")) << c.what;

        const fs::path installer = user.root / "setup";
        ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(), installer, text)) << text;
        std::string error;
        EXPECT_FALSE(RunInstall(installer, {folder.string(), true, true}, {}, error)) << c.what;
        EXPECT_EQ(error, expected) << c.what;
        EXPECT_FALSE(fs::exists(folder / "Tavri.tca")) << c.what;

        game.Stop();
        EXPECT_EQ(Uninstall(folder), 0) << c.what;
        EXPECT_FALSE(fs::exists(folder)) << c.what;
    }
}

// The order in which the worker removes its last things, as the system saw it: the lock, then the launchers and the
// record, then the places they were written down at, and the uninstaller last of all. A run killed at any point
// leaves an uninstaller wherever an entry still leads to it, and the places where it finds them.
TEST(RunUninstallWorker, RemovesItsOwnUninstallerLastOfAll) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    Register(user, folder);
    user.root.Write("Tavri Classic/Uninstall Tavri Classic", "the uninstaller");
    user.root.Write("Tavri Classic/config/server.ini", "settings");
    ASSERT_TRUE(WriteEntryPlaces(folder, EntryPlacesOfThisRun()));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    std::map<int, std::string> watched;
    for (const auto& [where, label] :
         std::vector<std::pair<fs::path, std::string>>{{folder, "folder"},
                                                       {user.Desktop(), "desktop"},
                                                       {user.Menu(), "menu"},
                                                       {user.Record().parent_path(), "record"}}) {
        const int id = ::inotify_add_watch(watch, where.c_str(), IN_DELETE);
        ASSERT_GE(id, 0) << where;
        watched[id] = label;
    }
    EXPECT_EQ(Uninstall(folder), 0);
    std::vector<std::string> removed;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_DELETE) removed.push_back(watched[event->wd] + "/" + event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    const auto at = [&](const std::string& what) {
        return std::find(removed.begin(), removed.end(), what) - removed.begin();
    };
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(removed.back(), "folder/Uninstall Tavri Classic");
    for (const char* entry : {"desktop/Tavri Classic.desktop", "menu/Tavri Classic.desktop", "record/uninstall.ini"}) {
        EXPECT_LT(at("folder/config"), at("folder/.patcher.lock")) << entry;
        EXPECT_LT(at("folder/.patcher.lock"), at(entry)) << entry;
        EXPECT_LT(at(entry), at("folder/.install-entries")) << entry;
        EXPECT_LT(at("folder/.install-entries"), at("folder/Uninstall Tavri Classic")) << entry;
    }
}

// A bind mount of `where` over itself, read-only as a read-only disk is; false where this sandbox allows none.
bool MountReadOnly(const fs::path& where) {
    return ::mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// An entry, the record or a name in the folder that cannot be removed, for each reason the system gives, keeps what
// finishes the job: the uninstaller, the record and the places of the entries (each put back where it had gone). The
// rest of the folder goes, and so does every launcher that can: it starts the patcher, which is gone; none is written
// back. The box names what stayed, where and why, and asks to close no game, none running; the same uninstaller run
// again finishes the job. The file layer fails the chosen removal (root removes whatever the modes say); the immutable
// attribute keeps the uninstaller as it keeps it from root, a read-only bind mount over the desktop or the record's
// folder, and a mount over the desktop entry itself, fail it as a user meets it.
TEST(RunUninstallWorker, AnEntryThatStaysKeepsTheUninstallerAndIsNamed) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    const fs::path uninstaller = folder / "Uninstall Tavri Classic";
    const fs::path places = folder / ".install-entries";
    const fs::path desktop = user.Desktop() / "Tavri Classic.desktop";
    const fs::path menu = user.Menu() / "Tavri Classic.desktop";
    const fs::path record = user.Record();
    const std::string refused = "tidak ada izin untuk menghapusnya.";
    const std::string read_only = "tempatnya hanya dapat dibaca (read-only).";
    const std::string held = "sedang dipakai oleh program lain atau oleh sistem.";
    const std::string in_folder = "Isi folder instalasi";
    struct Case {
        std::string label;  // as the box names what stayed
        fs::path entry;
        std::string why;
        std::function<bool()> block;  // false: this sandbox cannot
        std::function<void()> unblock;
        bool mounts = false;
    };
    std::vector<Case> cases;
    for (const auto& [label, entry] : std::vector<std::pair<std::string, fs::path>>{
             {"Shortcut di Desktop", desktop},
             {"Shortcut di Start Menu", menu},
             {"Entri uninstaller", record},
             {in_folder, folder / "logs" / "performance.log"},  // one client run with sudo left it root's
             {in_folder, places},
             {in_folder, uninstaller}}) {
        for (const auto& [error, why] :
             std::vector<std::pair<int, std::string>>{{EACCES, refused}, {EROFS, read_only}, {EBUSY, held}}) {
            const auto fail = [path = entry, code = error] {
                platform::InjectFileFaultAt(platform::FileFault::Remove, path, code, 100);
                return true;
            };
            cases.push_back({label, entry, why, fail, [] { platform::ClearFileFaults(); }});
        }
    }
    std::optional<ImmutableFile> immutable;
    cases.push_back({in_folder, uninstaller, refused, [&] { return immutable.emplace(uninstaller).held; },
                     [&] { immutable.reset(); }});
    const auto unmount = [](const fs::path& where) { return [where] { ::umount(where.c_str()); }; };
    cases.push_back({"Shortcut di Desktop", desktop, read_only, [&] { return MountReadOnly(user.Desktop()); },
                     unmount(user.Desktop()), true});
    cases.push_back({"Entri uninstaller", record, read_only, [&] { return MountReadOnly(record.parent_path()); },
                     unmount(record.parent_path()), true});
    cases.push_back({"Shortcut di Desktop", desktop, held,
                     [&] { return ::mount(desktop.c_str(), desktop.c_str(), nullptr, MS_BIND, nullptr) == 0; },
                     unmount(desktop), true});

    // What did not hold, empty when all did; "cannot block" where this sandbox cannot.
    const auto run = [&](const Case& c) -> std::string {
        Register(user, folder);
        user.root.Write("Tavri Classic/Uninstall Tavri Classic", "the uninstaller");
        user.root.Write("Tavri Classic/config/server.ini", "settings");
        user.root.Write("Tavri Classic/logs/performance.log", "slow frames");
        if (!WriteEntryPlaces(folder, EntryPlacesOfThisRun())) return "the places were not written down";
        const std::string kept = TempFolder::Read(record) + TempFolder::Read(places);
        const std::string launcher = TempFolder::Read(c.entry);
        if (!c.block()) {
            c.unblock();
            return "cannot block";
        }
        std::string text;
        const int code = Uninstall(folder, &text);
        c.unblock();
        std::string wrong;
        if (code != 4) wrong += "exit code " + std::to_string(code) + "; ";
        const std::string expected = "Tavri Classic belum terhapus seluruhnya.\n\n" + c.label +
                                     " tidak dapat dihapus: " + c.why + "\n" + c.entry.string() +
                                     "\n\nUninstaller tetap ada, bersama entri uninstaller, agar penghapusan dapat "
                                     "diselesaikan:\n" +
                                     uninstaller.string() + "\n\nAtasi hal itu, lalu jalankan uninstaller lagi.";
        if (text != expected) wrong += "box \"" + text + "\"; ";
        if (TempFolder::Read(uninstaller) != "the uninstaller") wrong += "the uninstaller went; ";
        if (TempFolder::Read(record) + TempFolder::Read(places) != kept) wrong += "the record or the places changed; ";
        for (const fs::path& other : {desktop, menu}) {
            if (other == c.entry && TempFolder::Read(other) != launcher) wrong += other.string() + " changed; ";
            if (other != c.entry && fs::exists(other)) wrong += other.string() + " starts a patcher that is gone; ";
        }
        if (fs::exists(folder / "config") || fs::exists(folder / "Tavri Classic Patcher")) {
            wrong += "the rest of the folder stayed; ";
        }
        if (Uninstall(folder, &text) != 0 || text != "Tavri Classic berhasil dihapus dari komputer." ||
            fs::exists(folder) || fs::exists(desktop) || fs::exists(menu) || fs::exists(record)) {
            wrong += "the second run did not finish: \"" + text + "\"";
        }
        return wrong;
    };
    for (const Case& c : cases) {
        if (!c.mounts) {
            const std::string wrong = run(c);
            if (wrong == "cannot block") continue;  // the file layer's rows stand for it
            EXPECT_EQ(wrong, "") << c.label << " " << c.entry << ": " << c.why;
            continue;
        }
        const int status = InPrivateMounts([&] {
            const std::string wrong = run(c);
            if (!wrong.empty()) std::fprintf(stderr, "%s\n", wrong.c_str());
            return wrong.empty();
        });
        if (status == 77) continue;  // no private mount namespace here: the file layer's rows stand for these
        EXPECT_EQ(status, 0) << c.label << " under a mount: " << c.why;
    }
}

// A folder that this user may not write (a folder an admin made, with the install folder the user's inside it): root
// is refused by the immutable attribute, where the file system has one (`held` tells), anyone else by the mode.
struct UnwritableFolder {
    std::filesystem::path folder;
    std::optional<ImmutableFile> immutable;
    bool held = false;
    explicit UnwritableFolder(const fs::path& path) : folder(path) {
        if (::geteuid() == 0) {
            held = immutable.emplace(path).held;
        } else {
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
            held = true;
        }
    }
    ~UnwritableFolder() {
        if (::geteuid() != 0) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
};

// An install folder inside a folder that this user may not write: all in it goes, the uninstaller, the launchers and
// the record with it, and the report says that the empty folder stays and why, not that the game still runs. Nothing
// is left that a second run could take.
TEST(RunUninstallWorker, AFolderAroundThatRefusesKeepsOnlyTheEmptyFolder) {
    UserFolders user;
    const fs::path folder = user.root / "Games" / "Tavri Classic";
    Register(user, folder);
    user.root.Write("Games/Tavri Classic/Uninstall Tavri Classic", "the uninstaller");
    user.root.Write("Games/Tavri Classic/maps/lod1.map", "map");
    std::string text;
    std::string error;
    FolderKept kept;
    int code = -1;
    {
        UnwritableFolder games(folder.parent_path());
        if (!games.held) GTEST_SKIP() << "the file system here has no immutable attribute";
        code = Uninstall(folder, &text);
        EXPECT_FALSE(RemoveInstallFolder(folder.string(), error, {}, &kept));  // the same, of the empty folder
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text,
              "Tavri Classic berhasil dihapus dari komputer.\n\nFolder instalasi yang sudah kosong tetap ada karena "
              "folder di atasnya tidak dapat ditulis:\n" +
                  folder.string() + "\n\nFolder kosong itu dapat dihapus oleh pemilik folder di atasnya.");
    EXPECT_EQ(kept.by, FolderKeptBy::FolderAround);
    EXPECT_EQ(error, text);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(user.Record()));
    EXPECT_FALSE(fs::exists(user.Desktop() / "Tavri Classic.desktop"));
    EXPECT_FALSE(fs::exists(user.Menu() / "Tavri Classic.desktop"));
}

// A patcher that ends while the worker waits: the removal goes on.
TEST(RunUninstallWorker, WaitsForAPatcherToFinish) {
    UserFolders user;
    const fs::path folder = user.root / "Tavri Classic";
    Register(user, folder);
    auto patcher = std::make_unique<platform::FolderLock>();
    ASSERT_EQ(platform::LockFolder(folder, platform::kPatcherLockFileName, *patcher),
              platform::FolderLockResult::Acquired);
    std::thread finish([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        patcher.reset();
    });
    UninstallWaits waits;
    waits.patcher_ms = 60000;
    EXPECT_EQ(RunUninstallWorker(folder.string(), 0, {}, waits), 0);
    finish.join();
    EXPECT_FALSE(fs::exists(folder));
}

// On Linux the worker runs from the uninstaller itself and makes no copy: nothing in the temporary folder is the
// uninstaller's to remove, neither a file of the user's whose name begins as a copy's nor one of a copy's shape.
TEST(RemoveWorkerLeftovers, RemovesNothingOnLinux) {
    TempFolder temp;
    ScopedEnv tmpdir("TMPDIR", temp.path().c_str());
    const std::vector<fs::path> files = {
        temp.Write("tavri-uninstall-notes.txt", "the user's notes"),
        temp.Write("tavri-uninstall-0123456789abcdef.exe", "a copy's shape"),
        temp.Write("tavri-uninstall-0123456789ab/TavriClassicUninstall-5812", "an earlier version's shape"),
    };
    RemoveWorkerLeftovers();
    for (const fs::path& file : files) EXPECT_TRUE(fs::exists(file)) << file;
}

// Install into A, then into B, then remove A: the launchers and the record now belong to B and stay, and the box that
// says A is gone names the launchers with the program they start.
TEST(RunUninstallWorker, LeavesTheEntriesOfAnotherInstall) {
    UserFolders user;
    const fs::path a = user.root / "A" / "Tavri Classic";
    const fs::path b = user.root / "B" / "Tavri Classic";
    Register(user, a);
    Register(user, b);
    std::string text;
    EXPECT_EQ(Uninstall(a, &text), 0);
    const std::string starts =
        "tidak dihapus: milik instalasi lain, menjalankan " + (b / "Tavri Classic Patcher").string();
    EXPECT_EQ(text, "Tavri Classic berhasil dihapus dari komputer.\n\nShortcut di Desktop " + starts + ".\n" +
                        (user.Desktop() / "Tavri Classic.desktop").string() + "\n\nShortcut di Start Menu " + starts +
                        ".\n" + (user.Menu() / "Tavri Classic.desktop").string());
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b / "Tavri Classic"));
    platform::UninstallRecord record;
    ASSERT_TRUE(platform::ReadUninstallRecord(record));
    EXPECT_EQ(record.install_location, b.string());
    for (const fs::path& launcher : {user.Desktop() / "Tavri Classic.desktop", user.Menu() / "Tavri Classic.desktop"}) {
        platform::Shortcut shortcut;
        ASSERT_TRUE(platform::ReadShortcut(launcher, shortcut)) << launcher;
        EXPECT_EQ(shortcut.target, b / "Tavri Classic Patcher");
    }
}

// A launcher or a record goes only when it names the folder being removed; anything else (another folder, a
// launcher half pointing elsewhere, a file that is no launcher) stays.
TEST(RunUninstallWorker, RemovesOnlyTheLauncherAndRecordOfItsOwnFolder) {
    const auto launcher = [](const std::string& exec, const std::string& path) {
        return "[Desktop Entry]\nType=Application\nName=Tavri Classic\nExec=" + exec + "\nPath=" + path + "\n";
    };
    struct Case {
        const char* what;
        std::function<std::string(const std::string& a, const std::string& b)> launcher;
        std::function<std::string(const std::string& a, const std::string& b)> record_folder;
        bool removed;
    } cases[] = {
        {"its own", [&](auto a, auto) { return launcher("\"" + a + "/Tavri Classic Patcher\"", a); },
         [](auto a, auto) { return a; }, true},
        {"its own, spelled another way",
         [&](auto a, auto) { return launcher("\"" + a + "/maps/../Tavri Classic Patcher\" --x", a + "/"); },
         [](auto a, auto) { return a + "/./"; }, true},
        {"another folder", [&](auto, auto b) { return launcher("\"" + b + "/Tavri Classic Patcher\"", b); },
         [](auto, auto b) { return b; }, false},
        {"started from it in another folder",
         [&](auto a, auto b) { return launcher("\"" + a + "/Tavri Classic Patcher\"", b); },
         [](auto a, auto) { return a + "/Tavri Classic"; }, false},
        {"a folder of the same name", [&](auto a, auto) { return launcher("\"" + a + "\"", a); },
         [](auto a, auto) { return fs::path(a).parent_path().string(); }, false},
        {"no launcher", [](auto a, auto) { return "Exec=\"" + a + "/Tavri Classic Patcher\"\n"; },
         [](auto, auto) { return std::string(); }, false},
    };
    for (const Case& c : cases) {
        UserFolders user;
        const std::string a = (user.root / "A" / "Tavri Classic").string();
        const std::string b = (user.root / "B" / "Tavri Classic").string();
        user.root.Write("A/Tavri Classic/Tavri Classic", "client");
        const fs::path desktop = user.root.Write("home/Desktop/Tavri Classic.desktop", c.launcher(a, b));
        const fs::path menu = user.root.Write("home/.local/share/applications/Tavri Classic.desktop", c.launcher(a, b));
        platform::UninstallRecord record = MakeUninstallRecord(c.record_folder(a, b));
        ASSERT_TRUE(platform::WriteUninstallRecord(record)) << c.what;
        EXPECT_EQ(Uninstall(a), 0) << c.what;
        EXPECT_FALSE(fs::exists(a)) << c.what;
        EXPECT_EQ(!fs::exists(desktop), c.removed) << c.what;
        EXPECT_EQ(!fs::exists(menu), c.removed) << c.what;
        EXPECT_EQ(!fs::exists(user.Record()), c.removed) << c.what;
    }
}

TEST(ParseProcessId, ReadsLeadingDigitsOnly) {
    EXPECT_EQ(ParseProcessId("5812"), 5812u);
    EXPECT_EQ(ParseProcessId("58x12"), 58u);
    EXPECT_EQ(ParseProcessId("abc"), 0u);
    EXPECT_EQ(ParseProcessId(""), 0u);
    EXPECT_EQ(ParseProcessId("99999999999"), 0u);
}

}  // namespace
