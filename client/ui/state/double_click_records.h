// The records of double_click.h without its functions, so that the interface state can hold them without including
// double_click.h.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "client/ui/state/board_records.h"
#include "client/ui/state/dialog_kind.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/npc_dialog_records.h"
#include "client/ui/state/user_list_records.h"

// What a pressed row showed: an NPC menu's option, a merchant's row, a board's row or a player of the user list.
using PressedEntry = std::variant<std::monostate, std::string, MerchantRow, BoardRow, UserListEntry>;

// A row of a list, or an inventory slot, with what it showed when it was pressed.
struct PressTarget {
    DialogKind list = DialogKind::None;  // the dialog whose list it is; None for the inventory
    std::uint64_t owner = 0;             // the NPC or board the list came from, or the user list's column
    std::uint64_t row = 0;               // the entry's row in its list, or the inventory slot
    PressedEntry shown;
    InventorySlot item;  // the item in the slot the press acts on: the inventory's, or a sell list row's
};

// What the first press of a double click fell on: the presses after it count only while they fall on the same
// target showing the same thing.
struct FirstPress {
    PressTarget target;
    std::int32_t clicks = 0;  // SDL's click count of that press; 0 when no press is kept
    std::uint64_t taken = 0;  // presses that fell on a target, for the router to tell the presses that went elsewhere
};
