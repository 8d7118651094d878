// Addresses the HTTPS layer refuses before it reaches the network, the same on every system.
#include <gtest/gtest.h>

#include <string>

#include "platform/http.h"

namespace {

using namespace std::string_literals;

TEST(HttpAddress, OnlyWholeHttpsAddressesAreTried) {
    const std::string refused[] = {
        "http://127.0.0.1/Tavri.tca",
        "ftp://127.0.0.1/Tavri.tca",
        "https://",
        "127.0.0.1/Tavri.tca",
        "",
        "https://127.0.0.1/Tavri.tca\0.exe"s,  // a NUL would end the address early inside the system
        "https://127.0.0.1/Tavri tca",
        "https://127.0.0.1/Tavri.tca\r\nHost: elsewhere",
    };
    for (const std::string& url : refused) {
        platform::HttpRequest request;
        request.url = url;
        bool received = false;
        request.on_body = [&](const char*, std::size_t) { return received = true; };
        platform::HttpResult result;
        EXPECT_FALSE(platform::HttpGet(request, result)) << url;
        EXPECT_EQ(result.failure, platform::HttpFailure::BadUrl) << url << " " << result.detail;
        EXPECT_FALSE(received) << url;
    }
}

}  // namespace
