// NPC dialogs: packets 0x2F (menu, question with an answer field, merchant buy and sell lists) and 0x30 (menu or
// text page with Previous and Next) open the dialog kinds 10..14; a button command there queues the answer that
// the frame loop sends, 0x39 to a 0x2F dialog and 0x3A to a 0x30 dialog. Also what the views need of the state:
// the wrapped texts, the merchant detail line, the portrait and where its HD picture shows through.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/state/dialog_kind.h"
#include "client/ui/state/npc_dialog_records.h"

struct UiState;

// Applies packet 0x2F or 0x30 (payload: form, variant, the NPC's 32-bit id, a short header with a sprite portrait
// or a long one with a character's look, the text and what the form adds). The short header's layout is tried
// first, then the long one's. Opens the dialog with no row selected at its default place, the focus on the first
// button (the answer field in kind 12), or on Next when the packet enables it. A question that repeats the open
// input dialog's keeps what the player typed and only sets `npc_question_repeated`. False, with nothing but
// `npc_question_repeated` changed, for another opcode or a payload that fits neither layout.
bool ApplyNpcDialogPacket(UiState& ui, std::uint8_t opcode, std::span<const std::uint8_t> payload);

// The answer arm of RunDialogCommand in kinds 10..14: queues 0x39 or 0x3A for the command (replacing an answer not
// yet taken) and closes the dialog. A command the dialog does not allow (Previous or Next while disabled, Open
// without a row in the menu, any but Close, Open, Previous and Cancel in the lists) does nothing. Every sale goes
// through here (a double click, the Open button, Enter): a sell row sells only the item the list showed in it, and
// when its slot holds another item or none the dialog stays open, nothing is queued and the notice log says so.
void RunNpcDialogCommand(UiState& ui, DialogCommand command);
// Hands the queued answer over once: its client opcode and payload. False when none waits.
bool TakeNpcDialogReply(UiState& ui, std::uint8_t& opcode, std::vector<std::uint8_t>& payload);

// A double click on a row: Open in the menu and the merchant lists while a row is selected. True when it ran.
bool ConfirmNpcMenuSelection(UiState& ui);
// Escape: Close in kinds 10..14, which answers as Close.
void CancelNpcDialog(UiState& ui);

// The detail of the selected row of a buy list; a shared empty text otherwise.
const std::string& GetSelectedMerchantItemDetail(const UiState& ui);

// The NPC text's width in pixels in kinds 10, 11 and 12: it wraps there, and the drawing clips it there.
inline constexpr std::int32_t kNpcMenuTextWidth = 244;
inline constexpr std::int32_t kNpcPageTextWidth = 190;
inline constexpr std::int32_t kNpcQuestionTextWidth = 250;

// The NPC text of kinds 10, 11 and 12 wrapped at their widths with the bitmap font at most `max_lines`
// lines: CR, LF and CR LF end a line, a line that would grow too wide is cut at its last space (the space dropped)
// or before the byte that does not fit, no line starts with a space. Empty for other kinds.
std::vector<std::string> WrapNpcDialogText(const UiState& ui, std::size_t max_lines);
// The merchant text broken by character at `width`, at most 4 lines: CR is skipped, LF ends a line, a byte that
// would make a line wider starts the next.
std::vector<std::string> BreakMerchantText(const UiState& ui, std::string_view text, std::int32_t width);

// The portrait shows: a character, or a sprite with both kind and look set.
bool IsNpcPortraitShown(const UiState& ui);
// The opening of the portrait, relative to the dialog: five rectangles, the last one longer in the merchant kinds.
std::span<const SDL_Rect> GetPortraitWindow(DialogKind kind);
// Where the HD picture may show through the interface, in the 704x480 frame: the portrait's opening of an NPC dialog
// whose portrait is a character; without a dialog (and with the market, the whole-map minimap and the item
// tooltip closed) the look box of the Equipments or Profile page. Empty during the refresh veil and the reconnect
// prompt.
std::vector<SDL_Rect> GetPortraitWindowRects(const UiState& ui);
