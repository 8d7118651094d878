// A list kept in the order its entries arrived, with a hash index from each entry's key to its position beside
// it. The records that server packets fill with ever new keys (entities, speech bubbles) use it, so that finding,
// adding and replacing an entry costs the same with ten entries as with ten thousand, while the list itself stays
// the plain vector that drawing walks in order. Keys are unique within a list.
//
// The index is checked against the list before it is trusted: code that changed the list directly only costs a
// rebuild (in the operations that change the list) or a linear search (in a const look-up), never a wrong answer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

template <typename Key>
using PositionIndex = std::unordered_map<Key, std::size_t>;

inline constexpr std::size_t kNotIndexed = static_cast<std::size_t>(-1);

template <typename Entry, typename Key, typename KeyOf>
void ReindexFrom(const std::vector<Entry>& list, PositionIndex<Key>& index, std::size_t first, KeyOf key_of) {
    for (std::size_t i = first; i < list.size(); ++i) index[key_of(list[i])] = i;
}

// Makes the index describe the list again when the sizes tell that the list changed behind its back.
template <typename Entry, typename Key, typename KeyOf>
void SyncPositionIndex(const std::vector<Entry>& list, PositionIndex<Key>& index, KeyOf key_of) {
    if (index.size() == list.size()) return;
    index.clear();
    ReindexFrom(list, index, 0, key_of);
}

// The position of the key's entry, or kNotIndexed.
template <typename Entry, typename Key, typename KeyOf>
std::size_t FindIndexed(const std::vector<Entry>& list, PositionIndex<Key>& index, const Key& key, KeyOf key_of) {
    SyncPositionIndex(list, index, key_of);
    auto found = index.find(key);
    if (found == index.end()) return kNotIndexed;
    if (found->second < list.size() && key_of(list[found->second]) == key) return found->second;
    index.clear();
    ReindexFrom(list, index, 0, key_of);
    found = index.find(key);
    return found == index.end() ? kNotIndexed : found->second;
}

// The same for readers that may not repair the index: an index that does not agree is bypassed.
template <typename Entry, typename Key, typename KeyOf>
std::size_t FindIndexed(const std::vector<Entry>& list, const PositionIndex<Key>& index, const Key& key, KeyOf key_of) {
    if (index.size() == list.size()) {
        auto found = index.find(key);
        if (found == index.end()) return kNotIndexed;
        if (found->second < list.size() && key_of(list[found->second]) == key) return found->second;
    }
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return key_of(entry) == key; });
    return found == list.end() ? kNotIndexed : static_cast<std::size_t>(found - list.begin());
}

// Appends an entry whose key the list does not hold yet.
template <typename Entry, typename Key, typename KeyOf>
Entry& AppendIndexed(std::vector<Entry>& list, PositionIndex<Key>& index, Entry entry, KeyOf key_of) {
    SyncPositionIndex(list, index, key_of);
    index[key_of(entry)] = list.size();
    list.push_back(std::move(entry));
    return list.back();
}

// Puts the entry at `position` last with a new value; the others keep their order.
template <typename Entry, typename Key, typename KeyOf>
Entry& ReplaceIndexedAtBack(std::vector<Entry>& list, PositionIndex<Key>& index, std::size_t position, Entry entry,
                            KeyOf key_of) {
    list[position] = std::move(entry);
    std::rotate(list.begin() + static_cast<std::ptrdiff_t>(position),
                list.begin() + static_cast<std::ptrdiff_t>(position) + 1, list.end());
    ReindexFrom(list, index, position, key_of);
    return list.back();
}

template <typename Entry, typename Key, typename KeyOf>
void EraseIndexedAt(std::vector<Entry>& list, PositionIndex<Key>& index, std::size_t position, KeyOf key_of) {
    index.erase(key_of(list[position]));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    ReindexFrom(list, index, position, key_of);
}

// Erases the key's entry when there is one; true when there was.
template <typename Entry, typename Key, typename KeyOf>
bool EraseIndexed(std::vector<Entry>& list, PositionIndex<Key>& index, const Key& key, KeyOf key_of) {
    const std::size_t position = FindIndexed(list, index, key, key_of);
    if (position == kNotIndexed) return false;
    EraseIndexedAt(list, index, position, key_of);
    return true;
}

// Erases every entry that `gone` picks, keeping the order of the rest, in one pass that asks `gone` once per
// entry (so it may count what it picks). Returns how many went.
template <typename Entry, typename Key, typename KeyOf, typename Gone>
std::size_t EraseIndexedIf(std::vector<Entry>& list, PositionIndex<Key>& index, Gone gone, KeyOf key_of) {
    SyncPositionIndex(list, index, key_of);
    std::size_t kept = 0;
    std::size_t first_moved = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (gone(list[i])) {
            index.erase(key_of(list[i]));
            first_moved = std::min(first_moved, i);
            continue;
        }
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    const std::size_t erased = list.size() - kept;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    ReindexFrom(list, index, first_moved, key_of);
    return erased;
}

// Erases the `count` oldest entries.
template <typename Entry, typename Key, typename KeyOf>
void EraseOldestIndexed(std::vector<Entry>& list, PositionIndex<Key>& index, std::size_t count, KeyOf key_of) {
    SyncPositionIndex(list, index, key_of);
    count = std::min(count, list.size());
    for (std::size_t i = 0; i < count; ++i) index.erase(key_of(list[i]));
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
    ReindexFrom(list, index, 0, key_of);
}

template <typename Entry, typename Key>
void ClearIndexed(std::vector<Entry>& list, PositionIndex<Key>& index) {
    list.clear();
    index.clear();
}
