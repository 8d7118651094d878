/*
 * Gives callers narrow access to a UiState record that they own and pass in; the one object kept
 * here is a constant empty string. Much of it reads or sets a field as it stands, while the
 * remaining functions combine fields: the dialog kind, the open prompt line, the keyboard field or
 * the flag that tells another player's profile from the own one. The Take functions hand out a
 * pending value and clear it in the same call, so asking again yields nothing until it is set
 * anew. Results returned by reference or pointer are not copies, so they follow later changes to
 * the record.
 */
#include "client/ui/state/ui_state_accessors.h"

#include <utility>

#include "client/ui/state/control_options_file.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"

namespace {

bool IsPostEditorKind(DialogKind kind) {
    return kind == DialogKind::PostEditor || kind == DialogKind::MailEditor;
}

// Picks the list that belongs to the profile on display. The result refers into the record, so no
// entries are copied for a mere count.
const std::vector<LegendEntry>& ShownLegends(const UiState& ui) {
    return ui.profile_is_other ? ui.profile_legends : ui.own_legends;
}

}  // namespace

// Page 2 places the pair at x 256 and 350, y 376; any other page at x 487 and 581, y 213. The step
// of 94 leaves 6 pixels between buttons 88 wide. Any index but 1 yields the first button.
SDL_Rect GetGraphicsChoiceButtonRect(std::int32_t login_page, std::int32_t index) {
    const bool login_form = login_page == 2;
    return SDL_Rect{(login_form ? 256 : 487) + (index == 1 ? 94 : 0), login_form ? 376 : 213, 88, 28};
}

void SetSidePanelIconsHd(UiState& ui, bool on) {
    ui.side_panel_icons_hd = on;
}
void DisableLegendSymbolsHd(UiState& ui) {
    ui.legend_symbols_hd = false;
}
void SetItemIconView(UiState& ui, bool on) {
    ui.item_icon_view = on;
}
void EnableHdTextPass(UiState& ui) {
    ui.glyph_cache.hd_text_pass = true;
}

void SetUiScale(UiState& ui, float scale) {
    // The test asks for a scale above 0 instead of rejecting one at or below it, because a
    // comparison with NaN is false and so lands on 1.0 as well.
    ui.glyph_cache.ui_scale = scale > 0.0f ? scale : 1.0f;
}

// Hands out the glyph cache's own list for writing, so what the caller adds or clears takes effect
// there at once.
std::vector<SDL_Rect>& GetOcclusionRects(UiState& ui) {
    return ui.glyph_cache.occluders;
}

void SetPointerPosition(UiState& ui, std::int32_t x, std::int32_t y) {
    ui.pointer_x = x;
    ui.pointer_y = y;
}

// Stores the bare pointer without taking ownership, so the world must outlive its use through the
// record. A logout reset carries the pointer over.
void SetWorldView(UiState& ui, WorldView* world) {
    ui.world = world;
}

void SetPlayerName(UiState& ui, std::string name) {
    if (name.empty()) return;
    // Must come before the move, which leaves the name unspecified. While the options load, the
    // record still holds the previous player's name.
    LoadPlayerControlOptions(ui, name);
    ui.player_name = std::move(name);
}

// Also returns to page 0 when the items are already shown.
void ShowItemsPage(UiState& ui) {
    ui.side_panel_mode = SidePanelMode::Items;
    ui.item_page = 0;
}

void ShowSpellsPage(UiState& ui) {
    ui.side_panel_mode = SidePanelMode::Spells;
    ui.spell_page = 0;
}

SidePanelMode GetSidePanelMode(const UiState& ui) {
    return ui.side_panel_mode;
}

bool IsCharacterPageShown(const UiState& ui) {
    // Compares enum values, so the order of SidePanelMode matters: a mode inserted between
    // Equipments and Legends would count as a character page too.
    return ui.side_panel_mode >= SidePanelMode::Equipments && ui.side_panel_mode <= SidePanelMode::Legends;
}

bool IsOwnEquipmentsPageShown(const UiState& ui) {
    return ui.side_panel_mode == SidePanelMode::Equipments && !ui.profile_is_other;
}

bool IsOtherEquipmentsPageShown(const UiState& ui) {
    return ui.side_panel_mode == SidePanelMode::Equipments && ui.profile_is_other;
}

std::int32_t GetItemPage(const UiState& ui) {
    return ui.item_page;
}
std::int32_t GetItemPageCount(const UiState& ui) {
    return ui.item_page_count;
}
std::int32_t GetSpellPage(const UiState& ui) {
    return ui.spell_page;
}
std::int32_t GetSpellPageCount(const UiState& ui) {
    return ui.spell_page_count;
}

