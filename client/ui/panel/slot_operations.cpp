/*
 * Stores items, spells, equipment looks and the item tooltip in the interface state. Slots count
 * from 1 and the arrays from 0, so slot numbers are tested with IsSlotNumber before 1 is
 * subtracted. A change to an inventory or spell slot ends in RecountSlotPages, which keeps the
 * current pages in range; spell changes then run FollowAnsweredSpell, so that an open answer line
 * keeps pointing at its spell. The tooltip takes two steps: OpenItemDetailTooltip sets its place,
 * and SetItemDetailText fills and opens it.
 */
#include "client/ui/panel/slot_operations.h"

#include <algorithm>
#include <array>
#include <utility>

#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::uint16_t kFirstHighIcon = 0xC000;
// A type's position here is its index in the own looks and colours: type 20 goes to index 3.
// Reordering the list would store the looks at other indexes.
constexpr std::array<std::uint8_t, kEquipmentLookCount> kEquipmentTypes = {4, 7, 8, 20, 21};

bool IsSlotNumber(std::uint8_t slot) {
    return slot >= 1 && slot <= kSlotCount;
}

// Rounds up: 16 items at 15 a page give 30 / 15 = 2 pages, and 0 items still give 1.
std::int32_t PageCount(std::size_t used, std::int32_t per_page) {
    const auto pages =
        static_cast<std::int32_t>((used + static_cast<std::size_t>(per_page) - 1) / static_cast<std::size_t>(per_page));
    return std::max(pages, 1);
}

}  // namespace

void SetInventorySlot(UiState& ui, std::uint8_t slot, std::uint16_t icon, std::uint8_t colour, std::string name,
                      std::uint32_t amount, std::uint8_t flag, std::string detail) {
    if (!IsSlotNumber(slot)) return;
    InventorySlot& item = ui.inventory[slot - 1u];
    item.used = true;
    // 0xC005 is stored as 5, while 0xBFFF stays as it is.
    item.icon = icon >= kFirstHighIcon ? static_cast<std::uint16_t>(icon - kFirstHighIcon) : icon;
    item.colour = colour;
    // Must run before `name` is moved from on the next line, because an empty detail copies it.
    item.detail = detail.empty() ? name : std::move(detail);
    item.name = std::move(name);
    item.amount = std::max<std::uint32_t>(amount, 1);
    item.mix_flag = flag;
    RecountSlotPages(ui);
}

void ClearInventorySlot(UiState& ui, std::uint8_t slot) {
    if (!IsSlotNumber(slot)) return;
    ui.inventory[slot - 1u] = InventorySlot{};
    RecountSlotPages(ui);
}

const InventorySlot& GetInventorySlot(const UiState& ui, std::uint8_t slot) {
    // Static, so that the reference returned for a bad slot number outlives the call.
    static const InventorySlot kEmpty;
    return IsSlotNumber(slot) ? ui.inventory[slot - 1u] : kEmpty;
}

std::string GetInventoryItemName(const UiState& ui, std::uint8_t slot) {
    if (!HasInventoryItem(ui, slot)) return {};
    return ui.inventory[slot - 1u].name;
}

bool HasInventoryItem(const UiState& ui, std::uint8_t slot) {
    return IsSlotNumber(slot) && ui.inventory[slot - 1u].used;
}

bool IsSameItem(const InventorySlot& a, const InventorySlot& b) {
    // With an unused slot the other fields are not compared: two unused slots match, a used and an
    // unused one do not.
    if (!a.used || !b.used) return a.used == b.used;
    return a.icon == b.icon && a.colour == b.colour && a.name == b.name && a.detail == b.detail;
}

void SetSpellSlot(UiState& ui, std::uint8_t slot, std::uint8_t kind, std::string name, std::string prompt) {
    if (!IsSlotNumber(slot)) return;
    SpellSlot& spell = ui.spells[slot - 1u];
    spell.used = true;
    spell.kind = kind;
    spell.name = std::move(name);
    spell.prompt = std::move(prompt);
    RecountSlotPages(ui);
    // Overwriting a slot can replace the spell being answered or put it in a new place, so the
    // line is checked after the write.
    FollowAnsweredSpell(ui);
}

