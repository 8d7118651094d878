// What every key binding of the game screen asks first: which modifiers are held, whether the screen is in its
// plain state, whether the connection is on the map server, and the context the spell and NPC senders work on.
#pragma once

#include <cstdint>

#include "client/shell/input/request_senders.h"
#include "client/ui/state/input_gates.h"

struct ClientRun;
struct UiState;

constexpr bool HasShift(std::uint16_t modifiers) {
    return (modifiers & kModShift) != 0;
}
constexpr bool HasCtrl(std::uint16_t modifiers) {
    return (modifiers & kModCtrl) != 0;
}
constexpr bool HasAlt(std::uint16_t modifiers) {
    return (modifiers & kModAlt) != 0;
}
constexpr bool HasGui(std::uint16_t modifiers) {
    return (modifiers & kModGui) != 0;
}
// Ctrl, Alt or GUI; Shift alone is no command modifier.
constexpr bool HasCommandModifier(std::uint16_t modifiers) {
    return HasCtrl(modifiers) || HasAlt(modifiers) || HasGui(modifiers);
}
constexpr bool HasAnyModifier(std::uint16_t modifiers) {
    return HasShift(modifiers) || HasCommandModifier(modifiers);
}
// Ctrl held, Alt and GUI not.
constexpr bool IsCtrlOnly(std::uint16_t modifiers) {
    return HasCtrl(modifiers) && !HasAlt(modifiers) && !HasGui(modifiers);
}

// No dialog or market open, no text expected and no target being chosen.
bool IsPlainState(const UiState& ui);

// SDL's text input stops once nothing takes typing any more: a dialog that closes over a line being typed leaves
// the line its characters.
void StopTextInputUnlessNeeded(const UiState& ui);

// The connection exists and is on the map server.
bool OnMapServer(const ClientRun& run);

TargetRequestContext MakeTargetContext(ClientRun& run);
