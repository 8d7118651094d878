/*
 * Runs each event through a fixed order: the block test, the toggle key, then the live or the
 * preview handler, chosen by the panel's live flag. A window that the block test has just closed
 * passes the same event to neither handler.
 */
#include "client/screens/market/market_event_routing.h"

#include "client/screens/market/market_input.h"
#include "client/screens/market/market_preview.h"

namespace {

// Shift+O opens and closes the window, except while the search box takes it as a capital letter.
bool IsToggleKey(const MarketPanel& panel, const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0 || event.key.keysym.sym != SDLK_o) return false;
    const std::uint16_t mod = event.key.keysym.mod;
    if ((mod & KMOD_SHIFT) == 0 || (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return false;
    return !(panel.open && panel.searchFocused);
}

}  // namespace

bool HandleMarketEvent(MarketPanel& panel, const SDL_Event& event, std::uint64_t mouse_position, UiState& ui,
                       std::uint8_t gm_level, bool allowed) {
    CloseMarketIfBlocked(panel, ui, gm_level, allowed);
    if (allowed && IsToggleKey(panel, event)) {
        // A refused opening returns false, so the key press stays available to the caller.
        if (!panel.open) return OpenMarket(panel, ui, allowed);
        CloseMarket(panel, ui);
        return true;
    }
    if (!panel.open) return false;
    if (panel.live) return HandleLiveMarketEvent(panel, event, mouse_position, ui);
    return HandlePreviewMarketEvent(panel, event, mouse_position, ui);
}
