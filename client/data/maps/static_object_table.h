// The static object table (`SOBJ.TBL`): what each map object (tree, wall, building) is made of, a column of
// object-tile frames from the bottom cell upwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct StaticObject {
    std::uint8_t attribute = 0;        // carried as stored; the renderer gives it meaning
    std::vector<std::uint16_t> tiles;  // TILEC frames, bottom cell first; 0 to 127 of them
};

// Object numbers are 1-based: number n is the n-th record and 0 means no object.
struct StaticObjectTable {
    std::vector<StaticObject> objects;
};

inline constexpr std::uint32_t kMaxStaticObjects = 50000;
inline constexpr std::size_t kStaticObjectFileHeadSize = 6;
inline constexpr std::size_t kStaticObjectRecordHeadSize = 7;

// Replaces the table's contents; on failure the table is empty.
bool ParseStaticObjectTable(std::span<const std::uint8_t> bytes, StaticObjectTable& table, std::string& error);

// nullptr for 0 and for numbers above the count.
const StaticObject* GetStaticObject(const StaticObjectTable& table, std::uint64_t number);

inline std::uint64_t GetStaticObjectCount(const StaticObjectTable& table) {
    return table.objects.size();
}
