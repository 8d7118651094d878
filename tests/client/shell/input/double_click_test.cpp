// A double click acts on what both of its presses fell on, as the screen showed it at the first: a row of the NPC
// menu, of the merchant lists, of the board, post and mail lists and of the user list, or an inventory item. The
// server may change what lies under the pointer between the presses (the list replaced, the slot's item replaced
// or removed, the connection lost and the game entered again); the table plays each change on each of them, the
// packets coming in through the dispatcher and the presses as SDL delivers them, and looks at what goes out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_list_pointer.h"
#include "client/screens/game/side_panel_hit_tests.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/item_requests.h"
#include "client/shell/input/logout.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/shell/input/key_run.h"
#include "tests/support/board_packets.h"
#include "tests/support/npc_packets.h"

namespace {

// What went out after a press: the requests on the wire and the whisper line a user-list row opens.
struct PressResult {
    std::vector<RecordedPacket> sent;
    std::string whisper;  // the recipient of the whisper line that opened; empty for none
    bool operator==(const PressResult&) const = default;
};

void PrintTo(const PressResult& result, std::ostream* out) {
    *out << "{";
    for (const RecordedPacket& packet : result.sent) {
        *out << " 0x" << std::hex << int{packet.opcode} << ":";
        for (const std::uint8_t byte : packet.payload) *out << " " << int{byte};
        *out << std::dec;
    }
    *out << " whisper \"" << result.whisper << "\" }";
}

PressResult Answer(std::vector<std::uint8_t> payload) {
    return {{{kNpcMenuAnswer, std::move(payload)}}, ""};
}

PressResult BoardRequest(std::vector<std::uint8_t> payload) {
    return {{{0x3B, std::move(payload)}}, ""};
}

PressResult Use(std::uint8_t slot) {
    return {{Decode(BuildUseItemRequest(slot))}, ""};
}

PressResult Whisper(const std::string& name) {
    return {{}, name};
}

std::vector<std::uint8_t> NpcAnswerHead(std::uint8_t form) {
    std::vector<std::uint8_t> bytes{form, form};
    AppendNpcU32(bytes, kTestNpcId);
    bytes.push_back(0);
    return bytes;
}

PressResult MenuAnswer(std::uint8_t row) {
    std::vector<std::uint8_t> bytes{1};
    AppendNpcU32(bytes, kTestNpcId);
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(row + 1));
    return Answer(bytes);
}

PressResult BuyAnswer(const std::string& name) {
    std::vector<std::uint8_t> bytes = NpcAnswerHead(2);
    AppendNpcShort(bytes, name);
    return Answer(bytes);
}

PressResult SellAnswer(std::uint8_t slot) {
    std::vector<std::uint8_t> bytes = NpcAnswerHead(4);
    bytes.push_back(slot);
    return Answer(bytes);
}

// 0x36 with players of one nation and path, in this order: they fill the first column.
std::vector<std::uint8_t> UserListPayload(const std::vector<std::string>& names) {
    std::vector<std::uint8_t> bytes;
    AppendNpcU16(bytes, static_cast<std::uint16_t>(names.size()));
    AppendNpcU16(bytes, static_cast<std::uint16_t>(names.size()));
    bytes.push_back(0);
    for (const std::string& name : names) {
        bytes.push_back(0x21);  // nation 2, path 1
        bytes.push_back(0);
        bytes.push_back(0);
        AppendNpcShort(bytes, name);
    }
    return bytes;
}

// 0x0F with a name and nothing more, or with the tail that carries the amount.
std::vector<std::uint8_t> ItemPayload(std::uint8_t slot, std::uint16_t icon, const std::string& name,
                                      std::uint32_t amount = 0) {
    std::vector<std::uint8_t> bytes{slot};
    AppendNpcU16(bytes, icon);
    bytes.push_back(0);
    AppendNpcShort(bytes, name);
    if (amount == 0) return bytes;
    bytes.push_back(0);  // no detail
    AppendNpcU32(bytes, amount);
    bytes.push_back(0);
    AppendNpcU32(bytes, 0);
    return bytes;
}

