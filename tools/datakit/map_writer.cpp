/*
 * Builds raw map files and compressed, masked map cache files in memory. Both functions report
 * failure by returning false with an error text, and the output of the first can be the inner
 * bytes of the second.
 */
#include "tools/datakit/map_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "client/data/maps/map_file.h"

bool WriteRawMap(std::uint16_t width, std::uint16_t height, std::span<const MapCell> cells,
                 std::vector<std::uint8_t>& out, std::string& error) {
    if (cells.size() != std::size_t{width} * height) {
        error = "a " + std::to_string(width) + "x" + std::to_string(height) + " map needs " +
                std::to_string(std::size_t{width} * height) + " cells, not " + std::to_string(cells.size());
        return false;
    }
    out = EncodeRawMap(width, height, cells);
    return true;
}

bool WriteMapCache(std::span<const std::uint8_t> inner, int level, std::vector<std::uint8_t>& out, std::string& error) {
    if (level < 0 || level > 9) {
        error = "zlib level must be 0 to 9";
        return false;
    }
    // zlib counts in `uLong`, which has 32 bits on Windows.
    if (inner.size() > std::numeric_limits<uLong>::max()) {
        error = "map too large for zlib";
        return false;
    }
    const auto inner_size = static_cast<uLong>(inner.size());
    // The worst-case size, so the buffer is large enough for any input; compress2 then replaces it
    // with the length really used.
    uLongf packed_size = compressBound(inner_size);
    out.assign(kMapCacheHeader.size() + packed_size, 0);
    std::copy(kMapCacheHeader.begin(), kMapCacheHeader.end(), out.begin());
    if (compress2(out.data() + kMapCacheHeader.size(), &packed_size, inner.data(), inner_size, level) != Z_OK) {
        out.clear();
        error = "zlib compression failed";
        return false;
    }
    // The unused tail must go before masking, so that the mask runs over exactly the packed bytes.
    // The header stays unmasked.
    out.resize(kMapCacheHeader.size() + packed_size);
    ApplyMapCacheMask(std::span(out).subspan(kMapCacheHeader.size()));
    return true;
}
