#include "client/data/archives/asset_package.h"

#include <gtest/gtest.h>
#include <zlib.h>
#ifdef _WIN32
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include "platform/windows/win32_files.h"
#include "tests/support/wine.h"
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "client/data/archives/asset_folder.h"
#include "common/byte_order.h"
#include "platform/fs.h"
#include "tests/client/data/asset_package/package_fixture.h"
#include "tests/client/data/found_file.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

#ifdef _WIN32
// The access list of a file or folder in the system's text form ("D:P(A;OICI;FA;;;S-1-5-...)").
std::wstring AccessList(const fs::path& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                nullptr, &descriptor) != ERROR_SUCCESS) {
        return L"?";
    }
    wchar_t* text = nullptr;
    std::wstring list = L"?";
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &text, nullptr)) {
        list = text;
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return list;
}
#endif

// Each test unpacks into a temporary folder of its own, so that it sees exactly what it left behind.
class AssetPackage : public ::testing::Test {
protected:
    TempFolder temp_;
    TempFolder work_;
    ScopedEnv tmpdir_{kTempFolderVariable, temp_.path()};

    fs::path WritePackage(const std::vector<std::uint8_t>& bytes, const std::string& name = "Tavri.tca") {
        return work_.Write(name, Text(bytes));
    }

    // Extraction that must fail with `expected` and leave nothing in the temporary folder.
    void ExpectFailure(const std::vector<std::uint8_t>& package, const std::string& expected,
                       const std::string& label = {}) {
        ExtractedAssets assets;
        std::string error;
        EXPECT_FALSE(ExtractAssetPackage(WritePackage(package), assets, {}, error)) << label;
        EXPECT_EQ(error, expected) << label;
        EXPECT_TRUE(assets.root.empty()) << label;
        EXPECT_EQ(AssetFolderLeftovers(temp_.path()), std::vector<std::string>{}) << label;
    }
};

