/*
 * Feeds profile, status, exchange, menu and merchant packets to the live session and checks what
 * the side panel and the dialogs show afterwards. Incoming packets pass through
 * ApplyExchangePacket to the session's dispatcher, which changes the shared UiState; outgoing
 * requests are built and checked for being present or for their bytes. The groups share that
 * interface, so pages and profiles carry over: the page-limit group starts on the Legends page
 * that the own-status group leaves. The second profile is derived from the sample packet and kept
 * in SelfTestState for use after its own group.
 */
#include "client/selftest/profile_exchange_checks.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/dialogs/exchange_dialog.h"
#include "client/screens/game/character_text_box_input.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/item_requests.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/packet_reader.h"

namespace {

using Payload = std::vector<std::uint8_t>;

constexpr std::uint8_t kExchangeProfilePacket = 0x34;
constexpr std::uint8_t kOwnStatusPacket = 0x39;
constexpr std::uint8_t kExchangePacket = 0x42;
constexpr std::uint8_t kDropGoldRequest = 0x24;

// This id serves both as the player in the sample profile and as the partner in the exchange.
constexpr std::uint32_t kSampleProfileId = 4099;
constexpr std::uint32_t kSecondProfileId = 4100;
// Both looks have the top bit set, so they would come out negative in a signed 16-bit value;
// FirstLookIs takes care of that.
constexpr std::uint16_t kSampleFirstLook = 0xC48B;
constexpr std::uint16_t kSecondFirstLook = 0xC002;

// Where the legend list's wheel is turned: inside the Legends box of the side panel.
constexpr std::int32_t kLegendWheelX = 540;
constexpr std::int32_t kLegendWheelY = 120;
// Negative steps go down the list. The number is far larger than any list used here, so the wheel
// always runs into the lower end.
constexpr std::int32_t kProfileWheelToEnd = -1000;
constexpr std::int32_t kWheelThreeBack = 3;

// Takes any server opcode, not only those of an exchange: profiles, own status and NPC packets go
// through here too. A refusal returns false and the reason is in context.error.
bool ApplyExchangePacket(SelfTestContext& context, std::uint8_t opcode, const Payload& payload) {
    return ApplyServerPacket(context.session, opcode, payload, context.error);
}

bool ModeIs(const UiState& ui, SidePanelMode mode) {
    return GetSidePanelMode(ui) == mode;
}

bool FirstLookIs(const UiState& ui, std::uint16_t look) {
    // The cast keeps the low 16 bits, so that a look held in a signed or wider type still compares
    // equal to a constant such as 0xC48B.
    return static_cast<std::uint16_t>(GetProfileEquipmentLooks(ui)[0]) == look;
}

// Variant 0 is the plain status. Variant 1 is used where the player's own legends have to be long
// enough to scroll.
Payload OwnStatus(std::uint8_t variant) {
    return BuildSampleSelfProfilePacket(kSampleGroupText, variant);
}

// The argument is the number of legend lines. The groups use 0 and 2 for lists that do not scroll
// and 34 for one that does.
Payload PlayerProfile(std::uint32_t legends) {
    return BuildSamplePlayerProfilePacket(legends, kSampleProfileSlotLabels);
}

void NextCharacterPages(UiState& ui, int count) {
    for (int i = 0; i < count; ++i) NextCharacterPage(ui);
}

// ---- Group 19 ----

// A GM's click on a player: the GM information about the target, then the GM's menu.
constexpr std::string_view kGmClickText =
    "ID : 4099  Tanda : Pendekar\n"
    "Level : 99  IP : 127.0.0.1\n"
    "Lokasi : Penjagaan Kota (18, 13)\n"
    "State : 0  PK : OFF";
constexpr std::array<std::string_view, 11> kGmClickEntries = {"Character's Status",
                                                              "Path and Specialization",
                                                              "Crafting",
                                                              "Character's Look",
                                                              "Equipments",
                                                              "Inventory",
                                                              "Bank",
                                                              "Spell Book",
                                                              "Send a message",
                                                              "Recognition / Rewards",
                                                              "Justice"};

// Packet 0x30 in its menu form: a 23-byte head (form 2 2, no id, no Previous or Next, the text length), the text,
// the count and the entries.
Payload GmClickMenuPacket() {
    // 21 bytes, zero but for the first two, and the two length bytes make up the 23-byte head. The
    // length is taken from the text itself, so the text can be edited without touching the head.
    Payload payload(21, 0);
    payload[0] = 2;
    payload[1] = 2;
    AppendBe16(payload, static_cast<std::uint16_t>(kGmClickText.size()));
    payload.insert(payload.end(), kGmClickText.begin(), kGmClickText.end());
    // The count is a single byte taken from the array, so entries can be added without changing
    // anything here, up to 255.
    payload.push_back(static_cast<std::uint8_t>(kGmClickEntries.size()));
    for (const std::string_view entry : kGmClickEntries) AppendShortString(payload, entry);
    return payload;
}

bool ShowsSampleProfile(const UiState& ui) {
    // Needs a profile with at least two legends, since it reads the text of legend 0 and the mark
    // of legend 1. Inviting and trading have to be possible as well, which ties the page to
    // another player and not to the user.
    return ModeIs(ui, SidePanelMode::Equipments) && IsOtherEquipmentsPageShown(ui) &&
           GetProfilePlayerId(ui) == kSampleProfileId && GetProfileName(ui) == "Panglima" &&
           GetProfileTitle(ui) == "Pendekar" && GetProfileClan(ui) == "Tavri" && GetProfileClass(ui) == "Warrior" &&
           GetProfileEquipmentText(ui) == kSampleProfileSlotLabels && FirstLookIs(ui, kSampleFirstLook) &&
           GetProfileLegendText(ui, 0) == "Menyelesaikan 107 petualangan kecil" &&
           GetProfileLegendMark(ui, 1) == 0x4F && CanInviteToGroup(ui) && CanStartExchange(ui);
}

// The profile goes through the frame codec first, as the server's would.
bool ApplyFramedProfile(SelfTestContext& context) {
    const PacketFrame frame = BuildPacketFrame(kExchangeProfilePacket, PlayerProfile(2), 3);
    // The packet applied is the decoded one, not the payload that went in, so an error in building
    // or parsing the frame shows up as a wrong profile. The opcode must survive the round trip
    // too.
    Packet packet;
    ClearDecodedFrame(packet);
    return ParsePacketFrame(frame, packet, context.error) && packet.opcode == kExchangeProfilePacket &&
           ApplyExchangePacket(context, packet.opcode, packet.payload);
}

// ---- Group 20 ----

constexpr std::array<std::string_view, 5> kSecondProfileTexts = {"Penjelajah", "Clan B", "Anggota", "Mage", "Target B"};
constexpr std::string_view kSecondProfileText = "Profil target kedua";
constexpr std::size_t kProfileFixedBlock = 27;  // two bytes, the ten-byte appearance, five equipment entries
// The first equipment entry follows the two bytes and the ten-byte appearance, 2 + 10 = 12. Five
// entries of 3 bytes then fill the block to 12 + 15 = 27, and an entry begins with its look.
constexpr std::size_t kFirstLookInFixedBlock = 12;
constexpr std::size_t kIdBlock = 6;  // u32 id, then two bytes

// Reads before it writes, so a text that can't be read leaves the output as it was.
bool CopyShortText(PacketReader& reader, Payload& out) {
    std::string text;
    if (!ReadShortString(reader, text)) return false;
    AppendShortString(out, text);
    return true;
}

// Fails without adding anything when fewer than count bytes are left.
bool CopyBytes(PacketReader& reader, std::size_t count, Payload& out) {
    std::span<const std::uint8_t> bytes;
    if (!ReadBytes(reader, count, bytes)) return false;
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

// The base two-legend sample walked text by text: its five short texts, the first look, the id and the profile
// text replaced, everything else copied.
Payload BuildSecondProfilePacket() {
    // The reader walks the base packet while the output grows beside it, so both have to advance
    // field by field in the same order. Any field that can't be read gives an empty packet, which
    // RunSecondProfileGroup reports as a failure.
    const Payload base = PlayerProfile(2);
    PacketReader reader = MakePacketReader(base);
    Payload out;
    for (const std::string_view text : kSecondProfileTexts) {
        std::string old;
        if (!ReadShortString(reader, old)) return {};
        AppendShortString(out, text);
    }
    // The position is taken in the output, not in the base: the replaced texts differ in length,
    // so the same field stands at different offsets in the two packets.
    const std::size_t fixed = out.size();
    if (!CopyBytes(reader, kProfileFixedBlock, out) || !CopyShortText(reader, out)) return {};
    // High byte first: 0xC002 is written as 0xC0, 0x02 over the copied look. This must come after
    // the copy of the fixed block, which creates the bytes.
    out[fixed + kFirstLookInFixedBlock] = static_cast<std::uint8_t>(kSecondFirstLook >> 8);
    out[fixed + kFirstLookInFixedBlock + 1] = static_cast<std::uint8_t>(kSecondFirstLook);
    // The old id is read only to move the reader past its four bytes; the new one is appended in
    // its place.
    std::uint32_t id = 0;
    if (!ReadU32(reader, id)) return {};
    AppendBe32(out, kSecondProfileId);
    std::string old_text;
    // The two bytes left of the id block and the next text are copied, while the profile text
    // after them is only read, to be replaced below.
    if (!CopyBytes(reader, kIdBlock - 4, out) || !CopyShortText(reader, out) || !ReadShortString(reader, old_text)) {
        return {};
    }
    AppendShortString(out, kSecondProfileText);
    // Everything behind the profile text is taken over unchanged, so the second profile keeps both
    // legends of the sample.
    out.insert(out.end(), base.begin() + static_cast<std::ptrdiff_t>(reader.position), base.end());
    return out;
}

bool ShowsSecondProfile(const UiState& ui) {
    // The texts stand in packet order, not in display order: index 0 is the title, 1 the clan, 3
    // the class and 4 the name. Index 2 is not compared.
    return ModeIs(ui, SidePanelMode::Equipments) && GetProfileName(ui) == kSecondProfileTexts[4] &&
           GetProfileTitle(ui) == kSecondProfileTexts[0] && GetProfileClan(ui) == kSecondProfileTexts[1] &&
           GetProfileClass(ui) == kSecondProfileTexts[3] && FirstLookIs(ui, kSecondFirstLook) &&
           GetProfileText(ui) == kSecondProfileText && GetProfileLegendText(ui, 1) == "Dermawan Museum";
}

// Positive steps go back up the list and negative ones down. The pointer position is fixed,
// because the wheel has to be turned over the Legends box.
void WheelLegends(UiState& ui, std::int32_t steps) {
    WheelLegendList(ui, kLegendWheelX, kLegendWheelY, steps);
}

// ---- Group 22 ----

constexpr std::uint8_t kOfferedSlot = 1;
constexpr std::uint32_t kOfferedAmount = 5;

// Start: partner 4099 "Satria(Warrior)" and the u16 99 the client does not use.
Payload ExchangeStartPacket() {
    Payload payload = {0};
    AppendBe32(payload, kSampleProfileId);
    AppendShortString(payload, "Satria(Warrior)");
    AppendBe16(payload, 99);
    return payload;
}

// Sub-type 5: a confirmation (flag 1) or the end (flag 0) with the server's message.
Payload ExchangeEndPacket(std::uint8_t confirmation, std::string_view message) {
    // The flag decides whether the exchange goes on: RunExchangeGroup expects 1 to keep the dialog
    // open and 0 to end the exchange.
    Payload payload = {5, confirmation};
    AppendShortString(payload, message);
    return payload;
}

bool PressAndRelease(UiState& ui, std::int32_t x, std::int32_t y, DialogCommand expected) {
    // The rectangle is read once, before the press, so press and release hit the same point. The
    // release yields the command, and a press that no button took fails at once.
    const SDL_Rect dialog = GetDialogRect(ui);
    const bool pressed = PressDialogButton(ui, dialog.x + x, dialog.y + y);
    return pressed && ReleaseDialogButton(ui, dialog.x + x, dialog.y + y) == expected;
}

// Starts as "no action", so a step that was never filled can't pass for an offer or an OK.
struct ExchangeStep {
    std::uint8_t kind = kNoExchangeAction;
    std::uint32_t partner = 0;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
};

// Overwrites the fields of the step passed in, which lets the group reuse one variable for the
// offer and then for the OK.
bool TakeStep(UiState& ui, ExchangeStep& step) {
    return TakeExchangeAction(ui, step.kind, step.partner, step.slot, step.amount);
}

// ---- Group 48 ----

constexpr std::uint32_t kDroppedGold = 0x1E240;

// A buy list of two rows under the text "Inventory": the first with a description, the second without.
Payload MerchantDescriptionPacket() {
    constexpr std::string_view kText = "Inventory";
    // A fixed 15-byte head, followed by the text with a 16-bit length. The last byte of the four
    // after the text is 2, matching the two rows appended below.
    Payload payload = {0x04, 0x02, 0, 0, 0, 0, 0, 0, 0xC0, 0x01, 0, 0, 0, 0, 0};
    AppendBe16(payload, static_cast<std::uint16_t>(kText.size()));
    payload.insert(payload.end(), kText.begin(), kText.end());
    payload.insert(payload.end(), {0x09, 0x00, 0x00, 0x02});
    struct Row {
        std::string_view name;
        std::string_view description;
    };
    for (const Row& row : {Row{"Sky Chainmail", "Warrior level 26"}, Row{"Blank item", ""}}) {
        AppendBe16(payload, 0xC001);
        payload.push_back(0);
        AppendBe32(payload, 1);
        AppendShortString(payload, row.name);
        // The empty description is still appended as a field, so both rows have the same layout
        // and the reader stays in step.
        AppendShortString(payload, row.description);
    }
    return payload;
}

bool SelectedDescriptionIs(const UiState& ui, std::string_view text) {
    return GetSelectedMerchantItemDetail(ui) == text;
}

}  // namespace

bool RunProfilePacketGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    ShowOwnEquipmentPage(ui);
    if (!ModeIs(ui, SidePanelMode::Equipments)) {
        return ReportSelfTestFailure("tombol S tidak membuka halaman Character.");
    }
    if (!ApplyExchangePacket(context, kOwnStatusPacket, OwnStatus(0)) || !ModeIs(ui, SidePanelMode::Equipments)) {
        return ReportSelfTestFailure("packet status diri 0x39 tidak mengisi SELFLOOK.");
    }
    // The requested id differs from the 4099 inside the packet on purpose: the profile shown must
    // carry the packet's id.
    SetRequestedProfileId(ui, 8196);
    if (!ApplyFramedProfile(context) || !ShowsSampleProfile(ui)) {
        return ReportSelfTestFailure("packet klik pemain 0x34 tidak membuka tampilan pemain.");
    }
    // This profile has more than 255 bytes, so a length cut to one byte would put the reader in
    // the wrong place. The id and the count of two legends, which is read late in the packet,
    // would then come out wrong.
    const Payload long_profile = BuildSampleLongProfilePacket();
    if (long_profile.empty() || !ApplyExchangePacket(context, kExchangeProfilePacket, long_profile) ||
        GetProfilePlayerId(ui) != kSampleProfileId || GetShownLegendCount(ui) != 2) {
        return ReportSelfTestFailure("profile Morvent >255 byte menggeser parser legend 0x34.");
    }
    // The requested id is now set to 4099, the id that the page has to show after the classic form
    // of the packet.
    SetRequestedProfileId(ui, kSampleProfileId);
    const Payload classic = BuildSampleClassicProfilePacket();
    if (classic.empty() || !ApplyExchangePacket(context, kExchangeProfilePacket, classic) ||
        !IsOtherEquipmentsPageShown(ui) || GetProfilePlayerId(ui) != kSampleProfileId) {
        return ReportSelfTestFailure("profil pemain klasik tanpa flag tambahan tidak terbaca.");
    }
    // The player's own status may arrive while someone else's profile is open. It must not turn
    // the page back to the player's own equipment.
    if (!ApplyExchangePacket(context, kOwnStatusPacket, OwnStatus(0)) || !IsOtherEquipmentsPageShown(ui) ||
        GetProfilePlayerId(ui) != kSampleProfileId) {
        return ReportSelfTestFailure("status diri 0x39 mengganti konteks pemain 0x34.");
    }
    // The menu opens as a dialog above the side panel, so both have to hold at once: the dialog is
    // the NPC menu and the page behind it still belongs to 4099.
    if (!ApplyExchangePacket(context, kNpcPagePacket, GmClickMenuPacket()) ||
        GetDialogKind(ui) != DialogKind::NpcMenu || !IsOtherEquipmentsPageShown(ui) ||
        GetProfilePlayerId(ui) != kSampleProfileId) {
        return ReportSelfTestFailure("klik GM tidak mempertahankan profil target dan membuka gm_click2.menu.");
    }
    CloseActiveDialog(ui);
    // Another player's pages run Equipments, Profile, Legends, while the player's own have the
    // status page in the middle. The walk goes forward to the end and back again, leaving the
    // target on Equipments.
    NextCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::Profile)) {
        return ReportSelfTestFailure("halaman setelah target Character bukan PFLOOK Profile.");
    }
    NextCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::Legends)) {
        return ReportSelfTestFailure("halaman setelah target Profile bukan Legends.");
    }
    PrevCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::Profile)) return ReportSelfTestFailure("Page Up target tidak kembali ke Profile.");
    PrevCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::Equipments)) {
        return ReportSelfTestFailure("Page Up target tidak kembali ke Character.");
    }
    return true;
}

