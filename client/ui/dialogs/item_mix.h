// The item-mix (crafting) window: up to ten ingredients from the inventory, each with an amount, listed and handed
// to the frame loop (TakeMixRequest), which sends them as client packet 0x6B. Three
// dialog kinds: the mix list (20), the ingredient picker (21) and the amount input (22). The amount input is open
// exactly while `mix_amount_slot` is not 0 and `mix_amount_open` is set. The pointer side (ClickMixList,
// ClickMixItemPicker) and the drawing live in client/screens/dialogs/item_mix_dialog.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/ui/state/dialog_kind.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/item_mix_records.h"

struct UiState;

inline constexpr const char* kMixAmountRefused = "Jumlah bahan harus antara 1 dan batas tumpukan.";

// Opens the mix list (kind 20) empty at its default place, with the side panel on the first Items page.
void OpenItemMixDialog(UiState& ui);

// An ingredient chosen in kinds 20..22 (from the picker or an inventory click): a used slot 1..52 not yet listed. A
// single item is listed at once (false when the list is full) and the list shows; a stack opens the amount input
// with min(count, 255) as maximum.
bool PickMixItem(UiState& ui, std::uint8_t slot);
// Lists a used, unlisted slot with amount 1 in kinds 20..22 while fewer than ten are listed.
bool AddMixItem(UiState& ui, std::uint8_t slot);
// The typed amount, limited to the maximum, for the input's slot: replaces a listed slot's amount or lists the slot
// (refused with ten listed). 0, an empty text or an input not shown (`mix_amount_open` unset, no slot, or another
// dialog over it) are refused and the input stays as it is.
bool CommitMixAmount(UiState& ui);
// Closes the mix amount input: no slot, maximum 1, text emptied. Every way out of the input ends here, so that
// typed digits never go to an input that is not shown.
void CloseMixAmountInput(UiState& ui);

// The mix kinds' part of RunDialogCommand. Kind 20: Close and Cancel close the window, Delete removes the selected
// entry, Add opens the picker on the first pickable slot, Ok (Mix) hands a non-empty list over and closes
// when every entry's item is still in its slot (FollowMixSlotChange). Kind 21:
// Close and Cancel go back to the list, Add picks the highlighted slot. Kind 22: Close and Cancel close the input
// back to the picker, Ok commits.
void RunItemMixDialogCommand(UiState& ui, DialogCommand command);

// Selects list row `row` of kind 20, or none when the row is empty.
bool SelectMixListRow(UiState& ui, std::uint64_t row);
// Highlights the pickable slot shown in picker row `row` (0..5) from the top, or none. Kind 21 only.
bool HighlightMixPickerRow(UiState& ui, std::uint64_t row);
// Up/Down in kind 21: the highlight moves round the pickable slots and the top follows.
bool CycleMixItemPicker(UiState& ui, std::int32_t delta);
// The wheel in kind 21 (positive steps scroll up).
bool ScrollMixItemPicker(UiState& ui, std::int64_t steps);

// The server changed inventory slot `slot` (0x0F, 0x10) from `before`: an entry listed for an item that is no
// longer in its slot leaves the list, and an amount being typed for the slot's item, now gone, closes back to the
// picker; the notice log names each (kMixIngredientLeftText). A stack whose amount changed stays listed. Kind 20's
// Ok checks every entry the same way and, when one left, sends nothing: the player sees the list as it is now.
void FollowMixSlotChange(UiState& ui, std::uint8_t slot, const InventorySlot& before);

// Moves the list waiting to be sent out, once, leaving none; false when none waits.
bool TakeMixRequest(UiState& ui, std::vector<MixEntry>& list);