TEST_F(AssetPackage, UnpacksEveryVersionAndMethodIntoAPrivateLockedFolder) {
    std::vector<std::uint8_t> compressible(50000, 'a');
    std::vector<std::uint8_t> noise(3000);
    std::mt19937 random(3);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    const std::vector<AssetPackageFile> files = RequiredFiles({
        {"data/client/char.dat", compressible},
        {"data\\client\\sub\\noise.bin", noise},  // "\" between folders
        {"data/./client/empty.txt", {}},
        {"config/server.ini", Bytes("host=replaced\n")},  // a later entry replaces an earlier one
    });
    for (auto [version, compress] : {std::pair{1u, false}, {2u, true}, {2u, false}}) {
        ExtractedAssets assets;
        std::string error;
        ASSERT_TRUE(ExtractAssetPackage(WritePackage(Package(files, version, compress)), assets, {}, error)) << error;
        EXPECT_EQ(assets.root.parent_path(), temp_.path());
        EXPECT_EQ(assets.data_folder, assets.root / "data" / "client");
        EXPECT_EQ(assets.config_folder, assets.root / "config");
        EXPECT_EQ(TempFolder::Read(assets.data_folder / "char.dat"), Text(compressible));
        EXPECT_EQ(TempFolder::Read(assets.data_folder / "sub" / "noise.bin"), Text(noise));
        EXPECT_TRUE(fs::is_regular_file(assets.data_folder / "empty.txt"));
        EXPECT_EQ(fs::file_size(assets.data_folder / "empty.txt"), 0u);
        EXPECT_EQ(TempFolder::Read(assets.config_folder / "server.ini"), "host=replaced\n");
        EXPECT_EQ(TempFolder::Read(assets.config_folder / "window.ini"), "width=968\nheight=660\n");

#ifdef _WIN32
        // Its own access list, nothing inherited, full access for the user alone.
        if (!RunningUnderWine()) {  // Wine keeps no access list of its own for a folder
            EXPECT_EQ(platform::PathText(AccessList(assets.root)),
                      platform::PathText(L"D:P(A;OICI;FA;;;" + platform::win32::CurrentUserSid() + L")"));
        }
#else
        struct stat st {};
        ASSERT_EQ(::stat(assets.root.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
        // The lock beside the folder is held while the folder exists.
        ASSERT_EQ(assets.lock_file, fs::path(assets.root.string() + ".lock"));
        platform::FolderLock other;
        EXPECT_EQ(platform::LockFolder(temp_.path(), assets.lock_file.filename().string(), other),
                  platform::FolderLockResult::Busy);

        const fs::path root = assets.root;
        RemoveExtractedAssets(assets);
        EXPECT_FALSE(fs::exists(root));
        EXPECT_FALSE(fs::exists(root.string() + ".lock"));
        EXPECT_TRUE(assets.root.empty() && assets.data_folder.empty() && assets.config_folder.empty());
        EXPECT_EQ(AssetFolderLeftovers(temp_.path()), std::vector<std::string>{});
    }
}

TEST_F(AssetPackage, ProgressIsReportedTwicePerEntryAndCanCancel) {
    const fs::path package = WritePackage(Package(RequiredFiles({{"a.txt", Bytes("a")}})));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(
        package, assets, [&](std::uint32_t done, std::uint32_t total) { return calls.emplace_back(done, total), true; },
        error))
        << error;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{0, 4}, {0, 4}, {1, 4}, {1, 4},
                                                                           {2, 4}, {2, 4}, {3, 4}, {3, 4}};
    EXPECT_EQ(calls, expected);

    // Closing the window at the first call, at the second entry (the first was written) or at the very last call:
    // nothing stays.
    for (std::size_t stop_at : {0u, 2u, 7u}) {
        std::size_t call = 0;
        ExtractedAssets cancelled;
        EXPECT_FALSE(ExtractAssetPackage(
            package, cancelled, [&](std::uint32_t, std::uint32_t) { return call++ != stop_at; }, error));
        EXPECT_EQ(error, "Pemuatan client dibatalkan.");
        EXPECT_TRUE(cancelled.root.empty());
    }
    // Only the first, successful run's folder remains.
    EXPECT_EQ(AssetFolderLeftovers(temp_.path()).size(), 2u);
    RemoveExtractedAssets(assets);
    EXPECT_EQ(AssetFolderLeftovers(temp_.path()), std::vector<std::string>{});
}

TEST_F(AssetPackage, ManyEntriesGiveTheFilesAndCallsOfUnpackingThemOneByOne) {
    // Large entries among small ones, paths that touch each other, and a path that is written three times.
    std::vector<AssetPackageFile> extra;
    for (int i = 0; i < 40; ++i) {
        std::vector<std::uint8_t> bytes(i % 7 == 0 ? 1500000 + i : 100 + i * 13);
        for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<std::uint8_t>((j * (i + 1)) >> 9);
        extra.push_back({"data/client/f" + std::to_string(i % 5) + "/" + std::to_string(i) + ".bin", bytes});
        if (i % 10 == 3) extra.push_back({"data/client/again.bin", Bytes(std::to_string(i))});
    }
    extra.push_back({"data\\client/./AGAIN.bin", Bytes("other case")});
    const std::vector<AssetPackageFile> files = RequiredFiles(extra);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(
        WritePackage(Package(files)), assets,
        [&](std::uint32_t done, std::uint32_t total) { return calls.emplace_back(done, total), true; }, error))
        << error;
    const auto count = static_cast<std::uint32_t>(files.size());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
    for (std::uint32_t i = 0; i < count; ++i) expected.insert(expected.end(), {{i, count}, {i, count}});
    EXPECT_EQ(calls, expected);
    for (const AssetPackageFile& file : extra) {
        if (file.path.find("again") != std::string::npos || file.path.find("AGAIN") != std::string::npos) continue;
        EXPECT_EQ(TempFolder::Read(assets.root / file.path), Text(file.content)) << file.path;
    }
#ifdef _WIN32
    // Both spellings name one file on a case-blind file system: the later entry replaces the three before it.
    EXPECT_EQ(TempFolder::Read(assets.data_folder / "again.bin"), "other case");
