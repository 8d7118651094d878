#include <gtest/gtest.h>

#include "patcher/update_download.h"
#include "tests/patcher/fixture_server.h"

namespace {

class ManifestFetch : public WithFixtureServer {};

// A manifest is fetched only whole. An answer that names no length has no end to hold its body to, and the system's
// HTTP layer may take one cut short for a whole one (Wine's WinHTTP does, for a chunked body): a body that ends inside
// its document broke off, on every system alike. One whose length was named and kept is what the server holds.
TEST_F(ManifestFetch, AnAnswerThatBreaksOffIsNoManifestWhateverItsFraming) {
    std::string files;
    for (const char* name : {"Tavri.tca", "SDL2.dll", "TavriZ.dll"}) {
        files += std::string(files.empty() ? "" : ",") + "{\"name\":\"" + name +
                 "\",\"url\":\"https://updates.example.org/files/2.0/" + name + "\",\"size\":123,\"sha256\":\"" +
                 std::string(64, 'A') + "\"}";
    }
    const std::string document = "{\"version\":\"2.0\",\"clientVersion\":510,\"files\":[" + files + "]}";
    server_->Publish("manifest.json", document);
    server_->Publish("half.json", document.substr(0, document.size() / 2));
    struct Case {
        std::string path;
        std::string error;  // empty: fetched as it is on the server
    };
    const std::string broke_off = "Server patch tidak memberikan respons.";
    const Case cases[] = {
        {"/chunked/manifest.json", ""},
        {"/chunked-cut/manifest.json", broke_off},
        {"/unsized-cut/manifest.json", broke_off},
        {"/truncate/manifest.json", broke_off},
        // Served whole, with its length: the server's own document, which the reader then refuses.
        {"/ok/half.json", ""},
    };
    for (const Case& c : cases) {
        std::string body;
        std::string error;
        std::string detail;
        EXPECT_EQ(FetchManifestText(server_->Url(c.path), body, error, &detail), c.error.empty()) << c.path << detail;
        EXPECT_EQ(error, c.error) << c.path;
        if (c.error.empty()) {
            EXPECT_EQ(body, c.path == "/ok/half.json" ? document.substr(0, document.size() / 2) : document) << c.path;
        }
    }
}

}  // namespace
