/*
 * Logs a client session in to a server without a window, drives it through scripted steps and
 * prints what the client holds at the end. RunSessionDriver builds one DriverSession, waits until
 * its world is complete, walks, speaks, runs the steps named by --do in their order, then writes
 * pictures and a summary. A step typically sends a request and calls RunUntil, which pumps the
 * network and advances the world until a condition on the shared state or the per-opcode counts
 * holds. Steps share one connection and one interface state, so a dialog one step leaves open is
 * what the next one meets. A failing step returns false with its reason in `failure`, which ends
 * the run with exit code 1.
 */
#include "tools/test-server/session_driver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "client/data/archives/data_folder.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "client/data/world/asset_catalogue.h"
#include "client/data/world/world_view.h"
#include "client/market/market_link.h"
#include "client/market/market_rows.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/world/damage_number_drawing.h"
#include "client/render/world/darkness.h"
#include "client/render/world/effect_drawing.h"
#include "client/render/world/health_bars.h"
#include "client/render/world/map_scene.h"
#include "client/render/world/name_tags.h"
#include "client/render/world/speech_bubble_drawing.h"
#include "client/render/world/weather.h"
#include "client/screens/dialogs/settings_dialog_input.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/session/connection/login_handshake.h"
#include "client/session/connection/server_connection.h"
#include "client/session/geometry/directions.h"
#include "client/session/packets/interface_packets.h"
#include "client/session/packets/map_change.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/session_wiring.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/walking/walk_sequence.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"
#include "client/session/world/view_geometry.h"
#include "client/session/world/world_state.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_picker.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/terminal_text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/datakit/png_writer.h"
#include "tools/test-server/character_packets.h"
#include "tools/test-server/interface_picture.h"
#include "tools/test-server/test_npc.h"
#include "tools/test-server/test_trade.h"

namespace {

// The pause after each frame of RunUntil, and so the finest grain at which a condition is tested:
// a wait of 30 ms has room for six frames at most.
constexpr auto kFrame = std::chrono::milliseconds(5);

// Everything a client session holds, as the client's entry function wires it.
struct DriverSession {
    // The order of the members matters. The constructor hands `view` to `world` and `world` to
    // `session`, and C++ destroys members in reverse, so the connection with its packet callback
    // goes before the session, the interface and the world that the callback reaches.
    WorldView view;
    WorldState world;
    UiState ui;
    EffectPlayer effects;
    ProtocolSession session;
    MapChangeContext map_change;
    std::unique_ptr<ServerConnection> connection = CreateServerConnection();
    // The constructor installs callbacks here that reach the session and the connection. The
    // panel's `pending` flag is what AwaitMarket waits on.
    MarketPanel market;
    // Indexed directly by the opcode byte, so 256 entries cover every value. Steps read an entry
    // before they send and wait for it to grow, which tells a new answer from one that came
    // earlier.
    std::array<std::uint64_t, 256> received{};  // packets by opcode
    // Starts at the time of construction, so the first frame advances the world by the time since
    // then and not by the whole reading of the monotonic clock.
    std::uint64_t last_frame_ms = platform::MonotonicMs();

    // Wires the parts in the order they depend on one another: the world needs the view, the
    // session needs the world, and the links and callbacks need a constructed session. The
    // callbacks are in place before StartLogin is called, so the first packet already meets them.
    explicit DriverSession(const SessionDriverOptions& options, std::FILE* err) {
        ConstructWorldState(world, view);
        InitEffectPlayer(effects);
        ConstructProtocolSession(session, world);
        map_change.maps_folder = options.maps_folder;
        LinkSessionInterface(session, &ui, map_change);
        LinkSessionEffects(session, &effects, nullptr);
        SetPlayerName(ui, options.user);
        SetMissingObjectCallback(session, [this](std::uint32_t id) { return RequestMissingObject(connection, id); });
        InstallLiveMarketCallbacks(market, session, connection);
        // The dispatcher is made once and kept inside the callback. The count goes up before the
        // dispatch, so a packet that the session fails to apply is counted here as well; such
        // failures show up in the FailedPackets counter that RunSessionDriver reads at the end.
        SetPacketCallback(*connection, [this, dispatch = MakePacketDispatch(session, err)](
                                           std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
            ++received[opcode];
            dispatch(opcode, payload);
        });
    }
    // The body runs while all members still exist, so the session is taken down with its world,
    // interface and effects in place. After WriteScenePicture the interface's textures are
    // released here a second time, so ReleaseUiTextures has to bear repeated calls.
    ~DriverSession() {
        DestroyProtocolSession(session);
        ReleaseUiTextures(ui);  // the fonts a data root's interface assets loaded, also when no picture was drawn
    }
    // The installed callbacks hold `this`, so a copy would leave them pointing at the first
    // object. Declaring these also suppresses the implicit moves, which keeps the session at one
    // address for its whole life.
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    // One frame of the client: the network, then the world and its effects moved on by the real time that
    // passed, and the overlays that drawing would expire.
    void Frame() {
        // Packets come first, so whatever they add or change is already part of the world that
        // this frame moves on, and the conditions tested after the frame see both.
        PumpNetwork(*connection);
        // Read after the network was pumped, so the time spent on packets belongs to this frame.
        // World and effects get the same span in different units: 16 ms become 0.016 seconds for
        // the world and 16 for the effects.
        const std::uint64_t now = platform::MonotonicMs();
        AdvanceWorld(world, static_cast<float>(now - last_frame_ms) / 1000.0f);
        AdvanceEffects(effects, static_cast<std::uint32_t>(now - last_frame_ms));
        // One reading for both overlays, so speech bubbles and damage numbers are judged at the
        // same moment. Without a screen drawing them, they would otherwise pile up and be counted
        // in the summary.
        const std::uint64_t ticks = GetUiTicks();
        RemoveExpiredSpeechBubbles(ui, ticks);
        RemoveExpiredDamageNumbers(ui, ticks);
        last_frame_ms = now;
    }

    // Runs frames until `done` or the time is up; `step` runs before each check.
    bool RunUntil(int timeout_ms, const std::function<bool()>& done, const std::function<void()>& step = {}) {
        // False means that the time ran out or that the socket closed; a caller that must tell
        // them apart asks IsSocketOpen afterwards. With a time of 0 no frame runs and `done` is
        // not tested, so the result is false even if the condition already held.
        const std::uint64_t end = platform::MonotonicMs() + static_cast<std::uint64_t>(timeout_ms);
        while (platform::MonotonicMs() < end) {
            Frame();
            // Runs before the check, so `done` sees what the step did in this same frame.
            // WalkRoute relies on it: the frame that asks for the last cell also finds that cell
            // still pending.
            if (step) step();
            // Tested before the socket, so a server that answers and closes in the same frame
            // still counts as having answered.
            if (done()) return true;
            if (!IsSocketOpen(*connection)) return false;
            std::this_thread::sleep_for(kFrame);
        }
        return false;
    }

    std::uint64_t Counter(SessionCounter counter) const {
        return GetSessionCounters(session)[static_cast<std::size_t>(counter)];
    }

