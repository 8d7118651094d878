/*
 * Maps the name of a preview page to a family and runs that family's set-up on the live page.
 * SetUpPreviewPage asks ChoosePreviewFamily, which walks an ordered table of exact names and
 * prefixes and takes the first match; FindSetUp then turns the family into a function pointer. A
 * name that matches nothing is no error and leaves the client as it is, whereas a family without a
 * set-up fails with a text in `page.error`. Adding a family therefore takes both a table row and a
 * case in the switch.
 */
#include "client/shell/preview/preview_pages.h"

#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/preview_page_setups.h"

namespace {

// Exact needs the whole name; Prefix takes any name that begins with the text. Both compare upper
// and lower case as different letters.
enum class Match : std::uint8_t { Exact, Prefix };

// One row of the table. Since the search stops at the first match, a row placed after a prefix
// that covers it is never reached: an exact "login-x" added below "login-" would still choose the
// Login family.
struct PageTest {
    std::string_view text;
    Match match;
    PreviewFamily family;
};

// The table names the families and matches by their short names alone, in a namespace of its own so that those names
// stay here.
namespace page_table {

using enum PreviewFamily;
constexpr Match E = Match::Exact;
constexpr Match P = Match::Prefix;

// The tests in the order they are tried. The order matters wherever one name begins with another: "group-names"
// comes before the group pages of the name family, "playerprofile-skin" and "playerprofile-crown" before the exact
// "playerprofile" pages, "items" before "items2" (and "salon-new" is unrelated to the salon families).
constexpr PageTest kPageTests[] = {
    {"item-long-names", E, Inventory},
    {"items", E, Inventory},
    {"creation", E, ItemMix},
    {"creationpicker", E, ItemMix},
    {"creationselectedpicker", E, ItemMix},
    {"creationamount", E, ItemMix},
    {"itemgrid", E, Inventory},
    {"item-icons-", P, Inventory},
    {"totem-", P, Inventory},
    {"item5626", E, Inventory},
    {"itemorder", E, Inventory},
    {"itemdetail", E, Inventory},
    {"halloween-review", P, CharacterReview},
    {"wavy-head", P, HeadAndPrototype},
    {"hd-profile-actors", E, HeadAndPrototype},
    {"origin-prototype", P, HeadAndPrototype},
    {"salon-full-", P, Salon},
    {"weapon-preview", E, WeaponPoseExpression},
    {"weapon-preview-attack", E, WeaponPoseExpression},
    {"halloween-cast", E, WeaponPoseExpression},
    {"halloween-L", E, WeaponPoseExpression},
    {"halloween-pose-", P, WeaponPoseExpression},
    {"hd-expression-", P, WeaponPoseExpression},
    {"character", E, CharacterSheet},
    {"character-equipment", E, CharacterSheet},
    {"statuspacket", E, CharacterSheet},
    {"mantle-live", P, MantleLive},
    {"playerprofile-skin", P, ProfileSkinAndCrown},
    {"playerprofile-crown", P, ProfileSkinAndCrown},
    {"equipment-long-names", E, CharacterSheet},
    {"equipment-long-names-scrolled", E, CharacterSheet},
    {"playerprofile", E, CharacterSheet},
    {"playerprofile-legacy", E, CharacterSheet},
    {"playerprofile-page", E, CharacterSheet},
    {"playerprofile-legends", E, CharacterSheet},
    {"playerprofile-legend-scroll-", P, CharacterSheet},
    {"playerprofile-large-legends", E, CharacterSheet},
    {"emotiond", E, Emotion},
    {"emotioni", E, Emotion},
    {"emotionl", E, Emotion},
    {"emotionm", E, Emotion},
    {"emotionn", E, Emotion},
    {"emotion9", E, Emotion},
    {"emotion10", E, Emotion},
    {"emotiono", E, Emotion},
    {"emotionp", E, Emotion},
    {"salon-color-", P, SalonColour},
    {"damage", E, Damage},
    {"effect115", E, Effect},
    {"effect107front", E, Effect},
    {"effect107back", E, Effect},
    {"effect247", E, Effect},
    {"guitext", E, GuiText},
    {"guitext-stats", E, GuiText},
    {"guitext-long", E, GuiText},
    {"guitext-infinity", E, GuiText},
    {"guitext-ten-rows", E, GuiText},
    {"guitext-off", E, GuiText},
    {"stats", E, CharacterSheet},
    {"group-names", E, CharacterSheet},
    {"legends", E, CharacterSheet},
    {"legends-hd", E, CharacterSheet},
    {"legends-frame", P, CharacterSheet},
    {"groupinvite", E, Chat},
    {"takeoff", E, ItemPrompt},
    {"popup", E, Popup},
    {"paperpopup", E, Popup},
    {"exchange", E, Exchange},
    {"exchangepicker", E, Exchange},
    {"exchangeamount", E, Exchange},
    {"exchangewaiting", E, Exchange},
    {"exchangecancel", E, Exchange},
    {"controls-", P, Controls},
    {"interaction-", P, Interaction},
    {"halloween-penduduk", P, Villagers},
    {"tab-npc-", P, NpcTab},
    {"messages-hd", P, Messages},
    {"custom-options", E, OptionDialogs},
    {"character-names", E, Names},
    {"character-names-hd", E, Names},
    {"group-names-hd", E, Names},
    {"group-markers-", P, Names},
    {"npc-names-on", E, Names},
    {"npc-names-off", E, Names},
    {"npc-names-only", E, Names},
    {"npc-live-name", E, Names},
    {"timers", E, GuiText},
    {"displaytimer", E, GuiText},
    {"macrowords", E, OptionDialogs},
    {"spells", E, Spells},
    {"spellcompact", E, Spells},
    {"spelltarget", E, Spells},
    {"targetlock", E, Spells},
    {"targetlockself", E, Spells},
    {"spellquestion", E, Spells},
    {"world-entry", E, OptionDialogs},
    {"spellprefix-", P, Spells},
    {"spellselect", E, Spells},
    {"refreshoverlay", E, OptionDialogs},
    {"scriptmenu", E, NpcMenu},
    {"salon-new", E, NpcMenu},
    {"scriptmessage", E, NpcMessage},
    {"dialog-legend-", P, NpcMessage},
    {"scriptinput", E, NpcInput},
    {"scriptinput-email", E, NpcInput},
    {"bank-preview-", P, Bank},
    {"command-preview-", P, ItemPrompt},
    {"scriptbuy", E, Merchant},
    {"scriptbuy-description-next", E, Merchant},
    {"scriptbuy-description-clear", E, Merchant},
    {"scriptsell", E, Sell},
    {"soundoptions", E, OptionDialogs},
    {"ignore", E, Chat},
    {"options", E, OptionDialogs},
    {"logout", E, OptionDialogs},
    {"disconnect", E, OptionDialogs},
    {"minimap", E, Minimap},
    {"minimapfull", E, Minimap},
    {"minimapfull-hover", E, Minimap},
    {"worldmap", E, WorldMap},
    {"worldmapmove", E, WorldMap},
    {"state1", E, AppearanceState},
    {"state3", E, AppearanceState},
    {"state3turtle", E, AppearanceState},
    {"state3native", P, AppearanceState},
    {"state3style", P, AppearanceState},
    {"state3look", P, AppearanceState},
    {"mountarmor", P, AppearanceState},
    {"normalarmor", P, AppearanceState},
    {"monster-grid", E, MonsterGrid},
    {"health", E, Damage},
    {"miss", E, Damage},
    {"mobhealth", E, Damage},
    {"mobdeath", E, Damage},
    {"mobaction", E, Damage},
    {"mobhit", E, Damage},
    {"items2", E, Inventory},
    {"itemgaps", E, Inventory},
    {"items3", E, Inventory},
    {"items4", E, Inventory},
    {"spells2", E, Spells},
    {"spells3", E, Spells},
    {"spells4", E, Spells},
    {"bulletin", E, Boards},
    {"bulletindemo", E, Boards},
    {"bulletinpostdemo", E, Boards},
    {"bulletinreaddemo", E, Boards},
    {"blind", E, Blind},
    {"blind-clear", E, Blind},
    {"mail-unread-hud", E, OptionDialogs},
    {"mail-parcel-hud", E, OptionDialogs},
    {"mailbox", E, Mail},
    {"maildemo", E, Mail},
    {"maildeleted", E, Mail},
    {"mailread", E, Mail},
    {"mailread-selection", E, Mail},
    {"maildeleteconfirm", E, Mail},
    {"mailcompose", E, PostEditors},
    {"mailcompose-selection", E, PostEditors},
    {"mailcompose-newline", E, PostEditors},
    {"boardcompose", E, PostEditors},
    {"boardcompose-selection", E, PostEditors},
    {"boardcompose-newline", E, PostEditors},
    {"userlist", E, UserList},
    {"userlistdemo", E, UserList},
    {"userlist-font-hd", E, UserList},
    {"conversation", E, Chat},
    {"conversation-reply", E, Chat},
    {"localchat", E, Chat},
    {"localchatempty", E, Chat},
    {"chatcaret", E, Chat},
    {"chatselection", E, Chat},
    {"chattypes", E, Chat},
    {"chathistory", E, Chat},
    {"chat-limit", E, Chat},
    {"minitext-long", E, Chat},
    {"minitext", E, Chat},
    {"bubbletalk", E, Bubbles},
    {"bubblewrap", E, Bubbles},
    {"bubblez", E, Bubbles},
    {"bubblecollision", E, Bubbles},
    {"bubblescript", E, Bubbles},
    {"bubblescriptcollision", E, Bubbles},
    {"bubblescripthealth", E, Bubbles},
    {"bubbleshout", E, Bubbles},
    {"shout", E, Chat},
    // The scripted checks with set-ups of their own; none of them begins with an earlier test.
    {"login-", P, Login},
    {"gm-light", E, GmLight},
    {"chat-forward-delete", E, ChatForwardDelete},
    {"logout-login", E, Logout},
    {"logout-shiftq", E, Logout},
    {"local-auction-gm", P, LocalAuction},
};

}  // namespace page_table

// A prefix row also matches the bare prefix with nothing behind it, so "totem-" alone chooses
// Inventory, and the set-up has to cope with the missing rest.
bool Matches(const PageTest& test, std::string_view page) {
    return test.match == Match::Exact ? page == test.text : page.starts_with(test.text);
}

using SetUp = bool (*)(PreviewPage& page);

// The scripted pages whose whole set-up needs the game window (their events are mapped through its letterbox):
// nothing to do before it opens.
bool SetUpAfterWindowOpens(PreviewPage&) {
    // True lets the run go on to the stage where the window exists; a null set-up in FindSetUp
    // would end it instead.
    return true;
}

// The set-up of each family. A family without one ends the run: a picture of the base state under the page's name
// would pass for the page.
SetUp FindSetUp(PreviewFamily family) {
    using enum PreviewFamily;
    switch (family) {
            // Character, look and HD pose pages; world scene and effect pages.
        case CharacterReview:
            return SetUpCharacterReviewPage;
        // The head pages and the prototype pages come in by prefix, "hd-profile-actors" only by
        // its full name.
        case HeadAndPrototype:
            return SetUpHeadAndPrototypePage;
        case Salon:
            return SetUpSalonPage;
        // Names beginning with "halloween-" are spread over three families: this one, the
        // character review and the villagers. None of those rows begins with another, so their
        // order among themselves does not matter.
        case WeaponPoseExpression:
            return SetUpWeaponPoseExpressionPage;
        case MantleLive:
            return SetUpMantleLivePage;
        // "playerprofile-skin2" comes here, while plain "playerprofile" is an exact row of the
        // character sheet and so cannot take the longer names.
        case ProfileSkinAndCrown:
            return SetUpProfileSkinAndCrownPage;
        case Emotion:
            return SetUpEmotionPage;
        // Three families share the beginning "salon-": "salon-full-" has its own set-up,
        // "salon-color-" comes here, and "salon-new" is an NPC menu.
        case SalonColour:
            return SetUpSalonColourPage;
        // "state3" is an exact row but "state3native" is a prefix, so "state3native2" arrives here
        // while "state32" matches no row and chooses no family.
        case AppearanceState:
            return SetUpAppearanceStatePage;
        case MonsterGrid:
            return SetUpMonsterGridPage;
        // Its rows stand in two places of the table: "damage" near the effects, and the health,
        // miss and mob pages after the monster grid.
        case Damage:
            return SetUpDamagePage;
        case Effect:
            return SetUpEffectPage;
        case Villagers:
            return SetUpVillagerPage;
        case NpcTab:
            return SetUpNpcTabPage;
        case Blind:
            return SetUpBlindPage;

            // Side-panel, inventory, spell, dialog, script, board, mail, chat, message, name and group pages.
        case Inventory:
            return SetUpInventoryPage;
        case ItemMix:
            return SetUpItemMixPage;
        // "group-names" belongs here, but "group-names-hd" goes to the name pages. That works
        // because both are exact rows; as a prefix the shorter one, which stands first, would take
        // both.
        case CharacterSheet:
            return SetUpCharacterSheetPage;
        // Besides the "guitext" pages this also serves "timers" and "displaytimer".
        case GuiText:
            return SetUpGuiTextPage;
        case Spells:
            return SetUpSpellPage;
        // Two unlike groups share this set-up: the single page "takeoff" and everything that
        // begins with "command-preview-".
        case ItemPrompt:
            return SetUpItemPromptPage;
        case Exchange:
            return SetUpExchangePage;
        case Popup:
            return SetUpPopupPage;
        case NpcMenu:
            return SetUpNpcMenuPage;
        // Also takes the "dialog-legend-" pages, whose names do not show that they are script
        // messages.
        case NpcMessage:
            return SetUpNpcMessagePage;
        case NpcInput:
            return SetUpNpcInputPage;
        case Bank:
            return SetUpBankPage;
        case Merchant:
            return SetUpMerchantPage;
        case Sell:
            return SetUpSellPage;
        // The most mixed family: besides options and sound it holds "macrowords", "world-entry",
        // "refreshoverlay" and the two mail HUD pages. Plain "logout" is here too, while
        // "logout-login" and "logout-shiftq" are scripted checks of the Logout family.
        case OptionDialogs:
            return SetUpOptionDialogPage;
        case Minimap:
            return SetUpMinimapPage;
        case WorldMap:
            return SetUpWorldMapPage;
        case UserList:
            return SetUpUserListPage;
        case Boards:
            return SetUpBoardPage;
        case Mail:
            return SetUpMailPage;
        // The compose pages of both mail and boards come here, so a change to "mailcompose" or
        // "boardcompose" belongs in this set-up and not in the Mail or Boards one.
        case PostEditors:
            return SetUpPostEditorPage;
        case Messages:
            return SetUpMessagesPage;
        case Names:
            return SetUpNamesPage;
        // "chat-forward-delete" does not come here despite its name: it has an exact row and a
        // family of its own. "shout" is a chat page, "bubbleshout" a bubble page.
        case Chat:
            return SetUpChatPage;
        case Bubbles:
            return SetUpBubblePage;

            // Scripted checks and the controls regression pages.
        case Controls:
        // Two families but one scene: the set-up gets the page itself and has to tell the members
        // apart by `page.name`.
        case Interaction:
            return SetUpSharedControlsScene;
        // These five need their own families although they share the empty set-up, because the
        // value returned by ChoosePreviewFamily is then all that tells which check was asked for.
        case Login:
        case Logout:
        case ChatForwardDelete:
        case GmLight:
        case LocalAuction:
            return SetUpAfterWindowOpens;

        // None and any family without a case end here. With a default label, compilers commonly
        // give no warning about an enum value left out of the switch, so a forgotten case shows up
        // only when one of its pages is run.
        default:
            return nullptr;
    }
}

}  // namespace

// Depends on the name alone and changes nothing, so it can be called at any time. "items2" passes
// the exact row "items" without matching and is found much further down.
PreviewFamily ChoosePreviewFamily(std::string_view page) {
    // No page was asked for, which gives the same answer as a name no row knows; callers cannot
    // tell the two apart from the result.
    if (page.empty()) return PreviewFamily::None;
    for (const PageTest& test : page_table::kPageTests) {
        if (Matches(test, page)) return test.family;
    }
    return PreviewFamily::None;
}

bool SetUpPreviewPage(PreviewPage& page) {
    const PreviewFamily family = ChoosePreviewFamily(page.name);
    // Success without any set-up, so a mistyped page name is not reported here: the run goes on
    // with the base state.
    if (family == PreviewFamily::None) return true;
    const SetUp set_up = FindSetUp(family);
    // Must be tested before the call below, since calling a null function pointer is undefined.
    // The page has not been touched at this point apart from its error text.
    if (set_up == nullptr) {
        page.error = "Halaman preview '" + std::string(page.name) + "' belum ada di client ini.";
        return false;
    }
    // The set-up's own verdict is passed on unchanged. On false, this function adds no text of its
    // own to `page.error`.
    return set_up(page);
}
