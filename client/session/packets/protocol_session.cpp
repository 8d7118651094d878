/*
 * Sets up, clears and reads the shared state that packet handlers work on. Construction stores the
 * world and then runs the same reset as a logout, so both start from one set of defaults. The
 * effect, audio and interface pointers begin as null and are linked later through the setters. The
 * session does not own these objects; it only drops its pointers to them.
 */
#include "client/session/packets/protocol_session.h"

void ConstructProtocolSession(ProtocolSession& session, WorldState& world) {
    session.market_receive = nullptr;
    session.missing_object = nullptr;
    session.map_loader = nullptr;
    session.world = &world;
    session.ui = nullptr;
    session.effects = nullptr;
    session.audio = nullptr;
    ClearCache(session.appearance_cache);
    ClearCache(session.mount_cache);
    // Cleared here because the reset below leaves this cache alone.
    session.mantle_cache.clear();
    ResetProtocolSession(session);
}

void DestroyProtocolSession(ProtocolSession& session) {
    ResetProtocolSession(session);
    session.mantle_cache.clear();
    session.market_receive = nullptr;
    session.missing_object = nullptr;
    session.map_loader = nullptr;
    session.ui = nullptr;
    session.effects = nullptr;
    session.audio = nullptr;
}

void SetSessionUi(ProtocolSession& session, UiState* ui) {
    session.ui = ui;
}

void SetSessionEffects(ProtocolSession& session, EffectPlayer* effects) {
    session.effects = effects;
}

void SetSessionAudio(ProtocolSession& session, AudioManager* audio) {
    session.audio = audio;
}

void SetMapLoaderCallback(ProtocolSession& session, MapLoaderCallback&& callback) {
    session.map_loader = std::move(callback);
    // A moved-from std::function has an unspecified value, so only this assignment guarantees that
    // the caller's callback is empty.
    callback = nullptr;
}

void SetMissingObjectCallback(ProtocolSession& session, MissingObjectCallback&& callback) {
    session.missing_object = std::move(callback);
    callback = nullptr;
}

void SetMarketReceiveCallback(ProtocolSession& session, MarketReceiveCallback&& callback) {
    session.market_receive = std::move(callback);
    callback = nullptr;
}

const SessionCounters& GetSessionCounters(const ProtocolSession& session) {
    return session.counters;
}

void CountSession(ProtocolSession& session, SessionCounter counter, std::uint64_t amount) {
    // The enum value is the array index, so a new counter also needs a larger
    // kSessionCounterCount.
    session.counters[static_cast<std::size_t>(counter)] += amount;
}

std::uint32_t GetOwnCharacterId(const ProtocolSession& session) {
    return session.own_id;
}

bool IsBlind(const ProtocolSession& session) {
    return session.blind;
}

std::uint8_t GetWeather(const ProtocolSession& session) {
    return session.weather;
}

std::uint8_t GetMapLightPercent(const ProtocolSession& session) {
    // 25/58 is 100/232 reduced, and adding 29, half the divisor, rounds to the nearest percent:
    // 232 gives 5829 / 58 = 100, and 118 gives 2979 / 58 = 51.
    return static_cast<std::uint8_t>((std::uint32_t{session.map_light} * 25 + 29) / 58);
}

std::uint8_t GetGmLightLevel(const ProtocolSession& session) {
    return session.gm_light_level;
}

bool HasGmLightAuthority(const ProtocolSession& session) {
    return session.gm_light_level != 0;
}

void ResetProtocolSession(ProtocolSession& session) {
    session.last_packet_sound = 0;
    session.last_packet_sound_ms = 0;
    // With the record invalid, the first sound after a reset plays even if it has the same id as
    // the last one before it.
    session.last_packet_sound_valid = false;
    session.blind = false;
    session.weather = 0;
    session.own_id = 0;
    session.own_position_placed = false;
    session.map_known = false;
    session.map_id = 0;
    session.refresh_collecting = false;
    session.refresh_begun = false;
    session.map_light = kFullMapLight;
    session.gm_light_level = 0;
    session.ids_seen_since_map.clear();
    ClearCache(session.appearance_cache);
    ClearCache(session.mount_cache);
    session.crown_cache.clear();
    session.armour_cache.clear();
    session.salon_cache.clear();
    session.npc_name_cache.clear();
    session.asked_ids.clear();
    session.counters.fill(0);
}
