// What the packets that carry interface content change in the interface state.
#include <gtest/gtest.h>

#include "client/session/packets/interface_packets.h"
#include "client/session/walking/local_walking.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "dispatch_fixture.h"
#include "tests/support/npc_packets.h"

namespace {

// The tail is for the optional fields after the name: detail text, amount, a zero byte and a flag.
// Leaving it out gives the shortest item packet that is accepted.
Bytes Item(std::uint8_t slot, const std::string& name, const Bytes& tail = {}) {
    return Join({{slot}, U16(0xC48B), {7}, Short(name), tail});
}

TEST(InterfacePackets, MessagesGoToThePopUpTheNoticeLogOrTheChatLog) {
    DispatchSession t;
    // The length says 5 and two characters follow. The packet is refused before any state changes,
    // so no dialog opens with half a text.
    EXPECT_FALSE(t.Apply(0x0A, Join({{8}, U16(5), Text("hi")})));
    EXPECT_EQ(t.error, "Packet popUp 0x0A terpotong.");
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::None);
    ASSERT_TRUE(t.Apply(0x0A, Join({{8}, U16(2), Text("hi")}))) << t.error;
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::PopupText);
    EXPECT_EQ(t.ui.popup_text, "hi");

    // The type takes two bytes, low byte first. Here it is 3 + 0 x 256 = 3, which goes to the
    // notice log and leaves the chat log alone.
    ASSERT_TRUE(t.Apply(0x0A, Join({{3, 0}, Short("Pemberitahuan")})));
    EXPECT_EQ(GetNoticeLogCount(t.ui), 1u);
    EXPECT_EQ(t.ui.notice_log.back(), "Pemberitahuan");
    EXPECT_EQ(GetChatLogCount(t.ui), 0u);
    // Type 259: the second byte is the high half of the type.
    ASSERT_TRUE(t.Apply(0x0A, Join({{3, 1}, Short("Obrolan")})));
    EXPECT_EQ(GetChatLogCount(t.ui), 1u);
    EXPECT_EQ(GetLastChatLogLine(t.ui), "Obrolan");
    EXPECT_EQ(GetNoticeLogCount(t.ui), 1u);
}

// A speaker has one bubble at a time, while the chat log keeps each line. The string is built with
// its length of 10, because a plain literal would already end at the first 0 byte.
TEST(InterfacePackets, SpeechEndsAtItsFirstZeroByteAndReplacesTheSpeakersBubble) {
    DispatchSession t;
    // The text's length covers a 0 byte and a tail behind it: bubble and chat line stop at the 0 byte.
    ASSERT_TRUE(t.Apply(0x0D, Join({{0}, U32(kOtherPlayer), Short(std::string("ha\0lo\0ekor", 10))})));
    ASSERT_EQ(GetSpeechBubbleCount(t.ui), 1u);
    EXPECT_EQ(t.ui.speech_bubbles[0].text, "ha");
    EXPECT_EQ(GetLastChatLogLine(t.ui), "ha");
    ASSERT_TRUE(t.Apply(0x0D, Join({{1}, U32(kOtherPlayer), Short("tolong")})));
    ASSERT_EQ(GetSpeechBubbleCount(t.ui), 1u);
    EXPECT_EQ(t.ui.speech_bubbles[0].text, "tolong");
    EXPECT_EQ(t.ui.speech_bubbles[0].kind, 1);
    // The second line took the place of the bubble but was added to the chat log, where the first
    // one is still at index 0.
    ASSERT_EQ(GetChatLogCount(t.ui), 2u);
    EXPECT_EQ(t.ui.chat_log[0].text, "ha");
}

