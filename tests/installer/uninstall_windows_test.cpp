// What only Windows asks of the uninstaller: a running game holds its program file, a program working in a folder
// holds the folder, and the worker's copy cannot delete itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/entry_places.h"
#include "common/running_game.h"
#include "installer/install_run.h"
#include "installer/uninstall.h"
#include "platform/desktop.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process_wait.h"
#include "platform/spawn.h"
#include "platform/uninstall_record.h"
#include "tests/support/running_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/user_entries_lock.h"

namespace fs = std::filesystem;

namespace {

// The user's own shortcuts and uninstall key, which the tests below make and remove, one test at a time (a test that
// expects the job done alone takes them too, so that no other test's launcher is named in its box); a user with
// entries of an install of their own skips them.
struct UserEntries {
    UserEntriesLock lock;
    fs::path desktop = platform::ShellFolderPath(platform::ShellFolder::Desktop) / L"Tavri Classic.lnk";
    fs::path menu = platform::ShellFolderPath(platform::ShellFolder::ApplicationsMenu) / L"Tavri Classic.lnk";
    bool TheirOwn() const {
        platform::UninstallRecord existing;
        return platform::ReadUninstallRecord(existing) || fs::exists(desktop) || fs::exists(menu);
    }
};

// What a test made of them, taken away again whatever fails in between.
struct LeaveAsTheyWere {
    fs::path desktop, menu;
    ~LeaveAsTheyWere() {
        platform::ClearFileFaults();
        platform::RemoveFile(desktop);
        platform::RemoveFile(menu);
        platform::DeleteUninstallRecord();
    }
};

// The game's program mapped as an image, as the system's loader maps a running program: the uninstaller must find
// it before it removes anything, say so, and finish the job once the game has ended.
TEST(WindowsUninstall, AHeldProgramStopsItBeforeAnythingIsRemoved) {
    const UserEntries user;
    if (user.TheirOwn()) GTEST_SKIP() << "this user has entries of an install of their own";
    TempFolder dir;
    const fs::path folder = dir.path() / "Tavri Classic";
    const fs::path client = folder / "Tavri Classic.exe";
    fs::create_directories(folder / "config");
    ASSERT_TRUE(fs::copy_file(platform::ExecutablePath(), client));
    dir.Write("Tavri Classic/config/server.ini", "host=play.example.org");
    dir.Write("Tavri Classic/Uninstall Tavri Classic.exe", "the uninstaller");

    HMODULE image = ::LoadLibraryExW(client.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(platform::IsProgramInUse(client));
    std::string text;
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 4);
    EXPECT_EQ(text, StillRunningText(platform::PathText(client)));
    EXPECT_TRUE(fs::exists(folder / "config" / "server.ini"));
    EXPECT_TRUE(fs::exists(folder / "Uninstall Tavri Classic.exe"));
    ::FreeLibrary(image);

    EXPECT_FALSE(platform::IsProgramInUse(client));
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 0);
    EXPECT_EQ(text, "Tavri Classic berhasil dihapus dari komputer.");
    EXPECT_FALSE(fs::exists(folder));
}

// A command prompt opened in a folder, as a player opens one there: the system's interpreter reading commands from an
// input that the record keeps open, so that it waits there until the record ends.
class CommandPrompt {
public:
    explicit CommandPrompt(const fs::path& working)
        : input_(OpenInput(writer_)),
          output_(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable_, OPEN_EXISTING,
                                0, nullptr)),
          prompt_(CommandInterpreter(), L"/q", working, input_, output_) {}
    ~CommandPrompt() {
        prompt_.Stop();
        ::CloseHandle(writer_);
        ::CloseHandle(input_);
        ::CloseHandle(output_);
    }
    CommandPrompt(const CommandPrompt&) = delete;
    CommandPrompt& operator=(const CommandPrompt&) = delete;
    bool Started() const { return prompt_.Started(); }
    void Stop() { prompt_.Stop(); }
    // Types a command line, as a player would.
    bool Type(const std::string& line) {
        const std::string typed = line + "\r\n";
        DWORD written = 0;
        return ::WriteFile(writer_, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr) &&
               written == typed.size();
    }

