// The state of the market window and the one request it may have outstanding. The client's entry function owns
// one panel for the whole run; the window's input and drawing change it, replies from the network pump reach it
// through ApplyMarketReply, and requests leave through the send callback. At most one request is pending; only a
// pending ItemDetail request (sent by the detail pop-up) may be replaced by another request, whose reply then
// makes the late detail reply drop. Everything runs on the main thread.
//
// Ticks are the interface clock's milliseconds (GetUiTicks); elapsed times are unsigned differences of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/market/market_messages.h"
#include "client/market/market_panel_records.h"

// Back to the defaults: closed, preview samples, empty lists and cache, both callbacks unset.
void InitMarketPanel(MarketPanel& panel);
// Takes both callbacks over, replacing earlier ones.
void SetMarketCallbacks(MarketPanel& panel, MarketConnectedCallback connected, MarketSendCallback send);

// Sends one request through the send callback and makes it the pending one. False, with nothing changed, while
// another request than ItemDetail is pending or without a send callback; false with "Gagal membuat ID
// permintaan. Coba lagi." when no request id could be drawn (nothing pending changes); false with "Permintaan
// belum terkirim. Periksa koneksi." and nothing pending when the callback did not send it.
bool SendMarketRequest(MarketPanel& panel, const MarketRequest& request);
// Empties the current tab's list and asks for its page again (from the top, buy page, confirmation and picker
// closed, cancel disarmed).
bool RefreshMarketTab(MarketPanel& panel);

// Applies a reply from the server. False only when it does not decode (the panel is then unchanged); a reply
// that answers no pending request (another id or kind) is dropped and counts as true.
bool ApplyMarketReply(MarketPanel& panel, std::span<const std::uint8_t> payload);
// The same call under the name the network side uses.
bool DeliverMarketReply(MarketPanel& panel, std::span<const std::uint8_t> payload);

// "tab:listingId:rowToken", the key of a row's text in the detail cache.
std::string MarketDetailKey(std::int32_t tab, const MarketListing& row);
// Puts a ready detail text for the row under the point into the cache and shows it at once (offline previews);
// nothing but the mouse position changes when no row is there.
void SetMarketHoverDetail(MarketPanel& panel, std::int32_t x, std::int32_t y, const std::string& text);

// Test seam: replaces the random source of request ids; an empty function restores the system's.
void SetMarketRandomSourceForTest(std::function<bool(void* out, std::size_t size)> source);
