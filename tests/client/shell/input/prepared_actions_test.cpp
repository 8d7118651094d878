// What goes out is what the player saw: an action the player prepared (a line's text, an amount, a whisper's
// recipient, a spell's answer) goes out only for the thing it was made for, whatever the server changes beneath it
// (the spell in its slot replaced, removed or moved, the connection lost and the same player back). Each case plays
// the keys as SDL delivers them, reads the command line as the player reads it, and compares the frames on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "tests/client/shell/input/line_run.h"

namespace prepared_actions {

constexpr const char* kTeleport = "Teleportasi";
constexpr const char* kTeleportQuestion = "(U)tara, (T)imur, (S)elatan, (B)arat? : ";
constexpr std::uint8_t kTeleportSlot = 2;  // b
constexpr std::uint8_t kMovedSlot = 5;     // e

RecordedPacket Cast(std::uint8_t slot, const std::string& answer) {
    return Decode(BuildCastSpellRequest(slot, 1, 0, answer, 0, 0));
}

struct PreparedActions : LineRun {
    void SetUp() override {
        LineRun::SetUp();
        Server(0x17, SpellPacket(kTeleportSlot, 1, kTeleport, kTeleportQuestion));
    }
    void Fresh() {
        LineRun::Fresh();
        Server(0x17, SpellPacket(kTeleportSlot, 1, kTeleport, kTeleportQuestion));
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
};

// A prepared action: opened and typed into as the player does it, then sent with Enter.
struct Action {
    const char* name;
    std::function<void(PreparedActions&)> prepare;
    RecordedPacket sent;      // what Enter sends for what the screen shows once it is prepared
    RecordedPacket followed;  // the same, where the change moved its subject (the spell to another slot)
    std::function<void(PreparedActions&)> reopen;  // how the player opens it again
};

// What the server may change beneath it.
struct Change {
    const char* name;
    std::function<void(PreparedActions&)> apply;
};

enum class Then {
    Sent,      // the screen still shows it, and Enter sends it
    Followed,  // the screen still shows it, and Enter sends it for its subject where the subject is now
    Closed,    // the line closed and the notice log says why; Enter sends nothing of it
    Reopened,  // the line closed; Enter sends nothing, and once the player opens it again it is there to send
    Other,     // the line closed; opening it again asks what its slot holds now, without the answer
};

std::vector<Action> Actions() {
    using P = PreparedActions;
    return {
        {"say",
         [](P& k) { k.Stroke(SDLK_QUOTE, 0, "'"), k.StrokeText("halo semua"); },
         Decode(BuildChatRequest("halo semua", 0, 0)),
         {},
         [](P& k) { k.Stroke(SDLK_QUOTE, 0, "'"); }},
        {"shout",
         [](P& k) { k.Stroke(SDLK_1, kShift, "!"), k.StrokeText("tolong"); },
         Decode(BuildChatRequest("tolong", 1, 0)),
         {},
         [](P& k) { k.Stroke(SDLK_1, kShift, "!"); }},
        {"whisper to its recipient",
         [](P& k) {
             k.Stroke(SDLK_QUOTE, kShift, "\"");
             k.StrokeText("Sari");
             k.Press(SDLK_RETURN);
             k.StrokeText("pesan rahasia");
         },
         WhisperRequest("Sari", "pesan rahasia"),
         {},
         [](P& k) { k.Stroke(SDLK_QUOTE, kShift, "\""); }},
        {"group invite",
         [](P& k) { k.Stroke(SDLK_g, 0, "g"), k.StrokeText("Budiman"); },
         Decode(BuildGroupInviteRequest("Budiman")),
         {},
         [](P& k) { k.Stroke(SDLK_g, 0, "g"); }},
        {"item swap",
         [](P& k) { k.Stroke(SDLK_c, 0, "c"), k.StrokeText("a,b"); },
         Decode(BuildReorderRequest(0, 1, 2)),
         {},
         [](P& k) { k.Stroke(SDLK_c, 0, "c"); }},
        {"spell swap",
         [](P& k) { k.Stroke(SDLK_c, kShift, "C"), k.StrokeText("a,b"); },
         Decode(BuildReorderRequest(1, 1, 2)),
         {},
         [](P& k) { k.Stroke(SDLK_c, kShift, "C"); }},
        {"ignore name",
         [](P& k) { k.Press(SDLK_F9), k.StrokeText("aJahil"); },
         Decode(BuildIgnoreListRequest(true, "Jahil")),
         {},
         [](P& k) { k.Press(SDLK_F9); }},
        {"give amount",
         [](P& k) { k.Amount("h", "500"); },
         Decode(BuildGiveGoldRequest(500)),
         {},
         [](P& k) { k.Amount("h", ""); }},
        {"drop amount",
         [](P& k) { k.Amount("d", "98765"); },
         Decode(BuildDropGoldRequest(98765)),
         {},
         [](P& k) { k.Amount("d", ""); }},
        {"spell answer",
         [](P& k) {
             k.ChooseSpell("b");
             k.StrokeText("u");
         },
         Cast(kTeleportSlot, "u"), Cast(kMovedSlot, "u"), [](P& k) { k.ChooseSpell("b"); }},
    };
}

std::vector<Change> Changes() {
    using P = PreparedActions;
    return {
        {"nothing", [](P&) {}},
        {"the spell's slot given another spell",
         [](P& k) {
             k.Server(0x17, SpellPacket(kTeleportSlot, 1, "Kutuk Diri", "Ketik YA untuk mengorbankan nyawa: "));
         }},
        {"the spell's slot emptied", [](P& k) { k.Server(0x18, {kTeleportSlot}); }},
        {"the spell moved to another slot",
         [](P& k) {
             k.Server(0x17, SpellPacket(kMovedSlot, 1, kTeleport, kTeleportQuestion));
             k.Server(0x18, {kTeleportSlot});
         }},
        {"the same spell sent again",
         [](P& k) { k.Server(0x17, SpellPacket(kTeleportSlot, 1, kTeleport, kTeleportQuestion)); }},
        {"the connection lost and resumed",
         [](P& k) {
             k.Reconnect("tavri");
             k.Server(0x17, SpellPacket(kTeleportSlot, 1, kTeleport, kTeleportQuestion));
         }},
        {"resumed with another spell in the slot",
         [](P& k) {
             k.Reconnect("tavri");
             k.Server(0x17, SpellPacket(kTeleportSlot, 1, "Kutuk Pemain", "Siapa? "));
         }},
    };
}

constexpr Then S = Then::Sent;
constexpr Then F = Then::Followed;
constexpr Then C = Then::Closed;
constexpr Then R = Then::Reopened;
constexpr Then O = Then::Other;

// Rows in the order of Actions(), columns in the order of Changes().
// clang-format off
constexpr Then kTable[][7] = {
    //                Nothing Replaced Removed Moved Again Resumed Other
    /* say */          {S,     S,       S,      S,    S,    S,      S},
    /* shout */        {S,     S,       S,      S,    S,    S,      S},
    /* whisper */      {S,     S,       S,      S,    S,    S,      S},
    /* group */        {S,     S,       S,      S,    S,    S,      S},
    /* item swap */    {S,     S,       S,      S,    S,    S,      S},
    /* spell swap */   {S,     S,       S,      S,    S,    S,      S},
    /* ignore name */  {S,     S,       S,      S,    S,    S,      S},
    /* give amount */  {S,     S,       S,      S,    S,    S,      S},
    /* drop amount */  {S,     S,       S,      S,    S,    S,      S},
    /* spell answer */ {S,     C,       C,      F,    S,    R,      O},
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
    for (std::size_t row = 0; row < actions.size(); ++row) {
        const Action& action = actions[row];
        for (std::size_t column = 0; column < changes.size(); ++column) {
            const Change& change = changes[column];
            const Then then = kTable[row][column];
            SCOPED_TRACE(testing::Message() << action.name << " x " << change.name);
            Fresh();
            action.prepare(*this);
            const std::string prepared = Shown();
            EXPECT_TRUE(Sent().empty());
            const std::size_t notices = Ui().notice_log.size();

            change.apply(*this);
            const std::string shown = Shown();
            Press(SDLK_RETURN);
            EndFrame();
            const std::vector<RecordedPacket> sent = Sent();
            ExpectCastsAsShown(Ui(), shown, sent);
            switch (then) {
                case Then::Sent:
                case Then::Followed:
                    EXPECT_EQ(shown, prepared);
                    EXPECT_EQ(sent, std::vector<RecordedPacket>{then == Then::Sent ? action.sent : action.followed});
                    break;
                case Then::Closed:
                    EXPECT_NE(shown, prepared);
                    EXPECT_TRUE(sent.empty());
                    EXPECT_GT(Ui().notice_log.size(), notices);
                    EXPECT_NE(Notices(Ui()).find(kTeleport), std::string::npos) << Notices(Ui());
                    break;
                case Then::Reopened:
                case Then::Other:
                    EXPECT_NE(shown, prepared);
                    EXPECT_TRUE(sent.empty());
                    Press(SDLK_ESCAPE);  // the chat line that Enter opened in its place
                    action.reopen(*this);
                    if (then == Then::Reopened) {
                        EXPECT_EQ(Shown(), prepared);
                    } else {
                        EXPECT_EQ(Shown(), "Siapa? ");
                    }
                    const std::string reopened = Shown();
                    Press(SDLK_RETURN);
                    const std::vector<RecordedPacket> later = Sent();
                    ExpectCastsAsShown(Ui(), reopened, later);
                    if (then == Then::Reopened) {
                        EXPECT_EQ(later, std::vector<RecordedPacket>{action.sent});
                    }
                    break;
            }
        }
    }
}

}  // namespace prepared_actions
