/*
 * Checks which parts of a UiState return to their defaults and which survive when a login ends. A
 * table pairs each listed member with a setter, a test for its default and the resets it outlives.
 * The main test runs all setters on one record, resets it once and judges every entry by that
 * rule, then repeats this for the other logout reason. Defaults are mostly read from one shared
 * constant record, while the status block is checked by hand because it must end at zeroes.
 * Smaller tests cover the prompt line of a spell, the cached texture handles and the full return
 * to defaults through InitUiState.
 */
#include "client/ui/state/ui_state_lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/archives/background_writer.h"
#include "client/ui/state/prompt_line_texts.h"

namespace {

// Builds the reference record on the first call and hands out the same one afterwards. It is
// returned by const reference because UiState cannot be copied, and because a change to it would
// shift the default that the value entries compare against.
const UiState& Fresh() {
    static const UiState fresh;
    return fresh;
}

// Which resets a member outlives: none (the state of the login), every one (what lives for the run), or a lost
// connection's (what the player composes, for that player's next game entry).
enum class Outlives { None, Every, Lost };

// One member of the record: how a test moves it away from its default, and whether a reset left it as it should
// (back at the fresh record's value, or still at the set value where it outlives the reset).
struct Member {
    // Points at a string literal, so nothing has to own or free it. It appears only in failure
    // messages, where it tells which entry of the long table went wrong.
    const char* name;
    // Must leave the member at a value for which at_default returns false. The main test asserts
    // this right after the call, because a setter that changed nothing would let a cleared member
    // pass without any reset.
    std::function<void(UiState&)> set;
    // Answers only whether the member is at its default. Survival is therefore read as "not at the
    // default", and the same function serves cleared and kept members.
    std::function<bool(const UiState&)> at_default;
    // Together with the logout reason this gives the expected outcome: None is cleared for both
    // reasons, Every is kept for both, and Lost is kept for LogoutReason::Lost but cleared for
    // LogoutReason::Left.
    Outlives outlives;
};

// Builds an entry for a member that can be assigned and compared with ==. The value is variadic
// because the preprocessor splits at commas inside braces: EquipmentLooks{1, 2, 3, 4, 5} arrives
// as five arguments, and __VA_ARGS__ puts them back together with their commas. The member may be
// a dotted path such as exchange.partner_id, which works both as an access on u and as the entry's
// name.
#define MEMBER_VALUE(member, outlives, ...)                                                                            \
    Member {                                                                                                           \
#member, [](UiState &                                                                                          \
                    u) { u.member = __VA_ARGS__; }, [](const UiState& u) { return u.member == Fresh().member; },       \
                                                                                                              outlives \
    }
// Builds an entry for a container by appending one default-constructed element. It asks only for
// empty(), so the element type needs no == operator, but it does need a default constructor. The
// fresh record is not consulted: the default of a member listed this way is taken to be empty.
#define MEMBER_LIST(member, outlives)                                                                                 \
    Member {                                                                                                          \
#member,                                                                                                      \
            [](UiState & u) { u.member.emplace_back(); }, [](const UiState& u) { return u.member.empty(); }, outlives \
    }
// For members that must be cleared whatever the logout reason. The value has to differ from the
// default, which is not always zero or false: a flag that starts as true is listed with false.
#define RESET(member, ...) MEMBER_VALUE(member, Outlives::None, __VA_ARGS__)
#define RESET_LIST(member) MEMBER_LIST(member, Outlives::None)
// For members that must keep their changed value over both a lost connection and the player's own
// logout.
#define KEEP(member, ...) MEMBER_VALUE(member, Outlives::Every, __VA_ARGS__)
#define KEEP_LIST(member) MEMBER_LIST(member, Outlives::Every)
// For members whose outcome depends on the reason. For example, mix_amount_slot is set to 2, must
// still be off its default after LogoutReason::Lost, and must be back at it after
// LogoutReason::Left.
#define COMPOSED(member, ...) MEMBER_VALUE(member, Outlives::Lost, __VA_ARGS__)
#define COMPOSED_LIST(member) MEMBER_LIST(member, Outlives::Lost)

