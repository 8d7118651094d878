// Hands arbitrary bytes to the world-map packet (0x2E), then works the open map the way the keys, the pointer
// and the hand-over do. A refused packet must change nothing; an accepted one must open kind 30 with a known
// picture, and no selection, press or take may leave the destinations' range (AddressSanitizer watches).
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/screens/dialogs/world_map_dialog.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/state/ui_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UiState ui;
    const std::span<const std::uint8_t> payload(data, size);
    if (!ApplyWorldMapPacket(ui, payload)) {
        if (ui.dialog_kind != DialogKind::None || !ui.world_map_destinations.empty() || ui.world_map_name != "WM") {
            __builtin_trap();
        }
        return 0;
    }
    if (ui.dialog_kind != DialogKind::WorldMap || ui.world_map_selected != 0) __builtin_trap();
    if (ui.world_map_width != 1034 && ui.world_map_width != 640) __builtin_trap();
    const SDL_Rect dialog = GetDialogRect(ui);
    for (std::size_t i = 0; i < size && i < 64; ++i) {
        const std::uint8_t step = data[i];
        MoveWorldMapSelection(ui, (step & 3) - 1, ((step >> 2) & 3) - 1);
        AnimateWorldMapCursor(ui, std::uint64_t{step} * 97);
        ClickWorldMap(ui, dialog.x + step * 3, dialog.y + step * 2);
        if (ui.world_map_selected >= ui.world_map_destinations.size() && !ui.world_map_destinations.empty()) {
            __builtin_trap();
        }
        const SDL_Rect view = GetWorldMapView(ui, dialog);
        if (view.x < 0 || view.y < 0 || view.x + view.w > ui.world_map_width || view.y + view.h > ui.world_map_height) {
            __builtin_trap();
        }
    }
    ConfirmWorldMapTravel(ui);
    std::uint16_t map = 0, x = 0, y = 0;
    if (TakeWorldMapTravel(ui, map, x, y) && ui.dialog_kind != DialogKind::None) __builtin_trap();
    return 0;
}
