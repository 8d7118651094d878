// Which entry a full cache of the text engine gives up for a new one. No use order is kept. The victim comes
// from a bucket that moves on with every eviction: the hash map puts a new entry first in its iteration order
// more often than not, so always giving up the first entry would push out each new text as the next arrives,
// and a page of new texts over a full cache of stale ones would be rendered again every frame.
#pragma once

#include <cstddef>

// The entry to remove from a non-empty map; end() for an empty one.
template <typename Map>
typename Map::iterator PickEvictedEntry(Map& map) {
    static std::size_t cursor = 0;  // the main thread alone draws and measures
    const std::size_t buckets = map.bucket_count();
    if (map.empty() || buckets == 0) return map.end();
    for (std::size_t step = 0; step < buckets; ++step) {
        const std::size_t bucket = (cursor + step) % buckets;
        if (map.begin(bucket) == map.end(bucket)) continue;
        cursor = bucket + 1;
        return map.find(map.begin(bucket)->first);
    }
    return map.begin();
}