void ClearSpellSlot(UiState& ui, std::uint8_t slot) {
    if (!IsSlotNumber(slot)) return;
    ui.spells[slot - 1u] = SpellSlot{};
    RecountSlotPages(ui);
    FollowAnsweredSpell(ui);
}

bool FollowAnsweredSpell(UiState& ui) {
    PromptLines& lines = ui.lines;
    if (lines.open != PromptLine::SpellAnswer) return false;
    // The line's own slot is tried first, so that a lower slot holding the same spell does not
    // take the line over.
    if (HoldsAnsweredSpell(ui, lines.spell_slot)) return true;
    for (std::uint8_t slot = 1; slot <= kSlotCount; ++slot) {
        if (!HoldsAnsweredSpell(ui, slot)) continue;
        lines.spell_slot = slot;
        return true;
    }
    const std::string& name = LineRecord(lines, PromptLine::SpellAnswer).subject;
    AppendNoticeText(
        ui, "Sihir " + name + " tidak ada lagi di slot " + SlotLetter(lines.spell_slot) + ": jawaban tidak dikirim.");
    lines.open = PromptLine::None;
    return false;
}

bool GetSpellSlotKind(const UiState& ui, std::uint8_t slot, std::uint8_t& kind) {
    // Set before the test, so that a caller does not read an old kind after false.
    kind = 0;
    if (!IsSlotNumber(slot) || !ui.spells[slot - 1u].used) return false;
    kind = ui.spells[slot - 1u].kind;
    return true;
}

void RecountSlotPages(UiState& ui) {
    // Counts used slots, not the highest used one: items in slots 1 and 40 make 2 items and one
    // page.
    const auto items = static_cast<std::size_t>(
        std::count_if(ui.inventory.begin(), ui.inventory.end(), [](const InventorySlot& slot) { return slot.used; }));
    const auto spells = static_cast<std::size_t>(
        std::count_if(ui.spells.begin(), ui.spells.end(), [](const SpellSlot& slot) { return slot.used; }));
    ui.item_page_count = PageCount(items, kItemsPerPage);
    ui.spell_page_count = PageCount(spells, kSpellsPerPage);
    // Pages count from 0, so with 2 pages the last is 1. PageCount's minimum of 1 keeps this from
    // becoming -1.
    ui.item_page = std::min(ui.item_page, ui.item_page_count - 1);
    ui.spell_page = std::min(ui.spell_page, ui.spell_page_count - 1);
}

void SetEquipmentLook(UiState& ui, std::uint8_t type, std::uint16_t look, std::uint8_t colour) {
    const auto found = std::find(kEquipmentTypes.begin(), kEquipmentTypes.end(), type);
    if (found == kEquipmentTypes.end()) return;
    const auto index = static_cast<std::size_t>(found - kEquipmentTypes.begin());
    // The record keeps the 16 bits as received; a look of 0xC48B reads back as that value.
    ui.own_equipment_looks[index] = static_cast<std::int16_t>(look);
    ui.own_equipment_colours[index] = colour;
}

void OpenItemDetailTooltip(UiState& ui, std::int32_t x, std::int32_t y) {
    ui.item_tooltip_x = x;
    ui.item_tooltip_y = y;
    ui.item_tooltip_text.clear();
    ui.item_tooltip_open = false;
}

void SetItemDetailText(UiState& ui, std::uint8_t kind, std::string text) {
    std::replace(text.begin(), text.end(), '\t', '\n');
    while (!text.empty() && (text.back() == '\0' || text.back() == '\r')) text.pop_back();
    ui.item_tooltip_kind = kind;
    // Tested before `text` is moved from below. A text of only NUL and CR bytes is empty by now
    // and closes the tooltip.
    ui.item_tooltip_open = !text.empty();
    ui.item_tooltip_text = std::move(text);
}
