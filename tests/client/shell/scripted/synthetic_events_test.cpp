// The scripted pages' events as SDL's queue hands them to the routing: logical points survive the trip through the
// letterbox at any window size, queued events keep their scripted timeline, and key ups repeat their key down.
#include "client/shell/scripted/synthetic_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// SDL's event queue, emptied before and after, and a software renderer over a surface of the window's size.
struct EventQueue {
    // Both pointers start as null because the EXPECT checks in the constructor do not stop it, and
    // the destructor has to cope with a half-built queue.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    explicit EventQueue(int width = 1408, int height = 960) {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events left over from an earlier test in the same process would otherwise shift the
        // indexes that the tests compare.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        EXPECT_NE(renderer, nullptr) << SDL_GetError();
    }
    ~EventQueue() {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The software renderer draws into the surface, so it goes first and the surface is freed
        // after it.
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Removes the waiting input events from the queue and returns them in order. The type range
    // runs from SDL_KEYDOWN to SDL_MOUSEBUTTONUP, which takes in text input and mouse motion but
    // leaves out window and quit events. One call returns at most 64 events, and an SDL error (a
    // negative count) gives an empty list.
    std::vector<SDL_Event> Take() const {
        std::vector<SDL_Event> events(64);
        const int count = SDL_PeepEvents(events.data(), 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_MOUSEBUTTONUP);
        events.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
        return events;
    }
};

// Maps a window pixel back to its logical point, the opposite way to LogicalToWindowPoint, so that
// tests can compare points without depending on the window's scale.
SDL_Point Logical(const Letterbox& box, int x, int y) {
    SDL_Point point{};
    WindowToLogicalPoint(box, static_cast<float>(x), static_cast<float>(y), point.x, point.y);
    return point;
}

TEST(SyntheticEvents, LogicalPointsComeBackThroughTheLetterbox) {
    const Letterbox exact = ComputeLetterbox(1408, 960, kLogicalWidth, kLogicalHeight);
    // At scale 2 the point maps to the middle of its enlarged pixel: 560.5 * 2 = 1121 and 300.5 *
    // 2 = 601. Aiming at the middle leaves room for rounding on the way back.
    const SDL_Point window = LogicalToWindowPoint(exact, 560, 300);
    EXPECT_EQ(window.x, 1121);
    EXPECT_EQ(window.y, 601);

    const SDL_Point points[] = {{0, 0}, {560, 300}, {703, 479}, {352, 240}, {1, 478}, {376, 380}};
    // The sizes cover whole and fractional scales and borders at the sides or at top and bottom.
    // The tightest is 705x481, at a scale of about 1.0014: logical x 703 becomes 703.5 * 1.0014,
    // lands on pixel 704, and dividing by the scale gives 703.001, which still truncates to 703.
    const WindowSize sizes[] = {{1408, 960}, {1920, 1080}, {1000, 1000}, {704, 480}, {968, 660}, {705, 481}};
    for (const WindowSize size : sizes) {
        const Letterbox box = ComputeLetterbox(size.width, size.height, kLogicalWidth, kLogicalHeight);
        for (const SDL_Point point : points) {
            const SDL_Point mapped = LogicalToWindowPoint(box, point.x, point.y);
            const SDL_Point back = Logical(box, mapped.x, mapped.y);
            EXPECT_EQ(back.x, point.x) << size.width << "x" << size.height << " at " << point.x << "," << point.y;
            EXPECT_EQ(back.y, point.y) << size.width << "x" << size.height << " at " << point.x << "," << point.y;
        }
    }
}