TEST(InterfacePackets, AnItemFillsItsSlotAndTellsTheNoticeLog) {
    DispatchSession t;
    // Slots count from 1 in the packet and from 0 in the array, so slot 27 is inventory[26]. Its
    // label is A, because 1 to 26 are a to z and 27 to 52 are A to Z.
    ASSERT_TRUE(t.Apply(0x0F, Item(27, "Pedang")));
    const InventorySlot& plain = t.ui.inventory[26];
    EXPECT_TRUE(plain.used);
    // The packet sends 0xC48B and the low 14 bits are kept: 0xC48B & 0x3FFF = 0x048B.
    EXPECT_EQ(plain.icon, 0x048B);
    // Without a detail text the name takes its place, and a missing amount counts as 1, so a slot
    // in use has something to show.
    EXPECT_EQ(plain.detail, "Pedang");
    EXPECT_EQ(plain.amount, 1u);
    EXPECT_EQ(plain.mix_flag, 0);
    EXPECT_EQ(t.ui.notice_log.back(), "A: Pedang");

    // Detail text, amount, a zero byte and a non-zero flag.
    ASSERT_TRUE(t.Apply(0x0F, Item(2, "Apel 5", Join({Short("Apel"), U32(5), {0}, U32(9)}))));
    const InventorySlot& full = t.ui.inventory[1];
    EXPECT_EQ(full.detail, "Apel");
    EXPECT_EQ(full.amount, 5u);
    // The flag is reduced to 0 or 1: the 9 sent here is stored as 1.
    EXPECT_EQ(full.mix_flag, 1);
    // An amount of 0 stands for one; without the byte after the amount the amount is not taken at all.
    ASSERT_TRUE(t.Apply(0x0F, Item(3, "Roti", Join({Short("R"), U32(0), {0}}))));
    EXPECT_EQ(t.ui.inventory[2].amount, 1u);
    ASSERT_TRUE(t.Apply(0x0F, Item(4, "Air", Join({Short("A"), U32(7)}))));
    EXPECT_EQ(t.ui.inventory[3].amount, 1u);
    // The detail falls back to the name as well, although "A" was sent in full. A tail that stops
    // before its zero byte is dropped as a whole, not field by field.
    EXPECT_EQ(t.ui.inventory[3].detail, "Air");

    // A slot outside 1..52 changes no slot, but the notice names it by number.
    ASSERT_TRUE(t.Apply(0x0F, Item(53, "Batu")));
    EXPECT_EQ(t.ui.notice_log.back(), "53: Batu");
}

TEST(InterfacePackets, ARemovedItemIsNamedWithItsReason) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x0F, Item(5, "Kapak")));
    // The count is taken after the item's own notice, so the difference below comes from the
    // removals alone.
    const std::size_t notices = GetNoticeLogCount(t.ui);
    // The packet holds the slot and the reason, not the item. The name in the notice is read from
    // the slot, so it has to be taken before the slot is cleared.
    ASSERT_TRUE(t.Apply(0x10, {5, 13}));
    EXPECT_FALSE(HasInventoryItem(t.ui, 5));
    EXPECT_EQ(t.ui.notice_log.back(), "Broke: Kapak");
    // The reason byte may be missing, and an empty slot is not an error: the packet is accepted
    // and writes no notice.
    ASSERT_TRUE(t.Apply(0x10, {5}));  // the slot is empty now: nothing to tell
    EXPECT_EQ(GetNoticeLogCount(t.ui), notices + 1);

    // Reasons without a wording of their own, such as 0 and 14, fall back to "Removed".
    EXPECT_EQ(FormatRemovedItemText(0, "x"), "Removed: x");
    EXPECT_EQ(FormatRemovedItemText(2, "x"), "Ate: x");
    EXPECT_EQ(FormatRemovedItemText(10, "x"), "Sold: x");
    EXPECT_EQ(FormatRemovedItemText(14, "x"), "Removed: x");
    // An item without a name gives an empty text instead of a bare "Ate: " or similar.
    EXPECT_EQ(FormatRemovedItemText(1, ""), "");
    EXPECT_EQ(FormatItemSlotLabel(1), "a");
    EXPECT_EQ(FormatItemSlotLabel(26), "z");
    EXPECT_EQ(FormatItemSlotLabel(52), "Z");
    // A number outside 1 to 52 has no letter and is written as digits, which is also how slot 53
    // gets its notice.
    EXPECT_EQ(FormatItemSlotLabel(0), "0");
}

