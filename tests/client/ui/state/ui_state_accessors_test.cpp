/*
 * Sets fields of a UiState directly and checks the answers that the accessor functions derive from
 * them. Many answers combine several fields, such as the dialog kind with a focus or an open flag,
 * so a value left over from another dialog must not count. The changing functions are checked for
 * what they reset and what they leave alone: take-once requests are used up by reading, setters
 * bring out-of-range values back into range, and page switches reset one position but not the
 * other.
 */
#include "client/ui/state/ui_state_accessors.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

#include "client/ui/state/prompt_line_texts.h"

namespace {

// Which state makes the frame loop keep text input on, which counts as a prompt of the command line, and which
// blocks the market and the minimap button.
TEST(UiStateAccessors, CombinedAnswersFollowPromptsDialogsAndFields) {
    // The three flags are the expected results of NeedsTextInput, IsCommandPromptActive and
    // IsDialogOrMarketOpen. One does not imply another: the throw confirmation wants text input
    // without counting as a command prompt, while choosing a spell, an item or an emotion is a
    // command prompt without text input.
    struct Case {
        const char* name;
        std::function<void(UiState&)> set;
        bool needs_text;
        bool command_prompt;
        bool dialog_or_market;
    } cases[] = {
        {"nothing open", [](UiState&) {}, false, false, false},
        {"throw confirmation", [](UiState& ui) { ui.throw_confirm_slot = 3; }, true, false, false},
        {"quit prompt", [](UiState& ui) { ui.quit_prompt_open = true; }, true, true, false},
        {"say", [](UiState& ui) { ui.lines.open = PromptLine::Say; }, true, true, false},
        {"shout", [](UiState& ui) { ui.lines.open = PromptLine::Shout; }, true, true, false},
        {"group invite", [](UiState& ui) { ui.lines.open = PromptLine::GroupInvite; }, true, true, false},
        {"whisper target stage", [](UiState& ui) { ui.lines.open = PromptLine::Whisper; }, true, true, false},
        {"whisper message stage",
         [](UiState& ui) {
             ui.lines.open = PromptLine::Whisper;
             LineRecord(ui.lines, PromptLine::Whisper).subject = "Sari";
         },
         true, true, false},
        {"item swap", [](UiState& ui) { ui.lines.open = PromptLine::ItemSwap; }, true, true, false},
        {"spell swap", [](UiState& ui) { ui.lines.open = PromptLine::SpellSwap; }, true, true, false},
        {"ignore menu line", [](UiState& ui) { ui.lines.open = PromptLine::IgnoreList; }, true, true, false},
        {"give amount", [](UiState& ui) { ui.lines.open = PromptLine::GiveGold; }, true, true, false},
        {"drop amount", [](UiState& ui) { ui.lines.open = PromptLine::DropGold; }, true, true, false},
        {"spell answer", [](UiState& ui) { ui.lines.open = PromptLine::SpellAnswer; }, true, true, false},
        {"spell target", [](UiState& ui) { ui.spell_target_slot = 5; }, false, true, false},
        {"spell choice", [](UiState& ui) { ui.spell_prompt_open = true; }, false, true, false},
        {"item choice", [](UiState& ui) { ui.item_prompt_open = true; }, false, true, false},
        {"unequip", [](UiState& ui) { ui.unequip_prompt_open = true; }, false, true, false},
        {"emotion", [](UiState& ui) { ui.emotion_prompt_open = true; }, false, true, false},
        {"plain target prompt", [](UiState& ui) { ui.plain_target_prompt = true; }, false, false, false},
        {"mix amount input",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::MixAmount;
             ui.mix_amount_open = true;
         },
         true, false, true},
        {"mix amount left open under another dialog",
         [](UiState& ui) {
             // The amount flag alone does not ask for text; the dialog kind has to be MixAmount as
             // well.
             ui.dialog_kind = DialogKind::PopupText;
             ui.mix_amount_open = true;
         },
         false, false, true},
        {"market window", [](UiState& ui) { ui.market_open = true; }, false, false, true},
        {"NPC input dialog", [](UiState& ui) { ui.dialog_kind = DialogKind::NpcInput; }, true, false, true},
        {"merchant buy list", [](UiState& ui) { ui.dialog_kind = DialogKind::MerchantBuy; }, false, false, true},
        {"exchange amount", [](UiState& ui) { ui.dialog_kind = DialogKind::ExchangeAmount; }, true, false, true},
        {"exchange window", [](UiState& ui) { ui.dialog_kind = DialogKind::Exchange; }, false, false, true},
        {"friend list", [](UiState& ui) { ui.dialog_kind = DialogKind::FriendList; }, true, false, true},
        {"options page", [](UiState& ui) { ui.dialog_kind = DialogKind::Options; }, false, false, true},
        {"spell macros", [](UiState& ui) { ui.dialog_kind = DialogKind::SpellMacros; }, true, false, true},
        {"word macros", [](UiState& ui) { ui.dialog_kind = DialogKind::WordMacros; }, true, false, true},
        {"profile text", [](UiState& ui) { ui.dialog_kind = DialogKind::ProfileText; }, true, false, true},
        {"world map", [](UiState& ui) { ui.dialog_kind = DialogKind::WorldMap; }, false, false, true},
        {"post editor with a focused field",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::PostEditor;
             ui.editor_focus_field = 3;
         },
         true, false, true},
        {"mail editor with a focused field",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::MailEditor;
             ui.editor_focus_field = 1;
         },
         true, false, true},
        {"post editor without a focused field", [](UiState& ui) { ui.dialog_kind = DialogKind::PostEditor; }, false,
         false, true},
        {"focused field left over in a post view",
         [](UiState& ui) {
             // A focus field counts together with an editor kind, so one left set has no effect
             // once the post view is shown.
             ui.dialog_kind = DialogKind::PostView;
             ui.editor_focus_field = 2;
         },
         false, false, true},
    };
    for (const Case& c : cases) {
        UiState ui;
        c.set(ui);
        EXPECT_EQ(NeedsTextInput(ui), c.needs_text) << c.name;
        EXPECT_EQ(IsCommandPromptActive(ui), c.command_prompt) << c.name;
        EXPECT_EQ(IsDialogOrMarketOpen(ui), c.dialog_or_market) << c.name;
    }
}

