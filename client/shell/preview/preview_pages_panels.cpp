// Preview pages of the side panel: item pages, the item-mix dialog, the equipment, profile, status and legend
// pages, the GUI text and timers, the spell pages and the prompts that act on slots.
#include <algorithm>
#include <array>
#include <string>

#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/game/character_text_box_input.h"
#include "client/session/connection/payload_io.h"
#include "client/shell/preview/demo_injection.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"

namespace {

// The own character and one more member, as the status page lists a group.
const std::string kSampleGroupLines = "* Tavri (Warrior)\n  " + std::string(kSampleUserListNames[1]) + " (Mage)";

// Steps from the page now showing, so callers open the panel or apply a packet first. A count of
// zero leaves that page in place.
void NextPages(UiState& ui, int count) {
    for (int i = 0; i < count; ++i) NextPanelPage(ui);
}

// Slots count from 1 up to and including kSlotCount. The counter is one byte wide, so kSlotCount
// must stay below 255, or the loop would wrap to 0 and not end.
void ClearAllItemSlots(UiState& ui) {
    for (std::uint8_t slot = 1; slot <= kSlotCount; ++slot) ClearInventorySlot(ui, slot);
}

// A plain item: colour 0, flag 0 unless given, the name as its second text.
void PutItem(UiState& ui, std::uint8_t slot, std::uint16_t icon, std::string name, std::uint32_t amount = 1,
             std::uint8_t flag = 0) {
    // The last text stays empty here. A page that needs one, such as "creation", calls
    // SetInventorySlot itself.
    SetInventorySlot(ui, slot, icon, 0, std::move(name), amount, flag, "");
}

// The six ingredients of the item-mix picker pages, in slots 1..6.
void PutMixSamples(UiState& ui) {
    struct Sample {
        const char* name;
        std::uint32_t amount;
        std::uint8_t flag;
    };
    static constexpr std::array<Sample, 6> kSamples = {{{"Naskah Kuning (75)", 75, 0},
                                                        {"Cincin Nikah", 1, 1},
                                                        {"Pedang Besi", 1, 1},
                                                        {"Mandau Kayu", 1, 1},
                                                        {"Pedang Hantu", 1, 1},
                                                        {"White Tutu", 1, 1}}};
    // The index plus one serves as both slot and icon: entry 3, "Mandau Kayu", lands in slot 4,
    // which "creationselectedpicker" adds to the mix. Reordering the table therefore changes that
    // page.
    for (std::uint8_t i = 0; i < kSamples.size(); ++i) {
        PutItem(ui, static_cast<std::uint8_t>(i + 1), static_cast<std::uint16_t>(i + 1), kSamples[i].name,
                kSamples[i].amount, kSamples[i].flag);
    }
}

// Goes through the session's packet handling instead of writing to the panel, so the page shows
// what that handling makes of a profile.
void ApplyProfile(PreviewPage& page, std::uint32_t legends, std::string_view labels) {
    ApplySamplePacket(page.session, 0x34, BuildSamplePlayerProfilePacket(legends, labels), page.error);
}

// Each line holds three fields parted by colons, and the last line ends without a line break.
constexpr std::string_view kLongEquipmentText =
    "a:Baju:Zirah MuSa\ns:Perisai:Tameng Burgundy\nh:Topi:Mata Dewa\nl:Tangan kiri:Sarung Tangan Lotus\n"
    "r:Tangan kanan:Sarung Tangan Lotus";

// The payload is the byte 6, a two-byte length and the text. The ten rows of TenRowsText come to 9
// * 14 + 15 = 141 bytes, so their payload starts 06 00 8D.
void ApplyGuiTextPacket(PreviewPage& page, std::string_view text) {
    std::vector<std::uint8_t> payload{6};
    AppendPreviewLongText(payload, text);
    ApplySamplePacket(page.session, 0x58, payload, page.error);
}

// The letters g, j, p, q and y reach below the baseline, so rows that are cut or overlap are easy
// to see. The last row ends with a line break too.
std::string TenRowsText() {
    std::string text;
    for (int row = 1; row <= 10; ++row) text += "Row " + std::to_string(row) + ": gjpqy)\n";
    return text;
}

// Both ends of the range are filled. The empty last text means these spells carry no question,
// unlike the "Target?" spells of the target pages.
void PutSpells(UiState& ui, std::uint8_t first, std::uint8_t last, const char* name) {
    for (std::uint8_t slot = first; slot <= last; ++slot) SetSpellSlot(ui, slot, 5, name, "");
}

}  // namespace