TEST(SyntheticEvents, QueuedMouseEventsFollowTheScriptedClock) {
    EventQueue queue;
    // The helper advances this clock by reference. The motion moves it by 1 to 1001, and each
    // click by 120, to 1121 and then 1241. A release is stamped one past the clock without moving
    // it, so the last event is at 1242 while the clock stays at 1241.
    std::uint32_t clock = 1000;
    EXPECT_EQ(QueueSyntheticMouseEvent(queue.renderer, clock, 560, 300, true, 0), 1);
    QueueSyntheticMouseEvent(queue.renderer, clock, 560, 300, false, 2);
    QueueSyntheticMouseEvent(queue.renderer, clock, 10, 20, false, 1);
    EXPECT_EQ(clock, 1241u);
    // This event takes its time from the argument and leaves the scripted clock alone. Its pixel
    // 753,761 is the middle of logical point 376,380 at scale 2.
    QueueFixedPointMouseEvent(queue.renderer, SDL_MOUSEBUTTONDOWN, 5000, 2);

    const std::vector<SDL_Event> events = queue.Take();
    ASSERT_EQ(events.size(), 6u);
    const struct {
        Uint32 type;
        Uint32 timestamp;
        int x;
        int y;
        Uint8 clicks;
    } expected[] = {
        {SDL_MOUSEMOTION, 1001, 1121, 601, 0},   {SDL_MOUSEBUTTONDOWN, 1121, 1121, 601, 2},
        {SDL_MOUSEBUTTONUP, 1122, 1121, 601, 2}, {SDL_MOUSEBUTTONDOWN, 1241, 21, 41, 1},
        {SDL_MOUSEBUTTONUP, 1242, 21, 41, 1},    {SDL_MOUSEBUTTONDOWN, 5000, 753, 761, 2},
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const SDL_Event& e = events[i];
        EXPECT_EQ(e.type, expected[i].type) << i;
        // SDL_Event is a union, so a motion event has to be read through its motion member. The
        // continue keeps the button checks below from reading fields that a motion does not have.
        if (e.type == SDL_MOUSEMOTION) {
            EXPECT_EQ(e.motion.timestamp, expected[i].timestamp);
            EXPECT_EQ(e.motion.x, expected[i].x);
            EXPECT_EQ(e.motion.y, expected[i].y);
            EXPECT_EQ(e.motion.state, 0u);
            continue;
        }
        // SDL_PushEvent overwrites an event's timestamp with the current tick count, so scripted
        // times such as 1121 last only if the events enter the queue by another way.
        EXPECT_EQ(e.button.timestamp, expected[i].timestamp) << i;
        EXPECT_EQ(e.button.x, expected[i].x) << i;
        EXPECT_EQ(e.button.y, expected[i].y) << i;
        EXPECT_EQ(e.button.clicks, expected[i].clicks) << i;
        EXPECT_EQ(e.button.button, SDL_BUTTON_LEFT) << i;
        // The state stays 0 for presses as well as releases, so code that receives these events
        // has to tell them apart by type.
        EXPECT_EQ(e.button.state, 0) << i;
        EXPECT_EQ(e.button.which, 0u) << i;
        EXPECT_EQ(e.button.windowID, 0u) << i;
    }
}

TEST(SyntheticEvents, KeyUpsRepeatTheirKeyDown) {
    EventQueue queue;
    // The expected modifier 0x300 is SDL's left Alt (0x100) and right Alt (0x200) together.
    QueueAltMacroKeyEvent(SDL_KEYDOWN, 700, 1);
    QueueAltMacroKeyEvent(SDL_KEYUP, 701, 1);
    PushSyntheticKeyPress(SDLK_a);
    PushSyntheticKeyEvent(SDLK_b, SDL_KEYUP);
    PushSyntheticKeyWithMods(SDLK_c, KMOD_LCTRL | KMOD_LSHIFT);
    EXPECT_EQ(PushSyntheticKeyRepeat(SDLK_d, 1), 1);
    // Each key is released before the next is pressed: e down, e up, f down, f up. The two are
    // never held together.
    PushSyntheticKeyPresses({SDLK_e, SDLK_f});
    // Given an explicit type, this call queues that one event and no matching key up, which is why
    // the g row stands alone at the end.
    PushSyntheticKey(SDL_KEYDOWN, SDLK_g, KMOD_LSHIFT, 1);

    const std::vector<SDL_Event> events = queue.Take();
    const struct {
        Uint32 type;
        SDL_Keycode key;
        Uint16 mods;
        Uint8 repeat;
    } expected[] = {
        {SDL_KEYDOWN, SDLK_1, 0x300, 1},
        {SDL_KEYUP, SDLK_1, 0x300, 1},
        {SDL_KEYDOWN, SDLK_a, 0, 0},
        {SDL_KEYUP, SDLK_a, 0, 0},
        {SDL_KEYUP, SDLK_b, 0, 0},
        {SDL_KEYDOWN, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 0},
        {SDL_KEYUP, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 0},
        {SDL_KEYDOWN, SDLK_d, 0, 1},
        {SDL_KEYUP, SDLK_d, 0, 1},
        {SDL_KEYDOWN, SDLK_e, 0, 0},
        {SDL_KEYUP, SDLK_e, 0, 0},
        {SDL_KEYDOWN, SDLK_f, 0, 0},
        {SDL_KEYUP, SDLK_f, 0, 0},
        {SDL_KEYDOWN, SDLK_g, KMOD_LSHIFT, 1},
    };
    // The sizes must match before the loop, since it indexes the expected rows by the number of
    // events received.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].key.keysym.sym, expected[i].key) << i;
        EXPECT_EQ(events[i].key.keysym.mod, expected[i].mods) << i;
        // The synthetic keys carry a key code but no scancode, so a handler that went by scancode
        // would not recognise them.
        EXPECT_EQ(events[i].key.keysym.scancode, SDL_SCANCODE_UNKNOWN) << i;
        EXPECT_EQ(events[i].key.repeat, expected[i].repeat) << i;
    }
    EXPECT_EQ(events[0].key.timestamp, 700u);
    EXPECT_EQ(events[1].key.timestamp, 701u);
}

