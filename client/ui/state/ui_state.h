// The one record that holds everything the game screen's interface knows: the open dialog and side-panel page,
// every prompt and text field, the chat and notice logs, the player's status and inventory, the caches of
// interface textures and fonts, the per-player control options, and the state of the minimap, world map and
// transfer screens. The client's entry function owns one for the whole run; only the main thread touches it.
//
// Every member starts at its default here, so a constructed record is ready for use. The record owns every
// container, string and texture in it; `world` is the one pointer it does not own. Textures belong to the
// renderer of the game window and are released before that renderer goes.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/world/indexed_list.h"
#include "client/ui/state/board_records.h"
#include "client/ui/state/chat_log_records.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/covered_dialog_records.h"
#include "client/ui/state/damage_font_atlas.h"
#include "client/ui/state/damage_numbers_records.h"
#include "client/ui/state/dialog_kind.h"
#include "client/ui/state/double_click_records.h"
#include "client/ui/state/exchange_records.h"
#include "client/ui/state/glyph_font_cache.h"
#include "client/ui/state/interface_image_cache.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/item_mix_records.h"
#include "client/ui/state/name_tag_list.h"
#include "client/ui/state/npc_dialog_records.h"
#include "client/ui/state/popup_text_records.h"
#include "client/ui/state/prompt_line_records.h"
#include "client/ui/state/side_panel.h"
#include "client/ui/state/speech_bubbles_records.h"
#include "client/ui/state/spell_durations_records.h"
#include "client/ui/state/text_measurer_records.h"
#include "client/ui/state/user_list_records.h"
#include "client/ui/state/world_map_records.h"

struct SDL_Texture;
struct WorldView;

inline constexpr std::size_t kInterfaceColourCount = 256;
inline constexpr std::size_t kDigitFontBytes = 3069;   // 31 cells of 9x11 palette indices
inline constexpr std::size_t kDigitTextureCount = 30;  // three styles of the ten digits
inline constexpr std::size_t kEquipmentLookCount = 5;
inline constexpr std::size_t kWhisperPartnerLimit = 5;
inline constexpr std::size_t kChatHistoryLimit = 20;
inline constexpr std::size_t kMixAmountMaxDigits = 3;
inline constexpr std::uint8_t kMailUnread = 0x10;
inline constexpr std::uint8_t kParcelWaiting = 0x01;

// Shown only on the offline preview pages, before a map has arrived.
inline constexpr const char* kSampleMapName = "Kota Tavri";

using EquipmentLooks = std::array<std::int16_t, kEquipmentLookCount>;
using EquipmentColours = std::array<std::uint8_t, kEquipmentLookCount>;

inline constexpr EquipmentLooks kNoEquipmentLooks{-1, -1, -1, -1, -1};

struct UiState {
    // Market flag and text exemption slots: written by the market while its window and pop-up are drawn.
    bool market_open = false;
    TextExemptionSlot market_window_exemption;
    TextExemptionSlot market_popup_exemption;

    // Board editor view.
    std::uint64_t editor_body_top_line = 0;  // wrapped lines of 13 px
    std::int32_t editor_field_scroll_x = 0;
    bool editor_scroll_pending = true;  // scroll the caret into view at the next draw
    std::int32_t text_view_drag = 0;    // thumb being dragged: 0 none, 1 list, 2 post view, 3 editor body
    std::int32_t text_view_drag_offset = 0;

    // Legend line cache of the Legends page, rebuilt on demand.
    std::vector<LegendLine> legend_lines;
    bool legend_lines_dirty = true;
    bool legend_lines_other = false;  // built for another player's profile
    float legend_lines_scale = 0.0f;  // `ui_scale` it was built at; another scale rebuilds it

    std::uint8_t mail_flags = 0;  // kMailUnread | kParcelWaiting at most

    InterfaceImageCache image_cache;

    // Side-panel presentation and the item detail tooltip.
    bool side_panel_icons_hd = false;  // the HD presentation draws the item icons and the Equipments look itself
    bool legend_symbols_hd = false;    // only ever cleared; while false the game frame draws the symbols
    bool item_icon_view = false;       // icon grid instead of text rows
    bool item_tooltip_open = false;
    std::uint8_t item_tooltip_kind = 0;
    std::int32_t item_tooltip_x = 0;
    std::int32_t item_tooltip_y = 0;
    std::string item_tooltip_text;  // lines separated by line feeds