#else
    EXPECT_EQ(TempFolder::Read(assets.data_folder / "again.bin"), "33");  // the last of the three
    EXPECT_EQ(TempFolder::Read(assets.data_folder / "AGAIN.bin"), "other case");
#endif
    RemoveExtractedAssets(assets);

    // A file where a later entry needs a folder, and the other way round, fail as they would one by one.
    const std::pair<std::vector<RawEntry>, std::string> clashes[] = {
        {{{"data/client/Xint.dat", Bytes("x")}, {"a/b", Bytes("b")}, {"a", Bytes("a")}},
         "Tidak dapat menulis aset sementara: " + platform::PathText(temp_ / kAssetFolderPrefix)},
        {{{"data/client/Xint.dat", Bytes("x")}, {"a", Bytes("a")}, {"A/b", Bytes("b")}},
#ifdef _WIN32
         "Tidak dapat membuat folder aset sementara: "},
#else
         "Paket aset tidak memuat data client atau konfigurasi wajib."},  // two files on a case-sensitive system
#endif
        {{{"data/client/Xint.dat", Bytes("x")}, {"a", Bytes("a")}, {"a/b", Bytes("b")}},
         "Tidak dapat membuat folder aset sementara: "},
    };
    for (const auto& [entries, text] : clashes) {
        for (int run = 0; run < 5; ++run) {
            EXPECT_FALSE(ExtractAssetPackage(WritePackage(RawPackage(1, entries)), assets, {}, error));
            EXPECT_TRUE(error.starts_with(text)) << error;
            EXPECT_EQ(AssetFolderLeftovers(temp_.path()), std::vector<std::string>{});
        }
    }
}

TEST_F(AssetPackage, TheFirstFailingEntryInPackageOrderNamesTheFailure) {
    // Entry 6 fails late and small; entry 9 fails at once but is large, so a worker meets it first; the package
    // also ends early. Every run names entry 6.
    std::vector<RawEntry> entries = {{"data/client/Xint.dat", CompressionHeader(1, kAssetStored, Bytes("x"))}};
    std::vector<std::uint8_t> zeros(600000, 0);
    for (int i = 1; i < 12; ++i) {
        const std::string path = "data/client/" + std::to_string(i) + ".bin";
        if (i == 6) {
            entries.push_back({path, CompressionHeader(3, kAssetStored, Bytes("ab"))});
        } else if (i == 9) {
            entries.push_back({path, CompressionHeader(0, kAssetZlib, zeros)});
        } else {
            entries.push_back({path, CompressionHeader(zeros.size(), kAssetStored, zeros)});
        }
    }
    std::vector<std::uint8_t> package = RawPackage(2, entries);
    package[12] = static_cast<std::uint8_t>(entries.size() + 1);
    for (int run = 0; run < 5; ++run) {
        ExpectFailure(package, "Ukuran aset mentah tidak sesuai. File: data/client/6.bin");
        // The calls stop where one by one they would have: before entry 6 is decoded.
        std::vector<std::uint32_t> calls;
        ExtractedAssets assets;
        std::string error;
        EXPECT_FALSE(ExtractAssetPackage(
            WritePackage(package), assets,
            [&](std::uint32_t done, std::uint32_t) { return calls.push_back(done), true; }, error));
        EXPECT_EQ(calls, (std::vector<std::uint32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));
    }
}

TEST_F(AssetPackage, ABadHeaderIsRefusedBeforeAnythingIsMade) {
    const std::vector<std::uint8_t> good = Package(RequiredFiles());
    auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        return out;
    };
    const std::string kHeader = "Header paket aset Tavri Classic tidak valid.";
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"15 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 15)},
        {"empty file", {}},
        {"magic", with(0, Bytes("TVCASSEX"))},
        {"version 0", with(8, {0, 0, 0, 0})},
        {"version 3", with(8, {3, 0, 0, 0})},
        {"count 0", with(12, {0, 0, 0, 0})},
        {"count 20001", with(12, {0x21, 0x4E, 0, 0})},
    };
    for (const auto& [label, bytes] : cases) ExpectFailure(bytes, kHeader, label);

    // Only a regular file is a package; a FIFO without a writer must not hold start-up.
    const fs::path folder = work_ / "folder.tca";
    fs::create_directory(folder);
    std::vector<fs::path> not_packages = {work_ / "missing.tca", folder};
