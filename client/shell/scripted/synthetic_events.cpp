/*
 * Builds SDL key, mouse and text events and puts them into SDL's queue by one of two routes. Push
 * lets SDL stamp the current time, while Queue keeps the timestamp the caller chose. Mouse
 * positions start as logical points and go through the letterbox before an event is made. The Make
 * functions fill in the events, and the other builders combine them into clicks, key presses and
 * drags, so the order of the calls is the order in which the frame loop meets the events.
 */
#include "client/shell/scripted/synthetic_events.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr SDL_Point kFixedMousePoint{376, 380};
constexpr SDL_Point kDragPress{402, 200};
// Equal to the press point's x, which keeps the drag vertical in logical coordinates.
constexpr std::int32_t kDragX = 402;
constexpr Uint16 kBothAlts = KMOD_LALT | KMOD_RALT;
constexpr std::uint32_t kMotionStepMs = 1;
constexpr std::uint32_t kPressStepMs = 120;

int Push(SDL_Event event) {
    // SDL copies the event into its queue, so the address of the by-value parameter is enough.
    // SDL_PushEvent overwrites the timestamp, which is why the push builders pass 0 for it.
    return SDL_PushEvent(&event);
}

int Queue(SDL_Event event) {
    // SDL_PeepEvents adds the event as it is, timestamp included; the type range plays no part
    // when adding.
    return SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0xFFFF);
}

// Down, then the matching up with the same fields.
int PushKeyPair(SDL_Keycode key, Uint16 mods, Uint8 repeat) {
    Push(MakeSyntheticKeyEvent(SDL_KEYDOWN, key, mods, repeat, 0));
    return Push(MakeSyntheticKeyEvent(SDL_KEYUP, key, mods, repeat, 0));
}

SDL_Point WindowPoint(SDL_Renderer* renderer, std::int32_t x, std::int32_t y) {
    return LogicalToWindowPoint(GetRendererLetterbox(renderer), x, y);
}

// The rounded-up centre of the logical pixel; below a scale of 2 that can lie past the pixel's end, and the last
// window pixel that the routing maps back into the logical pixel is taken instead.
int ToWindowCoordinate(std::int32_t logical, float offset, float scale) {
    // At scale 1.5 and offset 0, logical 11 gives 17.25, rounded up to 18. That is where logical
    // 12 starts, so the loop steps back to 17. Logical 10 gives 15.75, and its 16 stays.
    int window = static_cast<int>(std::ceil((static_cast<float>(logical) + 0.5f) * scale + offset));
    while (window > 0 && ToLogicalCoordinate(static_cast<float>(window), offset, scale) > logical) --window;
    return window;
}

}  // namespace

SDL_Point LogicalToWindowPoint(const Letterbox& box, std::int32_t x, std::int32_t y) {
    return {ToWindowCoordinate(x, box.offset_x, box.scale), ToWindowCoordinate(y, box.offset_y, box.scale)};
}

SDL_Event MakeSyntheticKeyEvent(Uint32 type, SDL_Keycode key, Uint16 mods, Uint8 repeat, Uint32 timestamp) {
    SDL_Event event;
    SDL_zero(event);
    // The key's `state` field is left at 0 for both types, so the event type alone tells a press
    // from a release.
    event.type = type;
    event.key.timestamp = timestamp;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mods;
    return event;
}

SDL_Event MakeSyntheticMouseEvent(Uint32 type, SDL_Point window_point, Uint8 clicks, Uint32 motion_state,
                                  Uint32 timestamp) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    // SDL_Event is a union, so just the member that belongs to the type is filled. A motion
    // ignores `clicks`, a button event ignores `motion_state`, and any type other than motion is
    // filled in as a button event.
    if (type == SDL_MOUSEMOTION) {
        event.motion.timestamp = timestamp;
        event.motion.x = window_point.x;
        event.motion.y = window_point.y;
        event.motion.state = motion_state;
    } else {
        event.button.timestamp = timestamp;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = clicks;
        event.button.x = window_point.x;
        event.button.y = window_point.y;
    }
    return event;
}

int PushSyntheticClick(SDL_Renderer* renderer, std::int32_t x, std::int32_t y) {
    const SDL_Point point = WindowPoint(renderer, x, y);
    Push(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONDOWN, point, 1, 0, 0));
    return Push(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONUP, point, 1, 0, 0));
}

int PushSyntheticKeyPress(SDL_Keycode key) {
    return PushKeyPair(key, KMOD_NONE, 0);
}

int PushSyntheticKeyEvent(SDL_Keycode key, Uint32 type) {
    return Push(MakeSyntheticKeyEvent(type, key, KMOD_NONE, 0, 0));
}

