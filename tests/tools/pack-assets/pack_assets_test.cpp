// tavri-pack-assets, run as a person would run it, and its packages read back by the client's reader.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "client/data/archives/asset_package.h"
#include "common/byte_order.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Built once for the whole test program; each test starts it as a separate process and judges it
// by exit code, output and the package it leaves.
const fs::path kProgram = BuildProgram("tavri-pack-assets");

// Options come first, then the folder, then the package. The list is taken by value, so a case's
// own options stay unchanged and can still be printed by Joined.
ProgramRun Pack(std::vector<std::string> arguments, const fs::path& folder, const fs::path& package) {
    arguments.push_back(platform::PathText(folder));
    arguments.push_back(platform::PathText(package));
    return RunProgram(kProgram, arguments);
}

// 1,000 files of every kind (text that compresses, noise that does not, empty ones) in nested folders, and the
// three files the client needs.
void MakeGameFolder(const TempFolder& temp, const std::string& name) {
    // The fixed seed gives the same sizes and noise in every run, so a failure can be repeated.
    std::mt19937 random(11);
    // These three and the 1,000 below make the 1,003 files that the tests count on; adding one
    // here changes those numbers too.
    temp.Write(name + "/data/client/Xint.dat", std::string(5000, 'X'));
    temp.Write(name + "/config/server.ini", "host=127.0.0.1\nport=2610\n");
    temp.Write(name + "/config/window.ini", "width=968\nheight=660\n");
    for (int i = 0; i < 1000; ++i) {
        std::string content;
        switch (i % 4) {
            case 0:
                // One letter repeated 0 to 19,999 times: for i = 4 it is 'e'.
                content = std::string(static_cast<std::size_t>(random() % 20000), static_cast<char>('a' + i % 26));
                break;
            case 1:
                content.resize(static_cast<std::size_t>(random() % 5000));
                for (char& c : content) c = static_cast<char>(random());
                break;
            case 2:
                break;
            default:
                content = "line " + std::to_string(i) + "\n";
                break;
        }
        // The folder is i % 7 and the kind is i % 4, so each folder gets a mix of kinds. File 993
        // lands in set6 as noise (993 % 7 = 6, 993 % 4 = 1).
        temp.Write(name + "/data/client/set" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".bin", content);
    }
}

// Every file and folder below `root` by its path inside it, with the file's bytes (a folder: "/").
std::map<std::string, std::string> TreeContents(const fs::path& root) {
    // Paths relative to the root let trees in different places compare equal, and the map's
    // ordering makes the order of the directory walk irrelevant. Folders are listed too, so a
    // missing or additional empty folder shows.
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = platform::PathText(fs::relative(entry.path(), root));
        contents[name] = entry.is_directory() ? std::string("/") : TempFolder::Read(entry.path());
    }
    return contents;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

bool SameTrees(const fs::path& a, const fs::path& b) {
    return TreeContents(a) == TreeContents(b);
}

// Both offsets count from the start of the package, not of the entry, so that a test can change
// the byte there directly.
struct EntryView {
    std::string path;
    std::string nonce;
    std::size_t tag_at = 0;
    std::size_t data_at = 0;
    std::uint64_t data_size = 0;
};

// Walks the package without the client's reader. A 16-byte header is skipped; each entry is then
// 38 fixed bytes (path size 2, data size 8, nonce 12, tag 16), the path and the data. With
// "config/server.ini" (17 bytes) first, its data starts at 16 + 38 + 17 = 71. The sizes are used
// as read, so pass only a whole package.
std::vector<EntryView> Entries(const std::string& package) {
    std::vector<EntryView> entries;
    const auto* p = reinterpret_cast<const std::uint8_t*>(package.data());
    for (std::size_t at = 16; at + 38 <= package.size();) {
        EntryView entry;
        const std::uint16_t path_size = ReadLe16(p + at);
        entry.data_size = ReadLe64(p + at + 2);
        entry.nonce = package.substr(at + 10, 12);
        entry.tag_at = at + 22;
        entry.path = package.substr(at + 38, path_size);
        entry.data_at = at + 38 + path_size;
        entries.push_back(entry);
        // The data size is the size as stored, which is what leads to the next entry; the walk
        // ends once fewer than 38 bytes remain.
        at = entry.data_at + entry.data_size;
    }
    return entries;
}