TEST(UiStateAccessors, DialogFamiliesCoverTheirKindsOnly) {
    // The families are expected as closed ranges of DialogKind numbers, so renumbering the enum
    // moves them. Ranges may overlap: kind 12 is both an NPC dialog and the NPC input dialog,
    // while kind 19 belongs to the exchange amount but not to the item mix that starts at 20.
    struct Family {
        const char* name;
        bool (*is_open)(const UiState&);
        std::uint32_t first;
        std::uint32_t last;
    } families[] = {
        {"options", IsOptionsDialogOpen, 23, 29},
        {"item mix", IsItemMixDialogOpen, 20, 22},
        {"exchange amount", IsExchangeAmountDialogOpen, 19, 19},
        {"NPC", IsNpcDialogOpen, 10, 14},
        {"NPC input", IsNpcInputDialogOpen, 12, 12},
    };
    for (const Family& family : families) {
        // Walking every kind up to the last also catches a family that answers yes outside its
        // range.
        for (std::uint32_t kind = 0; kind <= kLastDialogKind; ++kind) {
            UiState ui;
            ui.dialog_kind = static_cast<DialogKind>(kind);
            EXPECT_EQ(family.is_open(ui), kind >= family.first && kind <= family.last) << family.name << " " << kind;
        }
    }
}