// A typed text longer than the event holds is cut before a character that would not fit whole.
TEST(SyntheticEvents, TypedTextIsCutAtACharacterStart) {
    EventQueue queue;
    // An SDL text event holds 32 bytes including the terminator, so 31 are usable. Thirty letters
    // and a two-byte character need 32, and a cut at 31 would leave a lone lead byte, which is
    // invalid UTF-8.
    const std::string thirty(30, 'x');
    PushSyntheticText("Halo");
    PushSyntheticText(thirty + "\xC3\xA9");  // the e-acute's second byte would be the 32nd
    const std::vector<SDL_Event> events = queue.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, SDL_TEXTINPUT);
    EXPECT_STREQ(events[0].text.text, "Halo");
    EXPECT_EQ(std::string(events[1].text.text), thirty);
}

TEST(SyntheticEvents, ClicksAndDragsLandOnTheirLogicalPoints) {
    EventQueue queue(1920, 1080);  // letterboxed: scale 2.25, 168 pixels left and right
    const Letterbox box = GetRendererLetterbox(queue.renderer);
    PushSyntheticClick(queue.renderer, 560, 300);
    // The drag is placed relative to the given origin: the press lands at 100 + 402 and 50 + 200,
    // and the last argument sets the end height, 50 + 180 = 230. The x position does not change.
    PushSyntheticDrag(box, SDL_Point{100, 50}, 180);

    const std::vector<SDL_Event> events = queue.Take();
    ASSERT_EQ(events.size(), 5u);
    const auto at = [&](int x, int y) { return Logical(box, x, y); };
    EXPECT_EQ(events[0].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(events[0].button.clicks, 1);
    EXPECT_EQ(at(events[0].button.x, events[0].button.y).x, 560);
    EXPECT_EQ(at(events[0].button.x, events[0].button.y).y, 300);
    EXPECT_EQ(events[1].type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(events[1].button.clicks, 1);

    EXPECT_EQ(events[2].type, SDL_MOUSEBUTTONDOWN);
    // Drag buttons carry a click count of 0, unlike the 1 of a plain click, so the two can be told
    // apart.
    EXPECT_EQ(events[2].button.clicks, 0);
    EXPECT_EQ(at(events[2].button.x, events[2].button.y).x, 502);
    EXPECT_EQ(at(events[2].button.x, events[2].button.y).y, 250);
    EXPECT_EQ(events[3].type, SDL_MOUSEMOTION);
    // The motion reports the left button as held, which marks it as part of a drag and not a plain
    // move.
    EXPECT_EQ(events[3].motion.state, SDL_BUTTON_LMASK);
    EXPECT_EQ(at(events[3].motion.x, events[3].motion.y).x, 502);
    EXPECT_EQ(at(events[3].motion.x, events[3].motion.y).y, 230);
    EXPECT_EQ(events[4].type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(events[4].button.clicks, 0);
    // The release is compared in window pixels, which is stricter than the logical check: at scale
    // 2.25 several pixels share one logical point.
    EXPECT_EQ(events[4].button.x, events[3].motion.x);
    EXPECT_EQ(events[4].button.y, events[3].motion.y);
}

}  // namespace