// The variable for the temporary folder points at unpack_ during each test, so an empty unpack_
// shows that the reader left nothing behind. unpack_ must be declared before tmpdir_, which takes
// its path while being constructed.
class PackAssets : public ::testing::Test {
protected:
    TempFolder temp_;
    TempFolder unpack_;
    ScopedEnv tmpdir_{kTempFolderVariable, unpack_.path()};

    // GoogleTest makes a new fixture for each test, so a test may rename or change the game folder
    // without affecting another.
    void SetUp() override { MakeGameFolder(temp_, "game"); }
};

TEST_F(PackAssets, PackagesOfAThousandFilesUnpackIdentical) {
    struct Case {
        std::vector<std::string> options;
        // An open "(" accepts whatever number of compressed files follows; only --stored fixes it,
        // at 0.
        const char* summary;
    } cases[] = {
        {{}, "version 2, 1003 files ("},
        {{"--stored"}, "version 2, 1003 files (0 compressed)"},
        {{"--version", "1"}, "version 1, 1003 files"},
        {{"--level", "1"}, "version 2, 1003 files ("},
    };
    for (const Case& c : cases) {
        // The name is the same for every case, so from the second one on the program has to
        // replace an existing package.
        const fs::path package = temp_ / "Tavri.tca";
        const ProgramRun run = Pack(c.options, temp_ / "game", package);
        ASSERT_EQ(run.code, 0) << Joined(c.options) << ": " << run.output;
        EXPECT_NE(run.output.find(c.summary), std::string::npos) << run.output;

        std::uint32_t calls = 0, last_total = 0;
        ExtractedAssets assets;
        std::string error;
        ASSERT_TRUE(ExtractAssetPackage(
            package, assets,
            [&](std::uint32_t done, std::uint32_t total) {
                // The reader reports twice per file with the same count of finished files: calls 0
                // and 1 give 0, calls 2 and 3 give 1, and the last two, 2004 and 2005, give 1002.
                EXPECT_EQ(done, calls / 2);
                last_total = total;
                ++calls;
                return true;
            },
            error))
            << Joined(c.options) << ": " << error;
        EXPECT_EQ(calls, 2006u);
        EXPECT_EQ(last_total, 1003u);
        EXPECT_TRUE(SameTrees(temp_ / "game", assets.root)) << Joined(c.options);
        // Each case has to clear its own tree, or the check after the loop would find unpack_
        // filled.
        RemoveExtractedAssets(assets);
    }
    EXPECT_TRUE(fs::is_empty(unpack_.path()));
}

TEST_F(PackAssets, EveryNonceIsNewAndEveryChangeIsCaught) {
    const fs::path first = temp_ / "first.tca", second = temp_ / "second.tca";
    ASSERT_EQ(Pack({}, temp_ / "game", first).code, 0);
    ASSERT_EQ(Pack({}, temp_ / "game", second).code, 0);
    const std::string package = TempFolder::Read(first);
    std::set<std::string> nonces;
    for (const std::string& file : {package, TempFolder::Read(second)}) {
        const std::vector<EntryView> entries = Entries(file);
        ASSERT_EQ(entries.size(), 1003u);
        for (const EntryView& entry : entries) nonces.insert(entry.nonce);
    }
    // The set drops duplicates, so 2 x 1003 is reached only if no nonce repeats, neither within a
    // package nor between two runs over the same folder.
    EXPECT_EQ(nonces.size(), 2006u);

    // Paths are stored with "/", sorted.
    const std::vector<EntryView> entries = Entries(package);
    EXPECT_EQ(entries.front().path, "config/server.ini");
    // The order is that of the text, not of the numbers: in set6, "file993.bin" sorts after
    // "file97.bin".
    EXPECT_EQ(entries.back().path, "data/client/set6/file993.bin");

    // A changed byte in a tag or in the data of the last entry fails after 1,002 files were written: none stay.
    const EntryView& last = entries.back();
    // One position inside the 16-byte tag, one in the middle of the data. The second needs a last
    // file that isn't empty; with no data, the offset wouldn't point into the entry.
    for (std::size_t at : {last.tag_at + 5, last.data_at + last.data_size / 2}) {
        std::string bad = package;
        // XOR with a nonzero mask changes the byte whatever it was: 0x41 becomes 0x45.
        bad[at] = static_cast<char>(bad[at] ^ 0x04);
        const fs::path path = temp_.Write("bad.tca", bad);
        ExtractedAssets assets;
        std::string error;
        EXPECT_FALSE(ExtractAssetPackage(path, assets, {}, error));
        // The full text names the last file, which shows that the entries before it were accepted.
        EXPECT_EQ(error, "Dekripsi aset gagal (0x00000000). File: data/client/set6/file993.bin");
        EXPECT_TRUE(fs::is_empty(unpack_.path()));
    }
}

