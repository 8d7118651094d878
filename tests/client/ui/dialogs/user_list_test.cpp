// The online user list on the state side: packet 0x36, the nation filter, the columns and their order, which are
// kept between calls and must follow every change of the list, the filter and the order.
#include "client/ui/dialogs/user_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/state/ui_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Path and nation share one byte on the wire, as do star and icon, so each must stay below 16. The
// last three default to zero so that a test names only what it checks.
struct UserRow {
    std::uint8_t path, nation;
    std::string name;
    std::uint8_t star = 0, icon = 0, colour = 0;
};

// The total is written high byte first and is independent of the number of rows, so a test can
// announce more or fewer entries than it encodes. The 7 in the header is read back as
// user_list_second_count.
Bytes UserListPayload(std::uint16_t total, const std::vector<UserRow>& rows) {
    Bytes bytes{static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total), 0, 7, 0};
    for (const UserRow& row : rows) {
        // Nation takes the high four bits: nation 2 with path 1 gives 0x21.
        bytes.push_back(static_cast<std::uint8_t>(row.nation << 4 | row.path));
        bytes.push_back(static_cast<std::uint8_t>(row.star << 4 | row.icon));
        bytes.push_back(row.colour);
        bytes.push_back(static_cast<std::uint8_t>(row.name.size()));
        bytes.insert(bytes.end(), row.name.begin(), row.name.end());
    }
    return bytes;
}

// Copies the names out of the column's entry pointers, so a result stays usable after a later
// packet replaces the list.
std::vector<std::string> Names(const UiState& ui, std::size_t column) {
    std::vector<std::string> names;
    for (const UserListEntry* entry : GetUserListColumn(ui, column)) names.push_back(entry->name);
    return names;
}

