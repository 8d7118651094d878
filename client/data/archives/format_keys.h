// Values that the client, the data kit and the packing tools must agree on to read and write the encrypted
// tables. They are this project's own; nothing prints them.
#pragma once

#include <array>
#include <cstdint>

// Stored form of the key shared by the item table and the character-part tables. The key itself is rebuilt at
// run time (each byte from the second on XORed with the byte built before it), so that it never stands whole
// in the program.
inline constexpr std::array<std::uint8_t, 27> kTableKeyStored = {0x1C, 0xDE, 0x5F, 0x5E, 0x5F, 0x6C, 0x39, 0x45, 0xFA,
                                                                 0x3B, 0xE6, 0xBD, 0xDE, 0xB0, 0xD9, 0xF4, 0xD1, 0xDB,
                                                                 0xEB, 0x23, 0x82, 0x0B, 0xFD, 0x9F, 0x1C, 0x80, 0x62};

// Start value of the key position, shared by every block-encoded table.
inline constexpr std::uint32_t kTableKeyStart = 0x56BE8E84u;

// Key of EFFECT.TBL, stored whole.
inline constexpr std::array<std::uint8_t, 27> kEffectKey = {0xC2, 0x05, 0x4A, 0xEA, 0x4D, 0x08, 0x22, 0x75, 0xD8,
                                                            0x04, 0x7B, 0x0D, 0x56, 0x96, 0x5A, 0x90, 0xB9, 0x7E,
                                                            0x7F, 0xD4, 0x4B, 0x01, 0xAF, 0x81, 0x5D, 0xF1, 0x2F};

// AES-256 key of every entry of the encrypted asset package. A release build can take its own key from a file of
// 32 raw bytes (cmake -DTAVRI_ASSET_KEY_FILE=...); the client and the packer then share that one instead.
#if defined(TAVRI_ASSET_KEY_OVERRIDE)
#include "tavri_asset_key.h"
#else
inline constexpr std::array<std::uint8_t, 32> kAssetPackageKey = {
    0x29, 0xE4, 0xBB, 0x9D, 0xD6, 0x84, 0xAD, 0xEA, 0xED, 0xC4, 0xEE, 0xA6, 0x89, 0xF2, 0xF3, 0x6B,
    0x57, 0x4F, 0xB7, 0x75, 0xD5, 0xDE, 0x70, 0x68, 0x06, 0xC6, 0x91, 0x96, 0x87, 0xBF, 0x93, 0x76};
#endif

// XORed into every compressed byte of a map cache file, so that a cache is not a plain zlib stream.
inline constexpr std::uint8_t kMapCacheMask = 0xA7;