TEST(InterfacePackets, SpellsTakeTheirPromptOnlyWhenItIsWhole) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x17, Join({{1, 1}, Short("Api"), Short("Arah? ")})));
    EXPECT_EQ(t.ui.spells[0].prompt, "Arah? ");
    EXPECT_EQ(t.ui.spells[0].kind, 1);
    // The prompt announces 6 characters and brings 3. The spell is still learnt, with an empty
    // prompt, because the name before it was complete.
    ASSERT_TRUE(t.Apply(0x17, Join({{2, 2}, Short("Es"), {6}, Text("Tar")})));
    EXPECT_EQ(t.ui.spells[1].name, "Es");
    EXPECT_EQ(t.ui.spells[1].prompt, "");
    ASSERT_TRUE(t.Apply(0x18, {1}));
    EXPECT_FALSE(t.ui.spells[0].used);
}

TEST(InterfacePackets, EquipmentLooksDetailsTimerAndThrowQuestion) {
    DispatchSession t;
    // Equipment slot 21 is found at index 4 of the look and colour arrays.
    ASSERT_TRUE(t.Apply(0x37, Join({{21}, U16(0xC48B), {6, 0}})));
    // The look keeps its top bits here, unlike an inventory icon. The cast compares it as 16
    // unsigned bits, so the check holds for a signed field as well.
    EXPECT_EQ(static_cast<std::uint16_t>(t.ui.own_equipment_looks[4]), 0xC48B);
    EXPECT_EQ(t.ui.own_equipment_colours[4], 6);
    ASSERT_TRUE(t.Apply(0x38, {21}));
    EXPECT_EQ(t.ui.own_equipment_looks[4], 0);

    // Asking for an item's details closes the tooltip at the point until the text arrives.
    t.ui.item_tooltip_open = true;
    // An old text is put in place first, so that the checks show it being cleared. Otherwise it
    // could reappear at the new point before the answer arrives.
    t.ui.item_tooltip_text = "lama";
    OpenItemDetailTooltip(t.ui, 560, 90);
    EXPECT_FALSE(t.ui.item_tooltip_open);
    EXPECT_TRUE(t.ui.item_tooltip_text.empty());
    // The tab becomes a line break, and the carriage return and the 0 byte are dropped, so 5 bytes
    // turn into "a\nb". The packet has no position: the tooltip uses the point remembered when the
    // details were asked for.
    ASSERT_TRUE(t.Apply(0x59, Join({{0, 4}, U16(5), Text(std::string("a\tb\r\0", 5))})));
    EXPECT_EQ(t.ui.item_tooltip_x, 560);
    EXPECT_EQ(t.ui.item_tooltip_y, 90);
    EXPECT_EQ(t.ui.item_tooltip_text, "a\nb");
    EXPECT_EQ(t.ui.item_tooltip_kind, 4);
    EXPECT_TRUE(t.ui.item_tooltip_open);
    // The first byte is 1 instead of 0, and the handler knows no such form. That the length of 0
    // is consistent does not save the packet.
    EXPECT_FALSE(t.Apply(0x59, Join({{1, 4}, U16(0)})));
    EXPECT_EQ(t.error, "Packet detail item 0x59 tidak dikenal atau terpotong.");
    // An empty text is valid for this opcode and closes the tooltip.
    ASSERT_TRUE(t.Apply(0x66, Join({{0}, U16(0)})));
    EXPECT_FALSE(t.ui.item_tooltip_open);
    EXPECT_FALSE(t.Apply(0x66, Join({{0}, U16(4), Text("abc")})));
    EXPECT_EQ(t.error, "Teks detail item 0x66 terpotong.");

    // The clock gets a round value, so the timer's start can be compared with it exactly.
    t.clock.now = 5000;
    // Mode 2 starts the timer with the seconds in the packet, and mode 3 stops it below.
    ASSERT_TRUE(t.Apply(0x67, Join({{2}, U32(30)})));
    EXPECT_TRUE(IsClientTimerActive(t.ui));
    EXPECT_EQ(GetClientTimerSeconds(t.ui), 30u);
    EXPECT_EQ(t.ui.timer_start, 5000u);
    ASSERT_TRUE(t.Apply(0x67, Join({{4}, U32(9)})));  // an unknown mode leaves the timer running
    EXPECT_EQ(GetClientTimerSeconds(t.ui), 30u);
    ASSERT_TRUE(t.Apply(0x67, Join({{3}, U32(0)})));
    EXPECT_FALSE(IsClientTimerActive(t.ui));

    // Both a chat line and a pop-up are open before the question arrives, to show that they are
    // treated differently: the pop-up is closed at once, the line being typed is left alone.
    t.ui.lines.open = PromptLine::Say;
    t.ui.dialog_kind = DialogKind::PopupText;
    // Slots end at 52, so 53 is refused and no question is left waiting.
    EXPECT_FALSE(t.Apply(0x4E, {53}));
    EXPECT_EQ(t.error, "Konfirmasi lempar 0x4E tidak valid.");
    EXPECT_FALSE(IsThrowConfirmOpen(t.ui));
    ASSERT_TRUE(t.Apply(0x4E, {52}));
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::None);
    // The question waits behind the chat line the player is typing, and is asked once the line has gone.
    EXPECT_EQ(t.ui.lines.open, PromptLine::Say);
    EXPECT_FALSE(IsThrowConfirmOpen(t.ui));
    t.ui.lines.open = PromptLine::None;
    EXPECT_TRUE(IsThrowConfirmOpen(t.ui));
    // The slot was kept while the question was held back, so the answer still refers to the item
    // the server asked about.
    EXPECT_EQ(TakeThrowConfirmSlot(t.ui), 52);
}