void AppendPreviewShortText(std::vector<std::uint8_t>& payload, std::string_view text) {
    // The length has to fit in one byte, so the cut comes before the size is written: 256
    // characters would otherwise announce a length of 0 and still append their bytes. The cut
    // counts bytes and may split a multi-byte character.
    text = text.substr(0, 255);
    payload.push_back(static_cast<std::uint8_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
}

void AppendPreviewLongText(std::vector<std::uint8_t>& payload, std::string_view text) {
    // Same rule as for the short text, with a two-byte length: the cut at 65535 keeps the
    // announced size equal to the bytes that follow.
    text = text.substr(0, 65535);
    AppendBe16(payload, static_cast<std::uint16_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
}

// "character-equipment" makes no further call after this one, so it shows the panel just as the
// packet handling leaves it.
void ApplyPreviewOwnStatus(PreviewPage& page, std::string_view group, std::uint8_t legend_set) {
    ApplySamplePacket(page.session, 0x39, BuildSampleSelfProfilePacket(group, legend_set), page.error);
}

// Picks the page by exact name or prefix; a name that no test matches falls to the last branch and
// gets the plain items page. The result is true on each path, and packet errors travel in
// page.error instead.
bool SetUpInventoryPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    if (name == "item-long-names") {
        ClearAllItemSlots(ui);
        static constexpr std::array<const char*, 6> kNames = {
            "Permen Halloween C (131)", "Permen Halloween D (164)",           "Permen Halloween B (140)",
            "Permen Halloween A (153)", "Sarung Tangan Lotus Sangat Panjang", "Wol"};
        for (std::uint8_t i = 0; i < kNames.size(); ++i) PutItem(ui, static_cast<std::uint8_t>(i + 1), 1, kNames[i]);
        ShowItemsPage(ui);
        SetItemIconView(ui, false);
    } else if (name.starts_with("item-icons-")) {
        // The number starts after the 11 characters of "item-icons-". The cap keeps 26 icons in a
        // row within 16 bits: 65509 + 25 = 65534.
        const std::uint32_t base = std::min<std::uint32_t>(ReadLenientUnsignedPageNumber(name.substr(11)), 65509);
        ClearAllItemSlots(ui);
        for (std::uint8_t slot = 1; slot <= 26; ++slot) {
            // With base 100, slot 1 shows icon 100 and slot 26 shows icon 125.
            const auto icon = static_cast<std::uint16_t>(base + slot - 1);
            PutItem(ui, slot, icon, "Icon " + std::to_string(icon));
        }
        ShowItemsPage(ui);
        SetItemIconView(ui, true);
    } else if (name.starts_with("totem-")) {
        // The number is narrowed to one byte, so a value above 255 loses its upper bits.
        SetNationAndTotem(ui, 2, static_cast<std::uint8_t>(ReadLenientPageNumber(name.substr(6))));
    } else if (name == "itemdetail") {
        OpenItemDetailTooltip(ui, 548, 104);
        SetItemDetailText(ui, 56,
                          "Pedang Yo-Jon\tDurability: 998194/1000000 (99%)\tDamage: Nekis:0m0\n         L:0m0\t"
                          "Rogue   Level 99");
    } else {
        // This branch clears nothing first: the two pages below change one slot each and keep the
        // base state's other items.
        if (name == "item5626") PutItem(ui, 1, 5626, "Tavri IV");
        if (name == "itemgaps") ClearInventorySlot(ui, 20);
        ShowItemsPage(ui);
        if (name == "itemgrid") SetItemIconView(ui, true);
        if (name == "itemorder") {
            BeginSlotSwapPrompt(ui, false);
            // No commit follows, so the prompt stays open with the typed text in it.
            HandleTypedText(ui, "c,y");
        }
        // Steps count from the page that ShowItemsPage opens, so the number in the name is one
        // more than the steps.
        if (name == "items2" || name == "itemgaps") NextPages(ui, 1);
        if (name == "items3") NextPages(ui, 2);
        if (name == "items4") NextPages(ui, 3);
    }
    return true;
}

bool SetUpItemMixPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    if (name == "creation") {
        // The slot is filled before the dialog opens and the item is picked. The amount is then
        // typed, and CommitMixAmount takes it over; "creationamount" stops one step earlier, with
        // "12" still in the field.
        SetInventorySlot(ui, 12, 1, 0, "Sepotong Tembaga (200)", 200, 0, "Sepotong Tembaga");
        OpenItemMixDialog(ui);
        PickMixItem(ui, 12);
        HandleTypedText(ui, "1");
        CommitMixAmount(ui);
    } else if (name == "creationamount") {
        PutItem(ui, 1, 1, "Naskah Kuning (75)", 75);
        OpenItemMixDialog(ui);
        PickMixItem(ui, 1);
        HandleTypedText(ui, "12");
    } else {
        PutMixSamples(ui);
        OpenItemMixDialog(ui);
        if (name == "creationselectedpicker") AddMixItem(ui, 4);
        // The rectangle is read once the dialog is open, and the button is given relative to it,
        // so the click follows the dialog. Press and release share one point, since together they
        // make up the click.
        const SDL_Rect rect = GetDialogRect(ui);
        PressDialogButton(ui, rect.x + 71, rect.y + 226);
        ReleaseDialogButton(ui, rect.x + 71, rect.y + 226);
        for (int i = 0; i < 3; ++i) CycleMixItemPicker(ui, 1);
    }
    return true;
}

