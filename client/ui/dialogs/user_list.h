// The online user list (dialog kind 9) on the state side: server packet 0x36 that fills it, the nation filter,
// the five name columns (one per character path, the fifth for everyone else) in arrival or name order, their
// scroll positions and the whisper a double click on a name starts. The hit tests and the drawing live in
// client/screens (user_list_dialog.h).
//
// The columns are asked for by every frame's drawing and every press, so they are worked out once and kept until
// the list, the selected nation or the order changes. Everything that replaces `user_list` goes through
// ApplyUserListPacket, which marks the kept columns as stale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/ui/state/user_list_records.h"

struct UiState;

// 0x36: the entries, the filters and the column tops are cleared first; under 5 bytes nothing more happens.
// Then the total and the second count, and entries while 4 bytes remain and fewer than the total were read (a
// name cut short ends the list); the total bounds the loop but reserves nothing. The filters are rebuilt.
void ApplyUserListPacket(UiState& ui, std::span<const std::uint8_t> payload);
// The distinct nations of the entries, ascending; the selected one is the own name's nation, else the nation with
// the most entries (the lowest among equals).
void RebuildUserListFilters(UiState& ui);

// The column (0..4) a path falls into.
std::size_t UserListColumnOfPath(std::uint8_t path);
// The entries of the selected nation in a column, in arrival order or, with `user_list_sort_by_name`, by name
// (stable). Empty without filters or for a column above 4. Valid until the list, the filter or the order changes.
std::span<const UserListEntry* const> GetUserListColumn(const UiState& ui, std::size_t column);
// The highest first row of a column: its count less the 15 visible rows, not below 0.
std::uint64_t GetUserListColumnScrollMax(const UiState& ui, std::size_t column);
// Name order: bytes compared after ASCII lower-casing, a prefix first, equal names by arrival.
bool CompareUserListEntries(const UserListEntry& a, const UserListEntry& b);

// Opens kind 9 at its default place. The entries, the filter and the scroll positions stay until the next 0x36.
void OpenUserListDialog(UiState& ui);
// The sort buttons: arrival or name order; every column back to its top.
void SetUserListSortByName(UiState& ui, bool by_name);
// The filter arrows: the previous (-1) or next (+1) nation, wrapping; every column back to its top. Nothing
// without filters.
void StepUserListFilter(UiState& ui, std::int32_t step);
// Moves a column's first row by `rows` (positive down), within 0..its maximum.
void ScrollUserListColumnBy(UiState& ui, std::size_t column, std::int64_t rows);
// A double click on a name: the other lines close (keeping what was typed into them) and the whisper prompt opens
// at its message stage for the name (closing the dialog), with the message written to that name before, if any
// (BeginWhisperTo).
void BeginUserListWhisper(UiState& ui, const std::string& name);
