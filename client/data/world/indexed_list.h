// A list kept in the order its entries arrived, with an index from each entry's key beside it. The records that
// server packets fill with ever new keys (entities, speech bubbles) use it, so that finding, adding, replacing and
// removing an entry do not walk the list, while the list itself stays the plain vector that drawing walks in order.
// Keys are unique within a list.
//
// Every entry gets a serial number when it arrives; serials only grow, so they stand in the list's order. The
// index maps a key to its entry's serial, and a vector of the serials in list order finds the position by binary
// search. Removing entries therefore never renumbers the others: the index changes only for the keys that come or
// go. The lists change only through these operations; as a safeguard, an index whose size no longer matches its
// list, or that points at an entry of another key, is rebuilt (by the operations that change the list) or
// bypassed with a linear search (by a const look-up).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

template <typename Key>
struct ArrivalIndex {
    std::unordered_map<Key, std::uint64_t> serial_of;
    std::vector<std::uint64_t> serials;  // of the list's entries, in list order (so ascending)
    std::uint64_t next_serial = 0;
};

inline constexpr std::size_t kNotIndexed = static_cast<std::size_t>(-1);

template <typename Entry, typename Key>
bool IndexAgrees(const std::vector<Entry>& list, const ArrivalIndex<Key>& index) {
    return index.serials.size() == list.size() && index.serial_of.size() == list.size();
}

template <typename Entry, typename Key, typename KeyOf>
void RebuildArrivalIndex(const std::vector<Entry>& list, ArrivalIndex<Key>& index, KeyOf key_of) {
    index.serial_of.clear();
    index.serials.clear();
    for (const Entry& entry : list) {
        index.serial_of[key_of(entry)] = index.next_serial;
        index.serials.push_back(index.next_serial++);
    }
}

template <typename Entry, typename Key, typename KeyOf>
std::size_t LookUp(const std::vector<Entry>& list, const ArrivalIndex<Key>& index, const Key& key, KeyOf key_of,
                   bool& agrees) {
    agrees = true;
    auto found = index.serial_of.find(key);
    if (found == index.serial_of.end()) return kNotIndexed;
    auto at = std::lower_bound(index.serials.begin(), index.serials.end(), found->second);
    const auto position = static_cast<std::size_t>(at - index.serials.begin());
    if (at != index.serials.end() && *at == found->second && key_of(list[position]) == key) return position;
    agrees = false;
    return kNotIndexed;
}

// The position of the key's entry, or kNotIndexed.
template <typename Entry, typename Key, typename KeyOf>
std::size_t FindIndexed(const std::vector<Entry>& list, ArrivalIndex<Key>& index, const Key& key, KeyOf key_of) {
    if (!IndexAgrees(list, index)) RebuildArrivalIndex(list, index, key_of);
    bool agrees = true;
    const std::size_t position = LookUp(list, index, key, key_of, agrees);
    if (agrees) return position;
    RebuildArrivalIndex(list, index, key_of);
    return LookUp(list, index, key, key_of, agrees);
}

// The same for readers that may not repair the index: an index that does not agree is bypassed.
template <typename Entry, typename Key, typename KeyOf>
std::size_t FindIndexed(const std::vector<Entry>& list, const ArrivalIndex<Key>& index, const Key& key, KeyOf key_of) {
    if (IndexAgrees(list, index)) {
        bool agrees = true;
        const std::size_t position = LookUp(list, index, key, key_of, agrees);
        if (agrees) return position;
    }
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return key_of(entry) == key; });
    return found == list.end() ? kNotIndexed : static_cast<std::size_t>(found - list.begin());
}

// Appends an entry whose key the list does not hold yet.
template <typename Entry, typename Key, typename KeyOf>
Entry& AppendIndexed(std::vector<Entry>& list, ArrivalIndex<Key>& index, Entry entry, KeyOf key_of) {
    if (!IndexAgrees(list, index)) RebuildArrivalIndex(list, index, key_of);
    index.serial_of[key_of(entry)] = index.next_serial;
    index.serials.push_back(index.next_serial++);
    list.push_back(std::move(entry));
    return list.back();
}

