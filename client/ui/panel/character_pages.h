// The side panel's pages and the character data they show. The panel shows the inventory, the spell book, or one
// of four character pages (Equipments, Profile, Character's Status, Legends) of either the own character or of
// another player whose profile the server sent after a click. The own status packet (0x39) and another player's
// profile (0x34) are parsed here to their end before anything is stored, so a refused payload changes nothing.
#pragma once

#include <cstdint>
#include <span>

#include "client/ui/state/side_panel.h"

struct UiState;

// Entering Legends from another page rebuilds its lines, shows the last 16 of them and ends a thumb drag.
void SetSidePanelMode(UiState& ui, SidePanelMode mode);
// Equipments -> Profile (another player) or Character's Status (own) -> Legends; other pages stay.
void NextCharacterPage(UiState& ui);
// The way back: Legends -> Profile or Character's Status -> Equipments; other pages stay.
void PrevCharacterPage(UiState& ui);
// Items and Spells turn their page, never before the first or past the last; character pages step as above.
void PrevPanelPage(UiState& ui);
void NextPanelPage(UiState& ui);
// Back to the own character's Equipments page, scrolled to the top (the key S, before the own-status request).
void ShowOwnEquipmentPage(UiState& ui);

// Server packet 0x34: another player's profile. Shows that player's Equipments page. False, with nothing
// changed, for a payload that does not follow the layout to its last byte.
bool ApplyPlayerProfilePacket(UiState& ui, std::span<const std::uint8_t> payload);
// Server packet 0x39: the own status, equipment looks and legends. Empties the own equipment text and the
// running spell durations; shows the own Equipments page unless another player's profile is shown. False, with
// nothing changed, for a payload that does not follow the layout.
bool ApplyOwnStatusPacket(UiState& ui, std::span<const std::uint8_t> payload);

// The own name (ignoring ASCII case) leads one member line of a status text of at least three lines: the
// name tags mark group members with it.
bool IsSelfInGroupList(const UiState& ui);