TEST(InterfacePackets, GuiTextAndTheRefreshBeginOfNotice0x58) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x58, Join({{6}, U16(4), Text("Uji!")})));
    EXPECT_EQ(GetGuiText(t.ui), "Uji!");
    // One byte after the sub-type is too short to be a length. This is a separate error from a
    // complete length whose text is missing, which comes next.
    EXPECT_FALSE(t.Apply(0x58, {6, 0}));
    EXPECT_EQ(t.error, "Packet GUI text 0x58 terpotong.");
    EXPECT_FALSE(t.Apply(0x58, Join({{6}, U16(5), Text("Uji!")})));
    EXPECT_EQ(t.error, "Isi GUI text 0x58 terpotong.");
    ASSERT_TRUE(t.Apply(0x58, {9, 9}));  // other sub-types mean nothing to the client

    // Sub-type 0 marks the beginning of the refresh. Together with collecting it is what allows
    // the end packet to drop entities that were not resent.
    t.session.refresh_collecting = true;
    ASSERT_TRUE(t.Apply(0x58, {0}));
    EXPECT_TRUE(t.session.refresh_begun);
}

TEST(InterfacePackets, BoardsAndTheUserListCountAsApplied) {
    DispatchSession t;
    // Boards and the user list count as applied whatever their handler finds.
    EXPECT_TRUE(t.Apply(0x31, {1}));
    // Five zero bytes list no users. The packet still returns true and does not raise the counter
    // of failed packets.
    EXPECT_TRUE(t.Apply(0x36, {0, 0, 0, 0, 0}));
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), 0u);
    ASSERT_TRUE(t.Apply(0x31, Join({{1}, Short("Papan"), {1}, U16(7), Short("Pembaharuan")})));
    EXPECT_EQ(t.ui.dialog_kind, DialogKind::BoardList);
    ASSERT_EQ(t.ui.board_rows.size(), 1u);
    EXPECT_EQ(t.ui.board_rows[0].title, "Pembaharuan");

    // Spell durations have their handler.
    ASSERT_TRUE(t.Apply(0x3A, Join({Short("Kuat"), U32(30)})));
    ASSERT_EQ(t.ui.spell_durations.size(), 1u);
    // The packet gives seconds and the end is kept as a clock value in milliseconds: now + 30 x
    // 1000.
    EXPECT_EQ(t.ui.spell_durations[0].end_tick, t.clock.now + 30000);
}