TEST(UiStateAccessors, ClampsAndMasksKeepValuesDrawable) {
    // A nation above the range falls back to 0, while a totem above 4 is held at 4: {3, 9} is
    // stored as {0, 4}. The two are corrected separately, as {1, 255} keeps its nation.
    struct NationCase {
        std::uint8_t nation, totem, stored_nation, stored_totem;
    } nations[] = {{3, 9, 0, 4}, {2, 4, 2, 4}, {0, 0, 0, 0}, {255, 5, 0, 4}, {1, 255, 1, 4}};
    for (const NationCase& c : nations) {
        UiState ui;
        SetNationAndTotem(ui, c.nation, c.totem);
        EXPECT_EQ(GetNation(ui), c.stored_nation) << int{c.nation};
        EXPECT_EQ(GetTotem(ui), c.stored_totem) << int{c.totem};
    }

    // Only bits 0x10 (unread) and 0x01 (parcel) are kept. 0x21 & 0x11 leaves 0x01, so a parcel
    // waits but no mail is unread.
    struct MailCase {
        std::uint8_t bits, stored;
        bool unread, parcel;
    } mails[] = {
        {0xFF, 0x11, true, true}, {0x0E, 0x00, false, false}, {0x10, 0x10, true, false}, {0x21, 0x01, false, true}};
    for (const MailCase& c : mails) {
        UiState ui;
        SetMailFlags(ui, c.bits);
        EXPECT_EQ(ui.mail_flags, c.stored) << int{c.bits};
        EXPECT_EQ(HasUnreadMail(ui), c.unread) << int{c.bits};
        EXPECT_EQ(HasParcelWaiting(ui), c.parcel) << int{c.bits};
    }

    struct ScaleCase {
        float scale, stored;
    } scales[] = {{0.0f, 1.0f}, {-2.0f, 1.0f}, {1.5f, 1.5f}, {0.25f, 0.25f}};
    for (const ScaleCase& c : scales) {
        UiState ui;
        SetUiScale(ui, c.scale);
        EXPECT_FLOAT_EQ(ui.glyph_cache.ui_scale, c.stored) << c.scale;
    }
    UiState ui;
    // NaN compares false with everything, so a check for scale <= 0 alone would let it through.
    SetUiScale(ui, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(ui.glyph_cache.ui_scale, 1.0f);
}

TEST(UiStateAccessors, ActivatingClickFollowsTheDoubleClickOption) {
    UiState ui;
    ui.control_options.option_rows.double_click = true;
    // With the option on, every second click of a run acts: 2 and 4 do, 3 does not, so a third
    // quick click is not a second activation. Count 0 does nothing.
    for (auto [count, acts] : {std::pair{0, false}, {1, false}, {2, true}, {3, false}, {4, true}}) {
        EXPECT_EQ(IsActivatingClick(ui, count), acts) << "double click on, count " << count;
    }
    ui.control_options.option_rows.double_click = false;
    for (auto [count, acts] : {std::pair{0, false}, {1, true}, {2, true}, {3, true}}) {
        EXPECT_EQ(IsActivatingClick(ui, count), acts) << "double click off, count " << count;
    }
}

TEST(UiStateAccessors, TakeOnceRequestsAreHandedOutOnce) {
    UiState ui;
    ui.throw_confirm_slot = 7;
    EXPECT_TRUE(IsThrowConfirmOpen(ui));
    // Reading the slot also clears it, which closes the question; 0 afterwards means that no slot
    // is waiting.
    EXPECT_EQ(TakeThrowConfirmSlot(ui), 7);
    EXPECT_FALSE(IsThrowConfirmOpen(ui));
    EXPECT_EQ(TakeThrowConfirmSlot(ui), 0);

    CustomOptionFlags taken{};
    EXPECT_FALSE(TakeChangedCustomOptions(ui, taken));
    EXPECT_EQ(taken, CustomOptionFlags{}) << "nothing is copied without a change";

    ui.control_options.custom_options[kScreenShock] = false;
    ui.control_options.custom_options_changed = true;
    // The whole set is copied, not just the changed entry: kShowDamage was not touched and arrives
    // with its default, on. The call also clears the change mark, so the next one returns false.
    ASSERT_TRUE(TakeChangedCustomOptions(ui, taken));
    EXPECT_FALSE(taken[kScreenShock]);
    EXPECT_TRUE(taken[kShowDamage]);
    EXPECT_FALSE(TakeChangedCustomOptions(ui, taken));

    // Options that arrive from the settings file are not a change the dialog made.
    ui.control_options.custom_options_changed = true;
    // The mark is set just before, so this shows that SetCustomOptions drops a pending change.
    SetCustomOptions(ui, CustomOptionFlags{true, false, false, false, false, false, false});
    EXPECT_FALSE(TakeChangedCustomOptions(ui, taken));
    EXPECT_TRUE(IsCustomOptionOn(ui, kFastMove));
    EXPECT_FALSE(IsCustomOptionOn(ui, kShowDamage));
    // An index one past the last option reads as off.
    EXPECT_FALSE(IsCustomOptionOn(ui, kCustomOptionCount));
}

TEST(UiStateAccessors, ShownCharacterPicksTheProfileOrTheOwnData) {
    UiState ui;
    // The lists differ in length and the permissions are set on opposite sides, so the answers
    // reveal which character they were read from.
    ui.own_legends = {{1, 2, "own"}};
    ui.own_can_invite = true;
    ui.profile_legends = {{0x4F, 3, "first"}, {0x50, 4, "second"}};
    ui.profile_can_exchange = true;
    ui.side_panel_mode = SidePanelMode::Equipments;

    EXPECT_EQ(GetShownLegendCount(ui), 1u);
    EXPECT_TRUE(CanInviteToGroup(ui));
    EXPECT_FALSE(CanStartExchange(ui));
    EXPECT_TRUE(IsOwnEquipmentsPageShown(ui));
    EXPECT_FALSE(IsOtherEquipmentsPageShown(ui));

    ui.profile_is_other = true;
    EXPECT_EQ(GetShownLegendCount(ui), 2u);
    EXPECT_FALSE(CanInviteToGroup(ui));
    EXPECT_TRUE(CanStartExchange(ui));
    EXPECT_FALSE(IsOwnEquipmentsPageShown(ui));
    EXPECT_TRUE(IsOtherEquipmentsPageShown(ui));

    EXPECT_EQ(GetProfileLegendText(ui, 1), "second");
    EXPECT_EQ(GetProfileLegendMark(ui, 0), 0x4F);
    // Index 2 is past the two entries and gives an empty text and mark 0.
    EXPECT_EQ(GetProfileLegendText(ui, 2), "");
    EXPECT_EQ(GetProfileLegendMark(ui, 2), 0);

    // Modes 2 to 5 count as character pages and 0 and 1 do not, so the numbering of SidePanelMode
    // matters here.
    for (std::uint32_t mode = 0; mode <= 5; ++mode) {
        ui.side_panel_mode = static_cast<SidePanelMode>(mode);
        EXPECT_EQ(IsCharacterPageShown(ui), mode >= 2) << mode;
    }
}

TEST(UiStateAccessors, PanelAndMinimapSwitches) {
    UiState ui;
    ui.side_panel_mode = SidePanelMode::Legends;
    // Both positions start away from 0 so that a reset can be told from a value left alone.
    ui.item_page = 2;
    ui.spell_page = 3;
    ShowSpellsPage(ui);
    EXPECT_EQ(GetSidePanelMode(ui), SidePanelMode::Spells);
    EXPECT_EQ(GetSpellPage(ui), 0);
    EXPECT_EQ(GetItemPage(ui), 2) << "the other page keeps its position";
    ShowItemsPage(ui);
    EXPECT_EQ(GetSidePanelMode(ui), SidePanelMode::Items);
    EXPECT_EQ(GetItemPage(ui), 0);

    ToggleMinimap(ui);
    EXPECT_TRUE(IsMinimapShown(ui));
    ui.minimap_full_map = true;
    ToggleMinimap(ui);
    EXPECT_FALSE(IsMinimapShown(ui));
    EXPECT_FALSE(IsWholeMapView(ui)) << "hiding leaves the whole-map view";
    ui.minimap_full_map = true;
    ToggleMinimap(ui);
    EXPECT_TRUE(IsWholeMapView(ui)) << "showing keeps the chosen view";
}

TEST(UiStateAccessors, DialogReadingsFollowTheOpenKind) {
    UiState ui;
    ui.popup_top_line = 4;
    ui.npc_list_top = 9;
    // The scroll row comes from a different counter for each of these kinds: popup_top_line for
    // PaperText, npc_list_top for PopupText.
    ui.dialog_kind = DialogKind::PaperText;
    EXPECT_EQ(GetDialogScrollRow(ui), 4u);
    ui.dialog_kind = DialogKind::PopupText;
    EXPECT_EQ(GetDialogScrollRow(ui), 9u);

    // The text itself decides: a notice that is not empty is open, and clearing the text closes
    // it.
    ui.board_notice_text = "Tidak ada izin.";
    EXPECT_TRUE(IsBoardNoticeOpen(ui));
    ui.board_notice_text.clear();
    EXPECT_FALSE(IsBoardNoticeOpen(ui));

    EXPECT_FALSE(IsEditorButtonFocused(ui));
    // 0 is a real button, so the unfocused default has to be some other value.
    ui.editor_button_focus = 0;
    EXPECT_TRUE(IsEditorButtonFocused(ui));

    ui.dialog_dragging = true;
    ui.npc_thumb_drag = true;
    EndDialogDrag(ui);
    EXPECT_FALSE(ui.dialog_dragging);
    EXPECT_FALSE(IsDialogThumbDragging(ui));
}

TEST(UiStateAccessors, PromptTextsAndTheReconnectPrompt) {
    UiState ui;
    ui.target_prompt_text = "Target?";
    // The question is already stored but its line is not open, so the target text is returned
    // until SpellAnswer opens.
    LineRecord(ui.lines, PromptLine::SpellAnswer).question = "Jawaban: ";
    EXPECT_EQ(GetSpellPromptText(ui), "Target?");
    ui.lines.open = PromptLine::SpellAnswer;
    EXPECT_EQ(GetSpellPromptText(ui), "Jawaban: ");

    // Starting from 1 shows that opening resets the focus; the same is done before closing.
    ui.reconnect_focus = 1;
    OpenReconnectPrompt(ui);
    EXPECT_TRUE(IsReconnectPromptOpen(ui));
    EXPECT_EQ(ui.reconnect_focus, 0u) << "Reconnect has the focus when the prompt opens";
    ui.reconnect_focus = 1;
    CloseReconnectPrompt(ui);
    EXPECT_FALSE(IsReconnectPromptOpen(ui));
    EXPECT_EQ(ui.reconnect_focus, 0u);

    // An empty log gives an empty text, so callers need no check before asking for the last line.
    EXPECT_EQ(GetLastChatLogLine(ui), "");
    ui.chat_log.push_back({0, 128, "Halo"});
    ui.chat_log.push_back({1, 143, "Tavri! Tolong!"});
    EXPECT_EQ(GetLastChatLogLine(ui), "Tavri! Tolong!");

    ui.item_tooltip_open = true;
    ui.item_tooltip_text = "Pedang\nTajam";
    CloseItemDetailTooltip(ui);
    EXPECT_FALSE(ui.item_tooltip_open);
    EXPECT_EQ(ui.item_tooltip_text, "");
}

TEST(UiStateAccessors, GraphicsChoiceButtonsSitOnTheLoginPages) {
    // The two buttons of a page are 6 pixels apart: 256 + 88 + 6 = 350 and 487 + 88 + 6 = 581.
    // Pages 0 and 1 put the second button in the same place.
    struct Case {
        std::int32_t page, index;
        SDL_Rect rect;
    } cases[] = {
        {2, 0, {256, 376, 88, 28}}, {2, 1, {350, 376, 88, 28}}, {1, 0, {487, 213, 88, 28}},
        {1, 1, {581, 213, 88, 28}}, {0, 1, {581, 213, 88, 28}},
    };
    for (const Case& c : cases) {
        SDL_Rect rect = GetGraphicsChoiceButtonRect(c.page, c.index);
        EXPECT_EQ(rect.x, c.rect.x) << c.page << "/" << c.index;
        EXPECT_EQ(rect.y, c.rect.y) << c.page << "/" << c.index;
        EXPECT_EQ(rect.w, 88);
        EXPECT_EQ(rect.h, 28);
    }
}

}  // namespace
