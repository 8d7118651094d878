// The encrypted asset package `Tavri.tca`: the client's data folder and default settings, unpacked at start-up
// into a private temporary folder that lives until shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "client/data/archives/asset_folder.h"

inline constexpr std::array<std::uint8_t, 8> kAssetPackageMagic = {'T', 'V', 'C', 'A', 'S', 'S', 'E', 'T'};
inline constexpr std::size_t kAssetPackageHeaderSize = 16;  // magic, u32 version, u32 entry count
inline constexpr std::size_t kAssetEntryHeaderSize = 38;    // u16 path length, u64 data length, nonce, tag
inline constexpr std::uint32_t kMaxAssetEntries = 20000;
inline constexpr std::uint16_t kMaxAssetPathLength = 1024;
inline constexpr std::uint64_t kMaxAssetDataLength = 1073741824;  // 1 GiB
// Version 2 content starts with u64 raw length and a method byte.
inline constexpr std::size_t kAssetCompressionHeaderSize = 9;
inline constexpr std::uint8_t kAssetStored = 0;
inline constexpr std::uint8_t kAssetZlib = 1;

// Called with (entry index, entry count) twice per entry; false cancels the unpacking.
using LoadingProgressCallback = std::function<bool(std::uint32_t done, std::uint32_t total)>;

// Unpacks the package into a new private temporary folder after removing what `assets` held before and the
// folders that dead runs left behind. On failure nothing of it is left on disk. The entries are decrypted, inflated
// and written by a few worker threads; the files, the failure text (that of the first failing entry) and the
// sequence of progress calls are those of unpacking them one by one in package order. The progress callback is
// called on the calling thread.
bool ExtractAssetPackage(const std::filesystem::path& package, ExtractedAssets& assets,
                         const LoadingProgressCallback& progress, std::string& error);
