// Preview pages of the chat area and the map's labels: sample chat and notice lines, the chat and whisper inputs,
// speech bubbles, and named characters, group members and NPCs under the name options.
#include <array>
#include <string>

#include "client/render/world/scene_geometry.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/shell/preview/demo_injection.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"
#include "client/ui/text/chat_log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The line kinds that ApplyMessagePacket takes as its second argument. The direct AddChatLogEntry
// and speech bubble calls below pass plain 0, 1 or 2 instead, and that numbering is separate from
// this one.
constexpr std::uint8_t kWhisperLine = 0;
constexpr std::uint8_t kSystemLine = 4;
constexpr std::uint8_t kNoticeLine = 5;
constexpr std::uint8_t kGameLine = 8;

// The second member takes the next number, 4353. GetGroupMarkerHoverPoint looks up this same id,
// so the hover page only finds its marker in a world that AddGroupMembers has filled.
constexpr std::uint32_t kFirstMember = 4352;
constexpr std::uint32_t kSampleNpcSpawnId = 0xC0000016;
constexpr std::uint16_t kScratchMap = 1005;

// The options in their order: fast_move, show_damage, show_character_names, show_titles, show_gui_text,
// show_npc_names, screen_shock.
CustomOptionFlags NameOptions(bool character_names, bool npc_names) {
    // The braces fill the struct by position, so this list has to follow the order of its fields.
    // Only the two name flags vary between pages; the other five keep the same value on each of
    // them.
    return {false, true, character_names, false, true, npc_names, true};
}

// Returns an owned string so that callers can join it with + and pass c_str() on. The index isn't
// checked and has to lie inside kSampleUserListNames.
std::string PlayerName(std::size_t index) {
    return std::string(kSampleUserListNames[index]);
}

// Puts the sender in front of the text in the form the whisper samples use: "Z" and "Halo" give
// "Z> Halo".
std::string WhisperLine(const std::string& from, std::string_view text) {
    return from + "> " + std::string(text);
}

// The input has to be opened before the text arrives, or the text has no field to go to. Nothing
// is submitted, so the page shows the line still being typed.
void StartTyping(UiState& ui, bool shout, const std::string& text) {
    BeginChatInput(ui, shout);
    HandleTypedText(ui, text.c_str());
}

void MoveCaretLeft(UiState& ui, int times, bool shift) {
    for (int i = 0; i < times; ++i) MoveInputCaret(ui, -1, shift);
}

// Overwrites four existing bytes with x and then y, high byte first, so x = 300 becomes 1, 44. The
// payload must already reach offset + 4, because nothing is appended here.
void PutCell(Bytes& payload, std::size_t offset, std::int32_t x, std::int32_t y) {
    payload[offset] = static_cast<std::uint8_t>(x >> 8);
    payload[offset + 1] = static_cast<std::uint8_t>(x);
    payload[offset + 2] = static_cast<std::uint8_t>(y >> 8);
    payload[offset + 3] = static_cast<std::uint8_t>(y);
}

// The two group members beside the local character, made from the first character of the world.
void AddGroupMembers(WorldState& world) {
    // The constructed entity is the fallback for a world without characters. Otherwise the first
    // character is copied, and the copy is taken before the removals below, since that character
    // may be one of those removed.
    CharacterEntity member = ConstructCharacterEntity();
    if (!GetCharacters(world).empty()) member = GetCharacters(world).front();
    RemoveEntity(world, kDemoGuardId);
    RemoveEntity(world, kDemoDisguisedId);
    // Name 1 stands to the left of the local character and name 3 to the right. Name 1 is also the
    // one that SetUpNamesPage lists as a group member in its status text, so keep the two in step.
    const struct {
        std::uint32_t id;
        std::int32_t dx;
        std::uint8_t tag;
        std::size_t name;
    } members[] = {{kFirstMember, -1, 3, 1}, {kFirstMember + 1, 1, 1, 3}};
    for (const auto& m : members) {
        // One entity is reused for both members: what is set here differs from the copied
        // character, and the rest of its look carries over. Setting the previous cell to the
        // current one leaves no trace of where the copied character stood.
        member.id = m.id;
        member.x = member.previous_x = GetLocalCellX(world) + m.dx;
        member.y = member.previous_y = GetLocalCellY(world);
        member.appearance.name_colour = m.tag;
        member.name = PlayerName(m.name);
        member.name_present = true;
        AddOrUpdateCharacter(world, member);
    }
}