    // Fonts and glyph stores outside the text engine.
    std::vector<std::uint8_t> digit_font_file;                             // kDigitFontBytes once loaded
    std::array<std::uint32_t, kInterfaceColourCount> interface_colours{};  // red in the low byte, alpha high
    std::array<SDL_Texture*, kDigitTextureCount> digit_textures{};         // made on first use
    DamageFontAtlas damage_font;

    GlyphFontCache glyph_cache;
    UiTextMeasurer text_measurer;  // installed by the text engine; empty until then
    UiTextFitter text_fitter;      // installed with the measurer; empty until then
    std::int32_t pointer_x = -1;   // logical mouse position for hover effects; -1 none
    std::int32_t pointer_y = -1;
    std::int32_t prompt_scroll_x = 0;

    // Player status. The defaults are sample values for the offline preview pages; a logout never keeps them.
    std::uint64_t vita = 57741314;
    std::uint64_t vita_max = 100000000;
    std::uint64_t magic = 500625;
    std::uint64_t magic_max = 1000000;
    std::uint64_t exp = 303591861;
    std::uint64_t gold = 980030;  // the exchange dialog checks money offers against it
    std::uint8_t nation = 0;      // image frame 0..2
    std::uint8_t totem = 4;       // image frame 0..4
    std::uint8_t level = 99;
    std::uint8_t attribute_2 = 174;
    std::uint8_t attribute_3 = 144;
    std::uint8_t attribute_4 = 132;
    std::string player_name = "Tavri";
    std::string map_name = kSampleMapName;

    // The shown character: another player's profile (packet 0x34) beside the own character's texts (0x39).
    bool profile_is_other = false;
    std::uint32_t profile_player_id = 0;
    std::uint32_t requested_profile_id = 0;  // the profile packet is matched against it
    bool profile_can_invite = false;
    bool profile_can_exchange = false;
    std::string profile_name;
    std::string profile_clan;
    std::string profile_line_2;
    std::string profile_title;
    std::string profile_class;
    std::string profile_equipment_text;
    std::vector<std::uint8_t> profile_extra;
    std::string profile_text;
    std::vector<LegendEntry> profile_legends;
    std::string own_clan;
    std::string own_line_2;
    std::string own_title;
    std::string own_class;
    std::string own_equipment_text;  // holds the running spell durations while the own Equipments page is drawn
    std::uint64_t equipment_text_top_line = 0;
    bool equipment_text_drag = false;
    std::int32_t equipment_text_drag_offset = 0;
    std::string status_text;  // the group member list
    std::uint64_t status_text_top_line = 0;
    bool status_text_drag = false;
    std::int32_t status_text_drag_offset = 0;
    std::int32_t status_value_1 = 0;  // sign-extended first byte of the own status packet
    std::uint8_t status_value_2 = 0;
    std::uint8_t status_value_3 = 0;
    std::uint32_t status_value_4 = 0;
    bool own_can_invite = false;
    bool own_can_exchange = false;

    // Exchange: the exchange itself, then the inputs of its item picker and amount input.
    ExchangeRecord exchange;
    std::uint8_t exchange_picker_row = 0;  // highlighted inventory slot; 0 none
    std::uint64_t exchange_picker_top = 0;
    std::uint8_t exchange_amount_slot = 0;  // 0 for money
    std::uint32_t exchange_amount_max = 1;
    std::string exchange_amount_text;
    bool exchange_amount_is_gold = false;

