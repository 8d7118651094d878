#include "common/running_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/fs.h"
#include "tests/support/running_program.h"
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/process.h"
#else
#include <dlfcn.h>
#include <link.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace fs = std::filesystem;
using platform::ProgramFile;

namespace {

// What a case keeps running (or loaded) until it ends.
using KeptRunning = std::shared_ptr<void>;

KeptRunning StartCopyAt(const fs::path& program) {
    auto running = std::make_shared<RunningProgram>(program);
    EXPECT_TRUE(running->Started()) << platform::PathText(program);
    return running;
}

// A copy of one of the game's libraries at `library`, loaded by this process as the game loads it: Windows holds it
// (SDL2.dll, beside the tests as beside the client); Linux holds no file a process maps (the system's zlib).
KeptRunning LoadCopyOfLibrary(const fs::path& library) {
#ifdef _WIN32
    fs::copy_file(platform::ExecutablePath().parent_path() / library.filename(), library);
    HMODULE loaded = ::LoadLibraryExW(library.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    EXPECT_NE(loaded, nullptr) << platform::PathText(library);
    return KeptRunning(loaded, [](void* held) {
        if (held) ::FreeLibrary(static_cast<HMODULE>(held));
    });
#else
    void* system = ::dlopen(library.filename().c_str(), RTLD_NOW | RTLD_LOCAL);
    link_map* map = nullptr;
    EXPECT_TRUE(system && ::dlinfo(system, RTLD_DI_LINKMAP, &map) == 0) << ::dlerror();
    if (map) fs::copy_file(map->l_name, library);
    if (system) ::dlclose(system);
    void* loaded = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(loaded, nullptr) << ::dlerror();
    return KeptRunning(loaded, [](void* held) {
        if (held) ::dlclose(held);
    });
#endif
}

#ifndef _WIN32
// sleep(1) run from a copy in memory, as the uninstaller's worker runs, with the folder's client as the name it was
// started by: it holds no file of any folder.
class InMemoryProgram {
public:
    explicit InMemoryProgram(const std::string& started_as) {
        constexpr unsigned kAllowRunning = 0x0010U;  // MFD_EXEC, which kernels from 6.3 on may ask for
        int copy = ::memfd_create("sleep", MFD_CLOEXEC | kAllowRunning);
        if (copy < 0) copy = ::memfd_create("sleep", MFD_CLOEXEC);
        const std::string bytes = TempFolder::Read("/bin/sleep");
        if (copy < 0 || ::write(copy, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return;
        std::string name = started_as;
        std::string seconds = "600";
        char* arguments[] = {name.data(), seconds.data(), nullptr};
        const std::string image = "/proc/self/fd/" + std::to_string(copy);
        if (::posix_spawn(&pid_, image.c_str(), nullptr, nullptr, arguments, environ) != 0) pid_ = -1;
        ::close(copy);
    }
    ~InMemoryProgram() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    InMemoryProgram(const InMemoryProgram&) = delete;
    InMemoryProgram& operator=(const InMemoryProgram&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};
#endif

// Which running program stops the installer, the uninstaller and the patcher alike (the first two change no file of a
// running game, the patcher starts no second one), and which each of them leaves out: its own kind, which it may be
// running itself, and the set-up program, which is no program of the install. A program that runs from a copy outside
// the folder holds none of its files. Each case gives the file each of the three names, relative to the folder (empty:
// none runs).
TEST(RunningGameFile, TellsWhichProgramsOfTheInstallRunForEachProgramThatAsks) {
    const std::string client(platform::FileNameOf(ProgramFile::Client));
    const std::string patcher(platform::FileNameOf(ProgramFile::Patcher));
    const std::string uninstaller(platform::FileNameOf(ProgramFile::Uninstaller));
    const std::string setup(platform::FileNameOf(ProgramFile::Installer));
    const std::string aside = ".update/" + client + ".previous";
    const std::string renamed = "backup/" + client + " old";
#ifdef _WIN32
    const std::string library(platform::FileNameOf(ProgramFile::Sdl2));
    const std::string held_library = library;
#else
    const std::string library(platform::FileNameOf(ProgramFile::Zlib));
    const std::string held_library;
#endif
    struct Case {
        const char* what;
        std::function<std::vector<KeptRunning>(const fs::path& folder, const fs::path& outside)> start;
        std::string installer, uninstaller, patcher;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) { return std::vector<KeptRunning>{}; }, "", "", ""},
        {"the client",
         [&](const fs::path& folder, const fs::path&) { return std::vector{StartCopyAt(folder / client)}; }, client,
         client, client},
        {"the patcher",
         [&](const fs::path& folder, const fs::path&) { return std::vector{StartCopyAt(folder / patcher)}; }, patcher,
         patcher, ""},
        {"the uninstaller",
         [&](const fs::path& folder, const fs::path&) { return std::vector{StartCopyAt(folder / uninstaller)}; },
         uninstaller, "", uninstaller},
        {"the set-up program inside the folder",
         [&](const fs::path& folder, const fs::path&) { return std::vector{StartCopyAt(folder / setup)}; }, "", "", ""},
        {"the uninstaller and the client",
         [&](const fs::path& folder, const fs::path&) {
             return std::vector{StartCopyAt(folder / uninstaller), StartCopyAt(folder / client)};
         },
         client, client, client},
        {"the client moved aside by an update, a new one at its name",
         [&](const fs::path& folder, const fs::path&) {
             std::vector keeps{StartCopyAt(folder / client)};
             fs::create_directories(folder / ".update");
             fs::rename(folder / client, folder / aside);
             std::ofstream(folder / client, std::ios::binary) << "the new client";
             return keeps;
         },
         aside, aside, aside},
        {"a copy of the client under another name in a folder inside",
         [&](const fs::path& folder, const fs::path&) { return std::vector{StartCopyAt(folder / renamed)}; }, renamed,
         renamed, renamed},
        {"a copy of the client outside the folder (as the uninstaller's worker runs on Windows)",
         [&](const fs::path&, const fs::path& outside) { return std::vector{StartCopyAt(outside / client)}; }, "", "",
         ""},
        {"a library of the game loaded by a program outside the folder",
         [&](const fs::path& folder, const fs::path&) { return std::vector{LoadCopyOfLibrary(folder / library)}; },
         held_library, held_library, held_library},
#ifndef _WIN32
        // Windows neither deletes a running program nor renames another file over it.
        {"the client, its file deleted since",
         [&](const fs::path& folder, const fs::path&) {
             std::vector keeps{StartCopyAt(folder / client)};
             fs::remove(folder / client);
             return keeps;
         },
         client, client, client},
        {"the client, a new one renamed over its file",
         [&](const fs::path& folder, const fs::path&) {
             std::vector keeps{StartCopyAt(folder / client)};
             std::ofstream(folder / "new client", std::ios::binary) << "the new client";
             fs::rename(folder / "new client", folder / client);
             return keeps;
         },
         client, client, client},
        {"a copy in memory, started by the folder's client's name (as the uninstaller's worker runs on Linux)",
         [&](const fs::path& folder, const fs::path&) {
             auto running = std::make_shared<InMemoryProgram>(platform::PathText(folder / client));
             EXPECT_TRUE(running->Started());
             return std::vector<KeptRunning>{running};
         },
         "", "", ""},
#endif
    };
    for (const Case& c : cases) {
        TempFolder dir;
        // The programs' names in /proc are link-free.
        const fs::path folder = fs::canonical(dir.path()) / "Tavri Classic";
        const fs::path outside = fs::canonical(dir.path()) / "elsewhere";
        fs::create_directories(folder);
        fs::create_directories(outside);
        const std::vector<KeptRunning> keeps = c.start(folder, outside);
        const auto expected = [&](const std::string& file) {
            return file.empty() ? std::string()
                                : platform::PathText((folder / platform::PathFromText(file)).make_preferred());
        };
        EXPECT_EQ(RunningGameFile(folder, ProgramFile::Installer), expected(c.installer)) << c.what;
        EXPECT_EQ(RunningGameFile(folder, ProgramFile::Uninstaller), expected(c.uninstaller)) << c.what;
        EXPECT_EQ(RunningGameFile(folder, ProgramFile::Patcher), expected(c.patcher)) << c.what;
    }
}

}  // namespace