#ifndef _WIN32  // FIFOs are Linux's
    const fs::path fifo = work_ / "fifo.tca";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    not_packages.push_back(fifo);
#endif
    for (const fs::path& path : not_packages) {
        ExtractedAssets assets;
        std::string error;
        EXPECT_FALSE(ExtractAssetPackage(path, assets, {}, error));
        EXPECT_EQ(error, "Paket aset terenkripsi tidak ditemukan: " + platform::PathText(path));
    }
    EXPECT_EQ(AssetFolderLeftovers(temp_.path()), std::vector<std::string>{});
}

TEST_F(AssetPackage, AnUnusableTemporaryFolderIsReported) {
    const fs::path package = WritePackage(Package(RequiredFiles()));
    ExtractedAssets assets;
    std::string error;
    {
        ScopedEnv missing(kTempFolderVariable, temp_ / "missing");
        EXPECT_FALSE(ExtractAssetPackage(package, assets, {}, error));
        EXPECT_EQ(error, "Tidak dapat membuat cache aset sementara: No such file or directory");
    }
    {
        ScopedEnv too_long(kTempFolderVariable, temp_ / std::string(256, 'x'));
        EXPECT_FALSE(ExtractAssetPackage(package, assets, {}, error));
        EXPECT_EQ(error, "Direktori sementara Windows tidak tersedia.");
    }
    EXPECT_TRUE(assets.root.empty());

    // A folder that fills up while the files are written: the text names the file where it lies, and why.
    const fs::path one_entry = WritePackage(RawPackage(1, {{"data/client/Xint.dat", Bytes("x")}}), "one.tca");
    const struct {
        platform::FileFault fault;
        int error;
        const char* reason;
    } faults[] = {
        {platform::FileFault::Write, ENOSPC, "No space left on device"},
        {platform::FileFault::Close, EIO, "Input/output error"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.reason);
        platform::InjectFileFault(fault.fault, 0, fault.error);
        EXPECT_FALSE(ExtractAssetPackage(one_entry, assets, {}, error));
        platform::ClearFileFaults();
        const std::string folder = platform::PathText(temp_ / kAssetFolderPrefix);
        const std::string file = platform::PathText(fs::path("data/client/Xint.dat").make_preferred());
        EXPECT_TRUE(error.starts_with("Tidak dapat menulis aset sementara: " + folder)) << error;
        EXPECT_TRUE(error.ends_with(file + ": " + fault.reason)) << error;
        EXPECT_EQ(AssetFolderLeftovers(temp_.path()), std::vector<std::string>{});
    }
}

