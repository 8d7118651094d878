#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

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

class WindowsUpdateRun : public WithFixtureServer {};

// The client that the player runs cannot be replaced; the run finds that out before it replaces anything, so the
// package listed before it stays old too, and the run after the game ends installs the whole release.
TEST_F(WindowsUpdateRun, ARunningClientStopsTheUpdateBeforeAnythingIsReplaced) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    TempFolder folder;
    const std::string package(700, 'p');
    const std::string client = "a newer client";
    server_->Publish("Tavri.tca", package);
    server_->Publish("client.exe", client);
    server_->Publish("manifest.json", "{\"version\":\"2.0\",\"clientVersion\":1,\"files\":[" +
                                          FileJson("Tavri.tca", server_->Url("/ok/Tavri.tca"), package) + "," +
                                          FileJson("Tavri Classic.exe", server_->Url("/ok/client.exe"), client) + "]}");
    folder.Write("Tavri.tca", "old package");
    folder.Write("Tavri.version", "1.0");
    SilentListener silent;
    RunningClient running(folder.path(), silent.port);
    ASSERT_TRUE(WaitUntilHeld(folder / "Tavri Classic.exe"));

    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/manifest.json"), false), kExitReplaceFailed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("File tidak dapat diganti: Tavri Classic.exe\nFile itu sedang dipakai atau tidak dapat "
                        "ditimpa. Belum ada file yang diganti."),
              std::string::npos)
        << said;
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), "old package");
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.version"), "1.0");

    running.End();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUpdate(folder.path(), server_->Url("/manifest.json"), false), kExitOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.tca"), package);
    EXPECT_EQ(TempFolder::Read(folder / "Tavri Classic.exe"), client);
    EXPECT_EQ(TempFolder::Read(folder / "Tavri.version"), "2.0");
    EXPECT_FALSE(fs::exists(folder / ".update"));
}

// The patcher program holds none of the files an update may replace: started from an install with the libraries
// beside it, as the installer lays them out, it replaces each of them with the release's.
TEST_F(WindowsUpdateRun, ThePatcherProgramReplacesTheLibrariesBesideIt) {
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    ScopedEnv headless("SDL_VIDEODRIVER", "dummy");
    TempFolder folder;
    fs::copy_file(BuildFolder() / "bin" / "Tavri Classic Patcher.exe", folder / "Tavri Classic Patcher.exe");
    std::string files;
    for (const char* library : {"SDL2.dll", "SDL2_mixer.dll", "TavriZ.dll"}) {
        fs::copy_file(BuildFolder() / "bin" / library, folder / library);
        const std::string release = std::string("the release's ") + library;
        server_->Publish(library, release);
        files += (files.empty() ? "" : ",") + FileJson(library, server_->Url(std::string("/ok/") + library), release);
    }
    server_->Publish("libraries.json", "{\"version\":\"2.0\",\"clientVersion\":1,\"files\":[" + files + "]}");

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

}  // namespace