// The named NPCs of a map the scratch session enters without loading anything; what it applies stays in the world.
void AddNamedNpcs(PreviewPage& page, bool second) {
    // A separate session bound to the page's world, so page.session never sees these packets.
    // Their errors go to a local string and don't reach page.error.
    ProtocolSession scratch;
    ConstructProtocolSession(scratch, page.world);
    // Has to be set before the 0x15 packet below, which enters the map.
    SetMapLoaderCallback(
        scratch, [](std::int16_t, std::uint16_t, std::uint16_t, const std::string&, std::string&) { return true; });
    // Read before the packets are applied, because they act on this same world. The NPCs are
    // therefore placed around the cell the character had on entry.
    const std::int32_t x = GetLocalCellX(page.world);
    const std::int32_t y = GetLocalCellY(page.world);
    std::string error;
    // The first two bytes are the map number: 3 * 256 + 237 = 1005, the same as kScratchMap, which
    // the name packets carry. Change them together.
    ApplySamplePacket(scratch, 0x15, {3, 237, 1, 0, 1, 0, 0, 0, 0}, error);
    // The offsets are cast to unsigned 16 bits, so the local cell has to be at least 3 columns
    // and, with the second NPC, 4 rows from the edge; a result of -1 would turn into 65535.
    ApplySamplePacket(scratch, 0x07,
                      BuildSampleNpcSpawnPacket(static_cast<std::uint16_t>(x - 3), static_cast<std::uint16_t>(y - 2)),
                      error);
    ApplySamplePacket(scratch, 0x87, BuildSampleNpcNamePacket(kSampleNpcSpawnId, "Spring", kScratchMap), error);
    if (second) {
        Bytes spawn = BuildSampleNpcSpawnPacket(static_cast<std::uint16_t>(x - 1), static_cast<std::uint16_t>(y - 4));
        // These bytes are 0xD0, 0x00, 0x12, 0x34, so the id is 0xD0001234, as in the name packet
        // below. They replace the builder's id at bytes 6 to 9; without that, both spawns would
        // carry the same id.
        constexpr std::array<std::uint8_t, 4> kId = {208, 0, 18, 52};
        std::copy(kId.begin(), kId.end(), spawn.begin() + 6);
        ApplySamplePacket(scratch, 0x07, spawn, error);
        ApplySamplePacket(scratch, 0x87, BuildSampleNpcNamePacket(0xD0001234, "NPC Baru", kScratchMap), error);
    }
    DestroyProtocolSession(scratch);
}

}  // namespace

// The log lines, the notices and an open chat input are common to these pages. The branches then
// put a dialog on top or swap the input for another one; a name that matches none keeps the common
// content.
bool SetUpMessagesPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    ApplyMessagePacket(ui, kGameLine, "Selamat datang di Tavri Classic The Realm of The Tides!");
    ApplyMessagePacket(ui, kGameLine, "Server dalam tahap pengembangan team.");
    ApplyMessagePacket(ui, kGameLine, "[PVP]: Selatan Vs Utara Setiap Hari Kamis - Jam 21:00 WIB.");
    AppendNoticeText(ui, "Mute :ON");
    AppendNoticeText(ui, "Join a group :ON");
    AppendNoticeText(ui, "Z is joining the group.");
    StartTyping(ui, false, "Tes Tahoma: huruf lebih tegas dan jelas 1234567890.");
    if (name == "messages-hd-dialog" || name == "messages-hd-overlap") {
        OpenOptionsDialog(ui);
        if (name == "messages-hd-overlap") {
            // The rectangle is read after the dialog opens, so the grab point follows wherever it
            // was placed. The drag takes it across the screen and is ended, so no drag is left
            // running.
            const SDL_Rect rect = GetDialogRect(ui);
            BeginDialogDrag(ui, rect.x + 30, rect.y + 5);
            DragDialog(ui, 330, 245);
            EndDialogDrag(ui);
        }
    } else if (name == "messages-hd-long") {
        // Closes the input that StartTyping left open above, so that the long line starts in an
        // empty one.
        CancelPromptOrDialog(ui);
        StartTyping(ui, false, std::string(100, 'W'));
    } else if (name == "messages-hd-whisper") {
        // The order matters: the old input closes, the whisper arrives, the prompt opens, and one
        // submit with nothing typed takes the prompt on to its message step. Only then is the
        // typed text the message. target and message just receive the submit's output and are
        // dropped.
        CancelPromptOrDialog(ui);
        const std::string partner = PlayerName(1);
        ApplyMessagePacket(ui, kWhisperLine, WhisperLine(partner, "Sudah siap berangkat?"));
        BeginWhisperPrompt(ui);
        std::string target;
        std::string message;
        SubmitWhisperInput(ui, target, message);
        TypeWhisperText(ui, ("Siap, " + partner + "!").c_str());
    }
    return true;
}

