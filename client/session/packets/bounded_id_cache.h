// An id-keyed cache with a fixed capacity that drops its oldest entry to take a new one, for the looks the
// server may send for ever more ids that never arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

template <typename Value>
struct BoundedIdCache {
    std::size_t limit = 4096;
    std::list<std::uint32_t> order;  // oldest first
    std::unordered_map<std::uint32_t, std::pair<Value, std::list<std::uint32_t>::iterator>> entries;
};

template <typename Value>
const Value* FindCached(const BoundedIdCache<Value>& cache, std::uint32_t id) {
    auto found = cache.entries.find(id);
    return found == cache.entries.end() ? nullptr : &found->second.first;
}

// Stores or replaces the id's entry; it becomes the newest.
template <typename Value>
void PutCached(BoundedIdCache<Value>& cache, std::uint32_t id, Value value) {
    if (auto found = cache.entries.find(id); found != cache.entries.end()) {
        cache.order.erase(found->second.second);
        cache.entries.erase(found);
    }
    while (!cache.entries.empty() && cache.entries.size() >= cache.limit) {
        cache.entries.erase(cache.order.front());
        cache.order.pop_front();
    }
    if (cache.limit == 0) return;
    cache.order.push_back(id);
    cache.entries.emplace(id, std::make_pair(std::move(value), std::prev(cache.order.end())));
}

template <typename Value>
void EraseCached(BoundedIdCache<Value>& cache, std::uint32_t id) {
    auto found = cache.entries.find(id);
    if (found == cache.entries.end()) return;
    cache.order.erase(found->second.second);
    cache.entries.erase(found);
}

// Keeps the entries whose id passes.
template <typename Value, typename Keep>
void KeepCachedIf(BoundedIdCache<Value>& cache, Keep keep) {
    for (auto it = cache.order.begin(); it != cache.order.end();) {
        if (keep(*it)) {
            ++it;
        } else {
            cache.entries.erase(*it);
            it = cache.order.erase(it);
        }
    }
}

template <typename Value>
void ClearCache(BoundedIdCache<Value>& cache) {
    cache.entries.clear();
    cache.order.clear();
}
