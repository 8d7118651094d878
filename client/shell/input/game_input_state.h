// The frame loop's own state of the game screen's input: the prompt flags, the targets, click-to-walk, the item
// press and drag, the held keys and their gates, and the window sizes the resize snapping remembers. The entry
// function owns one for the whole run; the event routing writes it, the frame loop's repeats and walking read it,
// and the logout reset clears it.
#pragma once

#include <cstdint>
#include <deque>

#include "client/session/walking/cell_rules.h"
#include "client/shell/input/arrow_keys.h"
#include "client/shell/settings/window_sizing.h"
#include "client/ui/state/input_gates.h"

// A held key and when it was pressed; 0 none.
struct HeldKey {
    std::uint32_t key = 0;
    std::uint64_t pressed_ms = 0;
    std::uint64_t last_step_ms = 0;  // the last repeat it made
};

struct GameInputState {
    bool running = true;
    bool login_active = false;            // the pre-game pages show instead of the game screen
    bool capture_mode = false;            // a --capture path was given
    bool hd_prototype_mode = false;       // an HD character bank or look registry is previewed
    bool click_sound_played = false;      // the interface click sounded for the event in hand
    std::uint32_t click_sound_count = 0;  // interface clicks asked for, sounded or not (no sound device)
    bool fullscreen = false;
    bool cursor_inside = false;  // the system cursor is hidden and the interface draws its own
    bool performance_diagnostics = false;
    bool connection_info = false;
    std::uint8_t suppressed_char = 0;  // the character of a key a hot key or a question took, no line's letter; 0 none

    std::uint32_t current_target = 0;  // 0 none
    bool target_picked_by_mouse = false;
    HeldKey last_cycle_key;  // the arrow that last cycled the target
    std::uint32_t confirmed_target = 0;
    std::uint8_t pending_spell_slot = 0;  // 1..52, a spell on a target waiting for it; 0 none
    bool direct_target_spell = false;

    // The one-key prompts.
    bool item_choice_prompt = false;
    bool drop_prompt = false;
    bool emotion_prompt = false;
    bool unequip_prompt = false;
    bool spell_choice_prompt = false;
    std::uint8_t item_prompt_opcode = 0;
    std::uint8_t item_prompt_all = 0;
    bool drop_all = false;

    // Click-to-walk: a right click in the map view asks for it, the frame loop finds and walks the path.
    std::int32_t click_walk_x = 0;
    std::int32_t click_walk_y = 0;
    bool click_walk_pending = false;
    bool click_walk_started = false;  // a step of the path ran; a later frame checks that it arrived
    std::deque<MapPoint> click_walk_path;
    std::uint64_t click_walk_map_count = 0;  // maps loaded when it was asked for; a new map cancels it

    std::uint8_t item_press_slot = 0;    // inventory slot under a left press not yet released; 0 none
    std::uint8_t item_press_clicks = 0;  // SDL's click count of the press, as far as it fell on the same item
    std::int32_t item_press_x = 0;
    std::int32_t item_press_y = 0;
    bool item_dragging = false;

    HeldKey list_key;         // Up or Down moving a dialog list
    HeldKey chat_scroll_key;  // Shift+Up or Shift+Down scrolling the chat log
    bool attack_held_space = false;
    bool attack_held_a = false;
    std::uint64_t next_attack_ms = 0;
    std::uint64_t next_open_ms = 0;
    std::uint8_t gm_light_percent = 100;

    std::uint32_t newest_arrow_key = 0;  // the held arrow that drives walking; 0 none
    std::int32_t pending_facing = -1;    // 0 up, 1 right, 2 down, 3 left; -1 none
    WindowSize remembered_window_size;   // the window size last set or accepted
    WindowSize game_window_size;         // the last size while the game screen showed
    // After leaving fullscreen, until this tick (GetUiTicks) a size change to anything but the remembered size is
    // the window system's late word about the fullscreen size, and the remembered size is set again.
    std::uint64_t windowed_restore_until_ms = 0;
    ArrowKeyState arrow_keys;
    MacroKeyGate macro_gate;
    PointerGate pointer_gate;
};
