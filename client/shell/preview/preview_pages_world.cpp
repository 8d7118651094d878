// The world scene and effect pages: creatures that are hit, act or die, floating damage numbers, spell effects
// at one moment of their animation, villagers under a dark map light with a candle, NPCs for Tab targeting, the
// blind state, and the scene the controls and interaction pages share.
#include <array>
#include <string>
#include <string_view>

#include "client/data/sprites/running_effects.h"
#include "client/screens/dialogs/settings_dialog_input.h"
#include "client/session/connection/payload_io.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/preview/preview_page_setups.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::uint32_t kWorldOwnId = 8192;
constexpr std::uint32_t kWorldOtherPlayerId = 4099;
constexpr std::uint32_t kMobId = 4097;
// The ten villagers get the ids 0x40000010 to 0x40000019, clear of the other ids used here.
constexpr std::uint32_t kVillagerBase = 0x40000010;
// Target numbers run from 1 to 7, so the ids are 0x3101 to 0x3107.
constexpr std::uint32_t kTargetBase = 0x3100;
// The slots of the first, a middle and the last page.
constexpr std::array<std::uint8_t, 3> kPageEndSlots = {1, 26, 52};

// A failed packet does not stop the set-up: the error text goes to page.error and the caller
// carries on with its next step.
void SendWorld(PreviewPage& page, std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
    ApplySamplePacket(page.session, opcode, payload, page.error);
}

// 0x13: id, kind, percent and the amount shown over the entity.
std::vector<std::uint8_t> HealthPayload(std::uint32_t id, std::uint8_t kind, std::uint8_t percent,
                                        std::uint32_t amount) {
    // Ten bytes with the high byte first: id 4099, kind 33, 67 percent and amount 12345 give 00 00
    // 10 03 21 43 00 00 30 39.
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, id);
    payload.insert(payload.end(), {kind, percent});
    AppendBe32(payload, amount);
    return payload;
}

// 0x08 of twelve bytes; byte 2 set makes the local character blind.
std::vector<std::uint8_t> BlindStatusPayload(bool blind) {
    std::vector<std::uint8_t> payload(12, 0);
    payload[2] = blind ? 1 : 0;
    return payload;
}

// Run before a scene sets its own spells, so that none of the base state's spells remain beside
// them.
void ClearSpellSlots(UiState& ui) {
    for (std::uint8_t slot = 1; slot <= kSlotCount; ++slot) ClearSpellSlot(ui, slot);
}

// The creature of the mob pages, re-added so that nothing of an earlier one stays.
void AddMob(PreviewPage& page) {
    RemoveEntity(page.world, kMobId);
    AddSampleCreature(page.world, {kMobId, 1, 0, 14, 0, 2, ""});
}

// Overwrites two bytes with the high one first, so 300 becomes 01 2C. It does not grow the
// payload, which must already hold at least at + 2 bytes.
void PutU16At(std::vector<std::uint8_t>& payload, std::size_t at, std::uint16_t value) {
    payload[at] = static_cast<std::uint8_t>(value >> 8);
    payload[at + 1] = static_cast<std::uint8_t>(value);
}

// The sample NPC look (0x33) moved to (dx, dy) from the local character's cell.
std::vector<std::uint8_t> NpcLookAt(const WorldState& world, std::int32_t dx, std::int32_t dy) {
    // The cell takes bytes 0 to 3, x before y. A sum below zero would wrap, -1 becoming 65535, so
    // the local character needs enough room to the left and above for the offsets used.
    std::vector<std::uint8_t> payload = BuildSampleNpcLookPacket();
    PutU16At(payload, 0, static_cast<std::uint16_t>(GetLocalCellX(world) + dx));
    PutU16At(payload, 2, static_cast<std::uint16_t>(GetLocalCellY(world) + dy));
    return payload;
}

}  // namespace

