/*
 * Puts the game screen's requests straight on the connection. Live tests the connection for null
 * before it dereferences it, then hands the call to a session sender whose result becomes the
 * answer. Item use takes another path: it goes through SendItemUse, which key handlers can also
 * call directly and which writes the refusal itself. LiveRequests hands out one shared object that
 * holds no state of its own.
 */
#include "client/shell/input/request_sink.h"

#include <cstdio>

#include "client/session/requests/item_requests.h"
#include "client/session/requests/map_request.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"

void SendItemUse(UiState& ui, ServerConnection* connection, std::int32_t slot) {
    // The range is checked before the slot becomes an index: slot 1 reads entry 0, while slot 0
    // would wrap to a huge index.
    if (slot < 1 || slot > static_cast<std::int32_t>(kSlotCount)) return;
    // An empty slot ends here without a word; the notice below is for an item that could not be
    // sent.
    if (!ui.inventory[static_cast<std::size_t>(slot - 1)].used) return;
    if (connection == nullptr || !SendUseItem(*connection, slot)) {
        AppendNoticeText(ui, "Barang hanya dapat dipakai saat terhubung ke server.");
    }
}

namespace {

class Live final : public RequestSink {
public:
    bool SendItemFrame(ServerConnection* connection, const PacketFrame& frame) override {
        return connection != nullptr && SendMapRequest(*connection, frame);
    }
    void UseItem(UiState& ui, ServerConnection* connection, std::int32_t slot) override {
        SendItemUse(ui, connection, slot);
    }
    bool Look(ServerConnection* connection) override { return connection != nullptr && SendLookRequest(*connection); }
    bool Open(ServerConnection* connection) override { return connection != nullptr && SendOpenRequest(*connection); }
    bool Refresh(ServerConnection* connection) override {
        return connection != nullptr && SendRefreshRequest(*connection);
    }
    bool OpenHelpMenu(ServerConnection* connection) override {
        return connection != nullptr && SendClick(*connection, kHelpMenuClick);
    }
    bool CastOnTarget(ServerConnection* connection, std::uint8_t slot, std::int32_t kind, std::uint32_t target,
                      std::int32_t x, std::int32_t y) override {
        return connection != nullptr && SendCastSpell(*connection, slot, kind, target, {}, x, y);
    }
    bool ClickNpc(ServerConnection* connection, std::uint32_t id) override {
        // A null connection answers true here, the reverse of the calls above, so the caller
        // reports nothing when offline.
        return connection == nullptr || SendClick(*connection, id);
    }
    bool SayWordMacro(ServerConnection* map_connection, std::string_view text) override {
        if (map_connection == nullptr) return false;
        if (!SendChat(*map_connection, text, 0))
            std::fputs("[Makro Kata] Pesan gagal dikirim ke map server.\n", stderr);
        // True even after a failed send: the line had a connection to go to, so the caller must
        // not show it as offline speech too.
        return true;
    }
};

}  // namespace

RequestSink& LiveRequests() {
    // Built on the first call and kept until the program ends, so the reference stays valid
    // between calls.
    static Live live;
    return live;
}