TEST_F(AssetPackage, DamagedEntriesStopTheUnpackingAndRemoveWhatWasWritten) {
    // Every package starts with a good entry, which is written before the bad one is found.
    const RawEntry first = {"data/client/Xint.dat", CompressionHeader(4, kAssetStored, Bytes("xint"))};
    auto package = [&](std::vector<std::uint8_t> tail, std::uint32_t count = 2) {
        std::vector<std::uint8_t> out = RawPackage(2, {first});
        out[12] = static_cast<std::uint8_t>(count);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    auto lengths = [](std::uint16_t path_length, std::uint64_t data_length) {
        std::vector<std::uint8_t> out;
        AppendLe16(out, path_length);
        AppendLe64(out, data_length);
        return out;
    };
    auto sealed = [](const std::string& path, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_TRUE(AppendSealedAssetEntry(path, data, kAssetPackageKey, out, error));
        return out;
    };
    const std::vector<std::uint8_t> good_second =
        sealed("config/server.ini", CompressionHeader(1, kAssetStored, {'x'}));
    auto changed = [&](std::size_t at) {
        std::vector<std::uint8_t> out = good_second;
        out[at] ^= 0x01;
        return out;
    };
    std::vector<std::uint8_t> path_of_1025 = lengths(1025, 0);
    path_of_1025.resize(path_of_1025.size() + 28 + 1025, 'a');
    std::vector<std::uint8_t> cut_payload = good_second;
    cut_payload.pop_back();
    AssetPackageKey other_key = kAssetPackageKey;
    other_key[31] ^= 0x80;
    std::vector<std::uint8_t> other_key_entry;
    std::string error;
    ASSERT_TRUE(AppendSealedAssetEntry("config/server.ini", CompressionHeader(1, kAssetStored, {'x'}), other_key,
                                       other_key_entry, error));

    const std::string kIndex = "Indeks paket aset rusak.";
    const std::string kDecrypt = "Dekripsi aset gagal (0x00000000). File: ";
    const std::size_t tag_at = 22, path_at = 38, data_at = 38 + 17;
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {package({}), kIndex},                                   // count says two, one is there
        {package({0x05, 0x00, 0x00}), kIndex},                   // lengths cut short
        {package(lengths(0, 0)), kIndex},                        // empty path
        {package(path_of_1025), kIndex},                         // path too long
        {package(lengths(5, 1073741825)), kIndex},               // more than 1 GiB of data
        {package(lengths(5, 0)), "Data paket aset terpotong."},  // no nonce
        {package(std::vector<std::uint8_t>(good_second.begin(), good_second.begin() + 50)),
         "Data paket aset terpotong."},
        {package(cut_payload), "Isi paket aset terpotong."},
        {package(changed(tag_at)), kDecrypt + "config/server.ini"},
        {package(changed(path_at + 1)), kDecrypt + "cnnfig/server.ini"},  // the path is authenticated too
        {package(changed(data_at + 4)), kDecrypt + "config/server.ini"},
        {package(changed(10)), kDecrypt + "config/server.ini"},  // the nonce
        {package(other_key_entry), kDecrypt + "config/server.ini"},
    };
    for (const auto& [bytes, expected] : cases) ExpectFailure(bytes, expected, expected);
}

TEST_F(AssetPackage, UnsafePathsAreRefused) {
    for (const std::string& path : std::vector<std::string>{"../x", "..\\x", "a/../b", "a\\..", "/etc/passwd", "\\x",
                                                            "//srv/x", "C:x", std::string("..\0x", 4)}) {
        ExpectFailure(RawPackage(1, {{"data/client/Xint.dat", Bytes("x")}, {path, Bytes("evil")}}),
                      "Path tidak aman di dalam paket aset.", path);
    }
    EXPECT_FALSE(fs::exists(temp_.path() / "x"));
}

