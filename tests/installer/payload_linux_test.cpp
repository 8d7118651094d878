/*
 * Builds small installer images byte by byte with the payload_fixture helpers, unpacks them into a
 * temporary folder and checks the files, modes, error text and progress that come back. Extraction
 * runs go through Extract, which gathers the outcome in one Extraction; Snapshot, ModeOf and
 * HasTemporaries then look at the disk. The refusal tests compare the folder with its state before
 * the run, or want the target empty, so a right error text alone does not pass. Name clashes are
 * tested directly, through the installer and through the writer, whose messages differ. Each test
 * makes its own TempFolder, so the tests share no files.
 */
#include "installer/payload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "installer/payload_writer.h"
#include "platform/fs.h"
#include "tests/installer/payload_fixture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// Inside the fixture's namespace rather than using it, so that its names stay out of the files compiled after this
// one.
namespace payload_fixture {
namespace {

// Permission bits of the entry itself, including setuid, setgid and sticky. Because of lstat a
// link reports its own mode, not that of the file it leads to.
unsigned ModeOf(const fs::path& path) {
    // Zeroed first, so a path that lstat cannot read gives mode 0, which equals neither 0755 nor
    // 0644 and fails the comparison.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Every entry below `root` with its type and content, to show that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // A sorted map, since the order of a directory walk is unspecified: two snapshots of the same
    // tree compare equal whatever order the entries came in.
    std::map<std::string, std::string> out;
    // The recursive iterator does not descend into linked folders by default, so a link adds one
    // entry and not the tree behind it.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        std::string key = fs::relative(p, root).string();
        // Links are asked about first, because is_directory follows a link and would record a
        // linked folder as a plain "dir".
        if (it->is_symlink())
            out[key] = "link:" + fs::read_symlink(p).string();
        else if (it->is_directory())
            out[key] = "dir";
        else
            out[key] = TempFolder::Read(p);
    }
    return out;
}

// True when an entry at any depth begins with the extractor's temporary prefix. Searching with
// rfind from position 0 can match only at the start, so the prefix in the middle of a name does
// not count.
bool HasTemporaries(const fs::path& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename().string().rfind(".tavri-extract-", 0) == 0) return true;
    }
    return false;
}

// Outcome of one extraction. The progress values stay in the order they were reported, so a test
// can check the first, the last and that none goes backwards.
struct Extraction {
    bool ok = false;
    std::string error;
    std::vector<unsigned> progress;
};

// Runs ExtractPayload with a callback that appends to run.progress. The callback holds run by
// reference, which is enough as long as it is called before ExtractPayload returns.
Extraction Extract(const fs::path& installer, const fs::path& target) {
    Extraction run;
    run.ok = ExtractPayload(
        installer, target, [&](unsigned p) { run.progress.push_back(p); }, run.error);
    return run;
}