struct DoubleClickRun : KeyRun {
    std::uint32_t stamp = 1000;

    void SetUp() override {
        KeyRun::SetUp();
        Connect(Link::OnMapServer);
        SetSessionUi(*run->session, &Ui());
        Ui().control_options.option_rows.double_click = true;
    }
    void Server(std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        std::string error;
        EXPECT_TRUE(ApplyServerPacket(*run->session, opcode, payload, error)) << error;
    }
    void Mouse(Uint32 type, SDL_Point at, Uint8 clicks) {
        Route(MakeSyntheticMouseEvent(type, at, clicks, 0, stamp += 100));  // far from the bounce window
    }
    void ClickAt(SDL_Point at, Uint8 clicks) {
        Mouse(SDL_MOUSEBUTTONDOWN, at, clicks);
        Mouse(SDL_MOUSEBUTTONUP, at, clicks);
    }
    PressResult Result() {
        PressResult result{Sent(), ""};
        if (Ui().whisper_stage == 2) result.whisper = Ui().whisper_target;
        return result;
    }
    // The connection drops, the player answers the prompt with Reconnect and enters the game again.
    void LoseAndResume() {
        OpenReconnectPrompt(Ui());
        run->audio->mixer_open = false;  // the login music has nothing to play on
        ResetSessionOnLogout(*run);
        run->audio->mixer_open = true;
        run->input.login_active = false;
        Connect(Link::OnMapServer);
        SetSessionUi(*run->session, &Ui());
        Ui().control_options.option_rows.double_click = true;
    }
};

// The first point of the frame where `found` holds.
SDL_Point FirstPointWhere(const std::function<bool(SDL_Point)>& found) {
    for (std::int32_t y = 0; y < 480; ++y) {
        for (std::int32_t x = 0; x < 704; ++x) {
            if (found({x, y})) return {x + 1, y + 1};
        }
    }
    ADD_FAILURE() << "no such point";
    return {0, 0};
}

struct Surface {
    const char* name;
    std::function<void(DoubleClickRun&)> show;     // the server shows it, the player opening it where needed
    std::function<void(DoubleClickRun&)> replace;  // the server puts another entry into its first row
    std::function<SDL_Point(DoubleClickRun&, std::uint64_t row)> at;
    PressResult first;           // a double click on the first row, as shown
    PressResult second;          // on the second row
    PressResult first_replaced;  // on the first row after the replacement
};

SDL_Point NpcRowPoint(DoubleClickRun& t, std::uint64_t row) {
    return FirstPointWhere([&](SDL_Point p) { return DialogListRowAt(t.Ui(), p.x, p.y) == row; });
}

SDL_Point BoardRowPoint(DoubleClickRun& t, std::uint64_t row) {
    return FirstPointWhere([&](SDL_Point p) { return BoardListRowAt(t.Ui(), p.x, p.y) == row; });
}

SDL_Point UserRowPoint(DoubleClickRun& t, std::uint64_t row) {
    const SDL_Rect dialog = GetDialogRect(t.Ui());
    return {dialog.x + 40, dialog.y + 106 + 12 * static_cast<std::int32_t>(row)};
}

// The slot shown in a row of the Items page: the n-th that holds an item.
std::uint8_t NthItemSlot(DoubleClickRun& t, std::uint64_t row) {
    std::uint64_t seen = 0;
    for (std::uint8_t slot = 1; slot <= kSlotCount; ++slot) {
        if (t.Ui().inventory[slot - 1].used && seen++ == row) return slot;
    }
    return 0;
}

SDL_Point ItemRowPoint(DoubleClickRun& t, std::uint64_t row) {
    return FirstPointWhere([&](SDL_Point p) { return InventorySlotAt(t.Ui(), p.x, p.y) == NthItemSlot(t, row); });
}

