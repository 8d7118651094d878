// The self-test's check groups, one row each, in the order they run: the table is the run.
//
// Adding a group: write its function (see self_test_state.h for what a group is) in the source file of its subject,
// declare it in that file's header, and put it into the group's row of kSelfTestGroupRows in self_test_groups.cpp
// in place of nullptr. A row without a function fails the run with "group N is not built yet.". When the group reads
// state that earlier groups leave in SelfTestState, give the row the range of those groups (`needs_first` to
// `needs_last`), so that a run of selected groups (TAVRI_SELFTEST_GROUPS) runs them first; rows never need a later
// group.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "client/selftest/self_test_state.h"

using SelfTestGroup = bool (*)(SelfTestContext& context, SelfTestState& state);

struct SelfTestGroupRow {
    std::uint32_t number = 0;  // 1-based place in the run
    std::string_view subject;
    SelfTestGroup run = nullptr;    // nullptr: no group built yet
    std::uint32_t needs_first = 0;  // earlier groups whose state this one reads; 0 for none
    std::uint32_t needs_last = 0;
};

inline constexpr std::uint32_t kSelfTestGroupCount = 110;

// All rows, group 1 first.
std::span<const SelfTestGroupRow> SelfTestGroupTable();