// Gives the entry at `position` (found by FindIndexed) a new value with the same key and puts it last, as a new
// arrival; the others keep their order.
template <typename Entry, typename Key, typename KeyOf>
Entry& ReplaceIndexedAtBack(std::vector<Entry>& list, ArrivalIndex<Key>& index, std::size_t position, Entry entry,
                            KeyOf key_of) {
    const auto at = static_cast<std::ptrdiff_t>(position);
    list.erase(list.begin() + at);
    index.serials.erase(index.serials.begin() + at);
    index.serial_of[key_of(entry)] = index.next_serial;
    index.serials.push_back(index.next_serial++);
    list.push_back(std::move(entry));
    return list.back();
}

// Erases the entry at `position` (found by FindIndexed).
template <typename Entry, typename Key, typename KeyOf>
void EraseIndexedAt(std::vector<Entry>& list, ArrivalIndex<Key>& index, std::size_t position, KeyOf key_of) {
    const auto at = static_cast<std::ptrdiff_t>(position);
    index.serial_of.erase(key_of(list[position]));
    index.serials.erase(index.serials.begin() + at);
    list.erase(list.begin() + at);
}

// Erases the key's entry when there is one; true when there was.
template <typename Entry, typename Key, typename KeyOf>
bool EraseIndexed(std::vector<Entry>& list, ArrivalIndex<Key>& index, const Key& key, KeyOf key_of) {
    const std::size_t position = FindIndexed(list, index, key, key_of);
    if (position == kNotIndexed) return false;
    EraseIndexedAt(list, index, position, key_of);
    return true;
}

// Erases every entry that `gone` picks, keeping the order of the rest, in one pass that asks `gone` once per
// entry, oldest first (so it may count what it picks). Returns how many went.
template <typename Entry, typename Key, typename KeyOf, typename Gone>
std::size_t EraseIndexedIf(std::vector<Entry>& list, ArrivalIndex<Key>& index, Gone gone, KeyOf key_of) {
    if (!IndexAgrees(list, index)) RebuildArrivalIndex(list, index, key_of);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (gone(list[i])) {
            index.serial_of.erase(key_of(list[i]));
            continue;
        }
        if (kept != i) {
            list[kept] = std::move(list[i]);
            index.serials[kept] = index.serials[i];
        }
        ++kept;
    }
    const std::size_t erased = list.size() - kept;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    index.serials.resize(kept);
    return erased;
}

// Erases the entries of those keys that the list holds, in one pass over the list from the first of them.
template <typename Entry, typename Key, typename KeyOf>
void EraseIndexedKeys(std::vector<Entry>& list, ArrivalIndex<Key>& index, const std::vector<Key>& keys, KeyOf key_of) {
    std::vector<std::size_t> positions;
    for (const Key& key : keys) {
        const std::size_t position = FindIndexed(list, index, key, key_of);
        if (position != kNotIndexed) positions.push_back(position);
    }
    if (positions.empty()) return;
    std::sort(positions.begin(), positions.end());
    std::size_t kept = positions.front();
    std::size_t next = 0;
    for (std::size_t i = positions.front(); i < list.size(); ++i) {
        if (next < positions.size() && positions[next] == i) {
            index.serial_of.erase(key_of(list[i]));
            ++next;
            continue;
        }
        list[kept] = std::move(list[i]);
        index.serials[kept] = index.serials[i];
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    index.serials.resize(kept);
}

// Erases the `count` oldest entries.
template <typename Entry, typename Key, typename KeyOf>
void EraseOldestIndexed(std::vector<Entry>& list, ArrivalIndex<Key>& index, std::size_t count, KeyOf key_of) {
    if (!IndexAgrees(list, index)) RebuildArrivalIndex(list, index, key_of);
    count = std::min(count, list.size());
    for (std::size_t i = 0; i < count; ++i) index.serial_of.erase(key_of(list[i]));
    index.serials.erase(index.serials.begin(), index.serials.begin() + static_cast<std::ptrdiff_t>(count));
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
}

template <typename Entry, typename Key>
void ClearIndexed(std::vector<Entry>& list, ArrivalIndex<Key>& index) {
    list.clear();
    index.serial_of.clear();
    index.serials.clear();
}
