// What goes out is what the player saw: an action the player prepared (a line's text, an amount, a whisper's
// recipient, a spell's answer, the first press of a double click on a list's row or an item, the rows of the item
// mix) goes out only for the thing it was made for, whatever the server changes beneath it (the spell in its slot
// replaced, removed or moved, the item in its slot replaced or removed, the list replaced, the connection lost and
// the same player back). A merchant's sell list sells only the items it showed. Each case plays the keys and presses
// as SDL delivers them, reads the command line as the player reads it, and compares the frames on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/dialogs/dialog_pointer.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/state/slot_keys.h"
#include "tests/client/shell/input/list_presses.h"

namespace prepared_actions {

constexpr const char* kTeleport = "Teleportasi";
constexpr const char* kTeleportQuestion = "(U)tara, (T)imur, (S)elatan, (B)arat? : ";
constexpr std::uint8_t kTeleportSlot = 2;  // b
constexpr std::uint8_t kMovedSlot = 5;     // e
// The sell list's first row showed item a, which the server has since replaced or taken away.
constexpr const char* kSaleRefused = "Pedang tidak ada lagi di slot a: tidak dijual.";

PressResult Sends(const PacketFrame& frame) {
    return {{Decode(frame)}, ""};
}

PressResult Cast(std::uint8_t slot, const std::string& answer) {
    return Sends(BuildCastSpellRequest(slot, 1, 0, answer, 0, 0));
}

// The item mix of the listed slots, one of each.
PressResult Mix(const std::vector<std::uint8_t>& slots) {
    std::vector<MixEntry> entries;
    for (const std::uint8_t slot : slots) entries.push_back({slot, 1, {}});
    return Sends(BuildItemMixRequest(entries));
}

struct PreparedActions : ListPressRun {
    SDL_Point pressed{};                    // where the first press of a double click fell
    std::function<void()> show = [] {};     // the server shows again what the action was prepared on
    std::function<void()> replace = [] {};  // the server puts another entry into the row that was pressed