private:
    static inline SECURITY_ATTRIBUTES inheritable_{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    static HANDLE OpenInput(HANDLE& writer) {
        HANDLE reader = nullptr;
        if (!::CreatePipe(&reader, &writer, &inheritable_, 0)) return nullptr;
        ::SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
        return reader;
    }
    HANDLE writer_ = nullptr;
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    JobProcess prompt_;
};

// A game that runs on after its program file was moved aside and a new one put in its place, as an update would:
// the new file is in no one's use, yet the game still runs from the folder, and the uninstaller must stop. It names
// the file the game runs from, before a library of the folder that is loaded (as the game loads SDL2.dll).
TEST(WindowsUninstall, AGameRunningFromAMovedProgramStopsIt) {
    TempFolder dir;
    const fs::path folder = dir.path() / "Tavri Classic";
    const fs::path client = folder / "Tavri Classic.exe";
    dir.Write("Tavri Classic/config/server.ini", "host=play.example.org");
    dir.Write("Tavri Classic/Uninstall Tavri Classic.exe", "the uninstaller");
    JobProcess game(CopyOfInterpreter(client), kWaitTenMinutes, folder);
    ASSERT_TRUE(game.Started());
    fs::create_directories(folder / ".update");
    const fs::path aside = folder / ".update" / "Tavri Classic.exe.previous";
    ASSERT_TRUE(::MoveFileW(client.c_str(), aside.c_str()));
    dir.Write("Tavri Classic/Tavri Classic.exe", "MZ the new client");
    EXPECT_FALSE(platform::IsProgramInUse(client));
    const fs::path library = folder / "SDL2.dll";
    ASSERT_TRUE(fs::copy_file(platform::ExecutablePath().parent_path() / "SDL2.dll", library));
    HMODULE loaded = ::LoadLibraryExW(library.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(loaded, nullptr);

    // The file the game runs from is named, not the new one at its old name (which Wine still gives as its image's).
    EXPECT_EQ(RunningGameFile(folder, platform::ProgramFile::Uninstaller), platform::PathText(aside));
    std::string text;
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 4);
    EXPECT_EQ(text, StillRunningText(platform::PathText(aside)));
    EXPECT_TRUE(fs::exists(folder / "config" / "server.ini"));
    EXPECT_TRUE(fs::exists(folder / "Uninstall Tavri Classic.exe"));

    game.Stop();
    EXPECT_EQ(RunningGameFile(folder, platform::ProgramFile::Uninstaller), platform::PathText(library));
    ::FreeLibrary(loaded);
    EXPECT_EQ(RunningGameFile(folder, platform::ProgramFile::Uninstaller), "");
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 0);
    EXPECT_FALSE(fs::exists(folder));
}

