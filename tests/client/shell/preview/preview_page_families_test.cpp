// The side-panel, dialog and chat families of preview pages, set up in process on a live session with an
// interface: every page of them sets up, and the values the pages compute land where the player would see them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "client/data/sprites/running_effects.h"
#include "client/session/world/entity_model.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/preview_pages.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "tests/client/session/world_fixture.h"

namespace {

// Sets up preview pages by name on a live session and reads the results back from the interface
// state and the world. PageSession adds the interface, effect player and options that a page needs
// to the world fixture, and its constructor initialises them, ties the interface to the session
// and puts the player on 10,10 before a page runs. SetUp then hands all of it to the page as one
// PreviewPage, so whatever the page writes is found in the same object's members afterwards.
// Nearly every check uses a PageSession of its own, since a page's changes stay in it.
struct PageSession : TestSession {
    UiState ui;
    EffectPlayer effects;
    CommandLineOptions options;

    PageSession() {
        InitUiState(ui);
        InitEffectPlayer(effects);
        SetSessionUi(session, &ui);
        Place(10, 10);
    }

    bool SetUp(std::string_view name) {
        PreviewPage page{name, options, view, world, session, ui, effects, error};
        return SetUpPreviewPage(page);
    }
};

TEST(PreviewPageFamilies, EveryPageOfTheFamiliesSetsUp) {
    // Some names are unusual on purpose: those ending in a dash carry no number or letter, and
    // 99999999999 does not fit in 32 bits. Setting up must succeed for these too.
    const char* const pages[] = {
        "item-long-names",
        "items",
        "itemgrid",
        "item-icons-",
        "item-icons-99999999999",
        "totem-3",
        "item5626",
        "itemorder",
        "itemdetail",
        "items2",
        "itemgaps",
        "items3",
        "items4",
        "creation",
        "creationpicker",
        "creationselectedpicker",
        "creationamount",
        "character",
        "character-equipment",
        "statuspacket",
        "equipment-long-names",
        "equipment-long-names-scrolled",
        "playerprofile",
        "playerprofile-legacy",
        "playerprofile-page",
        "playerprofile-legends",
        "playerprofile-legend-scroll-",
        "playerprofile-legend-scroll-empty",
        "playerprofile-legend-scroll-short",
        "playerprofile-legend-scroll-top",
        "playerprofile-legend-scroll-reopen",
        "playerprofile-large-legends",
        "stats",
        "group-names",
        "legends",
        "legends-hd",
        "legends-frame",
        "legends-frame-scroll-hd",
        "guitext",
        "guitext-stats",
        "guitext-long",
        "guitext-infinity",
        "guitext-ten-rows",
        "guitext-off",
        "timers",
        "displaytimer",
        "spells",
        "spellcompact",
        "spells2",
        "spells3",
        "spells4",
        "spelltarget",
        "targetlock",
        "targetlockself",
        "spellquestion",
        "spellprefix-",
        "spellselect",
        "command-preview-",
        "command-preview-e",
        "takeoff",
        "exchange",
        "exchangepicker",
        "exchangeamount",
        "exchangewaiting",
        "exchangecancel",
        "popup",
        "paperpopup",
        "scriptmenu",
        "salon-new",
        "scriptmessage",
        "dialog-legend-",
        "dialog-legend-right",
        "scriptinput",
        "scriptinput-email",
        "bank-preview-",
        "scriptbuy",
        "scriptbuy-description-next",
        "scriptbuy-description-clear",
        "scriptsell",
        "soundoptions",
        "options",
        "custom-options",
        "macrowords",
        "logout",
        "disconnect",
        "minimap",
        "minimapfull",
        "minimapfull-hover",
        "worldmap",
        "world-entry",
        "refreshoverlay",
        "mail-unread-hud",
        "mail-parcel-hud",
        "userlist",
        "userlistdemo",
        "userlist-font-hd",
        "messages-hd",
        "messages-hd-dialog",
        "messages-hd-overlap",
        "messages-hd-long",
        "messages-hd-whisper",
        "character-names",
        "character-names-hd",
        "group-names-hd",
        "group-markers-hover-self-hd",
        "group-markers-hover-other-hd",
        "npc-names-on",
        "npc-names-off",
        "npc-names-only",
        "npc-live-name",
        "groupinvite",
        "ignore",
        "conversation",
        "conversation-reply",
        "localchat",
        "localchatempty",
        "chatcaret",
        "chatselection",
        "chattypes",
        "chathistory",
        "chat-limit",
        "minitext-long",
        "minitext",
        "bubbletalk",
        "bubblewrap",
        "bubblez",
        "bubblecollision",
        "bubblescript",
        "bubblescriptcollision",
        "bubblescripthealth",
        "bubbleshout",
        "shout",
        "bulletin",
        "bulletindemo",
        "bulletinpostdemo",
        "bulletinreaddemo",
        "mailbox",
        "maildemo",
        "maildeleted",
        "mailread",
        "mailread-selection",
        "maildeleteconfirm",
    };
    for (const char* name : pages) {
        // A new session for each name keeps one page's windows and lists from helping or hindering
        // the next.
        PageSession t;
        EXPECT_TRUE(t.SetUp(name)) << name << ": " << t.error;
        // Checked apart from the result, so a page that succeeds but leaves an error text behind
        // is still caught.
        EXPECT_TRUE(t.error.empty()) << name << ": " << t.error;
    }
}

TEST(PreviewPageFamilies, NumbersAndLettersInNamesChooseSlotsIconsAndTotems) {
    {
        PageSession t;
        // The page fills 26 slots with consecutive icons. Starting at 65535 would run past 16
        // bits, so the start is lowered to 65509 and slot 25 gets 65509 + 25 = 65534.
        ASSERT_TRUE(t.SetUp("item-icons-65535"));
        EXPECT_EQ(t.ui.inventory[0].name, "Icon 65509");
        EXPECT_EQ(t.ui.inventory[25].name, "Icon 65534");
        EXPECT_FALSE(t.ui.inventory[26].used);
    }
    {
        PageSession t;
        // Zero is a start in its own right and is not taken for a missing number: slot 0 has icon
        // 0 and slot 25 has icon 25.
        ASSERT_TRUE(t.SetUp("item-icons-0"));
        EXPECT_EQ(t.ui.inventory[0].icon, 0);
        EXPECT_EQ(t.ui.inventory[25].icon, 25);
    }
    const struct {
        const char* page;
        std::uint8_t totem;
    } totems[] = {{"totem-9", 4}, {"totem-x", 0}, {"totem-2", 2}, {"totem-258", 2}};
    for (const auto& c : totems) {
        PageSession t;
        ASSERT_TRUE(t.SetUp(c.page));
        EXPECT_EQ(GetTotem(t.ui), c.totem) << c.page;
        EXPECT_EQ(GetNation(t.ui), 2) << c.page;
    }
    {
        PageSession t;
        ASSERT_TRUE(t.SetUp("spellprefix-Z"));
        // The letter chooses the slot: lower case takes the first 26 and upper case the next 26,
        // so Z lands on 26 + 25 = 51.
        EXPECT_EQ(t.ui.spells[51].kind, 1);
        EXPECT_EQ(t.ui.spells[51].name, "Prefix regression");
        EXPECT_EQ(t.ui.spells[51].prompt, "Spell Z?");
        PageSession other;
        ASSERT_TRUE(other.SetUp("spellprefix-1"));
        // A digit is not a letter, so the page still sets up but fills no slot at all.
        for (const SpellSlot& slot : other.ui.spells) EXPECT_FALSE(slot.used);
    }
    {
        PageSession t;
        ASSERT_TRUE(t.SetUp("command-preview-w"));
        EXPECT_TRUE(t.ui.item_prompt_open);
        // The template is kept with its placeholder unfilled, so this compares the raw text and
        // not the line as it is shown.
        EXPECT_EQ(t.ui.item_prompt_template, "Kenakan senjata apa? [%s -?] ");
        PageSession use;
        ASSERT_TRUE(use.SetUp("command-preview-q"));
        // Compared with the lookup's own answer, so this checks that the page uses the shared
        // prompt and not how that prompt is worded.
        EXPECT_EQ(use.ui.item_prompt_template, GetItemCommandPrompt(0x1C, false));
    }
}

TEST(PreviewPageFamilies, TheBankListComputesItsRowsAndTitle) {
    const struct {
        const char* page;
        const char* title;
        std::size_t rows;
        const char* first_row;
        std::int64_t selected;
    } cases[] = {
        {"bank-preview-250-legacy-last", "Simulasi daftar client asli - total 250\nDaftar 201-250", 50, "Bank Item 201",
         48},
        {"bank-preview-70-legacy", "Simulasi daftar client asli - total 70\nDaftar 1-50", 50, "Bank Item 1", 0},
        {"bank-preview-70-legacy-last", "Simulasi daftar client asli - total 70\nDaftar 51-70", 20, "Bank Item 51", 18},
        {"bank-preview-", "Bank Classic - total 60\nDaftar 1-60", 60, "Bank Item 1", 0},
        {"bank-preview-250", "Bank Classic - total 250\nDaftar 1-250", 250, "Bank Item 1", 0},
    };
    for (const auto& c : cases) {
        PageSession t;
        ASSERT_TRUE(t.SetUp(c.page));
        EXPECT_EQ(t.ui.npc_dialog_text, c.title) << c.page;
        // Must stop the test on a mismatch, because the lines below call front(), which is
        // undefined on an empty list.
        ASSERT_EQ(t.ui.merchant_rows.size(), c.rows) << c.page;
        EXPECT_EQ(t.ui.merchant_rows.front().name, c.first_row) << c.page;
        EXPECT_EQ(t.ui.merchant_rows.front().icon, 1) << c.page;  // 0xC001, stored less 0xC000
    }
}

TEST(PreviewPageFamilies, DialogPagesFillTheirListsAndInputs) {
    const struct {
        const char* page;
        std::size_t rows;
    } lists[] = {{"scriptmenu", 14}, {"salon-new", 7}, {"scriptbuy", 12}, {"scriptsell", 14}};
    for (const auto& c : lists) {
        PageSession t;
        ASSERT_TRUE(t.SetUp(c.page));
        // These pages fill the menu rows, whereas the bank pages fill the merchant rows.
        EXPECT_EQ(t.ui.npc_menu_rows.size(), c.rows) << c.page;
    }
    PageSession users;
    ASSERT_TRUE(users.SetUp("userlistdemo"));
    // Has to hold before index 54 is read below.
    ASSERT_EQ(users.ui.user_list.size(), 58u);
    EXPECT_EQ(users.ui.user_list.front().name, "Tavri");
    EXPECT_EQ(users.ui.user_list[54].name, "Z");

    PageSession exchange;
    ASSERT_TRUE(exchange.SetUp("exchangeamount"));
    EXPECT_EQ(exchange.ui.exchange_amount_slot, 1);
    // The amount is the text being typed and not a number, hence the comparison with a string.
    EXPECT_EQ(exchange.ui.exchange_amount_text, "10");

    PageSession map;
    ASSERT_TRUE(map.SetUp("worldmap"));
    EXPECT_EQ(map.ui.world_map_destinations.size(), 7u);
}

TEST(PreviewPageFamilies, BoardAndMailPagesKeepTheirListsNoticesAndSelections) {
    PageSession boards;
    ASSERT_TRUE(boards.SetUp("bulletindemo"));
    EXPECT_EQ(boards.ui.board_rows.size(), 17u);
    EXPECT_EQ(boards.ui.board_selected_row, 2u);

    PageSession deleted;
    ASSERT_TRUE(deleted.SetUp("maildeleted"));
    EXPECT_EQ(deleted.ui.board_rows.size(), 16u);
    EXPECT_EQ(deleted.ui.board_notice_text, "The message has been deleted.");

    PageSession read;
    ASSERT_TRUE(read.SetUp("mailread-selection"));
    EXPECT_EQ(read.ui.post_author, "Admin");
    // Equal ends would mean that nothing is selected; only the presence of a selection is checked,
    // not its extent.
    EXPECT_NE(read.ui.post_selection_start, read.ui.post_selection_end);
}

TEST(PreviewPageFamilies, EditorPagesOpenTheEditorWithTheirTextsAndSelection) {
    PageSession mail;
    ASSERT_TRUE(mail.SetUp("mailcompose-selection"));
    EXPECT_EQ(mail.ui.dialog_kind, DialogKind::MailEditor);
    EXPECT_EQ(mail.ui.editor_recipient, "Sari");
    EXPECT_EQ(mail.ui.editor_title, "Uji baris baru");
    EXPECT_EQ(mail.ui.editor_focus_field, kEditorBodyField);
    // The edit text is that of the field with the focus, here the body, while the title is read
    // from its own member.
    EXPECT_EQ(mail.ui.editor_edit_text, "Baris pertama\nBaris kedua untuk uji seleksi teks.");
    // Caret and anchor are the two ends of the selection, so they differ only while some text is
    // selected.
    EXPECT_NE(mail.ui.input_caret, mail.ui.input_anchor);

    PageSession board;
    ASSERT_TRUE(board.SetUp("boardcompose-newline"));
    EXPECT_EQ(board.ui.dialog_kind, DialogKind::PostEditor);
    EXPECT_EQ(board.ui.editor_title, "Judul pengumuman");
    // The body is being edited, so the title has to come from editor_title.
    EXPECT_EQ(board.ui.editor_edit_text, "Baris pertama");

    PageSession plain;
    ASSERT_TRUE(plain.SetUp("boardcompose"));
    EXPECT_EQ(plain.ui.editor_focus_field, kEditorTitleField);
    // With the focus on the title the same edit text holds the title, so code reading it has to
    // look at the focus field first.
    EXPECT_EQ(plain.ui.editor_edit_text, "Judul pengumuman");
}

TEST(PreviewPageFamilies, WorldMapMoveWaitsItsFourHundredMilliseconds) {
    const auto timed = [](const char* name) {
        PageSession t;
        // Taken after the session is built, so only the page's own set-up is timed.
        const auto start = std::chrono::steady_clock::now();
        // An ASSERT would not compile here, because it returns nothing while the lambda returns a
        // duration.
        EXPECT_TRUE(t.SetUp(name));
        return std::chrono::steady_clock::now() - start;
    };
    EXPECT_GE(timed("worldmapmove"), std::chrono::milliseconds(400));
    // The plain map page is the counter-check: it shows that the wait belongs to the move and is
    // not the cost of setting up a map page.
    EXPECT_LT(timed("worldmap"), std::chrono::milliseconds(300));
}

TEST(PreviewPageFamilies, ChatInputsKeepTheirLimitsCaretAndSelection) {
    PageSession limit;
    ASSERT_TRUE(limit.SetUp("chat-limit"));
    const std::string& limited = LineText(limit.ui, PromptLine::Say);
    // The limit is in bytes, as size() counts them, and the page may stay below it.
    EXPECT_LE(limited.size(), 100u);
    EXPECT_EQ(limited.substr(0, 2), "Aa");

    PageSession caret;
    ASSERT_TRUE(caret.SetUp("chatcaret"));
    const PromptLineRecord& line = LineRecord(caret.ui.lines, PromptLine::Say);
    EXPECT_EQ(line.text, "Rasakan Pukulanku");
    // The text has 17 characters, so the caret stands at 8, right before the nine letters of its
    // last word.
    EXPECT_EQ(line.caret, line.text.size() - 9);
    // Caret and anchor in one place mean that nothing is selected.
    EXPECT_EQ(line.anchor, line.caret);

    PageSession selection;
    ASSERT_TRUE(selection.SetUp("chatselection"));
    const PromptLineRecord& selected = LineRecord(selection.ui.lines, PromptLine::Say);
    // The selection runs backwards: the anchor stays at the end and the caret sits seven
    // characters before it, so the last seven are selected.
    EXPECT_EQ(selected.anchor, selected.text.size());
    EXPECT_EQ(selected.caret, selected.text.size() - 7);
}

TEST(PreviewPageFamilies, NamePagesPlaceMembersAndNameNpcsWithoutMarkingOptionsChanged) {
    PageSession t;
    ASSERT_TRUE(t.SetUp("npc-live-name"));
    const CharacterEntity* member = FindCharacter(t.world, 4352);
    ASSERT_NE(member, nullptr);
    // One cell to the left of the player, whom the fixture put on 10,10.
    EXPECT_EQ(std::make_pair(member->x, member->y), std::make_pair(9, 10));
    EXPECT_EQ(member->appearance.name_colour, 3);
    EXPECT_TRUE(member->name_present);
    ASSERT_NE(FindCharacter(t.world, 4353), nullptr);
    const CreatureEntity* spring = FindCreature(t.world, 0xC0000016);
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->name, "Spring");
    const CreatureEntity* second = FindCreature(t.world, 0xD0001234);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "NPC Baru");
    EXPECT_TRUE(IsCustomOptionOn(t.ui, 2));
    CustomOptionFlags changed{};
    // The page switches the option on for the picture only. Were it reported as changed, it would
    // be taken for a choice made by the player.
    EXPECT_FALSE(TakeChangedCustomOptions(t.ui, changed));

    PageSession markers;
    ASSERT_TRUE(markers.SetUp("group-markers-hover-other-hd"));
    EXPECT_FALSE(IsCustomOptionOn(markers.ui, 2));
    EXPECT_EQ(GetOwnCharacterId(markers.session), 8192u);
    SDL_Point point{};
    // The group and the player are in this world, but the name ends in neither of the hover forms,
    // so there is no point to hover over.
    EXPECT_FALSE(GetGroupMarkerHoverPoint("group-markers-x", markers.world, 8192, point));
}

}  // namespace
