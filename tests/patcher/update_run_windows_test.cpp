#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "patcher/update_run.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/spawn.h"
#include "tests/patcher/fixture_server.h"
#include "tests/support/silent_listener.h"

namespace fs = std::filesystem;

namespace {

std::string FileJson(const std::string& name, const std::string& url, const std::string& bytes) {
    return "{\"name\":\"" + name + "\",\"url\":\"" + url + "\",\"sha256\":\"" +
           platform::DigestToHex(platform::Sha256Of(bytes.data(), bytes.size())) +
           "\",\"size\":" + std::to_string(bytes.size()) + "}";
}

// A program of the build running from the install as its client: the patcher, waiting for a manifest from a server
// that never answers. It is ended by the test.
class RunningClient {
public:
    RunningClient(const fs::path& folder, std::uint16_t silent_port) {
        fs::copy_file(BuildFolder() / "bin" / "Tavri Classic Patcher.exe", folder / "Tavri Classic.exe",
                      fs::copy_options::overwrite_existing);
        std::string error;
        platform::StartedProcess started;
        if (!platform::StartProcess(
                folder / "Tavri Classic.exe",
                {"--validate-manifest-url", "https://127.0.0.1:" + std::to_string(silent_port) + "/m"}, folder,
                &started, &error)) {
            ADD_FAILURE() << error;
            return;
        }
        process_ = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(started.pid));
    }
    ~RunningClient() { End(); }
    RunningClient(const RunningClient&) = delete;
    RunningClient& operator=(const RunningClient&) = delete;
    void End() {
        if (!process_) return;
        ::TerminateProcess(process_, 1);
        ::WaitForSingleObject(process_, 10000);
        ::CloseHandle(process_);
        process_ = nullptr;
    }

private:
    HANDLE process_ = nullptr;
};

// Whether the started program holds its file by now (it takes Wine a moment to start one).
bool WaitUntilHeld(const fs::path& program) {
    for (int i = 0; i < 400; ++i) {
        if (!platform::FileCanBeReplaced(program)) return true;
        ::Sleep(50);
    }
    return false;
}

class WindowsUpdateRun : public WithFixtureServer {
protected:
    // Release 2.0 as the manifest `manifest` lists it: each file published under its own name and listed with it.
    static void PublishRelease(const std::string& manifest,
                               const std::vector<std::pair<std::string, std::string>>& files) {
        std::string listed;
        for (const auto& [name, bytes] : files) {
            std::string path = "/ok/" + name;
            for (std::size_t at = path.find(' '); at != std::string::npos; at = path.find(' ', at)) {
                path.replace(at, 1, "%20");
            }
            server_->Publish(name, bytes);
            listed += (listed.empty() ? "" : ",") + FileJson(name, server_->Url(path), bytes);
        }
        server_->Publish(manifest, "{\"version\":\"2.0\",\"clientVersion\":1,\"files\":[" + listed + "]}");
    }
};

// The patcher program holds none of the files an update may replace: started from an install with the libraries
// beside it, as the installer lays them out, it replaces each of them with the release's.
TEST_F(WindowsUpdateRun, ThePatcherProgramReplacesTheLibrariesBesideIt) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    ScopedEnv headless("SDL_VIDEODRIVER", "dummy");
    TempFolder folder;
    fs::copy_file(BuildFolder() / "bin" / "Tavri Classic Patcher.exe", folder / "Tavri Classic Patcher.exe");
    std::vector<std::pair<std::string, std::string>> releases;
    for (const char* library : {"SDL2.dll", "SDL2_mixer.dll", "TavriZ.dll"}) {
        fs::copy_file(BuildFolder() / "bin" / library, folder / library);
        releases.emplace_back(library, std::string("the release's ") + library);
    }
    PublishRelease("libraries.json", releases);

    platform::StartedProcess patcher;
    std::string error;
    ASSERT_TRUE(platform::StartProcess(folder / "Tavri Classic Patcher.exe",
                                       {"--check-only", "--manifest", server_->Url("/libraries.json")}, folder.path(),
                                       &patcher, &error))
        << error;
    EXPECT_EQ(platform::WaitForProcess(patcher), kExitOk);
    for (const char* library : {"SDL2.dll", "SDL2_mixer.dll", "TavriZ.dll"}) {
        EXPECT_TRUE(TempFolder::Read(folder / library) == std::string("the release's ") + library) << library;
    }
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.version"), "2.0");
    EXPECT_FALSE(fs::exists(folder / ".update"));
}

