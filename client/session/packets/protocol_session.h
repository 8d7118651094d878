// The state through which every received map-server packet is applied: the objects packets change, the
// callbacks through which they reach other parts of the client, the values they set for the whole session, the
// looks that arrive before the character they belong to, and counters of what was applied.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/session/packets/bounded_id_cache.h"
#include "client/session/world/world_state.h"

struct UiState;
struct EffectPlayer;
struct AudioManager;

// Receives the payload of server packet 0x90 (the market's reply).
using MarketReceiveCallback = std::function<bool(const std::vector<std::uint8_t>& payload)>;
// Asks the server about an entity the world does not hold; true when the request went out.
using MissingObjectCallback = std::function<bool(std::uint32_t id)>;
// Loads the map that packet 0x15 names.
using MapLoaderCallback = std::function<bool(std::int16_t map_id, std::uint16_t width, std::uint16_t height,
                                             const std::string& title, std::string& error)>;

struct CachedMount {
    bool active = false;
    std::uint16_t look = 0;
    std::uint8_t colour = 0;
};

struct CachedArmour {
    std::uint16_t look = 0;
    std::uint8_t colour = 0;
};

struct CachedSalon {
    std::int32_t face = -1;  // {-1, -1} is a removal
    std::int32_t hair_colour = -1;
};

// Crown and mantle looks; -1 is none.
struct CachedExtraLook {
    std::int32_t look = -1;
    std::uint8_t colour = 0;
};

inline constexpr std::size_t kLookCacheLimit = 4096;
// The appearance and mount caches drop their oldest entry when full.
inline constexpr std::size_t kAppearanceCacheLimit = 4096;
inline constexpr std::size_t kMountCacheLimit = 4096;
inline constexpr std::size_t kMaxAskedIds = 128;
// The ids a view refresh has resent so far. What they decide at the refresh's end concerns only ids that an entity
// list or a look cache still holds, and those are bounded far below this; when the set reaches it, the ids that
// nothing holds any more are forgotten.
inline constexpr std::size_t kMaxSeenIds = 65536;
inline constexpr std::uint16_t kFullMapLight = 232;

enum class SessionCounter : std::size_t {
    Packets,
    FailedPackets,
    EntitiesApplied,
    Walks,
    Removals,
    DirectionChanges,
    Actions,
    Positions,
    HealthBars,
    EffectsStarted,
    Sounds,
    Music,
    Maps,
    Regions,
    Cells,
    RefreshEnds,
};
inline constexpr std::size_t kSessionCounterCount = 16;
using SessionCounters = std::array<std::uint64_t, kSessionCounterCount>;

struct ProtocolSession {
    MarketReceiveCallback market_receive;
    MissingObjectCallback missing_object;
    std::unordered_map<std::uint32_t, std::uint64_t> asked_ids;  // id -> when it was last asked about (ms)
    std::uint32_t last_packet_sound = 0;
    std::uint64_t last_packet_sound_ms = 0;
    bool last_packet_sound_valid = false;
    bool blind = false;
    std::uint8_t weather = 0;  // 0 sun, 1 rain, 2 snow, 3 birds
    std::uint16_t map_light = kFullMapLight;
    std::uint8_t gm_light_level = 0;

    WorldState* world = nullptr;  // never null once constructed
    UiState* ui = nullptr;        // null in offline tools and scratch sessions
    EffectPlayer* effects = nullptr;
    AudioManager* audio = nullptr;
    MapLoaderCallback map_loader;

    std::uint32_t own_id = 0;
    bool own_position_placed = false;
    bool map_known = false;
    std::int16_t map_id = 0;
    bool refresh_collecting = false;
    bool refresh_begun = false;
    std::unordered_set<std::uint32_t> ids_seen_since_map;

    BoundedIdCache<std::vector<std::uint8_t>> appearance_cache{kAppearanceCacheLimit, {}, {}};
    BoundedIdCache<CachedMount> mount_cache{kMountCacheLimit, {}, {}};
    std::unordered_map<std::uint32_t, CachedArmour> armour_cache;
    std::unordered_map<std::uint32_t, CachedSalon> salon_cache;
    std::unordered_map<std::uint32_t, CachedExtraLook> crown_cache;
    std::unordered_map<std::uint32_t, CachedExtraLook> mantle_cache;
    std::unordered_map<std::uint32_t, std::string> npc_name_cache;

    SessionCounters counters{};

    ProtocolSession() = default;
    ProtocolSession(const ProtocolSession&) = delete;
    ProtocolSession& operator=(const ProtocolSession&) = delete;
};

void ConstructProtocolSession(ProtocolSession& session, WorldState& world);
// Releases the callbacks and empties every map and cache; the peers are forgotten.
void DestroyProtocolSession(ProtocolSession& session);
void SetSessionUi(ProtocolSession& session, UiState* ui);
void SetSessionEffects(ProtocolSession& session, EffectPlayer* effects);
void SetSessionAudio(ProtocolSession& session, AudioManager* audio);
// The setters take the callback over and leave the argument empty.
void SetMapLoaderCallback(ProtocolSession& session, MapLoaderCallback&& callback);
void SetMissingObjectCallback(ProtocolSession& session, MissingObjectCallback&& callback);
void SetMarketReceiveCallback(ProtocolSession& session, MarketReceiveCallback&& callback);

const SessionCounters& GetSessionCounters(const ProtocolSession& session);
void CountSession(ProtocolSession& session, SessionCounter counter, std::uint64_t amount = 1);
std::uint32_t GetOwnCharacterId(const ProtocolSession& session);
bool IsBlind(const ProtocolSession& session);
std::uint8_t GetWeather(const ProtocolSession& session);
// 232 is full light, 100 percent.
std::uint8_t GetMapLightPercent(const ProtocolSession& session);
std::uint8_t GetGmLightLevel(const ProtocolSession& session);
bool HasGmLightAuthority(const ProtocolSession& session);

// The logout reset: everything the session learned from the server goes; callbacks and peers stay. The mantle
// cache stays until the next map packet purges it.
void ResetProtocolSession(ProtocolSession& session);
