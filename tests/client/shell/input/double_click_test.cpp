// A double click acts on what both of its presses fell on, as the screen showed it at the first: a row of the NPC
// menu, of the merchant lists, of the board, post and mail lists and of the user list, or an inventory item. Here
// the player's own presses between the two, and the items alone; what the server changes between the presses (the
// list replaced, the slot's item replaced or removed, the connection lost and the game entered again) is played on
// each of them in prepared_actions_test.cpp, beside every other action the player prepares.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/client/shell/input/list_presses.h"

namespace {

using DoubleClickRun = ListPressRun;

// What the player does between the presses. The second press then acts on the first row, or, when it was taken as
// a first, sends nothing and lets the next press on its row act on what that row shows then.
struct Change {
    const char* name;
    std::function<void(DoubleClickRun&, const Surface&)> between;
    std::uint64_t second_row;          // the row of the second press
    Uint8 second_clicks;               // SDL's count of the second press
    const PressResult Surface::*then;  // what the press after it sends; none: the second press acted
};

TEST_F(DoubleClickRun, TheSecondPressActsOnlyOnWhatTheFirstFellOn) {
    const Change changes[] = {
        {"nothing", [](DoubleClickRun&, const Surface&) {}, 0, 2, nullptr},
        {"the second press on the next row", [](DoubleClickRun&, const Surface&) {}, 1, 2, &Surface::second},
        {"a press elsewhere between",
         [](DoubleClickRun& t, const Surface&) {
             t.Click({100, 440}, 2);
         },
         0, 3, &Surface::first},
    };
    for (const Surface& surface : Surfaces()) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(surface.name) + ", " + change.name);
            TearDown();
            run = std::make_unique<ClientRun>();
            SetUp();
            surface.show(*this);
            const SDL_Point first = surface.at(*this, 0);
            Click(first, 1);
            EXPECT_EQ(Result(), PressResult{});
            change.between(*this, surface);
            Sent();
            const SDL_Point second = surface.at(*this, change.second_row);
            Click(second, change.second_clicks);
            if (change.then == nullptr) {
                EXPECT_EQ(Result(), surface.first);
                continue;
            }
            EXPECT_EQ(Result(), PressResult{});
            Click(second, static_cast<Uint8>(change.second_clicks + 1));
            EXPECT_EQ(Result(), surface.*change.then);
        }
    }
}

// The items alone: a stack whose amount changed is the same item; an item's press acts on its release, and a change
// between the two is one too.
TEST_F(DoubleClickRun, AnItemActsOnlyWhileItStaysInItsSlot) {
    const struct {
        const char* name;
        bool double_click;
        std::function<void(DoubleClickRun&)> between;  // between the presses, or between the last press and release
        bool before_release;
        PressResult second;
        PressResult third;
    } cases[] = {
        {"the same item with another amount",
         true,
         [](DoubleClickRun& t) { t.Server(0x0F, ItemPayload(1, 10, "Pedang", 3)); },
         false,
         Use(1),
         {}},
        {"replaced while the second press is held",
         true,
         [](DoubleClickRun& t) { t.Server(0x0F, ItemPayload(1, 13, "Gulungan Kutukan")); },
         true,
         {},
         {}},
        {"replaced while a single click is held",
         false,
         [](DoubleClickRun& t) { t.Server(0x0F, ItemPayload(1, 13, "Gulungan Kutukan")); },
         true,
         {},
         Use(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        run = std::make_unique<ClientRun>();
        SetUp();
        Ui().control_options.option_rows.double_click = c.double_click;
        const SDL_Point row = ItemRowPoint(*this, 0);
        if (c.double_click) {
            Click(row, 1);
            if (!c.before_release) c.between(*this);
        }
        Button(SDL_MOUSEBUTTONDOWN, row, 2);
        if (c.before_release) c.between(*this);
        Button(SDL_MOUSEBUTTONUP, row, 2);
        EXPECT_EQ(Result(), c.second);
        Click(row, 3);
        EXPECT_EQ(Result(), c.third);
    }
}

}  // namespace