bool RunSecondProfileGroup(SelfTestContext& context, SelfTestState& state) {
    UiState& ui = context.ui;
    // Kept in the state and not in a local variable, so that later groups can apply the same
    // profile again.
    state.second_profile_packet = BuildSecondProfilePacket();
    const Payload& second = state.second_profile_packet;
    // The page is turned twice first, so that the Equipments page found afterwards must come from
    // the new profile.
    NextPanelPage(ui);
    NextPanelPage(ui);
    SetRequestedProfileId(ui, kSecondProfileId);
    if (second.empty() || !ApplyExchangePacket(context, kExchangeProfilePacket, second) || !ShowsSecondProfile(ui)) {
        return ReportSelfTestFailure("klik kedua tidak mengganti seluruh profil/legend dan kembali ke Equipment.");
    }
    // The cut packet is the first sample, whose name and first look differ from those on screen.
    // If it were applied even in part before the missing four bytes are noticed, one of them would
    // change.
    const Payload damaged = PlayerProfile(2);
    if (ApplyPlayerProfilePacket(ui, std::span(damaged).first(damaged.size() - 4)) ||
        GetProfileName(ui) != kSecondProfileTexts[4] || !FirstLookIs(ui, kSecondFirstLook)) {
        return ReportSelfTestFailure("paket 0x34 rusak mengubah sebagian profil.");
    }
    if (!ApplyExchangePacket(context, kExchangeProfilePacket, PlayerProfile(34))) return false;

    // Two turns lead from Equipments over Profile to Legends, which has to open at its last row.
    NextCharacterPages(ui, 2);
    const std::uint64_t bottom = GetLegendScrollRow(ui);
    WheelLegends(ui, kProfileWheelToEnd);
    if (bottom == 0 || GetLegendScrollRow(ui) != bottom ||
        GetProfileLegendText(ui, 33) != "Catatan petualangan 34: membantu penduduk kerajaan Tavri.") {
        return ReportSelfTestFailure("legend target tidak dibuka dari baris paling bawah.");
    }
    WheelLegends(ui, kWheelThreeBack);
    const std::uint64_t reading = GetLegendScrollRow(ui);
    // Three things that must not move a reader: setting the page that is already shown, an own
    // status packet, and a page turn at the last page, which stays on Legends.
    SetSidePanelMode(ui, SidePanelMode::Legends);
    ApplyExchangePacket(context, kOwnStatusPacket, OwnStatus(0));
    NextCharacterPage(ui);
    if (reading >= bottom || GetLegendScrollRow(ui) != reading || !ModeIs(ui, SidePanelMode::Legends)) {
        return ReportSelfTestFailure("posisi baca legend target berubah tanpa membuka ulang.");
    }
    // Leaving the page and coming back counts as opening it anew, so the row jumps from the
    // reading position to the end.
    PrevCharacterPage(ui);
    NextCharacterPage(ui);
    if (GetLegendScrollRow(ui) != bottom) {
        return ReportSelfTestFailure("membuka ulang legend tidak kembali ke bawah.");
    }
    // The list before was scrolled to the end of 34 lines. An empty list and one of two lines fit
    // into the box, so their row must be 0 and not the one left behind.
    for (const std::uint32_t legends : {0u, 2u}) {
        if (!ApplyExchangePacket(context, kExchangeProfilePacket, PlayerProfile(legends))) return false;
        NextCharacterPages(ui, 2);
        if (GetLegendScrollRow(ui) != 0) {
            return ReportSelfTestFailure("legend kosong/pendek mewarisi scroll target lama.");
        }
    }
    // The same rule for the player's own legends, with the status variant whose list is long
    // enough to scroll.
    ShowOwnEquipmentPage(ui);
    ApplyExchangePacket(context, kOwnStatusPacket, OwnStatus(1));
    NextCharacterPages(ui, 2);
    const std::uint64_t own_bottom = GetLegendScrollRow(ui);
    WheelLegends(ui, kProfileWheelToEnd);
    if (own_bottom == 0 || GetLegendScrollRow(ui) != own_bottom) {
        return ReportSelfTestFailure("legend sendiri tidak dibuka dari baris paling bawah.");
    }
    // The next groups find "Target B" on the side panel again.
    ApplyExchangePacket(context, kExchangeProfilePacket, second);
    return true;
}

