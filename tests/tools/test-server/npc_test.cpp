// The test server's guard: every dialog it sends is one the client opens, and the answers lead where they should.
#include <gtest/gtest.h>

#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/state/ui_state.h"
#include "tools/test-server/test_npc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TestNpc, TheClientOpensEveryDialogAndTheAnswersLeadOn) {
    UiState ui;
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, BuildTestNpcMenuPayload()));
    EXPECT_EQ(ui.npc_menu_rows, (std::vector<std::string>{"Beli", "Jual", "Tanya", "Cerita"}));

    struct Choice {
        std::uint8_t row;
        DialogKind kind;
    };
    std::uint8_t page = 0;
    std::string note;
    for (const Choice& choice : {Choice{1, DialogKind::MerchantBuy}, Choice{2, DialogKind::MerchantSell},
                                 Choice{3, DialogKind::NpcInput}, Choice{4, DialogKind::NpcText}}) {
        const std::vector<std::uint8_t> answer = {1, 0xC0, 0, 0, 0x13, 0, choice.row};
        const std::vector<ServerPacket> replies = AnswerTestNpc(0x39, answer, page, note);
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_TRUE(ApplyNpcDialogPacket(ui, replies[0].opcode, replies[0].payload)) << int{choice.row};
        EXPECT_EQ(ui.dialog_kind, choice.kind);
    }
    EXPECT_EQ(note, "npc answer 0x39: 01 c0 00 00 13 00 04");

    // The story: Next twice reaches the last page, which has no Next; Close sends nothing.
    EXPECT_FALSE(ui.npc_prev_enabled);
    const std::vector<std::uint8_t> next = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::vector<ServerPacket> replies = AnswerTestNpc(0x3A, next, page, note);
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_TRUE(ApplyNpcDialogPacket(ui, replies[0].opcode, replies[0].payload));
    }
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(ui.npc_prev_enabled);
    EXPECT_FALSE(ui.npc_next_enabled);
    EXPECT_TRUE(AnswerTestNpc(0x3A, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, page, note).empty());

    // The question's answer comes back as a notice.
    const std::vector<ServerPacket> notice =
        AnswerTestNpc(0x39, Bytes{3, 3, 0xC0, 0, 0, 0x13, 0, 0, 4, 'B', 'u', 'd', 'i'}, page, note);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].opcode, 0x0A);
    EXPECT_TRUE(AnswerTestNpc(0x39, Bytes{3, 3, 0xC0, 0, 0, 0x13, 0, 0, 0}, page, note).empty());
}

}  // namespace
