// The rows and items a double click acts on, as a player meets them (after line_run.h): the NPC menu, the merchant's
// buy and sell lists, the board, post and mail lists, the user list and the Items page, each shown by the server
// through the dispatcher, with what a double click on its first or second row sends, and the server's packet that
// puts another entry into its first row. The presses come as SDL delivers them, made by the shell's own event maker.
#pragma once

#include <SDL.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_list_pointer.h"
#include "client/screens/game/side_panel_hit_tests.h"
#include "client/session/requests/item_requests.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/shell/input/line_run.h"
#include "tests/support/board_packets.h"
#include "tests/support/npc_packets.h"

// What went out after a press: the requests on the wire and the whisper line a user-list row opens.
struct PressResult {
    std::vector<RecordedPacket> sent;
    std::string whisper;  // the recipient of the whisper line that opened; empty for none
    bool operator==(const PressResult&) const = default;
};

inline void PrintTo(const PressResult& result, std::ostream* out) {
    *out << "{";
    for (const RecordedPacket& packet : result.sent) {
        *out << " 0x" << std::hex << int{packet.opcode} << ":";
        for (const std::uint8_t byte : packet.payload) *out << " " << int{byte};
        *out << std::dec;
    }
    *out << " whisper \"" << result.whisper << "\" }";
}

inline PressResult NpcAnswer(std::vector<std::uint8_t> payload) {
    return {{{kNpcMenuAnswer, std::move(payload)}}, ""};
}

inline PressResult BoardRequest(std::vector<std::uint8_t> payload) {
    return {{{0x3B, std::move(payload)}}, ""};
}

inline PressResult Use(std::uint8_t slot) {
    return {{Decode(BuildUseItemRequest(slot))}, ""};
}

inline PressResult Whisper(const std::string& name) {
    return {{}, name};
}

inline std::vector<std::uint8_t> NpcAnswerHead(std::uint8_t form) {
    std::vector<std::uint8_t> bytes{form, form};
    AppendNpcU32(bytes, kTestNpcId);
    bytes.push_back(0);
    return bytes;
}

inline PressResult MenuAnswer(std::uint8_t row) {
    std::vector<std::uint8_t> bytes{1};
    AppendNpcU32(bytes, kTestNpcId);
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(row + 1));
    return NpcAnswer(bytes);
}

inline PressResult BuyAnswer(const std::string& name) {
    std::vector<std::uint8_t> bytes = NpcAnswerHead(2);
    AppendNpcShort(bytes, name);
    return NpcAnswer(bytes);
}

inline PressResult SellAnswer(std::uint8_t slot) {
    std::vector<std::uint8_t> bytes = NpcAnswerHead(4);
    bytes.push_back(slot);
    return NpcAnswer(bytes);
}

