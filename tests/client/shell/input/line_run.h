// The lines under the map as a player meets them: a client run on the map server (key_run.h) that also takes the
// server's packets through the dispatcher, clicks the button row, the Spells page and the online user list, reads
// what the command line shows, and goes through a lost connection and the same player's next game entry.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "client/screens/game/side_panel_hit_tests.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/shell/frame/frame_loop.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/ui/dialogs/chat_command_line.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/shell/input/key_run.h"

inline constexpr SDL_Point kUserListButton{395, 380};
inline constexpr SDL_Point kChatButton{435, 380};
inline constexpr SDL_Point kBoardsButton{411, 380};
inline constexpr SDL_Point kQuitButton{471, 380};

// A spell packet's payload: slot, kind, name and question.
inline Bytes SpellPacket(std::uint8_t slot, std::uint8_t kind, const std::string& name, const std::string& question) {
    Bytes payload{slot, kind, static_cast<std::uint8_t>(name.size())};
    payload.insert(payload.end(), name.begin(), name.end());
    payload.push_back(static_cast<std::uint8_t>(question.size()));
    payload.insert(payload.end(), question.begin(), question.end());
    return payload;
}

// The whisper request: the recipient and the message, each with its length byte.
inline RecordedPacket WhisperRequest(const std::string& name, const std::string& text) {
    Bytes payload{static_cast<std::uint8_t>(name.size())};
    payload.insert(payload.end(), name.begin(), name.end());
    payload.push_back(static_cast<std::uint8_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
    return {0x19, payload};
}

struct LineRun : KeyRun {
    void SetUp() override {
        KeyRun::SetUp();
        Connect(Link::OnMapServer);
        SetSessionUi(*run->session, &Ui());
    }
    // Starts again from a fresh run, for the next case of a table.
    void Fresh() {
        TearDown();
        run = std::make_unique<ClientRun>();
        SetUp();
    }
    // A packet of the map server, through the dispatcher as the connection hands it over.
    void Server(std::uint8_t opcode, const Bytes& payload) {
        std::string error;
        ASSERT_TRUE(ApplyServerPacket(*run->session, opcode, payload, error)) << error;
    }
    // The left button as SDL delivers it, made by the shell's own event maker, far from the bounce window.
    void Button(Uint32 type, SDL_Point at, std::uint8_t clicks = 1) {
        Route(MakeSyntheticMouseEvent(type, at, clicks, 0, static_cast<Uint32>(now += 100)));
    }
    void Click(SDL_Point at, std::uint8_t clicks = 1) {
        Button(SDL_MOUSEBUTTONDOWN, at, clicks);
        Button(SDL_MOUSEBUTTONUP, at, clicks);
    }
    // A button of the row under the map, which a dialog over it hides from the pointer.
    void ClickRowButton(SDL_Point at) {
        const SDL_Rect dialog = GetDialogRect(Ui());
        if (IsDialogOrMarketOpen(Ui()) && SDL_PointInRect(&at, &dialog)) return;
        Click(at);
    }
    // The spell's row on the Spells page; under a dialog, where no row answers, a click on the dialog.
    void ClickSpell(std::uint8_t slot) {
        ShowSpellsPage(Ui());
        for (std::int32_t y = 40; y < 300; ++y) {
            for (std::int32_t x = 498; x < 704; ++x) {
                if (SpellSlotAt(Ui(), x, y) == slot) return Click({x + 2, y + 2});
            }
        }
        Click({600, 100});
    }
    // The user list from its button, with the server's answer holding these names, and a double click on the first.
    void WhisperFromUserList(const std::string& name) {
        ClickRowButton(kUserListButton);
        ASSERT_EQ(GetDialogKind(Ui()), DialogKind::UserList);
        ASSERT_EQ(Opcodes(Sent()), std::vector<std::uint8_t>{0x18});  // the list asked of the server
        Bytes payload{0, 1, 0, 1, 1, 33, 0, 0, static_cast<std::uint8_t>(name.size())};
        payload.insert(payload.end(), name.begin(), name.end());
        ApplyUserListPacket(Ui(), payload);
        const SDL_Rect dialog = GetDialogRect(Ui());
        const SDL_Point row{dialog.x + 40, dialog.y + 106};
        Click(row, 1);
        Click(row, 2);
    }
    // The connection drops, the player takes Reconnect, and `name` logs in: the frame loop enters the game on the
    // first frame of the new map connection.
    void Reconnect(const char* name) {
        OpenReconnectPrompt(Ui());
        Press(SDLK_RETURN);
        ASSERT_TRUE(run->input.login_active);
        Connect(Link::OnMapServer);
        run->session->own_id = kOwn;
        run->login.field_texts[0] = name;
        EnterGame(*run);
    }
    // What the command line shows: its question or label with what is typed after it.
    std::string Shown() {
        const CommandLineView view = GetCommandLineView(Ui());
        return view.text + std::string(view.input);
    }
};
