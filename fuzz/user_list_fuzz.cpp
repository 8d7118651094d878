// Hands arbitrary bytes to the user-list packet (0x36), then works the open list the way drawing, presses and the
// wheel do. The entries must never outnumber the total or the payload's room, every column must hold entries of
// the list under the selected nation, and no press or wheel step may leave a column's range (AddressSanitizer
// watches).
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/screens/dialogs/user_list_dialog.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/state/ui_state.h"

namespace {

void CheckColumns(const UiState& ui) {
    std::size_t shown = 0;
    for (std::size_t column = 0; column < kUserListColumnCount; ++column) {
        for (const UserListEntry* entry : GetUserListColumn(ui, column)) {
            if (entry < ui.user_list.data() || entry >= ui.user_list.data() + ui.user_list.size()) __builtin_trap();
            if (entry->nation != ui.user_list_filters[ui.user_list_filter_index]) __builtin_trap();
            if (UserListColumnOfPath(entry->path) != column) __builtin_trap();
            ++shown;
        }
    }
    if (shown > ui.user_list.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UiState ui;
    ui.player_name = "a";
    OpenUserListDialog(ui);
    const std::span<const std::uint8_t> payload(data, size);
    ApplyUserListPacket(ui, payload);
    if (ui.user_list.size() > ui.user_list_total || ui.user_list.size() * 4 > size) __builtin_trap();
    if (!ui.user_list.empty() && ui.user_list_filter_index >= ui.user_list_filters.size()) __builtin_trap();
    const SDL_Rect dialog = GetDialogRect(ui);
    for (std::size_t i = 0; i < size && i < 64 && ui.dialog_kind == DialogKind::UserList; ++i) {
        const std::uint8_t step = data[i];
        const int x = dialog.x + (step * 5) % 620;
        const int y = dialog.y + (step * 7) % 380;
        if ((step & 1) != 0) {
            ScrollUserListColumn(ui, x, y, (step >> 4) - 8);
        } else {
            ClickUserListDialog(ui, x, y, step & 2 ? 2 : 1);
        }
        if (!ui.user_list.empty()) CheckColumns(ui);
        for (std::size_t column = 0; column < kUserListColumnCount; ++column) {
            if (ui.user_list_column_top[column] > GetUserListColumnScrollMax(ui, column)) __builtin_trap();
        }
    }
    return 0;
}