TEST_F(PackAssets, AnotherKeyMakesAPackageThisClientCannotOpen) {
    // Exactly 32 bytes, the length the program insists on, so packing succeeds and the failure
    // comes only when the client opens the package.
    const fs::path key = temp_.Write("release.key", std::string(32, '\x5c'));
    const fs::path package = temp_ / "Tavri.tca";
    ASSERT_EQ(Pack({"--key-file", platform::PathText(key)}, temp_ / "game", package).code, 0);
    ExtractedAssets assets;
    std::string error;
    EXPECT_FALSE(ExtractAssetPackage(package, assets, {}, error));
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves open
    // which file is named.
    EXPECT_EQ(error.rfind("Dekripsi aset gagal (0x00000000). File: ", 0), 0u) << error;
    EXPECT_TRUE(fs::is_empty(unpack_.path()));
}

// Names beyond ASCII reach the program whole (on Windows the C runtime would hand them over in the ANSI code page).
TEST_F(PackAssets, TakesFolderAndPackageNamesBeyondAscii) {
    // Spelled as UTF-8 bytes, so the name doesn't depend on the encoding the compiler assumes for
    // this source. Its space also checks that each path arrives as one argument.
    const std::string name = "Zo\xC3\xAB \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0";  // "Zoë Игра"
    fs::rename(temp_ / "game", temp_.path() / platform::PathFromText(name));
    const fs::path package = temp_.path() / platform::PathFromText(name + ".tca");
    const ProgramRun run = Pack({}, temp_.path() / platform::PathFromText(name), package);
    ASSERT_EQ(run.code, 0) << run.output;
    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(package, assets, {}, error)) << error;
    EXPECT_EQ(TempFolder::Read(assets.config_folder / "server.ini"), "host=127.0.0.1\nport=2610\n");
    RemoveExtractedAssets(assets);
}

TEST_F(PackAssets, RefusesWhatItCannotPackWithoutWritingAPackage) {
    // The package gets a folder of its own, so an empty folder after a refusal rules out a partly
    // written file under any name as well.
    const fs::path package = temp_ / "out" / "Tavri.tca";
    fs::create_directories(package.parent_path());
    temp_.Write("short.key", "too short");
    // A plain file beside the link, so that the folder isn't refused for being empty.
    temp_.Write("linked/config/window.ini", "w");
    const bool linked = MakeLink(temp_.Write("outside.txt", "outside"), temp_ / "linked" / "escape");
#ifndef _WIN32
    // Only Windows may refuse to create the link; elsewhere a failure here would silently drop the
    // linked case.
    ASSERT_TRUE(linked);
#endif
    fs::create_directories(temp_ / "empty");
    const std::string game = platform::PathText(temp_ / "game");
    struct Case {
        std::vector<std::string> arguments;
        // 1 is expected when the folder or key file is unusable, 2 with the usage text when an
        // option or its value isn't accepted.
        int code;
        const char* text;
    } cases[] = {
        {{platform::PathText(temp_ / "missing")}, 1, "not a folder"},
        {{platform::PathText(temp_ / "empty")}, 1, "a package holds 1 to 20000 files"},
        {{platform::PathText(temp_ / "linked")}, 1, "only plain files and folders"},
        {{"--key-file", platform::PathText(temp_ / "short.key"), game}, 1, "exactly 32 raw bytes"},
        {{"--version", "3", game}, 2, "usage:"},
        {{"--level", "10", game}, 2, "usage:"},
        {{"--fast", game}, 2, "usage:"},
    };
    for (Case c : cases) {
        // Has to run before the package is appended, while the last argument is still the folder.
        if (!linked && c.arguments.back() == platform::PathText(temp_ / "linked")) continue;  // Windows refused it
        c.arguments.push_back(platform::PathText(package));
        const ProgramRun run = RunProgram(kProgram, c.arguments);
        EXPECT_EQ(run.code, c.code) << Joined(c.arguments) << ": " << run.output;
        EXPECT_NE(run.output.find(c.text), std::string::npos) << run.output;
        EXPECT_TRUE(fs::is_empty(package.parent_path())) << Joined(c.arguments);
    }
    // No arguments at all counts as wrong usage too.
    EXPECT_EQ(RunProgram(kProgram, {}).code, 2);
}

}  // namespace
