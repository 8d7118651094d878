/*
 * Routes a server packet by its opcode through a table of 256 function pointers, built at compile
 * time. Most rows are thin adapters that give differently shaped decoders one common signature;
 * audio, options, effects, notices and market replies are handled here directly. Control runs from
 * ApplyServerPacket to the row and back, with the row's result deciding whether a failure is
 * counted. The session passed along holds the receivers, and a row whose receiver may be absent
 * checks for it first.
 */
#include "client/session/packets/server_packet_dispatcher.h"

#include <array>
#include <span>

#include "client/data/audio/audio.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "client/session/packets/entity_packets.h"
#include "client/session/packets/interface_packets.h"
#include "client/session/packets/look_packets.h"
#include "client/session/packets/map_packets.h"
#include "client/session/packets/packet_fields.h"
#include "client/session/packets/walking_packets.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/ui/state/npc_dialog_records.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

using Payload = std::vector<std::uint8_t>;
using PacketHandler = bool (*)(ProtocolSession& session, std::uint8_t opcode, const Payload& payload,
                               std::string& error);
using SpanDecoder = bool (*)(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);

// A longer packet of a music kind is accepted without playing anything.
constexpr std::size_t kMaxMusicPacketSize = 16;
constexpr std::uint8_t kSoundEffectKind = 3;
// Both ends of this range are valid ids for 0x8F; ids below 256 fit the one-byte field of 0x29.
constexpr std::uint16_t kFirstExtendedEffect = 256;
constexpr std::uint16_t kLastExtendedEffect = 741;
constexpr std::uint8_t kRefreshBeginNotice = 0;
constexpr std::uint8_t kGuiTextNotice = 6;

// The decoder is a template argument, so each instance is a plain function that fits the table.
// The opcode is dropped here because these decoders do not take it.
template <SpanDecoder Decode>
bool Decoded(ProtocolSession& session, std::uint8_t, const Payload& payload, std::string& error) {
    return Decode(session, payload, error);
}

// The row is bound at compile time but the opcode is still passed on, which lets one row serve
// several opcodes, as the NPC dialog row does.
template <const InterfacePacketRow* Row>
bool Interface(ProtocolSession& session, std::uint8_t opcode, const Payload& payload, std::string& error) {
    return ApplyInterfacePacket(session, *Row, opcode, payload, error);
}

// The layout is kind at 0, sub-kind at 1 and a 16-bit id at 2, so four bytes are the minimum even
// for kinds that play nothing. Sound effects go straight to the player here, neither checked
// against the repeat guard of PlayPacketSound nor recorded for it.
bool AudioPacket(ProtocolSession& session, std::uint8_t, const Payload& payload, std::string& error) {
    std::uint8_t kind = 0;
    std::uint8_t sub_kind = 0;
    std::uint16_t id = 0;
    if (session.audio == nullptr || !ReadU8At(payload, 0, kind) || !ReadU8At(payload, 1, sub_kind) ||
        !ReadU16At(payload, 2, id)) {
        return FailPacket(error, "Packet audio 0x19 terpotong atau audio belum siap.");
    }
    AudioManager& audio = *session.audio;
    if ((kind == 1 || kind == 2) && payload.size() <= kMaxMusicPacketSize) {
        if (!PlayMusic(audio, id, error)) return false;
        CountSession(session, SessionCounter::Music);
    } else if (kind == 0 && sub_kind == kSoundEffectKind && id != 0) {
        if (!PlaySoundEffect(audio, id, error)) return false;
        CountSession(session, SessionCounter::Sounds);
    }
    return true;
}

bool OptionsPacket(ProtocolSession& session, std::uint8_t, const Payload& payload, std::string& error) {
    std::array<std::uint8_t, kServerOptionFlagCount> bytes{};
    PacketReader reader = MakePacketReader(payload);
    // All flags are read before the first one is applied, so a short packet changes nothing.
    for (std::uint8_t& byte : bytes) {
        if (!ReadU8(reader, byte)) return FailPacket(error, "Packet opsi 0x23 terpotong.");
    }
    // Only the value 1 switches a flag on. This flag belongs to the world and is applied even when
    // no interface is linked.
    SetStepTrackingOff(*session.world, bytes[3] == 1);
    if (session.ui != nullptr) {
        ServerOptionFlags flags{};
        for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = bytes[i] == 1;
        ApplyServerOptions(*session.ui, flags);
    }
    return true;
}

// Whether an effect id names a record with frames to play, which is what starting it takes.
bool IsPlayableEffect(const EffectPlayer& effects, std::uint32_t effect_id) {
    const EffectAnimation* record = FindEffectDefinition(effects, effect_id);
    // Frames in either list are enough.
    return record != nullptr && (!record->overlay_frames.empty() || !record->scene_frames.empty());
}