TEST_F(AssetPackage, CompressionHeadersAreChecked) {
    std::vector<std::uint8_t> content(3000, 'z');
    std::vector<std::uint8_t> deflated(compressBound(static_cast<uLong>(content.size())));
    // zlib counts in `uLong`, 32 bits on Windows; both sizes are far below that.
    auto deflated_size = static_cast<uLongf>(deflated.size());
    ASSERT_EQ(compress2(deflated.data(), &deflated_size, content.data(), static_cast<uLong>(content.size()), 9), Z_OK);
    deflated.resize(deflated_size);
    std::vector<std::uint8_t> broken = deflated;
    broken[deflated.size() / 2] ^= 0xFF;

    const std::string kZlib = "Aset terkompresi rusak atau ukurannya tidak sesuai.";
    const std::string kMethod = "Metode kompresi aset tidak dikenal.";
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {{}, "Header kompresi aset terpotong."},  // an empty version-2 entry
        {{1, 0, 0, 0, 0, 0, 0, 0}, "Header kompresi aset terpotong."},
        {CompressionHeader(1073741825, kAssetStored), "Ukuran dekompresi aset tidak valid."},
        {CompressionHeader(3, kAssetStored, Bytes("ab")), "Ukuran aset mentah tidak sesuai."},
        {CompressionHeader(1, kAssetStored, Bytes("ab")), "Ukuran aset mentah tidak sesuai."},
        {CompressionHeader(0, kAssetZlib, deflated), kMethod},
        {CompressionHeader(3000, 2, deflated), kMethod},
        {CompressionHeader(2999, kAssetZlib, deflated), kZlib},  // inflates to more
        {CompressionHeader(3001, kAssetZlib, deflated), kZlib},  // inflates to less
        {CompressionHeader(3000, kAssetZlib, broken), kZlib},
        {CompressionHeader(1073741824, kAssetZlib, deflated), kZlib},  // impossible ratio: refused before inflating
    };
    for (const auto& [data, expected] : cases) {
        ExpectFailure(RawPackage(2, {{"data/client/Xint.dat", data}}), expected + " File: data/client/Xint.dat",
                      expected);
    }

    // The same entries decode when they are right.
    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(
        WritePackage(RawPackage(2, {{"data/client/Xint.dat", CompressionHeader(3000, kAssetZlib, deflated)},
                                    {"config/server.ini", CompressionHeader(0, kAssetStored)},
                                    {"config/window.ini", CompressionHeader(2, kAssetStored, Bytes("ok"))}})),
        assets, {}, error))
        << error;
    EXPECT_EQ(TempFolder::Read(assets.data_folder / "Xint.dat"), Text(content));
    EXPECT_EQ(TempFolder::Read(assets.config_folder / "server.ini"), "");
    // Version 1 takes an empty entry as an empty file.
    ASSERT_TRUE(ExtractAssetPackage(
        WritePackage(
            RawPackage(1, {{"data/client/Xint.dat", {}}, {"config/server.ini", {}}, {"config/window.ini", {}}})),
        assets, {}, error))
        << error;
    RemoveExtractedAssets(assets);
}

// An entry is inflated and written a piece at a time: a file of several pieces comes out whole, and its raw length
// is held to the byte also when the stream ends at a piece's edge.
TEST_F(AssetPackage, AnEntryLargerThanOnePieceIsWrittenWhole) {
    for (const std::size_t size : {std::size_t{3} << 20, (std::size_t{5} << 19) + 3}) {
        std::vector<std::uint8_t> content(size);
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<std::uint8_t>((i * 7 + i / 4093) % 251);
        std::vector<std::uint8_t> deflated(compressBound(static_cast<uLong>(size)));
        auto deflated_size = static_cast<uLongf>(deflated.size());
        ASSERT_EQ(compress2(deflated.data(), &deflated_size, content.data(), static_cast<uLong>(size), 6), Z_OK);
        deflated.resize(deflated_size);
        auto package = [&](std::uint64_t raw_length) {
            return RawPackage(2, {{"data/client/Xint.dat", CompressionHeader(raw_length, kAssetZlib, deflated)},
                                  {"config/server.ini", CompressionHeader(0, kAssetStored)},
                                  {"config/window.ini", CompressionHeader(0, kAssetStored)}});
        };
        ExtractedAssets assets;
        std::string error;
        ASSERT_TRUE(ExtractAssetPackage(WritePackage(package(size)), assets, {}, error)) << error;
        EXPECT_TRUE(TempFolder::Read(assets.data_folder / "Xint.dat") == Text(content)) << size;
        RemoveExtractedAssets(assets);
        for (const std::uint64_t wrong : {size - 1, size + 1}) {
            ExpectFailure(package(wrong),
                          "Aset terkompresi rusak atau ukurannya tidak sesuai. File: data/client/Xint.dat");
        }
    }
}