TEST(InterfacePackets, TheExchangeStartOpensTheWindowAndAShortOneIsReported) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x42, Join({{0}, U32(4099), Short("Sari"), U16(99)})));
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::Exchange);
    EXPECT_EQ(t.ui.exchange.partner_id, 4099u);
    // The amount is cut off after two bytes. The partner's gold stays 0, so the part that did
    // arrive was not taken as an amount.
    EXPECT_FALSE(t.Apply(0x42, Join({{3, 1}, U16(5)})));
    EXPECT_EQ(t.error, "Packet transaksi 0x42 terpotong atau formatnya tidak valid.");
    EXPECT_EQ(t.ui.exchange.partner_gold, 0u);
}

TEST(InterfacePackets, PaperTextOpensThePaperAndAShortOneIsReported) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x35, Join({{0, 20, 10, 0}, U16(5), Text("Halo!")})));
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::PaperText);
    EXPECT_EQ(t.ui.popup_text, "Halo!");
    // The length says 6 and five characters follow. This packet has 30 columns and the shown paper
    // still has 20, so the layout is not stored before the text has been checked.
    EXPECT_FALSE(t.Apply(0x35, Join({{0, 30, 12, 0}, U16(6), Text("Halo!")})));
    EXPECT_EQ(t.error, "Packet paperpopup 0x35 terpotong atau formatnya tidak valid.");
    EXPECT_EQ(t.ui.paper_columns, 20);
    EXPECT_EQ(t.ui.popup_text, "Halo!");
}

TEST(InterfacePackets, AProfileShowsThePlayerWithTheArmourCachedForThemAndTheOwnStatusKeepsIt) {
    DispatchSession t;
    // The armour the world last showed for this player is cached before the profile arrives, so
    // the preview matches what is seen on the map.
    t.session.armour_cache[kOtherPlayer] = CachedArmour{280, 4};
    SetRequestedProfileId(t.ui, kOtherPlayer);
    ASSERT_TRUE(t.Apply(0x34, ProfilePayload(kOtherPlayer)));
    EXPECT_TRUE(IsOtherEquipmentsPageShown(t.ui));
    EXPECT_EQ(GetProfilePlayerId(t.ui), kOtherPlayer);
    EXPECT_EQ(GetProfileName(t.ui), "Sari");
    EXPECT_EQ(t.ui.preview_armour, 280);  // the cached look wins over the profile's armour 3
    EXPECT_EQ(t.ui.preview_armour_dye, 4);

    // The own status fills its text in the background. It must not switch the page while the
    // player is looking at someone else's equipment.
    ASSERT_TRUE(t.Apply(0x39, OwnStatusPayload()));
    EXPECT_TRUE(IsOtherEquipmentsPageShown(t.ui));
    EXPECT_EQ(t.ui.status_text, "No group.");

    // A refused payload is reported and changes nothing.
    Bytes bad = ProfilePayload(0x3003);
    // The payload is complete except for this value, so the refusal comes from the check of the
    // byte and not from the length. It carries another id, which must not replace the player
    // shown.
    bad[bad.size() - 2] = 2;  // the tail's second byte must be 0 or 1
    EXPECT_FALSE(t.Apply(0x34, bad));
    EXPECT_EQ(t.error, "Packet profil pemain 0x34 terpotong atau formatnya tidak valid.");
    EXPECT_EQ(GetProfilePlayerId(t.ui), kOtherPlayer);
}

TEST(InterfacePackets, ServerOptionsSetStepTrackingAndTheOptionRows) {
    DispatchSession t;
    // A step is left waiting, to show that switching tracking off also empties the list. Nothing
    // would confirm the step afterwards.
    t.world.local.pending_steps.push_back(PendingStep{1, 1, 1, 2, 2});
    // The fourth byte controls step tracking: 1 switches it off here, and 2 in the same place
    // below switches it on again.
    ASSERT_TRUE(t.Apply(0x23, {1, 0, 1, 1, 0}));
    EXPECT_TRUE(IsStepTrackingOff(t.world));
    EXPECT_FALSE(HasPendingSteps(t.world));
    EXPECT_TRUE(t.ui.control_options.option_rows.server_option_6);
    EXPECT_FALSE(t.ui.control_options.option_rows.server_option_5);
    EXPECT_TRUE(t.ui.control_options.server_options_received);
    ASSERT_TRUE(t.Apply(0x23, {0, 0, 0, 2, 0}));  // only 1 switches tracking off
    EXPECT_FALSE(IsStepTrackingOff(t.world));
}