    // True once every part of the world is in, since the parts come in separate packets: the map's
    // info, its cells, the own position and the end of a refresh. The test for empty cells is
    // needed because a grid without cells would pass the comparison of counts as 0 == 0.
    bool WorldArrived() const {
        const MapGrid& grid = view.map_grid;
        return IsMapConnected(*connection) && session.map_known && session.own_position_placed && !grid.cells.empty() &&
               grid.received_count == grid.cells.size() && Counter(SessionCounter::RefreshEnds) > 0;
    }
};

// Returns 1 so that RunSessionDriver can print and leave in one statement, with the value as the
// exit code. The text may carry words from the server, such as the login message, so it passes
// through TerminalText first.
int Fail(std::FILE* err, const std::string& text) {
    std::fprintf(err, "[Driver] GAGAL: %s\n", TerminalText(text).c_str());
    return 1;
}

// A route of about `steps` cells to one side of the character, the first side that has one.
std::vector<MapPoint> ChooseRoute(const WorldState& world, int steps) {
    // The sides are tried in the order +x, +y, -x, -y, so the same world gives the same choice in
    // every run.
    static constexpr MapPoint kSides[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const MapPoint& side : kSides) {
        const std::int32_t x = world.local.x + side.first * steps;
        const std::int32_t y = world.local.y + side.second * steps;
        std::vector<MapPoint> route = FindPath(world, x, y);
        // A detour is accepted up to twice the distance: with 4 steps the target lies 4 cells away
        // and a path of up to 8 cells is taken, while a path of 9 moves on to the next side. With
        // 0 steps the limit is 0, so the result is empty.
        if (!route.empty() && route.size() <= static_cast<std::size_t>(2 * steps)) return route;
    }
    // An empty route tells the caller that none of the four sides can be reached within the limit.
    return {};
}

// Walks the route with the client's own walk input, one request per step, until the server confirmed them all.
bool WalkRoute(DriverSession& driver, const std::vector<MapPoint>& route, int timeout_ms, std::string& failure) {
    // Index of the route cell to ask for next; it equals the route's size once every step has been
    // requested.
    std::size_t next = 0;
    const bool done = driver.RunUntil(
        timeout_ms,
        [&] { return next == route.size() && !HasPendingSteps(driver.world) && !IsLocalStepRunning(driver.world); },
        [&] {
            // Also stops asking after a failure: the remaining cells were planned from a position
            // the character did not reach.
            if (next == route.size() || !failure.empty()) return;
            // The direction comes from where the world holds the character now, not from the
            // previous route cell. With the character at 10,10 and the route cell 11,10 the
            // difference is 1,0.
            const std::int32_t dx = route[next].first - driver.world.local.x;
            const std::int32_t dy = route[next].second - driver.world.local.y;
            const WalkStepResult result =
                WalkLocalCharacter(driver.world, driver.connection.get(), DirectionOfStep(dx, dy));
            // Only a step that was taken moves on in the route. A result not named here changes
            // nothing, so the same cell is asked for again in the next frame; that is how the walk
            // waits until another step may start.
            if (result == WalkStepResult::Stepped) ++next;
            if (result == WalkStepResult::NotSent) failure = "permintaan jalan tidak terkirim";
            if (result == WalkStepResult::Blocked) failure = "langkah terhalang";
        });
    // Checked before `done`, because the general message below would overwrite the more exact
    // reason found during the walk.
    if (!failure.empty()) return false;
    if (!done) failure = "langkah tidak dikonfirmasi server";
    return done;
}

// Looks for the text inside the bubble and not for equality, since the server puts the speaker's
// name in front of what was said. The own id keeps another character who says the same from
// counting.
bool HasOwnSpeech(const DriverSession& driver, const std::string& text) {
    return std::any_of(
        driver.ui.speech_bubbles.begin(), driver.ui.speech_bubbles.end(), [&](const SpeechBubble& bubble) {
            return bubble.entity_id == driver.session.own_id && bubble.text.find(text) != std::string::npos;
        });
}

// Reads the state and changes nothing. Names, chat lines and the map's title come from the server,
// so they pass through TerminalText before they reach the terminal.
void PrintSummary(const DriverSession& driver, std::FILE* out) {
    const WorldState& world = driver.world;
    const MapGrid& grid = driver.view.map_grid;
    std::fprintf(out, "[Driver] map %d \"%s\" %dx%d, cells %llu/%zu, cache %s\n", driver.session.map_id,
                 TerminalText(driver.ui.map_name).c_str(), grid.width, grid.height,
                 static_cast<unsigned long long>(grid.received_count), grid.cells.size(),
                 world.map_cache_written ? "written" : "not written");
    std::fprintf(out, "[Driver] own character id=%u at %d,%d facing %d\n", driver.session.own_id, world.local.x,
                 world.local.y, world.local.facing);
    for (const CreatureEntity& creature : GetCreatures(world)) {
        std::fprintf(out, "[Driver] creature id=0x%08X look=%u at %d,%d name=\"%s\"\n", creature.id, creature.look,
                     creature.x, creature.y, TerminalText(creature.name).c_str());
    }
    for (const CharacterEntity& character : GetCharacters(world)) {
        std::fprintf(out, "[Driver] character id=0x%08X at %d,%d name=\"%s\"\n", character.id, character.x, character.y,
                     TerminalText(character.name).c_str());
    }
    for (const ChatLogEntry& line : driver.ui.chat_log) {
        std::fprintf(out, "[Driver] chat: %s\n", TerminalText(line.text).c_str());
    }
    // Matched to the counters by position. A new counter needs its name at the same place: too few
    // names still compile and leave null pointers at the end of the array, and adding one of those
    // to a std::string is undefined behaviour.
    static constexpr const char* kNames[kSessionCounterCount] = {
        "packets", "failed",  "entities", "walks", "removals", "directions", "actions", "positions",
        "health",  "effects", "sounds",   "music", "maps",     "regions",    "cells",   "refresh-ends"};
    std::string counters;
    for (std::size_t i = 0; i < kSessionCounterCount; ++i) {
        counters +=
            std::string(i == 0 ? "" : " ") + kNames[i] + "=" + std::to_string(GetSessionCounters(driver.session)[i]);
    }
    std::fprintf(out, "[Driver] counters: %s\n", counters.c_str());
    // The sizes of the containers as the last frame left them. Bubbles and damage numbers that had
    // run out by then were removed in DriverSession::Frame, so only running ones are counted.
    std::fprintf(out,
                 "[Driver] held: creatures=%zu characters=%zu items=%zu health-bars=%zu speech-bubbles=%zu "
                 "damage-numbers=%zu effects=%zu\n",
                 world.creatures.size(), world.characters.size(), world.ground_items.size(), world.health_bars.size(),
                 driver.ui.speech_bubbles.size(), driver.ui.damage_numbers.size(), driver.effects.running.size());
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// The inventory with its letters, names and amounts, the page counts, the status numbers, the group list and
// whether the own name stands in it.
bool RunStatusStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    // Asks whether the packets have come at all, not whether new ones came, because the server may
    // have sent both during the login. In that case one frame is enough.
    if (!driver.RunUntil(options.timeout_ms, [&] { return driver.received[0x0F] > 0 && driver.received[0x39] > 0; })) {
        failure = "status: item dan status sendiri belum diterima";
        return false;
    }
    // Generic over the slot type, so inventory and spells share it. It counts used slots and not
    // the array's size, since free slots stay in the array.
    const auto used = [](const auto& slots) {
        return std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return slot.used; });
    };
    std::fprintf(out, "[Driver] status: items %td (pages %d), spells %td (pages %d)\n", used(ui.inventory),
                 GetItemPageCount(ui), used(ui.spells), GetSpellPageCount(ui));
    for (std::size_t i = 0; i < ui.inventory.size(); ++i) {
        const InventorySlot& item = ui.inventory[i];
        if (!item.used) continue;
        std::fprintf(out, "[Driver] status: item %s \"%s\" x%u\n",
                     FormatItemSlotLabel(static_cast<std::uint8_t>(i + 1)).c_str(), TerminalText(item.name).c_str(),
                     item.amount);
    }
    for (std::size_t i = 0; i < ui.spells.size(); ++i) {
        const SpellSlot& spell = ui.spells[i];
        if (!spell.used) continue;
        std::fprintf(out, "[Driver] status: spell %s \"%s\" kind %u\n",
                     FormatItemSlotLabel(static_cast<std::uint8_t>(i + 1)).c_str(), TerminalText(spell.name).c_str(),
                     spell.kind);
    }
    std::fprintf(out, "[Driver] status: vita %llu/%llu magic %llu/%llu level %u gold %llu\n",
                 static_cast<unsigned long long>(ui.vita), static_cast<unsigned long long>(ui.vita_max),
                 static_cast<unsigned long long>(ui.magic), static_cast<unsigned long long>(ui.magic_max), ui.level,
                 static_cast<unsigned long long>(ui.gold));
    // The views own no characters, so the text they point into must not change while they are in
    // use; no frame runs between splitting and printing.
    const std::vector<std::string_view> lines = SplitStatusTextLines(ui);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::fprintf(out, "[Driver] status: line %zu: %s\n", i + 1, TerminalText(lines[i]).c_str());
    }
    std::fprintf(out, "[Driver] status: %s %s in the group list; invite %s, exchange %s, mail %s, parcel %s\n",
                 TerminalText(ui.player_name).c_str(), IsSelfInGroupList(ui) ? "found" : "not found",
                 OnOff(ui.own_can_invite), OnOff(ui.own_can_exchange), OnOff(HasUnreadMail(ui)),
                 OnOff(HasParcelWaiting(ui)));
    return true;
}

// A click on the sample player shows its profile; the own status asked for afterwards leaves it on screen.
bool RunProfileStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    // Set before the click goes out, so the requested id is in place whenever the answer arrives.
    SetRequestedProfileId(ui, kSamplePlayerId);
    if (!SendClick(*driver.connection, kSamplePlayerId)) {
        failure = "profile: klik tidak terkirim";
        return false;
    }
    // Both conditions are needed: the page alone could be showing somebody else's profile from an
    // earlier step.
    if (!driver.RunUntil(options.timeout_ms,
                         [&] { return IsOtherEquipmentsPageShown(ui) && GetProfilePlayerId(ui) == kSamplePlayerId; })) {
        failure = "profile: profil " + std::to_string(kSamplePlayerId) + " tidak datang";
        return false;
    }
    std::fprintf(out,
                 "[Driver] profile: id=%u name=\"%s\" title=\"%s\" clan=\"%s\" class=\"%s\" invite %s, exchange %s\n",
                 GetProfilePlayerId(ui), TerminalText(GetProfileName(ui)).c_str(),
                 TerminalText(GetProfileTitle(ui)).c_str(), TerminalText(GetProfileClan(ui)).c_str(),
                 TerminalText(GetProfileClass(ui)).c_str(), OnOff(CanInviteToGroup(ui)), OnOff(CanStartExchange(ui)));
    // Equipment and legends are read from the interface state, so the output shows what the
    // profile packet left there and not the packet itself.
    for (const std::string& line : BuildEquipmentTextLines(ui)) {
        std::fprintf(out, "[Driver] profile: equipment \"%s\"\n", TerminalText(line).c_str());
    }
    for (const LegendEntry& legend : ui.profile_legends) {
        std::fprintf(out, "[Driver] profile: legend 0x%02X \"%s\"\n", legend.symbol, TerminalText(legend.text).c_str());
    }
    // The login may already have brought an own status. Only a count above this one proves that
    // the answer to the request below has arrived.
    const std::uint64_t statuses = driver.received[0x39];
    if (!SendStatusRequest(*driver.connection)) {
        failure = "profile: permintaan status tidak terkirim";
        return false;
    }
    if (!driver.RunUntil(options.timeout_ms, [&] { return driver.received[0x39] > statuses; })) {
        failure = "profile: status sendiri tidak datang";
        return false;
    }
    // The point of the second half of the step: the own status has been applied by now, and it
    // must not have switched the page or the profile's player.
    if (!IsOtherEquipmentsPageShown(ui) || GetProfilePlayerId(ui) != kSamplePlayerId) {
        failure = "profile: profil tidak lagi tampil setelah status sendiri";
        return false;
    }
    std::fprintf(out, "[Driver] profile: own status arrived; the profile of %u stays shown\n", kSamplePlayerId);
    return true;
}

// Waits for the answer to the market's pending request.
bool AwaitMarket(DriverSession& driver, const SessionDriverOptions& options, const std::string& what,
                 std::string& failure) {
    // Waits for the flag and not for an opcode, so one helper serves every kind of market request.
    // It does not look at the outcome: a refusal also ends the wait, and the callers print or
    // check the panel's state afterwards.
    if (driver.RunUntil(options.timeout_ms, [&] { return !driver.market.pending; })) return true;
    failure = "market: " + what + " tidak dijawab";
    return false;
}

void PrintMarketRow(std::FILE* out, const char* what, const MarketListing& row, std::uint64_t server_time) {
    std::fprintf(out, "[Driver] market: %s %llu \"%s\" x%u gold %u cash %u seller \"%s\"", what,
                 static_cast<unsigned long long>(row.listingId), TerminalText(row.itemName).c_str(), row.quantity,
                 row.goldPrice, row.cashPrice, TerminalText(row.seller).c_str());
    // The comparison also guards the subtraction, which would wrap round for a listing already
    // past its end. With 93,784 seconds left, 93784 / 3600 gives 26 hours and 93784 / 60 % 60
    // gives 3 minutes, printed as "26h 3m".
    if (row.expiresAt > server_time) {
        const std::uint64_t left = row.expiresAt - server_time;
        std::fprintf(out, " ends in %lluh %llum", static_cast<unsigned long long>(left / 3600),
                     static_cast<unsigned long long>(left / 60 % 60));
    }
    std::fprintf(out, "\n");
}