// The accepting case: ten records that mix both separators, "./" parts, an empty file, a repeated
// name and map cache files. The count in the index must match the records in the body, so a record
// added here needs Index(11).
TEST(ExtractPayload, WritesEveryRecordWithItsFoldersAndModes) {
    TempFolder dir;
    const std::string elf =
        "\x7f"
        "ELF binary bytes";
    // Two records for one file leave the later one's bytes; a packager may ship map cache files in maps/.
    std::string body = Index(10) + Record("Tavri Classic", elf) + Record("Tavri Classic Patcher", "#!/bin/sh\n") +
                       Record("data\\client/Xint.dat", "archive") + Record("./cfg/./a.txt", "a") + Record("empty", "") +
                       Record("dup", "first, and longer") + Record("./dup", "second") + Record("libextra.so", elf) +
                       Record("maps/lod1.map", "map cache") + Record("maps\\x/lod2.map", "more") +
                       "ignored bytes after the last record";
    // Installer gives the footer without a digest, and its size includes the trailing text, so
    // bytes left over after the tenth record are allowed.
    fs::path installer = dir.Write("setup", Installer(body));
    fs::path target = dir / "target";
    fs::create_directory(target);

    Extraction run = Extract(installer, target);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(TempFolder::Read(target / "Tavri Classic"), elf);
    EXPECT_EQ(TempFolder::Read(target / "data" / "client" / "Xint.dat"), "archive");
    EXPECT_EQ(TempFolder::Read(target / "cfg" / "a.txt"), "a");
    EXPECT_TRUE(fs::is_regular_file(target / "empty"));
    EXPECT_EQ(fs::file_size(target / "empty"), 0u);
    // The second text is shorter than the first, so writing over the old file without cutting it
    // would leave a tail and fail here.
    EXPECT_EQ(TempFolder::Read(target / "dup"), "second");
    EXPECT_EQ(TempFolder::Read(target / "maps" / "lod1.map"), "map cache");
    EXPECT_EQ(TempFolder::Read(target / "maps" / "x" / "lod2.map"), "more");
    EXPECT_EQ(ModeOf(target / "Tavri Classic"), 0755u);
    EXPECT_EQ(ModeOf(target / "Tavri Classic Patcher"), 0755u);  // by its name
    EXPECT_EQ(ModeOf(target / "libextra.so"), 0755u);            // by its signature
    EXPECT_EQ(ModeOf(target / "data" / "client" / "Xint.dat"), 0644u);
    EXPECT_FALSE(HasTemporaries(target));
    // An assertion and not an expectation, because front and back on an empty vector are
    // undefined.
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.front(), 0u);
    EXPECT_EQ(run.progress.back(), 1000u);
    // Equal neighbours are allowed: progress may repeat a value but must not fall.
    for (std::size_t i = 1; i < run.progress.size(); ++i) EXPECT_LE(run.progress[i - 1], run.progress[i]);
}

// One rule for make-installer and the installer: every name is a file, never the folder of another and never the
// install's own maps folder; compared as the target system's folders compare names. The installer keeps the later of
// two records for one file, make-installer refuses the repeat.
TEST(FindNameClash, RefusesNamesThatCannotAllBeInstalled) {
    using platform::TargetSystem;
    // Short names for the two policies keep the table readable: kLater is the installer's view of
    // a repeated file, kRefused that of make-installer.
    constexpr RepeatedNames kLater = RepeatedNames::LaterWins;
    constexpr RepeatedNames kRefused = RepeatedNames::Refused;
    // In an expected clash, name is the offending entry spelled as in the list and other is what
    // it collides with. For "a\\b\\c" and "a/b" the backslashes count as separators, so the first
    // lies below the second, yet it is reported with its backslashes. An empty clash means that
    // the names can be installed together.
    struct Case {
        std::vector<std::string> names;
        TargetSystem system;
        RepeatedNames repeats;
        NameClash clash;
    } cases[] = {
        {{"a", "a/b"}, TargetSystem::Linux, kLater, {NameClashKind::Below, "a/b", "a"}},
        {{"a\\b\\c", "a/b"}, TargetSystem::Linux, kLater, {NameClashKind::Below, "a\\b\\c", "a/b"}},
        {{"Tavri.tca", "Tavri.tca/x"}, TargetSystem::Linux, kLater, {NameClashKind::Below, "Tavri.tca/x", "Tavri.tca"}},
        {{"a", "a", "a/b"}, TargetSystem::Linux, kLater, {NameClashKind::Below, "a/b", "a"}},
        {{"dup", "x", "./dup"}, TargetSystem::Linux, kRefused, {NameClashKind::Same, "./dup", "dup"}},
        {{"dup", "x", "./dup"}, TargetSystem::Linux, kLater, {}},
        {{"SDL2.dll", "sdl2.DLL"}, TargetSystem::Windows, kRefused, {NameClashKind::Same, "sdl2.DLL", "SDL2.dll"}},
        {{"SDL2.dll", "sdl2.DLL"}, TargetSystem::Windows, kLater, {}},
        {{"maps"}, TargetSystem::Linux, kLater, {NameClashKind::Reserved, "maps", "maps"}},
        {{"maps/x", "./maps"}, TargetSystem::Linux, kLater, {NameClashKind::Reserved, "./maps", "maps"}},
        {{"MAPS"}, TargetSystem::Windows, kRefused, {NameClashKind::Reserved, "MAPS", "maps"}},
        {{"Tavri.tca", "TAVRI.TCA/x"},
         TargetSystem::Windows,
         kLater,
         {NameClashKind::Below, "TAVRI.TCA/x", "Tavri.tca"}},
        // Map cache files, apart where the system tells letter cases apart, and names that only share a beginning.
        {{"./maps/lod1.map", "maps\\x\\lod2.map", "MAPS/lod3.map"}, TargetSystem::Windows, kRefused, {}},
        {{"MAPS", "Tavri.tca", "tavri.tca/x"}, TargetSystem::Linux, kRefused, {}},
        {{"a/b", "a/c", "ab", "a.b/c", "mapsx", "data/maps"}, TargetSystem::Windows, kRefused, {}},
    };
    // The last name of the list labels a failure. Kind, name and other are compared separately, so
    // one run shows which of them is off.
    for (const Case& c : cases) {
        const NameClash clash = FindNameClash(c.names, c.system, c.repeats);
        EXPECT_EQ(clash.kind, c.clash.kind) << c.names.back();
        EXPECT_EQ(clash.name, c.clash.name) << c.names.back();
        EXPECT_EQ(clash.other, c.clash.other) << c.names.back();
    }
}

