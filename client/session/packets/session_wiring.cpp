/*
 * Connects a constructed session to the interface, map loader, effects and audio, and wraps the
 * dispatcher as a connection's callback. These links are plain pointers and references, so nothing
 * here extends a lifetime.
 */
#include "client/session/packets/session_wiring.h"

#include <string>

#include "client/session/packets/server_packet_dispatcher.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/terminal_text.h"

void LinkSessionInterface(ProtocolSession& session, UiState* ui, MapChangeContext& map_change) {
    // Reads through session.world, so the session must already be constructed.
    if (ui != nullptr) SetWorldView(*ui, session.world->view);
    SetSessionUi(session, ui);
    map_change.world = session.world;
    map_change.ui = ui;
    SetMapLoaderCallback(session, MakeMapLoader(map_change));
}

void LinkSessionEffects(ProtocolSession& session, EffectPlayer* effects, AudioManager* audio) {
    SetSessionEffects(session, effects);
    SetSessionAudio(session, audio);
}

PacketCallback MakePacketDispatch(ProtocolSession& session, std::FILE* err) {
    return [&session, err](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        std::string error;
        // An empty text, as for an unknown opcode, stays silent.
        if (ApplyServerPacket(session, opcode, payload, error) || error.empty()) return;
        PrintTerminalLine(err, FormatPacketFailure(opcode, error));
    };
}