void SetPlayerPosition(UiState& ui, std::int32_t x, std::int32_t y) {
    ui.player_x = x;
    ui.player_y = y;
}

// Both values pick an image frame, so a value past the last frame falls back to a frame that exists.
void SetNationAndTotem(UiState& ui, std::uint8_t nation, std::uint8_t totem) {
    // The two fallbacks differ: nation 3 becomes 0, but totem 9 becomes 4. A logout reset leaves
    // the same pair, 0 and 4.
    ui.nation = nation > 2 ? 0 : nation;
    ui.totem = totem > 4 ? 4 : totem;
}

std::uint8_t GetNation(const UiState& ui) {
    return ui.nation;
}
std::uint8_t GetTotem(const UiState& ui) {
    return ui.totem;
}

void SetMailFlags(UiState& ui, std::uint8_t bits) {
    // Replaces the earlier flags instead of adding to them, so 0 clears both. Bits outside the two
    // known ones are dropped. The cast is there because the & yields an int.
    ui.mail_flags = static_cast<std::uint8_t>(bits & (kMailUnread | kParcelWaiting));
}

bool HasUnreadMail(const UiState& ui) {
    return (ui.mail_flags & kMailUnread) != 0;
}
bool HasParcelWaiting(const UiState& ui) {
    return (ui.mail_flags & kParcelWaiting) != 0;
}

void SetRequestedProfileId(UiState& ui, std::uint32_t id) {
    ui.requested_profile_id = id;
}
std::uint32_t GetProfilePlayerId(const UiState& ui) {
    return ui.profile_player_id;
}
const std::string& GetProfileName(const UiState& ui) {
    return ui.profile_name;
}
const std::string& GetProfileClan(const UiState& ui) {
    return ui.profile_clan;
}
const std::string& GetProfileTitle(const UiState& ui) {
    return ui.profile_title;
}
const std::string& GetProfileClass(const UiState& ui) {
    return ui.profile_class;
}
const std::string& GetProfileEquipmentText(const UiState& ui) {
    return ui.profile_equipment_text;
}
const std::string& GetProfileText(const UiState& ui) {
    return ui.profile_text;
}
const EquipmentLooks& GetProfileEquipmentLooks(const UiState& ui) {
    return ui.profile_equipment_looks;
}

ArmourLook GetProfileArmourLook(const UiState& ui) {
    return ArmourLook{ui.preview_armour, ui.preview_armour_dye};
}

// The index is checked against profile_legends, whichever profile is shown. GetShownLegendCount
// counts the own list while the own profile is on display, so its count bounds this index only
// while profile_is_other is set.
std::string GetProfileLegendText(const UiState& ui, std::size_t index) {
    return index < ui.profile_legends.size() ? ui.profile_legends[index].text : std::string();
}

std::uint8_t GetProfileLegendMark(const UiState& ui, std::size_t index) {
    return index < ui.profile_legends.size() ? ui.profile_legends[index].symbol : 0;
}

std::size_t GetShownLegendCount(const UiState& ui) {
    return ShownLegends(ui).size();
}

// Follows profile_is_other just as the legend list does, so the answer concerns the profile on
// display.
bool CanInviteToGroup(const UiState& ui) {
    return ui.profile_is_other ? ui.profile_can_invite : ui.own_can_invite;
}

bool CanStartExchange(const UiState& ui) {
    return ui.profile_is_other ? ui.profile_can_exchange : ui.own_can_exchange;
}

bool IsStatusTextDragging(const UiState& ui) {
    return ui.status_text_drag;
}
void EndStatusTextDrag(UiState& ui) {
    ui.status_text_drag = false;
}
std::uint64_t GetStatusTextScrollRow(const UiState& ui) {
    return ui.status_text_top_line;
}
bool IsEquipmentTextDragging(const UiState& ui) {
    return ui.equipment_text_drag;
}
void EndEquipmentTextDrag(UiState& ui) {
    ui.equipment_text_drag = false;
}
std::uint64_t GetLegendScrollRow(const UiState& ui) {
    return ui.legend_top_line;
}
bool IsLegendScrollDragging(const UiState& ui) {
    return ui.legend_drag;
}
void EndLegendScrollDrag(UiState& ui) {
    ui.legend_drag = false;
}

// Drops the text along with the flag; the tooltip's kind and position stay as they were.
void CloseItemDetailTooltip(UiState& ui) {
    ui.item_tooltip_open = false;
    ui.item_tooltip_text.clear();
}