// A hand-built payload is refused by the installer's check before anything is written, and make-installer's
// writer refuses the same names before it makes its output.
TEST(ExtractPayload, RefusesClashingNamesBeforeWritingAnything) {
    // One list of names with the text expected from each side: the installer answers in
    // Indonesian, the writer in English.
    struct Case {
        std::vector<std::string> names;
        std::string installer_text;
        std::string writer_text;
    } cases[] = {
        {{"a", "a/b"}, "Payload memuat a/b di bawah file a.", "a/b lies below the file a"},
        {{"Uninstall Tavri Classic/x", "Uninstall Tavri Classic"},
         "Payload memuat Uninstall Tavri Classic/x di bawah file Uninstall Tavri Classic.",
         "Uninstall Tavri Classic/x lies below the file Uninstall Tavri Classic"},
        {{"Tavri.tca", "maps/lod1.map", "maps"},
         "Payload tidak boleh memuat file maps: folder maps dibuat installer untuk cache map.",
         "maps is a file where the install makes its maps folder for the map cache"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        // The count comes from the list, and each record is well formed, so the names are the only
        // ground for refusal.
        std::string body = Index(static_cast<std::uint32_t>(c.names.size()));
        std::vector<PayloadEntry> entries;
        for (const std::string& name : c.names) {
            body += Record(name, "bytes of " + name);
            // The same name and bytes go to the writer as a PayloadEntry, so both sides judge the
            // same payload.
            entries.push_back({name, {}, "bytes of " + name});
        }
        fs::create_directory(dir / "target");
        Extraction run = Extract(dir.Write("setup", Installer(body)), dir / "target");
        EXPECT_FALSE(run.ok) << c.names.back();
        EXPECT_EQ(run.error, c.installer_text);
        EXPECT_TRUE(fs::is_empty(dir / "target")) << c.names.back();

        std::string error;
        EXPECT_FALSE(WriteInstaller(dir.Write("stub", kStub), entries, dir / "made", error)) << c.names.back();
        EXPECT_EQ(error, c.writer_text);
        // The output must not exist at all, not even as an empty or partial file.
        EXPECT_FALSE(fs::exists(dir / "made"));
    }
}

// The installer keeps the later of two records for one file, but make-installer writes the payload, where a file
// named twice is the packager's slip.
TEST(WriteInstaller, RefusesAFileNamedTwice) {
    // The repeat is spelled "./dup" and has another entry between it and "dup", so comparing raw
    // text or only neighbours would miss it. The message quotes both spellings.
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(WriteInstaller(dir.Write("stub", kStub), {{"dup", {}, "one"}, {"x", {}, "x"}, {"./dup", {}, "two"}},
                                dir / "made", error));
    EXPECT_EQ(error, "./dup names the same file as dup");
    EXPECT_FALSE(fs::exists(dir / "made"));
}

// The upper limits are inclusive: 1000 records and a name of 1024 bytes pass here, while 1001 and
// 1025 are refused in the table of damaged installers.
TEST(ExtractPayload, AcceptsTheLargestCountAndName) {
    TempFolder dir;
    std::string body = Index(1000);
    // Files f0 to f998 make 999 records; the long name added below is the thousandth.
    for (int i = 0; i < 999; ++i) body += Record("f" + std::to_string(i), "x");
    // 1024 bytes: four 250-byte folder names, their separators and a 20-byte file name.
    std::string longest = std::string(250, 'a') + "/" + std::string(250, 'b') + "/" + std::string(250, 'c') + "/" +
                          std::string(250, 'd') + "/" + std::string(20, 'e');
    // Checks the fixture itself: 4 * 250 + 4 + 20 = 1024. Each part also stays under the 255 bytes
    // Linux file systems commonly allow for one name.
    ASSERT_EQ(longest.size(), 1024u);
    body += Record(longest, "deep");
    fs::path target = dir / "target";
    fs::create_directory(target);
    Extraction run = Extract(dir.Write("setup", Installer(body)), target);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(TempFolder::Read(target / longest), "deep");
    EXPECT_TRUE(fs::exists(target / "f998"));
}

// Damaged and hostile installers: each gives its text and writes nothing outside the target.
TEST(ExtractPayload, RefusesDamagedAndHostileInstallers) {
    const std::string footer_error = "Footer payload installer tidak valid.";
    const std::string index_error = "Indeks payload installer tidak valid.";
    const std::string record_error = "Record payload installer rusak.";
    const std::string unsafe = "Payload memuat path yang tidak aman.";
    // One sound record of 28 bytes (16 of index, 12 of record), so in the footer cases the footer
    // alone is at fault.
    const std::string valid_body = Index(1) + Record("a", "x");
    // A footer takes 24 bytes, hence the file of 23. In the wrapping offset case, offset 2^64 - 6
    // plus size 58 comes to 52 in 64 bits, which would look like a place inside the file to a
    // check that merely adds the two. The NUL case passes its length of 14, as the string would
    // otherwise end after "ok".
    struct Case {
        const char* what;
        std::string file;
        std::string error;
    } cases[] = {
        {"23 bytes", std::string(23, 'x'), "Payload installer tidak ditemukan."},
        {"no payload appended", kStub + std::string(40, 'z'), footer_error},
        {"footer sizes do not add up", kStub + valid_body + Footer(kStub.size(), valid_body.size() + 1), footer_error},
        {"footer offset wraps", kStub + valid_body + Footer(~std::uint64_t{0} - 5, valid_body.size() + 30),
         footer_error},
        {"footer size wraps", kStub + valid_body + Footer(kStub.size(), ~std::uint64_t{0}), footer_error},
        {"unknown footer", kStub + valid_body + Footer(kStub.size(), valid_body.size(), "TVCEND03"), footer_error},
        {"digest footer counts its digest as payload",
         kStub + valid_body + std::string(32, 'd') + Footer(kStub.size(), valid_body.size() + 32, "TVCEND02"),
         footer_error},
        {"digest footer without room for its digest", std::string(20, 'd') + Footer(0, 0, "TVCEND02"), footer_error},
        {"digest footer offset wraps",
         kStub + valid_body + std::string(32, 'd') + Footer(~std::uint64_t{0} - 40, valid_body.size() + 70, "TVCEND02"),
         footer_error},
        {"index magic", Installer(Index(1, 1, "TVCPAY02") + Record("a", "x")), index_error},
        {"format version 2", Installer(Index(1, 2) + Record("a", "x")), index_error},
        {"no records", Installer(Index(0)), index_error},
        {"1001 records", Installer(Index(1001) + Record("a", "x")), index_error},
        {"payload shorter than its index", Installer("TVCPAY01"), index_error},
        {"name length 0", Installer(Index(1) + RecordHeader(0, 1) + "x"), record_error},
        {"name length 1025", Installer(Index(1) + RecordHeader(1025, 0) + std::string(1025, 'n')), record_error},
        {"data length past 2 GiB", Installer(Index(1) + RecordHeader(1, 2147483649ull) + "a"), record_error},
        {"count past the records", Installer(Index(2) + Record("a", "x")), record_error},
        {"name cut short", Installer(Index(1) + RecordHeader(50, 0) + "short"), "Nama file payload terpotong."},
        {"absolute name", Installer(Index(1) + Record("/tmp/evil", "x")), unsafe},
        {"backslash root", Installer(Index(1) + Record("\\evil", "x")), unsafe},
        {"drive letter", Installer(Index(1) + Record("C:evil", "x")), unsafe},
        {"dot-dot", Installer(Index(1) + Record("a/../../evil", "x")), unsafe},
        {"dot-dot with backslash", Installer(Index(1) + Record("..\\evil", "x")), unsafe},
        {"NUL in name", Installer(Index(1) + Record(std::string("ok\0/../../evil", 14), "x")), unsafe},
        {"not UTF-8", Installer(Index(1) + Record("\xff\xfe", "x")), unsafe},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so what one run might leave behind cannot hide or cause a
        // failure in the next.
        TempFolder dir;
        fs::create_directory(dir / "target");
        dir.Write("beside.txt", "keep");
        fs::path installer = dir.Write("setup", c.file);
        // Taken from the parent of the target and after the installer is written, so a file that
        // escapes through ".." into that parent shows up as a difference.
        auto before = Snapshot(dir.path());
        Extraction run = Extract(installer, dir / "target");
        EXPECT_FALSE(run.ok) << c.what;
        EXPECT_EQ(run.error, c.error) << c.what;
        EXPECT_EQ(Snapshot(dir.path()), before) << c.what;
    }
}

// Every record is looked at before the first file is written, so a broken last record leaves the folder as it was.
TEST(ExtractPayload, DataPastThePayloadFailsBeforeAnyFileIsWritten) {
    TempFolder dir;
    fs::create_directory(dir / "target");
    // The second header announces 100 bytes, but only 15 follow, and even with the 24 of the
    // footer the file ends too early. The first record is complete and would be written if records
    // were handled one at a time.
    std::string body = Index(2) + Record("first", "one") + RecordHeader(3, 100) + "big" + "only part of it";
    Extraction run = Extract(dir.Write("setup", Installer(body)), dir / "target");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "Gagal menulis file:\n" + (dir / "target" / "big").string());
    EXPECT_TRUE(fs::is_empty(dir / "target"));
}

