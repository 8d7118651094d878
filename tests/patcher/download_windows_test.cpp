#include <gtest/gtest.h>

#include "platform/http.h"
#include "platform/process.h"
#include "tests/patcher/background_transfer.h"
#include "tests/patcher/fixture_server.h"

namespace {

class WindowsTransfer : public WithFixtureServer {};

// A transfer that WinHTTP ends itself, before the patcher's own limits do (here its receive time-out of one second,
// with the patcher's clock standing still; under Wine it applies to a body that stops), or that the server breaks
// off, is reported like any failure: the worker that meets it must not hold up the caller.
TEST_F(WindowsTransfer, AFailureThatWinHttpMeetsItselfIsReported) {
    server_->Publish("Tavri.tca", std::string(200000, 'w'));
    platform::SetMonotonicClockForTest([] { return std::uint64_t{1000}; });
    struct Case {
        const char* what;
        std::string url;
        std::uint64_t idle_timeout_ms;
    };
    const Case cases[] = {
        {"the body stops", server_->Url("/stall/Tavri.tca"), 1000},
        {"the connection closes half-way", server_->Url("/truncate/Tavri.tca"), 30000},
    };
    for (const Case& c : cases) {
        platform::HttpRequest request;
        request.url = c.url;
        request.idle_timeout_ms = c.idle_timeout_ms;
        Background<GetReport> get = StartGet(request);
        if (!get.Ended()) {
            ADD_FAILURE() << c.what << ": still waiting after 20 s";
            continue;
        }
        EXPECT_NE(get.report().result.failure, platform::HttpFailure::None) << c.what;
        EXPECT_EQ(get.report().result.status, 200) << c.what;
        EXPECT_EQ(get.report().body_bytes, 100000u) << c.what << ": " << get.report().result.detail;
    }
    platform::SetMonotonicClockForTest({});
}

}  // namespace
