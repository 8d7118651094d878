// The frame loop's side of the requests the interface queues: it takes each one-shot request out of the interface
// and sends it, and tells the player when it cannot go out. The interface itself never touches the connection.
// A request that cannot be sent is not kept; the taker has already cleared it.
#pragma once

#include <cstdint>

#include "client/data/audio/audio.h"
#include "client/session/connection/server_connection.h"
#include "client/session/world/world_state.h"
#include "client/shell/input/game_input_state.h"
#include "client/shell/input/request_sink.h"
#include "client/ui/state/ui_state.h"

// What the option dialogs changed, each part on its own: the friend list, the own profile text and a server option
// go to the map server; the custom and sound options are saved on this computer (the sound values applied, a
// music restart or pause carried out). Runs once a frame outside the login pages and after a dialog button.
// `connection` may be null.
void SendPendingOptionChanges(UiState& ui, ServerConnection* connection, WorldState& world, AudioManager& audio);

// The board or mailbox request the interface queued (a list, a page, a post, a deletion, a mark). Needs a
// connection; a refusal is not told. `connection` may be null.
void SendPendingBoardRequest(UiState& ui, ServerConnection* connection);

// The answer to an NPC dialog (0x39 to a menu, 0x3A to a page), on the map server only; any other answer, or one
// that cannot go out, is dropped without a word. `connection` may be null.
void SendPendingDialogReply(UiState& ui, ServerConnection* connection);

// The world-map destination chosen (the taker closes the map) as the warp request 0x3F, on the map server only; a
// choice that cannot go out is logged on the standard error stream. `connection` may be null.
void SendWorldMapChoice(UiState& ui, ServerConnection* connection);

// Every exchange step waiting, oldest first, each to the partner it was taken for; "Transaksi hanya dapat diproses
// saat terhubung ke server." once when any cannot go out. The frame loop runs it once a frame. `connection` may be
// null.
void SendExchangeRequest(UiState& ui, ServerConnection* connection);

// The item-mix list after the Mix command, as one whole frame on the map server; "Kreasi hanya dapat diproses saat
// terhubung ke server." when it cannot go out. `connection` may be null.
void SendCraftingRequest(UiState& ui, ServerConnection* connection);

// The post or mail the editor hands over at Send (SubmitPostEditor; a Send that only moved the editor to its next
// field sends nothing): a mail to its recipient, a post to the open board, told as "T-Mail dikirim." or "Post
// bulletin dikirim.", and text input stops. When it cannot go out, "Pesan tidak dapat dikirim ke server." and the
// editor opens again with the text, so nothing the player wrote is lost. `connection` may be null.
void SendPendingBoardPost(UiState& ui, ServerConnection* connection);

// What the spell and NPC senders work on. `connection` may be null; `own_id` is the local character's id (0 before
// it is known).
struct TargetRequestContext {
    GameInputState& input;
    UiState& ui;
    WorldState& world;
    ServerConnection* connection;
    std::uint32_t own_id;
    RequestSink& requests;  // Requests of the run
};

// Spell slot 1..52 when it holds a spell: a spell that asks for text opens its prompt; a spell on a target casts
// on the confirmed living target, or on the current one while its target prompt is open, or else opens the target
// prompt with a target on screen chosen; any other spell is cast at once.
void UseMagicSlot(const TargetRequestContext& c, std::int32_t slot);

// Casts spell `slot` on the current target when it is on screen with a cell. In a capture run the cast is only
// counted. False when nothing was sent or counted; a refusal or no connection is told in the notice log.
bool CastSpellOnTarget(const TargetRequestContext& c, std::uint8_t slot);

// Clicks an NPC that the world holds on screen, then closes the target prompt and forgets the spell and targets
// waiting on it.
void ClickNpcTarget(const TargetRequestContext& c, std::uint32_t id);