// An installer as make-installer writes it, with one byte changed as a damaged download changes it: refused before
// anything is written, whichever part of the payload the byte is in.
TEST(ExtractPayload, RefusesADamagedPayloadBeforeWritingAnything) {
    TempFolder dir;
    const std::string client = std::string(1, '\x7f') + "ELF client " + std::string(200, 'c');
    const std::string package = std::string(3000, 'p') + "end of the package";
    const std::vector<PayloadEntry> entries = {
        {"Tavri Classic", {}, client},
        {"Tavri.tca", {}, package},
        {"Tavri.version", {}, "1.0.0\n"},
    };
    std::string error;
    const fs::path whole = dir / "whole";
    ASSERT_TRUE(WriteInstaller(dir.Write("stub", kStub), entries, whole, error)) << error;
    const std::string bytes = TempFolder::Read(whole);
    fs::create_directory(dir / "good");
    // The undamaged file must unpack first; otherwise the refusals below could come from something
    // other than the changed byte.
    Extraction good = Extract(whole, dir / "good");
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(TempFolder::Read(dir / "good" / "Tavri.tca"), package);

    // Searches start behind the stub, where the payload begins, so offsets always fall in the
    // payload.
    const std::size_t payload = kStub.size();
    // The offsets hit different parts: 2999 is the last 'p' of the package, and 12 skips the 8
    // bytes of magic and 4 of version to reach the low byte of the count, turning 3 into 35. The
    // last case is the byte just before the footer, where the digest ends.
    struct Case {
        const char* what;
        std::size_t at;
    } cases[] = {
        {"inside the client", bytes.find(client, payload) + 100},
        {"inside the package", bytes.find(package, payload) + 2999},
        {"inside the version file", bytes.find("1.0.0\n", payload) + 2},
        {"inside a name", bytes.find("Tavri.tca", payload) + 6},
        {"the index's record count", payload + 12},
        {"the stored digest", bytes.size() - kPayloadFooterSize - 1},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        // Flipping one bit always changes the byte. In the name it turns "Tavri.tca" into
        // "Tavri.Tca", still a valid name, so only the digest can tell.
        damaged[c.at] = static_cast<char>(damaged[c.at] ^ 0x20);
        const fs::path installer = dir.Write("damaged", damaged);
        fs::create_directory(dir / "target");
        Extraction run = Extract(installer, dir / "target");
        EXPECT_FALSE(run.ok) << c.what;
        EXPECT_EQ(run.error, "Payload installer rusak: SHA-256 tidak cocok. Unduh ulang installer.") << c.what;
        EXPECT_TRUE(fs::is_empty(dir / "target")) << c.what;
        // A run that gets as far as writing reports progress from 0, so no report at all shows
        // that the digest was checked earlier.
        EXPECT_TRUE(run.progress.empty()) << c.what;
        // The cases share one TempFolder here, so the target is removed to give the next case an
        // empty one.
        fs::remove_all(dir / "target");
    }
}

