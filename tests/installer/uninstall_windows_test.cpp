// What only Windows asks of the uninstaller: a running game holds its program file, and the worker's copy cannot
// delete itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "installer/install_run.h"
#include "installer/uninstall.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process_wait.h"
#include "platform/spawn.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The game's program mapped as an image, as the system's loader maps a running program: the uninstaller must find
// it before it removes anything, say so, and finish the job once the game has ended.
TEST(WindowsUninstall, AHeldProgramStopsItBeforeAnythingIsRemoved) {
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

// A program of the system copied in as the game's client and started there, with what it starts in a job that ends
// them all with the record: the command interpreter waiting for a ping that lasts ten minutes.
class RunningCopy {
public:
    explicit RunningCopy(const fs::path& program) {
        wchar_t system[MAX_PATH] = {};
        const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
        fs::copy_file(fs::path(std::wstring(system, length)) / L"cmd.exe", program);
        job_ = ::CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        std::wstring line = L"\"" + program.wstring() + L"\" /c \"ping -n 600 127.0.0.1 >nul\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                             nullptr, program.parent_path().c_str(), &startup, &started)) {
            ::AssignProcessToJobObject(job_, started.hProcess);
            ::ResumeThread(started.hThread);
            ::CloseHandle(started.hThread);
            process_ = started.hProcess;
        }
    }
    ~RunningCopy() { Stop(); }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    bool Started() const { return process_ != nullptr; }
    void Stop() {
        if (job_) ::CloseHandle(job_);  // ends every process in it
        job_ = nullptr;
        if (process_) ::WaitForSingleObject(process_, 30000);
        if (process_) ::CloseHandle(process_);
        process_ = nullptr;
    }

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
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
    RunningCopy game(client);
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
    EXPECT_EQ(RunningGameFile(folder, true), platform::PathText(aside));
    std::string text;
    EXPECT_EQ(RunUninstallWorker(platform::PathText(folder), 0, [&](bool, const std::string& t) { text = t; }), 4);
    EXPECT_EQ(text, StillRunningText(platform::PathText(aside)));
    EXPECT_TRUE(fs::exists(folder / "config" / "server.ini"));
    EXPECT_TRUE(fs::exists(folder / "Uninstall Tavri Classic.exe"));

    game.Stop();
    EXPECT_EQ(RunningGameFile(folder, true), platform::PathText(library));
    ::FreeLibrary(loaded);
    EXPECT_EQ(RunningGameFile(folder, true), "");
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

}  // namespace
