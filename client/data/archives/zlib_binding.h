// zlib, reached at run time by its library name. Each of its two users binds it once per process on first need
// and keeps the outcome, a failure too, for the rest of the run: without the library only compressed package
// entries and the map cache stop working.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <limits>

struct ZlibFunctions {
    decltype(&::inflateInit_) inflate_init = nullptr;
    decltype(&::inflate) inflate = nullptr;
    decltype(&::inflateEnd) inflate_end = nullptr;
    decltype(&::uncompress) uncompress = nullptr;
    decltype(&::compress2) compress2 = nullptr;
    decltype(&::compressBound) compress_bound = nullptr;
};

// zlib counts in `uLong`, which has 32 bits on Windows: a length must fit before it is handed over.
inline bool FitsZlibLength(std::uint64_t length) {
    return length <= std::numeric_limits<uLong>::max();
}

// The asset package's binding: `inflateInit_`, `inflate` and `inflateEnd`, which inflate an entry piece by piece.
const ZlibFunctions& GetPackageZlib();

// The map cache's binding: `uncompress`, `compress2` and `compressBound`.
const ZlibFunctions& GetMapCacheZlib();