// Every member of UiState, each in exactly one of the two groups: the state of the login that ended, and what lives
// for the run, with what the player composes (kept for that player's next game entry). A member added to the record
// belongs here too.
std::vector<Member> Members() {
    // The setters run in this order on one record, so a later one must not undo an earlier one.
    // Nested records are listed field by field because their fields can fall into different
    // groups: lines.spell_slot is cleared while lines.open is composed, and control_options mixes
    // cleared and lasting fields. Entries written out as Member cover what the macros don't fit,
    // such as one slot of an array, a function object or a pointer. lines.open is set to Whisper
    // because a lost connection closes a SpellAnswer line, which would break the rule for composed
    // members.
    return {
        // State of the login that ended.
        RESET(market_open, true),
        RESET(editor_body_top_line, 3),
        RESET(editor_field_scroll_x, 4),
        RESET(editor_scroll_pending, false),
        RESET(text_view_drag, 2),
        RESET(text_view_drag_offset, 5),
        RESET_LIST(legend_lines),
        RESET(legend_lines_dirty, false),
        RESET(mail_flags, kMailUnread),
        RESET(item_tooltip_open, true),
        RESET(item_tooltip_text, "Pedang"),
        RESET(profile_is_other, true),
        RESET(profile_player_id, 7u),
        RESET(requested_profile_id, 7u),
        RESET(profile_can_invite, true),
        RESET(profile_can_exchange, true),
        RESET(profile_name, "Wulan"),
        RESET(profile_clan, "Klan"),
        RESET(profile_line_2, "x"),
        RESET(profile_title, "x"),
        RESET(profile_class, "x"),
        RESET(profile_equipment_text, "x"),
        RESET(profile_extra, std::vector<std::uint8_t>{1}),
        RESET(profile_text, "x"),
        RESET_LIST(profile_legends),
        RESET(own_clan, "x"),
        RESET(own_line_2, "x"),
        RESET(own_title, "x"),
        RESET(own_class, "x"),
        RESET(own_equipment_text, "x"),
        RESET(equipment_text_top_line, 2),
        RESET(equipment_text_drag, true),
        RESET(equipment_text_drag_offset, 2),
        RESET(status_text, "x"),
        RESET(status_text_top_line, 2),
        RESET(status_text_drag, true),
        RESET(status_text_drag_offset, 2),
        RESET(status_value_1, -2),
        RESET(status_value_2, 2),
        RESET(status_value_3, 2),
        RESET(status_value_4, 2u),
        RESET(own_can_invite, true),
        RESET(own_can_exchange, true),
        RESET(exchange.partner_id, 9u),
        RESET(exchange.partner_name, "x"),
        RESET(exchange.partner_value, 9),
        RESET_LIST(exchange.own_items),
        RESET_LIST(exchange.partner_items),
        RESET(exchange.own_gold, 9u),
        RESET(exchange.partner_gold, 9u),
        RESET_LIST(exchange.steps),
        RESET_LIST(exchange.unanswered_cancels),
        RESET(exchange_picker_row, 2),
        RESET(exchange_picker_top, 2),
        RESET(exchange_amount_slot, 2),
        RESET(exchange_amount_max, 2u),
        RESET(exchange_amount_text, "5"),
        RESET(exchange_amount_is_gold, true),
        RESET(exchange.confirmed, true),
        RESET(exchange.locked, true),
        RESET_LIST(own_legends),
        RESET(legend_top_line, 2),
        RESET(legend_drag, true),
        RESET(legend_drag_offset, 2),
        RESET(preview_armour, 2),
        RESET(preview_armour_dye, 2),
        RESET(preview_look_3, 2),
        RESET(preview_look_4, 2u),
        RESET(preview_look_5, 2),
        RESET(preview_look_6, 2),
        RESET(preview_look_7, 2u),
        RESET(preview_look_8, 2),
        RESET(preview_look_9, 2u),
        RESET(own_equipment_looks, EquipmentLooks{1, 2, 3, 4, 5}),
        RESET(own_equipment_colours, EquipmentColours{1, 2, 3, 4, 5}),
        RESET(profile_equipment_looks, EquipmentLooks{1, 2, 3, 4, 5}),
        RESET(profile_equipment_colours, EquipmentColours{1, 2, 3, 4, 5}),
        RESET(player_x, 12),
        RESET(player_y, 34),
        RESET(side_panel_mode, SidePanelMode::Legends),
        RESET(dialog_kind, DialogKind::UserList),
        RESET(item_page, 1),
        RESET(spell_page, 1),
        RESET(item_page_count, 3),
        RESET(spell_page_count, 3),
        RESET(dialog_x, 5),
        RESET(dialog_y, 5),
        RESET(dialog_grab_x, 5),
        RESET(dialog_grab_y, 5),
        RESET(dialog_dragging, true),
        RESET(pressed_dialog_command, DialogCommand::Close),
        RESET_LIST(user_list),
        RESET(user_list_total, 5),
        RESET(user_list_second_count, 5),
        RESET(user_list_filters, std::vector<std::uint8_t>{1}),
        RESET(user_list_filter_index, 1),
        RESET(user_list_column_top, {1, 2, 3, 4, 5}),
        RESET(user_list_sort_by_name, true),
        RESET_LIST(board_rows),
        RESET(board_selected_row, 2),
        RESET(board_id, 2),
        RESET(board_post_id, 2),
        RESET(board_list_flag, 2),
        RESET(board_title, "x"),
        RESET(editor_board_id, 2),
        RESET(editor_board_title, "x"),
        COMPOSED_LIST(covered_dialogs),
        RESET(post_title, "x"),
        RESET(post_author, "x"),
        RESET(post_text, "x"),
        RESET(post_number_a, 2),
        RESET(post_number_b, 2),
        RESET(board_request_type, 2),
        RESET(board_request_board, 2),
        RESET(board_request_post, 2),
        RESET(board_request_flag, 0),
        RESET(board_page_requested, true),
        RESET(board_more_pages, true),
        RESET(board_page_index, 2),
        RESET_LIST(board_page_history),
        RESET(board_list_top, 2),
        RESET(post_top_line, 2),
        RESET(post_selection_start, 2),
        RESET(post_selection_end, 2),
        RESET(post_selection_dragging, true),
        RESET(editor_button_focus, 2),
        RESET(delete_confirm_open, true),
        RESET(delete_confirm_board, 2),
        RESET(delete_confirm_post, 2),
        RESET(board_notice_text, "x"),
        RESET(editor_focus_field, 2),
        RESET(editor_is_mail, true),
        RESET(editor_recipient, "x"),
        RESET(editor_title, "x"),
        RESET(editor_body, "x"),
        RESET(editor_edit_text, "x"),
        RESET(control_options.friend_focus, 3),
        RESET(control_options.friends_changed, true),
        RESET(control_options.option_rows.music, false),
        RESET(control_options.option_rows.sound_effects, false),
        RESET(control_options.option_rows.server_option_5, false),
        RESET(control_options.option_rows.server_option_6, false),
        RESET(control_options.option_rows.switch_4, false),
        RESET(control_options.option_rows.server_option_4, false),
        RESET(control_options.option_rows.switch_8, false),
        RESET(control_options.option_rows.switch_9, false),
        RESET(control_options.option_rows.switch_11, false),
        RESET(control_options.custom_options_changed, true),
        RESET(control_options.pending_option_request, 13),
        RESET(control_options.sound_settings_changed, true),
        RESET(control_options.server_options_received, true),
        RESET(control_options.sound_restart, 2),
        RESET(control_options.volume_slider_drag, 1u),
        RESET(settings_focus, 2),
        COMPOSED(profile_edit_text, "x"),
        RESET(profile_text_submit, true),
        COMPOSED(lines.open, PromptLine::Whisper),
        Member{"lines.records",
               [](UiState& u) {
                   // Fills all six fields of every record, so the check after a logout also
                   // notices a single record or a single field that was left behind.
                   for (PromptLineRecord& line : u.lines.records) line = {"x", "x", "x", 1, 1, 1};
               },
               [](const UiState& u) {
                   // Counts as default only when every record is blank in all six fields. After
                   // the player's own logout this must hold for the whole set, and one leftover
                   // caret in one line is enough to fail it.
                   return std::all_of(u.lines.records.begin(), u.lines.records.end(), [](const PromptLineRecord& line) {
                       return line.text.empty() && line.subject.empty() && line.question.empty() && line.caret == 0 &&
                              line.anchor == 0 && line.cursor == 0;
                   });
               },
               Outlives::Lost},
        COMPOSED_LIST(lines.kept),
        RESET(lines.spell_slot, 2),
        COMPOSED(lines.ignore_menu_stage, 2),
        COMPOSED(lines.ignore_menu_action, 0),
        RESET(last_whisper_partner, "x"),
        RESET(whisper_partners, std::vector<std::string>{"x"}),
        RESET(whisper_partner_index, 1),
        COMPOSED(lines.whisper_prefilled, true),
        RESET(whisper_history, std::vector<std::string>{"x"}),
        RESET(whisper_history_index, 1),
        RESET(whisper_draft, "x"),
        RESET(quit_prompt_open, true),
        RESET(reconnect_prompt_open, true),
        RESET(reconnect_focus, 1u),
        RESET(input_caret, 1),
        RESET(input_anchor, 1),
        RESET(input_cursor, 1),
        RESET(input_drag_selecting, true),
        RESET(chat_history, std::vector<std::string>{"x"}),
        RESET(chat_history_index, 1),
        RESET(chat_draft, "x"),
        RESET(ignore_list, std::vector<std::string>{"x"}),
        RESET_LIST(chat_log),
        RESET(chat_log_scroll, 2),
        RESET(chat_log_drag, true),
        RESET(chat_log_drag_offset, 2),
        RESET(notice_log, std::vector<std::string>{"x"}),
        RESET(notice_log_scroll, 2),
        RESET(notice_log_drag, true),
        RESET(notice_log_drag_offset, 2),
        RESET(timer_active, true),
        RESET(gui_text, "x"),
        RESET(timer_mode, 1),
        RESET(timer_seconds, 2u),
        RESET(timer_start, 2),
        RESET_LIST(speech_bubbles),
        RESET_LIST(bubble_layout),
        RESET_LIST(damage_numbers),
        Member{"inventory",
               [](UiState& u) {
                   // One slot stands for the whole inventory, and both fields must be cleared for
                   // it to count as default. An empty slot is not all zeroes, since its amount is
                   // 1 in a fresh record, so the check looks at just the two fields set here.
                   u.inventory[51].used = true;
                   u.inventory[51].name = "x";
               },
               [](const UiState& u) { return !u.inventory[51].used && u.inventory[51].name.empty(); }, Outlives::None},
        Member{"spells",
               [](UiState& u) {
                   // One slot stands for all spells. A fresh slot has kind 0, so 2 marks it as
                   // changed, and the entry is back at its default only when both the flag and the
                   // kind are cleared.
                   u.spells[0].used = true;
                   u.spells[0].kind = 2;
               },
               [](const UiState& u) { return !u.spells[0].used && u.spells[0].kind == 0; }, Outlives::None},
        RESET(throw_confirm_slot, 2),
        RESET(item_prompt_open, true),
        RESET(item_prompt_template, "x"),
        RESET(unequip_prompt_open, true),
        RESET(emotion_prompt_open, true),
        RESET(emotion_prompt_template, "x"),
        RESET(spell_target_slot, 2),
        RESET(plain_target_prompt, true),
        RESET(target_prompt_text, "x"),
        RESET(spell_prompt_open, true),
        RESET(spell_prompt_template, "x"),
        RESET(npc_id, 2u),
        RESET(npc_portrait_kind, 2),
        RESET(npc_portrait_look, 2),
        RESET(npc_portrait_colour, 2),
        RESET(npc_portrait_is_character, true),
        Member{"npc_portrait_appearance", [](UiState& u) { u.npc_portrait_appearance.shield = 4; },
               [](const UiState& u) { return u.npc_portrait_appearance.shield == -1; }, Outlives::None},
        RESET(npc_dialog_has_nav, true),
        RESET(npc_dialog_is_menu, true),
        RESET(npc_prev_enabled, true),
        RESET(npc_next_enabled, true),
        RESET(npc_dialog_text, "x"),
        RESET(npc_question_repeated, true),
        RESET(npc_last_packet, std::vector<std::uint8_t>{1}),
        RESET(npc_input_default, "x"),
        RESET(npc_input, "x"),
        RESET(npc_input_scroll, 2),
        RESET(npc_menu_rows, std::vector<std::string>{"x"}),
        RESET_LIST(merchant_rows),
        RESET(npc_list_top, 2),
        RESET(npc_thumb_drag, true),
        RESET(npc_thumb_drag_offset, 2),
        RESET(npc_selected_row, 2),
        RESET(npc_reply_pending, true),
        RESET(npc_reply_kind, 0x39),
        RESET(npc_reply_payload, std::vector<std::uint8_t>{1}),
        RESET(popup_text, "x"),
        RESET(paper_columns, 2),
        RESET(paper_lines, 2),
        RESET(popup_top_line, 2),
        RESET_LIST(spell_durations),
        COMPOSED_LIST(mix_items),
        RESET_LIST(mix_request),
        COMPOSED(mix_amount_open, true),
        COMPOSED(mix_amount_slot, 2),
        COMPOSED(mix_amount_max, 2),
        COMPOSED(mix_amount_text, "2"),
        COMPOSED(mix_picker_row, 2),
        COMPOSED(mix_picker_top, 2),
        COMPOSED(mix_selected_row, 2),
        RESET(veil_start, 2),
        RESET(veil_end, 2),
        RESET(veil_active, true),
        RESET(transfer_start, 2),
        RESET(transfer_end, 2),
        RESET(minimap_shown, true),
        RESET(minimap_full_map, true),
        RESET(minimap_pointer_x, 2),
        RESET(minimap_pointer_y, 2),
        RESET(world_map_name, "WM3"),
        RESET(world_map_width, 640),
        RESET(world_map_height, 480),
        RESET_LIST(world_map_destinations),
        RESET(world_map_selected, 1),
        RESET(world_map_chosen, true),
        RESET(world_map_cursor_x, 1.0f),
        RESET(world_map_cursor_y, 1.0f),
        RESET(world_map_cursor_from_x, 1.0f),
        RESET(world_map_cursor_from_y, 1.0f),
        RESET(world_map_cursor_to_x, 1.0f),
        RESET(world_map_cursor_to_y, 1.0f),
        RESET(world_map_cursor_start, 1),
        RESET(world_map_cursor_ms, 1),
        RESET(world_map_cursor_frame, 1),
        RESET(world_map_cursor_moving, true),

        // What lives for the run.
        Member{"market_window_exemption", [](UiState& u) { u.market_window_exemption.first_queued_text = 4; },
               [](const UiState& u) { return u.market_window_exemption.first_queued_text == 0; }, Outlives::Every},
        Member{"market_popup_exemption", [](UiState& u) { u.market_popup_exemption.rect.w = 4; },
               [](const UiState& u) { return u.market_popup_exemption.rect.w == 0; }, Outlives::Every},
        KEEP(legend_lines_other, true),
        KEEP(legend_lines_scale, 2.0f),
        Member{"image_cache",
               [](UiState& u) {
                   // Indexing a missing key inserts a default-constructed entry. That alone makes
                   // the table non-empty, which is what the check looks for, so no image has to be
                   // loaded.
                   u.image_cache.image_sets["BUTT001"];
                   u.image_cache.named_images["LOGIN_TITLE"];
               },
               [](const UiState& u) { return u.image_cache.image_sets.empty() && u.image_cache.named_images.empty(); },
               Outlives::Every},
        KEEP(side_panel_icons_hd, true),
        KEEP(legend_symbols_hd, true),
        KEEP(item_icon_view, true),
        KEEP(item_tooltip_kind, 2),
        KEEP(item_tooltip_x, 2),
        KEEP(item_tooltip_y, 2),
        KEEP(digit_font_file, std::vector<std::uint8_t>(kDigitFontBytes, 1)),
        Member{"interface_colours", [](UiState& u) { u.interface_colours[5] = 0xFF0000FFu; },
               [](const UiState& u) { return u.interface_colours[5] == 0; }, Outlives::Every},
        Member{"damage_font",
               [](UiState& u) {
                   // The width and one glyph's advance stand for the font data. Both start at
                   // zero, and no texture is needed here because the handle is covered by the test
                   // of the caches further down.
                   u.damage_font.width = 256;
                   u.damage_font.glyphs[3].advance = 4.0f;
               },
               [](const UiState& u) { return u.damage_font.width == 0 && u.damage_font.glyphs[3].advance == 0.0f; },
               Outlives::Every},
        Member{"glyph_cache",
               [](UiState& u) {
                   // Touches each kind of content the cache holds: flags, a scale, a width table,
                   // raw font bytes, an array element and two queues. None of it may go back to
                   // its default when a login ends.
                   u.glyph_cache.hd_text_pass = true;
                   // The default scale is 1.0 and not zero, so the changed value has to be
                   // something other than 1.0.
                   u.glyph_cache.ui_scale = 2.0f;
                   u.glyph_cache.text_widths["k"] = 3;
                   u.glyph_cache.bitmap_font_file.assign(8, 1);
                   u.glyph_cache.bitmap_glyph_widths[65] = 7;
                   u.glyph_cache.queued_texts.emplace_back();
                   u.glyph_cache.occluders.emplace_back();
               },
               [](const UiState& u) {
                   // Each field is compared with its own default because these defaults are not
                   // uniform: the scale is expected at 1.0, the containers empty and the glyph
                   // width at 0.
                   const GlyphFontCache& g = u.glyph_cache;
                   return !g.hd_text_pass && g.ui_scale == 1.0f && g.text_widths.empty() &&
                          g.bitmap_font_file.empty() && g.bitmap_glyph_widths[65] == 0 && g.queued_texts.empty() &&
                          g.occluders.empty();
               },
               Outlives::Every},
        Member{"text_measurer",
               [](UiState& u) { u.text_measurer = [](UiState&, std::string_view, std::int32_t, bool) { return 1; }; },
               [](const UiState& u) { return !u.text_measurer; }, Outlives::Every},
        Member{"text_fitter",
               [](UiState& u) {
                   // Two std::function objects cannot be compared with each other, so the check
                   // only asks whether one is stored. The lambda is a stand-alone filler that fits
                   // the signature; its result plays no part in the test.
                   u.text_fitter = [](UiState&, std::string_view, std::int32_t, bool, std::int32_t) {
                       // The explicit type makes the lambda return std::size_t, where a plain 0
                       // would make it return int.
                       return std::size_t{0};
                   };
               },
               [](const UiState& u) { return !u.text_fitter; }, Outlives::Every},
        KEEP(pointer_x, 40),
        KEEP(pointer_y, 40),
        KEEP(prompt_scroll_x, 3),
        KEEP(cursor_frame_count, 4),
        KEEP(cursor_frame_ms, 50),
        KEEP(cursor_width, 32),
        KEEP(cursor_height, 32),
        Member{"control_options.friend_names", [](UiState& u) { u.control_options.friend_names[19] = "Sari"; },
               [](const UiState& u) { return u.control_options.friend_names[19].empty(); }, Outlives::Every},
        Member{"control_options.friend_names_saved",
               [](UiState& u) { u.control_options.friend_names_saved[0] = "Sari"; },
               [](const UiState& u) { return u.control_options.friend_names_saved[0].empty(); }, Outlives::Every},
        KEEP(control_options.option_rows.double_click, false),
        KEEP(control_options.option_rows.enter_to_talk, false),
        KEEP(control_options.custom_options, CustomOptionFlags{true, false, false, false, false, false, false}),
        KEEP(control_options.audio_effects, false),
        KEEP(control_options.audio_effects_chosen, true),
        KEEP(control_options.server_audio_effects, false),
        KEEP(control_options.audio_music_quality, 1),
        KEEP(control_options.audio_source, 1),
        KEEP(control_options.audio_mode, 3),
        KEEP(control_options.audio_effects_volume, 100),
        KEEP(control_options.audio_music_volume, 100),
        Member{"control_options.macros", [](UiState& u) { u.control_options.macros[0] = "z"; },
               [](const UiState& u) { return u.control_options.macros[0] == "a"; }, Outlives::Every},
        KEEP(control_options.control_options_save_path, "players/a/control_options.ini"),
        KEEP(control_options.control_options_path, "control_options.ini"),
        KEEP(control_options.control_options_player, "sari"),
        KEEP(control_options.control_options_saved_text, "friend1=Sari\n"),
        KEEP(control_options.control_options_queued_text, "friend1=Sari\n"),
        Member{"control_options.control_options_writer",
               [](UiState& u) { u.control_options.control_options_writer = std::make_shared<BackgroundWriter>(); },
               [](const UiState& u) { return u.control_options.control_options_writer == nullptr; }, Outlives::Every},
        KEEP(control_options.control_options_write_ticket, 7),
        KEEP(control_options.control_options_read_only, true),
        Member{"control_options.macros_saved", [](UiState& u) { u.control_options.macros_saved[1] = "q"; },
               [](const UiState& u) { return u.control_options.macros_saved[1].empty(); }, Outlives::Every},
        Member{"control_options.word_macros_saved", [](UiState& u) { u.control_options.word_macros_saved[1] = "q"; },
               [](const UiState& u) { return u.control_options.word_macros_saved[1].empty(); }, Outlives::Every},
        KEEP(control_options.custom_options_saved, CustomOptionFlags{true, false, false, false, false, false, false}),
        KEEP(control_options.audio_effects_saved, false),
        KEEP(control_options.audio_music_quality_saved, 1),
        KEEP(control_options.audio_effects_volume_saved, 100),
        KEEP(control_options.audio_music_volume_saved, 100),
        KEEP(control_options.audio_source_saved, 1),
        KEEP(control_options.audio_mode_saved, 3),
        Member{"control_options.word_macros", [](UiState& u) { u.control_options.word_macros[9] = "Sampai jumpa"; },
               [](const UiState& u) { return u.control_options.word_macros[9].empty(); }, Outlives::Every},
        KEEP(control_options.word_macros_initialised, true),
        Member{"world", [](UiState& u) { u.world = reinterpret_cast<WorldView*>(&u); },
               [](const UiState& u) { return u.world == nullptr; }, Outlives::Every},
        KEEP(minimap_zoom, 2),
        KEEP(minimap_a_mode, 1),
        KEEP(minimap_w_on, true),
        KEEP(minimap_l_on, false),
    };
}

