#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "common/ascii_case.h"
#include "patcher/update_download.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/process.h"
#include "tests/patcher/background_transfer.h"
#include "tests/patcher/fixture_server.h"
#include "tests/support/silent_listener.h"

namespace {

// The monotonic clock at its own pace until Hurry(), then a hundred times faster: a stall that a test has seen
// begin then reaches the 30 s limits within a third of a second, long before the system's own time-outs (WinHTTP's)
// could end it.
class HurriedClock {
public:
    HurriedClock() {
        platform::SetMonotonicClockForTest([this] {
            const std::int64_t now = RealMs();
            const std::int64_t from = hurried_from_.load();
            return static_cast<std::uint64_t>(1000 + now + (from < 0 ? 0 : 99 * (now - from)));
        });
    }
    ~HurriedClock() { platform::SetMonotonicClockForTest({}); }
    HurriedClock(const HurriedClock&) = delete;
    HurriedClock& operator=(const HurriedClock&) = delete;
    void Hurry() { hurried_from_ = RealMs(); }

private:
    std::int64_t RealMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    }
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> hurried_from_{-1};
};

class StalledServer : public WithFixtureServer {
protected:
    bool Asked(const std::string& path) const { return server_->Log().find(path) != std::string::npos; }
};

// Three servers that never finish an answer, each seen stalling first: every transfer then ends on its idle limit,
// 30 s without a body byte, kept by the patcher's own clock whatever the system's HTTP layer does.
TEST_F(StalledServer, EveryWayOfStallingEndsTheTransferWithinItsLimits) {
    const std::string body(200000, 's');
    server_->Publish("Tavri.tca", body);
    SilentListener silent;
    struct Case {
        const char* what;
        std::string url;
        std::function<bool(const GetReport&)> stalling;
        int status;  // -1: either (libcurl knows the status line before the header ends, WinHTTP after)
        std::uint64_t body_bytes;
    };
    const Case cases[] = {
        // No TLS handshake ever completes, so no certificate is checked.
        {"accepts and never answers", "https://127.0.0.1:" + std::to_string(silent.port) + "/f",
         [](const GetReport&) { return true; }, 0, 0},
        {"trickles its header lines", server_->Url("/header-drip/Tavri.tca"),
         [&](const GetReport&) { return Asked("/header-drip/Tavri.tca"); }, -1, 0},
        {"stops half-way through the body", server_->Url("/stall/Tavri.tca"),
         [&](const GetReport& report) { return report.body_bytes == body.size() / 2; }, 200, body.size() / 2},
    };
    for (const Case& c : cases) {
        HurriedClock clock;
        platform::HttpRequest request;
        request.url = c.url;
        Background<GetReport> get = StartGet(request);
        EXPECT_TRUE(WaitUntil([&] { return c.stalling(get.report()); })) << c.what << ": never began to stall";
        clock.Hurry();
        if (!get.Ended()) {
            ADD_FAILURE() << c.what << ": still waiting 20 s after the clock was hurried";
            continue;
        }
        const GetReport& report = get.report();
        EXPECT_EQ(report.result.failure, platform::HttpFailure::Stalled) << c.what << ": " << report.result.detail;
        if (c.status >= 0) {
            EXPECT_EQ(report.result.status, c.status) << c.what;
        }
        EXPECT_EQ(report.body_bytes, c.body_bytes) << c.what;
    }
}

// In the patcher: a stalled download fails in its own words and leaves nothing behind; a stalled manifest is one that
// did not arrive.
TEST_F(StalledServer, ThePatcherSaysWhichTransferStalled) {
    const std::string body(200000, 'p');
    server_->Publish("Tavri.tca", body);
    TempFolder folder;
    const std::filesystem::path temp = folder / "Tavri.tca.download";
    struct DownloadReport {
        bool ok = true;
        std::string error;
    };
    {
        HurriedClock clock;
        UpdateFileEntry entry;
        entry.name = entry.file_name = "Tavri.tca";
        entry.url = server_->Url("/stall/Tavri.tca");
        entry.size = body.size();
        entry.sha256 = UpperAscii(platform::DigestToHex(platform::Sha256Of(body.data(), body.size())));
        Background<DownloadReport> download(
            [entry, temp](DownloadReport& report) { report.ok = DownloadUpdateFile(entry, temp, 0, 1, report.error); });
        EXPECT_TRUE(WaitUntil([&] {
            std::error_code ec;
            return std::filesystem::file_size(temp, ec) == body.size() / 2 && !ec;
        }));
        clock.Hurry();
        ASSERT_TRUE(download.Ended()) << "the download still waits 20 s after the clock was hurried";
        EXPECT_FALSE(download.report().ok);
        EXPECT_EQ(download.report().error, "Unduhan terhenti atau terlalu lambat: Tavri.tca");
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
    {
        HurriedClock clock;
        const std::string url = server_->Url("/header-drip/manifest.json");
        Background<DownloadReport> fetch([url](DownloadReport& report) {
            std::string manifest;
            std::string detail;
            report.ok = FetchManifestText(url, manifest, report.error, &detail);
        });
        EXPECT_TRUE(WaitUntil([&] { return Asked("/header-drip/manifest.json"); }));
        clock.Hurry();
        ASSERT_TRUE(fetch.Ended()) << "the manifest fetch still waits 20 s after the clock was hurried";
        EXPECT_FALSE(fetch.report().ok);
        EXPECT_EQ(fetch.report().error, "Server patch tidak memberikan respons.");
    }
}

}  // namespace
