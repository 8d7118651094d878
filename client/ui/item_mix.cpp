/*
 * Hands over the waiting mix list by move, then clears it explicitly, since a move assignment
 * leaves the source's contents unspecified.
 */
#include "client/ui/item_mix.h"

#include <utility>

#include "client/ui/ui_state.h"

bool TakeMixRequest(UiState& ui, std::vector<MixEntry>& list) {
    if (ui.mix_request.empty()) return false;
    list = std::move(ui.mix_request);
    ui.mix_request.clear();
    return true;
}
