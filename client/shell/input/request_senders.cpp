/*
 * Carries out what the interface has left waiting: changed options, board and dialog requests,
 * exchange and crafting actions, a written post, spells and NPC clicks. The pending senders first
 * take the data out of UiState and then try to send it; depending on the request, a failure
 * becomes a notice, a line on stderr or nothing. A failed post also brings its editor back. The
 * spell and NPC functions work on the target fields of GameInputState, which the target prompt
 * shares, so they must leave those fields matching the prompt on screen.
 */
#include "client/shell/input/request_senders.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "client/render/world/scene_geometry.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/world/entity_model.h"
#include "client/shell/input/walk_input.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::uint8_t kServerOptionOpcode = 0x1B;
// Index into CustomOptionFlags, counted from 0.
constexpr std::size_t kScreenShakeOption = 6;  // screen_shock, the seventh custom option

bool OnMapServer(const ServerConnection* connection) {
    return connection != nullptr && IsMapConnected(*connection);
}

// The check runs first and short-circuits, so SendFrame is not reached with a null connection.
// False covers both a missing map connection and a failed send.
bool SendOnMapServer(ServerConnection* connection, const PacketFrame& frame) {
    return OnMapServer(connection) && SendFrame(*connection, frame);
}

}  // namespace

// The parts are independent, so a refused one does not hold back the next. In each server request
// the take stands first in the condition, so a notice appears only when there was a change and it
// could not be sent.
void SendPendingOptionChanges(UiState& ui, ServerConnection* connection, WorldState& world, AudioManager& audio) {
    FriendNames names;
    if (TakeFriendListChanges(ui, names) && !SendOnMapServer(connection, BuildFriendListRequest(names))) {
        AppendNoticeText(ui, "Daftar teman tersimpan di perangkat; pengiriman ke server belum berhasil.");
    }

    std::string profile;
    if (TakeProfileTextChange(ui, profile) && !SendOnMapServer(connection, BuildProfileRequest(profile))) {
        AppendNoticeText(ui, "Profil hanya dapat disimpan saat terhubung ke server.");
    }

    std::uint8_t option = 0;
    if (TakePendingServerOption(ui, option) &&
        !SendOnMapServer(connection, BuildPacketFrame(kServerOptionOpcode, std::array{option}))) {
        AppendNoticeText(ui, "Pilihan ini hanya dapat diubah saat terhubung ke server.");
    }

    CustomOptionFlags custom{};
    if (TakeChangedCustomOptions(ui, custom)) {
        // Switching the option off also ends a shake that is already running. These flags are
        // saved on the device and not sent from here.
        if (!custom[kScreenShakeOption]) StopScreenShake(world);
        if (!SaveControlOptions(ui)) AppendNoticeText(ui, "Custom Option tidak dapat disimpan.");
    }

    SoundSettingsChange sound;
    if (TakeSoundSettingsChange(ui, sound)) {
        // The settings are applied before saving, so they hold for this session even if the file
        // cannot be written. The music command comes last and so runs with the new settings in
        // place.
        ApplyAudioSettings(audio, sound.effects, sound.music_quality, sound.effects_volume, sound.music_volume);
        if (!SaveControlOptions(ui)) AppendNoticeText(ui, "Opsi suara tidak dapat disimpan di perangkat.");
        if (sound.restart != 0) ApplyMusicCommand(audio, sound.restart);
    }
}

void SendPendingBoardRequest(UiState& ui, ServerConnection* connection) {
    std::uint8_t kind = 0;
    std::uint16_t board = 0;
    std::uint16_t post = 0;
    std::uint8_t first_page = 0;
    // Without a connection the request is dropped with no notice.
    if (TakeBoardRequest(ui, kind, board, post, first_page) && connection != nullptr) {
        SendBoardRequest(*connection, kind, board, post, first_page != 0);
    }
}

void SendPendingDialogReply(UiState& ui, ServerConnection* connection) {
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
    if (!TakeNpcDialogReply(ui, opcode, payload)) return;
    // Only the two NPC answer opcodes go out; a reply with another opcode is taken and dropped,
    // and a failed send is not reported.
    if (opcode == kNpcMenuAnswer || opcode == kNpcPageAnswer) {
        SendOnMapServer(connection, BuildPacketFrame(opcode, payload));
    }
}

void SendWorldMapChoice(UiState& ui, ServerConnection* connection) {
    std::uint16_t map = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    if (TakeWorldMapTravel(ui, map, x, y) && !SendOnMapServer(connection, BuildWorldMapWarpRequest(map, x, y))) {
        std::fprintf(stderr, "[WorldMap] Gagal mengirim pilihan 0x3F: map=%u x=%u y=%u\n", static_cast<unsigned>(map),
                     static_cast<unsigned>(x), static_cast<unsigned>(y));
    }
}

void SendExchangeRequest(UiState& ui, ServerConnection* connection) {
    std::uint8_t kind = 0;
    std::uint32_t partner = 0;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
    bool refused = false;
    // Drains the waiting actions in order. A failure does not stop the loop: if the second of
    // three fails, the third is still tried and one notice follows at the end.
    while (TakeExchangeAction(ui, kind, partner, slot, amount)) {
        if (connection == nullptr || !SendExchange(*connection, kind, partner, slot, amount)) refused = true;
    }
    if (refused) AppendNoticeText(ui, "Transaksi hanya dapat diproses saat terhubung ke server.");
}

