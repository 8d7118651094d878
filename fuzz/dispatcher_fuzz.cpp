// Plays a map server that sends anything: each input is a run of records (an opcode, a 16-bit length and that many
// payload bytes) fed through ApplyServerPacket into one session that lives on between inputs, wired as the client
// wires it (interface, effects, a real mixer on SDL's dummy device, the map change with its cache folder). Opcode
// 0 moves the clocks on instead. The world is emptied now and then so that an input cannot grow it without end.
// Packets that report themselves print on stderr; -close_fd_mask=2 quiets them.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/data/audio/audio.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/map_change.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/ui_state.h"
#include "platform/fs.h"

namespace {

constexpr std::size_t kMaxEntities = 2000;
constexpr std::size_t kMaxEffects = 2000;
constexpr std::size_t kMaxBubbles = 2000;

struct Fixture {
    WorldView view;
    WorldState world;
    UiState ui;
    EffectPlayer effects;
    AudioManager audio;
    ProtocolSession session;
    MapChangeContext map_change;

    Fixture() {
        std::freopen("/dev/null", "w", stdout);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        InitAudioManager(audio);
        std::string error;
        InitAudio(audio, error);

        ConstructWorldState(world, view);
        GetCharacterPart(view, CharacterPart::Body).look_count = 400;
        view.crown_bank.loaded = true;
        view.mantle_bank.loaded = true;
        InitEffectPlayer(effects);
        EffectAnimation effect;
        effect.overlay_frames = {EffectFrame{0, 50, 1.0f, 0}, EffectFrame{1, 50, 1.0f, 0}};
        effect.overlay_loop_start = 0;
        effect.overlay_loop_end = 1;
        for (std::uint32_t number : {4u, 299u, 500u}) {
            effect.number = number;
            effects.table.animations.push_back(effect);
        }
        ConstructProtocolSession(session, world);
        SetSessionUi(session, &ui);
        SetSessionEffects(session, &effects);
        SetSessionAudio(session, &audio);
        map_change.world = &world;
        map_change.ui = &ui;
        map_change.maps_folder = platform::MakePrivateTempFolder("tavri-dispatch-fuzz-");
        SetMapLoaderCallback(session, MakeMapLoader(map_change));
        SetMissingObjectCallback(session, [](std::uint32_t id) { return id % 3 != 0; });
        SetMarketReceiveCallback(session,
                                 [](const std::vector<std::uint8_t>& payload) { return payload.size() == 49; });
    }

    void KeepBounded() {
        if (world.creatures.size() + world.characters.size() + world.ground_items.size() > kMaxEntities) {
            ClearEntities(world);
        }
        if (effects.running.size() > kMaxEffects) ClearActiveEffects(effects);
        if (ui.speech_bubbles.size() > kMaxBubbles) ClearSpeechBubbles(ui);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    std::size_t at = 0;
    std::vector<std::uint8_t> payload;
    std::string error;
    while (at + 3 <= size) {
        const std::uint8_t opcode = data[at];
        const std::size_t length =
            std::min<std::size_t>((std::size_t{data[at + 1]} << 8) | data[at + 2], size - at - 3);
        payload.assign(data + at + 3, data + at + 3 + length);
        at += 3 + length;
        if (opcode == 0) {
            const std::uint32_t ms = payload.empty() ? 16 : payload[0] * 10u;
            AdvanceWorld(fixture.world, static_cast<float>(ms) / 1000.0f);
            AdvanceEffects(fixture.effects, ms);
            continue;
        }
        ApplyServerPacket(fixture.session, opcode, payload, error);
        fixture.KeepBounded();
    }
    return 0;
}