bool SetUpNamesPage(PreviewPage& page) {
    UiState& ui = page.ui;
    WorldState& world = page.world;
    const std::string_view name = page.name;
    ApplyPreviewOwnStatus(page, kSampleGroupText, 0);
    if (name.starts_with("group-")) {
        // The name matches the starred row of the group text below. The 0x05 packet gives the
        // session its own id as four bytes, high byte first, and has to come before
        // GetOwnCharacterId is used for the health bar.
        SetPlayerName(ui, "Tavri");
        Bytes own;
        AppendBe32(own, kDemoOwnId);
        ApplySamplePacket(page.session, 0x05, own, page.error);
        ApplyPreviewOwnStatus(page, "Group Member [2/15]\n* Tavri (Warrior)\n  " + PlayerName(1) + " (Mage)", 0);
    }
    // A page such as "group-markers-hover-self-hd" matches both prefixes: it gets the group set-up
    // above and also has character names switched off here.
    SetCustomOptions(ui, NameOptions(!name.starts_with("group-markers-"), true));
    AddGroupMembers(world);
    SetHealthBar(world, GetOwnCharacterId(page.session), 0, 67);
    Bytes look = BuildSampleNpcLookPacket();
    // The cell is the first four bytes of the look packet. With the local character at (10, 10)
    // this NPC stands at (13, 8), and the first one from AddNamedNpcs mirrors it at (7, 8).
    PutCell(look, 0, GetLocalCellX(world) + 3, GetLocalCellY(world) - 2);
    ApplySamplePacket(page.session, 0x33, look, page.error);
    AddNamedNpcs(page, name == "npc-live-name");
    // Overrides the options set above, so it has to come after them.
    if (name == "npc-names-off") SetCustomOptions(ui, NameOptions(true, false));
    if (name == "npc-names-only") SetCustomOptions(ui, NameOptions(false, true));
    return true;
}

// An id of 0 means that the page has no hover point, and the result is then false, as it is when
// the entity has no label point. Otherwise the point is moved 7 pixels down from the label, so
// (100, 50) becomes (100, 57).
bool GetGroupMarkerHoverPoint(std::string_view page, const WorldState& world, std::uint32_t own_id, SDL_Point& point) {
    std::uint32_t id = 0;
    if (page == "group-markers-hover-self-hd") id = own_id;
    if (page == "group-markers-hover-other-hd") id = kFirstMember;
    if (id == 0 || !GetEntityLabelPoint(world, id, own_id, point)) return false;
    point.y += 7;
    return true;
}

