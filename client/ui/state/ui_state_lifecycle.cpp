#include "client/ui/state/ui_state_lifecycle.h"

#include <utility>

#include "client/ui/state/covered_dialog.h"
#include "common/ascii_case.h"

namespace {

// The control options stored in the player's file, with their saved copies, survive; the dialog state, the
// pending requests and the option rows that mirror the server go back to their defaults. Rows 7 (double click)
// and 10 (enter to talk) are the player's own and stay.
void KeepStoredControlOptions(ControlOptions& from, ControlOptions& to) {
    to.friend_names = std::move(from.friend_names);
    to.friend_names_saved = std::move(from.friend_names_saved);
    to.option_rows.double_click = from.option_rows.double_click;
    to.option_rows.enter_to_talk = from.option_rows.enter_to_talk;
    to.custom_options = from.custom_options;
    to.audio_effects = from.audio_effects;
    to.audio_effects_chosen = from.audio_effects_chosen;
    to.server_audio_effects = from.server_audio_effects;
    to.audio_music_quality = from.audio_music_quality;
    to.audio_source = from.audio_source;
    to.audio_mode = from.audio_mode;
    to.audio_effects_volume = from.audio_effects_volume;
    to.audio_music_volume = from.audio_music_volume;
    to.macros = std::move(from.macros);
    to.control_options_save_path = std::move(from.control_options_save_path);
    to.control_options_path = std::move(from.control_options_path);
    to.control_options_player = std::move(from.control_options_player);
    to.control_options_saved_text = std::move(from.control_options_saved_text);
    to.control_options_queued_text = std::move(from.control_options_queued_text);
    to.control_options_writer = std::move(from.control_options_writer);
    to.control_options_write_ticket = from.control_options_write_ticket;
    to.control_options_read_only = from.control_options_read_only;
    to.macros_saved = std::move(from.macros_saved);
    to.word_macros_saved = std::move(from.word_macros_saved);
    to.custom_options_saved = from.custom_options_saved;
    to.audio_effects_saved = from.audio_effects_saved;
    to.audio_music_quality_saved = from.audio_music_quality_saved;
    to.audio_effects_volume_saved = from.audio_effects_volume_saved;
    to.audio_music_volume_saved = from.audio_music_volume_saved;
    to.audio_source_saved = from.audio_source_saved;
    to.audio_mode_saved = from.audio_mode_saved;
    to.word_macros = std::move(from.word_macros);
    to.word_macros_initialised = from.word_macros_initialised;
}

// Moves what lives for the run from the live record into the fresh one. Every member not named here is state of
// the login that ended and keeps the fresh record's default, so a member added later is reset unless it is added
// here on purpose.
void KeepRunState(UiState& from, UiState& to) {
    to.market_window_exemption = from.market_window_exemption;
    to.market_popup_exemption = from.market_popup_exemption;
    to.legend_lines_other = from.legend_lines_other;
    to.legend_lines_scale = from.legend_lines_scale;

    to.image_cache = std::move(from.image_cache);
    to.side_panel_icons_hd = from.side_panel_icons_hd;
    to.legend_symbols_hd = from.legend_symbols_hd;
    to.item_icon_view = from.item_icon_view;
    to.item_tooltip_kind = from.item_tooltip_kind;
    to.item_tooltip_x = from.item_tooltip_x;
    to.item_tooltip_y = from.item_tooltip_y;

    to.digit_font_file = std::move(from.digit_font_file);
    to.interface_colours = from.interface_colours;
    to.digit_textures = from.digit_textures;
    from.digit_textures.fill(nullptr);
    to.damage_font = std::move(from.damage_font);
    from.damage_font.texture = nullptr;

    to.glyph_cache = std::move(from.glyph_cache);
    to.text_measurer = std::move(from.text_measurer);
    to.text_fitter = std::move(from.text_fitter);
    to.pointer_x = from.pointer_x;
    to.pointer_y = from.pointer_y;
    to.prompt_scroll_x = from.prompt_scroll_x;

    to.cursor_frame_count = from.cursor_frame_count;
    to.cursor_frame_ms = from.cursor_frame_ms;
    to.cursor_width = from.cursor_width;
    to.cursor_height = from.cursor_height;

    KeepStoredControlOptions(from.control_options, to.control_options);

    to.world = from.world;
    to.minimap_zoom = from.minimap_zoom;
    to.minimap_a_mode = from.minimap_a_mode;
    to.minimap_w_on = from.minimap_w_on;
    to.minimap_l_on = from.minimap_l_on;
}

// What the player composes and where it shows, listed once: the lines under the map with their texts, carets and
// what each was opened for, the dialogs with a field kept beneath another (an editor's words among them), the
// profile text, and the item mix with its amount. The friend list and the macros live in the stored options, which
// the run keeps anyway. Read to carry them over a logout reset and to empty them.
template <typename Visit>
void VisitComposedTexts(UiState& from, UiState& to, Visit visit) {
    visit(from.lines, to.lines);
    visit(from.covered_dialogs, to.covered_dialogs);
    visit(from.profile_edit_text, to.profile_edit_text);
    visit(from.mix_items, to.mix_items);
    visit(from.mix_amount_open, to.mix_amount_open);
    visit(from.mix_amount_slot, to.mix_amount_slot);
    visit(from.mix_amount_max, to.mix_amount_max);
    visit(from.mix_amount_text, to.mix_amount_text);
    visit(from.mix_picker_row, to.mix_picker_row);
    visit(from.mix_picker_top, to.mix_picker_top);
    visit(from.mix_selected_row, to.mix_selected_row);
}

constexpr auto kCarry = [](auto& from, auto& to) { to = std::move(from); };

void DiscardComposedTexts(UiState& ui) {
    UiState fresh;
    VisitComposedTexts(fresh, ui, kCarry);
    ui.composed_texts_owner.clear();
}

// What a lost connection leaves for the player's next game entry, moved into the fresh record.
void CarryComposedTexts(UiState& from, UiState& to) {
    KeepCoveredDialogOverLogout(from);
    to.composed_texts_owner = from.player_name.empty() ? from.composed_texts_owner : from.player_name;
    VisitComposedTexts(from, to, kCarry);
    // The answer line was asked for a spell of the connection that ended: it waits for that spell's next opening.
    if (to.lines.open == PromptLine::SpellAnswer) to.lines.open = PromptLine::None;
    to.lines.spell_slot = 0;
}

}  // namespace

void ReturnComposedTexts(UiState& ui) {
    const std::string& owner = ui.composed_texts_owner;
    if (!owner.empty() && !EqualsIgnoringAsciiCase(owner, ui.player_name)) DiscardComposedTexts(ui);
    ui.composed_texts_owner.clear();
    ReturnCoveredDialog(ui);
}

void InitUiState(UiState& ui) {
    ui = UiState{};
}

void ResetAccountState(UiState& ui, LogoutReason reason) {
    UiState fresh;
    KeepRunState(ui, fresh);
    if (reason == LogoutReason::Lost) CarryComposedTexts(ui, fresh);
    ui = std::move(fresh);

    // The preview samples of the defaults never survive a logout.
    ui.vita = 0;
    ui.vita_max = 0;
    ui.magic = 0;
    ui.magic_max = 0;
    ui.exp = 0;
    ui.gold = 0;
    ui.level = 0;
    ui.attribute_2 = 0;
    ui.attribute_3 = 0;
    ui.attribute_4 = 0;
    ui.nation = 0;
    ui.totem = 4;
    ui.vita_ratio = 0.0;
    ui.magic_ratio = 0.0;
    ui.player_name.clear();
    ui.map_name.clear();
}