    // Own legends and the character drawn for another player's Equipments and Profile pages.
    std::vector<LegendEntry> own_legends;
    std::uint64_t legend_top_line = 0;
    bool legend_drag = false;
    std::int32_t legend_drag_offset = 0;
    std::int32_t preview_armour = 0;
    std::int32_t preview_armour_dye = 0;
    std::int32_t preview_look_3 = 0;   // face
    std::uint32_t preview_look_4 = 0;  // hair colour
    std::uint8_t preview_look_5 = 0;   // state: 3 riding; 2 and 5 drawn half transparent
    std::int16_t preview_look_6 = -1;  // weapon; -1 (0xFFFF) none
    std::uint32_t preview_look_7 = 0;  // weapon colour
    std::int32_t preview_look_8 = -1;  // shield; -1 none
    std::uint32_t preview_look_9 = 0;  // shield colour
    EquipmentLooks own_equipment_looks = kNoEquipmentLooks;
    EquipmentColours own_equipment_colours{};
    EquipmentLooks profile_equipment_looks = kNoEquipmentLooks;
    EquipmentColours profile_equipment_colours{};

    // Bars, position and cursor.
    double vita_ratio = 0.57741314;  // vita / vita_max, at most 1
    double magic_ratio = 0.500625;
    std::int32_t player_x = 0;  // the local player's map cell, for the HUD
    std::int32_t player_y = 0;
    std::uint64_t cursor_frame_count = 9;
    std::uint64_t cursor_frame_ms = 100;
    std::int32_t cursor_width = 24;
    std::int32_t cursor_height = 24;

    // Pages and the active dialog.
    SidePanelMode side_panel_mode = SidePanelMode::Items;
    DialogKind dialog_kind = DialogKind::None;
    std::int32_t item_page = 0;
    std::int32_t spell_page = 0;
    std::int32_t item_page_count = 1;  // at least 1
    std::int32_t spell_page_count = 1;
    std::int32_t dialog_x = -1;  // -1: the kind's default position
    std::int32_t dialog_y = -1;
    std::int32_t dialog_grab_x = 0;
    std::int32_t dialog_grab_y = 0;
    bool dialog_dragging = false;
    DialogCommand pressed_dialog_command = DialogCommand::None;  // pressed with the mouse, not yet released
    FirstPress first_press;  // what the first press of a double click fell on (double_click.h)

    // Online user list.
    std::vector<UserListEntry> user_list;
    std::uint16_t user_list_total = 0;
    std::uint16_t user_list_second_count = 0;     // stored, not used
    std::vector<std::uint8_t> user_list_filters;  // distinct nations of the entries, ascending
    std::uint64_t user_list_filter_index = 0;
    std::array<std::uint64_t, kUserListColumnCount> user_list_column_top{};
    bool user_list_sort_by_name = false;
    std::uint64_t user_list_revision = 0;  // counts the packets that replaced the list
    mutable UserListColumnCache user_list_cache;

    // Boards and T-Mail.
    std::vector<BoardRow> board_rows;
    std::uint64_t board_selected_row = 0;
    std::uint16_t board_id = 0;  // 0 for T-Mail
    std::uint16_t board_post_id = 0;
    std::uint8_t board_list_flag = 0;  // rights byte of the last list, post or mail packet
    std::string board_title;
    std::string post_title;  // a reply starts from it with "Re: "
    std::string post_author;
    std::string post_text;
    std::uint8_t post_number_a = 0;  // shown as month/day
    std::uint8_t post_number_b = 0;
    std::uint8_t board_request_type = 0;  // request waiting for the frame loop; 0 none
    std::uint16_t board_request_board = 0;
    std::uint16_t board_request_post = 0;
    std::uint8_t board_request_flag = 1;  // 1 first page of a list, 0 the next page
    bool board_page_requested = false;
    bool board_more_pages = false;
    std::uint64_t board_page_index = 0;
    std::vector<std::vector<BoardRow>> board_page_history;
    std::uint64_t board_list_top = 0;
    std::uint64_t post_top_line = 0;
    std::uint64_t post_selection_start = 0;
    std::uint64_t post_selection_end = 0;
    bool post_selection_dragging = false;
    PostViewLayout post_view_layout;  // the wrapped lines of `post_text`
    // Button of the active dialog's table that has the keyboard focus; -1 none (a text field, where there is one).
    std::int64_t editor_button_focus = -1;
    bool delete_confirm_open = false;
    std::uint16_t delete_confirm_board = 0;  // 0 for T-Mail
    std::uint16_t delete_confirm_post = 0;
    std::string board_notice_text;        // shown while not empty
    std::int32_t editor_focus_field = 0;  // 0 editor closed, 1 recipient, 2 title, 3 body
    bool editor_is_mail = false;
    std::string editor_recipient;
    std::string editor_title;
    std::string editor_body;
    std::string editor_edit_text;       // working copy of the focused field
    std::uint16_t editor_board_id = 0;  // the board a post goes to, from the list it was written on
    std::string editor_board_title;
    std::vector<CoveredDialogRecord> covered_dialogs;  // the last covered on top
    std::string composed_texts_owner;  // the player whose texts a logout carried over, until the next game entry

