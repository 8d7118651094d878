// The small operations through which the frame loop, the packet dispatcher, the market and the self-test read and
// set single fields of the interface state, and the few answers that combine several fields.
#pragma once

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/state/ui_state.h"

// Screen rectangles and presentation switches.
SDL_Rect GetGraphicsChoiceButtonRect(std::int32_t login_page, std::int32_t index);  // index 0 classic, 1 HD
void SetSidePanelIconsHd(UiState& ui, bool on);
void DisableLegendSymbolsHd(UiState& ui);
void SetItemIconView(UiState& ui, bool on);
void EnableHdTextPass(UiState& ui);
void SetUiScale(UiState& ui, float scale);  // 0 or less (or not a number) becomes 1.0
std::vector<SDL_Rect>& GetOcclusionRects(UiState& ui);
void SetPointerPosition(UiState& ui, std::int32_t x, std::int32_t y);
void SetWorldView(UiState& ui, WorldView* world);

// Side panel, pages and player data.
struct ArmourLook {
    std::int32_t armour = 0;
    std::int32_t dye = 0;
};

void ShowItemsPage(UiState& ui);
void ShowSpellsPage(UiState& ui);
SidePanelMode GetSidePanelMode(const UiState& ui);
bool IsCharacterPageShown(const UiState& ui);
bool IsOwnEquipmentsPageShown(const UiState& ui);
bool IsOtherEquipmentsPageShown(const UiState& ui);
std::int32_t GetItemPage(const UiState& ui);
// The item in inventory slot 1..52, or null for an empty slot or a number outside them.
const InventorySlot* GetUsedInventorySlot(const UiState& ui, std::uint8_t slot);
std::int32_t GetItemPageCount(const UiState& ui);
std::int32_t GetSpellPage(const UiState& ui);
std::int32_t GetSpellPageCount(const UiState& ui);
void SetPlayerPosition(UiState& ui, std::int32_t x, std::int32_t y);
// Switches the control options to that login's file first; an empty name changes nothing.
void SetPlayerName(UiState& ui, std::string name);
void SetNationAndTotem(UiState& ui, std::uint8_t nation, std::uint8_t totem);  // out of range: 0 and 4
std::uint8_t GetNation(const UiState& ui);
std::uint8_t GetTotem(const UiState& ui);
void SetMailFlags(UiState& ui, std::uint8_t bits);
bool HasUnreadMail(const UiState& ui);
bool HasParcelWaiting(const UiState& ui);
void SetRequestedProfileId(UiState& ui, std::uint32_t id);
std::uint32_t GetProfilePlayerId(const UiState& ui);
const std::string& GetProfileName(const UiState& ui);
const std::string& GetProfileClan(const UiState& ui);
const std::string& GetProfileTitle(const UiState& ui);
const std::string& GetProfileClass(const UiState& ui);
const std::string& GetProfileEquipmentText(const UiState& ui);
const std::string& GetProfileText(const UiState& ui);
const EquipmentLooks& GetProfileEquipmentLooks(const UiState& ui);
ArmourLook GetProfileArmourLook(const UiState& ui);
std::string GetProfileLegendText(const UiState& ui, std::size_t index);   // empty when out of range
std::uint8_t GetProfileLegendMark(const UiState& ui, std::size_t index);  // the symbol byte; 0 when out of range
std::size_t GetShownLegendCount(const UiState& ui);
bool CanInviteToGroup(const UiState& ui);
bool CanStartExchange(const UiState& ui);
bool IsStatusTextDragging(const UiState& ui);
void EndStatusTextDrag(UiState& ui);
std::uint64_t GetStatusTextScrollRow(const UiState& ui);
bool IsEquipmentTextDragging(const UiState& ui);
void EndEquipmentTextDrag(UiState& ui);
std::uint64_t GetLegendScrollRow(const UiState& ui);
bool IsLegendScrollDragging(const UiState& ui);
void EndLegendScrollDrag(UiState& ui);
void CloseItemDetailTooltip(UiState& ui);