// The order of the tests matters: the legacy, large-legends and legend-scroll pages come before
// the general "playerprofile" prefix, which would match them as well.
bool SetUpCharacterSheetPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    if (name == "character") {
        SetSidePanelMode(ui, SidePanelMode::Equipments);
    } else if (name == "character-equipment" || name == "statuspacket") {
        ApplyPreviewOwnStatus(page, kSampleGroupText, 0);
        if (name == "statuspacket") NextPages(ui, 1);
    } else if (name.starts_with("equipment-long-names")) {
        ApplyProfile(page, 2, kLongEquipmentText);
        // A negative amount scrolls the opposite way from the +1000 that
        // "playerprofile-legend-scroll-top" uses to reach the top.
        if (name == "equipment-long-names-scrolled") WheelEquipmentText(ui, 528, 220, -100);
    } else if (name == "playerprofile-legacy") {
        // The id is stored before the packet is applied, in the order in which a request and its
        // answer would come.
        SetRequestedProfileId(ui, 4099);
        ApplySamplePacket(page.session, 0x34, BuildSampleClassicProfilePacket(), page.error);
    } else if (name == "playerprofile-large-legends") {
        ApplySamplePacket(page.session, 0x34, BuildSampleLongProfilePacket(), page.error);
        NextPages(ui, 2);
    } else if (name.starts_with("playerprofile-legend-scroll-")) {
        // The legend count is 0 for the empty page, 2 for the short one and 34 for the rest, which
        // gives the scrolling pages a long list.
        const std::uint32_t legends = name == "playerprofile-legend-scroll-empty"   ? 0
                                      : name == "playerprofile-legend-scroll-short" ? 2
                                                                                    : 34;
        ApplyProfile(page, legends, kSampleProfileSlotLabels);
        NextPages(ui, 2);
        if (name == "playerprofile-legend-scroll-top" || name == "playerprofile-legend-scroll-reopen") {
            WheelLegendList(ui, 540, 120, 1000);
        }
        // Leaves the legend page and comes back, so the page shows which scroll position remains
        // after the list was wheeled to the top.
        if (name == "playerprofile-legend-scroll-reopen") {
            PrevPanelPage(ui);
            NextPanelPage(ui);
        }
    } else if (name.starts_with("playerprofile")) {
        ApplyProfile(page, 2, kSampleProfileSlotLabels);
        if (name == "playerprofile-page") NextPages(ui, 1);
        if (name == "playerprofile-legends") {
            // The own status is applied on top of the profile, so both packets have been handled
            // before the panel moves on.
            ApplyPreviewOwnStatus(page, kSampleGroupText, 0);
            NextPages(ui, 2);
        }
    } else if (name == "stats" || name == "group-names") {
        ApplyPreviewOwnStatus(page, name == "stats" ? kSampleGroupText : kSampleGroupLines, 0);
        SetSidePanelMode(ui, SidePanelMode::CharacterStatus);
    } else {  // legends, legends-hd, legends-frame...
        const bool framed = name.starts_with("legends-frame");
        ApplyPreviewOwnStatus(page, kSampleGroupText, framed ? 1 : 0);
        // Set after the packet, so that this mode stands whatever the packet handling selected.
        SetSidePanelMode(ui, SidePanelMode::Legends);
        if (name == "legends-frame-scroll-hd") WheelLegendList(ui, 540, 120, -6);
    }
    return true;
}