// The market against the server: the search list, the detail text of its first row, a purchase of one piece of
// it (whose answer refreshes the list), then the items of the bag that may be sold.
bool RunMarketStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    MarketPanel& market = driver.market;
    // The test of the callback comes first, so an unset one leaves the market not live instead of
    // being called.
    market.live = market.connectedCallback && market.connectedCallback();
    market.tab = 0;
    if (!RefreshMarketTab(market) || !AwaitMarket(driver, options, "daftar", failure)) return false;
    // Pointers to the listings that pass the panel's filter, so they hold only as long as the
    // panel keeps those rows.
    const std::vector<const MarketListing*> shown = FilterLiveListings(market);
    std::fprintf(out, "[Driver] market: %zu listings, member %s\n", shown.size(), market.member ? "yes" : "no");
    for (const MarketListing* row : shown) PrintMarketRow(out, "listing", *row, market.serverTime);
    if (shown.empty()) {
        failure = "market: daftar kosong: " + market.statusText;
        return false;
    }

    // A copy and not a pointer, because frames run below and the refresh after the purchase can
    // replace the rows that `shown` points into. Detail request, purchase and output all speak of
    // this one listing.
    const MarketListing first = *shown.front();
    // The key under which the detail text is stored. It is set before the request and used again
    // below to find the text in the cache.
    market.pendingDetailKey = MarketDetailKey(market.tab, first);
    if (!SendMarketRequest(market, {.kind = MarketRequestKind::ItemDetail,
                                    .target = first.listingId,
                                    .option = static_cast<std::uint8_t>(market.tab),
                                    .rowToken = first.rowToken}) ||
        !AwaitMarket(driver, options, "detail", failure)) {
        return false;
    }
    // A view into the cache, used up before the next frame runs, so the entry cannot be replaced
    // underneath it.
    std::string_view detail = market.detailCache[market.pendingDetailKey];
    for (std::size_t line = 1;; ++line) {
        // `find` gives npos on the last line, which `min` turns into the text's size. "A\nB" gives
        // end 1, prints "A" and drops two characters; "B" then gives end 1, equal to its size, and
        // the loop stops. A text that ends in a line feed prints one more, empty, line.
        const std::size_t end = std::min(detail.find('\n'), detail.size());
        std::fprintf(out, "[Driver] market: detail %s line %zu: \"%s\"\n",
                     TerminalText(market.pendingDetailKey).c_str(), line, TerminalText(detail.substr(0, end)).c_str());
        if (end == detail.size()) break;
        detail.remove_prefix(end + 1);
    }

    // A listing without a gold price is paid for in cash. A gold price of 300 sends option 0 and a
    // gold price of 0 sends option 1.
    const bool cash = first.goldPrice == 0;
    // Two waits follow the purchase: one for its answer and one for the refreshed list. If the
    // refresh is already pending when the first wait checks, that wait covers both and the second
    // ends after one frame.
    if (!SendMarketRequest(market, {.kind = MarketRequestKind::Buy,
                                    .target = first.listingId,
                                    .quantity = 1,
                                    .option = static_cast<std::uint8_t>(cash ? 1 : 0),
                                    .rowToken = first.rowToken}) ||
        !AwaitMarket(driver, options, "pembelian", failure) || !AwaitMarket(driver, options, "daftar baru", failure)) {
        return false;
    }
    std::fprintf(out, "[Driver] market: bought 1 \"%s\" with %s: %s; the list came back with %zu listings\n",
                 TerminalText(first.itemName).c_str(), cash ? "cash" : "gold", TerminalText(market.statusText).c_str(),
                 market.rows.size());

    // The other tab asks for the items of the bag, so it comes after the purchase and lists the
    // bag as it is then.
    market.tab = 1;
    if (!RefreshMarketTab(market) || !AwaitMarket(driver, options, "barang jual", failure)) return false;
    for (const MarketListing& item : market.sellableItems) {
        std::fprintf(out, "[Driver] market: sellable item %u \"%s\" x%u\n", item.itemId,
                     TerminalText(item.itemName).c_str(), item.quantity);
    }
    return true;
}

// Says a chat command of the test server and waits for the text dialog its answer opens; prints the dialog's kind,
// size and wrapped lines (the paper's at its list width, the pop-up's at its text width).
bool RunTextDialogStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure,
                       const char* step, std::uint8_t opcode, DialogKind kind) {
    UiState& ui = driver.ui;
    // Read before the command goes out. A dialog of the same kind may still be open from an
    // earlier run of the step, so the wait below asks for a new packet as well as for the dialog's
    // kind.
    const std::uint64_t before = driver.received[opcode];
    const std::string command = std::string("/") + step;
    if (!SendChat(*driver.connection, command, 0)) {
        failure = std::string(step) + ": " + command + " tidak terkirim";
        return false;
    }
    if (!driver.RunUntil(options.timeout_ms,
                         [&] { return driver.received[opcode] > before && GetDialogKind(ui) == kind; })) {
        failure = std::string(step) + ": dialog tidak terbuka";
        return false;
    }
    const SDL_Rect rect = GetDialogRect(ui);
    // A paper keeps its lines as rows of a list, so their number is read from there. The pop-up's
    // text is wrapped again here, at the dialog's width less 72: a dialog 400 wide wraps at 328.
    const std::size_t lines =
        kind == DialogKind::PaperText ? GetDialogListRowCount(ui) : WrapPopupText(ui, rect.w - 72).size();
    std::fprintf(out, "[Driver] %s: said \"%s\"; kind %u at %d x %d with %zu lines\n", step, command.c_str(),
                 static_cast<unsigned>(kind), rect.w, rect.h, lines);
    return true;
}

bool RunPopupStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    // Opcode 0x0A also brings whispers and notices, so its count alone would not prove that a
    // pop-up came; the dialog kind given here does.
    return RunTextDialogStep(driver, options, out, failure, "popup", 0x0A, DialogKind::PopupText);
}

bool RunPaperStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    return RunTextDialogStep(driver, options, out, failure, "paper", 0x35, DialogKind::PaperText);
}

// Searches only the lines from index `from` on, so an equal line of an earlier exchange does not
// count. `from` is cut to the log's size because the log may be shorter by now: 12 with a log of 9
// lines gives an empty range and false.
bool HasChatLine(const UiState& ui, std::size_t from, const std::string& text) {
    return std::any_of(ui.chat_log.begin() + static_cast<std::ptrdiff_t>(std::min(from, ui.chat_log.size())),
                       ui.chat_log.end(), [&](const ChatLogEntry& entry) { return entry.text == text; });
}

// The whisper prompt as a player works it: recipient, Enter, message, Enter; the pair it hands over is sent, the
// sample player's answer comes back and the next prompt offers it as the partner.
bool RunWhisperStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    const std::string message_text = "Halo";
    BeginWhisperPrompt(ui);
    HandleTypedText(ui, kSamplePlayerName);
    std::string target;
    std::string message;
    // The same call serves both stages. After the name it must return false and leave the prompt
    // open for the message; after the message it returns true, fills `target` and `message` and
    // closes the prompt.
    if (SubmitWhisperInput(ui, target, message) || !IsWhisperPromptOpen(ui)) {
        failure = "whisper: Enter setelah nama tidak membuka tahap pesan";
        return false;
    }
    // Copied between the two stages, since the second Enter closes the prompt and its label with
    // it.
    const std::string label = GetPromptPrefix(ui);
    HandleTypedText(ui, message_text.c_str());
    if (!SubmitWhisperInput(ui, target, message) || IsWhisperPromptOpen(ui)) {
        failure = "whisper: Enter setelah pesan tidak menyerahkan bisikan";
        return false;
    }
    std::fprintf(out, "[Driver] whisper: the prompt asked \"%s\", then \"%s\"; it handed over \"%s\" for %s\n",
                 kWhisperTargetLabel, label.c_str(), message.c_str(), target.c_str());
    // Taken before the whisper goes out, so only lines added from here on can satisfy the wait.
    const std::size_t before = ui.chat_log.size();
    if (!SendWhisper(*driver.connection, target, message)) {
        failure = "whisper: bisikan tidak terkirim";
        return false;
    }
    // Two lines must arrive, in either order: the partner's answer, written as the name, a quote
    // mark and the text, and the receipt of the own whisper, written with "> " instead. For "Halo"
    // they end in `" Halo` and `> Halo`.
    const std::string answer = target + "\" " + message;
    const std::string receipt = target + "> " + message;
    if (!driver.RunUntil(options.timeout_ms,
                         [&] { return HasChatLine(ui, before, answer) && HasChatLine(ui, before, receipt); })) {
        failure = "whisper: jawaban " + target + " tidak datang";
        return false;
    }
    std::fprintf(out, "[Driver] whisper: chat \"%s\" and \"%s\"\n", TerminalText(answer).c_str(),
                 TerminalText(receipt).c_str());
    // Opened again only to read which partner it offers. It is cancelled before the result is
    // compared, so no open prompt is left over for the next step, whatever the outcome.
    BeginWhisperPrompt(ui);
    const std::string offered = LineText(ui, PromptLine::Whisper);
    CancelPromptOrDialog(ui);
    if (offered != target) {
        failure = "whisper: prompt berikutnya menawarkan \"" + offered + "\"";
        return false;
    }
    std::fprintf(out, "[Driver] whisper: the next prompt offers \"%s\"\n", TerminalText(offered).c_str());
    return true;
}

// An unconfirmed throw of slot 1: the server asks the throw question, which Esc then takes away.
bool RunThrowStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    constexpr std::uint8_t kSlot = 1;
    // The last argument stays 0, which leaves the throw unconfirmed. That is what makes the server
    // ask instead of throwing the item.
    if (!SendItemCommand(*driver.connection, kItemCommandThrow, kSlot, 0)) {
        failure = "throw: permintaan lempar tidak terkirim";
        return false;
    }
    if (!driver.RunUntil(options.timeout_ms, [&] { return IsThrowConfirmOpen(ui); })) {
        failure = "throw: pertanyaan lempar tidak datang";
        return false;
    }
    // Copied before Esc, so the check below does not depend on what closing the question does to
    // the field.
    const std::uint8_t asked = ui.throw_confirm_slot;
    std::fprintf(out, "[Driver] throw: slot %s asks \"%s\"\n", FormatItemSlotLabel(asked).c_str(), kThrowQuestion);
    CancelPromptOrDialog(ui);
    // Two separate failures share one message: a question about another slot, and a question that
    // Esc did not take away.
    if (asked != kSlot || IsThrowConfirmOpen(ui)) {
        failure = "throw: pertanyaan untuk slot yang salah atau tidak tertutup";
        return false;
    }
    std::fprintf(out, "[Driver] throw: Esc closed the question\n");
    return true;
}

