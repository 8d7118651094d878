/*
 * Builds package bytes in memory by two routes. Package hands a whole file list to the packer's
 * writer, while RawPackage writes the header and seals its entries one after another, so a test
 * picks their paths and bytes itself. CompressionHeader shapes the data of such an entry, and
 * RequiredFiles gives a base list that Package can take.
 */
#include "tests/client/data/asset_package/package_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/byte_order.h"

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<AssetPackageFile> RequiredFiles(std::vector<AssetPackageFile> extra) {
    std::vector<AssetPackageFile> files = {
        {"data/client/Xint.dat", Bytes("xint archive")},
        {"config/server.ini", Bytes("host=127.0.0.1\nport=2610\n")},
        {"config/window.ini", Bytes("width=968\nheight=660\n")},
    };
    files.insert(files.end(), extra.begin(), extra.end());
    return files;
}

std::vector<std::uint8_t> Package(const std::vector<AssetPackageFile>& files, std::uint32_t version, bool compress) {
    AssetPackOptions options;
    options.version = version;
    options.compress = compress;
    std::vector<std::uint8_t> out;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(WriteAssetPackage(files, options, out, error)) << error;
    return out;
}

std::vector<std::uint8_t> RawPackage(std::uint32_t version, const std::vector<RawEntry>& entries,
                                     const AssetPackageKey& key) {
    std::vector<std::uint8_t> out = EncodeAssetPackageHeader(version, static_cast<std::uint32_t>(entries.size()));
    for (const RawEntry& entry : entries) {
        std::string error;
        EXPECT_TRUE(AppendSealedAssetEntry(entry.path, entry.data, key, out, error)) << error;
    }
    return out;
}

std::vector<std::uint8_t> CompressionHeader(std::uint64_t raw_length, std::uint8_t method,
                                            const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> out;
    // raw_length is written as given and never compared with body, so a test can declare 100 bytes
    // over a body of 3.
    AppendLe64(out, raw_length);
    out.push_back(method);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::string> AssetFolderLeftovers(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty range instead of an exception, and so
    // an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(kAssetFolderPrefix)) names.push_back(name);
    }
    // Directory order is unspecified; sorting lets a test compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}
