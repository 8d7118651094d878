// Real SDL events for the market window's tests, and a window whose requests a test records and answers.
#pragma once

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/screens/market/market_event_routing.h"
#include "client/screens/market/market_input.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/market/market_fixture.h"
#include "tests/client/ui/ui_test_clock.h"

// The modifiers travel inside the event, so a test can hold Shift without touching SDL's own
// keyboard state.
inline SDL_Event KeyDown(SDL_Keycode key, std::uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

// SDL's text field holds 32 bytes, so more than 31 are cut off. The zeroed event supplies the
// terminator that strncpy leaves out for a long text. Send longer input as several events.
inline SDL_Event TextInput(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text.c_str(), sizeof(event.text.text) - 1);
    return event;
}

// The event has no position; MarketWindow passes that separately. A clicks value of 2 marks the
// second press of a double click, and a type other than the button-down one counts as released.
inline SDL_Event Button(std::uint32_t type, std::uint8_t clicks = 1, std::uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

inline SDL_Event Press(std::uint8_t clicks = 1) {
    return Button(SDL_MOUSEBUTTONDOWN, clicks);
}
inline SDL_Event Release() {
    return Button(SDL_MOUSEBUTTONUP);
}

inline SDL_Event Motion() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    return event;
}

// Positive y is a turn away from the user, which moves the list towards its start.
inline SDL_Event Wheel(std::int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    return event;
}

inline SDL_Event FocusLost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

inline SDL_Event ShiftO() {
    return KeyDown(SDLK_o, KMOD_LSHIFT);
}

// The server's clock in the replies the tests make.
inline constexpr std::uint64_t kServerTime = 1792920000;

// Places on the screen the scripts press.
struct At {
    std::int32_t x;
    std::int32_t y;
};
inline constexpr At kNowhere{-1, -1};
inline constexpr At kCloseBox{456, 60};
inline constexpr At kSearchBox{100, 130};
inline constexpr At kSortButton{380, 130};
inline constexpr At kBuyQuantityBox{220, 195};
inline constexpr At kPayWithCash{300, 230};
inline constexpr At kContinue{300, 300};
inline constexpr At kPayNow{300, 260};
inline constexpr At kConfirmCancel{150, 260};
inline constexpr At kNextPage{420, 315};
inline constexpr At kReload{330, 315};

inline At TabAt(int tab) {
    return {40 + 87 * tab, 100};
}
// Counts rows as they stand on the screen, not by listing id: row 2 is at y 263.
inline At RowButton(int row) {
    return {410, 205 + 29 * row};
}
inline At CategoryButton(int category) {
    return {50 + 62 * category, 155};
}
inline At SortMenuRow(int row) {
    return {380, 150 + 23 * row};
}

// A window on the interface with the clock held, whose requests are recorded.
struct MarketWindow {
    UiTestClock clock;
    UiState ui;
    RecordingPanel recording;
    // A shorthand for the recording's panel. The recording must stay declared above it, since
    // members are initialised in the order of declaration.
    MarketPanel& panel = recording.panel;
    // Kept between events, so a Send without a place happens where the last one did.
    At mouse = kNowhere;
    bool allowed = true;

    bool Send(const SDL_Event& event) {
        return HandleMarketEvent(panel, event, PackMarketMousePosition(mouse.x, mouse.y), ui, 0, allowed);
    }
    bool Send(const SDL_Event& event, At at) {
        mouse = at;
        return Send(event);
    }
    // Press and release at the same place. The purchase confirmation treats the two differently,
    // so its test sends them one by one.
    void Click(At at, std::uint8_t clicks = 1) {
        Send(Press(clicks), at);
        Send(Release(), at);
    }
    // Sends one event per byte, which suits ASCII only; a character of several bytes has to go
    // through TextInput whole.
    void Type(const std::string& text) {
        for (const char c : text) Send(TextInput(std::string(1, c)));
    }

    // Opens the live window with Shift+O and answers its first list request with the rows.
    void OpenLive(const std::vector<MarketListing>& rows, bool member = true) {
        // A failed assertion here leaves OpenLive but not the calling test, which then runs on
        // with a window that is not ready.
        ASSERT_TRUE(Send(ShiftO()));
        ASSERT_TRUE(panel.open);
        ASSERT_TRUE(panel.live);
        Answer(rows, member);
    }

    // Answers the last request sent with these rows.
    void Answer(const std::vector<MarketListing>& rows = {}, bool member = true) {
        // Builds the reply from the last request, so a request must have been sent. Applying it
        // may send a further one: the answer to a purchase asks for the list again.
        MarketReply reply = recording.ReplyToLast();
        reply.rows = rows;
        reply.memberFlag = member;
        ASSERT_TRUE(recording.Apply(reply));
    }
};