// The options page as a player works it: a press on the other half of row 2 asks the server to switch its option;
// the switch goes out as the frame loop sends it and the server's 0x23 sets the row as the server has it.
bool RunOptionsStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    constexpr std::size_t kRow = 2;
    // Decides which half of the row to press. The press must land on the state that is not set,
    // since only a change asks the server for something.
    const bool before = IsOptionRowOn(ui.control_options, kRow);
    OpenOptionsDialog(ui);
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::int32_t half = before ? 290 : 240;
    // With row 2 the press lands 78 + 14 * 2 + 5 = 111 below the dialog's top, and 290 or 240 from
    // its left edge. The dialog's layout has to agree with these numbers, otherwise the click is
    // not accepted.
    if (!ClickSettingsDialog(ui, dialog.x + half, dialog.y + 78 + 14 * static_cast<std::int32_t>(kRow) + 5)) {
        failure = "options: klik baris 2 tidak diterima";
        return false;
    }
    // Taken and cleared as the frame loop would do it, so one press leads to one request. The copy
    // is made before the dialog closes.
    const std::uint8_t code = ui.control_options.pending_option_request;
    ui.control_options.pending_option_request = 0;
    CloseActiveDialog(ui);
    // Counted before the request, because a 0x23 may have come earlier in the session.
    const std::uint64_t answers = driver.received[0x23];
    if (!SendServerOptionRequest(*driver.connection, code)) {
        failure = "options: permintaan opsi " + std::to_string(code) + " tidak terkirim";
        return false;
    }
    std::fprintf(out, "[Driver] options: row 2 switched %s; sent option %u\n", OnOff(!before),
                 static_cast<unsigned>(code));
    if (!driver.RunUntil(options.timeout_ms, [&] { return driver.received[0x23] > answers; })) {
        failure = "options: jawaban 0x23 tidak datang";
        return false;
    }
    // The row is printed as the server left it and not compared with the wanted state: the step
    // passes as soon as an answer came.
    std::fprintf(out, "[Driver] options: the server answered; row 2 is %s\n",
                 OnOff(IsOptionRowOn(ui.control_options, kRow)));
    return true;
}

// The frame loop's board sender: the request the interface queued goes out as client packet 0x3B.
bool SendQueuedBoardRequest(DriverSession& driver, std::string& failure) {
    // Returns whether a request was queued, not whether it went out: a failed send also returns
    // true and is told only by `failure`. Callers have to look at both.
    std::uint8_t kind = 0;
    std::uint16_t board = 0;
    std::uint16_t post = 0;
    std::uint8_t first_page = 1;
    if (!TakeBoardRequest(driver.ui, kind, board, post, first_page)) return false;
    if (!SendBoardRequest(*driver.connection, kind, board, post, first_page != 0)) {
        failure = "permintaan papan " + std::to_string(kind) + " tidak terkirim";
    }
    return true;
}

// Runs frames until a 0x31 after `before` arrived and `done` holds.
bool AwaitBoardReply(DriverSession& driver, const SessionDriverOptions& options, std::uint64_t before,
                     const std::function<bool()>& done) {
    // `before` must have been read before the request was sent. The count alone is not enough,
    // since a 0x31 can carry board lists, post lists or posts; `done` says which one is meant.
    return driver.RunUntil(options.timeout_ms, [&] { return driver.received[0x31] > before && done(); });
}

// A button of the board dialog as the frame loop handles it: the command runs, the request it queued goes out, and
// the reply that makes `done` hold arrives. False with the reason in `failure` (empty when no reply came).
bool RunBoardCommand(DriverSession& driver, const SessionDriverOptions& options, DialogCommand command,
                     const std::function<bool()>& done, std::string& failure) {
    // `failure` must be empty on entry, because an old text in it would make the last line return
    // false without waiting.
    const std::uint64_t before = driver.received[0x31];
    RunDialogCommand(driver.ui, command);
    // The command only changes the interface and queues a request. Nothing queued means the button
    // had no effect, which is reported as a failure straight away instead of after the full wait.
    if (!SendQueuedBoardRequest(driver, failure)) failure = "tidak ada permintaan";
    return failure.empty() && AwaitBoardReply(driver, options, before, done);
}

void PrintBoardRows(const UiState& ui, std::FILE* out, const char* step) {
    for (const BoardRow& row : ui.board_rows) {
        std::fprintf(out, "[Driver] %s: row %u mark %u %u/%u \"%s\" \"%s\"\n", step, row.id, row.mark, row.month,
                     row.day, TerminalText(row.author).c_str(), TerminalText(row.title).c_str());
    }
}

// Serves posts and mails alike, since both views keep their content in the same fields; the
// printed kind tells them apart.
void PrintPostView(UiState& ui, std::FILE* out, const char* step) {
    std::fprintf(out, "[Driver] %s: kind %u post %u \"%s\" by \"%s\" on %u/%u, %zu lines\n", step,
                 static_cast<unsigned>(ui.dialog_kind), ui.board_post_id, TerminalText(ui.post_title).c_str(),
                 TerminalText(ui.post_author).c_str(), ui.post_number_a, ui.post_number_b, WrapPostViewText(ui).size());
    for (const std::string& line : WrapPostViewText(ui)) {
        std::fprintf(out, "[Driver] %s: | %s\n", step, TerminalText(line).c_str());
    }
}

// The views wrap their text with the bitmap font, which the client loads at start-up with the interface assets;
// the driver loads them the first time a board step needs them, when it has a data folder.
bool LoadBoardFont(DriverSession& driver, const SessionDriverOptions& options, std::string& failure) {
    // A filled font name means the font is already there, so repeated board steps do not load it
    // again. Without a data folder this also succeeds, and the step goes on without the bitmap
    // font.
    if (options.data_root.empty() || !driver.ui.glyph_cache.bitmap_font_file.empty()) return true;
    std::string error;
    if (LoadInterfaceAssets(driver.ui, options.data_root, error)) return true;
    failure = "aset antarmuka tidak dapat dimuat: " + error;
    return false;
}

// The boards as a player works them: the board list, board 7 opened and its list paged to the end by walking the
// selection down (never more than one page asked for at a time), then its last post, post 1, read.
bool RunBoardsStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    if (!LoadBoardFont(driver, options, failure)) return false;
    OpenBoardList(ui);
    // Read before the request goes out, as AwaitBoardReply demands.
    const std::uint64_t before = driver.received[0x31];
    if (!SendBoardRequest(*driver.connection, kBoardListBoards, 0, 0, true)) {
        failure = "boards: permintaan daftar papan tidak terkirim";
        return false;
    }
    // Waiting for at least one row is what allows row 0 to be taken below.
    if (!AwaitBoardReply(driver, options, before,
                         [&] { return ui.dialog_kind == DialogKind::BoardList && !ui.board_rows.empty(); })) {
        failure = "boards: daftar papan tidak datang";
        return false;
    }
    std::fprintf(out, "[Driver] boards: board list of %zu boards\n", ui.board_rows.size());
    PrintBoardRows(ui, out, "boards");

    ui.board_selected_row = 0;
    // Copied, because opening the board replaces the rows it was read from.
    const std::uint16_t board = ui.board_rows[0].id;
    if (!RunBoardCommand(
            driver, options, DialogCommand::Open,
            [&] { return ui.dialog_kind == DialogKind::PostList && ui.board_id == board; }, failure)) {
        failure = "boards: daftar post papan " + std::to_string(board) + " tidak datang " + failure;
        return false;
    }
    std::fprintf(out, "[Driver] boards: board %u \"%s\" opened with %zu rows, rights %u\n", ui.board_id,
                 TerminalText(ui.board_title).c_str(), ui.board_rows.size(), ui.board_list_flag);

    // Down, one row per frame, until the end of the list; every next page goes out as the frame loop sends it.
    int pages_asked = 0;
    // True from the moment a page request goes out until a 0x31 beyond `replies` arrives. It
    // checks the client's promise to ask for one page at a time.
    bool in_flight = false;
    std::uint64_t replies = driver.received[0x31];
    const bool paged = driver.RunUntil(
        options.timeout_ms,
        [&] { return !in_flight && !ui.board_more_pages && ui.board_selected_row + 1 >= ui.board_rows.size(); },
        [&] {
            // Comes before the selection moves: the frame that brought a page may already ask for
            // the next one, and that must not count as two requests at once.
            if (in_flight && driver.received[0x31] > replies) in_flight = false;
            MoveBoardListSelection(ui, 1);
            if (SendQueuedBoardRequest(driver, failure)) {
                // Two open requests are recorded as a failure while the paging goes on. The check
                // after the loop turns that into a failed step even if the end of the list was
                // reached.
                if (in_flight) failure = "halaman kedua diminta sebelum yang pertama dijawab";
                in_flight = true;
                // Read in the same frame in which the request went out, so the next 0x31 is the
                // one that ends the flight.
                replies = driver.received[0x31];
                ++pages_asked;
            }
        });
    if (!paged || !failure.empty()) {
        failure = "boards: daftar tidak selesai dihalaman: " + failure;
        return false;
    }
    std::fprintf(out, "[Driver] boards: %zu rows after %d next-page requests, at most one in flight\n",
                 ui.board_rows.size(), pages_asked);
    PrintBoardRows(ui, out, "boards");

    // The list has been paged to its end, so its last row is the last post of the board and not
    // merely of the first page. The id is copied because it is compared while frames run.
    const std::uint16_t last = ui.board_rows.back().id;
    if (!RunBoardCommand(
            driver, options, DialogCommand::Open,
            [&] { return ui.dialog_kind == DialogKind::PostView && ui.board_post_id == last; }, failure)) {
        failure = "boards: post " + std::to_string(last) + " tidak datang " + failure;
        return false;
    }
    PrintPostView(ui, out, "boards");
    return true;
}

