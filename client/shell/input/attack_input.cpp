/*
 * Sends an attack on a fresh press and from the frame loop's repeat, both moving one shared due
 * time on.
 */
#include "client/shell/input/attack_input.h"

#include "client/session/requests/world_requests.h"

void PressAttackKey(GameInputState& input, ServerConnection* connection, bool space_bar, std::uint64_t now_ms) {
    // Read before the new hold is set, or a first press would look held already.
    if (!input.attack_held_space && !input.attack_held_a && connection != nullptr) SendAttack(*connection);
    bool& held = space_bar ? input.attack_held_space : input.attack_held_a;
    held = true;
    input.next_attack_ms = now_ms + kAttackRepeatMs;
}

void RepeatAttack(GameInputState& input, ServerConnection* connection, bool interface_busy, std::uint64_t now_ms) {
    if (input.login_active || !(input.attack_held_space || input.attack_held_a) || interface_busy) return;
    if (now_ms < input.next_attack_ms) return;
    if (connection != nullptr) SendAttack(*connection);
    // Counted from now, so a late frame brings no burst of missed attacks.
    input.next_attack_ms = now_ms + kAttackRepeatMs;
}
