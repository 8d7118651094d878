// Keyboard and mouse events that the scripted preview pages put into SDL's event queue before the first frame, so
// that the frame loop's event routing handles them exactly as a player's. Points are given in the 704x480 logical
// screen and mapped to window pixels through the letterbox, aiming at the centre of the logical pixel and rounding
// up, so that the routing's truncation back lands on the same logical point at any window size. Pushed events get
// SDL's current time; queued events keep the timestamp given here, so the input gates (the Alt-macro repeat gate,
// the mouse-press bounce gate, the arrow hold timing) see a scripted timeline. Every event starts zero-filled (window
// id, `which` and scan code stay 0). Each builder returns the result of its last SDL call.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "client/shell/settings/window_sizing.h"

// The window pixel of a logical point: ceiling((logical + 0.5) x scale + offset), in single precision, stepped back
// while it would map to a later logical pixel (at scales below 2 the rounded-up centre can leave the pixel).
SDL_Point LogicalToWindowPoint(const Letterbox& box, std::int32_t x, std::int32_t y);

// The events as the builders make them, before delivery.
SDL_Event MakeSyntheticKeyEvent(Uint32 type, SDL_Keycode key, Uint16 mods, Uint8 repeat, Uint32 timestamp);
// A button event has the left button and the click count; a motion event the button state (0 or SDL_BUTTON_LMASK).
SDL_Event MakeSyntheticMouseEvent(Uint32 type, SDL_Point window_point, Uint8 clicks, Uint32 motion_state,
                                  Uint32 timestamp);

// Left button down and up at the logical point, click count 1, through the renderer's letterbox.
int PushSyntheticClick(SDL_Renderer* renderer, std::int32_t x, std::int32_t y);
// Key down and up, no modifiers, no repeat.
int PushSyntheticKeyPress(SDL_Keycode key);
// One key event of the type (SDL_KEYDOWN or SDL_KEYUP), no modifiers.
int PushSyntheticKeyEvent(SDL_Keycode key, Uint32 type);
// Key down and up, both with the modifier mask.
int PushSyntheticKeyWithMods(SDL_Keycode key, Uint16 mods);
// Key down and up, both with the repeat flag.
int PushSyntheticKeyRepeat(SDL_Keycode key, Uint8 repeat);
// A press (down and up, no modifiers) of each key in turn.
int PushSyntheticKeyPresses(std::initializer_list<SDL_Keycode> keys);
// One key event of the type with the modifier mask and the repeat flag, pushed alone (a down without its up where
// a page holds the key).
int PushSyntheticKey(Uint32 type, SDL_Keycode key, Uint16 mods, Uint8 repeat);
// One text-input event as a typed text arrives; a text longer than the event holds (31 bytes) is cut at the start
// of a character.
int PushSyntheticText(std::string_view text);
// A drag in an editor whose top-left corner is `anchor`: left button down (click count 0) at anchor + (402, 200),
// a motion with the left button held to anchor + (402, distance), the button up there; through the letterbox
// captured when the page set the drag up.
int PushSyntheticDrag(const Letterbox& box, SDL_Point anchor, std::int32_t distance);

// On the scripted clock: a motion (no button held) at clock + 1 ms, or a press with the click count at
// clock + 120 ms and its release 1 ms after it (the clock stays at the press). The clock advances by 1 or 120.
int QueueSyntheticMouseEvent(SDL_Renderer* renderer, std::uint32_t& clock, std::int32_t x, std::int32_t y, bool motion,
                             Uint8 clicks);
// One mouse event of the type at logical (376, 380) with the timestamp; button events with the left button and the
// click count.
int QueueFixedPointMouseEvent(SDL_Renderer* renderer, Uint32 type, Uint32 timestamp, Uint8 clicks);
// One key event of the type for the key "1" with both Alt keys held (0x300), the repeat flag and the timestamp.
int QueueAltMacroKeyEvent(Uint32 type, Uint32 timestamp, Uint8 repeat);

// The clicks some pages push by hand: the window pixel is truncated ((logical + centre) x scale + offset), with
// `centre` 0 (where the logical pixel starts) or 0.5 (its centre), kept inside the renderer's output.
SDL_Point ManualWindowPoint(const Letterbox& box, std::int32_t x, std::int32_t y, float centre);
// Left button down and up with the click count at that pixel, through the renderer's letterbox of the moment.
int PushManualClick(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, float centre, Uint8 clicks);