const InventorySlot* GetUsedInventorySlot(const UiState& ui, std::uint8_t slot) {
    // Slots count from 1 and the array from 0: slot 1 is inventory[0] and slot 52 is
    // inventory[51]. Slot 0 has to be refused before the subtraction, which would give index -1.
    if (slot < 1 || slot > kSlotCount) return nullptr;
    const InventorySlot& item = ui.inventory[slot - 1];
    return item.used ? &item : nullptr;
}

DialogKind GetDialogKind(const UiState& ui) {
    return ui.dialog_kind;
}

bool IsDialogKind(const UiState& ui, DialogKind kind) {
    return ui.dialog_kind == kind;
}

// The market has a flag of its own and is not seen in dialog_kind, so both are asked.
bool IsDialogOrMarketOpen(const UiState& ui) {
    return ui.dialog_kind != DialogKind::None || ui.market_open;
}

bool IsOptionsDialogOpen(const UiState& ui) {
    return IsDialogKindIn(ui.dialog_kind, DialogKind::FriendList, DialogKind::ProfileText);
}

bool IsItemMixDialogOpen(const UiState& ui) {
    return IsDialogKindIn(ui.dialog_kind, DialogKind::ItemMix, DialogKind::MixAmount);
}

bool IsExchangeAmountDialogOpen(const UiState& ui) {
    return ui.dialog_kind == DialogKind::ExchangeAmount;
}

// Stays true while the amount input is up, so ask IsExchangeAmountDialogOpen as well where the two
// must be told apart.
bool IsExchangeShown(const UiState& ui) {
    return IsDialogKindIn(ui.dialog_kind, DialogKind::Exchange, DialogKind::ExchangeAmount);
}

bool IsNpcDialogOpen(const UiState& ui) {
    return IsDialogKindIn(ui.dialog_kind, DialogKind::NpcMenu, DialogKind::MerchantSell);
}

bool IsNpcInputDialogOpen(const UiState& ui) {
    return ui.dialog_kind == DialogKind::NpcInput;
}
bool IsRepeatedNpcQuestion(const UiState& ui) {
    return ui.npc_question_repeated;
}

std::uint64_t GetDialogScrollRow(const UiState& ui) {
    // Every kind but PaperText, None included, answers with the NPC list's row.
    return ui.dialog_kind == DialogKind::PaperText ? ui.popup_top_line : ui.npc_list_top;
}

bool IsDialogThumbDragging(const UiState& ui) {
    return ui.npc_thumb_drag;
}

// Clears both kinds of drag, so the caller need not find out which one was running.
void EndDialogDrag(UiState& ui) {
    ui.dialog_dragging = false;
    ui.npc_thumb_drag = false;
}

bool IsDeleteConfirmOpen(const UiState& ui) {
    return ui.delete_confirm_open;
}
// The text itself serves as the open flag: emptying it closes the notice, and a notice without
// text never shows as open.
bool IsBoardNoticeOpen(const UiState& ui) {
    return !ui.board_notice_text.empty();
}
// -1 stands for no focus; 0 is a focused button.
bool IsEditorButtonFocused(const UiState& ui) {
    return ui.editor_button_focus != -1;
}

bool IsPostEditorOpen(const UiState& ui) {
    // Both tests are needed: an editor with focus field 0 does not count as open, nor does a field
    // number set under another dialog kind.
    return ui.editor_focus_field != 0 && IsPostEditorKind(ui.dialog_kind);
}

bool IsPostSelectionDragging(const UiState& ui) {
    return ui.post_selection_dragging;
}
void EndPostSelectionDrag(UiState& ui) {
    ui.post_selection_dragging = false;
}
bool IsTextViewScrollDragging(const UiState& ui) {
    return ui.text_view_drag != 0;
}
void EndTextViewScrollDrag(UiState& ui) {
    ui.text_view_drag = 0;
}
bool HasConfirmedExchange(const UiState& ui) {
    return ui.exchange.confirmed;
}
// Reads the locked flag, whereas the similarly named HasConfirmedExchange reads the confirmed
// flag; the two are not interchangeable.
bool HasExchangeConfirmation(const UiState& ui) {
    return ui.exchange.locked;
}
bool IsMixAmountInputActive(const UiState& ui) {
    // The flag is not enough alone: a reset after a lost connection carries mix_amount_open over
    // but not the dialog kind.
    return ui.mix_amount_open && ui.dialog_kind == DialogKind::MixAmount;
}
std::size_t GetUserListCount(const UiState& ui) {
    return ui.user_list.size();
}
bool IsVolumeSliderDragging(const UiState& ui) {
    return ui.control_options.volume_slider_drag != 0;
}
void EndVolumeSliderDrag(UiState& ui) {
    ui.control_options.volume_slider_drag = 0;
}