#undef RESET
#undef RESET_LIST
#undef KEEP
#undef KEEP_LIST
#undef COMPOSED
#undef COMPOSED_LIST
#undef MEMBER_VALUE
#undef MEMBER_LIST

// The reset's reason decides what the player composed: a lost connection keeps it for that player, the player's
// own logout ends it with the session.
TEST(ResetAccountState, ResetsTheLoginKeepsWhatLivesForTheRunAndTheTextsOnlyOverALostConnection) {
    // Both reasons run through the same table, each with a new record, so nothing kept by the
    // first round can colour the second.
    for (const LogoutReason reason : {LogoutReason::Lost, LogoutReason::Left}) {
        // Adds the reason to every failure message of the round, since the same member names are
        // checked twice.
        SCOPED_TRACE(reason == LogoutReason::Lost ? "lost" : "left");
        const std::vector<Member> members = Members();
        UiState ui;
        // All members are changed before the single reset. That way one call is judged against the
        // whole record, including members from different groups that sit side by side in the same
        // nested struct.
        for (const Member& member : members) {
            member.set(ui);
            // ASSERT leaves the test function at once, so neither the reset nor the second reason
            // is tried with a faulty table. Without this check, a value equal to the default would
            // make a cleared member pass even if the reset never touched it.
            ASSERT_FALSE(member.at_default(ui)) << member.name << " was not moved away from its default";
        }
        // The status block is left out of the table because its expected value after a reset is
        // zero, whereas a fresh record starts with sample values. Comparing with the fresh record
        // would ask for the wrong result here.
        ui.vita = ui.vita_max = ui.magic = ui.magic_max = ui.exp = ui.gold = 77;
        ui.level = ui.attribute_2 = ui.attribute_3 = ui.attribute_4 = ui.nation = 2;
        // Any value other than 4 would do. Starting from 4 would hide a reset that leaves the
        // member alone, since 4 is what is expected afterwards.
        ui.totem = 1;
        ui.vita_ratio = ui.magic_ratio = 0.5;

        // Everything above prepares the record for this one call, and everything below reads its
        // result. The table is not rebuilt in between, so the same entries that made the changes
        // also judge them.
        ResetAccountState(ui, reason);

        for (const Member& member : members) {
            // Three entries show the rule. For market_open (None) kept is false for both reasons,
            // for pointer_x (Every) it is true for both, and for mix_amount_slot (Lost) it is true
            // for a lost connection and false when the player left.
            const bool kept = member.outlives == Outlives::Every ||
                              (member.outlives == Outlives::Lost && reason == LogoutReason::Lost);
            // Compares the two booleans so that both directions are covered: a member that should
            // be cleared but was kept fails, and so does one that should be kept but was cleared.
            // EXPECT lets the loop go on, so one run reports every wrong member.
            EXPECT_EQ(member.at_default(ui), !kept)
                << member.name << (kept ? " should have survived the reset" : " should be back at its default");
        }
        // The status block shows zeroes, not the preview samples, and no name.
        for (const std::uint64_t value : {ui.vita, ui.vita_max, ui.magic, ui.magic_max, ui.exp, ui.gold}) {
            EXPECT_EQ(value, 0u);
        }
        for (const std::uint8_t value : {ui.level, ui.attribute_2, ui.attribute_3, ui.attribute_4, ui.nation}) {
            EXPECT_EQ(value, 0);
        }
        // The one status member that does not end at zero. Its default in a new record is 4 as
        // well, as the InitUiState test shows.
        EXPECT_EQ(ui.totem, 4);
        // EXPECT_EQ compares doubles exactly, so a ratio that is merely close to zero fails. The
        // bars have to be empty together with the zero values they stand for.
        EXPECT_EQ(ui.vita_ratio, 0.0);
        EXPECT_EQ(ui.magic_ratio, 0.0);
        // Neither name is changed before the reset, so these two checks start from whatever a new
        // record holds and require that nothing of it is shown afterwards.
        EXPECT_TRUE(ui.player_name.empty());
        EXPECT_TRUE(ui.map_name.empty());
    }
}

