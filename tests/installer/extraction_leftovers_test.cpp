// What an extraction that stops half-way leaves (its process killed, here an exception thrown from its progress
// report), and how the next install takes it back on either system: every temporary file wherever it lies, and the
// folders that the stopped write made and that hold nothing else; a folder that was there before stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/payload.h"
#include "platform/fs.h"
#include "tests/installer/payload_fixture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// Inside the fixture's namespace rather than using it, so that its names stay out of the files compiled after this
// one.
namespace payload_fixture {
namespace {

struct ExtractionStopped {};

// Extracts the payload of `records` into `target` (which exists) and stops while the temporary file of a record is in
// `writing`.
void ExtractStoppedIn(const TempFolder& dir, const std::vector<std::pair<std::string, std::string>>& records,
                      const fs::path& target, const fs::path& writing) {
    std::string body = Index(static_cast<std::uint32_t>(records.size()));
    for (const auto& [name, bytes] : records) body += Record(name, bytes);
    const fs::path installer = dir.Write("setup", Installer(body));
    const auto stop_when_writing = [&](unsigned) {
        std::error_code ec;
        for (fs::directory_iterator it(writing, ec), end; !ec && it != end; it.increment(ec)) {
            if (IsExtractionLeftover(platform::PathText(it->path().filename()))) throw ExtractionStopped{};
        }
    };
    // Written without the sweep that ExtractPayload makes first, which would take back the earlier stops.
    CheckedPayload checked;
    std::string error;
    ASSERT_TRUE(CheckPayload(installer, target, checked, error)) << error;
    EXPECT_THROW(WritePayloadFiles(checked, stop_when_writing, error), ExtractionStopped) << writing;
}

std::vector<std::string> LeftoversBelow(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (IsExtractionLeftover(platform::PathText(entry.path().filename()))) {
            found.push_back(platform::PathText(fs::relative(entry.path(), folder)));
        }
    }
    return found;
}

TEST(ExtractionLeftovers, GoWithTheFoldersTheStoppedWriteMade) {
    TempFolder dir;
    const fs::path target = dir / "Tavri Classic";
    fs::create_directories(target / "Notes");  // the player's, empty
    ExtractStoppedIn(dir, {{"a.txt", "a"}, {"zz/yy/big.bin", "big"}}, target, target / "zz" / "yy");
    ExtractStoppedIn(dir, {{"Notes/n.txt", "n"}}, target, target / "Notes");
    ExtractStoppedIn(dir, {{"kept/mine/first.txt", "1"}, {"kept/mine/second.txt", "2"}}, target,
                     target / "kept" / "mine");
    dir.Write("Tavri Classic/kept/mine/yours.txt", "put there after the stop");
    dir.Write("Tavri Classic/old/.tavri-extract-0123456789abcdef", "of an installer before folders were counted");
    ASSERT_EQ(LeftoversBelow(target).size(), 4u);
    EXPECT_TRUE(fs::exists(target / "a.txt"));

    RemoveExtractionLeftovers(target);
    EXPECT_EQ(LeftoversBelow(target), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(target / "zz"));          // made for the stopped file, and nothing else in it
    EXPECT_TRUE(fs::is_directory(target / "Notes"));  // there before
    EXPECT_TRUE(fs::exists(target / "kept" / "mine" / "yours.txt"));  // made, but holds more now
    EXPECT_TRUE(fs::is_directory(target / "old"));                    // who made it is not known
    EXPECT_EQ(TempFolder::Read(target / "a.txt"), "a");
}

TEST(ExtractionLeftovers, OnlyTheInstallersOwnNamesCount) {
    struct Case {
        const char* name;
        bool leftover;
    } cases[] = {
        {".tavri-extract-0123456789abcdef", true},     {".tavri-extract-0123456789abcdef-1", true},
        {".tavri-extract-0123456789abcdef-999", true}, {".tavri-extract-0123456789abcdef-0", false},
        {".tavri-extract-0123456789abcdef-01", false}, {".tavri-extract-0123456789abcdef-1000", false},
        {".tavri-extract-0123456789abcdef-", false},   {".tavri-extract-0123456789abcdef1", false},
        {".tavri-extract-0123456789ABCDEF", false},    {".tavri-extract-mine", false},
        {".tavri-extract-0123456789abcde", false},     {"tavri-extract-0123456789abcdef", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsExtractionLeftover(c.name), c.leftover) << c.name;
}

}  // namespace
}  // namespace payload_fixture