// The first three pages work on players and return early. The rest share the creature, which must
// be in the world before a packet names its id.
bool SetUpDamagePage(PreviewPage& page) {
    const std::string_view name = page.name;
    if (name == "damage") {
        // Both numbers are added at the same moment to the same character, without a packet, so
        // the page shows how two of them share the space.
        AddDamageNumber(page.ui, kWorldOwnId, 900, 33);
        AddDamageNumber(page.ui, kWorldOwnId, 1234, 33);
        return true;
    }
    if (name == "health") {
        SendWorld(page, 0x13, HealthPayload(kWorldOtherPlayerId, 33, 67, 12345));
        return true;
    }
    if (name == "miss") {
        SendWorld(page, 0x13, HealthPayload(kWorldOtherPlayerId, 1, 67, 0));
        return true;
    }
    AddMob(page);
    if (name == "mobdeath") {
        // Health falls to 0 first, then 0x0E names the creature. BuildOwnIdPayload merely packs
        // the id it is given, here not the own one. The half second that follows shows the death
        // partway.
        SendWorld(page, 0x13, HealthPayload(kMobId, 0, 0, 4321));
        SendWorld(page, 0x0E, BuildOwnIdPayload(kMobId));
        AdvanceWorld(page.world, 0.5f);
        return true;
    }
    SendWorld(page, 0x13, HealthPayload(kMobId, 0, 67, 4321));
    if (name == "mobaction" || name == "mobhit") {
        std::vector<std::uint8_t> action;
        AppendBe32(action, kMobId);
        // After the four id bytes come the action, its duration and two zero bytes, nine bytes in
        // all. A duration of 20 means 200 milliseconds, so the step of 0.1 seconds below stops
        // halfway through the action.
        action.push_back(static_cast<std::uint8_t>(name == "mobhit" ? 25 : 1));
        AppendBe16(action, 20);  // tens of milliseconds
        action.insert(action.end(), {0, 0});
        SendWorld(page, 0x1A, action);
        AdvanceWorld(page.world, 0.1f);
    }
    return true;
}

bool SetUpEffectPage(PreviewPage& page) {
    struct EffectMoment {
        std::string_view page;
        std::uint32_t effect;
        // Kept unsigned in the table and cast when the effect starts: 0xFFFF arrives there as -1.
        std::uint16_t seconds;
        std::uint32_t advance_ms;
    };
    // Effect 107 appears twice with different times, since its two pages show separate moments of
    // one animation.
    static constexpr EffectMoment kMoments[] = {
        {"effect115", 115, 0xFFFF, 220},
        {"effect107front", 107, 0, 220},
        {"effect107back", 107, 0, 900},
        {"effect247", 247, 0xFFFF, 120},
    };
    // Page names are unique in the table, so at most one effect starts. A name without an entry
    // starts none and still counts as set up.
    for (const EffectMoment& moment : kMoments) {
        if (page.name != moment.page) continue;
        StartEffectOnEntity(page.effects, moment.effect, kWorldOwnId, static_cast<std::int16_t>(moment.seconds));
        AdvanceEffects(page.effects, moment.advance_ms);
    }
    return true;
}