// The refusals of a link in the way, word for word: the link's path comes between the two parts.
constexpr const char* kLinkedFolder[] = {"Folder di dalam folder instalasi adalah tautan simbolik:\n",
                                         "\n\nInstaller tidak menulis melalui tautan. Hapus tautan itu (isinya tetap "
                                         "di tempat yang dituju), lalu coba lagi."};
constexpr const char* kLinkedFile[] = {
    "File di dalam folder instalasi adalah tautan simbolik:\n",
    "\n\nInstaller tidak menulis melalui tautan. Hapus tautan itu (file yang dituju tidak berubah), lalu coba lagi."};

// A link in the way is refused and named as the link it is, wherever it stands.
TEST(ExtractPayload, NeverWritesThroughALink) {
    // The name is the record's path and link the entry planted in its way. For "data/client/x.dat"
    // the link is "data", and the error must name that link, not the deeper folder.
    struct Case {
        const char* what;
        std::string name;
        std::string link;  // created inside the target, pointing outside
        bool link_is_folder;
        const char* const* text;
    } cases[] = {
        {"linked subfolder", "data/x.dat", "data", true, kLinkedFolder},
        {"linked deeper folder", "data/client/x.dat", "data", true, kLinkedFolder},
        {"linked file", "Tavri.tca", "Tavri.tca", false, kLinkedFile},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        fs::create_directory(dir / "target");
        // With a real "client" folder outside, following the "data" link would succeed and change
        // the snapshot, so the test does not pass merely because the path is missing.
        fs::create_directories(dir / "outside" / "client");
        dir.Write("outside/file", "keep");
        fs::create_symlink(c.link_is_folder ? dir / "outside" : dir / "outside" / "file", dir / "target" / c.link);
        fs::path installer = dir.Write("setup", Installer(Index(1) + Record(c.name, "payload")));
        auto outside = Snapshot(dir / "outside");
        Extraction run = Extract(installer, dir / "target");
        EXPECT_FALSE(run.ok) << c.what;
        EXPECT_EQ(run.error, c.text[0] + (dir / "target" / c.link).string() + c.text[1]) << c.what;
        EXPECT_EQ(Snapshot(dir / "outside"), outside) << c.what;
    }
    // The install folder itself as a link.
    TempFolder dir;
    // The target itself is checked too, with its own text, and the folder behind it must stay
    // empty.
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "target");
    Extraction run = Extract(dir.Write("setup", Installer(Index(1) + Record("a", "x"))), dir / "target");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "Folder tujuan adalah tautan simbolik:\n" + (dir / "target").string() +
                             "\n\nInstaller tidak memasang melalui tautan. Pilih folder yang dituju tautan itu atau "
                             "folder lain, lalu coba lagi.");
    EXPECT_TRUE(fs::is_empty(dir / "real"));
}