std::vector<Surface> Surfaces() {
    const std::vector<TestBuyRow> buy = {{0xC001, 0, 50, "Ramuan Merah", ""}, {0xC002, 0, 80, "Roti Gandum", ""}};
    std::vector<TestBuyRow> buy_replaced = buy;
    buy_replaced[0] = {0xC003, 0, 9000000, "Jimat Naga", ""};
    const std::vector<BoardRow> posts = {{101, 0, 1, 2, "Sari", "Halo"}, {102, 0, 1, 2, "Bayu", "Pasar"}};
    std::vector<BoardRow> posts_replaced = posts;
    posts_replaced[0] = {103, 0, 1, 3, "Gita", "Perang"};
    const auto items = [](DoubleClickRun& t) {
        t.Server(0x0F, ItemPayload(1, 10, "Pedang"));
        t.Server(0x0F, ItemPayload(2, 11, "Roti", 5));
    };
    return {
        {"NPC menu",
         [](DoubleClickRun& t) {
             t.Server(0x2F, NpcMenuPacket("Ada perlu?", {"Beli", "Jual"}));
         },
         [](DoubleClickRun& t) {
             t.Server(0x2F, NpcMenuPacket("Ada perlu?", {"Pergi", "Jual"}));
         },
         NpcRowPoint, MenuAnswer(0), MenuAnswer(1), MenuAnswer(0)},
        {"buy list", [=](DoubleClickRun& t) { t.Server(0x2F, NpcBuyPacket("Pilih", buy)); },
         [=](DoubleClickRun& t) { t.Server(0x2F, NpcBuyPacket("Pilih", buy_replaced)); }, NpcRowPoint,
         BuyAnswer("Ramuan Merah"), BuyAnswer("Roti Gandum"), BuyAnswer("Jimat Naga")},
        {"sell list",
         [=](DoubleClickRun& t) {
             items(t);
             t.Server(0x2F, NpcSellPacket("Jual apa?", {1, 2}));
         },
         [](DoubleClickRun& t) {
             t.Server(0x2F, NpcSellPacket("Jual apa?", {52, 2}));
         },
         NpcRowPoint, SellAnswer(1), SellAnswer(2), SellAnswer(52)},
        {"board list",
         [](DoubleClickRun& t) {
             t.Server(0x31, BoardListPacket({{7, "Umum"}, {8, "Dagang"}}));
         },
         [](DoubleClickRun& t) {
             t.Server(0x31, BoardListPacket({{9, "Perang"}, {8, "Dagang"}}));
         },
         BoardRowPoint, BoardRequest({2, 0, 7, 0x7F}), BoardRequest({2, 0, 8, 0x7F}), BoardRequest({2, 0, 9, 0x7F})},
        {"post list", [=](DoubleClickRun& t) { t.Server(0x31, BoardPagePacket(7, 0, posts)); },
         [=](DoubleClickRun& t) { t.Server(0x31, BoardPagePacket(7, 0, posts_replaced)); }, BoardRowPoint,
         BoardRequest({3, 0, 7, 0, 101}), BoardRequest({3, 0, 7, 0, 102}), BoardRequest({3, 0, 7, 0, 103})},
        {"mailbox", [=](DoubleClickRun& t) { t.Server(0x31, BoardPagePacket(0, 0, posts)); },
         [=](DoubleClickRun& t) { t.Server(0x31, BoardPagePacket(0, 0, posts_replaced)); }, BoardRowPoint,
         BoardRequest({3, 0, 0, 0, 101}), BoardRequest({3, 0, 0, 0, 102}), BoardRequest({3, 0, 0, 0, 103})},
        {"user list",
         [](DoubleClickRun& t) {
             OpenUserListDialog(t.Ui());
             t.Server(0x36, UserListPayload({"Sari", "Bayu"}));
         },
         [](DoubleClickRun& t) {
             t.Server(0x36, UserListPayload({"Diansari", "Bayu"}));
         },
         UserRowPoint, Whisper("Sari"), Whisper("Bayu"), Whisper("Diansari")},
        {"inventory", items, [](DoubleClickRun& t) { t.Server(0x0F, ItemPayload(1, 13, "Gulungan Kutukan")); },
         ItemRowPoint, Use(1), Use(2), Use(1)},
    };
}

