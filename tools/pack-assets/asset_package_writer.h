// Writes encrypted asset packages (`Tavri.tca`), the mirror of the client's reader: AES-256-GCM per entry with a
// fresh random nonce and the stored path as authenticated data, in version 2 behind a compression header.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/archives/format_keys.h"

using AssetPackageKey = std::array<std::uint8_t, 32>;

struct AssetPackOptions {
    std::uint32_t version = 2;  // 1: content as it is; 2: behind a compression header
    bool compress = true;       // version 2: zlib for each file that it makes smaller, else stored
    int level = 9;              // zlib level 0..9
    AssetPackageKey key = kAssetPackageKey;
};

struct AssetPackageFile {
    std::string path;  // relative, "/" or "\" between folders
    std::vector<std::uint8_t> content;
};

struct AssetPackSummary {
    std::uint32_t files = 0;
    std::uint32_t compressed = 0;  // version 2 entries stored with zlib
    std::uint64_t content_bytes = 0;
    std::uint64_t package_bytes = 0;
};

// The 16-byte package header.
std::vector<std::uint8_t> EncodeAssetPackageHeader(std::uint32_t version, std::uint32_t entry_count);

// Version-2 entry data: u64 raw length, method byte, then the content stored or as a zlib stream.
bool EncodeAssetContent(std::span<const std::uint8_t> content, bool compress, int level, std::vector<std::uint8_t>& out,
                        std::string& error);

// One entry, appended to `out`: lengths, a new random nonce, the tag, the path, then `data` encrypted. `data` is
// what the reader decrypts (for version 2 it includes the compression header). Any path is taken, so that tests
// can build packages the reader must refuse.
bool AppendSealedAssetEntry(std::string_view path, std::span<const std::uint8_t> data, const AssetPackageKey& key,
                            std::vector<std::uint8_t>& out, std::string& error);

// A whole package in memory. Refuses what the reader would refuse: no files, too many, unsafe or long paths.
bool WriteAssetPackage(const std::vector<AssetPackageFile>& files, const AssetPackOptions& options,
                       std::vector<std::uint8_t>& out, std::string& error, AssetPackSummary* summary = nullptr);

// Packs every file below `folder` (paths with "/", in sorted order) into `output`, written through a temporary
// file and a rename. Symbolic links are refused rather than followed.
bool PackAssetFolder(const std::filesystem::path& folder, const std::filesystem::path& output,
                     const AssetPackOptions& options, std::string& error, AssetPackSummary* summary = nullptr);

// A key file holds exactly 32 raw bytes.
bool ReadAssetKeyFile(const std::filesystem::path& path, AssetPackageKey& key, std::string& error);
