/*
 * Builds the test server's sample player list and world map, and packs each into payload bytes.
 * The rows and destinations are fixed or computed from the loop index and the given map, so
 * repeated calls with the same input give the same result. The user list grows from the example
 * rows, and its payload builder takes whatever rows it is handed. The destinations serve both
 * sides of a warp: they are what a client can be offered, and the later choice is looked up in the
 * same table by map number.
 */
#include "tools/test-server/social_lists.h"

#include <array>

#include "client/session/connection/payload_io.h"

namespace {

constexpr std::uint8_t kSocialNameColour = 0x8F;
constexpr std::array<const char*, 8> kFirstParts = {"Adi", "Bayu", "Candra", "Dian", "Eka", "Fajar", "Gita", "Hadi"};
constexpr std::array<const char*, 5> kSecondParts = {"putra", "sari", "jaya", "wati", "nata"};

}  // namespace

std::vector<TestUserListRow> UserListExampleRows() {
    std::vector<TestUserListRow> rows = {{1, 2, "Nirmala"}};
    for (int i = 0; i < 20; ++i) {
        rows.push_back({1, 2, std::string(i < 10 ? "a0" : "a") + std::to_string(i), 0, 0, kSocialNameColour});
    }
    rows.push_back({4, 2, "Putri", 0, 0, kSocialNameColour});
    rows.push_back({1, 1, "Kresna", 0, 0, kSocialNameColour});
    rows.front().colour = kSocialNameColour;
    return rows;
}

std::vector<TestUserListRow> TestUserListRows() {
    std::vector<TestUserListRow> rows = UserListExampleRows();
    // The remainder picks the first part and the quotient the second, so each of the 8 x 5 pairs
    // occurs once and no name repeats: i = 9 gives "Bayu" + "sari".
    for (std::size_t i = 0; i < kFirstParts.size() * kSecondParts.size(); ++i) {
        TestUserListRow row;
        row.name = std::string(kFirstParts[i % kFirstParts.size()]) + kSecondParts[i / kFirstParts.size()];
        row.path = static_cast<std::uint8_t>(i % 5 + 1);  // 5 has no path: the fifth column
        row.nation = static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 2);
        row.star = static_cast<std::uint8_t>(i % 6);
        row.icon = static_cast<std::uint8_t>(i % 5);
        row.colour = kSocialNameColour;
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::uint8_t> BuildUserListPayload(const std::vector<TestUserListRow>& rows) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, static_cast<std::uint16_t>(rows.size()));
    AppendBe16(payload, static_cast<std::uint16_t>(rows.size()));
    payload.push_back(0);
    for (const TestUserListRow& row : rows) {
        // Nation goes in the high four bits and path in the low four, so nation 2 with path 4
        // becomes 0x24. The masks keep a larger value from spilling into its neighbour.
        payload.push_back(static_cast<std::uint8_t>((row.nation & 0x0F) << 4 | (row.path & 0x0F)));
        payload.push_back(static_cast<std::uint8_t>((row.star & 0x0F) << 4 | (row.icon & 0x0F)));
        payload.push_back(row.colour);
        AppendShortString(payload, row.name);
    }
    return payload;
}

std::vector<WorldMapDestination> TestWorldMapDestinations(const TestMapInfo& map) {
    const auto own = static_cast<std::uint32_t>(map.id);
    return {{90, 215, map.title, own, 10, 10},
            {300, 215, "Kota Timur", own + 1, 15, 12},
            {420, 330, "Pelabuhan", own + 2, 25, 30}};
}

std::vector<std::uint8_t> BuildWorldMapPayload(const std::string& picture,
                                               const std::vector<WorldMapDestination>& destinations) {
    std::vector<std::uint8_t> payload;
    AppendShortString(payload, picture);
    // The count is a single byte, so the list must stay within 255 destinations to match the
    // entries that follow.
    payload.push_back(static_cast<std::uint8_t>(destinations.size()));
    payload.push_back(0);
    for (const WorldMapDestination& destination : destinations) {
        AppendBe16(payload, destination.x);
        AppendBe16(payload, destination.y);
        AppendShortString(payload, destination.name);
        AppendBe32(payload, destination.map);
        AppendBe16(payload, destination.cell_x);
        AppendBe16(payload, destination.cell_y);
        AppendBe16(payload, 0);
    }
    payload.push_back(0);
    return payload;
}

// Starts from a copy, so everything but number and title stays as in the script's map. With map 7,
// number 8 yields the title "Kota Timur"; a number that matches no destination keeps the original
// title.
TestMapInfo WorldMapWarpTarget(const TestMapInfo& map, std::uint16_t number) {
    TestMapInfo target = map;
    target.id = number;
    for (const WorldMapDestination& destination : TestWorldMapDestinations(map)) {
        if (destination.map == number) target.title = destination.name;
    }
    return target;
}