// What the server (or the player) does between the presses. The second press then acts on the first row, or, when
// it was taken as a first, sends nothing and lets the next press on its row act on what that row shows then.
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
        {"the same shown again", [](DoubleClickRun& t, const Surface& s) { s.show(t); }, 0, 2, nullptr},
        {"another entry in the row", [](DoubleClickRun& t, const Surface& s) { s.replace(t); }, 0, 2,
         &Surface::first_replaced},
        {"the connection lost and the game entered again",
         [](DoubleClickRun& t, const Surface& s) {
             t.LoseAndResume();
             s.show(t);
         },
         0, 2, &Surface::first},
        {"the second press on the next row", [](DoubleClickRun&, const Surface&) {}, 1, 2, &Surface::second},
        {"a press elsewhere between",
         [](DoubleClickRun& t, const Surface&) {
             t.ClickAt({100, 440}, 2);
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
            ClickAt(first, 1);
            EXPECT_EQ(Result(), PressResult{});
            change.between(*this, surface);
            Sent();
            const SDL_Point second = surface.at(*this, change.second_row);
            ClickAt(second, change.second_clicks);
            if (change.then == nullptr) {
                EXPECT_EQ(Result(), surface.first);
                continue;
            }
            EXPECT_EQ(Result(), PressResult{});
            ClickAt(second, static_cast<Uint8>(change.second_clicks + 1));
            EXPECT_EQ(Result(), surface.*change.then);
        }
    }
}

// A sell row stands for the item in its slot: another item put there, or none, between the presses takes the second
// press as a first, though the row still shows the name the list came with.
TEST_F(DoubleClickRun, ASellRowActsOnlyWhileItsSlotHoldsTheSameItem) {
    const std::vector<std::uint8_t> changes[] = {ItemPayload(1, 13, "Gulungan Kutukan"), {1, 0}};
    for (const std::vector<std::uint8_t>& change : changes) {
        SCOPED_TRACE(change.size() == 2 ? "removed" : "replaced");
        TearDown();
        run = std::make_unique<ClientRun>();
        SetUp();
        Server(0x0F, ItemPayload(1, 10, "Pedang"));
        Server(0x2F, NpcSellPacket("Jual apa?", {1}));
        const SDL_Point row = NpcRowPoint(*this, 0);
        ClickAt(row, 1);
        Server(change.size() == 2 ? 0x10 : 0x0F, change);
        ClickAt(row, 2);
        EXPECT_EQ(Result(), PressResult{});
    }
}

// The items alone: a removal moves the next item under the pointer; a stack whose amount changed is the same item;
// an item's press acts on its release, and a change between the two is one too.
TEST_F(DoubleClickRun, AnItemActsOnlyWhileItStaysInItsSlot) {
    const struct {
        const char* name;
        bool double_click;
        std::function<void(DoubleClickRun&)> between;  // between the presses, or between the last press and release
        bool before_release;
        PressResult second;
        PressResult third;
    } cases[] = {
        {"removed: the next item comes under the pointer",
         true,
         [](DoubleClickRun& t) {
             t.Server(0x10, {1, 0});
         },
         false,
         {},
         Use(2)},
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
            ClickAt(row, 1);
            if (!c.before_release) c.between(*this);
        }
        Mouse(SDL_MOUSEBUTTONDOWN, row, 2);
        if (c.before_release) c.between(*this);
        Mouse(SDL_MOUSEBUTTONUP, row, 2);
        EXPECT_EQ(Result(), c.second);
        ClickAt(row, 3);
        EXPECT_EQ(Result(), c.third);
    }
}

}  // namespace
