/*
 * Decodes the server packets that change the player's interface, from messages, speech and
 * inventory to spells, equipment, prompts and dialogs. Most decoders read the payload themselves,
 * fail with an error text when a required field or session.ui is absent, and only then write to
 * the UiState. The dialog, profile, list and duration packets go through ApplyInterfacePacket
 * instead: an InterfacePacketRow supplies the minimum size, the error, the handler and an optional
 * after hook for work that needs the whole session. Both inventory decoders copy the old slot
 * before they change it, because the item mix is told last and compares against that copy.
 */
#include "client/session/packets/interface_packets.h"

#include <algorithm>
#include <array>

#include "client/session/packets/look_packets.h"
#include "client/session/packets/packet_fields.h"
#include "client/session/packets/packet_sounds.h"
#include "client/session/world/entity_model.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/panel/spell_durations.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

// Compared with the first payload byte alone, since that byte decides which of the two 0x0A
// layouts follows.
constexpr std::uint8_t kPopupMessage = 8;
// Compared with the full 16-bit type, built from the first two payload bytes.
constexpr std::uint16_t kNoticeMessage = 3;
constexpr std::uint32_t kEquipSound = 408;
constexpr std::uint32_t kUnequipSound = 410;

// Like the adapters below, this drops the opcode so that a decoder without that parameter fits the
// row's handler signature. ApplyNpcDialogPacket already has the signature and goes into its row
// directly.
bool ApplyDurations(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    return ApplyDurationPacket(ui, payload);
}

bool ApplyPaperPopup(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    return ApplyPaperPopupPacket(ui, payload);
}

// The result of ApplyBoardPacket is not passed on, so this reports success whatever the payload
// held. Its row sets succeeds_always to match.
bool ApplyBoard(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    ApplyBoardPacket(ui, payload);
    return true;
}

bool ApplyPlayerProfile(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    return ApplyPlayerProfilePacket(ui, payload);
}

bool ApplyOwnStatus(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    return ApplyOwnStatusPacket(ui, payload);
}

bool ApplyWorldMap(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    return ApplyWorldMapPacket(ui, payload);
}

// As with ApplyBoard, a payload that passed the row's size check counts as applied.
bool ApplyUserList(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    ApplyUserListPacket(ui, payload);
    return true;
}

bool ApplyExchange(UiState& ui, std::uint8_t, std::span<const std::uint8_t> payload) {
    return ApplyExchangePacket(ui, payload);
}

// A question the server asks again while the player answers it makes no sound.
void AfterNpcDialog(ProtocolSession& session) {
    // Runs only after the handler has succeeded, so the question tested here is the state after
    // this packet. ApplyInterfacePacket has already checked that session.ui is not null.
    if (!IsRepeatedNpcQuestion(*session.ui)) PlayNpcDialogSound(session);
}

// The handler must run first: the id is read back from the profile state in the UI and not from
// the payload, which a hook does not receive.
void AfterPlayerProfile(ProtocolSession& session) {
    ApplyCachedLooks(session, GetProfilePlayerId(*session.ui));
}

}  // namespace

// The dispatcher's table gives each row its opcode.
constexpr InterfacePacketRow kWorldMapRow = {.error = "Packet world map 0x2E terpotong atau formatnya tidak valid.",
                                             .handler = ApplyWorldMap};
// A constexpr variable at namespace scope has internal linkage unless an earlier declaration makes
// it extern, so a table in another source file can name these rows only through such a declaration
// in the header.
constexpr InterfacePacketRow kNpcDialogRow = {.error = "Packet dialog NPC terpotong atau formatnya tidak valid.",
                                              .handler = ApplyNpcDialogPacket,
                                              .after = AfterNpcDialog};
// The minimum size is the only payload check that can fail this packet: an empty payload gives the
// error, one byte or more returns true.
constexpr InterfacePacketRow kBoardRow = {.minimum_size = 1,
                                          .error = "Packet board/T-Mail 0x31 terpotong atau UI belum siap.",
                                          .handler = ApplyBoard,
                                          .succeeds_always = true};
constexpr InterfacePacketRow kPlayerProfileRow = {
    .error = "Packet profil pemain 0x34 terpotong atau formatnya tidak valid.",
    .handler = ApplyPlayerProfile,
    .after = AfterPlayerProfile};