void SendCraftingRequest(UiState& ui, ServerConnection* connection) {
    std::vector<MixEntry> list;
    if (!TakeMixRequest(ui, list)) return;
    // The frame goes out whole or not at all, so a blocked socket never leaves half a request on the wire.
    if (!SendOnMapServer(connection, BuildItemMixRequest(list))) {
        AppendNoticeText(ui, "Kreasi hanya dapat diproses saat terhubung ke server.");
    }
}

// The mail flag from the editor picks the request: mail goes to the recipient, a post to the board
// in ui.editor_board_id.
void SendPendingBoardPost(UiState& ui, ServerConnection* connection) {
    std::string recipient;
    std::string title;
    std::string body;
    bool mail = false;
    if (!SubmitPostEditor(ui, recipient, title, body, mail)) return;
    const bool sent = connection != nullptr && (mail ? SendMail(*connection, recipient, title, body)
                                                     : SendBoardPost(*connection, ui.editor_board_id, title, body));
    if (sent) {
        AppendNoticeText(ui, mail ? "T-Mail dikirim." : "Post bulletin dikirim.");
        // Text input stays on if another field still needs it. The failure path leaves it running
        // too, because the reopened editor goes on typing.
        if (!NeedsTextInput(ui)) SDL_StopTextInput();
        return;
    }
    AppendNoticeText(ui, "Pesan tidak dapat dikirim ke server.");
    // The text is kept until it was sent: the editor comes back with it and typing goes on.
    ReopenPostEditor(ui);
}

// Casts on input.current_target at the cell it has now. Slot 0, a target off screen or one without
// a cell gives false in silence; only a failed send adds the notice.
bool CastSpellOnTarget(const TargetRequestContext& c, std::uint8_t slot) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    const std::uint32_t target = c.input.current_target;
    if (slot == 0 || !IsTargetOnScreen(c.world, target, c.own_id) || !GetEntityCell(c.world, target, c.own_id, x, y)) {
        return false;
    }
    if (c.requests.CastOnTarget(c.connection, slot, kSpellAsksTarget, target, x, y)) return true;
    AppendNoticeText(c.ui, "Spell hanya dapat digunakan saat terhubung ke server.");
    return false;
}

void UseMagicSlot(const TargetRequestContext& c, std::int32_t slot) {
    // Slots count from 1 and the array from 0, so slot 1 reads spells[0]. This check must stay
    // ahead of the index, as slot 0 would wrap to a huge one.
    if (slot < 1 || slot > static_cast<std::int32_t>(kSlotCount)) return;
    const SpellSlot& spell = c.ui.spells[static_cast<std::size_t>(slot - 1)];
    if (!spell.used) return;
    const auto slot_byte = static_cast<std::uint8_t>(slot);
    GameInputState& input = c.input;
    if (spell.kind == kSpellAsksText) {
        if (!BeginSpellTextPrompt(c.ui, slot_byte)) return;
        // The text prompt replaces a target choice in progress, so the slot waiting for a target
        // is forgotten. This happens only once the prompt has really opened.
        input.direct_target_spell = false;
        input.pending_spell_slot = 0;
        SDL_StartTextInput();
        return;
    }
    if (spell.kind == kSpellAsksTarget) {
        // A confirmed target that still lives is used without asking. The result of the cast is
        // ignored, so if that target is off screen nothing is sent and no prompt opens.
        if (input.confirmed_target != 0 && IsLivingEntity(c.world, input.confirmed_target, c.own_id)) {
            input.current_target = input.confirmed_target;
            CastSpellOnTarget(c, slot_byte);
            return;
        }
        // With a direct target spell and the prompt already open, using a slot casts at the
        // current target instead of opening the prompt again.
        if (input.direct_target_spell && IsTargetPromptOpen(c.ui)) {
            CastSpellOnTarget(c, slot_byte);
            return;
        }
        if (!BeginSpellTargetPrompt(c.ui, slot_byte, true)) return;
        input.confirmed_target = 0;
        input.pending_spell_slot = slot_byte;
        // The choice starts at a target on screen, falling back to the player. If own_id is 0 as
        // well, current_target is still 0 after this, and CycleTarget below picks a first one.
        if (input.current_target == 0 || !IsTargetOnScreen(c.world, input.current_target, c.own_id)) {
            input.current_target = c.own_id;
            c.world.target_id = 0;
        }
        if (input.current_target == 0) input.current_target = CycleTarget(c.world, 0, c.own_id, 1);
        input.last_cycle_key = HeldKey{};
        ResetMovementInput(input);
        return;
    }
    // The remaining kinds need neither text nor target, so those arguments go out empty or zero. A
    // failed send is told on stderr only.
    if (c.connection != nullptr && !SendCastSpell(*c.connection, slot, spell.kind, 0, {}, 0, 0)) {
        std::fprintf(stderr, "[Magic] Spell slot %d gagal dikirim.\n", slot);
    }
}

// Accepts only an NPC id whose entity is a character or creature on screen; for anything else the
// target state stays as it was.
void ClickNpcTarget(const TargetRequestContext& c, std::uint32_t id) {
    if (!IsNpcId(id)) return;
    const EntityKind kind = GetEntityKind(c.world, id, c.own_id);
    if ((kind != EntityKind::Character && kind != EntityKind::Creature) || !IsTargetOnScreen(c.world, id, c.own_id))
        return;
    if (!c.requests.ClickNpc(c.connection, id)) std::fputs("[NPC] Klik target gagal dikirim.\n", stderr);
    // Runs whether or not the click was sent: the click ends a pending spell's target choice, so
    // the prompt and the fields behind it are cleared together.
    ClearTargetPrompt(c.ui);
    c.input.pending_spell_slot = 0;
    c.input.direct_target_spell = false;
    c.input.confirmed_target = 0;
    c.input.last_cycle_key = HeldKey{};
}