// This program started again from a copy in the temporary folder: the copy runs (it writes its list of tests) and is
// gone once it has ended, deleted by the system without anyone's further help.
TEST(WindowsUninstall, TheWorkersCopyGoesWhenItEnds) {
    TempFolder dir;
    const fs::path marker = dir.path() / "ran.json";
    const std::string prefix = "tavri-copy-test-" + std::to_string(::GetCurrentProcessId()) + "-";
    platform::StartAgainStep step = platform::StartAgainStep::None;
    std::string error;
    // In this program's folder, where the libraries it loads lie.
    ASSERT_TRUE(platform::StartOwnProgramAgain(
        {"--gtest_list_tests", "--gtest_filter=None", "--gtest_output=json:" + platform::PathText(marker)}, prefix,
        platform::ExecutablePath().parent_path(), &step, &error))
        << error;
    const auto copies = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(platform::TempFolder())) {
            count += platform::PathText(entry.path().filename()).starts_with(prefix) ? 1 : 0;
        }
        return count;
    };
    // Generous bounds: Wine on a busy machine starts a program slowly.
    for (int i = 0; i < 1200 && !(fs::exists(marker) && copies() == 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(copies(), 0);
}

// A command prompt that works in the folder, or in a folder inside it, keeps the folder on Windows: the uninstaller
// names the program before it removes anything, and finishes the job once the prompt is closed. One that works beside
// the folder is in no one's way.
TEST(WindowsUninstall, AProgramWorkingInTheFolderIsNamedBeforeAnythingIsRemoved) {
    struct Case {
        const char* what;
        std::string working;  // below the test's folder
        bool in_the_way;
    } cases[] = {
        {"the folder", "Tavri Classic", true},
        {"a folder inside", "Tavri Classic/maps", true},
        {"beside it", "Tavri Classic beside", false},
    };
    const std::string heading = "Folder instalasi sedang dipakai oleh program lain:\n";
    const std::string advice = "\n\nTutup program itu lalu coba lagi. Belum ada file yang diubah.";
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path folder = dir.path() / "Tavri Classic";
        dir.Write("Tavri Classic/config/server.ini", "host=play.example.org");
        dir.Write("Tavri Classic/maps/lod1.map", "map");
        dir.Write("Tavri Classic/Uninstall Tavri Classic.exe", "the uninstaller");
        fs::create_directories(dir.path() / "Tavri Classic beside");
        CommandPrompt prompt(dir / c.working);
        ASSERT_TRUE(prompt.Started()) << c.what;
        // A prompt that has answered a command has settled in its folder, as one that a player left open has.
        const fs::path answered = dir / "answered.txt";
        ASSERT_TRUE(prompt.Type("echo answered> \"" + platform::PathText(answered) + "\"")) << c.what;
        for (int i = 0; i < 600 && !fs::exists(answered); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(fs::exists(answered)) << c.what;
        std::string text;
        const int code =
            RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; });
        if (!c.in_the_way) {
            EXPECT_EQ(code, 0) << c.what << ": " << text;
            EXPECT_FALSE(fs::exists(folder)) << c.what;
            continue;
        }
        EXPECT_EQ(code, 4) << c.what;
        ASSERT_TRUE(text.starts_with(heading) && text.ends_with(advice)) << c.what << ": " << text;
        const std::string named = text.substr(heading.size(), text.size() - heading.size() - advice.size());
        EXPECT_EQ(
            ::CompareStringOrdinal(platform::PathFromText(named).c_str(), -1, CommandInterpreter().c_str(), -1, TRUE),
            CSTR_EQUAL)
            << c.what << ": " << named;
        EXPECT_TRUE(fs::exists(folder / "config" / "server.ini")) << c.what;
        EXPECT_TRUE(fs::exists(folder / "Uninstall Tavri Classic.exe")) << c.what;

        prompt.Stop();
        EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 0)
            << c.what << ": " << text;
        EXPECT_FALSE(fs::exists(folder)) << c.what;
    }
}

// A folder that a program holds open without being found (here this test itself, through a handle that does not
// share deletion) stays after all in it went: the text says that a program holds it open, not that the game runs,
// and the uninstaller is put back, so that running it again finishes the job.
TEST(WindowsUninstall, AFolderHeldOpenIsToldAsSuchAndKeepsItsUninstaller) {
    TempFolder dir;
    const fs::path folder = dir.path() / "Tavri Classic";
    dir.Write("Tavri Classic/config/server.ini", "host=play.example.org");
    dir.Write("Tavri Classic/Uninstall Tavri Classic.exe", "the uninstaller");
    HANDLE held = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string text;
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 4);
    ::CloseHandle(held);
    EXPECT_EQ(text, "Folder instalasi tidak dapat dihapus karena sedang dibuka oleh program lain:\n" +
                        platform::PathText(folder) +
                        "\n\nTutup program yang membuka folder itu lalu jalankan uninstaller lagi.");
    EXPECT_FALSE(fs::exists(folder / "config"));
    EXPECT_EQ(TempFolder::Read(folder / "Uninstall Tavri Classic.exe"), "the uninstaller");
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 0)
        << text;
    EXPECT_FALSE(fs::exists(folder));
}

