// Plays a server that sends arbitrary look and walking packets, walks and frames to one world: each input is a
// run of records (a selector byte, a length byte and that many payload bytes) applied in order to a world that
// lives on between inputs, so that caches, parked copies and movement queues grow as they would in a long session.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/look_packets.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/walking_packets.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/streamed_map.h"

namespace {

using Decoder = bool (*)(ProtocolSession&, std::span<const std::uint8_t>, std::string&);
// The order is part of the input format: a record's selector modulo 19 is an index here, so moving
// an entry changes what existing inputs do. One shared signature lets a single call serve them
// all.
constexpr Decoder kDecoders[] = {ApplyAppearancePacket,
                                 ApplyMountPacket,
                                 ApplyNpcNamePacket,
                                 ApplyCrownPacket,
                                 ApplyArmorPacket,
                                 ApplySalonPacket,
                                 ApplyMantlePacket,
                                 ApplyPositionCorrectionPacket,
                                 ApplyWalkConfirmationPacket,
                                 ApplyMovementLockPacket,
                                 ApplySpeedPacket};
constexpr std::size_t kDecoderCount = sizeof kDecoders / sizeof kDecoders[0];

// World and session state that outlives each input, built without loading data files: counts,
// flags and ids that packets are checked against are set by hand.
struct Fixture {
    WorldView view;
    WorldState world;
    ProtocolSession session;
    // The view goes into the world and the world into the session, so the construct calls must
    // keep this order.
    Fixture() {
        // Discards what the client code prints to stdout; libFuzzer's own reports go to stderr and
        // stay visible.
        std::freopen("/dev/null", "w", stdout);
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
        GetCharacterPart(view, CharacterPart::Body).look_count = 400;
        view.head_special_table.first_frames.assign(30, 0);
        view.crown_bank.loaded = true;
        view.mantle_bank.loaded = true;
        // A payload that begins 00 00 20 00 reads as this id, so records can address the player's
        // own entity.
        session.own_id = 8192;
        session.map_known = true;
        session.map_id = 1;
        std::string error;
        SetMapSize(world, 40, 30, error);
    }
};

// Reads up to four bytes, high byte first. Shorter input is no error: 01 02 gives 258 and an empty
// payload gives 0.
std::uint32_t Read32(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call only, so a failure can depend on earlier inputs and may not repeat
    // when one input is run alone.
    static Fixture fixture;
    WorldState& world = fixture.world;
    std::size_t at = 0;
    // Needs both header bytes, which also keeps the subtraction below from wrapping; a single
    // trailing byte is ignored.
    while (at + 2 <= size) {
        const std::uint8_t selector = data[at];
        // A length byte beyond the end is cut to what remains: in a 10-byte input, a first record
        // claiming 200 gets 8.
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::span<const std::uint8_t> payload(data + at + 2, length);
        at += 2 + length;
        std::string error;
        const std::uint32_t id = Read32(payload);
        // The ranges pass the 40 by 30 map on purpose: byte 42 gives x 42, outside it. Short
        // payloads give 0.
        const std::int32_t x = payload.size() > 4 ? payload[4] % 45 : 0;
        const std::int32_t y = payload.size() > 5 ? payload[5] % 35 : 0;
        // Remainders 0 to 10 pick a decoder and 11 to 18 the direct world calls; selector 250
        // leaves 3, the crown packet.
        switch (selector % (kDecoderCount + 8)) {
            case kDecoderCount:
                ApplyEntityWalk(world, id, x, y, selector);
                break;
            case kDecoderCount + 1: {
                CharacterEntity character;
                character.id = id;
                character.x = x;
                character.y = y;
                character.appearance.state = selector;
                AddOrUpdateCharacter(world, character);
                break;
            }
            case kDecoderCount + 2: {
                CreatureEntity creature;
                creature.id = id;
                creature.x = x;
                creature.y = y;
                AddOrUpdateCreature(world, creature);
                // 19 is odd, so selectors reaching this case alternate in parity: 13 sends 0, 32
                // sends 40.
                SetHealthBar(world, id, 0, static_cast<std::uint8_t>(selector & 1 ? 0 : 40));
                break;
            }
            case kDecoderCount + 3:
                DespawnEntity(world, id);
                break;
            case kDecoderCount + 4:
                AdvanceWorld(world, static_cast<float>(payload.empty() ? 0 : payload[0]) / 100.0f);
                break;
            case kDecoderCount + 5:
                FindPath(world, x, y);
                break;
            case kDecoderCount + 6:
                // Each component is -1, 0 or 1; selector 17 gives 0 and -1.
                StartLocalStep(world, (selector >> 4) % 3 - 1, (selector >> 6) % 3 - 1);
                TrackPendingStep(world, true);
                break;
            case kDecoderCount + 7:
                // Four bytes place and size the region, and subspan(4) is undefined on fewer.
                // Sizes run from 1 to 8, so a region starting at 39 can cross the map's edge.
                if (payload.size() >= 4) {
                    ApplyMapRegion(world, payload[0] % 40, payload[1] % 30, payload[2] % 8 + 1, payload[3] % 8 + 1,
                                   payload.subspan(4), error);
                }
                break;
            default:
                // The result is ignored because a refused packet is a normal outcome; the next
                // record still runs.
                kDecoders[selector % (kDecoderCount + 8)](fixture.session, payload, error);
                break;
        }
    }
    return 0;
}
