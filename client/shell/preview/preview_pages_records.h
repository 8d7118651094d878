// The records and constants of preview_pages.h without its functions: what other headers need of it, without
// including it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/data/sprites/effect_player.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/settings/command_line.h"
#include "client/ui/state/ui_state.h"

// One value per family of pages; the family's set-up reads the rest of the name (modifiers, numbers) itself.
enum class PreviewFamily : std::uint8_t {
    None,  // no test matched: the base state

    // Character, look and HD pose pages.
    CharacterReview,       // halloween-review...
    HeadAndPrototype,      // wavy-head..., hd-profile-actors, origin-prototype...
    Salon,                 // salon-full-... (with the face and hair grids)
    WeaponPoseExpression,  // weapon-preview, weapon-preview-attack, halloween-cast, halloween-L, halloween-pose-...,
                           // hd-expression-...
    MantleLive,            // mantle-live...
    ProfileSkinAndCrown,   // playerprofile-skin..., playerprofile-crown...
    Emotion,               // emotiond, emotioni, emotionl, emotionm, emotionn, emotion9, emotion10, emotiono, emotionp
    SalonColour,           // salon-color-...
    AppearanceState,       // state1, state3, state3turtle, state3native..., state3style..., state3look...,
                           // mountarmor..., normalarmor...
    MonsterGrid,           // monster-grid

    // Side-panel, inventory and spell pages.
    Inventory,       // item-long-names, items, itemgrid, item-icons-..., totem-..., item5626, itemorder, itemdetail,
                     // items2, itemgaps, items3, items4
    ItemMix,         // creation, creationpicker, creationselectedpicker, creationamount
    CharacterSheet,  // character, character-equipment, statuspacket, equipment-long-names..., playerprofile and its
                     // exact pages, playerprofile-legend-scroll-..., stats, group-names, legends, legends-hd,
                     // legends-frame...
    GuiText,         // guitext..., guitext-off, timers, displaytimer
    Spells,          // spells, spellcompact, spells2..4, spelltarget, targetlock, targetlockself, spellquestion,
                     // spellprefix-..., spellselect
    ItemPrompt,      // command-preview-..., takeoff

    // Dialog, script, board and mail pages.
    Exchange,       // exchange, exchangepicker, exchangeamount, exchangewaiting, exchangecancel
    Popup,          // popup, paperpopup
    NpcMenu,        // scriptmenu, salon-new
    NpcMessage,     // scriptmessage, dialog-legend-...
    NpcInput,       // scriptinput, scriptinput-email
    Bank,           // bank-preview-...
    Merchant,       // scriptbuy, scriptbuy-description-next, scriptbuy-description-clear
    Sell,           // scriptsell
    OptionDialogs,  // soundoptions, options, custom-options, macrowords, logout, disconnect, world-entry,
                    // refreshoverlay, mail-unread-hud, mail-parcel-hud
    Minimap,        // minimap, minimapfull, minimapfull-hover
    WorldMap,       // worldmap, worldmapmove
    Boards,         // bulletin, bulletindemo, bulletinpostdemo, bulletinreaddemo
    Mail,           // mailbox, maildemo, maildeleted, mailread..., maildeleteconfirm
    PostEditors,    // mailcompose..., boardcompose...
    UserList,       // userlist, userlistdemo, userlist-font-hd

    // Chat, message, name and group pages.
    Messages,  // messages-hd...
    Names,     // character-names, character-names-hd, group-names-hd, group-markers-..., npc-names-on,
               // npc-names-off, npc-names-only, npc-live-name
    Chat,      // groupinvite, ignore, conversation..., localchat..., chat..., minitext..., shout
    Bubbles,   // bubbletalk, bubblewrap, bubblez, bubblecollision, bubblescript..., bubbleshout

    // World scene and effect pages.
    Damage,       // damage, health, miss, mobhealth, mobdeath, mobaction, mobhit
    Effect,       // effect115, effect107front, effect107back, effect247
    Villagers,    // halloween-penduduk...
    NpcTab,       // tab-npc-...
    Blind,        // blind, blind-clear
    Controls,     // controls-...
    Interaction,  // interaction-...

    // Scripted checks of their own.
    Login,              // login-...
    GmLight,            // gm-light
    ChatForwardDelete,  // chat-forward-delete
    Logout,             // logout-login, logout-shiftq
    LocalAuction,       // local-auction-gm...
};

// What a set-up works on: the live stores of the run and the dispatcher's error text.
struct PreviewPage {
    std::string_view name;
    const CommandLineOptions& options;
    WorldView& view;
    WorldState& world;
    ProtocolSession& session;
    UiState& ui;
    EffectPlayer& effects;
    std::string& error;
};