// A handle on a file that shares everything but its deletion (`share_read`: and reading), as a program that keeps a
// shortcut open holds it, until the record ends.
struct HeldFile {
    HANDLE handle;
    HeldFile(const fs::path& file, bool share_read)
        : handle(::CreateFileW(file.c_str(), GENERIC_READ, share_read ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0, nullptr,
                               OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return handle != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Held()) ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
};

// A shortcut, the uninstall key or a name in the folder that cannot be removed, for each reason the system gives,
// keeps what finishes the job: the uninstaller, the key and the places of the entries (each put back where it had
// gone). The rest of the folder goes, and so does every shortcut that can: it starts the patcher, which is gone; none
// is written back. The box names what stayed, where and why, and the same uninstaller run again finishes the job. The
// file layer fails the chosen removal; a handle without delete sharing (with and without read sharing) holds the
// desktop's shortcut, or a file in the folder, as another program would. The user's own desktop, Start menu and key
// are used, and left as they were.
TEST(WindowsUninstall, AnEntryThatStaysKeepsTheUninstallerAndIsNamed) {
    const UserEntries user;
    if (user.TheirOwn()) GTEST_SKIP() << "this user has entries of an install of their own";
    const fs::path& desktop = user.desktop;
    const fs::path& menu = user.menu;
    const fs::path key = platform::UninstallRecordPath();
    TempFolder dir;
    const fs::path folder = dir.path() / "Tavri Classic";
    const fs::path uninstaller = folder / "Uninstall Tavri Classic.exe";
    const fs::path places = folder / ".install-entries";
    const fs::path log = folder / "logs" / "performance.log";
    const std::string refused = "tidak ada izin untuk menghapusnya.";
    const std::string read_only = "tempatnya hanya dapat dibaca (read-only).";
    const std::string held = "sedang dipakai oleh program lain atau oleh sistem.";
    const std::string in_folder = "Isi folder instalasi";
    std::unique_ptr<HeldFile> holder;
    struct Case {
        std::string label;  // as the box names what stayed
        fs::path entry;
        std::string why;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    std::vector<Case> cases;
    for (const auto& [label, entry] : std::vector<std::pair<std::string, fs::path>>{{"Shortcut di Desktop", desktop},
                                                                                    {"Shortcut di Start Menu", menu},
                                                                                    {"Entri uninstaller", key},
                                                                                    {in_folder, log},
                                                                                    {in_folder, places},
                                                                                    {in_folder, uninstaller}}) {
        for (const auto& [error, why] :
             std::vector<std::pair<int, std::string>>{{EACCES, refused}, {EROFS, read_only}, {EBUSY, held}}) {
            cases.push_back({label, entry, why,
                             [path = entry, code = error] {
                                 platform::InjectFileFaultAt(platform::FileFault::Remove, path, code, 100);
                             },
                             [] { platform::ClearFileFaults(); }});
        }
    }
    for (const fs::path& entry : {desktop, log}) {
        for (const bool share_read : {true, false}) {
            cases.push_back({entry == desktop ? "Shortcut di Desktop" : in_folder, entry, held,
                             [&, entry, share_read] { holder = std::make_unique<HeldFile>(entry, share_read); },
                             [&] { holder.reset(); }});
        }
    }
    // The record as it is, in short: its folder and command, or none.
    const auto record = [&] {
        platform::UninstallRecord found;
        return platform::ReadUninstallRecord(found) ? found.install_location + found.uninstall_string : "none";
    };
    for (const Case& c : cases) {
        LeaveAsTheyWere leave{desktop, menu};
        const std::string what = c.label + " " + platform::PathText(c.entry) + ": " + c.why;
        dir.Write("Tavri Classic/Tavri Classic.exe", "MZ the client");
        dir.Write("Tavri Classic/Tavri Classic Patcher.exe", "MZ the patcher");
        dir.Write("Tavri Classic/Uninstall Tavri Classic.exe", "the uninstaller");
        dir.Write("Tavri Classic/config/server.ini", "host=play.example.org");
        dir.Write("Tavri Classic/logs/performance.log", "slow frames");
        ASSERT_TRUE(WriteEntryPlaces(folder, EntryPlacesOfThisRun()));
        ASSERT_TRUE(WriteUninstallEntry(platform::PathText(folder)));
        ASSERT_TRUE(CreateGameShortcut(desktop, folder));
        ASSERT_TRUE(CreateGameShortcut(menu, folder));
        const std::string kept = record() + TempFolder::Read(places);
        const std::string launcher = TempFolder::Read(c.entry);
        c.block();
        if (holder) {
            ASSERT_TRUE(holder->Held()) << what;
        }
        std::string text;
        const int code =
            RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; });
        c.unblock();
        EXPECT_EQ(code, 4) << what;
        EXPECT_EQ(text, "Tavri Classic belum terhapus seluruhnya.\n\n" + c.label + " tidak dapat dihapus: " + c.why +
                            "\n" + platform::PathText(c.entry) +
                            "\n\nUninstaller tetap ada, bersama entri uninstaller, agar penghapusan dapat "
                            "diselesaikan:\n" +
                            platform::PathText(uninstaller) + "\n\nAtasi hal itu, lalu jalankan uninstaller lagi.");
        EXPECT_EQ(TempFolder::Read(uninstaller), "the uninstaller") << what;
        EXPECT_EQ(record() + TempFolder::Read(places), kept) << what;
        for (const fs::path& other : {desktop, menu}) {
            if (other == c.entry) {
                EXPECT_EQ(TempFolder::Read(other), launcher) << what;
            } else {
                EXPECT_FALSE(fs::exists(other)) << what << ": it starts a patcher that is gone";
            }
        }
        EXPECT_FALSE(fs::exists(folder / "config")) << what;
        EXPECT_FALSE(fs::exists(folder / "Tavri Classic Patcher.exe")) << what;

        EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 0)
            << what << ": " << text;
        EXPECT_EQ(text, "Tavri Classic berhasil dihapus dari komputer.");
        EXPECT_FALSE(fs::exists(folder)) << what;
        EXPECT_FALSE(fs::exists(desktop) || fs::exists(menu)) << what;
        EXPECT_EQ(record(), "none") << what;
    }
}