// A spell's answer was asked for a spell of the connection that ended: the line closes over it, and the answer
// waits with its spell; every other line comes back open as it was.
TEST(ResetAccountState, ALostConnectionClosesASpellsAnswerLineAndKeepsItsAnswer) {
    // The second line is the control case: it goes through the same steps and must stay open,
    // which shows that the closing is tied to the spell's answer and not to a lost connection as
    // such.
    for (const PromptLine line : {PromptLine::SpellAnswer, PromptLine::Say}) {
        UiState ui;
        ui.lines.open = line;
        ui.lines.spell_slot = 2;
        // The first three values are the text, the subject and the question of the line. Only the
        // text and the subject are checked after the reset.
        LineRecord(ui.lines, line) = {"u", "Teleportasi", "Ke mana? ", 1, 1, 1};
        ResetAccountState(ui, LogoutReason::Lost);
        // With SpellAnswer open the reset must leave None, and with Say open it must leave Say.
        EXPECT_EQ(ui.lines.open, line == PromptLine::SpellAnswer ? PromptLine::None : line);
        // The slot goes from 2 to 0 in both rounds, even when the open line had nothing to do with
        // a spell.
        EXPECT_EQ(ui.lines.spell_slot, 0);
        // The text is looked up by the line passed in and not by the open one, so it can still be
        // read in the round where the line has been closed.
        EXPECT_EQ(LineText(ui, line), "u");
        EXPECT_EQ(LineRecord(ui.lines, line).subject, "Teleportasi");
    }
}

