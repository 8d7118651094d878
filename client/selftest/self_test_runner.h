// The --self-test run: every check group of the table in order over the client's live objects, before any window,
// renderer or connection exists. OK lines go to the standard output, the one failure line of the first failing
// check to the standard error, and the result is the process's exit code: 0 when every group passed, else 1.
//
// TAVRI_SELFTEST_GROUPS, a comma-separated list of group numbers, runs only those groups and the earlier ones whose
// state they read, in the run's order. Unset, the run is the whole table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/selftest/self_test_groups.h"

// What main hands the start-up: reads TAVRI_SELFTEST_GROUPS and runs the group table. A value that is not a list
// of group numbers ends the run with its failure line and 1.
int EnterSelfTestRunner(SelfTestContext& context);

// Runs the selected rows of `table` in order (all of them when `selected` is empty; else selected[n] for group n).
// Stops at the first group that fails or has no function; the runner's state is released on every path and its
// temporary folder is removed only after a run that passed.
int RunSelfTestGroups(SelfTestContext& context, std::span<const SelfTestGroupRow> table,
                      const std::vector<bool>& selected);

// The groups a TAVRI_SELFTEST_GROUPS value selects, with the earlier groups whose state they read: `selected` gets
// one entry per group number 0..table size (entry 0 unused). False with a text naming the value when it is not a
// comma-separated list of numbers 1 to the table's size.
bool ParseSelfTestSelection(std::string_view text, std::span<const SelfTestGroupRow> table, std::vector<bool>& selected,
                            std::string& error);