// An install in a folder whose letters lie outside the system's code page takes its key and both its shortcuts along,
// as one in the code page does. A shortcut at the install's own name that another install made stays, and the box
// that says the job is done names it with the program it starts.
TEST(WindowsUninstall, ShortcutsGoWhateverTheFoldersLettersAndAnotherInstallsAreNamed) {
    const UserEntries user;
    if (user.TheirOwn()) GTEST_SKIP() << "this user has entries of an install of their own";
    const fs::path& desktop = user.desktop;
    const fs::path& menu = user.menu;
    const std::string names[] = {
        "Juegos \xc3\x91"
        "and\xc3\xba",
        "\xe6\xb8\xb8\xe6\x88\x8f",
        "Spiele \xf0\x9f\x8e\xae",
    };
    const std::string done = "Tavri Classic berhasil dihapus dari komputer.";
    for (const std::string& name : names) {
        for (const bool another_on_the_desktop : {false, true}) {
            LeaveAsTheyWere leave{desktop, menu};
            TempFolder dir;
            const fs::path folder = dir.path() / platform::PathFromText(name) / "Tavri Classic";
            const fs::path other = dir.path() / "Other" / "Tavri Classic";
            for (const fs::path& made : {folder, other}) {
                ASSERT_TRUE(platform::CreateFolders(made / "maps"));
                ASSERT_TRUE(platform::WriteFileAtomic(made / "Uninstall Tavri Classic.exe", "the uninstaller"));
            }
            ASSERT_TRUE(WriteUninstallEntry(platform::PathText(folder)));
            ASSERT_TRUE(CreateGameShortcut(desktop, another_on_the_desktop ? other : folder));
            ASSERT_TRUE(CreateGameShortcut(menu, folder));
            std::string text;
            EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }),
                      0)
                << name << ": " << text;
            EXPECT_FALSE(fs::exists(folder)) << name;
            EXPECT_FALSE(fs::exists(menu)) << name;
            platform::UninstallRecord record;
            EXPECT_FALSE(platform::ReadUninstallRecord(record)) << name;
            if (!another_on_the_desktop) {
                EXPECT_EQ(text, done) << name;
                EXPECT_FALSE(fs::exists(desktop)) << name;
                continue;
            }
            EXPECT_EQ(text, done + "\n\nShortcut di Desktop tidak dihapus: milik instalasi lain, menjalankan " +
                                platform::PathText(other / "Tavri Classic Patcher.exe") + ".\n" +
                                platform::PathText(desktop))
                << name;
            EXPECT_TRUE(fs::exists(desktop)) << name;
        }
    }
}

