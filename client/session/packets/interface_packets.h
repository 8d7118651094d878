// The server packets whose content belongs to the interface: messages and pop-ups, speech, inventory and spell
// slots, equipment looks, the throw question, item details, the client timer, and the packets that the
// interface's dialogs read whole. Each needs the session's interface and fails with its own text without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/session/packets/protocol_session.h"

// 1..26 -> "a".."z", 27..52 -> "A".."Z", anything else its decimal text.
std::string FormatItemSlotLabel(std::uint8_t slot);
// Empty for an empty name; else the reason word (0 "Removed", 1 "Dropped", 2 "Ate", 3 "Smoked", 4 "Threw",
// 5 "Shot", 6 "Used", 7 "Posted", 8 "Decayed", 9 "Gave", 10 "Sold", 13 "Broke", any other "Removed"), ": " and
// the name.
std::string FormatRemovedItemText(std::uint8_t reason, const std::string& name);

bool ApplyServerMessagePacket(ProtocolSession& session, std::span<const std::uint8_t> payload,
                              std::string& error);                                                            // 0x0A
bool ApplySpeechPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x0D
bool ApplyInventoryItemPacket(ProtocolSession& session, std::span<const std::uint8_t> payload,
                              std::string& error);  // 0x0F
bool ApplyInventoryRemovalPacket(ProtocolSession& session, std::span<const std::uint8_t> payload,
                                 std::string& error);                                                        // 0x10
bool ApplySpellPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x17
bool ApplySpellRemovalPacket(ProtocolSession& session, std::span<const std::uint8_t> payload,
                             std::string& error);                                                              // 0x18
bool ApplyEquipPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);    // 0x37
bool ApplyUnequipPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x38
bool ApplyThrowConfirmPacket(ProtocolSession& session, std::span<const std::uint8_t> payload,
                             std::string& error);  // 0x4E
// 0x59 (with a kind byte) and 0x66.
bool ApplyItemDetailPacket(ProtocolSession& session, std::uint8_t opcode, std::span<const std::uint8_t> payload,
                           std::string& error);
bool ApplyTimerPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x67

// A packet whose payload goes whole to the interface's handler of the dialog or page it fills; the dispatcher's table
// gives each row its opcode.
struct InterfacePacketRow {
    std::size_t minimum_size = 0;
    const char* error = "";  // when the payload is shorter, the interface is missing or the handler refuses it
    bool (*handler)(UiState& ui, std::uint8_t opcode, std::span<const std::uint8_t> payload) = nullptr;
    bool succeeds_always = false;                       // the packet counts as applied whatever its handler finds
    void (*after)(ProtocolSession& session) = nullptr;  // runs once the handler applied the packet (a sound, looks)
};

extern const InterfacePacketRow kWorldMapRow;
extern const InterfacePacketRow kNpcDialogRow;  // the menu and the page
extern const InterfacePacketRow kBoardRow;
extern const InterfacePacketRow kPlayerProfileRow;
extern const InterfacePacketRow kPaperPopupRow;
extern const InterfacePacketRow kUserListRow;
extern const InterfacePacketRow kOwnStatusRow;
extern const InterfacePacketRow kDurationsRow;
extern const InterfacePacketRow kExchangeRow;

bool ApplyInterfacePacket(ProtocolSession& session, const InterfacePacketRow& row, std::uint8_t opcode,
                          std::span<const std::uint8_t> payload, std::string& error);