// 0x36 with players of one nation and path, in this order: they fill the first column.
inline std::vector<std::uint8_t> UserListPayload(const std::vector<std::string>& names) {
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
inline std::vector<std::uint8_t> ItemPayload(std::uint8_t slot, std::uint16_t icon, const std::string& name,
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

// The lines' run with the double click option on.
struct ListPressRun : LineRun {
    void SetUp() override {
        LineRun::SetUp();
        Ui().control_options.option_rows.double_click = true;
    }
    PressResult Result() {
        PressResult result{Sent(), ""};
        if (GetPromptLineField(Ui()) == KeyboardField::WhisperMessage) {
            result.whisper = LineRecord(Ui().lines, PromptLine::Whisper).subject;
        }
        return result;
    }
};

// The first point of the frame where `found` holds.
inline SDL_Point FirstPointWhere(const std::function<bool(SDL_Point)>& found) {
    for (std::int32_t y = 0; y < 480; ++y) {
        for (std::int32_t x = 0; x < 704; ++x) {
            if (found({x, y})) return {x + 1, y + 1};
        }
    }
    ADD_FAILURE() << "no such point";
    return {0, 0};
}

// A list or the Items page, as the server shows it.
struct Surface {
    const char* name;
    std::function<void(ListPressRun&)> show;     // the server shows it, the player opening it where needed
    std::function<void(ListPressRun&)> replace;  // the server puts another entry into its first row
    std::function<SDL_Point(ListPressRun&, std::uint64_t row)> at;
    PressResult first;           // a double click on the first row, as shown
    PressResult second;          // on the second row
    PressResult first_replaced;  // on the first row after the replacement
};

inline SDL_Point NpcRowPoint(ListPressRun& t, std::uint64_t row) {
    return FirstPointWhere([&](SDL_Point p) { return DialogListRowAt(t.Ui(), p.x, p.y) == row; });
}

inline SDL_Point BoardRowPoint(ListPressRun& t, std::uint64_t row) {
    return FirstPointWhere([&](SDL_Point p) { return BoardListRowAt(t.Ui(), p.x, p.y) == row; });
}

inline SDL_Point UserRowPoint(ListPressRun& t, std::uint64_t row) {
    const SDL_Rect dialog = GetDialogRect(t.Ui());
    return {dialog.x + 40, dialog.y + 106 + 12 * static_cast<std::int32_t>(row)};
}

// The slot shown in a row of the Items page: the n-th that holds an item.
inline std::uint8_t NthItemSlot(ListPressRun& t, std::uint64_t row) {
    std::uint64_t seen = 0;
    for (std::uint8_t slot = 1; slot <= kSlotCount; ++slot) {
        if (t.Ui().inventory[slot - 1].used && seen++ == row) return slot;
    }
    return 0;
}

inline SDL_Point ItemRowPoint(ListPressRun& t, std::uint64_t row) {
    return FirstPointWhere([&](SDL_Point p) { return InventorySlotAt(t.Ui(), p.x, p.y) == NthItemSlot(t, row); });
}

// Items a (Pedang) and b (five Roti), as the server sends them.
inline void SendItems(ListPressRun& t) {
    t.Server(0x0F, ItemPayload(1, 10, "Pedang"));
    t.Server(0x0F, ItemPayload(2, 11, "Roti", 5));
}

inline std::vector<Surface> Surfaces() {
    const std::vector<TestBuyRow> buy = {{0xC001, 0, 50, "Ramuan Merah", ""}, {0xC002, 0, 80, "Roti Gandum", ""}};
    std::vector<TestBuyRow> buy_replaced = buy;
    buy_replaced[0] = {0xC003, 0, 9000000, "Jimat Naga", ""};
    const std::vector<BoardRow> posts = {{101, 0, 1, 2, "Sari", "Halo"}, {102, 0, 1, 2, "Bayu", "Pasar"}};
    std::vector<BoardRow> posts_replaced = posts;
    posts_replaced[0] = {103, 0, 1, 3, "Gita", "Perang"};
    return {
        {"NPC menu",
         [](ListPressRun& t) {
             t.Server(0x2F, NpcMenuPacket("Ada perlu?", {"Beli", "Jual"}));
         },
         [](ListPressRun& t) {
             t.Server(0x2F, NpcMenuPacket("Ada perlu?", {"Pergi", "Jual"}));
         },
         NpcRowPoint, MenuAnswer(0), MenuAnswer(1), MenuAnswer(0)},
        {"buy list", [=](ListPressRun& t) { t.Server(0x2F, NpcBuyPacket("Pilih", buy)); },
         [=](ListPressRun& t) { t.Server(0x2F, NpcBuyPacket("Pilih", buy_replaced)); }, NpcRowPoint,
         BuyAnswer("Ramuan Merah"), BuyAnswer("Roti Gandum"), BuyAnswer("Jimat Naga")},
        {"sell list",
         [](ListPressRun& t) {
             SendItems(t);
             t.Server(0x2F, NpcSellPacket("Jual apa?", {1, 2}));
         },
         [](ListPressRun& t) {
             t.Server(0x2F, NpcSellPacket("Jual apa?", {52, 2}));
         },
         NpcRowPoint, SellAnswer(1), SellAnswer(2), SellAnswer(52)},
        {"board list",
         [](ListPressRun& t) {
             t.Server(0x31, BoardListPacket({{7, "Umum"}, {8, "Dagang"}}));
         },
         [](ListPressRun& t) {
             t.Server(0x31, BoardListPacket({{9, "Perang"}, {8, "Dagang"}}));
         },
         BoardRowPoint, BoardRequest({2, 0, 7, 0x7F}), BoardRequest({2, 0, 8, 0x7F}), BoardRequest({2, 0, 9, 0x7F})},
        {"post list", [=](ListPressRun& t) { t.Server(0x31, BoardPagePacket(7, 0, posts)); },
         [=](ListPressRun& t) { t.Server(0x31, BoardPagePacket(7, 0, posts_replaced)); }, BoardRowPoint,
         BoardRequest({3, 0, 7, 0, 101}), BoardRequest({3, 0, 7, 0, 102}), BoardRequest({3, 0, 7, 0, 103})},
        {"mailbox", [=](ListPressRun& t) { t.Server(0x31, BoardPagePacket(0, 0, posts)); },
         [=](ListPressRun& t) { t.Server(0x31, BoardPagePacket(0, 0, posts_replaced)); }, BoardRowPoint,
         BoardRequest({3, 0, 0, 0, 101}), BoardRequest({3, 0, 0, 0, 102}), BoardRequest({3, 0, 0, 0, 103})},
        {"user list",
         [](ListPressRun& t) {
             OpenUserListDialog(t.Ui());
             t.Server(0x36, UserListPayload({"Sari", "Bayu"}));
         },
         [](ListPressRun& t) {
             t.Server(0x36, UserListPayload({"Diansari", "Bayu"}));
         },
         UserRowPoint, Whisper("Sari"), Whisper("Bayu"), Whisper("Diansari")},
        {"inventory", SendItems, [](ListPressRun& t) { t.Server(0x0F, ItemPayload(1, 13, "Gulungan Kutukan")); },
         ItemRowPoint, Use(1), Use(2), Use(1)},
    };
}