bool SetUpGuiTextPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    if (name == "guitext" || name == "guitext-stats") {
        ApplyGuiTextPacket(page, "\nGod Inspire: 00:30\nExp rate: +25%\n");
        if (name == "guitext-stats") {
            ApplyPreviewOwnStatus(page, kSampleGroupText, 0);
            SetSidePanelMode(ui, SidePanelMode::CharacterStatus);
        }
    } else if (name == "guitext-long") {
        // The second line is long and can break at its spaces; the third is 78 letters without a
        // space, so it has to be split inside a word.
        ApplyGuiTextPacket(
            page,
            "God Inspire: 00:30\nBonus pengalaman aktif untuk seluruh pemain di area ini sampai waktu "
            "event berakhir.\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    } else if (name == "guitext-infinity") {
        ApplyGuiTextPacket(page,
                           "Infinity Hunt : 01:58:56\n(dibuka oleh " + std::string(kSampleUserListNames[0]) + ")");
    } else if (name == "guitext-ten-rows") {
        ApplyGuiTextPacket(page, TenRowsText());
    } else if (name == "guitext-off") {
        // The text is stored first and the options are switched afterwards, so there is something
        // to hide and an empty page is the work of the options.
        SetGuiText(ui, "GUI TEXT SHOULD BE HIDDEN");
        SetCustomOptions(ui, {false, true, true, true, false, true, true});
    } else if (name == "timers") {
        ApplyPreviewOwnStatus(page, kSampleGroupText, 0);
        InjectSampleTimerPacket(page.session, page.error, "Blessing", 125);
        InjectSampleTimerPacket(page.session, page.error, "[CD] Ice Bombardment", 18);
        // Drops whatever the three calls above wrote to the error text, so this page reports no
        // error to the dispatcher.
        page.error.clear();
    } else {  // displaytimer
        // The payload is five bytes long: 02 00 00 00 1E, the last four being 30 with the high
        // byte first.
        std::vector<std::uint8_t> payload{2};
        AppendBe32(payload, 30);
        ApplySamplePacket(page.session, 0x67, payload, page.error);
    }
    return true;
}

bool SetUpSpellPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    if (name == "spells") {
        SetSidePanelMode(ui, SidePanelMode::Spells);
    } else if (name == "spellcompact") {
        PutSpells(ui, 14, 18, "Spell");
        SetSpellSlot(ui, 26, 5, "Gateway", "");
        ShowSpellsPage(ui);
    } else if (name == "spells2" || name == "spells3" || name == "spells4") {
        ShowSpellsPage(ui);
        // The last digit gives the steps: "spells2" moves one page on and "spells4" three.
        NextPages(ui, name.back() - '1');
    } else if (name == "spelltarget" || name == "targetlock" || name == "targetlockself") {
        SetSpellSlot(ui, 1, 2, "Silence", "Target?");
        // The two lock pages get the spell in slot 1 but no open prompt.
        if (name == "spelltarget") BeginSpellTargetPrompt(ui, 1, false);
    } else if (name == "spellquestion") {
        SetSpellSlot(ui, 1, 1, "Gateway", "(U)tara, (T)imur, (S)elatan, (B)arat? : ");
        BeginSpellTextPrompt(ui, 1);
        HandleTypedText(ui, "U");
    } else if (name.starts_with("spellprefix-")) {
        const char last = name.back();
        std::uint8_t slot = 0;
        // Lower-case letters stand for slots 1 to 26 and upper-case ones for 27 to 52: 'c' gives 3
        // and 'C' gives 29. Another last character, such as the bare prefix's hyphen, leaves slot
        // at 0 and no spell is set.
        if (last >= 'a' && last <= 'z') slot = static_cast<std::uint8_t>(last - 'a' + 1);
        if (last >= 'A' && last <= 'Z') slot = static_cast<std::uint8_t>(last - 'A' + 27);
        if (slot != 0) SetSpellSlot(ui, slot, 1, "Prefix regression", "Spell " + std::string(1, last) + "?");
    } else {  // spellselect
        // The spells are in their slots before the prompt opens. Slots 19 to 25 stay as they were,
        // which leaves a gap before slot 26 unless the base state fills it.
        PutSpells(ui, 1, 18, "Spell");
        SetSpellSlot(ui, 26, 5, "Spell", "");
        BeginSpellChoicePrompt(ui);
    }
    return true;
}

bool SetUpItemPromptPage(PreviewPage& page) {
    if (page.name == "takeoff") {
        BeginUnequipPrompt(page.ui);
        return true;
    }
    std::uint8_t opcode = 0x1C;
    bool all = false;
    // The last character of the name is the command key. The cast keeps a byte above 127 from
    // turning negative where char is signed.
    const auto key = static_cast<unsigned char>(page.name.back());
    // The opcode is set again on failure, because the call takes it by reference and may have
    // changed it. An unknown key thus gets the prompt of 0x1C.
    if (!GetItemCommandForKey(key, 0, opcode, all)) opcode = 0x1C;
    BeginItemChoicePrompt(page.ui, GetItemCommandPrompt(opcode, false));
    return true;
}
