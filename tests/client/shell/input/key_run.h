// The game screen's keyboard under test: a client run on the game screen fed with key events the way the event
// routing gets them from SDL, a clock the test moves, and a recording connection when the test connects one.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/session/world/entity_model.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/input/request_senders.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_clock.h"
#include "tests/client/session/wire.h"
#include "tests/client/shell/input/sender_checks.h"

constexpr std::uint16_t kShift = KMOD_LSHIFT;
constexpr std::uint16_t kCtrl = KMOD_LCTRL;
constexpr std::uint16_t kAlt = KMOD_LALT;

// A client run on the game screen: the own character at (32, 32) of a 64 by 64 map, a character beside it and an
// NPC creature below it; items in slots a (1), b (2) and Z (52); a clock the test moves.
struct KeyRun : ::testing::Test {
    std::unique_ptr<ClientRun> run = std::make_unique<ClientRun>();
    std::unique_ptr<Wire> wire;
    std::uint64_t now = 10000;

    void SetUp() override {
        SetUiClockForTest([this] { return now; });
        run->view.emplace();
        run->world.emplace();
        WorldState& world = *run->world;
        PlaceFriendAndWolf(world, *run->view);
        run->session.emplace();
        ConstructProtocolSession(*run->session, world);
        run->session->own_id = kOwn;
        run->ui.emplace();
        run->audio.emplace();
        UiState& ui = *run->ui;
        SetInventorySlot(ui, 1, 10, 0, "Pedang", 1, 0, "");
        SetInventorySlot(ui, 2, 11, 0, "Roti", 5, 0, "");
        SetInventorySlot(ui, 52, 12, 0, "Jubah", 1, 0, "");
        // The click sounds without a mixer: an unfocused window only records the sound.
        run->audio->mixer_open = true;
        run->audio->focused = false;
        SDL_StopTextInput();
    }
    void TearDown() override {
        run->audio->mixer_open = false;
        SetUiClockForTest({});
        if (run->session) DestroyProtocolSession(*run->session);
        if (run->view) DestroyWorldView(*run->view);
    }

    void Connect(Link link) {
        wire = MakeWire(link);
        if (wire) run->connection = std::move(wire->connection);
    }
    std::vector<RecordedPacket> Sent() const { return wire->TakePackets(); }

    void Route(const SDL_Event& event) { RouteEvent(*run, event); }
    void Press(SDL_Keycode key, std::uint16_t mod = 0, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat ? 1 : 0;
        event.key.timestamp = static_cast<std::uint32_t>(now);
        Route(event);
    }
    void Release(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = key;
        Route(event);
    }
    void Type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        Route(event);
    }
    // A key as SDL delivers it: the key-down, then its character as a text event, which SDL makes as the key goes
    // down and only while its text input is on.
    void Stroke(SDL_Keycode key, std::uint16_t mod, const char* text) {
        const bool text_on = SDL_IsTextInputActive() == SDL_TRUE;
        Press(key, mod);
        if (text_on) Type(text);
    }
    // Each character of `text` typed as a key (letters, digits, space and the punctuation the tests use).
    void StrokeText(const std::string& text) {
        for (const char c : text) {
            const char typed[2] = {c, '\0'};
            Stroke(KeyOfCharacter(c), IsAsciiUpper(c) ? kShift : 0, typed);
        }
    }
    static SDL_Keycode KeyOfCharacter(char c) {
        if (c >= 'A' && c <= 'Z') return static_cast<SDL_Keycode>(c - 'A' + 'a');
        return static_cast<SDL_Keycode>(c);
    }
    static bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
    UiState& Ui() { return *run->ui; }
    // What the frame loop sends once the frame's events are routed: the exchange steps they queued.
    void EndFrame() { SendExchangeRequest(*run->ui, run->connection.get()); }
};

struct Keys {
    SDL_Keycode key;
    std::uint16_t mod;
};