    void SetUp() override {
        ListPressRun::SetUp();
        Server(0x17, SpellPacket(kTeleportSlot, 1, kTeleport, kTeleportQuestion));
    }
    void Fresh() {
        show = replace = [] {};
        TearDown();
        run = std::make_unique<ClientRun>();
        SetUp();
    }
    void ChooseSpell(const char* letter) {
        Stroke(SDLK_z, kShift, "Z");
        StrokeText(letter);
    }
    // The give (h) or drop (d) question's gold (/), and the digits.
    void Amount(const char* item_key, const char* digits) {
        StrokeText(item_key);
        StrokeText("/");
        StrokeText(digits);
    }
    // The line sent with Enter, and whatever the frame then sends.
    void Enter() {
        Press(SDLK_RETURN);
        EndFrame();
    }
    // The surface shown, and the first press of a double click on its first row.
    void PressFirstRow(const Surface& surface) {
        show = [this, surface] { surface.show(*this); };
        replace = [this, surface] { surface.replace(*this); };
        show();
        pressed = surface.at(*this, 0);
        Click(pressed, 1);
    }
    // The item mix of a (Pedang) and b (Roti), as the player lists them in its window.
    void ListMix() {
        show = [this] { SendItems(*this); };
        Stroke(SDLK_i, kShift, "I");
        ASSERT_EQ(GetDialogKind(Ui()), DialogKind::ItemMix);
        ASSERT_TRUE(AddMixItem(Ui(), 1));
        ASSERT_TRUE(AddMixItem(Ui(), 2));
    }
    void MixOk() {
        RunDialogCommand(Ui(), DialogCommand::Ok);
        SendCraftingRequest(Ui(), run->connection.get());
    }
};

// A prepared action: a line opened and typed into, the first press of a double click, the mix's rows listed, as the
// player does it; then sent: Enter, the second press, the mix's OK.
struct Action {
    const char* name;
    std::function<void(PreparedActions&)> prepare;
    std::function<void(PreparedActions&)> send;
    std::function<void(PreparedActions&)> reopen;  // what the player opens again for a next try once nothing went out
    std::function<void(PreparedActions&)> retry;   // and how it is sent then
    PressResult sent;                              // what it sends for what the screen shows once it is prepared
    PressResult followed;  // the same, where the change moved its subject (the spell to another slot) or took a
                           // row out of the mix
    PressResult other;     // what the next try sends where the change put another thing in its place
    PressResult next;      // what the next try sends where the change took the pressed item away
};

// What the server may change beneath it.
struct Change {
    const char* name;
    std::function<void(PreparedActions&)> apply;
};

enum class Then {
    Sent,      // the screen still shows it, and it is sent as prepared
    Followed,  // it is sent for its subject where the subject is now, or without the row the window no longer shows
    Closed,    // the line closed and the notice log says why; Enter sends nothing of it
    Again,     // nothing goes out; the next try (the line opened again, a press on the row) sends it as prepared
    Other,     // nothing goes out; the next try acts on what stands there now
    Next,      // nothing goes out; the next try acts on the item that moved under the pointer
    Refused,   // nothing goes out, nor on the next try, which the notice log refuses; the list stays as it showed
};

// A line under the map: sent with Enter; tried again by opening it as the player does (after Esc on the chat line
// that Enter opened in its place) and Enter.
Action Line(const char* name, std::function<void(PreparedActions&)> prepare, PressResult sent,
            std::function<void(PreparedActions&)> reopen, PressResult followed = {}, PressResult other = {}) {
    return {name,
            std::move(prepare),
            [](PreparedActions& k) { k.Enter(); },
            [reopen](PreparedActions& k) {
                k.Press(SDLK_ESCAPE);
                reopen(k);
            },
            [](PreparedActions& k) { k.Enter(); },
            std::move(sent),
            std::move(followed),
            std::move(other),
            {}};
}

// A double click on the first row of a list or on the first item: its second press sends; a further press on the
// same point is the next try.
Action DoubleClick(const Surface& surface) {
    return {surface.name,
            [surface](PreparedActions& k) { k.PressFirstRow(surface); },
            [](PreparedActions& k) { k.Click(k.pressed, 2); },
            [](PreparedActions&) {},
            [](PreparedActions& k) { k.Click(k.pressed, 3); },
            surface.first,
            {},
            surface.first_replaced,
            surface.second};
}

std::vector<Action> Actions() {
    using P = PreparedActions;
    std::vector<Action> actions = {
        Line(
            "say", [](P& k) { k.Stroke(SDLK_QUOTE, 0, "'"), k.StrokeText("halo semua"); },
            Sends(BuildChatRequest("halo semua", 0, 0)), [](P& k) { k.Stroke(SDLK_QUOTE, 0, "'"); }),
        Line(
            "shout", [](P& k) { k.Stroke(SDLK_1, kShift, "!"), k.StrokeText("tolong"); },
            Sends(BuildChatRequest("tolong", 1, 0)), [](P& k) { k.Stroke(SDLK_1, kShift, "!"); }),
        Line(
            "whisper to its recipient",
            [](P& k) {
                k.Stroke(SDLK_QUOTE, kShift, "\"");
                k.StrokeText("Sari");
                k.Press(SDLK_RETURN);
                k.StrokeText("pesan rahasia");
            },
            {{WhisperRequest("Sari", "pesan rahasia")}, ""}, [](P& k) { k.Stroke(SDLK_QUOTE, kShift, "\""); }),
        Line(
            "group invite", [](P& k) { k.Stroke(SDLK_g, 0, "g"), k.StrokeText("Budiman"); },
            Sends(BuildGroupInviteRequest("Budiman")), [](P& k) { k.Stroke(SDLK_g, 0, "g"); }),
        Line(
            "item swap", [](P& k) { k.Stroke(SDLK_c, 0, "c"), k.StrokeText("a,b"); },
            Sends(BuildReorderRequest(0, 1, 2)), [](P& k) { k.Stroke(SDLK_c, 0, "c"); }),
        Line(
            "spell swap", [](P& k) { k.Stroke(SDLK_c, kShift, "C"), k.StrokeText("a,b"); },
            Sends(BuildReorderRequest(1, 1, 2)), [](P& k) { k.Stroke(SDLK_c, kShift, "C"); }),
        Line(
            "ignore name", [](P& k) { k.Press(SDLK_F9), k.StrokeText("aJahil"); },
            Sends(BuildIgnoreListRequest(true, "Jahil")), [](P& k) { k.Press(SDLK_F9); }),
        Line(
            "give amount", [](P& k) { k.Amount("h", "500"); }, Sends(BuildGiveGoldRequest(500)),
            [](P& k) { k.Amount("h", ""); }),
        Line(
            "drop amount", [](P& k) { k.Amount("d", "98765"); }, Sends(BuildDropGoldRequest(98765)),
            [](P& k) { k.Amount("d", ""); }),
        Line(
            "spell answer",
            [](P& k) {
                k.ChooseSpell("b");
                k.StrokeText("u");
            },
            Cast(kTeleportSlot, "u"), [](P& k) { k.ChooseSpell("b"); }, Cast(kMovedSlot, "u"),
            Cast(kTeleportSlot, "")),  // the spell now in the slot, asked with its own question and no answer
    };
    for (const Surface& surface : Surfaces()) actions.push_back(DoubleClick(surface));
    actions.push_back({"item mix of a and b",
                       [](P& k) { k.ListMix(); },
                       [](P& k) { k.MixOk(); },
                       [](P&) {},
                       [](P& k) { k.MixOk(); },
                       Mix({1, 2}),
                       Mix({2}),
                       {},
                       {}});
    return actions;
}

void SendSpell(PreparedActions& k, std::uint8_t slot, const char* name, const char* question) {
    k.Server(0x17, SpellPacket(slot, 1, name, question));
}

std::vector<Change> Changes() {
    using P = PreparedActions;
    return {
        {"nothing", [](P&) {}},
        {"the spell's slot given another spell",
         [](P& k) { SendSpell(k, kTeleportSlot, "Kutuk Diri", "Ketik YA untuk mengorbankan nyawa: "); }},
        {"the spell's slot emptied", [](P& k) { k.Server(0x18, {kTeleportSlot}); }},
        {"the spell moved to another slot",
         [](P& k) {
             SendSpell(k, kMovedSlot, kTeleport, kTeleportQuestion);
             k.Server(0x18, {kTeleportSlot});
         }},
        {"the same sent again",
         [](P& k) {
             SendSpell(k, kTeleportSlot, kTeleport, kTeleportQuestion);
             k.show();
         }},
        {"item a replaced", [](P& k) { k.Server(0x0F, ItemPayload(1, 13, "Gulungan Kutukan")); }},
        {"item a removed",
         [](P& k) {
             k.Server(0x10, {1, 0});
         }},
        {"the list replaced", [](P& k) { k.replace(); }},
        {"the connection lost and resumed",
         [](P& k) {
             k.Reconnect("tavri");
             SendSpell(k, kTeleportSlot, kTeleport, kTeleportQuestion);
             k.show();
         }},
        {"resumed with another spell in the slot",
         [](P& k) {
             k.Reconnect("tavri");
             SendSpell(k, kTeleportSlot, "Kutuk Pemain", "Siapa? ");
             k.show();
         }},
    };
}

constexpr Then S = Then::Sent;
constexpr Then F = Then::Followed;
constexpr Then C = Then::Closed;
constexpr Then A = Then::Again;
constexpr Then O = Then::Other;
constexpr Then N = Then::Next;
constexpr Then R = Then::Refused;

// Rows in the order of Actions(), columns in the order of Changes().
// clang-format off
constexpr Then kTable[][10] = {
    //                Nothing Replaced Removed Moved Again ItemSet ItemGone List Resumed Other
    /* say */          {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* shout */        {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* whisper */      {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* group */        {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* item swap */    {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* spell swap */   {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* ignore name */  {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* give amount */  {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* drop amount */  {S,     S,       S,      S,    S,    S,      S,       S,   S,      S},
    /* spell answer */ {S,     C,       C,      F,    S,    S,      S,       S,   A,      O},
    /* NPC menu */     {S,     S,       S,      S,    S,    S,      S,       O,   A,      A},
    /* buy list */     {S,     S,       S,      S,    S,    S,      S,       O,   A,      A},
    /* sell list */    {S,     S,       S,      S,    S,    R,      R,       O,   A,      A},
    /* board list */   {S,     S,       S,      S,    S,    S,      S,       O,   A,      A},
    /* post list */    {S,     S,       S,      S,    S,    S,      S,       O,   A,      A},
    /* mailbox */      {S,     S,       S,      S,    S,    S,      S,       O,   A,      A},
    /* user list */    {S,     S,       S,      S,    S,    S,      S,       O,   A,      A},
    /* inventory */    {S,     S,       S,      S,    S,    O,      N,       O,   A,      A},
    /* item mix */     {S,     S,       S,      S,    S,    F,      F,       S,   S,      S},
};
// clang-format on

// Every cast on the wire names the spell whose question the screen showed when Enter went down, with the answer the
// screen showed.
void ExpectCastsAsShown(const UiState& ui, const std::string& shown, const std::vector<RecordedPacket>& sent) {
    for (const RecordedPacket& packet : sent) {
        if (packet.opcode != 0x0F || packet.payload.empty()) continue;
        const std::uint8_t slot = packet.payload[0];
        ASSERT_TRUE(slot >= 1 && slot <= kSlotCount);
        const SpellSlot& spell = ui.spells[slot - 1];
        const std::string answer(packet.payload.begin() + 1,
                                 std::find(packet.payload.begin() + 1, packet.payload.end(), 0));
        EXPECT_EQ(shown, spell.prompt + answer) << "a cast of " << spell.name << " went out under: " << shown;
    }
}

TEST_F(PreparedActions, EachGoesOutOnlyForWhatTheScreenShowedWhateverTheServerChangesBeneathIt) {
    const std::vector<Action> actions = Actions();
    const std::vector<Change> changes = Changes();
    ASSERT_EQ(std::size(kTable), actions.size());
    ASSERT_EQ(std::size(kTable[0]), changes.size());
    for (std::size_t row = 0; row < actions.size(); ++row) {
        const Action& action = actions[row];
        for (std::size_t column = 0; column < changes.size(); ++column) {
            const Change& change = changes[column];
            const Then then = kTable[row][column];
            SCOPED_TRACE(testing::Message() << action.name << " x " << change.name);
            Fresh();
            action.prepare(*this);
            // The command line as prepared: the line's question and text (a press or the mix shows none there).
            const std::string prepared = Shown();
            EXPECT_TRUE(Sent().empty());
            const std::size_t notices = Ui().notice_log.size();

            change.apply(*this);
            const std::string shown = Shown();
            action.send(*this);
            const PressResult sent = Result();
            ExpectCastsAsShown(Ui(), shown, sent.sent);
            switch (then) {
                case Then::Sent:
                case Then::Followed:
                    EXPECT_EQ(shown, prepared);
                    EXPECT_EQ(sent, then == Then::Sent ? action.sent : action.followed);
                    break;
                case Then::Closed:
                    EXPECT_NE(shown, prepared);
                    EXPECT_EQ(sent, PressResult{});
                    EXPECT_GT(Ui().notice_log.size(), notices);
                    EXPECT_NE(Notices(Ui()).find(kTeleport), std::string::npos) << Notices(Ui());
                    break;
                case Then::Again:
                case Then::Other:
                case Then::Next: {
                    if (!prepared.empty()) {
                        EXPECT_NE(shown, prepared);  // a line closed beneath the change
                    }
                    EXPECT_EQ(sent, PressResult{});
                    action.reopen(*this);
                    const std::string reopened = Shown();
                    if (then == Then::Again) {
                        EXPECT_EQ(reopened, prepared);
                    }
                    action.retry(*this);
                    const PressResult later = Result();
                    ExpectCastsAsShown(Ui(), reopened, later.sent);
                    const PressResult& expected = then == Then::Again   ? action.sent
                                                  : then == Then::Other ? action.other
                                                                        : action.next;
                    EXPECT_EQ(later, expected);
                    break;
                }
                case Then::Refused:
                    EXPECT_EQ(sent, PressResult{});
                    action.reopen(*this);
                    action.retry(*this);
                    EXPECT_EQ(Result(), PressResult{});
                    EXPECT_NE(Notices(Ui()).find(kSaleRefused), std::string::npos) << Notices(Ui());
                    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::MerchantSell);
                    EXPECT_EQ(Ui().npc_menu_rows.front(), "Pedang");
                    break;
            }
        }
    }
}

// The Open button and Enter sell the selected row as the double click does: only while its slot still holds the
// item the list showed in it, a stack that changed its amount included.
TEST_F(PreparedActions, ASellRowsButtonAndEnterSellOnlyTheItemTheRowShowed) {
    using P = PreparedActions;
    const Surface sell = Surfaces()[2];
    ASSERT_STREQ(sell.name, "sell list");
    const std::vector<std::pair<const char*, std::function<void(PreparedActions&)>>> ways = {
        {"Open button",
         [](P& k) {
             k.Click(FirstPointWhere(
                 [&](SDL_Point p) { return HitTestDialogButton(k.Ui(), p.x, p.y) == DialogCommand::Open; }));
         }},
        {"Enter", [](P& k) { k.Press(SDLK_RETURN); }},
    };
    struct Case {
        const char* name;
        std::function<void(PreparedActions&)> change;
        PressResult sent;
    };
    const Case cases[] = {
        {"nothing changed", [](P&) {}, SellAnswer(1)},
        {"a's stack grown", [](P& k) { k.Server(0x0F, ItemPayload(1, 10, "Pedang", 3)); }, SellAnswer(1)},
        {"a replaced", [](P& k) { k.Server(0x0F, ItemPayload(1, 13, "Gulungan Kutukan")); }, {}},
        {"a removed",
         [](P& k) {
             k.Server(0x10, {1, 0});
         },
         {}},
    };
    for (const auto& [way, send] : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << way << " x " << c.name);
            Fresh();
            sell.show(*this);
            c.change(*this);
            Click(sell.at(*this, 0), 1);
            ASSERT_EQ(Ui().npc_selected_row, 0);
            send(*this);
            EXPECT_EQ(Result(), c.sent);
            const bool refused = c.sent == PressResult{};
            EXPECT_EQ(Notices(Ui()).find(kSaleRefused) != std::string::npos, refused) << Notices(Ui());
            EXPECT_EQ(GetDialogKind(Ui()) == DialogKind::MerchantSell, refused);
        }
    }
}

// A row of a slot that was empty when the list came sells nothing once an item is put there, and the notice names
// the slot, not an item that was never shown.
TEST_F(PreparedActions, ASellRowOfAnEmptySlotSellsNothingThatCameLater) {
    SendItems(*this);
    Server(0x2F, NpcSellPacket("Jual apa?", {40}));
    Server(0x0F, ItemPayload(40, 13, "Gulungan Kutukan"));
    Ui().npc_selected_row = 0;
    Press(SDLK_RETURN);
    EXPECT_EQ(Result(), PressResult{});
    EXPECT_NE(Notices(Ui()).find("Slot " + SlotLetter(40) + " sudah berisi barang lain: tidak dijual."),
              std::string::npos)
        << Notices(Ui());
}

}  // namespace prepared_actions