constexpr InterfacePacketRow kPaperPopupRow = {.error = "Packet paperpopup 0x35 terpotong atau formatnya tidak valid.",
                                               .handler = ApplyPaperPopup};
// Four bytes fail here before the handler is called; from five on the packet counts as applied.
constexpr InterfacePacketRow kUserListRow = {.minimum_size = 5,
                                             .error = "Packet user list 0x36 terpotong atau UI belum siap.",
                                             .handler = ApplyUserList,
                                             .succeeds_always = true};
constexpr InterfacePacketRow kOwnStatusRow = {
    .error = "Packet status/equipment sendiri 0x39 terpotong atau formatnya tidak valid.", .handler = ApplyOwnStatus};
constexpr InterfacePacketRow kDurationsRow = {
    .error = "Packet duration/aether 0x3A terpotong atau formatnya tidak valid.", .handler = ApplyDurations};
constexpr InterfacePacketRow kExchangeRow = {.error = "Packet transaksi 0x42 terpotong atau formatnya tidak valid.",
                                             .handler = ApplyExchange};

// The label is the slot's letter where SlotLetter has one, otherwise its number. std::to_string
// widens the byte to int, so slot 60 without a letter gives the two digits 60 and not a character.
std::string FormatItemSlotLabel(std::uint8_t slot) {
    std::string letter = SlotLetter(slot);
    return letter.empty() ? std::to_string(slot) : letter;
}

// Builds the notice for a removed item, with the reason byte as an index into the words. Reason 4
// and the name Acorn give "Threw: Acorn", 13 gives "Broke: Acorn", and 14 or more falls back to
// "Removed". An empty name gives an empty string, which the caller takes as no notice at all.
std::string FormatRemovedItemText(std::uint8_t reason, const std::string& name) {
    static constexpr std::array<const char*, 14> kReasons = {"Removed", "Dropped", "Ate",     "Smoked",  "Threw",
                                                             "Shot",    "Used",    "Posted",  "Decayed", "Gave",
                                                             "Sold",    "Removed", "Removed", "Broke"};
    if (name.empty()) return {};
    const char* word = reason < kReasons.size() ? kReasons[reason] : "Removed";
    return std::string(word) + ": " + name;
}

// Two layouts share this packet. A popup is the byte 8, a 16-bit length and the text; everything
// else is a two-byte type, a one-byte length and the text. Both have a three-byte header, hence
// the common size check, and in both the text starts at offset 3.
bool ApplyServerMessagePacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    constexpr const char* kError = "Packet pesan 0x0A terpotong atau UI belum siap.";
    std::uint8_t first = 0;
    if (session.ui == nullptr || payload.size() < 3 || !ReadU8At(payload, 0, first)) return FailPacket(error, kError);
    UiState& ui = *session.ui;
    std::string text;
    // The second byte is not looked at as part of a type here, so 8 + 256 = 264 also takes the
    // popup layout and never reaches ApplyMessagePacket.
    if (first == kPopupMessage) {
        std::uint16_t length = 0;
        if (!ReadU16At(payload, 1, length) || !ReadTextAt(payload, 3, length, text)) {
            return FailPacket(error, "Packet popUp 0x0A terpotong.");
        }
        OpenPopupText(ui, std::move(text));
        return true;
    }
    std::uint8_t second = 0;
    std::uint8_t length = 0;
    if (!ReadU8At(payload, 1, second) || !ReadU8At(payload, 2, length) || !ReadTextAt(payload, 3, length, text)) {
        return FailPacket(error, kError);
    }
    // The low byte comes first: bytes 3 and 0 give 3, the notice, while 3 and 1 give 259 and go to
    // ApplyMessagePacket. The largest sum, 255 + 256 * 255 = 65535, still fits the 16-bit type.
    const auto type = static_cast<std::uint16_t>(first + 256 * second);
    if (type == kNoticeMessage) {
        AppendNoticeText(ui, std::move(text));
    } else {
        ApplyMessagePacket(ui, type, std::move(text));
    }
    return true;
}

