// Packages for the reader's tests, made with the packer's own writer or entry by entry.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "client/data/archives/asset_package.h"
#include "tools/pack-assets/asset_package_writer.h"

std::vector<std::uint8_t> Bytes(const std::string& text);

// The three files a package must hold, plus `extra`.
std::vector<AssetPackageFile> RequiredFiles(std::vector<AssetPackageFile> extra = {});

// A package of `files`; the test fails when the writer refuses.
std::vector<std::uint8_t> Package(const std::vector<AssetPackageFile>& files, std::uint32_t version = 2,
                                  bool compress = true);

// A package built entry by entry: `entries` are (path, data as the reader decrypts it), sealed with the key.
struct RawEntry {
    std::string path;
    std::vector<std::uint8_t> data;
};
std::vector<std::uint8_t> RawPackage(std::uint32_t version, const std::vector<RawEntry>& entries,
                                     const AssetPackageKey& key = kAssetPackageKey);

// RawEntry data for version 2: the compression header with the given raw length and method, then `body`.
std::vector<std::uint8_t> CompressionHeader(std::uint64_t raw_length, std::uint8_t method,
                                            const std::vector<std::uint8_t>& body = {});

// Names in `folder` that start with the asset folder prefix.
std::vector<std::string> AssetFolderLeftovers(const std::filesystem::path& folder);
