// Names that one system cannot keep as spelled. Windows refuses device names (with any extension), names that end in
// a dot or a blank (it would shorten them silently) and its reserved characters; Linux keeps them all. The payload
// reader refuses what this system cannot keep with the text of its other refused file names, and writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "common/safe_path.h"
#include "installer/payload.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "tests/installer/payload_fixture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// Inside the fixture's namespace rather than using it, so that its names stay out of the files compiled after this
// one.
namespace payload_fixture {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

struct NameCase {
    std::string name;
    bool windows_refuses;
};

const NameCase kNames[] = {
    {"data/client/Xint.dat", false},
    {"console.txt", false},
    {"COM0", false},
    {"LPT10", false},
    {"data/CON", true},
    {"nul.txt", true},
    {"Aux .log", true},
    {"com1", true},
    {"LPT9.dat", true},
    {"CONOUT$", true},
    {"trailing.", true},
    {"trailing ", true},
    {"data./file", true},
    {"...", true},
    {"ab:stream", true},
    {"what?", true},
    {"pipe|name", true},
};

TEST(StorableNames, FollowTheRulesOfThisSystem) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(IsStorablePath(c.name), !(kWindows && c.windows_refuses)) << c.name;
    }
    EXPECT_FALSE(platform::IsStorableFileName(""));
    EXPECT_TRUE(IsStorablePath("./a//b"));  // "." and empty elements are no names
}

TEST(StorableNames, ThePayloadReaderRefusesWhatThisSystemCannotKeep) {
    for (const NameCase& c : kNames) {
        TempFolder dir;
        const fs::path target = dir / "target";
        fs::create_directory(target);
        const fs::path installer = dir.Write("setup", Installer(Index(1) + Record(c.name, "x")));
        std::string error;
        const bool ok = ExtractPayload(installer, target, nullptr, error);
        if (kWindows && c.windows_refuses) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(error.rfind("File tujuan tidak dapat dibuat:\n", 0), 0u) << c.name << ": " << error;
            EXPECT_TRUE(fs::is_empty(target)) << c.name;
        } else {
            EXPECT_TRUE(ok) << c.name << ": " << error;
            EXPECT_EQ(TempFolder::Read(target / platform::PathFromText(c.name)), "x") << c.name;
        }
    }
}

}  // namespace
}  // namespace payload_fixture