// Fails the write, the sync, the close and the rename in turn. Whichever step breaks, the old
// package must keep its content, so the new bytes may not reach the final name before the last
// step has worked.
TEST(ExtractPayload, AFailingWriteKeepsTheOldFileAndLeavesNoTemporary) {
    for (platform::FileFault fault : {platform::FileFault::Write, platform::FileFault::Fsync,
                                      platform::FileFault::Close, platform::FileFault::Rename}) {
        TempFolder dir;
        fs::path old_file = dir.Write("target/Tavri.tca", "old package");
        fs::path installer = dir.Write("setup", Installer(Index(1) + Record("Tavri.tca", "new package")));
        // Set only after the fixture files are written, so the fault meets the extraction, and
        // cleared straight after it so that it cannot reach the next round.
        platform::InjectFileFault(fault);
        Extraction run = Extract(installer, dir / "target");
        platform::ClearFileFaults();
        EXPECT_FALSE(run.ok) << static_cast<int>(fault);
        EXPECT_EQ(run.error, "Gagal menulis file:\n" + old_file.string());
        EXPECT_EQ(TempFolder::Read(old_file), "old package");
        EXPECT_FALSE(HasTemporaries(dir / "target"));
    }
}

// Code 2 is ENOENT on Linux. The text carries the number as it is, so the test holds only where a
// missing file has that code.
TEST(ExtractPayload, AMissingInstallerNamesTheSystemCode) {
    TempFolder dir;
    fs::create_directory(dir / "target");
    Extraction run = Extract(dir / "no-such-setup", dir / "target");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "Membuka installer gagal. Kode sistem: 2");
}