// 0x29 carries the effect id in a byte, 0x8F in 16 bits; everything after it moves on by that one byte.
bool EffectPacket(ProtocolSession& session, std::uint8_t opcode, const Payload& payload, std::string& error) {
    // Field offsets for 0x29 and 0x8F: target 0 and 0, id 4 and 4, duration 5 and 6, x 7 and 8, y
    // 9 and 10.
    const bool extended = opcode == 0x8F;
    const std::size_t shift = extended ? 1 : 0;
    std::uint32_t target = 0;
    // This minimum covers target, id and duration, which is why the later reads of id and duration
    // can ignore their results. The cell coordinates are not covered and are checked where they
    // are read.
    if (session.effects == nullptr || payload.size() < 7 + shift || !ReadU32At(payload, 0, target)) {
        return FailPacket(error, "Packet animasi 0x29 terpotong atau renderer effect belum siap.");
    }
    std::uint32_t effect_id = 0;
    if (extended) {
        std::uint16_t id = 0;
        ReadU16At(payload, 4, id);
        // An extended packet must match its size exactly: 4 + 2 + 2 = 8 bytes with a target, and 4
        // more for x and y without one. A 0x29 packet may be longer than its fields.
        const std::size_t exact = target != 0 ? 8 : 12;
        if (id < kFirstExtendedEffect || id > kLastExtendedEffect || payload.size() != exact) {
            return FailPacket(error, "Invalid extended effect fields.");
        }
        effect_id = id;
    } else {
        std::uint8_t id = 0;
        ReadU8At(payload, 4, id);
        effect_id = id;
    }
    std::uint16_t duration = 0;
    ReadU16At(payload, 5 + shift, duration);
    // The 16 bits are taken as signed, so 0xFFFF becomes -1.
    const auto seconds = static_cast<std::int16_t>(duration);
    EffectPlayer& effects = *session.effects;
    // An effect without frames is still handed to the player and the packet succeeds; it is just
    // not counted as started.
    const bool playable = IsPlayableEffect(effects, effect_id);

    if (target != 0) {
        // The own character counts as known by its id alone, even while the world has no entity
        // for it. An unknown target is not an error: the packet succeeds, and nothing is started
        // or counted.
        const bool known =
            target == session.own_id || GetEntityKind(*session.world, target, session.own_id) != EntityKind::None;
        if (!known) return true;
        StartEffectOnEntity(effects, effect_id, target, seconds);
    } else {
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        if (!ReadU16At(payload, 7 + shift, x) || !ReadU16At(payload, 9 + shift, y)) {
            return FailPacket(error, "Packet animasi XY 0x29 terpotong.");
        }
        StartEffectAtCell(effects, effect_id, x, y, seconds);
    }
    if (playable) CountSession(session, SessionCounter::EffectsStarted);
    return true;
}

// The payload is ignored and no error text is set, so a failure is counted but gives the caller
// nothing to print.
bool RefreshEndPacket(ProtocolSession& session, std::uint8_t, const Payload&, std::string&) {
    return ApplyRefreshEndPacket(session);
}

// Sub-type 0 starts a view refresh. Sub-type 6 carries a 16-bit length at offset 1 and that many
// bytes of text from offset 3, so a 5-byte text needs 8 bytes in all. Other sub-types are accepted
// without effect.
bool NoticePacket(ProtocolSession& session, std::uint8_t, const Payload& payload, std::string& error) {
    std::uint8_t sub_type = 0;
    if (!ReadU8At(payload, 0, sub_type)) return FailPacket(error, "Packet 0x58 terpotong.");
    if (sub_type == kRefreshBeginNotice) {
        BeginViewRefresh(session);
    } else if (sub_type == kGuiTextNotice) {
        std::uint16_t length = 0;
        if (!ReadU16At(payload, 1, length)) return FailPacket(error, "Packet GUI text 0x58 terpotong.");
        std::string text;
        // The text is read even without an interface, so a truncated packet fails in either case.
        if (!ReadTextAt(payload, 3, length, text)) return FailPacket(error, "Isi GUI text 0x58 terpotong.");
        if (session.ui != nullptr) SetGuiText(*session.ui, std::move(text));
    }
    return true;
}

bool ItemDetailPacket(ProtocolSession& session, std::uint8_t opcode, const Payload& payload, std::string& error) {
    return ApplyItemDetailPacket(session, opcode, payload, error);
}

bool MarketPacket(ProtocolSession& session, std::uint8_t, const Payload& payload, std::string& error) {
    // The callback is tested first because calling an empty std::function throws. A missing
    // receiver and a rejected payload give the same error.
    if (!session.market_receive || !session.market_receive(payload)) {
        return FailPacket(error, "Packet auction uji tidak valid.");
    }
    return true;
}

using HandlerTable = std::array<PacketHandler, 256>;