TEST(InterfacePackets, TheMarketReplyGoesToItsCallback) {
    DispatchSession t;
    // Without a callback nobody can take the reply, so the packet counts as failed.
    EXPECT_FALSE(t.Apply(0x90, {1, 2}));
    EXPECT_EQ(t.error, "Packet auction uji tidak valid.");
    Bytes seen;
    // The callback's return value decides whether the packet counts as applied. It accepts two
    // bytes, so the three-byte reply below fails with the same error as a missing callback. The
    // lambda writes to seen by reference, so seen has to live as long as packets are applied.
    SetMarketReceiveCallback(t.session, [&seen](const std::vector<std::uint8_t>& payload) {
        seen = payload;
        return payload.size() == 2;
    });
    EXPECT_TRUE(t.Apply(0x90, {1, 2}));
    EXPECT_EQ(seen, (Bytes{1, 2}));
    EXPECT_FALSE(t.Apply(0x90, {1, 2, 3}));
    EXPECT_EQ(t.error, "Packet auction uji tidak valid.");
}

TEST(InterfacePackets, TheWorldMapAndTheUserListFillTheirDialogs) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(
        0x2E, Join({Short("WM2"), {1, 0}, U16(40), U16(50), Short("Kota"), U32(3), U16(4), U16(5), U16(1), U16(9)})));
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::WorldMap);
    ASSERT_EQ(t.ui.world_map_destinations.size(), 1u);
    EXPECT_EQ(t.ui.world_map_destinations[0].name, "Kota");
    // A world map without destinations is refused, and the name of the map already shown stays, so
    // the open dialog is not left half replaced.
    EXPECT_FALSE(t.Apply(0x2E, Join({Short("WM9"), {0, 0}})));
    EXPECT_EQ(t.error, "Packet world map 0x2E terpotong atau formatnya tidak valid.");
    EXPECT_EQ(t.ui.world_map_name, "WM2");

    ASSERT_TRUE(t.Apply(0x36, Join({U16(2), U16(2), {0}, {0x21, 0, 0}, Short("Sari"), {0x13, 0, 0}, Short("Budi")})));
    EXPECT_EQ(GetUserListCount(t.ui), 2u);
    EXPECT_EQ(t.ui.user_list_filters, (std::vector<std::uint8_t>{1, 2}));
}

}  // namespace

TEST(InterfacePackets, NpcDialogsOpenWithTheirSoundAndARepeatIsSilent) {
    DispatchSession t;
    // Both opcodes for NPC dialogs are given the same malformed bytes and must report the same
    // error.
    for (const std::uint8_t opcode : Bytes{0x2F, 0x30}) {
        EXPECT_FALSE(t.Apply(opcode, {1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(t.error, "Packet dialog NPC terpotong atau formatnya tidak valid.");
    }
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), 2u);
    // The stamp is still 0, so a refused dialog makes no sound.
    EXPECT_EQ(t.audio.last_item_sound_ms, 0u);

    const Bytes question = NpcInputPacket("Siapa?", "", false, true);
    ASSERT_TRUE(t.Apply(0x2F, question)) << t.error;
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::NpcInput);
    const std::uint64_t first = t.clock.now;
    EXPECT_EQ(t.audio.last_item_sound_ms, first);
    // The clock moves on so that a second sound would leave a different stamp. Without this, a
    // repeat that played the sound again could not be told from a silent one.
    t.clock.now += 1000;
    ASSERT_TRUE(t.Apply(0x2F, question));
    EXPECT_TRUE(IsRepeatedNpcQuestion(t.ui));
    // The same question sent again keeps the dialog open and the stamp of the first time.
    EXPECT_EQ(t.audio.last_item_sound_ms, first);
    ASSERT_TRUE(t.Apply(0x30, NpcPagePacket("Halo", 0, 1)));
    EXPECT_EQ(GetDialogKind(t.ui), DialogKind::NpcText);
    // A page with other content is not a repeat, so it plays the sound and takes the current time
    // as its stamp.
    EXPECT_EQ(t.audio.last_item_sound_ms, t.clock.now);
}