// The client that an interrupted update left only as its backup in .update is back at its name before the manifest is
// asked for, though the server cannot be reached; the package's backup, whose file is there, is left alone.
TEST_F(WindowsUpdateRun, AClientLeftOnlyAsItsBackupIsPutBackWithoutTheServer) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    TempFolder folder;
    folder.Write(".update/Tavri Classic.exe.previous", "old client");
    folder.Write(".update/Tavri.tca.previous", "older package");
    folder.Write("Tavri.tca", "old package");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/404/manifest.json"), false), kExitFetchFailed);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TempFolder::Read(folder / "Tavri Classic.exe"), "old client");
    EXPECT_FALSE(fs::exists(folder / ".update/Tavri Classic.exe.previous"));
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), "old package");
    EXPECT_EQ(TempFolder::Read(folder / ".update/Tavri.tca.previous"), "older package");
}

// The client that the player runs cannot be replaced: each update while the game runs finds that out before it
// replaces anything (the package listed before it stays old too) and before any name of the client is made in
// .update, says the same each time, leaves nothing behind and never offers a second game. A name of the client that
// .update holds all the same (left by an older patcher) is told as the game that holds it; a manifest that cannot be
// fetched gives its reason alone. Once the game has ended, the whole release goes in.
TEST_F(WindowsUpdateRun, UpdatesWhileTheGameRunsSayWhyAndLeaveNothing) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "yes");
    TempFolder folder;
    const std::string package(700, 'p');
    const std::string client = "a newer client";
    PublishRelease("manifest.json", {{"Tavri.tca", package}, {"Tavri Classic.exe", client}});
    PublishRelease("package.json", {{"Tavri.tca", package}});
    folder.Write("Tavri.tca", "old package");
    folder.Write("Tavri.version", "1.0");
    SilentListener silent;
    RunningClient running(folder.path(), silent.port);
    ASSERT_TRUE(WaitUntilHeld(folder / "Tavri Classic.exe"));

    auto run = [&](const std::string& manifest) {
        testing::internal::CaptureStderr();
        const int code = RunUpdate(folder.path(), server_->Url(manifest), false);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Jalankan client yang sudah terpasang?"), std::string::npos) << said;
        return std::pair{code, said};
    };
    for (int time = 1; time <= 2; ++time) {
        const auto [code, said] = run("/manifest.json");
        EXPECT_EQ(code, kExitReplaceFailed) << time;
        EXPECT_NE(said.find("File tidak dapat diganti: Tavri Classic.exe\nFile itu sedang dipakai atau tidak dapat "
                            "ditimpa. Belum ada file yang diganti. Tutup Tavri Classic bila sedang berjalan"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(fs::exists(folder / ".update")) << time;
    }

    const fs::path left = folder / ".update" / "Tavri Classic.exe.previous";
    fs::create_directories(folder / ".update");
    ASSERT_TRUE(::CreateHardLinkW(left.c_str(), (folder / "Tavri Classic.exe").c_str(), nullptr));
    const auto [held_code, held_said] = run("/package.json");
    EXPECT_EQ(held_code, kExitNoUpdateFolder);
    EXPECT_NE(held_said.find("Folder sementara update tidak dapat dibuat.\n" + platform::PathText(left) +
                             " sedang dipakai program lain. Tutup Tavri Classic bila sedang berjalan, lalu jalankan "
                             "patcher kembali."),
              std::string::npos)
        << held_said;
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), "old package");

    const auto [fetch_code, fetch_said] = run("/404/manifest.json");
    EXPECT_EQ(fetch_code, kExitFetchFailed);
    EXPECT_NE(fetch_said.find("Server patch menolak permintaan. HTTP 404."), std::string::npos) << fetch_said;

    running.End();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/manifest.json"), false), kExitOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TempFolder::Read(folder / "Tavri Classic.exe"), client);
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), package);
    EXPECT_FALSE(fs::exists(folder / ".update"));
}

// While the game runs from the folder, a run that leaves the install up to date starts no second one, as on Linux:
// one that put a file in that the game does not hold, and one that found every file current, say so, and the run is
// done.
TEST_F(WindowsUpdateRun, WhileTheGameRunsTheRunEndsWithoutStartingASecondOne) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "yes");
    TempFolder folder;
    const std::string package(700, 'p');
    PublishRelease("package.json", {{"Tavri.tca", package}});
    folder.Write("Tavri.tca", "old package");
    SilentListener silent;
    RunningClient running(folder.path(), silent.port);
    ASSERT_TRUE(WaitUntilHeld(folder / "Tavri Classic.exe"));
    for (const std::string said : {"Pembaruan sudah terpasang. Tavri Classic sedang berjalan dan memakai pembaruan ini "
                                   "saat dijalankan kembali.",
                                   "Client sudah versi terbaru. Tavri Classic sudah berjalan."}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/package.json"), true), kExitOk);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("Tavri Classic Patcher: " + said), std::string::npos) << told;
        EXPECT_EQ(told.find("tidak dapat dijalankan"), std::string::npos) << told;
        EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), package);
    }
}