// The short-circuit chain reads the fields in wire order: kind, speaker id, then text. The first
// one that fails stops the rest, and no bubble is added.
bool ApplySpeechPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t kind = 0;
    std::uint32_t id = 0;
    std::string text;
    if (session.ui == nullptr || !ReadU8(reader, kind) || !ReadU32(reader, id) || !ReadShortString(reader, text)) {
        return FailPacket(error, "Packet percakapan 0x0D terpotong atau UI belum siap.");
    }
    // The text ends at its first 0 byte; what a server leaves behind it is not part of the line.
    if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
    // A bubble bound for a flood of unknown speakers must not take the bubbles of the speakers on screen.
    AddSpeechBubble(*session.ui, id, kind, std::move(text), [&session](std::uint32_t speaker) {
        return GetEntityKind(*session.world, speaker, session.own_id) != EntityKind::None;
    });
    return true;
}

// Slot, icon, colour and name are required; a short tail does not fail the packet but leaves the
// defaults below in place.
bool ApplyInventoryItemPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t slot = 0;
    std::uint16_t icon = 0;
    std::uint8_t colour = 0;
    std::string name;
    if (session.ui == nullptr || !ReadU8(reader, slot) || !ReadU16(reader, icon) || !ReadU8(reader, colour) ||
        !ReadShortString(reader, name)) {
        return FailPacket(error, "Packet item 0x0F terpotong atau UI belum siap.");
    }
    // The tail is optional and read only as far as it is present.
    std::string detail;
    // An item whose tail is missing or too short counts as one piece.
    std::uint32_t amount = 1;
    bool flag = false;
    std::uint8_t detail_length = 0;
    std::uint32_t value = 0;
    // The amount is only taken when the byte after it is there too.
    if (ReadU8(reader, detail_length) && RemainingBytes(reader) >= std::size_t{detail_length} + 5u) {
        ReadText(reader, detail_length, detail);
        ReadU32(reader, amount);
        // An amount of 0 from the server is stored as 1.
        amount = std::max<std::uint32_t>(amount, 1);
        std::uint8_t zero = 0;
        // The flag needs three things: the byte after the amount is 0, four more bytes are
        // present, and their value is not 0. Otherwise it stays false.
        if (ReadU8(reader, zero) && zero == 0 && ReadU32(reader, value)) flag = value != 0;
    }
    UiState& ui = *session.ui;
    // Built before SetInventorySlot, because name is moved away there.
    std::string notice = FormatItemSlotLabel(slot) + ": " + name;
    // A copy by value, taken before the slot is overwritten, so FollowMixSlotChange still sees the
    // old contents.
    const InventorySlot before = GetInventorySlot(ui, slot);
    SetInventorySlot(ui, slot, icon, colour, std::move(name), amount, flag ? 1 : 0, std::move(detail));
    AppendNoticeText(ui, std::move(notice));
    FollowMixSlotChange(ui, slot, before);
    return true;
}

bool ApplyInventoryRemovalPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint8_t slot = 0;
    if (session.ui == nullptr || !ReadU8At(payload, 0, slot)) {
        return FailPacket(error, "Packet hapus item 0x10 terpotong atau UI belum siap.");
    }
    std::uint8_t reason = 0;
    // The reason is optional: the result of this read is ignored, so a payload with only the slot
    // still removes the item.
    ReadU8At(payload, 1, reason);
    UiState& ui = *session.ui;
    // Name and slot must both be fetched before ClearInventorySlot, since the notice and the item
    // mix need what was there.
    const std::string name = GetInventoryItemName(ui, slot);
    const InventorySlot before = GetInventorySlot(ui, slot);
    ClearInventorySlot(ui, slot);
    std::string notice = FormatRemovedItemText(reason, name);
    if (!notice.empty()) AppendNoticeText(ui, std::move(notice));
    FollowMixSlotChange(ui, slot, before);
    return true;
}

// Slot, kind and name are required, the prompt is not: the result of its read is ignored and the
// spell is set either way.
bool ApplySpellPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t slot = 0;
    std::uint8_t kind = 0;
    std::string name;
    if (session.ui == nullptr || !ReadU8(reader, slot) || !ReadU8(reader, kind) || !ReadShortString(reader, name)) {
        return FailPacket(error, "Packet spell 0x17 terpotong atau UI belum siap.");
    }
    std::string prompt;  // stays empty when it is missing or cut short
    ReadShortString(reader, prompt);
    SetSpellSlot(*session.ui, slot, kind, std::move(name), std::move(prompt));
    return true;
}

bool ApplySpellRemovalPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint8_t slot = 0;
    if (session.ui == nullptr || !ReadU8At(payload, 0, slot)) {
        return FailPacket(error, "Packet hapus spell 0x18 terpotong atau UI belum siap.");
    }
    ClearSpellSlot(*session.ui, slot);
    return true;
}