bool SetUpVillagerPage(PreviewPage& page) {
    const std::string_view name = page.name;
    WorldState& world = page.world;
    EmptyPreviewWorld(world);
    static constexpr std::string_view kName = "Penduduk";
    for (std::int32_t a = 0; a < 10; ++a) {
        // Places two rows of five: a / 5 is the row, and the columns lie at -4, -2, 0, 2 and 4.
        // Villager 7 gets x = 14 - 10 - 4 = 0 and y = 3 - 4 = -1, right above the local character.
        std::vector<std::uint8_t> payload = NpcLookAt(world, 2 * a - 10 * (a / 5) - 4, 3 * (a / 5) - 4);
        const auto cycle = static_cast<std::uint8_t>(a % 16);
        payload[4] = static_cast<std::uint8_t>(a % 4);
        const std::uint32_t id = kVillagerBase + static_cast<std::uint32_t>(a);
        // The id goes into bytes 5 to 8 with the high byte first, so villager 3 gets 40 00 00 13.
        // Each needs an id of its own to stand as a separate entity.
        for (int b = 0; b < 4; ++b) payload[5 + b] = static_cast<std::uint8_t>(id >> (24 - 8 * b));
        payload[16] = static_cast<std::uint8_t>(a % 9);
        payload[18] = cycle;
        // The two-byte values step by 9 and 8 to vary the looks: villager 3 gets 28 here and 25 at
        // byte 24. Bytes 23 and 26 lie just behind these pairs and are not overwritten by them.
        PutU16At(payload, 21, static_cast<std::uint16_t>(9 * a + 1));
        payload[23] = cycle;
        PutU16At(payload, 24, static_cast<std::uint16_t>(8 * a + 1));
        payload[26] = cycle;
        // Cuts or pads the sample to 55 bytes, which removes anything behind byte 54. That byte
        // then holds the new name's length, 8, and the name follows it. Without the cut, the name
        // would land behind leftover bytes.
        payload.resize(55);
        payload[54] = static_cast<std::uint8_t>(kName.size());
        payload.insert(payload.end(), kName.begin(), kName.end());
        SendWorld(page, 0x33, payload);
    }
    if (name == "halloween-penduduk-dark" || name == "halloween-penduduk-candle" ||
        name == "halloween-penduduk-candle-blind") {
        // A map that loads nothing: only its size and light count here.
        SetMapLoaderCallback(page.session, [](std::int16_t, std::uint16_t, std::uint16_t, const std::string&,
                                              std::string&) { return true; });
        // Sent after the loader has been replaced, because handling a map packet may call it. The
        // two pairs 0, 40 give a size of 40 by 40.
        SendWorld(page, 0x15, {2, 34, 0, 40, 0, 40, 0, 0, 0, 0, 46});
        // The dark page keeps the weapon it has; both candle pages get look 234. Blindness comes
        // last, on top of the finished scene.
        if (name != "halloween-penduduk-dark") SetLocalWeaponLook(world, WeaponKind::Sword, 234, 0);
        if (name == "halloween-penduduk-candle-blind") SendWorld(page, 0x08, BlindStatusPayload(true));
    }
    return true;
}

bool SetUpNpcTabPage(PreviewPage& page) {
    const std::string_view name = page.name;
    // Emptying the world and the spell slots leaves the one NPC added below, and for
    // "tab-npc-spell" the one spell in slot 1.
    EmptyPreviewWorld(page.world);
    ClearSpellSlots(page.ui);
    if (name == "tab-npc-human") {
        SendWorld(page, 0x33, NpcLookAt(page.world, 1, 0));
    } else {
        std::vector<std::uint8_t> spawn =
            BuildSampleNpcSpawnPacket(static_cast<std::uint16_t>(GetLocalCellX(page.world) + 1),
                                      static_cast<std::uint16_t>(GetLocalCellY(page.world)));
        // The entry's id (after the count and the cell) becomes the temporary id 0xD0001234.
        if (name == "tab-npc-temp") {
            // These are the bytes D0 00 12 34 in decimal. They replace bytes 6 to 9 before the
            // packet is sent, so its length stays the same.
            const std::uint8_t temporary[] = {208, 0, 18, 52};
            std::copy(std::begin(temporary), std::end(temporary), spawn.begin() + 6);
        }
        SendWorld(page, 0x07, spawn);
    }
    if (name == "tab-npc-spell") {
        SetSpellSlot(page.ui, 1, 2, "Silence", "Target?");
        BeginSpellTargetPrompt(page.ui, 1, false);
    } else if (name == "tab-npc-chat") {
        BeginChatInput(page.ui, false);
    }
    return true;
}

bool SetUpBlindPage(PreviewPage& page) {
    SendWorld(page, 0x08, BlindStatusPayload(true));
    // Blindness is set and then lifted, so the page shows the state after recovery and not that of
    // a character who was never blind.
    if (page.name == "blind-clear") SendWorld(page, 0x08, BlindStatusPayload(false));
    return true;
}