// The largest record a payload may hold, 2 GiB, read from a sparse installer file: written whole, in fixed memory.
// The written file takes its full size on disk, so a disk without that room (and some to spare for the tests that
// run beside this one) skips the test rather than failing it with a write the disk could never take.
TEST(ExtractPayload, ARecordOfTheLargestSizeIsWrittenWhole) {
    TempFolder dir;
    // 512 * 2^20 bytes, or 512 MiB; with the 2048 MiB of the record the test asks for 2560 MiB
    // free.
    constexpr std::uint64_t kSpare = std::uint64_t{512} << 20;
    std::error_code space_error;
    const std::uint64_t available = fs::space(dir.path(), space_error).available;
    // The error is tested first because a failed fs::space sets its fields to the largest value,
    // which would pass as plenty of room.
    if (space_error || available < kPayloadMaxDataLength + kSpare) {
        GTEST_SKIP() << "needs " << ((kPayloadMaxDataLength + kSpare) >> 20) << " MiB free under " << dir.path()
                     << ", the disk has " << (space_error ? 0 : available >> 20) << " MiB";
    }
    const fs::path installer = dir / "setup";
    // The 9 is the length of "Tavri.tca"; a different name needs its own length here.
    const std::string head = kStub + Index(1) + RecordHeader(9, kPayloadMaxDataLength) + "Tavri.tca";
    // The payload starts after the stub: 16 bytes of index, 10 of record header and 9 of name make
    // 35, plus the data that is not in head.
    const std::uint64_t body_size = head.size() - kStub.size() + kPayloadMaxDataLength;
    {
        std::ofstream out(installer, std::ios::binary);
        out << head;
    }
    // Extends the file with zeros that stand for the record's data. The stream above is closed by
    // its block first, so the head is already in the file.
    fs::resize_file(installer, head.size() + kPayloadMaxDataLength);
    {
        // Append mode puts the footer after the zeros; opening without it would empty the file.
        std::ofstream out(installer, std::ios::binary | std::ios::app);
        out << Footer(kStub.size(), body_size);
    }
    fs::create_directory(dir / "target");
    const Extraction run = Extract(installer, dir / "target");
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(fs::file_size(dir / "target" / "Tavri.tca"), kPayloadMaxDataLength);
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.back(), 1000u);
    EXPECT_FALSE(HasTemporaries(dir / "target"));
}

// An empty total counts as finished, and more done than the total is capped at 1000. Fractions are
// cut, so 1 of 3 gives 333. Multiplying 2^63 - 1 by 1000 does not fit in 64 bits, yet the result
// must be 499, just under one half.
TEST(PerMille, NeverOverflows) {
    EXPECT_EQ(PerMille(0, 0), 1000u);
    EXPECT_EQ(PerMille(1, 3), 333u);
    EXPECT_EQ(PerMille(5, 3), 1000u);
    EXPECT_EQ(PerMille(~std::uint64_t{0} / 2, ~std::uint64_t{0}), 499u);
    EXPECT_EQ(PerMille(~std::uint64_t{0} - 1, ~std::uint64_t{0}), 999u);
}

}  // namespace
}  // namespace payload_fixture