// The mailbox: an unread mail read (its row loses the unread mark), back to the list, the last mail deleted after
// the confirmation; the mailbox comes again without it.
bool RunMailStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    if (!LoadBoardFont(driver, options, failure)) return false;
    OpenMailList(ui);
    const std::uint64_t before = driver.received[0x31];
    if (!SendBoardRequest(*driver.connection, kBoardListMail, 0, 0, true) ||
        !AwaitBoardReply(driver, options, before,
                         [&] { return ui.dialog_kind == DialogKind::MailList && !ui.board_rows.empty(); })) {
        failure = "mail: kotak surat tidak datang";
        return false;
    }
    std::fprintf(out, "[Driver] mail: mailbox of %zu mails\n", ui.board_rows.size());
    PrintBoardRows(ui, out, "mail");

    // A mark other than 0 stands for unread here, which is the same test that must fail once the
    // mail has been opened.
    const auto unread =
        std::find_if(ui.board_rows.begin(), ui.board_rows.end(), [](const BoardRow& row) { return row.mark != 0; });
    if (unread == ui.board_rows.end()) {
        failure = "mail: tidak ada surat belum dibaca";
        return false;
    }
    // The id is copied and the selection set before any frame runs, because a reply can replace
    // the rows and leave the iterator `unread` invalid.
    const std::uint16_t mail = unread->id;
    ui.board_selected_row = static_cast<std::uint64_t>(unread - ui.board_rows.begin());
    if (!RunBoardCommand(
            driver, options, DialogCommand::Open,
            [&] { return ui.dialog_kind == DialogKind::MailView && ui.board_post_id == mail; }, failure)) {
        failure = "mail: surat " + std::to_string(mail) + " tidak datang " + failure;
        return false;
    }
    PrintPostView(ui, out, "mail");
    // Looked up again by its id, since frames have run since `unread` was found. The row must
    // still be listed, now with a mark of 0.
    const auto row =
        std::find_if(ui.board_rows.begin(), ui.board_rows.end(), [mail](const BoardRow& r) { return r.id == mail; });
    if (row == ui.board_rows.end() || row->mark != 0) {
        failure = "mail: tanda belum dibaca surat " + std::to_string(mail) + " tidak hilang";
        return false;
    }
    std::fprintf(out, "[Driver] mail: mail %u is read now\n", mail);

    // Returns from the open mail to the list that is still held, without asking the server. The
    // lookup above has shown that it has at least one row, so taking 1 from its size cannot wrap.
    RunDialogCommand(ui, DialogCommand::List);
    ui.board_selected_row = ui.board_rows.size() - 1;
    const std::uint16_t doomed = ui.board_rows.back().id;
    // The first Delete only puts the question on screen. A request queued already at this point
    // would mean that a mail can vanish without confirmation, so finding one is a failure.
    RunDialogCommand(ui, DialogCommand::Delete);
    if (!IsDialogOverlayUp(ui) || SendQueuedBoardRequest(driver, failure)) {
        failure = "mail: hapus tidak meminta konfirmasi";
        return false;
    }
    std::fprintf(out, "[Driver] mail: delete of mail %u asks \"Kamu yakin mau dihapus?\"\n", doomed);
    // Also holds for an empty mailbox, as none_of is true for an empty range: deleting the only
    // mail passes. The dialog kind makes sure that the rows looked at belong to the mailbox.
    const auto gone = [&] {
        return ui.dialog_kind == DialogKind::MailList &&
               std::none_of(ui.board_rows.begin(), ui.board_rows.end(),
                            [doomed](const BoardRow& r) { return r.id == doomed; });
    };
    // The second Delete is given while the question is up and so confirms it. Only now does the
    // request go out.
    if (!RunBoardCommand(driver, options, DialogCommand::Delete, gone, failure)) {
        failure = "mail: surat " + std::to_string(doomed) + " tidak terhapus " + failure;
        return false;
    }
    std::fprintf(out, "[Driver] mail: mail %u deleted; the mailbox holds %zu mails\n", doomed, ui.board_rows.size());
    PrintBoardRows(ui, out, "mail");
    return true;
}

// Opens the mailbox and runs frames until its first page arrived and `done` holds.
bool OpenMailbox(DriverSession& driver, const SessionDriverOptions& options, const std::function<bool()>& done) {
    // False covers both a request that was not sent and a reply that did not come. `done` adds a
    // condition on the rows of the page, which RunMailSendStep uses to wait for its own mail.
    OpenMailList(driver.ui);
    const std::uint64_t before = driver.received[0x31];
    return SendBoardRequest(*driver.connection, kBoardListMail, 0, 0, true) &&
           AwaitBoardReply(driver, options, before,
                           [&] { return driver.ui.dialog_kind == DialogKind::MailList && done(); });
}

// A mail to the player's own name, written as a player writes it (Write, the recipient typed, Tab, a click on the
// title, the title, Enter, two body lines) and handed over by Send; it goes out as the frame loop sends it, and
// the next mailbox page shows it unread, to be read back.
bool RunMailSendStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    if (!LoadBoardFont(driver, options, failure)) return false;
    if (!OpenMailbox(driver, options, [] { return true; })) {
        failure = "mail-send: kotak surat tidak datang";
        return false;
    }
    const std::string title = "Catatan untuk diri sendiri";
    // The expected body. It is typed as two lines with Enter between them, so comparing it with
    // the editor's text and later with the mail read back also checks the line break.
    const std::string body = "Jangan lupa membawa obat.\nSampai jumpa di balai kota.";
    RunDialogCommand(ui, DialogCommand::Write);
    HandleTypedText(ui, options.user.c_str());
    // Stands for Tab. The click below then has to move the focus to the title by itself, which the
    // check of the focus field proves.
    CyclePostEditorFocus(ui, false);
    const SDL_Rect dialog = GetDialogRect(ui);
    const bool clicked = ClickInputText(ui, dialog.x + 130, dialog.y + 96);
    // Stands for releasing the mouse button, so that the press does not leave a drag selection
    // behind that would affect the typing.
    EndInputDragSelection(ui);
    if (!clicked || ui.editor_focus_field != kEditorTitleField) {
        failure = "mail-send: klik pada judul tidak diterima";
        return false;
    }
    HandleTypedText(ui, title.c_str());
    // The same key does two things, depending on the focus: in the title it moves on to the body,
    // and in the body it begins a new line.
    HandlePostEditorEnter(ui);
    HandleTypedText(ui, "Jangan lupa membawa obat.");
    HandlePostEditorEnter(ui);
    HandleTypedText(ui, "Sampai jumpa di balai kota.");
    std::string recipient, written_title, written_body;
    bool mail = false;
    // All three must hold: the editor hands its text over, it does so as a mail and not as a board
    // post, and the body is exactly what was typed.
    if (!SubmitPostEditor(ui, recipient, written_title, written_body, mail) || !mail || written_body != body) {
        failure = "mail-send: editor tidak menyerahkan surat";
        return false;
    }
    if (!SendMail(*driver.connection, recipient, written_title, written_body)) {
        failure = "mail-send: surat tidak terkirim";
        return false;
    }
    std::fprintf(out, "[Driver] mail-send: sent \"%s\" to \"%s\", %zu bytes\n", written_title.c_str(),
                 recipient.c_str(), written_body.size());

    // Sender and recipient are the same player, so the new mail is known by its title together
    // with the own name as its author.
    const auto listed = [&] {
        return std::any_of(ui.board_rows.begin(), ui.board_rows.end(),
                           [&](const BoardRow& row) { return row.title == title && row.author == options.user; });
    };
    if (!OpenMailbox(driver, options, listed)) {
        failure = "mail-send: surat tidak muncul di kotak surat";
        return false;
    }
    // Not compared with the end of the list: `listed` held in the last frame of OpenMailbox, and
    // no frame has run since, so a row with this title is there.
    const auto row =
        std::find_if(ui.board_rows.begin(), ui.board_rows.end(), [&](const BoardRow& r) { return r.title == title; });
    std::fprintf(out, "[Driver] mail-send: the mailbox lists mail %u \"%s\" from \"%s\", mark %u\n", row->id,
                 TerminalText(row->title).c_str(), TerminalText(row->author).c_str(), row->mark);
    // Copied before the mail is opened, since frames that run while waiting may replace the rows.
    const std::uint16_t id = row->id;
    ui.board_selected_row = static_cast<std::uint64_t>(row - ui.board_rows.begin());
    if (!RunBoardCommand(
            driver, options, DialogCommand::Open,
            [&] { return ui.dialog_kind == DialogKind::MailView && ui.board_post_id == id; }, failure)) {
        failure = "mail-send: surat " + std::to_string(id) + " tidak datang " + failure;
        return false;
    }
    PrintPostView(ui, out, "mail-send");
    // Closes the circle: the text typed into the editor, sent and stored by the server must come
    // back unchanged.
    if (ui.post_text != body) {
        failure = "mail-send: isi surat berbeda";
        return false;
    }
    return true;
}

// The frame loop's exchange sender: the action the interface queued goes out as client packet 0x4A.
bool SendQueuedExchangeAction(DriverSession& driver, std::string& failure) {
    // Unlike the board's sender, this returns true only if an action was queued and also sent;
    // each way of failing leaves a text in `failure`.
    std::uint8_t kind = 0;
    std::uint32_t partner = 0;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
    if (!TakeExchangeAction(driver.ui, kind, partner, slot, amount)) {
        failure = "tidak ada langkah transaksi";
        return false;
    }
    if (!SendExchange(*driver.connection, kind, partner, slot, amount)) {
        failure = "langkah transaksi " + std::to_string(kind) + " tidak terkirim";
        return false;
    }
    return true;
}

// Sends the queued action and runs frames until `done`; false with the reason in `failure`.
bool RunExchangeAction(DriverSession& driver, const SessionDriverOptions& options, const std::function<bool()>& done,
                       const char* waiting_for, std::string& failure) {
    // Every failing path here fills `failure`, which is what lets RunExchangeStep recognise a
    // refused input by an empty text.
    if (!SendQueuedExchangeAction(driver, failure)) {
        failure = "exchange: " + failure;
        return false;
    }
    if (!driver.RunUntil(options.timeout_ms, done)) {
        failure = std::string("exchange: ") + waiting_for + " tidak datang";
        return false;
    }
    return true;
}

