// The one board request the interface queues for the frame loop (client packet 0x3B, boards.h).
#pragma once

#include <cstdint>

struct UiState;

// Queues the next page of the post list (kind 2) or the mailbox (kind 5) when the last page was full, no page is
// pending and nothing else is queued. True when queued.
bool RequestNextBoardPage(UiState& ui);

// Hands the queued request to the frame loop and clears it (the first-page flag goes back to 1); false when none.
bool TakeBoardRequest(UiState& ui, std::uint8_t& kind, std::uint16_t& board, std::uint16_t& post,
                      std::uint8_t& first_page);