// A client that the system's loader cannot start (a library it needs is missing: the status 0xC0000135) is told as
// on Linux, in the same words and with the same exit codes: 4 when every file was current, 10 after an update.
TEST_F(WindowsUpdateRun, AClientThatTheLoaderCannotStartIsTold) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    TempFolder folder;
    const std::string package(700, 'p');
    PublishRelease("package.json", {{"Tavri.tca", package}});
    // A program of the build that needs a library no system has: one of its imports renamed.
    std::string program = TempFolder::Read(BuildFolder() / "bin" / "Tavri Classic Patcher.exe");
    int renamed = 0;
    for (std::size_t at = program.find("WINHTTP.dll"); at != std::string::npos; at = program.find("WINHTTP.dll", at)) {
        program[at + 6] = 'Q';
        ++renamed;
    }
    ASSERT_GT(renamed, 0);
    folder.Write("Tavri Classic.exe", program);
    for (const bool updated : {false, true}) {
        folder.Write("Tavri.tca", updated ? "old package" : package);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/package.json"), true),
                  updated ? kExitClientNotStartedUpdated : kExitClientNotStartedUpToDate);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("Tavri Classic Patcher: Tavri Classic tidak dapat dijalankan.\nPustaka yang dibutuhkan "
                            "tidak dapat dimuat"),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find("Client berhenti saat mulai (kode keluar 0xC0000135)."), std::string::npos) << told;
        EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), package);
    }
}

// A file whose backup can be neither a second name nor a copy (this user may not read it) stops each run before
// anything is fetched, named with its path, never as the game that runs; as on Linux.
TEST_F(WindowsUpdateRun, AFileThatCanBeNeitherLinkedNorReadIsToldBeforeAnythingIsFetched) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    TempFolder folder;
    const std::string package(700, 'p');
    PublishRelease("package.json", {{"Tavri.tca", package}});
    const fs::path old = folder.Write("Tavri.tca", "old package");
    for (int time = 1; time <= 2; ++time) {
        platform::InjectFileFault(platform::FileFault::Link, 0, EACCES, 1000);
        platform::InjectFileFaultAt(platform::FileFault::Open, old, EACCES, 1000);
        const std::string requests_before = server_->Log();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/package.json"), false), kExitReplaceFailed);
        const std::string told = testing::internal::GetCapturedStderr();
        platform::ClearFileFaults();
        EXPECT_NE(told.find("File tidak dapat diganti: Tavri.tca\n" + platform::PathText(old) +
                            " tidak dapat dibaca (Permission denied), jadi cadangannya tidak dapat dibuat. Belum ada "
                            "file yang diganti. Ubah pemilik atau izin file itu, lalu jalankan patcher kembali."),
                  std::string::npos)
            << told;
        EXPECT_EQ(server_->Log().find("tvhash", requests_before.size()), std::string::npos) << time;
        EXPECT_FALSE(fs::exists(folder / ".update")) << time;
        EXPECT_EQ(TempFolder::Read(old), "old package");
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/package.json"), false), kExitOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TempFolder::Read(old), package);
}

// A package that another program keeps open, sharing its deletion or not, stops each run before anything of the
// update is made: no name of it in .update that could not go again.
TEST_F(WindowsUpdateRun, AFileThatAnotherProgramHoldsStopsEachRunBeforeAnythingIsMade) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    TempFolder folder;
    const std::string package(700, 'p');
    PublishRelease("manifest.json", {{"Tavri.tca", package}});
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}}) {
        const fs::path held = folder.Write("Tavri.tca", "old package");
        HANDLE holder = ::CreateFileW(held.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        for (int time = 1; time <= 2; ++time) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/manifest.json"), false), kExitReplaceFailed);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("File tidak dapat diganti: Tavri.tca\nFile itu sedang dipakai"), std::string::npos)
                << sharing << said;
            EXPECT_FALSE(fs::exists(folder / ".update")) << sharing << " " << time;
        }
        ::CloseHandle(holder);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/manifest.json"), false), kExitOk) << sharing;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), package);
    }
}

// Windows finds a name in any letter case: what lies at the patcher's own names in .update, spelled otherwise, is its
// own to clear as well, and the update goes through.
TEST_F(WindowsUpdateRun, ThePatchersOwnNamesInAnotherLetterCaseAreCleared) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    TempFolder folder;
    const std::string package(700, 'p');
    PublishRelease("manifest.json", {{"Tavri.tca", package}});
    for (const char* left : {".update/tavri.tca.download/inside/part", ".update/TAVRI.TCA.PREVIOUS/inside/part"}) {
        folder.Write("Tavri.tca", "old package");
        folder.Write(left, "an earlier run's");
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/manifest.json"), false), kExitOk) << left;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("patcher-last-error.txt"), std::string::npos) << said;
        EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), package) << left;
        EXPECT_FALSE(fs::exists(folder / ".update")) << left;
    }
}

}  // namespace