// An exchange with the sample player as a player works it: the request, a stack offered through the picker and
// the amount input, money through the money box, OK; the server's end opens the pop-up and adds a notice line.
bool RunExchangeStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    if (!SendExchange(*driver.connection, kExchangeAsk, kSamplePlayerId, 0, 0) ||
        !driver.RunUntil(options.timeout_ms, [&] {
            return ui.dialog_kind == DialogKind::Exchange && ui.exchange.partner_id == kSamplePlayerId;
        })) {
        failure = "exchange: jendela transaksi tidak terbuka";
        return false;
    }
    std::fprintf(out, "[Driver] exchange: started with %u \"%s\"\n", ui.exchange.partner_id,
                 TerminalText(ui.exchange.partner_name).c_str());

    RunDialogCommand(ui, DialogCommand::Add);
    // Walks down the picker until a slot holds at least 2 pieces, because the step wants the kind
    // of item that asks for an amount. The picker gives slot numbers from 1 with 0 for none, so
    // slot 3 is inventory[2]. The walk ends when a row cannot be highlighted.
    for (std::uint64_t row = 0; row < kPickerRows && HighlightExchangePickerRow(ui, row); ++row) {
        if (ui.exchange_picker_row != 0 && ui.inventory[ui.exchange_picker_row - 1].amount >= 2) break;
    }
    const std::uint8_t slot = ui.exchange_picker_row;
    // The number was copied before the button is pressed, since the press replaces the picker with
    // the amount input. If no stack was found, the last highlighted slot is tried and the dialog
    // kind decides.
    if (slot == 0 || PressFocusedDialogButton(ui) != DialogCommand::Add ||
        ui.dialog_kind != DialogKind::ExchangeAmount) {
        failure = "exchange: pemilih barang tidak membuka jumlah";
        return false;
    }
    HandleTypedText(ui, "5");
    if (!CommitExchangeAmount(ui) ||
        !RunExchangeAction(
            driver, options, [&] { return ui.exchange.own_items.size() == 1; }, "barang yang ditawarkan", failure)) {
        // An empty text means that CommitExchangeAmount refused the input and nothing was sent;
        // otherwise the more exact reason from RunExchangeAction is kept.
        if (failure.empty()) failure = "exchange: jumlah barang ditolak";
        return false;
    }
    std::fprintf(out, "[Driver] exchange: offered 5 of slot %s; the window shows \"%s\"\n",
                 FormatItemSlotLabel(slot).c_str(), TerminalText(ui.exchange.own_items.back().name).c_str());

    OpenExchangeGoldInput(ui);
    HandleTypedText(ui, "500");
    // The same commit serves items and money; which of them it means follows from the input that
    // was opened before.
    if (!CommitExchangeAmount(ui) ||
        !RunExchangeAction(
            driver, options, [&] { return ui.exchange.own_gold == 500; }, "uang yang ditawarkan", failure)) {
        if (failure.empty()) failure = "exchange: jumlah uang ditolak";
        return false;
    }
    std::fprintf(out, "[Driver] exchange: offered %u gold\n", ui.exchange.own_gold);

    RunDialogCommand(ui, DialogCommand::Ok);
    // A pop-up could have another cause, so the partner must be gone as well: id 0 shows that the
    // exchange has ended on the client's side.
    if (!RunExchangeAction(
            driver, options, [&] { return ui.dialog_kind == DialogKind::PopupText && ui.exchange.partner_id == 0; },
            "akhir transaksi", failure)) {
        return false;
    }
    std::fprintf(out, "[Driver] exchange: ended with the pop-up \"%s\"\n", TerminalText(ui.popup_text).c_str());
    // The completion's notice wraps over two lines of the notice log at most.
    for (std::size_t i = ui.notice_log.size() - std::min<std::size_t>(ui.notice_log.size(), 2);
         i < ui.notice_log.size(); ++i) {
        std::fprintf(out, "[Driver] exchange: notice \"%s\"\n", TerminalText(ui.notice_log[i]).c_str());
    }
    return true;
}

void PrintInventorySlot(const UiState& ui, std::FILE* out, std::uint8_t slot) {
    // `slot` counts from 1, so it must not be 0 here.
    const InventorySlot& item = ui.inventory[slot - 1];
    std::fprintf(out, "[Driver] mix: slot %s %s\n", FormatItemSlotLabel(slot).c_str(),
                 item.used ? TerminalText("\"" + item.name + "\" x" + std::to_string(item.amount)).c_str() : "empty");
}

// The item mix as a player works it: the window, a stack picked with an amount, a single item picked, Mix; the
// list goes out as client packet 0x6B and the server's answer changes the inventory.
bool RunMixStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    OpenItemMixDialog(ui);
    RunDialogCommand(ui, DialogCommand::Add);
    // The picker's slot number, copied before the press closes the picker. This first ingredient
    // has to be a stack, which the opened amount input proves.
    const std::uint8_t stack = ui.mix_picker_row;
    if (PressFocusedDialogButton(ui) != DialogCommand::Add || !IsMixAmountInputActive(ui)) {
        failure = "mix: pemilih bahan tidak membuka jumlah";
        return false;
    }
    HandleTypedText(ui, "2");
    if (!CommitMixAmount(ui)) {
        failure = "mix: jumlah bahan ditolak";
        return false;
    }
    RunDialogCommand(ui, DialogCommand::Add);
    const std::uint8_t single = ui.mix_picker_row;
    // The command it returns is not used, since the check below covers the result: a single item
    // goes into the list without an amount input, which leaves the mix window in front with two
    // ingredients.
    PressFocusedDialogButton(ui);
    if (ui.dialog_kind != DialogKind::ItemMix || ui.mix_items.size() != 2) {
        failure = "mix: bahan kedua tidak masuk daftar";
        return false;
    }
    RunDialogCommand(ui, DialogCommand::Ok);
    std::vector<MixEntry> list;
    // Taking the request empties the interface's queue into `list`, so the packet is built from
    // what the window handed over and not from what the step believes it picked.
    if (!TakeMixRequest(ui, list) || !SendFrame(*driver.connection, BuildItemMixRequest(list))) {
        failure = "mix: daftar bahan tidak terkirim";
        return false;
    }
    std::fprintf(out, "[Driver] mix: sent %zu ingredients: slot %s x%u, slot %s x%u\n", list.size(),
                 FormatItemSlotLabel(list[0].slot).c_str(), list[0].amount, FormatItemSlotLabel(list[1].slot).c_str(),
                 list[1].amount);
    // Waits for both effects of the mix: the new item lies in the stack's slot and the single
    // ingredient is gone. Either one alone could be seen while the answer is only half applied.
    if (!driver.RunUntil(options.timeout_ms, [&] {
            return ui.inventory[stack - 1].name == kTestMixedItemName && !ui.inventory[single - 1].used;
        })) {
        failure = "mix: barang baru tidak datang";
        return false;
    }
    PrintInventorySlot(ui, out, stack);
    PrintInventorySlot(ui, out, single);
    std::fprintf(out, "[Driver] mix: notice \"%s\"\n",
                 TerminalText(ui.notice_log.empty() ? "" : ui.notice_log.back()).c_str());
    return true;
}

// The world's layers in the order of the client's frame: the scene with the effects under and on its entities,
// the path of a click walk (the driver walks by steps, so there is none), the effects' overlays, the weather, the
// health bars, the selected target's outline, the speech bubbles, then the darkness of the map's light, or black
// while blind, and over it the name tags and the damage numbers, as the game screen draws them after its
// interface.
void DrawWorldLayers(DriverSession& driver, SDL_Renderer* renderer) {
    WorldState& world = driver.world;
    const std::uint32_t own = GetOwnCharacterId(driver.session);
    // One reading for bubbles and damage numbers, so both are drawn for the same moment.
    const std::uint64_t now = GetUiTicks();
    DrawMapScene(world, renderer, MakeSceneEffectsCallback(driver.effects, renderer, world),
                 MakeActorEffectsCallback(driver.session, driver.effects, renderer, world));
    DrawPathPreview(world, renderer, {});
    DrawEffectOverlays(driver.effects, renderer, &world);
    DrawWeather(renderer, GetWeather(driver.session), GetUiTicks());
    DrawHealthBars(world, renderer, own);
    // Target id 0 means that nothing is selected.
    if (world.target_id != 0) {
        DrawTargetOutline(world, renderer, world.target_id, own, TargetOutlineFlags{.selected = true});
    }
    DrawSpeechBubbles(driver.ui, renderer, world, now, own);
    if (IsBlind(driver.session)) {
        // Only the map view's rectangle is filled, which hides the scene and its bubbles. The name
        // tags and damage numbers drawn after it stay visible.
        const SDL_Rect view{kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &view);
    } else {
        DrawDarknessOverlay(world, renderer, GetMapLightPercent(driver.session), own);
    }
    DrawNameTags(driver.ui, renderer, world, own, 1.0f, 0.0f, 0.0f);
    DrawDamageNumbers(driver.ui, renderer, world, own, now, 1.0f, 0.0f, 0.0f);
}

// The map view as the client's frame would show it, drawn on a software renderer of the logical frame's size.
bool WriteScenePicture(DriverSession& driver, const std::filesystem::path& file, std::FILE* out, std::string& failure) {
    ArgbImage picture;
    bool captured = false;
    {
        // The block bounds the renderer's life. Textures belong to the renderer that made them, so
        // they are released before the block ends; `picture` and `captured` are declared outside
        // because they are needed afterwards.
        OffscreenFrame frame;
        if (frame.renderer != nullptr) {
            SDL_SetRenderDrawColor(frame.renderer, 0, 0, 0, 255);
            SDL_RenderClear(frame.renderer);
            DrawWorldLayers(driver, frame.renderer);
            // Reads the pixels back while the renderer is alive. It stays false if there was no
            // renderer, so one check below covers both failures.
            captured = frame.Capture(picture);
            // The interface's textures and fonts go with the renderer; the interface picture loads them again.
            ReleaseUiTextures(driver.ui);
            ReleaseWorldTextures(driver.view);
            DestroyTextures(driver.effects.frame_textures);
        }
    }
    if (!captured) {
        failure = std::string("scene: gambar tidak dapat dibuat: ") + SDL_GetError();
        return false;
    }
    if (!WriteArgbImagePng(file, picture, failure)) {
        failure = "scene: " + failure;
        return false;
    }
    // The ids, boxes, bubbles and tags printed from here on were left behind by the drawing above,
    // so this output describes the picture just written. An own hit box without width or height
    // means that the character was not drawn.
    const WorldState& world = driver.world;
    std::fprintf(
        out, "[Driver] scene: %zu entities drawn, own character %s, %zu creatures and %zu characters held; %s\n",
        world.drawn_entity_ids.size(), world.local_hit_box.w > 0 && world.local_hit_box.h > 0 ? "drawn" : "not drawn",
        GetCreatureCount(world), GetCharacterCount(world), TerminalText(file.string()).c_str());
    for (std::uint32_t id : world.drawn_entity_ids) {
        // Looked up with `at`, which throws for an id without a box: each drawn entity is expected
        // to have one.
        const ScreenRect& box = world.entity_hit_boxes.at(id);
        std::fprintf(out, "[Driver] scene: id=0x%08X box %d,%d %dx%d\n", id, box.x, box.y, box.w, box.h);
    }
    const ScreenRect& own = world.local_hit_box;
    std::fprintf(out, "[Driver] scene: own character box %d,%d %dx%d\n", own.x, own.y, own.w, own.h);
    for (const SDL_Rect& bubble : GetBubbleLayoutList(driver.ui)) {
        std::fprintf(out, "[Driver] scene: bubble %d,%d %dx%d\n", bubble.x, bubble.y, bubble.w, bubble.h);
    }
    const NameTagList& tags = driver.ui.name_tags;
    // Goes by the list's own count, which may be less than the room the list has.
    for (std::size_t index = 0; index < tags.count; ++index) {
        const NameTag& tag = tags.tags[index];
        std::fprintf(out, "[Driver] scene: name id=0x%08X '%s' at %d,%d width %d colour %08X\n", tag.entity_id,
                     TerminalText(tag.name).c_str(), tag.x, tag.y, tag.width, tag.colour);
    }
    return true;
}