constexpr HandlerTable BuildHandlerTable() {
    // Value initialisation leaves every row null, and null is what marks an opcode as unknown.
    // Assigning an opcode twice would silently keep the later row.
    HandlerTable table{};
    table[0x04] = Decoded<ApplyPositionCorrectionPacket>;
    table[0x05] = Decoded<ApplyOwnIdPacket>;
    table[0x06] = Decoded<ApplyMapRegionPacket>;
    table[0x07] = Decoded<ApplySpawnPacket>;
    table[0x08] = Decoded<ApplyStatusPacket>;
    table[0x0A] = Decoded<ApplyServerMessagePacket>;
    table[0x0C] = Decoded<ApplyWalkPacket>;
    table[0x0D] = Decoded<ApplySpeechPacket>;
    table[0x0E] = Decoded<ApplyRemoveEntityPacket>;
    table[0x0F] = Decoded<ApplyInventoryItemPacket>;
    table[0x10] = Decoded<ApplyInventoryRemovalPacket>;
    table[0x11] = Decoded<ApplyDirectionPacket>;
    table[0x13] = Decoded<ApplyHealthBarPacket>;
    table[0x15] = Decoded<ApplyMapInfoPacket>;
    table[0x17] = Decoded<ApplySpellPacket>;
    table[0x18] = Decoded<ApplySpellRemovalPacket>;
    table[0x19] = AudioPacket;
    table[0x1A] = Decoded<ApplyActionPacket>;
    table[0x1D] = Decoded<ApplyAppearancePacket>;
    table[0x1F] = Decoded<ApplyWeatherPacket>;
    table[0x22] = RefreshEndPacket;
    table[0x23] = OptionsPacket;
    table[0x26] = Decoded<ApplyWalkConfirmationPacket>;
    table[0x29] = EffectPacket;
    table[0x2E] = Interface<&kWorldMapRow>;
    table[kNpcMenuPacket] = Interface<&kNpcDialogRow>;
    table[kNpcPagePacket] = Interface<&kNpcDialogRow>;
    table[0x31] = Interface<&kBoardRow>;
    table[0x33] = Decoded<ApplyCharacterPacket>;
    table[0x34] = Interface<&kPlayerProfileRow>;
    table[0x35] = Interface<&kPaperPopupRow>;
    table[0x36] = Interface<&kUserListRow>;
    table[0x37] = Decoded<ApplyEquipPacket>;
    table[0x38] = Decoded<ApplyUnequipPacket>;
    table[0x39] = Interface<&kOwnStatusRow>;
    table[0x3A] = Interface<&kDurationsRow>;
    table[0x42] = Interface<&kExchangeRow>;
    table[0x4E] = Decoded<ApplyThrowConfirmPacket>;
    table[0x51] = Decoded<ApplyMovementLockPacket>;
    table[0x58] = NoticePacket;
    table[0x59] = ItemDetailPacket;
    table[0x5F] = Decoded<ApplyRemoveEntityPacket>;
    table[0x66] = ItemDetailPacket;
    table[0x67] = Decoded<ApplyTimerPacket>;
    table[0x72] = Decoded<ApplyWarpListPacket>;
    table[0x86] = Decoded<ApplyMountPacket>;
    table[0x87] = Decoded<ApplyNpcNamePacket>;
    table[0x88] = Decoded<ApplyShockPacket>;
    table[0x89] = Decoded<ApplySpeedPacket>;
    table[0x8A] = Decoded<ApplyCrownPacket>;
    table[0x8B] = Decoded<ApplyArmorPacket>;
    table[0x8C] = Decoded<ApplySalonPacket>;
    table[0x8D] = Decoded<ApplyGmLightPacket>;
    table[0x8E] = Decoded<ApplyMantlePacket>;
    table[0x8F] = EffectPacket;
    table[0x90] = MarketPacket;
    return table;
}

constexpr HandlerTable kHandlers = BuildHandlerTable();

}  // namespace

bool ApplyServerPacket(ProtocolSession& session, std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                       std::string& error) {
    // Clearing first keeps text from an earlier packet from being reported with this one.
    error.clear();
    // An 8-bit opcode cannot index outside the 256 rows.
    const PacketHandler handler = kHandlers[opcode];
    if (handler == nullptr) return false;
    // Counted before the row runs, so failed packets are included in this total.
    CountSession(session, SessionCounter::Packets);
    if (handler(session, opcode, payload, error)) return true;
    CountSession(session, SessionCounter::FailedPackets);
    return false;
}

bool IsKnownServerOpcode(std::uint8_t opcode) {
    return kHandlers[opcode] != nullptr;
}

std::string FormatPacketFailure(std::uint8_t opcode, const std::string& error) {
    if (error.empty()) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // The high digit is left out when it is zero: 0x08 prints as 0x8, and 0x1F as 0x1f.
    if (opcode >= 16) hex += kHex[opcode >> 4];
    hex += kHex[opcode & 15];
    return "[Packet 0x" + hex + "] " + error;
}