TEST_F(AssetPackage, EveryRequiredFileMustBeThere) {
    for (const char* left_out : {"data/client/Xint.dat", "config/server.ini", "config/window.ini"}) {
        std::vector<AssetPackageFile> files;
        for (AssetPackageFile& file : RequiredFiles({{"data/client/other.dat", Bytes("o")}})) {
            if (file.path != left_out) files.push_back(std::move(file));
        }
        ExpectFailure(Package(files), "Paket aset tidak memuat data client atau konfigurasi wajib.", left_out);
    }
    // A package made on Windows may spell the folders in another case.
    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(WritePackage(Package({{"Data\\Client\\XINT.DAT", Bytes("x")},
                                                          {"Config\\Server.ini", Bytes("s")},
                                                          {"Config/WINDOW.INI", Bytes("w")}})),
                                    assets, {}, error))
        << error;
    EXPECT_TRUE(IsFoundFile(assets.data_folder, assets.root / "Data" / "Client"));
    RemoveExtractedAssets(assets);
}

TEST_F(AssetPackage, EveryChangedByteFailsAndLeavesNothing) {
    const std::vector<std::uint8_t> good = Package(RequiredFiles(), 2, false);
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x20;
        ExtractedAssets assets;
        std::string error;
        EXPECT_FALSE(ExtractAssetPackage(WritePackage(bad), assets, {}, error)) << "byte " << at;
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(AssetFolderLeftovers(temp_.path()), std::vector<std::string>{}) << "byte " << at << ": " << error;
    }
}

TEST_F(AssetPackage, UnpackingAgainReplacesTheFolderOfThisRunOnly) {
    const fs::path package = WritePackage(Package(RequiredFiles()));
    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(package, assets, {}, error)) << error;
    const fs::path first = assets.root;
    ASSERT_TRUE(ExtractAssetPackage(package, assets, {}, error)) << error;
    EXPECT_NE(assets.root, first);
    EXPECT_FALSE(fs::exists(first));
    RemoveExtractedAssets(assets);

    // A record that names a folder this run did not make removes nothing.
    const fs::path foreign = temp_.Write("not-ours/file.txt", "stay").parent_path();
    ExtractedAssets pointed;
    pointed.root = foreign;
    RemoveExtractedAssets(pointed);
    EXPECT_TRUE(pointed.root.empty());
    EXPECT_EQ(TempFolder::Read(foreign / "file.txt"), "stay");
}

TEST_F(AssetPackage, LeftoversOfDeadRunsAreRemovedAtTheNextStart) {
    const fs::path tmp = temp_.path();
    temp_.Write("tavri-assets-DEAD01/data/client/Xint.dat", "old");
    temp_.Write("tavri-assets-DEAD01.lock", "");
    temp_.Write("tavri-assets-LIVE01/config/server.ini", "in use");
    temp_.Write("tavri-assets-LIVE01.lock", "");
    platform::FolderLock live;
    ASSERT_EQ(platform::LockFolder(tmp, "tavri-assets-LIVE01.lock", live), platform::FolderLockResult::Acquired);
    temp_.Write("tavri-assets-NOLOCK/file", "no lock file: not ours to judge");
    temp_.Write("tavri-assets-ONLY01.lock", "");  // its folder is already gone
    const fs::path outside = work_.Write("outside/keep.txt", "keep").parent_path();
    // A link is left alone (Windows may refuse to make one: then the scene has none).
    const bool linked = MakeLink(outside, tmp / "tavri-assets-LINK01");
#ifndef _WIN32
    ASSERT_TRUE(linked);
#endif
    if (linked) temp_.Write("tavri-assets-LINK01.lock", "");
    temp_.Write("tavri-assets-other/file", "another template");
    temp_.Write("tavri-assets-other.lock", "");

    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(WritePackage(Package(RequiredFiles())), assets, {}, error)) << error;
    const std::string ours = platform::PathText(assets.root.filename());
    std::vector<std::string> expected = {"tavri-assets-LIVE01", "tavri-assets-LIVE01.lock", "tavri-assets-NOLOCK",
                                         "tavri-assets-other",  "tavri-assets-other.lock",  ours,
                                         ours + ".lock"};
    if (linked) expected.insert(expected.end(), {"tavri-assets-LINK01", "tavri-assets-LINK01.lock"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(AssetFolderLeftovers(tmp), expected);
    EXPECT_EQ(TempFolder::Read(outside / "keep.txt"), "keep");
    RemoveExtractedAssets(assets);
}

}  // namespace
