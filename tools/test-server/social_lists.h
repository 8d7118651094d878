// What the test server shows of the world beyond the one map: the online user list that answers client request
// 0x18 and the world map that the chat command "/wm" opens, with the destinations a world-map choice (0x3F) warps
// to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/dialogs/world_map.h"
#include "tools/test-server/test_script.h"

struct TestUserListRow {
    std::uint8_t path = 0;
    std::uint8_t nation = 0;
    std::string name;
    std::uint8_t star = 0;
    std::uint8_t icon = 0;
    std::uint8_t colour = 0;
};

// The 23 players of the list's worked example: "Nirmala" (path 1, nation 2), "a00".."a19" (path 1, nation 2),
// "Putri" (path 4, nation 2) and "Kresna" (path 1, nation 1).
std::vector<TestUserListRow> UserListExampleRows();
// The example and forty more players spread over every path and the three nations, with stars and path icons.
std::vector<TestUserListRow> TestUserListRows();
// 0x36: the row count as the total and as the second count, an unread byte, then the rows.
std::vector<std::uint8_t> BuildUserListPayload(const std::vector<TestUserListRow>& rows);

// The three destinations of "/wm" on the "WM3" picture, from left to right: the script's own map and two others
// of the same size, each on a free cell.
std::vector<WorldMapDestination> TestWorldMapDestinations(const TestMapInfo& map);
// 0x2E: the picture's name, the destinations (each with an empty value list) and one trailing zero byte.
std::vector<std::uint8_t> BuildWorldMapPayload(const std::string& picture,
                                               const std::vector<WorldMapDestination>& destinations);
// The map a world-map choice leads to: the script's map under that number, named after its destination.
TestMapInfo WorldMapWarpTarget(const TestMapInfo& map, std::uint16_t number);