// Dialogs.
DialogKind GetDialogKind(const UiState& ui);
bool IsDialogKind(const UiState& ui, DialogKind kind);
bool IsDialogOrMarketOpen(const UiState& ui);
bool IsOptionsDialogOpen(const UiState& ui);
bool IsItemMixDialogOpen(const UiState& ui);
bool IsExchangeAmountDialogOpen(const UiState& ui);
bool IsExchangeShown(const UiState& ui);  // its window, item picker or amount input
bool IsNpcDialogOpen(const UiState& ui);
bool IsNpcInputDialogOpen(const UiState& ui);
bool IsRepeatedNpcQuestion(const UiState& ui);
std::uint64_t GetDialogScrollRow(const UiState& ui);
bool IsDialogThumbDragging(const UiState& ui);
void EndDialogDrag(UiState& ui);
bool IsDeleteConfirmOpen(const UiState& ui);
bool IsBoardNoticeOpen(const UiState& ui);
bool IsEditorButtonFocused(const UiState& ui);
bool IsPostEditorOpen(const UiState& ui);
bool IsPostSelectionDragging(const UiState& ui);
void EndPostSelectionDrag(UiState& ui);
bool IsTextViewScrollDragging(const UiState& ui);
void EndTextViewScrollDrag(UiState& ui);
bool HasConfirmedExchange(const UiState& ui);
bool HasExchangeConfirmation(const UiState& ui);
bool IsMixAmountInputActive(const UiState& ui);
std::size_t GetUserListCount(const UiState& ui);
bool IsVolumeSliderDragging(const UiState& ui);
void EndVolumeSliderDrag(UiState& ui);

// Options.
// A press's click count: SDL's, as far as the presses fell on the same row or item (double_click.h).
bool IsActivatingClick(const UiState& ui, std::int32_t click_count);
bool IsEnterToTalkOn(const UiState& ui);
void SetCustomOptions(UiState& ui, const CustomOptionFlags& options);
bool TakeChangedCustomOptions(UiState& ui, CustomOptionFlags& options);
bool IsCustomOptionOn(const UiState& ui, std::size_t option);

// Prompts and input.
// Some field has the keyboard (keyboard_field.h): the frame loop keeps SDL text input on and letter keys are not hot
// keys.
bool NeedsTextInput(const UiState& ui);
bool IsCommandPromptActive(const UiState& ui);  // a one-line prompt of the command line is shown
bool IsQuitPromptOpen(const UiState& ui);
void OpenReconnectPrompt(UiState& ui);
void CloseReconnectPrompt(UiState& ui);
bool IsReconnectPromptOpen(const UiState& ui);
bool IsWhisperPromptOpen(const UiState& ui);
bool IsIgnoreListMenuOpen(const UiState& ui);
bool IsSlotSwapPromptOpen(const UiState& ui);
bool IsAmountPromptOpen(const UiState& ui);
bool IsGiveGoldAmountPrompt(const UiState& ui);
bool IsThrowConfirmOpen(const UiState& ui);      // asked and shown: a field being typed into keeps it waiting
std::uint8_t TakeThrowConfirmSlot(UiState& ui);  // the slot once, then 0
void CloseItemChoicePrompt(UiState& ui);
void CloseUnequipPrompt(UiState& ui);
void CloseEmotionPrompt(UiState& ui);
void CloseSpellChoicePrompt(UiState& ui);
bool IsItemChoicePromptOpen(const UiState& ui);  // the item choice or the drop prompt
bool IsSpellChoicePromptOpen(const UiState& ui);
bool IsUnequipPromptOpen(const UiState& ui);
bool IsEmotionPromptOpen(const UiState& ui);
bool IsSpellTextPromptOpen(const UiState& ui);
bool IsPlainTargetPromptOpen(const UiState& ui);
bool IsTargetPromptOpen(const UiState& ui);
const std::string& GetSpellPromptText(const UiState& ui);
bool IsInputDragSelecting(const UiState& ui);
void EndInputDragSelection(UiState& ui);

// Logs, overlays, HUD data.
std::size_t GetChatLogCount(const UiState& ui);
const std::string& GetLastChatLogLine(const UiState& ui);  // an empty text when the log is empty
std::uint64_t GetChatLogScroll(const UiState& ui);
bool IsChatLogDragging(const UiState& ui);
void EndChatLogDrag(UiState& ui);
std::size_t GetNoticeLogCount(const UiState& ui);
std::uint64_t GetNoticeLogScroll(const UiState& ui);
bool IsNoticeLogDragging(const UiState& ui);
void EndNoticeLogDrag(UiState& ui);
std::size_t GetSpeechBubbleCount(const UiState& ui);
const std::vector<SDL_Rect>& GetBubbleLayoutList(const UiState& ui);
std::size_t GetDamageNumberCount(const UiState& ui);
void SetGuiText(UiState& ui, std::string text);
const std::string& GetGuiText(const UiState& ui);
bool IsClientTimerActive(const UiState& ui);
std::uint8_t GetClientTimerMode(const UiState& ui);
std::uint32_t GetClientTimerSeconds(const UiState& ui);

// Minimap.
void ToggleMinimap(UiState& ui);  // hiding also leaves the whole-map view
bool IsMinimapShown(const UiState& ui);
bool IsWholeMapView(const UiState& ui);
void SetMinimapPointer(UiState& ui, std::int32_t x, std::int32_t y);