bool RunExchangeGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    if (BuildExchangeRequest(kExchangeAsk, kSampleProfileId, 0, 0).empty()) {
        return ReportSelfTestFailure("paket mulai transaksi 0x4A kosong.");
    }
    // A stack of ten in the slot: because it is a stack, the picker has to ask for an amount
    // instead of offering the item at once. The slot must be filled before the picker opens.
    SetInventorySlot(ui, kOfferedSlot, 4, 0, "Mandau Kayu (10)", 10, 1, "Mandau Kayu");
    if (!ApplyExchangePacket(context, kExchangePacket, ExchangeStartPacket()) ||
        GetDialogKind(ui) != DialogKind::Exchange) {
        return ReportSelfTestFailure("paket transaksi 0x42/0 tidak membuka DLGEXC1.");
    }
    if (!PressAndRelease(ui, 225, 280, DialogCommand::Add) || GetDialogKind(ui) != DialogKind::ExchangeItemPicker) {
        return ReportSelfTestFailure("TAMBAH transaksi tidak membuka DLGEXC2.");
    }
    // The picker has a rectangle of its own, so the offsets can't be taken from the exchange
    // dialog it replaced.
    const SDL_Rect picker = GetDialogRect(ui);
    if (!ClickExchangeDialog(ui, picker.x + 50, picker.y + 70)) {
        return ReportSelfTestFailure("daftar DLGEXC2 tidak memilih slot transaksi.");
    }
    PressFocusedDialogButton(ui);
    if (!IsExchangeAmountDialogOpen(ui)) {
        return ReportSelfTestFailure("item bertumpuk tidak langsung membuka DLGEXC3 jumlah.");
    }
    HandleTypedText(ui, "5");
    ExchangeStep step;
    // Five of the ten are offered, so the action must be the one for part of a stack, with slot 1
    // and amount 5. The same values then have to give a request that is not empty.
    if (!CommitExchangeAmount(ui) || !TakeStep(ui, step) || step.kind != kExchangeActionOfferPart ||
        step.slot != kOfferedSlot || step.amount != kOfferedAmount ||
        BuildExchangeRequest(step.kind, step.partner, step.slot, step.amount).empty()) {
        return ReportSelfTestFailure("jumlah transaksi tidak membentuk 0x4A/2.");
    }
    // With the amount committed, the focused button is the OK of the exchange. Pressing it records
    // the player's own consent and yields an OK action, but must not close anything yet.
    PressFocusedDialogButton(ui);
    if (!HasConfirmedExchange(ui) || !HasExchangeConfirmation(ui) || !TakeStep(ui, step) ||
        step.kind != kExchangeActionOk) {
        return ReportSelfTestFailure("OK transaksi tidak masuk tahap tunggu pihak kedua.");
    }
    // The message with flag 1 comes while the partner has still to agree, so the dialog and the
    // confirmation both have to stay.
    if (!ApplyExchangePacket(context, kExchangePacket, ExchangeEndPacket(1, "Waiting for the other player.")) ||
        GetDialogKind(ui) != DialogKind::Exchange || !HasExchangeConfirmation(ui)) {
        return ReportSelfTestFailure("persetujuan pertama menutup transaksi sebelum pihak kedua OK.");
    }
    // Counted before the closing packet, so the check can see that the final message also reached
    // the notice log and not only the popup.
    const std::size_t notices = GetNoticeLogCount(ui);
    if (!ApplyExchangePacket(context, kExchangePacket, ExchangeEndPacket(0, kExchangeCompletedText)) ||
        GetDialogKind(ui) != DialogKind::PopupText || HasExchangeConfirmation(ui) || GetNoticeLogCount(ui) <= notices) {
        return ReportSelfTestFailure("persetujuan kedua tidak menyelesaikan transaksi dan mini-text.");
    }
    // 0x3039 is 12345; an offer of gold takes no slot, so that argument is 0.
    if (BuildExchangeRequest(kExchangeOfferGold, kSampleProfileId, 0, 0x3039).empty()) {
        return ReportSelfTestFailure("jumlah uang transaksi tidak membentuk 0x4A/3.");
    }
    return true;
}