// With double clicks on, the second click of a pair acts and the first of the next pair does not.
bool IsActivatingClick(const UiState& ui, std::int32_t click_count) {
    // Clicks 2 and 4 act, 1 and 3 do not. The lower bound keeps out 0, which is even too.
    if (ui.control_options.option_rows.double_click) return click_count >= 2 && click_count % 2 == 0;
    return click_count >= 1;
}

bool IsEnterToTalkOn(const UiState& ui) {
    return ui.control_options.option_rows.enter_to_talk;
}

// Clears the change mark, so values set here are not handed back by TakeChangedCustomOptions. A
// change not yet taken is overwritten and its mark lost.
void SetCustomOptions(UiState& ui, const CustomOptionFlags& options) {
    ui.control_options.custom_options = options;
    ui.control_options.custom_options_changed = false;
}

// Reports a change once. When there is none, the caller's options are left untouched.
bool TakeChangedCustomOptions(UiState& ui, CustomOptionFlags& options) {
    if (!ui.control_options.custom_options_changed) return false;
    options = ui.control_options.custom_options;
    ui.control_options.custom_options_changed = false;
    return true;
}

bool IsCustomOptionOn(const UiState& ui, std::size_t option) {
    // The bound is tested first, so a number past the end never reaches the array.
    return option < kCustomOptionCount && ui.control_options.custom_options[option];
}

// The throw question is a keyboard field too, so this is also true while IsThrowConfirmOpen is.
bool NeedsTextInput(const UiState& ui) {
    return GetKeyboardField(ui) != KeyboardField::None;
}

// The throw confirmation and the plain target prompt take single keys, so they do not count as prompts here.
bool IsCommandPromptActive(const UiState& ui) {
    // Testing lines.open against None covers every prompt line at once, a newly added one
    // included. The reconnect prompt is not counted either.
    return ui.quit_prompt_open || ui.lines.open != PromptLine::None || ui.spell_target_slot != 0 ||
           ui.spell_prompt_open || ui.item_prompt_open || ui.unequip_prompt_open || ui.emotion_prompt_open;
}

bool IsQuitPromptOpen(const UiState& ui) {
    return ui.quit_prompt_open;
}

// Focus is put back to 0 on opening and on closing, so no choice from an earlier prompt carries
// over.
void OpenReconnectPrompt(UiState& ui) {
    ui.reconnect_prompt_open = true;
    ui.reconnect_focus = 0;
}

void CloseReconnectPrompt(UiState& ui) {
    ui.reconnect_prompt_open = false;
    ui.reconnect_focus = 0;
}

bool IsReconnectPromptOpen(const UiState& ui) {
    return ui.reconnect_prompt_open;
}
bool IsWhisperPromptOpen(const UiState& ui) {
    return ui.lines.open == PromptLine::Whisper;
}
bool IsIgnoreListMenuOpen(const UiState& ui) {
    return ui.lines.open == PromptLine::IgnoreList;
}
bool IsSlotSwapPromptOpen(const UiState& ui) {
    return ui.lines.open == PromptLine::ItemSwap || ui.lines.open == PromptLine::SpellSwap;
}
bool IsAmountPromptOpen(const UiState& ui) {
    return ui.lines.open == PromptLine::GiveGold || ui.lines.open == PromptLine::DropGold;
}
bool IsGiveGoldAmountPrompt(const UiState& ui) {
    return ui.lines.open == PromptLine::GiveGold;
}
// Asks which field has the keyboard, not whether a slot is stored: throw_confirm_slot can be set
// while this is still false.
bool IsThrowConfirmOpen(const UiState& ui) {
    return GetKeyboardField(ui) == KeyboardField::ThrowQuestion;
}

// Empties the slot whether or not the question is showing. A caller that takes it while the
// question still waits loses that question.
std::uint8_t TakeThrowConfirmSlot(UiState& ui) {
    return std::exchange(ui.throw_confirm_slot, std::uint8_t{0});
}