// The byte after the colour counts trailing bytes that are skipped unread, but they must be
// present: a count of 3 with two bytes left fails, and neither look nor sound changes.
bool ApplyEquipPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t type = 0;
    std::uint16_t look = 0;
    std::uint8_t colour = 0;
    std::uint8_t rest = 0;
    if (session.ui == nullptr || !ReadU8(reader, type) || !ReadU16(reader, look) || !ReadU8(reader, colour) ||
        !ReadU8(reader, rest) || !SkipBytes(reader, rest)) {
        return FailPacket(error, "Packet equip 0x37 terpotong atau UI belum siap.");
    }
    SetEquipmentLook(*session.ui, type, look, colour);
    PlayPacketSound(session, kEquipSound);
    return true;
}

// Uses the same setter as equipping, with look 0 and colour 0 for the given type.
bool ApplyUnequipPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint8_t type = 0;
    if (session.ui == nullptr || !ReadU8At(payload, 0, type)) {
        return FailPacket(error, "Packet unequip 0x38 terpotong atau UI belum siap.");
    }
    SetEquipmentLook(*session.ui, type, 0, 0);
    PlayPacketSound(session, kUnequipSound);
    return true;
}

// Slots count from 1 here, so 0 and numbers above kSlotCount fail with the same text as an empty
// payload.
bool ApplyThrowConfirmPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint8_t slot = 0;
    if (session.ui == nullptr || !ReadU8At(payload, 0, slot) || slot < 1 || slot > kSlotCount) {
        return FailPacket(error, "Konfirmasi lempar 0x4E tidak valid.");
    }
    BeginThrowConfirm(*session.ui, slot);
    return true;
}

bool ApplyItemDetailPacket(ProtocolSession& session, std::uint8_t opcode, std::span<const std::uint8_t> payload,
                           std::string& error) {
    // Opcode 0x59 carries a kind byte between form and length, so its header is 4 bytes. Any other
    // opcode is read with the 3-byte header and kind stays 0.
    const bool with_kind = opcode == 0x59;
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t form = 0;
    std::uint8_t kind = 0;
    std::uint16_t length = 0;
    // The order of the reads is the wire order, and the kind read must stay between the other two,
    // or the length would be taken from the wrong bytes. Any form but 0 is refused.
    if (session.ui == nullptr || payload.size() < (with_kind ? 4u : 3u) || !ReadU8(reader, form) || form != 0 ||
        (with_kind && !ReadU8(reader, kind)) || !ReadU16(reader, length)) {
        return FailPacket(error, with_kind ? "Packet detail item 0x59 tidak dikenal atau terpotong."
                                           : "Packet detail item 0x66 tidak dikenal atau terpotong.");
    }
    std::string text;
    // A sound header with too little text behind it gets its own error, and the stored detail text
    // stays as it was.
    if (!ReadText(reader, length, text)) {
        return FailPacket(error, with_kind ? "Teks detail item 0x59 terpotong." : "Teks detail item 0x66 terpotong.");
    }
    SetItemDetailText(*session.ui, kind, std::move(text));
    return true;
}

bool ApplyTimerPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t mode = 0;
    std::uint32_t seconds = 0;
    if (session.ui == nullptr || !ReadU8(reader, mode) || !ReadU32(reader, seconds)) {
        return FailPacket(error, "Packet timer client 0x67 terpotong atau UI belum siap.");
    }
    ApplyClientTimerPacket(*session.ui, mode, seconds);
    return true;
}

// Runs one row: checks UI and size, calls the handler, then the hook. The hook runs only on
// success, so it can rely on the state the handler wrote.
bool ApplyInterfacePacket(ProtocolSession& session, const InterfacePacketRow& row, std::uint8_t opcode,
                          std::span<const std::uint8_t> payload, std::string& error) {
    if (session.ui == nullptr || payload.size() < row.minimum_size) return FailPacket(error, row.error);
    const bool applied = row.handler(*session.ui, opcode, payload);
    // Returns before the hook, so an after function on a row with succeeds_always would never be
    // called.
    if (row.succeeds_always) return true;
    if (!applied) return FailPacket(error, row.error);
    if (row.after != nullptr) row.after(session);
    return true;
}