bool RunOwnStatusPagesGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    // The player's own pages run Equipments, CharacterStatus, Legends. The group stops on Legends,
    // and RunPageLimitsGroup turns back from there.
    ShowOwnEquipmentPage(ui);
    NextCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::CharacterStatus)) {
        return ReportSelfTestFailure("Page Down tidak membuka halaman Stats.");
    }
    NextCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::Legends)) {
        return ReportSelfTestFailure("Page Down kedua tidak membuka halaman Legends.");
    }
    return true;
}

bool RunPageLimitsGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    // Expects the Legends page to be open already, as RunOwnStatusPagesGroup leaves it; from
    // another page this first turn back would end somewhere else.
    PrevCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::CharacterStatus)) {
        return ReportSelfTestFailure("Page Up tidak kembali ke halaman Stats.");
    }
    // One row for each kind of page, with the function that opens it, the one that reads the page
    // number and the two failure messages, so items and spells share one loop.
    struct Pages {
        void (*show)(UiState&);
        std::int32_t (*page)(const UiState&);
        const char* past_last;
        const char* before_first;
    };
    const Pages kinds[] = {
        {ShowItemsPage, GetItemPage, "Page Down inventory tidak berhenti di halaman keempat.",
         "Page Up inventory tidak berhenti di halaman pertama."},
        {ShowSpellsPage, GetSpellPage, "Page Down spell tidak berhenti di halaman keempat.",
         "Page Up spell tidak berhenti di halaman pertama."},
    };
    // 52 slots make four pages of items and of spells: one more turn each way than there are pages to turn.
    for (const Pages& pages : kinds) {
        pages.show(ui);
        // Pages count from 0 to 3. Three turns reach the last one and the fourth has to stay
        // there; a wrap to the first page would give 0 and fail.
        for (int i = 0; i < 4; ++i) NextPanelPage(ui);
        if (pages.page(ui) != 3) return ReportSelfTestFailure(pages.past_last);
        for (int i = 0; i < 4; ++i) PrevPanelPage(ui);
        if (pages.page(ui) != 0) return ReportSelfTestFailure(pages.before_first);
    }
    ShowOwnEquipmentPage(ui);
    // The first page must hold against a turn back. Of the three turns forward that follow, two
    // reach Legends and the third has to change nothing.
    PrevCharacterPage(ui);
    if (!ModeIs(ui, SidePanelMode::Equipments)) {
        return ReportSelfTestFailure("halaman Character melewati batas awal.");
    }
    NextCharacterPages(ui, 3);
    if (!ModeIs(ui, SidePanelMode::Legends)) return ReportSelfTestFailure("halaman Legends melewati batas akhir.");
    return true;
}

bool RunDropGoldAndMerchantGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    Packet packet;
    ClearDecodedFrame(packet);
    // The amount 0x1E240, or 123456, as four bytes with the highest first. The request is parsed
    // back from its frame, and an amount of 0 must give no request.
    const Payload dropped = {0x00, 0x01, 0xE2, 0x40};
    if (!ParsePacketFrame(BuildDropGoldRequest(kDroppedGold), packet, context.error) ||
        packet.opcode != kDropGoldRequest || packet.payload != dropped || !BuildDropGoldRequest(0).empty()) {
        return ReportSelfTestFailure("packet drop gold 0x24 salah.");
    }
    BeginAmountPrompt(ui, false);
    HandleTypedText(ui, std::to_string(kDroppedGold).c_str());
    std::uint32_t amount = 0;
    // Taking the amount also has to close the prompt, so that the same number can't be taken
    // twice.
    if (!TakeAmountInput(ui, amount) || amount != kDroppedGold || IsAmountPromptOpen(ui)) {
        return ReportSelfTestFailure("input jumlah drop gold salah.");
    }
    // No row is selected when the list opens, so the first move reaches the row with a description
    // and the second the one without. The text must then go empty instead of showing the previous
    // row's, and a new list has to start without a selection again.
    const Payload merchant = MerchantDescriptionPacket();
    const bool described = ApplyExchangePacket(context, kNpcMenuPacket, merchant) && SelectedDescriptionIs(ui, "") &&
                           MoveListSelection(ui, 1) && SelectedDescriptionIs(ui, "Warrior level 26") &&
                           MoveListSelection(ui, 1) && SelectedDescriptionIs(ui, "") &&
                           ApplyExchangePacket(context, kNpcMenuPacket, merchant) && SelectedDescriptionIs(ui, "");
    if (!described) return ReportSelfTestFailure("deskripsi gulungan merchant salah/stale.");
    // Closes the merchant list, so that the next group does not start with it open.
    CancelNpcDialog(ui);
    return true;
}