bool SetUpSharedControlsScene(PreviewPage& page) {
    const std::string_view name = page.name;
    WorldState& world = page.world;
    UiState& ui = page.ui;
    SendWorld(page, 0x05, BuildOwnIdPayload(kWorldOwnId));

    const std::vector<CharacterEntity>& characters = GetCharacters(world);
    // The model is a copy, taken before the world is emptied: characters refers to the world's own
    // list, whose first entry would be gone afterwards. If the list is empty, a newly constructed
    // character serves instead.
    const CharacterEntity model = characters.empty() ? ConstructCharacterEntity() : characters.front();
    EmptyPreviewWorld(world);
    struct Target {
        std::uint32_t n;
        std::int32_t dx;
        std::int32_t dy;
    };
    // Target 3 stands two rows above the own character and target 4 right below it: a figure of either profile
    // keeps a strip of the own character between them where the mouse picks it.
    static constexpr Target kTargets[] = {{5, 3, 0},  {6, -3, 0}, {7, -1, 2}, {4, 0, 1},
                                          {3, 0, -2}, {2, 1, 0},  {1, -1, 0}};
    // Targets are added in table order, starting with 5, while their ids follow n. The order of
    // adding and the order of ids therefore differ.
    for (const Target& target : kTargets) {
        CharacterEntity record = model;
        record.id = kTargetBase + target.n;
        record.name = "Target " + std::to_string(target.n);
        record.name_present = true;
        record.x = GetLocalCellX(world) + target.dx;
        record.y = GetLocalCellY(world) + target.dy;
        // The previous cell equals the current one, so a target stands still and does not appear
        // to walk in from the model's place.
        record.previous_x = record.x;
        record.previous_y = record.y;
        AddOrUpdateCharacter(world, record);
    }

    ClearSpellSlots(ui);
    // By the letters of the spell prefix pages, slots 1, 26 and 52 are a, z and Z.
    for (const std::uint8_t slot : kPageEndSlots) SetSpellSlot(ui, slot, 2, "Target spell", "Target?");

    if (name == "controls-macro-z" || name == "controls-macro-upper") {
        OpenMacroDialog(ui, false);
        if (name == "controls-macro-upper") {
            // The click is placed relative to the open dialog and comes before the typing, so the
            // upper-case letter goes to the place it selects.
            const SDL_Rect dialog = GetDialogRect(ui);
            ClickSettingsDialog(ui, dialog.x + 150, dialog.y + 111);
        }
        HandleTypedText(ui, name == "controls-macro-z" ? "z" : "Z");
        CloseActiveDialog(ui);
    }
    const auto item = [&ui](std::uint8_t slot, std::string text) {
        SetInventorySlot(ui, slot, 1, 0, std::move(text), 1, 0, "");
    };
    if (name.starts_with("controls-group-")) {
        std::string group = "Group Member [15/15]\n";
        // Gives "* P1 (Mage)" and then "  P2 (Mage)" up to P15. Both prefixes are two characters
        // wide, so the names line up.
        for (int n = 1; n <= 15; ++n) group += (n == 1 ? "* P" : "  P") + std::to_string(n) + " (Mage)\n";
        SendWorld(page, 0x39, BuildSampleSelfProfilePacket(group, 0));
        SetSidePanelMode(ui, SidePanelMode::CharacterStatus);
    } else if (name == "controls-userlist") {
        // The slots match the letters in the names: w is 23, and W is 27 + 22 = 49. In the same
        // way r is 18 and R is 44 for the refresh page.
        item(23, "Reserved w item");
        item(49, "Reserved W item");
    } else if (name == "controls-refresh") {
        item(18, "Reserved r item");
        item(44, "Reserved R item");
    } else if (name.starts_with("controls-item-")) {
        item(1, "Test item");
        ShowItemsPage(ui);
        SetItemIconView(ui, false);
        OpenOptionsDialog(ui);
        const SDL_Rect dialog = GetDialogRect(ui);
        // Both choices lie on the same row of the dialog: x offset 290 for the "off" page, 240 for
        // the other item pages.
        ClickSettingsDialog(ui, dialog.x + (name == "controls-item-off" ? 290 : 240), dialog.y + 178);
        CloseActiveDialog(ui);
    } else if (name.starts_with("controls-command-")) {
        for (const std::uint8_t slot : kPageEndSlots) item(slot, "Command item");
    }
    // Stands outside the chain above because its name has another prefix. It uses the same targets
    // and spells and also needs the spells page in view.
    if (name == "interaction-click-spell") ShowSpellsPage(ui);
    return true;
}
