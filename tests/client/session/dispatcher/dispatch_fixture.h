// A session as the client wires it: a world over an open map, the interface, an effect player with a few
// effects, an audio manager that records sounds without a device, a map loader that sizes the map, and the
// interface clock in the test's hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/audio/audio.h"
#include "client/data/sprites/effect_player.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/session/world_fixture.h"
#include "tests/client/ui/ui_test_clock.h"

inline constexpr std::uint32_t kOwnId = 0x1001;
inline constexpr std::uint32_t kOtherPlayer = 0x2002;
inline constexpr std::uint32_t kMonster = 0x40000007;
inline constexpr std::uint32_t kNpc = 0xC0000005;
inline constexpr std::uint32_t kPlayableEffect = 5;       // a record numbered 4, with frames
inline constexpr std::uint32_t kExtendedEffect = 300;     // one of the client's own effects
inline constexpr std::uint32_t kEffectWithoutFrames = 9;  // a record, but nothing to play

struct MapLoad {
    std::int16_t id = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string title;
};

struct DispatchSession : TestSession {
    UiState ui;
    EffectPlayer effects;
    AudioManager audio;
    UiTestClock clock;
    std::vector<MapLoad> loads;
    std::vector<std::uint32_t> asked;  // what the missing object callback was asked
    bool answer_asks = true;

    explicit DispatchSession(std::int32_t map_width = 20, std::int32_t map_height = 20)
        : TestSession(map_width, map_height) {
        SetSessionUi(session, &ui);
        SetSessionEffects(session, &effects);
        SetSessionAudio(session, &audio);
        session.own_id = kOwnId;
        // An open mixer without focus takes every sound as played and only records it: no device is needed.
        audio.mixer_open = true;
        audio.focused = false;
        audio.clock = [this] { return clock.now; };
        GetCharacterPart(view, CharacterPart::Body).look_count = 300;

        EffectAnimation playable;
        playable.number = kPlayableEffect - 1;
        playable.overlay_frames = {EffectFrame{0, 100, 1.0f, 0}};
        EffectAnimation extended = playable;
        extended.number = kExtendedEffect - 1;
        EffectAnimation empty;
        empty.number = kEffectWithoutFrames - 1;
        effects.table.animations = {playable, extended, empty};

        SetMapLoaderCallback(session, [this](std::int16_t id, std::uint16_t width, std::uint16_t height,
                                             const std::string& title, std::string& load_error) {
            loads.push_back({id, width, height, title});
            return SetMapSize(world, width, height, load_error);
        });
        SetMissingObjectCallback(session, [this](std::uint32_t id) {
            asked.push_back(id);
            return answer_asks;
        });
        Place(10, 10);
        AddOrUpdateCharacter(world, Character(kOtherPlayer, 12, 10));
        AddOrUpdateCreature(world, Creature(kMonster, 8, 10, 3));
    }

    bool Apply(std::uint8_t opcode, const Bytes& payload) { return ApplyServerPacket(session, opcode, payload, error); }
    std::uint64_t Count(SessionCounter counter) const {
        return GetSessionCounters(session)[static_cast<std::size_t>(counter)];
    }
};

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A length byte and the text.
inline Bytes Short(const std::string& text) {
    return Join({{static_cast<std::uint8_t>(text.size())}, Text(text)});
}

// Another player's profile (0x34) for `id`: five texts, the fixed block with the first look 50315, the equipment
// text, the identity block with both buttons on, an empty extra block, the profile text, two legends (the second
// with symbol 0x4F) and a three-byte tail.
inline Bytes ProfilePayload(std::uint32_t id) {
    const Bytes texts = Join({Short("Ksatria"), Short("Bintang Timur"), Short("Level 42"), Short("Pendekar")});
    Bytes looks = Join({U16(50315), {1}});
    for (int i = 0; i < 4; ++i) looks = Join({looks, U16(0), {0}});
    const Bytes fixed = Join({{0, 0, 0, 1, 2, 3, 4}, U16(1), {0, 255, 0}, looks});
    const Bytes legends = Join({{2, 0x12, 3}, Short("Juara"), {0x4F, 5}, Short("Penjelajah")});
    return Join({texts,
                 Short("Sari"),
                 fixed,
                 Short("Pedang\nPerisai\nJubah"),
                 U32(id),
                 {1, 1, 0},
                 Short("Halo"),
                 legends,
                 {1, 0, 0}});
}

// The own status (0x39) with the status text "No group." and no legends.
inline Bytes OwnStatusPayload() {
    const Bytes texts = Join({Short("Bintang Timur"), Short("Level 42"), Short("Ksatria"), Short("No group.")});
    return Join({{0, 0, 0}, texts, {1}, U32(5), Short("Pendekar"), Bytes(15, 0), Short(""), {1, 0}});
}

inline Bytes WithoutLast(Bytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}