// Names that end in a dot or a blank, which tools that use "\\?\" paths make (archive extractors, WSL), go with the
// folder like every other name: the removal reaches each name the folder lists, and the job is done at the first run.
TEST(WindowsUninstall, NamesEndingInADotOrABlankGoWithTheFolder) {
    const UserEntries user;
    if (user.TheirOwn()) GTEST_SKIP() << "this user has entries of an install of their own";
    TempFolder dir;
    ExactEntries made;
    const fs::path folder = dir.path() / "Tavri Classic";
    dir.Write("Tavri Classic/Uninstall Tavri Classic.exe", "the uninstaller");
    dir.Write("Tavri Classic/maps/lod1.map", "map");
    for (const auto& [name, is_folder] : std::vector<std::pair<std::string, bool>>{
             {"maps\\notes.", false}, {"maps\\space ", false}, {"maps\\dir.", true}, {"maps\\dir.\\inner ", false}}) {
        ASSERT_TRUE(made.Make(folder / name, is_folder)) << name;
    }
    std::string text;
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 0)
        << text;
    EXPECT_EQ(text, "Tavri Classic berhasil dihapus dari komputer.");
    EXPECT_EQ(platform::LookAtEntry(folder).kind, platform::EntryKind::Missing);
}

// Worker copies that earlier runs left in the temporary folder go, unless a process still runs one; nothing else there
// is touched, whatever its name begins with.
TEST(WindowsUninstall, RemoveWorkerLeftoversTakesOnlyTheCopiesShapes) {
    TempFolder temp;
    ScopedEnv tmp("TMP", temp.path());
    ScopedEnv temp_env("TEMP", temp.path());
    ASSERT_EQ(platform::TempFolder(), temp.path());
    const std::vector<fs::path> gone = {
        temp.Write("tavri-uninstall-0123456789abcdef.exe", "new form"),
        temp.Write("tavri-uninstall-a1b2c3d4e5f6/TavriClassicUninstall-5812", "old form"),
        temp.Write("tavri-uninstall-d4e5f6a1b2c3/TavriClassicUninstall-77", "old form beside a file of another"),
    };
    const std::vector<fs::path> kept = {
        temp.Write("tavri-uninstall-notes.txt", "the user's notes"),
        temp.Write("tavri-uninstall-d4e5f6a1b2c3/notes.txt", "not ours"),
        temp.Write("tavri-uninstall-0123456789abcdef/TavriClassicUninstall-1", "not an old folder's shape"),
        temp.Write("tavri-other/TavriClassicUninstall-1", "another program's"),
    };
    JobProcess running_copy(CopyOfInterpreter(temp / "tavri-uninstall-fedcba9876543210.exe"), kWaitTenMinutes,
                            temp.path());
    ASSERT_TRUE(running_copy.Started());
    for (int i = 0; i < 600 && !platform::IsProgramInUse(temp / "tavri-uninstall-fedcba9876543210.exe"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    RemoveWorkerLeftovers();
    for (const fs::path& file : gone) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists(temp / "tavri-uninstall-a1b2c3d4e5f6"));
    for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(temp / "tavri-uninstall-fedcba9876543210.exe"));
}

}  // namespace
