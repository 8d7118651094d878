
/*
 * Drives the mixing dialogs through a bare UiState and checks the state they leave. Ingredients go
 * from ui.inventory into ui.mix_items, directly for a single item or through the amount input for
 * a stack, and OK on the main dialog turns that list into a request which TakeMixRequest hands
 * over once. ui.dialog_kind tells which step is showing, and the same command acts differently in
 * each step. Slots count from 1 while the inventory array counts from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "client/ui/state/world_texts.h"

namespace {

using C = DialogCommand;
using Entries = std::vector<MixEntry>;

using Triples = std::vector<std::tuple<int, int, int>>;

// (slot, amount, flag) of each entry.
Triples Listed(const Entries& entries) {
    Triples triples;
    // Tuples compare as a whole, so one EXPECT_EQ on the result checks the order of the entries as
    // well as their fields.
    for (const MixEntry& entry : entries) triples.emplace_back(entry.slot, entry.amount, entry.item.mix_flag);
    return triples;
}

// The slot must be at least 1, because slot 0 would index the inventory at -1. The slot number
// goes into the name so that a notice can be matched to its item.
void StockIngredient(UiState& ui, std::uint8_t slot, std::uint32_t amount, std::uint8_t flag = 0) {
    InventorySlot& item = ui.inventory[slot - 1];
    item.used = true;
    item.amount = amount;
    item.name = "Bahan " + std::to_string(slot);
    item.mix_flag = flag;
}

// Starts on the Spells panel and item page 1, which opening the dialog changes, and returns with
// the main dialog showing, its list empty and the focus on Add.
UiState Mixing() {
    UiState ui;
    ui.side_panel_mode = SidePanelMode::Spells;
    ui.item_page = 1;
    OpenItemMixDialog(ui);
    return ui;
}

TEST(ItemMix, AFreshStateHasNoAmountInput) {
    const UiState ui;
    EXPECT_FALSE(ui.mix_amount_open);
    EXPECT_EQ(ui.mix_amount_slot, 0);  // 0 is "no slot", as the closed input leaves it
}

TEST(ItemMix, OpeningShowsTheItemsPageAndAnEmptyList) {
    UiState ui;
    ui.side_panel_mode = SidePanelMode::Spells;
    ui.item_page = 1;
    // Leftover entries and a dialog position are planted first, so the checks below show that
    // opening clears them rather than finding them clear.
    ui.mix_items.push_back({3, 1, {}});
    ui.mix_request.push_back({3, 1, {}});
    ui.dialog_x = 10;
    OpenItemMixDialog(ui);
    EXPECT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Items);
    EXPECT_EQ(ui.item_page, 0);
    EXPECT_TRUE(ui.mix_items.empty());
    EXPECT_TRUE(ui.mix_request.empty());
    EXPECT_EQ(ui.mix_amount_slot, 0);
    EXPECT_EQ(ui.mix_selected_row, -1);
    EXPECT_EQ(ui.dialog_x, -1);
    EXPECT_EQ(ui.editor_button_focus, 0);
}

// Follows a stack of 5 through each step: main dialog, picker, amount input, back to the main
// dialog with 2 listed, then the request. The flag 1 set on the inventory item has to arrive in
// the request with it.
TEST(ItemMix, AStackIsPickedWithItsAmountAndHandedOver) {
    UiState ui = Mixing();
    StockIngredient(ui, 1, 5, 1);
    EXPECT_EQ(PressFocusedDialogButton(ui), C::Add);  // focus 0: Add opens the picker
    ASSERT_EQ(ui.dialog_kind, DialogKind::MixItemPicker);
    EXPECT_EQ(ui.mix_picker_row, 1);  // the first pickable slot
    EXPECT_EQ(PressFocusedDialogButton(ui), C::Add);
    ASSERT_EQ(ui.dialog_kind, DialogKind::MixAmount);
    EXPECT_EQ(ui.mix_amount_slot, 1);
    EXPECT_EQ(ui.mix_amount_max, 5);
    // The input takes typed digits while it is open.
    EXPECT_TRUE(NeedsTextInput(ui));
    EXPECT_TRUE(IsMixAmountInputActive(ui));
    HandleTypedText(ui, "2");
    EXPECT_EQ(ui.mix_amount_text, "2");
    // OK commits the typed amount here because the amount input is showing; the next OK, on the
    // main dialog, sends the mix.
    RunDialogCommand(ui, C::Ok);
    EXPECT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    EXPECT_FALSE(NeedsTextInput(ui));
    EXPECT_FALSE(IsMixAmountInputActive(ui));
    EXPECT_EQ(ui.mix_amount_slot, 0);
    RunDialogCommand(ui, C::Ok);  // Mix
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    EXPECT_TRUE(ui.mix_items.empty());
    Entries list;
    ASSERT_TRUE(TakeMixRequest(ui, list));
    EXPECT_EQ(Listed(list), (Triples{{1, 2, 1}}));
    // Taking the request uses it up, so one press of Mix cannot be handed over twice.
    EXPECT_FALSE(TakeMixRequest(ui, list));
}

// Both ways out must leave the same state: the typed 4 is dropped, nothing is listed, and the
// maximum rests at 1 rather than 0.
TEST(ItemMix, EscapeOrCancelClosesTheAmountInput) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        UiState ui = Mixing();
        StockIngredient(ui, 4, 9);
        // The picker was not opened here, yet closing the input lands in it, so the way back does
        // not depend on how the input was reached.
        ASSERT_TRUE(PickMixItem(ui, 4));
        HandleTypedText(ui, "4");
        if (escape) {
            CancelPromptOrDialog(ui);
        } else {
            RunDialogCommand(ui, C::Cancel);
        }
        EXPECT_EQ(ui.dialog_kind, DialogKind::MixItemPicker);
        EXPECT_FALSE(NeedsTextInput(ui));
        EXPECT_FALSE(ui.mix_amount_open);
        EXPECT_EQ(ui.mix_amount_slot, 0);
        EXPECT_EQ(ui.mix_amount_max, 1);
        EXPECT_EQ(ui.mix_amount_text, "");
        EXPECT_TRUE(ui.mix_items.empty());
    }
}

TEST(ItemMix, PicksAmountsAndTheLimits) {
    UiState ui = Mixing();
    StockIngredient(ui, 2, 9);
    StockIngredient(ui, 3, 1, 7);
    ASSERT_TRUE(PickMixItem(ui, 2));
    ui.mix_amount_text = "0";
    EXPECT_FALSE(CommitMixAmount(ui));  // zero is refused and the input stays
    EXPECT_EQ(ui.dialog_kind, DialogKind::MixAmount);
    // The slot holds 9, so 999 is accepted but cut down to 9, unlike zero, which is refused.
    ui.mix_amount_text = "999";
    ASSERT_TRUE(CommitMixAmount(ui));
    EXPECT_EQ(Listed(ui.mix_items), (Triples{{2, 9, 0}}));  // limited to the stack
    EXPECT_FALSE(PickMixItem(ui, 2));                       // listed already
    EXPECT_FALSE(AddMixItem(ui, 2));
    EXPECT_FALSE(PickMixItem(ui, 5));  // empty slot
    // Slots run from 1 to 52, so 0 and 53 are the nearest values outside the range.
    EXPECT_FALSE(PickMixItem(ui, 0));
    EXPECT_FALSE(PickMixItem(ui, 53));
    ASSERT_TRUE(PickMixItem(ui, 3));  // a single item goes straight into the list
    EXPECT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    EXPECT_EQ(Listed(ui.mix_items), (Triples{{2, 9, 0}, {3, 1, 7}}));

    // A commit for a listed slot replaces its amount.
    ui.mix_amount_slot = 2;
    // The open input is set up by hand because PickMixItem refuses a slot that is already listed,
    // as checked above.
    ui.mix_amount_max = 9;
    ui.mix_amount_open = true;
    ui.dialog_kind = DialogKind::MixAmount;
    ui.mix_amount_text = "4";
    ASSERT_TRUE(CommitMixAmount(ui));
    // The entry for slot 2 keeps its place at the front, with 9 replaced by 4, and no second entry
    // appears.
    EXPECT_EQ(Listed(ui.mix_items), (Triples{{2, 4, 0}, {3, 1, 7}}));

    UiState closed;
    StockIngredient(closed, 2, 9);
    EXPECT_FALSE(PickMixItem(closed, 2));  // only while the window is open
}

// The limit is 10 entries. It has to hold on both ways into the list, the direct add and the
// commit of an amount, since opening the input does not check for room.
TEST(ItemMix, AnEleventhIngredientIsRefused) {
    UiState ui = Mixing();
    // Slots 1 to 10 hold one item each and are added directly; slot 11 holds 5 so that picking it
    // opens the amount input.
    for (std::uint8_t slot = 1; slot <= 11; ++slot) StockIngredient(ui, slot, slot == 11 ? 5 : 1);
    for (std::uint8_t slot = 1; slot <= 10; ++slot) ASSERT_TRUE(AddMixItem(ui, slot));
    EXPECT_FALSE(AddMixItem(ui, 11));
    ASSERT_TRUE(PickMixItem(ui, 11));  // a stack opens its input...
    ui.mix_amount_text = "2";
    EXPECT_FALSE(CommitMixAmount(ui));  // ...but the list is full
    EXPECT_EQ(ui.mix_items.size(), kMixItemLimit);
    // Index 11 is slot 12, filled with a single item so that the pick would need no amount input.
    ui.inventory[11].used = true;
    ui.inventory[11].amount = 1;
    EXPECT_FALSE(PickMixItem(ui, 12));
}

// Deleting the last of three rows moves the selection from 2 to 1, and deleting the only remaining
// row sets it to -1, so the index does not point past the end of the list.
TEST(ItemMix, RemoveKeepsASelectionOnTheList) {
    UiState ui = Mixing();
    for (std::uint8_t slot = 1; slot <= 3; ++slot) {
        StockIngredient(ui, slot, 1);
        AddMixItem(ui, slot);
    }
    ASSERT_TRUE(SelectMixListRow(ui, 2));
    RunDialogCommand(ui, C::Delete);
    EXPECT_EQ(Listed(ui.mix_items), (Triples{{1, 1, 0}, {2, 1, 0}}));
    EXPECT_EQ(ui.mix_selected_row, 1);  // moved onto the new last row
    ASSERT_TRUE(SelectMixListRow(ui, 0));
    // Row 0 stays selected but now names the entry for slot 2, which moved up.
    RunDialogCommand(ui, C::Delete);
    EXPECT_EQ(Listed(ui.mix_items), (Triples{{2, 1, 0}}));
    EXPECT_EQ(ui.mix_selected_row, 0);
    RunDialogCommand(ui, C::Delete);
    EXPECT_TRUE(ui.mix_items.empty());
    EXPECT_EQ(ui.mix_selected_row, -1);
    // The return value says that the row was accepted, not that an entry is selected: row 4 of an
    // empty list returns true and selects nothing.
    ASSERT_TRUE(SelectMixListRow(ui, 4));
    EXPECT_EQ(ui.mix_selected_row, -1);  // an empty row selects none
    RunDialogCommand(ui, C::Ok);         // Mix with an empty list does nothing
    EXPECT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    Entries list;
    EXPECT_FALSE(TakeMixRequest(ui, list));
}

TEST(ItemMix, ThePickerOffersOnlyUnlistedSlots) {
    UiState ui = Mixing();
    for (const int slot : {1, 3, 5, 7, 9, 11, 13, 40}) StockIngredient(ui, static_cast<std::uint8_t>(slot), 1);
    AddMixItem(ui, 3);
    RunDialogCommand(ui, C::Add);
    ASSERT_EQ(ui.dialog_kind, DialogKind::MixItemPicker);
    // Stepping back from the first pickable slot wraps round to the last one, 40, and scrolls so
    // that it shows. With seven slots and a top of 1, six rows fit in the view.
    ASSERT_TRUE(CycleMixItemPicker(ui, -1));
    EXPECT_EQ(ui.mix_picker_row, 40);
    EXPECT_EQ(ui.mix_picker_top, 1u);  // seven pickable: 1 5 7 9 11 13 40
    // Rows count from the top of the view, not from the start of the list: with top 1, row 0 is
    // the second pickable slot, 5.
    ASSERT_TRUE(HighlightMixPickerRow(ui, 0));
    EXPECT_EQ(ui.mix_picker_row, 5);
    // A positive step scrolls towards the start. Steps of 3 and -3 are both cut to the range 0 to
    // 1, and a step of 0 reports that nothing was done.
    EXPECT_TRUE(ScrollMixItemPicker(ui, 3));
    EXPECT_EQ(ui.mix_picker_top, 0u);
    EXPECT_TRUE(ScrollMixItemPicker(ui, -3));
    EXPECT_EQ(ui.mix_picker_top, 1u);
    EXPECT_FALSE(ScrollMixItemPicker(ui, 0));
    RunDialogCommand(ui, C::Cancel);
    EXPECT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    // The picker is closed by now, so cycling is refused.
    EXPECT_FALSE(CycleMixItemPicker(ui, 1));
}

// A mix kept over a lost connection comes back before the server sends the items again; an entry whose item does
// not come back into its slot is taken out by OK, which then sends nothing, and the next OK sends what is listed.
TEST(ItemMix, OkTakesOutAnEntryWhoseItemDidNotComeBackAfterAReset) {
    UiState ui = Mixing();
    ui.player_name = "Sari";
    StockIngredient(ui, 2, 1);
    StockIngredient(ui, 4, 1);
    ASSERT_TRUE(AddMixItem(ui, 2));
    ASSERT_TRUE(AddMixItem(ui, 4));
    ResetAccountState(ui, LogoutReason::Lost);
    ui.player_name = "Sari";
    ReturnComposedTexts(ui);
    ASSERT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    StockIngredient(ui, 4, 1);  // the server sends d again, not b
    RunDialogCommand(ui, C::Ok);
    Entries list;
    EXPECT_FALSE(TakeMixRequest(ui, list));
    EXPECT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    EXPECT_EQ(Listed(ui.mix_items), (Triples{{4, 1, 0}}));
    std::string notices;
    // Joining the lines with spaces rebuilds the notice as one text, so the check does not depend
    // on how many lines it was split into.
    for (const std::string& line : ui.notice_log) notices += (notices.empty() ? "" : " ") + line;
    EXPECT_EQ(notices, std::string(kMixIngredientLeftText) + "Bahan 2.");
    RunDialogCommand(ui, C::Ok);
    ASSERT_TRUE(TakeMixRequest(ui, list));
    EXPECT_EQ(Listed(list), (Triples{{4, 1, 0}}));
}

}  // namespace
