#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "patcher/patcher_entry.h"
#include "patcher/update_run.h"
#include "platform/crypto.h"
#include "platform/folder_lock.h"
#include "platform/fs.h"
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
        server_->Publish("Tavri Classic", client_);
        server_->Publish("Tavri.tca", package_);
        server_->Publish("manifest.json", "{\"version\":\"2.0\",\"clientVersion\":1,\"files\":[" +
                                              FileJson("Tavri Classic", server_->Url("/ok/Tavri%20Classic"), client_) +
                                              "," + FileJson("Tavri.tca", server_->Url("/ok/Tavri.tca"), package_) +
                                              "]}");
        folder_.Write("Tavri Classic", "old client");
        folder_.Write("Tavri.tca", "old package");
        folder_.Write("Tavri.version", "1.0");
    }
    void TearDown() override { platform::ClearFileFaults(); }

    int Run() {
        testing::internal::CaptureStderr();
        int code = RunUpdate(folder_.path(), server_->Url("/manifest.json"), false);
        stderr_ = testing::internal::GetCapturedStderr();
        return code;
    }

    ScopedEnv answer_{"TAVRI_ASSUME_ANSWER", "no"};
    TempFolder folder_;
    std::string client_ = "#!/bin/sh\nexit 0\n";
    std::string package_ = std::string(70000, 'p');
    std::string stderr_;
};

TEST_F(UpdateRun, FailingSecondReplaceKeepsTheFirstNewAndTheSecondOld) {
    platform::InjectFileFault(platform::FileFault::Rename, 1);
    EXPECT_EQ(Run(), kExitReplaceFailed);
    EXPECT_NE(stderr_.find("File tidak dapat diganti: Tavri.tca"), std::string::npos) << stderr_;
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri Classic"), client_);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), "old package");
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "1.0");

    // The next run fetches only what still differs.
    EXPECT_EQ(Run(), kExitOk);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0");
    EXPECT_FALSE(std::filesystem::exists(folder_ / ".update"));
}

TEST_F(UpdateRun, VersionThatCannotBeSavedGivesItsExitCode) {
    // Both files are replaced (two renames), then the version file's atomic replace fails.
    platform::InjectFileFault(platform::FileFault::Rename, 2);
    EXPECT_EQ(Run(), kExitVersionNotSaved);
    EXPECT_NE(stderr_.find("Versi lokal tidak dapat disimpan."), std::string::npos) << stderr_;
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.tca"), package_);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "1.0");

    // Nothing to download and only the version differs: the same failure on that path.
    platform::InjectFileFault(platform::FileFault::Rename);
    EXPECT_EQ(Run(), kExitVersionNotSaved);
    EXPECT_EQ(Run(), kExitOk);
    EXPECT_EQ(TempFolder::Read(folder_ / "Tavri.version"), "2.0");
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
    EXPECT_NE(report.find("Received SHA256: " + UppercaseHash(Sha(std::string(package_.size(), 'q')))),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\nDownload detail: Ukuran file update tidak cocok: Tavri Classic"), std::string::npos)
        << report;
}

TEST_F(UpdateRun, SecondHolderOfTheFolderIsRefused) {
    platform::FolderLock other;
    ASSERT_EQ(platform::LockFolder(folder_.path(), kPatcherLockName, other), platform::FolderLockResult::Acquired);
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