TEST(UserListPacket, ReadsEntriesUpToTheTotalAndStopsAtACutName) {
    UiState ui;
    // Scrolled tops from an earlier list, so that the reset by the new packet can be seen.
    ui.user_list_column_top = {3, 3, 3, 3, 3};
    ApplyUserListPacket(ui,
                        UserListPayload(3, {{1, 2, "Sari", 5, 3, 0x8F}, {7, 1, "Budi"}, {4, 2, "Dewi"}, {1, 2, "X"}}));
    ASSERT_EQ(ui.user_list.size(), 3u);  // the fourth lies beyond the total
    EXPECT_EQ(ui.user_list_total, 3);
    EXPECT_EQ(ui.user_list_second_count, 7);
    const UserListEntry& sari = ui.user_list[0];
    EXPECT_EQ(sari.path, 1);
    EXPECT_EQ(sari.nation, 2);
    EXPECT_EQ(sari.star, 5);
    EXPECT_EQ(sari.icon, 3);
    EXPECT_EQ(sari.colour, 0x8F);
    // Arrival counts from zero in packet order, which the sort by name later needs for its ties.
    EXPECT_EQ(ui.user_list[2].arrival, 2u);
    // The filters are the distinct nations of the kept entries in rising order: 2, 1, 2 gives 1,
    // 2.
    EXPECT_EQ(ui.user_list_filters, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(ui.user_list_column_top, (std::array<std::uint64_t, 5>{}));

    // A name cut short ends the list; what came before stays.
    Bytes cut = UserListPayload(9, {{1, 2, "Sari"}, {1, 2, "Panjang"}});
    // The length byte still says 7 for "Panjang", but only 5 bytes of it remain.
    cut.resize(cut.size() - 2);
    ApplyUserListPacket(ui, cut);
    ASSERT_EQ(ui.user_list.size(), 1u);
    EXPECT_EQ(ui.user_list[0].name, "Sari");

    // A total far beyond the entries is only a bound; under 5 bytes everything is just cleared.
    ApplyUserListPacket(ui, UserListPayload(65535, {{1, 2, "A"}}));
    EXPECT_EQ(ui.user_list.size(), 1u);
    // These four bytes would announce five entries, but they are shorter than the five-byte
    // header.
    ApplyUserListPacket(ui, Bytes{0, 5, 0, 0});
    EXPECT_TRUE(ui.user_list.empty());
    EXPECT_TRUE(ui.user_list_filters.empty());
    EXPECT_TRUE(GetUserListColumn(ui, 0).empty());
}

TEST(UserListFilters, TheOwnNationElseTheMostCommonElseTheLowest) {
    const std::vector<UserRow> rows = {{1, 3, "Ana"}, {1, 1, "Bima"}, {2, 3, "Citra"}, {2, 1, "Dedi"}, {3, 2, "Eko"}};
    struct Case {
        std::string own;
        std::vector<UserRow> rows;
        std::uint8_t nation;
    } cases[] = {
        {"Eko", rows, 2},                                       // the own name's nation
        {"Tavri", rows, 1},                                     // 1 and 3 have two each: the lowest
        {"Tavri", {{1, 3, "A"}, {1, 3, "B"}, {1, 1, "C"}}, 3},  // the most entries
    };
    for (const Case& c : cases) {
        UiState ui;
        // The name has to be set before the packet, because applying the packet is what picks the
        // filter index.
        ui.player_name = c.own;
        ApplyUserListPacket(ui, UserListPayload(static_cast<std::uint16_t>(c.rows.size()), c.rows));
        // Stops here on a bad index, since the next line uses it to read the vector.
        ASSERT_LT(ui.user_list_filter_index, ui.user_list_filters.size());
        EXPECT_EQ(ui.user_list_filters[ui.user_list_filter_index], c.nation) << c.own;
    }
}

TEST(UserListColumns, FollowTheListTheFilterAndTheOrder) {
    UiState ui;
    // Nation 2 has seven of the eight entries and becomes the filter, which hides "Jauh". Paths 1
    // and 4 go to columns 0 and 3, while 9 and 0 share the last column, 4.
    ApplyUserListPacket(ui, UserListPayload(8, {{1, 2, "budi"},
                                                {1, 2, "Ani"},
                                                {1, 2, "Budiman"},
                                                {1, 2, "BUDI"},
                                                {9, 2, "Lain"},
                                                {0, 2, "Nol"},
                                                {4, 2, "Empat"},
                                                {1, 1, "Jauh"}}));
    EXPECT_EQ(Names(ui, 0), (std::vector<std::string>{"budi", "Ani", "Budiman", "BUDI"}));
    EXPECT_EQ(Names(ui, 3), (std::vector<std::string>{"Empat"}));
    EXPECT_EQ(Names(ui, 4), (std::vector<std::string>{"Lain", "Nol"}));
    // An index past the last column gives an empty list.
    EXPECT_TRUE(GetUserListColumn(ui, 5).empty());

    // By name: case folded, a prefix first, equal names in arrival order.
    SetUserListSortByName(ui, true);
    // "budi" and "BUDI" fold to the same name, so arrival 0 comes before arrival 3.
    EXPECT_EQ(Names(ui, 0), (std::vector<std::string>{"Ani", "budi", "BUDI", "Budiman"}));
    // The filters are {1, 2} with nation 2 selected, so one step back selects nation 1.
    StepUserListFilter(ui, -1);
    EXPECT_EQ(Names(ui, 0), (std::vector<std::string>{"Jauh"}));
    StepUserListFilter(ui, -1);  // wraps back to nation 2
    EXPECT_EQ(Names(ui, 4), (std::vector<std::string>{"Lain", "Nol"}));
    SetUserListSortByName(ui, false);
    EXPECT_EQ(Names(ui, 0).front(), "budi");

    // A new packet replaces the columns, even one with as many entries as before.
    ApplyUserListPacket(
        ui,
        UserListPayload(
            8,
            {{2, 2, "a"}, {2, 2, "b"}, {2, 2, "c"}, {2, 2, "d"}, {2, 2, "e"}, {2, 2, "f"}, {2, 2, "g"}, {2, 2, "h"}}));
    // Path 2 belongs to column 1, so column 0 must lose its four old names although the list still
    // has eight entries.
    EXPECT_TRUE(Names(ui, 0).empty());
    EXPECT_EQ(Names(ui, 1).size(), 8u);
}

TEST(UserListColumns, ScrollWithinTheirRowsAndOpeningKeepsThem) {
    UiState ui;
    std::vector<UserRow> rows;
    for (int i = 0; i < 20; ++i) rows.push_back({1, 2, "n" + std::to_string(i)});
    ApplyUserListPacket(ui, UserListPayload(20, rows));
    // A column shows 15 rows, so 20 entries leave a highest top of 20 - 15 = 5.
    EXPECT_EQ(GetUserListColumnScrollMax(ui, 0), 5u);
    EXPECT_EQ(GetUserListColumnScrollMax(ui, 1), 0u);
    EXPECT_EQ(GetUserListColumnScrollMax(ui, 9), 0u);
    ScrollUserListColumnBy(ui, 0, 9);
    EXPECT_EQ(ui.user_list_column_top[0], 5u);
    ScrollUserListColumnBy(ui, 0, -2);
    EXPECT_EQ(ui.user_list_column_top[0], 3u);
    // The top is unsigned, so 3 - 9 has to be held at 0 and not wrap to a huge row.
    ScrollUserListColumnBy(ui, 0, -9);
    EXPECT_EQ(ui.user_list_column_top[0], 0u);
    // Leaves a top of 2 and a moved dialog behind, to tell what opening resets (the position) from
    // what it keeps (the list and its scroll).
    ScrollUserListColumnBy(ui, 0, 2);
    ui.dialog_x = 40;
    OpenUserListDialog(ui);
    EXPECT_EQ(ui.dialog_kind, DialogKind::UserList);
    EXPECT_EQ(ui.dialog_x, -1);
    EXPECT_EQ(ui.user_list_column_top[0], 2u);
    EXPECT_EQ(ui.user_list.size(), 20u);
}

}  // namespace