int PushSyntheticKeyWithMods(SDL_Keycode key, Uint16 mods) {
    return PushKeyPair(key, mods, 0);
}

int PushSyntheticKeyRepeat(SDL_Keycode key, Uint8 repeat) {
    return PushKeyPair(key, KMOD_NONE, repeat);
}

int PushSyntheticDrag(const Letterbox& box, SDL_Point anchor, std::int32_t distance) {
    const SDL_Point press = LogicalToWindowPoint(box, anchor.x + kDragPress.x, anchor.y + kDragPress.y);
    // `distance` counts from the anchor, not from the press: with the anchor at y 50, the press is
    // at y 250 and a distance of 300 ends at y 350, 100 below it. A distance of 200 would end on
    // the press point.
    const SDL_Point end = LogicalToWindowPoint(box, anchor.x + kDragX, anchor.y + distance);
    Push(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONDOWN, press, 0, 0, 0));
    Push(MakeSyntheticMouseEvent(SDL_MOUSEMOTION, end, 0, SDL_BUTTON_LMASK, 0));
    return Push(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONUP, end, 0, 0, 0));
}

int QueueSyntheticMouseEvent(SDL_Renderer* renderer, std::uint32_t& clock, std::int32_t x, std::int32_t y, bool motion,
                             Uint8 clicks) {
    const SDL_Point point = WindowPoint(renderer, x, y);
    if (motion) {
        clock += kMotionStepMs;
        return Queue(MakeSyntheticMouseEvent(SDL_MOUSEMOTION, point, 0, 0, clock));
    }
    // Advanced before the press is made: from clock 1 two presses go down at 121 and 241, with
    // releases at 122 and 242. A motion after the first press also gets 122, so time never runs
    // backwards.
    clock += kPressStepMs;
    Queue(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONDOWN, point, clicks, 0, clock));
    return Queue(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONUP, point, clicks, 0, clock + 1));
}

int QueueFixedPointMouseEvent(SDL_Renderer* renderer, Uint32 type, Uint32 timestamp, Uint8 clicks) {
    // The timestamp comes from the caller as it is; no clock is advanced here.
    const SDL_Point point = WindowPoint(renderer, kFixedMousePoint.x, kFixedMousePoint.y);
    return Queue(MakeSyntheticMouseEvent(type, point, clicks, 0, timestamp));
}

int QueueAltMacroKeyEvent(Uint32 type, Uint32 timestamp, Uint8 repeat) {
    return Queue(MakeSyntheticKeyEvent(type, SDLK_1, kBothAlts, repeat, timestamp));
}

SDL_Point ManualWindowPoint(const Letterbox& box, std::int32_t x, std::int32_t y, float centre) {
    const auto map = [centre](std::int32_t logical, float scale, float offset, std::int32_t size) {
        // Truncated and not stepped back, unlike ToWindowCoordinate: logical 10 with centre 0.5,
        // scale 1.5 and offset 0 gives 15, not 16.
        const float window = std::trunc((static_cast<float>(logical) + centre) * scale + offset);
        // The inner max keeps the upper bound at 0 or more for an empty output, since std::clamp
        // needs its bounds in order.
        return static_cast<int>(std::clamp(window, 0.0f, static_cast<float>(std::max(size - 1, 0))));
    };
    return {map(x, box.scale, box.offset_x, box.output_width), map(y, box.scale, box.offset_y, box.output_height)};
}

int PushManualClick(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, float centre, Uint8 clicks) {
    const SDL_Point point = ManualWindowPoint(GetRendererLetterbox(renderer), x, y, centre);
    Push(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONDOWN, point, clicks, 0, 0));
    return Push(MakeSyntheticMouseEvent(SDL_MOUSEBUTTONUP, point, clicks, 0, 0));
}

int PushSyntheticKeyPresses(std::initializer_list<SDL_Keycode> keys) {
    // An empty list returns 1, the value SDL_PushEvent gives for success.
    int result = 1;
    for (const SDL_Keycode key : keys) result = PushKeyPair(key, 0, 0);
    return result;
}

int PushSyntheticKey(Uint32 type, SDL_Keycode key, Uint16 mods, Uint8 repeat) {
    return Push(MakeSyntheticKeyEvent(type, key, mods, repeat, 0));
}

int PushSyntheticText(std::string_view text) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    // One byte is held back for the terminator, which the zero fill supplies. The loop then looks
    // at the first byte left out: after 30 ASCII bytes and a two-byte character, length 31 would
    // split that character, so it drops to 30.
    std::size_t length = std::min(text.size(), sizeof event.text.text - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(event.text.text, text.data(), length);
    return Push(event);
}