    ControlOptions control_options;

    // Settings dialog focus and profile text.
    std::uint64_t settings_focus = 0;
    std::string profile_edit_text;
    bool profile_text_submit = false;  // waits for the frame loop to send it

    // The lines under the map (chat, whisper, the amounts, the swaps, the invite, the ignore list, a spell's answer),
    // each with its own text and caret, and the histories and partners they offer.
    PromptLines lines;
    std::string last_whisper_partner;
    std::vector<std::string> whisper_partners;  // newest last, at most kWhisperPartnerLimit; never stored
    std::uint64_t whisper_partner_index = 0;
    std::vector<std::string> whisper_history;
    std::uint64_t whisper_history_index = 0;
    std::string whisper_draft;
    std::vector<std::string> chat_history;  // at most kChatHistoryLimit
    std::uint64_t chat_history_index = 0;
    std::string chat_draft;
    std::vector<std::string> ignore_list;
    bool quit_prompt_open = false;
    bool reconnect_prompt_open = false;
    std::uint32_t reconnect_focus = 0;  // 0 Reconnect, 1 Leave
    // Byte positions, always on character boundaries, of the dialog's field that is typed into (the editor's
    // working text, the NPC answer); each line under the map keeps its own, so that a dialog's field over a line
    // leaves the line's caret where it was.
    std::uint64_t input_caret = 0;
    std::uint64_t input_anchor = 0;
    std::uint64_t input_cursor = 0;
    bool input_drag_selecting = false;

    // Logs, countdown and GUI text.
    std::vector<ChatLogEntry> chat_log;  // oldest first, at most kChatLogLimit
    std::uint64_t chat_log_scroll = 0;   // lines back from the newest
    bool chat_log_drag = false;
    std::int32_t chat_log_drag_offset = 0;
    std::vector<std::string> notice_log;  // display lines, oldest first, at most kNoticeLogLimit
    std::uint64_t notice_log_scroll = 0;
    bool notice_log_drag = false;
    std::int32_t notice_log_drag_offset = 0;
    bool timer_active = false;
    std::string gui_text;         // empty hides the panel
    std::uint8_t timer_mode = 3;  // 0..2 while running
    std::uint32_t timer_seconds = 0;
    std::uint64_t timer_start = 0;

    // Overlays in the map view.
    std::vector<SpeechBubble> speech_bubbles;  // changed through speech_bubbles.h, which keeps the index in step
    ArrivalIndex<std::uint32_t> speech_bubble_index;
    std::uint64_t speech_bubble_first_expiry = 0;  // no bubble expires before this tick
    std::vector<SDL_Rect> bubble_layout;           // rectangles of the bubbles drawn this frame
    NameTagList name_tags;                         // the name tags of the last frame
    std::vector<DamageNumber> damage_numbers;      // oldest first, at most kDamageNumberLimit

    std::array<InventorySlot, kSlotCount> inventory{};
    std::array<SpellSlot, kSlotCount> spells{};

    // Item, spell and target prompts.
    std::uint8_t throw_confirm_slot = 0;  // inventory slot awaiting the throw question; 0 none
    bool item_prompt_open = false;
    std::string item_prompt_template = "Pakai apa? [%s -?] ";
    bool unequip_prompt_open = false;
    bool emotion_prompt_open = false;
    std::string emotion_prompt_template = "Ekspresi apa? [a-%c ? ] ";
    std::uint8_t spell_target_slot = 0;  // spell slot waiting for a target; 0 none
    bool plain_target_prompt = false;
    std::string target_prompt_text;
    bool spell_prompt_open = false;
    std::string spell_prompt_template = "Pakai sihir apa? [%s ?] ";