// Closes the drop prompt as well, which shares this flag.
void CloseItemChoicePrompt(UiState& ui) {
    ui.item_prompt_open = false;
}
void CloseUnequipPrompt(UiState& ui) {
    ui.unequip_prompt_open = false;
}
void CloseEmotionPrompt(UiState& ui) {
    ui.emotion_prompt_open = false;
}
void CloseSpellChoicePrompt(UiState& ui) {
    ui.spell_prompt_open = false;
}
bool IsItemChoicePromptOpen(const UiState& ui) {
    return ui.item_prompt_open;
}
bool IsSpellChoicePromptOpen(const UiState& ui) {
    return ui.spell_prompt_open;
}
bool IsUnequipPromptOpen(const UiState& ui) {
    return ui.unequip_prompt_open;
}
bool IsEmotionPromptOpen(const UiState& ui) {
    return ui.emotion_prompt_open;
}
bool IsSpellTextPromptOpen(const UiState& ui) {
    return ui.lines.open == PromptLine::SpellAnswer;
}
bool IsPlainTargetPromptOpen(const UiState& ui) {
    return ui.plain_target_prompt;
}
// Unlike IsCommandPromptActive, this counts the plain target prompt too. Slot 0 means that no
// spell waits for a target.
bool IsTargetPromptOpen(const UiState& ui) {
    return ui.plain_target_prompt || ui.spell_target_slot != 0;
}

const std::string& GetSpellPromptText(const UiState& ui) {
    // Without an open answer line the target text is returned even if no target prompt is open, so
    // check IsTargetPromptOpen before showing it.
    return IsSpellTextPromptOpen(ui) ? LineRecord(ui.lines, PromptLine::SpellAnswer).question : ui.target_prompt_text;
}

bool IsInputDragSelecting(const UiState& ui) {
    return ui.input_drag_selecting;
}
void EndInputDragSelection(UiState& ui) {
    ui.input_drag_selecting = false;
}

std::size_t GetChatLogCount(const UiState& ui) {
    return ui.chat_log.size();
}

const std::string& GetLastChatLogLine(const UiState& ui) {
    // Static because the function returns a reference: a local string would be gone by the time
    // the caller reads it. Calling back() on an empty log would be undefined.
    static const std::string empty;
    return ui.chat_log.empty() ? empty : ui.chat_log.back().text;
}

std::uint64_t GetChatLogScroll(const UiState& ui) {
    return ui.chat_log_scroll;
}
bool IsChatLogDragging(const UiState& ui) {
    return ui.chat_log_drag;
}
void EndChatLogDrag(UiState& ui) {
    ui.chat_log_drag = false;
}
std::size_t GetNoticeLogCount(const UiState& ui) {
    return ui.notice_log.size();
}
std::uint64_t GetNoticeLogScroll(const UiState& ui) {
    return ui.notice_log_scroll;
}
bool IsNoticeLogDragging(const UiState& ui) {
    return ui.notice_log_drag;
}
void EndNoticeLogDrag(UiState& ui) {
    ui.notice_log_drag = false;
}
std::size_t GetSpeechBubbleCount(const UiState& ui) {
    return ui.speech_bubbles.size();
}
const std::vector<SDL_Rect>& GetBubbleLayoutList(const UiState& ui) {
    return ui.bubble_layout;
}
std::size_t GetDamageNumberCount(const UiState& ui) {
    return ui.damage_numbers.size();
}
void SetGuiText(UiState& ui, std::string text) {
    ui.gui_text = std::move(text);
}
const std::string& GetGuiText(const UiState& ui) {
    return ui.gui_text;
}
// Mode and seconds are handed out as stored even when the timer is not active, so ask this first.
bool IsClientTimerActive(const UiState& ui) {
    return ui.timer_active;
}
std::uint8_t GetClientTimerMode(const UiState& ui) {
    return ui.timer_mode;
}
std::uint32_t GetClientTimerSeconds(const UiState& ui) {
    return ui.timer_seconds;
}

void ToggleMinimap(UiState& ui) {
    // Must run before the flip, while minimap_shown still tells that the map is being hidden. With
    // the order swapped, hiding would keep the whole-map view, and showing would clear it instead.
    if (ui.minimap_shown) ui.minimap_full_map = false;
    ui.minimap_shown = !ui.minimap_shown;
}

bool IsMinimapShown(const UiState& ui) {
    return ui.minimap_shown;
}
// Does not look at minimap_shown; it relies on ToggleMinimap clearing the view when the map is
// hidden.
bool IsWholeMapView(const UiState& ui) {
    return ui.minimap_full_map;
}

void SetMinimapPointer(UiState& ui, std::int32_t x, std::int32_t y) {
    ui.minimap_pointer_x = x;
    ui.minimap_pointer_y = y;
}
