// The server packets whose content belongs to the interface: messages and pop-ups, speech, inventory and spell
// slots, equipment looks, the throw question, item details, the client timer, and the packets that the
// interface's dialogs read whole. Each needs the session's interface and fails with its own text without one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// 0x2E, 0x2F, 0x30, 0x31, 0x34, 0x35, 0x36, 0x39, 0x3A and 0x42: the payload goes whole to the interface's
// handler of the dialog or page it fills.
bool ApplyInterfaceHandlerPacket(ProtocolSession& session, std::uint8_t opcode,
                                 const std::vector<std::uint8_t>& payload, std::string& error);
