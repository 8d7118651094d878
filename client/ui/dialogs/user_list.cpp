/*
 * Turns the server's user list packet into entries and derives from them the nation filters and
 * the sorted columns that are drawn. A packet replaces the entries and then has the filters
 * rebuilt, which also picks the selected nation. Columns are not built at that point: the first
 * query after a change sorts them into a cache inside the UI state, and later queries reuse it.
 * The sort, filter and scroll functions only change settings and row positions, and the cache
 * notices a changed setting by comparing it with the one it was built from.
 */
#include "client/ui/dialogs/user_list.h"

#include <algorithm>
#include <array>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/state/ui_state.h"
#include "common/ascii_case.h"
#include "common/packet_reader.h"

namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kEntryHeadSize = 4;
constexpr std::size_t kOtherPathsColumn = kUserListColumnCount - 1;

void ResetColumnTops(UiState& ui) {
    ui.user_list_column_top.fill(0);
}

// The columns worked out afresh when what they depend on is not what they were made from.
const UserListColumnCache& ValidColumns(const UiState& ui) {
    UserListColumnCache& cache = ui.user_list_cache;
    const bool has_filter = ui.user_list_filter_index < ui.user_list_filters.size();
    const std::uint8_t nation = has_filter ? ui.user_list_filters[ui.user_list_filter_index] : 0;
    // The columns hold pointers into user_list, so the address and size of its storage are
    // compared as well as the revision. The nation value is compared rather than the filter index,
    // because after a rebuild the same index can stand for another nation.
    if (cache.valid && cache.revision == ui.user_list_revision && cache.entries == ui.user_list.data() &&
        cache.entry_count == ui.user_list.size() && cache.has_filter == has_filter && cache.nation == nation &&
        cache.sort_by_name == ui.user_list_sort_by_name) {
        return cache;
    }
    cache.valid = true;
    cache.revision = ui.user_list_revision;
    cache.entries = ui.user_list.data();
    cache.entry_count = ui.user_list.size();
    cache.has_filter = has_filter;
    cache.nation = nation;
    cache.sort_by_name = ui.user_list_sort_by_name;
    // Emptied before the return below, so that without a filter no pointers to earlier entries
    // remain.
    for (std::vector<const UserListEntry*>& column : cache.columns) column.clear();
    if (!has_filter) return cache;
    for (const UserListEntry& entry : ui.user_list) {
        if (entry.nation == nation) cache.columns[UserListColumnOfPath(entry.path)].push_back(&entry);
    }
    const auto by_arrival = [](const UserListEntry* a, const UserListEntry* b) { return a->arrival < b->arrival; };
    const auto by_name = [](const UserListEntry* a, const UserListEntry* b) { return CompareUserListEntries(*a, *b); };
    for (std::vector<const UserListEntry*>& column : cache.columns) {
        if (cache.sort_by_name) {
            std::stable_sort(column.begin(), column.end(), by_name);
        } else {
            std::stable_sort(column.begin(), column.end(), by_arrival);
        }
    }
    return cache;
}

}  // namespace

void ApplyUserListPacket(UiState& ui, std::span<const std::uint8_t> payload) {
    // Raised before any early return, because even a packet too short to read clears the entries
    // the cached columns point to.
    ++ui.user_list_revision;
    ui.user_list.clear();
    ui.user_list_filters.clear();
    ResetColumnTops(ui);
    if (payload.size() < kHeaderSize) return;
    PacketReader reader = MakePacketReader(payload);
    ReadU16(reader, ui.user_list_total);
    ReadU16(reader, ui.user_list_second_count);
    SkipBytes(reader, 1);
    while (RemainingBytes(reader) >= kEntryHeadSize && ui.user_list.size() < ui.user_list_total) {
        std::uint8_t path_byte = 0;
        std::uint8_t mark_byte = 0;
        UserListEntry entry;
        ReadU8(reader, path_byte);
        ReadU8(reader, mark_byte);
        ReadU8(reader, entry.colour);
        // A name that fails to read drops only its own entry; those before it stay and still get
        // their filters.
        if (!ReadShortString(reader, entry.name)) break;
        // The low half is the path and the high half the nation: 0x23 gives path 3, nation 2. The
        // mark byte is split the same way into icon and star.
        entry.path = path_byte & 0x0F;
        entry.nation = static_cast<std::uint8_t>(path_byte >> 4);
        entry.star = static_cast<std::uint8_t>(mark_byte >> 4);
        entry.icon = mark_byte & 0x0F;
        entry.arrival = ui.user_list.size();
        ui.user_list.push_back(std::move(entry));
    }
    RebuildUserListFilters(ui);
}

