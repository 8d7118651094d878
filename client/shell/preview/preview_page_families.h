// The set-ups of the side-panel, dialog and chat families of preview pages (the page chain in preview_pages.cpp
// chooses them), and the small payload writers their sample packets share.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL_rect.h>

#include "client/shell/preview/preview_pages_records.h"

// Side panel, inventory and spells (preview_pages_panels.cpp).
bool SetUpInventoryPage(PreviewPage& page);
bool SetUpItemMixPage(PreviewPage& page);
bool SetUpCharacterSheetPage(PreviewPage& page);
bool SetUpGuiTextPage(PreviewPage& page);
bool SetUpSpellPage(PreviewPage& page);
bool SetUpItemPromptPage(PreviewPage& page);

// Dialogs, NPC scripts, boards, mail, maps and the user list (preview_pages_dialogs.cpp).
bool SetUpExchangePage(PreviewPage& page);
bool SetUpPopupPage(PreviewPage& page);
bool SetUpNpcMenuPage(PreviewPage& page);
bool SetUpNpcMessagePage(PreviewPage& page);
bool SetUpNpcInputPage(PreviewPage& page);
bool SetUpBankPage(PreviewPage& page);
bool SetUpMerchantPage(PreviewPage& page);
bool SetUpSellPage(PreviewPage& page);
bool SetUpOptionDialogPage(PreviewPage& page);
bool SetUpMinimapPage(PreviewPage& page);
bool SetUpWorldMapPage(PreviewPage& page);
bool SetUpUserListPage(PreviewPage& page);
// Boards and T-Mail (preview_pages_boards.cpp).
bool SetUpBoardPage(PreviewPage& page);
bool SetUpMailPage(PreviewPage& page);
bool SetUpPostEditorPage(PreviewPage& page);

// Chat, messages, names, groups and speech bubbles (preview_pages_chat.cpp).
bool SetUpMessagesPage(PreviewPage& page);
bool SetUpNamesPage(PreviewPage& page);
bool SetUpChatPage(PreviewPage& page);
bool SetUpBubblePage(PreviewPage& page);
// In capture mode the group-marker hover pages put the pointer 7 pixels under the label point of the own
// character or of the first group member, every frame; false for other pages or when the entity is not shown.
bool GetGroupMarkerHoverPoint(std::string_view page, const WorldState& world, std::uint32_t own_id, SDL_Point& point);

// A text behind a length byte; a longer text is cut to 255 bytes so that the length always tells where the next
// field starts.
void AppendPreviewShortText(std::vector<std::uint8_t>& payload, std::string_view text);
// A text behind its 16-bit length (cut to 65535 bytes likewise).
void AppendPreviewLongText(std::vector<std::uint8_t>& payload, std::string_view text);
// The own status (0x39) with a group text and a legend set, fed to the live session.
void ApplyPreviewOwnStatus(PreviewPage& page, std::string_view group, std::uint8_t legend_set);