// The user list as the user-list button asks for it: the dialog opens, request 0x18 goes out and the server's list
// fills it; prints the counts, the chosen nation and each column's first names.
bool RunUserListStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    OpenUserListDialog(ui);
    // Counted before the request, so a list that came earlier does not pass for the answer.
    const std::uint64_t before = driver.received[0x36];
    if (!SendUserListRequest(*driver.connection)) {
        failure = "userlist: permintaan 0x18 tidak terkirim";
        return false;
    }
    if (!driver.RunUntil(options.timeout_ms, [&] { return driver.received[0x36] > before; })) {
        failure = "userlist: daftar pengguna tidak datang";
        return false;
    }
    // The test for an empty list keeps the remainder from dividing by 0, and the remainder keeps
    // the index inside the list: index 5 with 3 filters gives entry 2. Nation 0 is printed when
    // there are no filters.
    const std::uint8_t nation = ui.user_list_filters.empty()
                                    ? 0
                                    : ui.user_list_filters[ui.user_list_filter_index % ui.user_list_filters.size()];
    std::fprintf(out, "[Driver] userlist: %zu entries of %u, %zu nations, nation %u chosen, kind %u open\n",
                 ui.user_list.size(), ui.user_list_total, ui.user_list_filters.size(), nation,
                 static_cast<unsigned>(ui.dialog_kind));
    for (std::size_t column = 0; column < kUserListColumnCount; ++column) {
        const std::span<const UserListEntry* const> entries = GetUserListColumn(ui, column);
        std::string first;
        // At most three names per column, so the output stays short for a long list.
        for (std::size_t i = 0; i < std::min<std::size_t>(entries.size(), 3); ++i) {
            first += (i == 0 ? "" : ", ") + entries[i]->name;
        }
        std::fprintf(out, "[Driver] userlist: column %zu: %zu names (%s)\n", column + 1, entries.size(),
                     TerminalText(first).c_str());
    }
    return true;
}

// "/wm" opens the world map; Right moves to destination 1, Enter chooses it, the choice is taken and sent as 0x3F
// the way the frame loop does; the server's new map arrives with the player on the destination's cell.
bool RunWorldMapStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    const std::uint64_t before = driver.received[0x2E];
    if (!SendChat(*driver.connection, "/wm", 0) || !driver.RunUntil(options.timeout_ms, [&] {
            return driver.received[0x2E] > before && GetDialogKind(ui) == DialogKind::WorldMap;
        })) {
        failure = "worldmap: peta dunia tidak terbuka";
        return false;
    }
    std::fprintf(out, "[Driver] worldmap: \"%s\" %dx%d with %zu destinations\n",
                 TerminalText(ui.world_map_name).c_str(), ui.world_map_width, ui.world_map_height,
                 ui.world_map_destinations.size());
    std::uint16_t map = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    // The order is fixed: move the selection, confirm it, then take the choice. The chain stops at
    // the first part that fails, so `map`, `x` and `y` are used only after a choice was handed
    // over.
    if (!MoveWorldMapSelection(ui, 1, 0) || ui.world_map_selected != 1 || !ConfirmWorldMapTravel(ui) ||
        !TakeWorldMapTravel(ui, map, x, y)) {
        failure = "worldmap: tujuan 1 tidak dapat dipilih";
        return false;
    }
    // A reference into the interface's list, used only for the line printed below and before any
    // further frame could replace the list.
    const std::string& name = ui.world_map_destinations[1].name;
    if (!SendFrame(*driver.connection, BuildWorldMapWarpRequest(map, x, y))) {
        failure = "worldmap: pilihan 0x3F tidak terkirim";
        return false;
    }
    std::fprintf(out, "[Driver] worldmap: chose destination 1 \"%s\": map %u cell %u,%u; dialog %s\n",
                 TerminalText(name).c_str(), map, x, y, GetDialogKind(ui) == DialogKind::None ? "closed" : "open");
    const MapGrid& grid = driver.view.map_grid;
    // Map number, cells and position arrive separately, so the number alone would end the wait on
    // a map that is still loading. `grid` refers to the view's own grid and therefore shows the
    // new map's size in each check.
    if (!driver.RunUntil(options.timeout_ms, [&] {
            return static_cast<std::uint16_t>(driver.session.map_id) == map && !grid.cells.empty() &&
                   grid.received_count == grid.cells.size() && driver.world.local.x == x && driver.world.local.y == y;
        })) {
        failure = "worldmap: map " + std::to_string(map) + " tidak datang dengan pemain di " + std::to_string(x) + "," +
                  std::to_string(y);
        return false;
    }
    std::fprintf(out, "[Driver] worldmap: now on map %u \"%s\" %dx%d at %d,%d\n", map,
                 TerminalText(driver.ui.map_name).c_str(), grid.width, grid.height, driver.world.local.x,
                 driver.world.local.y);
    return true;
}

// The frame loop's dialog answer: what TakeNpcDialogReply hands over goes out as its client packet.
bool SendNpcDialogReply(DriverSession& driver, std::FILE* out, const char* step, std::string& failure) {
    // The interface chooses the opcode along with the payload, so menus, buy lists and other
    // dialogs all go through this one function.
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
    if (!TakeNpcDialogReply(driver.ui, opcode, payload)) {
        failure = std::string(step) + ": tidak ada jawaban dialog";
        return false;
    }
    if (!SendFrame(*driver.connection, BuildPacketFrame(opcode, payload))) {
        failure = std::string(step) + ": jawaban dialog tidak terkirim";
        return false;
    }
    std::fprintf(out, "[Driver] %s: sent 0x%02X with %zu bytes: %s\n", step, opcode, payload.size(),
                 FormatHexBytes(payload).c_str());
    return true;
}

// A click on the guard opens its menu; Down selects "Beli", which is confirmed and answered; the buy list arrives
// and its third row is selected (the list stays open for --png and npc-buy).
bool RunNpcStep(DriverSession& driver, const SessionDriverOptions& options, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    if (!SendClick(*driver.connection, kTestNpcGuardId)) {
        failure = "npc: klik tidak terkirim";
        return false;
    }
    if (!driver.RunUntil(options.timeout_ms, [&] { return GetDialogKind(ui) == DialogKind::NpcMenu; })) {
        failure = "npc: menu penjaga tidak datang";
        return false;
    }
    std::fprintf(out, "[Driver] npc: menu of 0x%08X \"%s\" with %zu options\n", ui.npc_id,
                 TerminalText(ui.npc_dialog_text).c_str(), ui.npc_menu_rows.size());
    // A selection of -1 stands for no row, so one move down lands on row 0, which the next line
    // expects to be "Beli".
    MoveListSelection(ui, 1);
    // Copied before the choice is confirmed, because the buy list that answers it takes the menu's
    // place.
    const std::string chosen = ui.npc_selected_row == 0 && !ui.npc_menu_rows.empty() ? ui.npc_menu_rows[0] : "";
    if (chosen != "Beli" || !ConfirmNpcMenuSelection(ui)) {
        failure = "npc: \"Beli\" tidak terpilih";
        return false;
    }
    std::fprintf(out, "[Driver] npc: chose \"%s\"\n", TerminalText(chosen).c_str());
    if (!SendNpcDialogReply(driver, out, "npc", failure)) return false;
    if (!driver.RunUntil(options.timeout_ms, [&] { return GetDialogKind(ui) == DialogKind::MerchantBuy; })) {
        failure = "npc: daftar beli tidak datang";
        return false;
    }
    // From no selection (-1) three moves go through 0 and 1 to row 2, the third one. `at` below
    // throws if no row is selected, since -1 becomes a huge index.
    for (int i = 0; i < 3; ++i) MoveListSelection(ui, 1);
    const MerchantRow& row = ui.merchant_rows.at(static_cast<std::size_t>(ui.npc_selected_row));
    std::fprintf(out, "[Driver] npc: buy list of %zu rows, portrait %s; row %lld \"%s\" price %u: %s\n",
                 ui.merchant_rows.size(), ui.npc_portrait_is_character ? "character" : "sprite",
                 static_cast<long long>(ui.npc_selected_row), TerminalText(row.name).c_str(), row.price,
                 TerminalText(GetSelectedMerchantItemDetail(ui)).c_str());
    return true;
}

// The selected row of the open buy list is opened: the buy answer goes out with the row's name.
bool RunNpcBuyStep(DriverSession& driver, const SessionDriverOptions&, std::FILE* out, std::string& failure) {
    UiState& ui = driver.ui;
    // Depends on the list that RunNpcStep leaves open and selected, so "npc" has to come before
    // "npc-buy" on the command line, with no step in between that closes the dialog.
    if (GetDialogKind(ui) != DialogKind::MerchantBuy || ui.npc_selected_row < 0) {
        failure = "npc-buy: tidak ada baris terpilih di daftar beli (jalankan --do npc dahulu)";
        return false;
    }
    const std::string name = ui.npc_menu_rows.at(static_cast<std::size_t>(ui.npc_selected_row));
    if (!ConfirmNpcMenuSelection(ui)) {
        failure = "npc-buy: baris tidak terbuka";
        return false;
    }
    std::fprintf(out, "[Driver] npc-buy: opened \"%s\"\n", TerminalText(name).c_str());
    // Ends once the answer is sent, without waiting for the server's reaction; what comes back is
    // applied by the frames that run later.
    return SendNpcDialogReply(driver, out, "npc-buy", failure);
}

using DriverStep = bool (*)(DriverSession&, const SessionDriverOptions&, std::FILE*, std::string&);

// All steps share one signature so that they fit into one table, which is why RunNpcBuyStep takes
// options it does not use. A row here is enough to make a step known to both the option parser and
// the run.
struct DriverStepRow {
    const char* name;
    DriverStep run;
};

// Every step --do can name. Later work adds its own.
constexpr DriverStepRow kDriverSteps[] = {
    {"status", RunStatusStep},
    {"profile", RunProfileStep},
    {"market", RunMarketStep},
    {"popup", RunPopupStep},
    {"paper", RunPaperStep},
    {"whisper", RunWhisperStep},
    {"throw", RunThrowStep},
    {"options", RunOptionsStep},
    {"boards", RunBoardsStep},
    {"mail", RunMailStep},
    {"mail-send", RunMailSendStep},
    {"userlist", RunUserListStep},
    {"worldmap", RunWorldMapStep},
    {"npc", RunNpcStep},
    {"npc-buy", RunNpcBuyStep},
    {"exchange", RunExchangeStep},
    {"mix", RunMixStep},
};

