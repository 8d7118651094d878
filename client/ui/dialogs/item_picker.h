// The inventory picker that the exchange and the item mix share: the slots it offers in slot order, six rows of
// 24 pixels shown from a top entry, one slot highlighted. The exchange offers every used slot, the mix every used
// slot that is not listed yet; the arithmetic of moving through them is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct UiState;

inline constexpr std::uint64_t kPickerRows = 6;

// The used inventory slots (1..52) in slot order; with `skip_mix_listed` without the ones in `mix_items`.
std::vector<std::uint8_t> GetPickerSlots(const UiState& ui, bool skip_mix_listed);

// The slot shown in row `row` (0..5) counted from `top`; 0 when that row is empty.
std::uint8_t GetPickerSlotAtRow(const std::vector<std::uint8_t>& slots, std::uint64_t top, std::uint64_t row);

// Up/Down: the highlight moves one step round the ring of slots (from none, or a slot no longer offered: delta < 0
// lands on the last, else on the first) and the top follows so that it is among the six shown rows. Nothing for
// an empty ring or a delta of 0.
void CyclePickerHighlight(const std::vector<std::uint8_t>& slots, std::uint8_t& highlighted, std::uint64_t& top,
                          std::int32_t delta);

// The wheel: negative steps move the top down by the step count, up to max(count - 6, 0); positive steps up to 0.
void ScrollPickerTop(std::size_t count, std::uint64_t& top, std::int64_t steps);

// The largest top for `count` offered slots.
std::uint64_t GetPickerMaxTop(std::size_t count);

// A typed amount read as a decimal number in 64 bits; false for an empty text, anything but digits, or a value that
// does not fit.
bool ParseTypedAmount(std::string_view text, std::uint64_t& value);
