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
        "https://local host/x y",
        "https://a.b:99999/x",
        "https://user:secret@127.0.0.1/Tavri.tca",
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

// One rule for every address the patcher is given, whatever parser the system has: what passes it, the download
// sends as it stands.
TEST(HttpAddress, TheRuleOfEverySystem) {
    const std::string taken[] = {
        "https://updates.example.org/linux/manifest.json",
        "https://127.0.0.1:8443/files/Tavri%20Classic?sig=a%2Fb&x=1",
        "https://[::1]:443/f",
        "https://a-b_c.example/f#part",
        "https://h",
    };
    const std::string refused[] = {
        "https://",           "https:///f",     "HTTPS://h/f",       " https://h/f",
        "https://h:0/f",      "https://h:/f",   "https://h:65536/f", "https://h:443x/f",
        "https://h/f g",      "https://h/f\tg", "https://h/\x7f",    "https://h\\f",
        "https://h/\xC3\xA9", "https://@h/f",   "https://[::1/f",    "https://[1::2::3]/f",
        "https://h!/f",
    };
    for (const std::string& url : taken) EXPECT_TRUE(platform::IsHttpsUrl(url)) << url;
    for (const std::string& url : refused) EXPECT_FALSE(platform::IsHttpsUrl(url)) << url;
}

}  // namespace