void RebuildUserListFilters(UiState& ui) {
    // Sixteen counters cover each value of the masked nation. With entries of nations 2, 2 and 5
    // the filters become 2 and 5; an own entry in nation 5 selects index 1, and without an own
    // entry nation 2 wins with index 0.
    std::array<std::uint64_t, 16> counts{};
    for (const UserListEntry& entry : ui.user_list) ++counts[entry.nation & 0x0F];
    ui.user_list_filters.clear();
    for (std::size_t nation = 0; nation < counts.size(); ++nation) {
        if (counts[nation] > 0) ui.user_list_filters.push_back(static_cast<std::uint8_t>(nation));
    }
    ui.user_list_filter_index = 0;
    if (ui.user_list_filters.empty()) return;
    const auto own = std::find_if(ui.user_list.begin(), ui.user_list.end(),
                                  [&](const UserListEntry& entry) { return entry.name == ui.player_name; });
    std::uint8_t chosen = 0;
    if (own != ui.user_list.end()) {
        chosen = own->nation & 0x0F;
    } else {
        // max_element keeps the first of equal counts, the lowest nation.
        chosen = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }
    // The search succeeds, since the chosen nation has at least one entry and so is among the
    // filters.
    const auto at = std::find(ui.user_list_filters.begin(), ui.user_list_filters.end(), chosen);
    ui.user_list_filter_index = static_cast<std::uint64_t>(at - ui.user_list_filters.begin());
}

std::size_t UserListColumnOfPath(std::uint8_t path) {
    // Paths 1 to 4 map to columns 0 to 3; 0 and 5 or more share the last column.
    return path >= 1 && path <= 4 ? std::size_t{path} - 1 : kOtherPathsColumn;
}

std::span<const UserListEntry* const> GetUserListColumn(const UiState& ui, std::size_t column) {
    if (column >= kUserListColumnCount) return {};
    return ValidColumns(ui).columns[column];
}

std::uint64_t GetUserListColumnScrollMax(const UiState& ui, std::size_t column) {
    const std::size_t count = GetUserListColumn(ui, column).size();
    return count > kUserListVisibleRows ? count - kUserListVisibleRows : 0;
}

bool CompareUserListEntries(const UserListEntry& a, const UserListEntry& b) {
    const std::size_t common = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned bytes, so non-ASCII bytes sort after ASCII ones even where char is
        // signed.
        const std::uint8_t left = static_cast<std::uint8_t>(LowerAsciiChar(a.name[i]));
        const std::uint8_t right = static_cast<std::uint8_t>(LowerAsciiChar(b.name[i]));
        if (left != right) return left < right;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.arrival < b.arrival;
}

void OpenUserListDialog(UiState& ui) {
    ShowDialogKind(ui, DialogKind::UserList, -1);
}

void SetUserListSortByName(UiState& ui, bool by_name) {
    ui.user_list_sort_by_name = by_name;
    ResetColumnTops(ui);
}

void StepUserListFilter(UiState& ui, std::int32_t step) {
    const std::uint64_t count = ui.user_list_filters.size();
    if (count == 0) return;
    const std::uint64_t index = ui.user_list_filter_index % count;
    // Only the sign of the step counts, and zero moves forward. The count is added before
    // subtracting because the index is unsigned: with 3 filters, going back from 0 gives (0 + 3 -
    // 1) % 3 = 2.
    ui.user_list_filter_index = step < 0 ? (index + count - 1) % count : (index + 1) % count;
    ResetColumnTops(ui);
}

void ScrollUserListColumnBy(UiState& ui, std::size_t column, std::int64_t rows) {
    if (column >= kUserListColumnCount) return;
    const auto maximum = static_cast<std::int64_t>(GetUserListColumnScrollMax(ui, column));
    // The stored top is limited first, so a position beyond the present end doesn't swallow the
    // first steps upward. With 20 entries the maximum is 5: from top 3, four rows down stop at 5
    // and ten rows up stop at 0.
    const auto top = static_cast<std::int64_t>(std::min<std::uint64_t>(ui.user_list_column_top[column], maximum));
    const std::int64_t moved = rows < 0 ? std::max<std::int64_t>(top + rows, 0) : std::min(top + rows, maximum);
    ui.user_list_column_top[column] = static_cast<std::uint64_t>(moved);
}

void BeginUserListWhisper(UiState& ui, const std::string& name) {
    // The name may be a reference into user_list, as BeginWhisperTo copies it before changing the
    // prompt's state.
    BeginWhisperTo(ui, name);
}