// The table only shows that the caches are not empty after a reset. Here the individual handles
// are followed, so a cache that was emptied and filled again with other textures would fail.
TEST(ResetAccountState, KeepsTheVeryTexturesAndBanksOfTheCaches) {
    // A reset must not force a reload: the texture handles and decoded data move over as they are.
    UiState ui;
    // A made-up, non-null address that the test only compares. No renderer or real texture is
    // involved, and a handle that was cleared or replaced no longer matches it.
    auto* const marker = reinterpret_cast<SDL_Texture*>(0x10);
    ui.image_cache.image_sets["BUTT001"].frame_textures[3] = marker;
    ui.image_cache.named_images["LOGIN_TITLE"].texture = marker;
    // The key packs its three numbers into one 64-bit value. By the layout pinned in the other
    // test, 0, 1 and 2 give 0x0000000100000002, and the check below builds the same key again.
    ui.image_cache.item_icon_textures[MakeItemIconKey(0, 1, 2)] = marker;
    ui.digit_textures[29] = marker;
    ui.damage_font.texture = marker;
    ui.glyph_cache.bitmap_glyph_textures[65] = marker;
    ui.glyph_cache.rendered_texts["regular:7:Halo"].texture = marker;
    // Stores a null font on purpose, so that no font has to be opened. Only the presence of the
    // key 7 matters, which is why it is counted below and not compared by value.
    ui.glyph_cache.fonts_by_height[7] = nullptr;

    ResetAccountState(ui, LogoutReason::Lost);

    // at() throws for a missing key, so a lost entry fails the test. Indexing with [] would insert
    // an empty entry instead and hide that the original was gone.
    EXPECT_EQ(ui.image_cache.image_sets.at("BUTT001").frame_textures.at(3), marker);
    EXPECT_EQ(ui.image_cache.named_images.at("LOGIN_TITLE").texture, marker);
    EXPECT_EQ(ui.image_cache.item_icon_textures.at(MakeItemIconKey(0, 1, 2)), marker);
    EXPECT_EQ(ui.digit_textures[29], marker);
    EXPECT_EQ(ui.damage_font.texture, marker);
    EXPECT_EQ(ui.glyph_cache.bitmap_glyph_textures[65], marker);
    EXPECT_EQ(ui.glyph_cache.rendered_texts.at("regular:7:Halo").texture, marker);
    EXPECT_EQ(ui.glyph_cache.fonts_by_height.count(7), 1u);
}

// InitUiState goes further than ResetAccountState: word_macros_initialised survives both kinds of
// logout in the table above, but must be cleared here. The three changed members stand for the
// whole record.
TEST(InitUiState, PutsARecordAtItsDefaults) {
    UiState ui;
    ui.player_name = "Sari";
    ui.control_options.word_macros_initialised = true;
    ui.dialog_kind = DialogKind::Options;
    InitUiState(ui);
    // Compared with the fresh record and not with an empty string, because this call restores the
    // defaults, while a logout has to leave the name empty.
    EXPECT_EQ(ui.player_name, Fresh().player_name);
    EXPECT_FALSE(ui.control_options.word_macros_initialised);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    // Not changed beforehand, so this pins the default itself, the same 4 that the logout test
    // expects after a reset.
    EXPECT_EQ(ui.totem, 4);
}

}  // namespace