// Used twice: ParseSessionDriverOptions rejects a name that gives nullptr, and RunSessionDriver
// then calls the result without testing it. Options filled in another way must hold only names of
// the table.
DriverStep FindDriverStep(const std::string& name) {
    for (const DriverStepRow& row : kDriverSteps) {
        if (name == row.name) return row.run;
    }
    return nullptr;
}

struct DriverPageRow {
    const char* name;
    SidePanelMode mode;
};

// Apart from the steps, although "profile" and "status" stand in both tables: --do profile runs a
// step, while --page profile chooses the page shown on the picture.
constexpr DriverPageRow kDriverPages[] = {
    {"items", SidePanelMode::Items},
    {"spells", SidePanelMode::Spells},
    {"equipments", SidePanelMode::Equipments},
    {"profile", SidePanelMode::Profile},
    {"status", SidePanelMode::CharacterStatus},
    {"legends", SidePanelMode::Legends},
};

// The pointer leads into a constant table and stays valid for the whole run; nullptr stands for an
// unknown name.
const DriverPageRow* FindDriverPage(const std::string& name) {
    for (const DriverPageRow& row : kDriverPages) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// Shows the page and prints what its text box holds.
void ShowDriverPage(DriverSession& driver, const std::string& name, std::FILE* out) {
    UiState& ui = driver.ui;
    // Dereferenced without a test, since the parser lets only names of kDriverPages through.
    SetSidePanelMode(ui, FindDriverPage(name)->mode);
    // After a profile step the pages can belong to the other player, so the output says whose data
    // is on the picture.
    const std::string whose =
        ui.profile_is_other ? "profile " + std::to_string(GetProfilePlayerId(ui)) : std::string("own character");
    std::fprintf(out, "[Driver] page: %s of %s\n", name.c_str(), whose.c_str());
    for (const SpellDuration& duration : ui.spell_durations) {
        std::fprintf(out, "[Driver] page: spell \"%s\" running\n", TerminalText(duration.name).c_str());
    }
}

// Accepts only a text that is a number from end to end: "80x" fails because reading stops before
// the end, "+5" because from_chars takes no plus sign, and a number too large for int by its error
// code. `value` changes only on success.
bool ParseNumber(const char* text, int low, int high, int& value) {
    const char* end = text + std::char_traits<char>::length(text);
    int parsed = 0;
    const auto [ptr, ec] = std::from_chars(text, end, parsed);
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

}  // namespace

int RunSessionDriver(const SessionDriverOptions& options, std::FILE* out, std::FILE* err) {
    // Held on the heap at one address, as its callbacks need, and destroyed on every return, so
    // the early exits need no clean-up of their own.
    auto driver = std::make_unique<DriverSession>(options, err);
    std::string error;
    // The data folder stands in when no effects folder was given; with neither, no effects are
    // loaded. Both sides are members of `options`, so the reference does not outlive what it
    // names.
    const std::filesystem::path& effects_folder =
        options.effects_folder.empty() ? options.data_root : options.effects_folder;
    if (!effects_folder.empty() && !LoadEffects(driver->effects, effects_folder, error)) {
        return Fail(err, error);
    }
    if (!options.data_root.empty()) {
        WorldState& world = driver->world;
        // Called back by the catalogue with a cell: the entities are dropped and the own character
        // is put there. Loading happens before the login, so no entity from the server can be lost
        // by it.
        const AssetHandOverCallback hand_over = [&world](WorldView&, std::int32_t x, std::int32_t y) {
            ClearEntities(world);
            SetLocalPosition(world, x, y);
        };
        if (!LoadAssetCatalogue(driver->view, options.data_root, GetCharacterDataPath({}, options.data_root), {}, error,
                                hand_over)) {
            return Fail(err, error);
        }
        if (!LoadInterfaceAssets(driver->ui, options.data_root, error)) return Fail(err, error);
    }
    // Only begins the login. Its result and everything up to the finished map arrive during the
    // frames of the wait below, which share a single timeout.
    if (!StartLogin(*driver->connection, options.host, options.port, options.user, options.password, error)) {
        return Fail(err, error);
    }
    if (!driver->RunUntil(options.timeout_ms, [&] { return driver->WorldArrived(); })) {
        std::uint8_t code = 0;
        std::string message;
        // A refusal by the server explains the missing world better than the connection's status
        // does, so it is looked for first. Code 0 is not a refusal and leads to the general
        // message.
        if (TakeLoginResult(*driver->connection, code, message) && code != 0) return Fail(err, "log in: " + message);
        return Fail(err, "map dan dunia tidak lengkap: " + GetConnectionStatusText(*driver->connection));
    }
    std::fprintf(out, "[Driver] logged in as %s; map and world received\n", TerminalText(options.user).c_str());
    std::fflush(out);  // progress is read while the driver runs
    if (options.stay_ms > 0) {
        // The condition never holds, so the wait lasts the whole time and returns false in any
        // case. Only the socket tells whether the connection survived it.
        driver->RunUntil(options.stay_ms, [] { return false; });
        if (!IsSocketOpen(*driver->connection)) {
            return Fail(err, "koneksi putus: " + GetConnectionStatusText(*driver->connection));
        }
        std::fprintf(out, "[Driver] stayed %d ms; %llu packets applied\n", options.stay_ms,
                     static_cast<unsigned long long>(driver->Counter(SessionCounter::Packets)));
        std::fflush(out);
    }

    // Noted after the stay and before the walk, because the server may have moved the character in
    // the meantime.
    const std::int32_t start_x = driver->world.local.x;
    const std::int32_t start_y = driver->world.local.y;
    // Also computed for 0 steps, where it is empty. That counts as a failure only if a walk was
    // asked for.
    const std::vector<MapPoint> route = ChooseRoute(driver->world, options.steps);
    if (options.steps > 0) {
        if (route.empty())
            return Fail(err, "tidak ada jalan dari " + std::to_string(start_x) + "," + std::to_string(start_y));
        if (!WalkRoute(*driver, route, options.timeout_ms, error)) return Fail(err, error);
        std::fprintf(out, "[Driver] walked %zu steps from %d,%d to %d,%d, every one confirmed\n", route.size(), start_x,
                     start_y, driver->world.local.x, driver->world.local.y);
    }

    if (!SendChat(*driver->connection, options.say, 0)) return Fail(err, "baris obrolan tidak terkirim");
    // Proves the way there and back: the bubble exists only because the server returned the line
    // as speech of the own character.
    if (!driver->RunUntil(options.timeout_ms, [&] { return HasOwnSpeech(*driver, options.say); })) {
        return Fail(err, "obrolan tidak kembali sebagai percakapan");
    }
    std::fprintf(out, "[Driver] said \"%s\"; it came back as speech\n", TerminalText(options.say).c_str());

    // Runs in the order of the command line, and a name may come more than once. The first failure
    // ends the run before the pictures and the summary.
    for (const std::string& name : options.steps_after) {
        std::string failure;
        if (!FindDriverStep(name)(*driver, options, out, failure)) return Fail(err, failure);
    }
    // After the steps, so the scene shows the world as they left it, including a new map from the
    // worldmap step.
    if (!options.scene_png.empty()) {
        std::string failure;
        if (!WriteScenePicture(*driver, options.scene_png, out, failure)) return Fail(err, failure);
    }

    if (!options.png.empty()) {
        // Whatever the server sent in the meantime (the countdown's next second) is on the picture too.
        driver->Frame();
        // Set after the last frame, so no packet can switch the page again before the picture is
        // drawn.
        if (!options.page.empty()) ShowDriverPage(*driver, options.page, out);
        if (!WriteInterfacePicture(driver->ui, driver->world, options.data_root, options.png, error)) {
            return Fail(err, "png: " + error);
        }
        std::fprintf(out, "[Driver] png: the game screen's interface written to %s\n",
                     TerminalText(platform::PathText(options.png)).c_str());
    }

    PrintSummary(*driver, out);
    Logout(*driver->connection);
    // Checked last and over the whole session: a packet that could not be applied makes the run
    // fail even if all steps passed. The summary is out by then, so its counters can help to find
    // the cause.
    if (const std::uint64_t failed = driver->Counter(SessionCounter::FailedPackets); failed != 0) {
        return Fail(err, std::to_string(failed) + " packet server tidak dapat diterapkan");
    }
    return 0;
}

bool ParseSessionDriverOptions(int argc, const char* const* argv, SessionDriverOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Every option takes a value, so a lone last word is an error, whether its name is known
        // or not.
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // Taken as it stands, even if it looks like an option: "--user --port" sets the user name
        // to "--port".
        const char* value = argv[++i];
        int number = 0;
        // Names with a checked value match only when the value passes. Otherwise the chain falls
        // through to its end, so "--port 70000" is reported as a bad option together with its
        // value, just like an unknown name.
        if (option == "--server") {
            options.host = value;
        } else if (option == "--port" && ParseNumber(value, 1, 65535, number)) {
            options.port = static_cast<std::uint16_t>(number);
        } else if (option == "--user") {
            options.user = value;
        } else if (option == "--password") {
            options.password = value;
        } else if (option == "--maps") {
            options.maps_folder = platform::PathFromText(value);
        } else if (option == "--steps" && ParseNumber(value, 0, 100, number)) {
            options.steps = number;
        } else if (option == "--say") {
            options.say = value;
        } else if (option == "--timeout-ms" && ParseNumber(value, 1, 600000, number)) {
            options.timeout_ms = number;
        } else if (option == "--effects") {
            options.effects_folder = platform::PathFromText(value);
        } else if (option == "--stay-ms" && ParseNumber(value, 0, 600000, number)) {
            options.stay_ms = number;
        } else if (option == "--data-root") {
            options.data_root = platform::PathFromText(value);
        } else if (option == "--scene-png") {
            options.scene_png = platform::PathFromText(value);
        } else if (option == "--do" && FindDriverStep(value) != nullptr) {
            // The only option that adds up; for the others the last value given counts.
            options.steps_after.emplace_back(value);
        } else if (option == "--png") {
            options.png = platform::PathFromText(value);
        } else if (option == "--page" && FindDriverPage(value) != nullptr) {
            options.page = value;
        } else {
            error = "bad option " + option + " " + value;
            return false;
        }
    }
    // Port 0 stands for a missing one, as --port accepts nothing below 1.
    if (options.port == 0 || options.user.empty() || options.password.empty() || options.maps_folder.empty()) {
        error = "--port, --user, --password and --maps are required";
        return false;
    }
    // The requirements form a chain: a page needs the picture and the picture needs the data
    // folder. The scene picture is not held to this.
    if (!options.png.empty() && options.data_root.empty()) {
        error = "--png needs --data-root";
        return false;
    }
    if (!options.page.empty() && options.png.empty()) {
        error = "--page needs --png";
        return false;
    }
    return true;
}
