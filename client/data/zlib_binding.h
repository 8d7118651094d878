// zlib, reached at run time by its library name. Each of its two users binds it once per process on first need
// and keeps the outcome, a failure too, for the rest of the run: without the library only compressed package
// entries and the map cache stop working.
#pragma once

#include <zlib.h>

struct ZlibFunctions {
    decltype(&::uncompress) uncompress = nullptr;
    decltype(&::compress2) compress2 = nullptr;
    decltype(&::compressBound) compress_bound = nullptr;
};

// The asset package's binding: `uncompress` only.
const ZlibFunctions& GetPackageZlib();

// The map cache's binding: `uncompress`, `compress2` and `compressBound`.
const ZlibFunctions& GetMapCacheZlib();