    // NPC dialogs and merchants.
    std::uint32_t npc_id = 0;
    std::uint8_t npc_portrait_kind = 0;
    std::uint16_t npc_portrait_look = 0;
    std::uint8_t npc_portrait_colour = 0;
    bool npc_portrait_is_character = false;
    NpcPortraitAppearance npc_portrait_appearance;
    bool npc_dialog_has_nav = false;  // came from packet 0x30, answered with 0x3A
    bool npc_dialog_is_menu = false;
    bool npc_prev_enabled = false;
    bool npc_next_enabled = false;
    std::string npc_dialog_text;
    bool npc_question_repeated = false;
    std::vector<std::uint8_t> npc_last_packet;  // compared with the next dialog packet
    std::string npc_input_default;              // second text of the input dialog's packet
    std::string npc_input;
    std::int32_t npc_input_scroll = 0;
    std::vector<std::string> npc_menu_rows;  // menu options, or the names of the merchant rows
    std::vector<MerchantRow> merchant_rows;
    std::uint64_t npc_list_top = 0;
    bool npc_thumb_drag = false;  // the list's thumb, or the paper popup's
    std::int32_t npc_thumb_drag_offset = 0;
    std::int64_t npc_selected_row = -1;  // -1 none
    bool npc_reply_pending = false;
    std::uint8_t npc_reply_kind = 0;  // client opcode of the answer
    std::vector<std::uint8_t> npc_reply_payload;

    // Popup and paper texts.
    std::string popup_text;
    std::int32_t paper_columns = 20;
    std::int32_t paper_lines = 24;
    std::uint64_t popup_top_line = 0;
    mutable PopupTextCache popup_text_cache;  // wrapped lines and widest line, kept while the text stays

    std::vector<SpellDuration> spell_durations;

    // Item mix.
    std::vector<MixEntry> mix_items;    // at most kMixItemLimit
    std::vector<MixEntry> mix_request;  // handed to the frame loop to send
    bool mix_amount_open = false;
    std::uint8_t mix_amount_slot = 0;
    std::uint8_t mix_amount_max = 1;  // min(the slot's count, 255)
    std::string mix_amount_text;      // at most kMixAmountMaxDigits
    std::uint8_t mix_picker_row = 0;
    std::uint64_t mix_picker_top = 0;
    std::int64_t mix_selected_row = -1;  // -1 none

    // Refresh veil and server transfer (SDL ticks).
    std::uint64_t veil_start = 0;
    std::uint64_t veil_end = 0;
    bool veil_active = false;
    std::uint64_t transfer_start = 0;
    std::uint64_t transfer_end = 0;

    // World, minimap and world map.
    WorldView* world = nullptr;
    bool minimap_shown = false;
    std::int32_t minimap_zoom = 0;    // 0..3
    std::int32_t minimap_a_mode = 3;  // 0..3, cycled by the "A" button
    bool minimap_full_map = false;
    bool minimap_w_on = false;
    bool minimap_l_on = true;
    std::int32_t minimap_pointer_x = -1;
    std::int32_t minimap_pointer_y = -1;
    std::string world_map_name = "WM";  // "WM", "WM2" or "WM3"
    std::int32_t world_map_width = 1034;
    std::int32_t world_map_height = 850;
    std::vector<WorldMapDestination> world_map_destinations;
    std::uint64_t world_map_selected = 0;
    bool world_map_chosen = false;  // the selection was confirmed and waits for the frame loop
    float world_map_cursor_x = 0.0f;
    float world_map_cursor_y = 0.0f;
    float world_map_cursor_from_x = 0.0f;
    float world_map_cursor_from_y = 0.0f;
    float world_map_cursor_to_x = 0.0f;
    float world_map_cursor_to_y = 0.0f;
    std::uint64_t world_map_cursor_start = 0;
    std::uint64_t world_map_cursor_ms = 0;
    std::uint8_t world_map_cursor_frame = 2;  // facing; 2 once the marker has arrived
    bool world_map_cursor_moving = false;
};
