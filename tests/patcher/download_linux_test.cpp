/*
 * Checks HTTPS transfers from the bottom up: the HTTP layer's failures and pace rule, then the
 * manifest and file downloads built on it, then the progress and digest helpers. Tests that need a
 * server publish a body under a name and ask for it through a path whose first part, such as
 * /truncate/ or /drip/, picks how it is served. The expected outcome is then compared in the
 * result, in the text for the player and in what is left on disk. Clock, environment and file
 * faults are state outside the transfer, so they are set before the call they should affect.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "common/ascii_case.h"
#include "patcher/update_download.h"
#include "platform/crypto.h"
#include "tests/patcher/fixture_server.h"

namespace {

class Download : public WithFixtureServer {
protected:
    // Takes the downloaded files, so a test can check that a failed download left nothing at its
    // path.
    TempFolder folder_;
};

// Describes a file as a manifest would, with size and digest taken from the bytes the test
// expects. A mismatch therefore comes from how the server sends them or from a field the test
// changes afterwards. The digest is put in upper case, the form ComputeFileSha256 also returns.
UpdateFileEntry Entry(const std::string& url, const std::string& bytes) {
    UpdateFileEntry entry;
    entry.name = entry.file_name = "Tavri.tca";
    entry.url = url;
    entry.size = bytes.size();
    entry.sha256 = UpperAscii(platform::DigestToHex(platform::Sha256Of(bytes.data(), bytes.size())));
    return entry;
}

TEST_F(Download, HttpLayerReportsEachKindOfFailure) {
    server_->Publish("small", "hello");
    struct Case {
        std::string url;
        platform::HttpFailure failure;
        int status;
    };
    // Status 0 means that no HTTP answer was received: the URL was refused or the connection
    // failed. A redirect to https is followed and reports the final 200, while one to plain http
    // is not, so its own 302 remains as the failure.
    const Case cases[] = {
        {server_->Url("/ok/small"), platform::HttpFailure::None, 200},
        {server_->Url("/404/small"), platform::HttpFailure::Status, 404},
        {server_->Url("/redirect-http/small"), platform::HttpFailure::Status, 302},
        {server_->Url("/redirect-https/small"), platform::HttpFailure::None, 200},
        {"http://127.0.0.1/small", platform::HttpFailure::BadUrl, 0},
        {"https://", platform::HttpFailure::BadUrl, 0},
        {"https://127.0.0.1:1/small", platform::HttpFailure::Connect, 0},
    };
    for (const Case& c : cases) {
        platform::HttpRequest request;
        request.url = c.url;
        std::string body;
        request.on_body = [&](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        };
        platform::HttpResult result;
        EXPECT_EQ(platform::HttpGet(request, result), c.failure == platform::HttpFailure::None) << c.url;
        EXPECT_EQ(result.failure, c.failure) << c.url << " " << result.detail;
        EXPECT_EQ(result.status, c.status) << c.url;
        // An error answer's body must not reach on_body: for 404 and 302 the collected text stays
        // empty.
        EXPECT_EQ(body, c.status == 200 ? "hello" : "") << c.url;
    }
    // Only the texts the player sees are fixed.
    platform::HttpResult refused{platform::HttpFailure::Status, 404, ""};
    EXPECT_EQ(HttpFailureText(refused), "Server patch menolak permintaan. HTTP 404.");
}

TEST_F(Download, NoBytesForLongerThanTheIdleTimeEndsTheTransfer) {
    server_->Publish("slow", std::string(20000, 's'));
    platform::HttpRequest request;
    request.url = server_->Url("/trickle/slow");
    request.idle_timeout_ms = 10;  // the fixture pauses 50 ms between pieces
    int waits = 0;
    // Counts the calls made while the transfer waits, which must come even when it ends by
    // stalling.
    request.on_wait = [&] { ++waits; };
    platform::HttpResult result;
    EXPECT_FALSE(platform::HttpGet(request, result));
    EXPECT_EQ(result.failure, platform::HttpFailure::Stalled) << result.detail;
    EXPECT_GT(waits, 0);

    // The same trickle with the ordinary idle time and pace arrives whole: there is no limit on the whole transfer.
    request.idle_timeout_ms = 30000;
    std::size_t received = 0;
    // The handler's return value tells the transfer to go on; the sum is above zero from the first
    // byte, so it never asks to stop.
    request.on_body = [&](const char*, std::size_t size) { return (received += size) > 0; };
    EXPECT_TRUE(platform::HttpGet(request, result)) << result.detail;
    EXPECT_EQ(received, 20000u);
}

TEST_F(Download, ABodyThatHardlyMovesEndsAsAFailedDownload) {
    std::string bytes(300, 'd');  // 30 s to drip whole
    server_->Publish("Tavri.tca", bytes);
    // Must exist before the transfers start, as both the direct request and the patcher's download
    // below are timed under it.
    FastClock clock;

    platform::HttpRequest request;
    request.url = server_->Url("/drip/Tavri.tca");
    std::size_t received = 0;
    request.on_body = [&](const char*, std::size_t size) { return (received += size) > 0; };
    platform::HttpResult result;
    EXPECT_FALSE(platform::HttpGet(request, result));
    EXPECT_EQ(result.failure, platform::HttpFailure::Stalled) << result.detail;
    // The answer had begun well, with status 200 and part of the body, so this is the pace limit
    // at work and not a server that never replied: 300 bytes in 30 s is only 10 bytes a second.
    EXPECT_EQ(result.status, 200);
    EXPECT_GT(received, 0u);
    EXPECT_LT(received, bytes.size());

    // In the patcher: a failed download of its own words, and nothing left behind.
    std::filesystem::path temp = folder_ / "Tavri.tca.download";
    std::string error;
    FailedStep local;
    EXPECT_FALSE(DownloadUpdateFile(Entry(server_->Url("/drip/Tavri.tca"), bytes), temp, 0, 1, error, &local));
    EXPECT_EQ(error, "Unduhan terhenti atau terlalu lambat: Tavri.tca");
    // A slow server is no failed step on this machine, so the local error stays 0.
    EXPECT_EQ(local.error, 0);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(BodyPace, EachWindowMustBringTheLeastPace) {
    platform::HttpRequest request;
    request.pace_window_ms = 1000;
    request.least_bytes_per_second = 100;
    struct Step {
        std::uint64_t now_ms;
        std::uint64_t bytes;
        bool keeps;
    };
    // The first byte at 5000 opens the first window; each later window is measured from where the last one ended.
    const Step steps[] = {
        {0, 0, true},      {4000, 0, true},   {5000, 1, true},   {5999, 1, true},     {6000, 101, true},
        {7000, 201, true}, {9000, 401, true}, {9500, 402, true}, {10000, 499, false},
    };
    platform::BodyPace pace;
    for (const Step& step : steps) {
        EXPECT_EQ(platform::BodyKeepsPace(request, pace, step.now_ms, step.bytes), step.keeps) << step.now_ms;
    }
    // A window looked at late asks for bytes in proportion: 3 s at 100 B/s is 300 bytes, the first piece counted.
    for (std::uint64_t bytes : {299, 300}) {
        // The pace carries the window's start and byte count between calls, so each byte count
        // needs a fresh one.
        pace = {};
        EXPECT_TRUE(platform::BodyKeepsPace(request, pace, 0, 10));
        EXPECT_EQ(platform::BodyKeepsPace(request, pace, 3000, bytes), bytes == 300) << bytes;
    }
    // Turned off, nothing is too slow.
    request.least_bytes_per_second = 0;
    // No byte has come since 3000, which any least pace above zero would refuse.
    EXPECT_TRUE(platform::BodyKeepsPace(request, pace, 1000000, 300));
}

TEST_F(Download, UntrustedCertificateIsRefused) {
    server_->Publish("small", "hello");
    // With no certificate bundle to be found, the fixture's certificate has nothing to vouch for
    // it. The handshake fails after the connection is made, hence NoResponse and not Connect.
    ScopedEnv other("SSL_CERT_FILE", "/nonexistent/bundle.pem");
    platform::HttpRequest request;
    request.url = server_->Url("/ok/small");
    platform::HttpResult result;
    EXPECT_FALSE(platform::HttpGet(request, result));
    EXPECT_EQ(result.failure, platform::HttpFailure::NoResponse);
    EXPECT_EQ(HttpFailureText(result), "Server patch tidak memberikan respons.");
}

TEST_F(Download, ManifestFetchKeepsItsSizeLimit) {
    // The limit is inclusive: a body of exactly kMaxManifestBytes passes and one more space fails.
    std::string exact(kMaxManifestBytes, ' ');
    server_->Publish("exact.json", exact);
    server_->Publish("over.json", exact + " ");
    server_->Publish("empty.json", "");
    std::string body;
    std::string error = "untouched";
    EXPECT_TRUE(FetchManifestText(server_->Url("/exact.json"), body, error));
    EXPECT_EQ(body.size(), kMaxManifestBytes);
    EXPECT_EQ(error, "untouched");
    EXPECT_FALSE(FetchManifestText(server_->Url("/over.json"), body, error));
    EXPECT_EQ(error, "Manifest terlalu besar.");
    // Only a whole body is a manifest: an empty one, and one that breaks off, each with its reason.
    EXPECT_FALSE(FetchManifestText(server_->Url("/empty.json"), body, error));
    EXPECT_EQ(error, "Server patch mengirim manifest kosong.");
    // Keeps what the broken transfer prints to stderr out of the test's output; the captured text
    // is dropped.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(FetchManifestText(server_->Url("/truncate/exact.json"), body, error));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "Server patch tidak memberikan respons.");
    EXPECT_FALSE(FetchManifestText(server_->Url("/404/exact.json"), body, error));
    EXPECT_EQ(error, "Server patch menolak permintaan. HTTP 404.");
}

TEST_F(Download, StreamsExactlyTheEntrysSizeAndRemovesAnythingElse) {
    std::string bytes(3 * 1048576 + 17, '\0');
    // As 31 is odd, each run of 256 bytes holds every byte value once, zero included, so text
    // handling or a lost byte would show in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    server_->Publish("Tavri.tca", bytes);
    std::filesystem::path temp = folder_ / "Tavri.tca.download";

    // Success must leave the caller's error text alone, so it starts with a value that would show
    // a change.
    std::string error = "earlier";
    ASSERT_TRUE(DownloadUpdateFile(Entry(server_->Url("/ok/Tavri.tca"), bytes), temp, 0, 1, error));
    EXPECT_EQ(error, "earlier");
    EXPECT_EQ(TempFolder::Read(temp), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // A body that breaks off and one that runs on give the same size error, and the partial file
    // is removed in both cases.
    for (const char* mode : {"/truncate/", "/extra/"}) {
        EXPECT_FALSE(
            DownloadUpdateFile(Entry(server_->Url(std::string(mode) + "Tavri.tca"), bytes), temp, 0, 1, error));
        EXPECT_EQ(error, "Ukuran file update tidak cocok: Tavri.tca") << mode;
        EXPECT_FALSE(std::filesystem::exists(temp)) << mode;
    }
    // Fewer bytes than the server sends: the download stops at the size.
    UpdateFileEntry shorter = Entry(server_->Url("/ok/Tavri.tca"), bytes);
    shorter.size -= 1;
    EXPECT_FALSE(DownloadUpdateFile(shorter, temp, 0, 1, error));
    EXPECT_FALSE(std::filesystem::exists(temp));

    EXPECT_FALSE(DownloadUpdateFile(Entry(server_->Url("/404/Tavri.tca"), bytes), temp, 0, 1, error));
    EXPECT_EQ(error, "Server patch menolak permintaan. HTTP 404.");

    // The client arrives executable.
    UpdateFileEntry client = Entry(server_->Url("/ok/Tavri.tca"), bytes);
    // Only file_name changes, while name, URL and temporary path stay, so the file's mode follows
    // from file_name.
    client.file_name = "Tavri Classic";
    ASSERT_TRUE(DownloadUpdateFile(client, temp, 0, 1, error));
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(Download, AFailedWriteOrFlushFailsTheDownloadAndRemovesTheFile) {
    std::string bytes(100000, 'x');
    server_->Publish("Tavri.tca", bytes);
    std::filesystem::path temp = folder_ / "Tavri.tca.download";
    for (platform::FileFault fault :
         {platform::FileFault::Write, platform::FileFault::Fsync, platform::FileFault::Close}) {
        // The fault outlives the call, so it is cleared at the end of each round. The checks
        // between are EXPECT, not ASSERT, because an early return would leave it set for later
        // tests.
        platform::InjectFileFault(fault);
        std::string error;
        EXPECT_FALSE(DownloadUpdateFile(Entry(server_->Url("/ok/Tavri.tca"), bytes), temp, 0, 1, error));
        EXPECT_EQ(error, "Ukuran file update tidak cocok: Tavri.tca");
        EXPECT_FALSE(std::filesystem::exists(temp));
        platform::ClearFileFaults();
    }
}

TEST(DownloadProgress, PositionIsTheFilesShareOfTheWhole) {
    // Half of the second of four files: (1 + 50/100) / 4 of 1000 is 375.
    EXPECT_EQ(DownloadProgressPosition(50, 100, 1, 4), 375);
    EXPECT_EQ(DownloadProgressPosition(0, 100, 0, 1), 0);
    EXPECT_EQ(DownloadProgressPosition(100, 100, 0, 3), 333);
    // More bytes than the file's size count as a full file; unclamped, (4 + 5) / 5 would give
    // 1800.
    EXPECT_EQ(DownloadProgressPosition(500, 100, 4, 5), 1000);
}

TEST(FileDigest, StreamsRegularFilesOnly) {
    TempFolder folder;
    std::string digest = "unchanged";
    ASSERT_TRUE(ComputeFileSha256(folder.Write("empty", ""), digest));
    // The SHA-256 of no bytes at all: an empty file is valid input, not a failure.
    EXPECT_EQ(digest, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    std::string big(2 * 1048576 + 3, 'a');
    ASSERT_TRUE(ComputeFileSha256(folder.Write("big", big), digest));
    EXPECT_EQ(digest, UpperAscii(platform::DigestToHex(platform::Sha256Of(big.data(), big.size()))));

    digest = "unchanged";
    EXPECT_FALSE(ComputeFileSha256(folder / "missing", digest));
    EXPECT_FALSE(ComputeFileSha256(folder.path(), digest));
    // This device never reaches an end, so reading it until end of file would hang the test.
    EXPECT_FALSE(ComputeFileSha256("/dev/zero", digest));
    // A file larger than the bound (a 64 GiB one, sparse) is refused before a byte of it is read.
    const std::filesystem::path huge = folder.Write("huge", "x");
    std::filesystem::resize_file(huge, std::uint64_t{64} << 30);
    EXPECT_FALSE(ComputeFileSha256(huge, digest, big.size()));
    // The bound is inclusive too: one byte below the file's size refuses it, and the exact size is
    // accepted below. The refusals leave the digest as it was.
    EXPECT_FALSE(ComputeFileSha256(folder / "big", digest, big.size() - 1));
    EXPECT_EQ(digest, "unchanged");
    EXPECT_TRUE(ComputeFileSha256(folder / "big", digest, big.size()));
}

}  // namespace