// Each name picks one branch, and a name that matches none gets the shout input of the last one.
bool SetUpChatPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    const std::string first = PlayerName(1);
    const std::string second = PlayerName(3);
    if (name == "groupinvite") {
        BeginGroupInvitePrompt(ui);
        HandleTypedText(ui, first.c_str());
    } else if (name == "ignore") {
        BeginIgnoreListMenu(ui);
    } else if (name == "conversation") {
        BeginWhisperPrompt(ui);
        TypeWhisperText(ui, "NamaPemain");
    } else if (name == "conversation-reply") {
        ApplyMessagePacket(ui, kWhisperLine, WhisperLine(first, "Halo dari " + first));
        BeginWhisperPrompt(ui);
    } else if (name == "localchat" || name == "localchatempty") {
        if (name == "localchat") {
            // Even lines are logouts and odd ones logins, so the log gets three logouts and two
            // logins.
            for (int line = 0; line < 5; ++line) {
                const bool logout = line % 2 == 0;
                ApplyMessagePacket(
                    ui, kSystemLine,
                    logout ? "[LOGOUT]: " + first + " has logged out." : "[LOGIN]: " + second + " has logged in.");
            }
        }
        BeginChatInput(ui, false);
    } else if (name == "chatcaret") {
        StartTyping(ui, false, "Rasakan Pukulanku");
        // "Pukulanku" has nine letters, so the caret ends up just in front of that word.
        MoveCaretLeft(ui, 9, false);
    } else if (name == "chatselection") {
        StartTyping(ui, false, "Teks ini dapat disalin");
        // Seven steps with shift held cover "disalin", the last word.
        MoveCaretLeft(ui, 7, true);
    } else if (name == "chattypes") {
        ApplyMessagePacket(ui, kNoticeLine, "Kuis O-X (True or False) Setiap Hari Rabu, Jam 21:00 WIB.");
        AddChatLogEntry(ui, 0, "Tavri: Chat normal");
        AddChatLogEntry(ui, 1, "Tavri! shout");
        ApplyMessagePacket(ui, kSystemLine,
                           "[LOGIN]: " + first + " has logged in at " + std::string(kSampleTownNames[0]) + " (1005).");
        ApplyMessagePacket(ui, kWhisperLine, WhisperLine(first, "Sampai jumpa di kota."));
    } else if (name == "chathistory") {
        // The numbers show which part of the log is in view after the scroll, which needs the
        // lines to be there first.
        for (int line = 1; line <= 14; ++line)
            ApplyMessagePacket(ui, kSystemLine, "Riwayat chat " + std::to_string(line));
        ScrollChatLog(ui, 4);
    } else if (name == "chat-limit") {
        // 301 characters in all; the capital A marks the first, so it can be seen whether the
        // start of the text is in view.
        StartTyping(ui, false, "A" + std::string(300, 'a'));
    } else if (name == "minitext-long") {
        AppendNoticeText(ui,
                         "AC: -78 Regen: 0 Prot: 0\nO: Gitar\nHari: Kamis Tanggal: 08/10/2026, informasi panjang harus "
                         "tetap terbaca sampai akhir.");
    } else if (name == "minitext") {
        AppendNoticeText(ui,
                         "Hari: Minggu Tanggal: 27/09/2026,\nJam 15:59 WIB\nInformasi Server:\nExp: *1\nDrop: Rendah");
    } else {  // shout
        StartTyping(ui, true, "Halo kerajaan");
    }
    return true;
}

bool SetUpBubblePage(PreviewPage& page) {
    UiState& ui = page.ui;
    WorldState& world = page.world;
    const std::string_view name = page.name;
    // The number before the text is the kind of bubble: 0 for talk, 1 for a shout and 2 for the
    // script line.
    if (name == "bubbletalk") ShowOwnSpeech(ui, "Tavri", 0, "test");
    if (name == "bubblewrap") ShowOwnSpeech(ui, "Tavri", 0, "Testtttttttttttttttttttttttttttttttttttttttt");
    if (name == "bubblez") ShowOwnSpeech(ui, "Z", 0, std::string(48, 'z'));
    if (name == "bubbleshout") ShowOwnSpeech(ui, "Tavri", 1, "test");
    if (name == "bubblescript") AddSpeechBubble(ui, 0, 2, "Rasakan Pukulanku~!!!!");
    if (name == "bubblecollision") {
        // A bubble finds its speaker by id, so the ids here and in the bubble calls have to match,
        // and the characters are added first.
        AddSampleCharacter(world, {28673, -1, 0, 0, 12, 1, 0, "PlayerA"});
        AddSampleCharacter(world, {28674, 0, -1, 0, 18, 3, 0, "PlayerB"});
        AddSpeechBubble(ui, 28673, 0, "PlayerA: Bubble lebih pendek dan di atas kepala");
        AddSpeechBubble(ui, 28674, 0, "PlayerB: Bubble kedua tidak menutup bubble pertama");
    }
    if (name == "bubblescriptcollision" || name == "bubblescripthealth") {
        // The names are left empty, so the speaker's name appears only inside the bubble text.
        AddSampleCharacter(world, {28689, -1, 0, 0, 12, 1, 0, ""});
        AddSampleCharacter(world, {28690, 0, -1, 0, 18, 3, 0, ""});
        if (name == "bubblescripthealth") {
            SetCustomOptions(ui, NameOptions(false, false));
            // Two different values, so the bars can be told apart next to the bubbles.
            SetHealthBar(world, 28689, 0, 75);
            SetHealthBar(world, 28690, 0, 50);
        }
        AddSpeechBubble(ui, 28689, 0, "PlayerA: Halo");
        AddSpeechBubble(ui, 28690, 2, "Rasakan Pukulanku~!!!!");
    }
    return true;
}
