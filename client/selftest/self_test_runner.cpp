/*
 * Runs the self-test groups in table order, all of them or those named in an environment variable.
 * The entry point turns the variable's text into one flag per group number, adds the groups that
 * the chosen ones depend on, and passes the flags to the run loop. One state object is handed to
 * each group that runs, so later groups see what earlier ones left. The first failure ends the run
 * with 1; a full pass gives 0.
 */
#include "client/selftest/self_test_runner.h"

#include <charconv>
#include <optional>

#include "platform/process.h"

namespace {

constexpr const char* kSelectionVariable = "TAVRI_SELFTEST_GROUPS";

bool IsSelected(const std::vector<bool>& selected, std::uint32_t number) {
    // An empty vector means no selection was made, so every group runs.
    return selected.empty() || (number < selected.size() && selected[number]);
}

}  // namespace

bool ParseSelfTestSelection(std::string_view text, std::span<const SelfTestGroupRow> table, std::vector<bool>& selected,
                            std::string& error) {
    // One flag more than there are rows, so that a group number is its own index; flag 0 stays
    // unused.
    selected.assign(table.size() + 1, false);
    std::string_view rest = text;
    bool valid = !text.empty();
    while (valid) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        std::uint32_t number = 0;
        const auto [end, code] = std::from_chars(item.data(), item.data() + item.size(), number);
        // The whole item must be a number: "3,5" passes, while "3,", " 3" and "3-5" are refused,
        // as is a value too large for 32 bits.
        valid = !item.empty() && code == std::errc{} && end == item.data() + item.size() && number >= 1 &&
                number <= table.size();
        if (valid) selected[number] = true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (!valid) {
        selected.clear();
        error = std::string(kSelectionVariable) + "=\"" + std::string(text) +
                "\" is not a list of group numbers 1 to " + std::to_string(table.size()) + ".";
        return false;
    }
    // Rows only need earlier groups, so one pass from the last row down also takes the needs of the needs.
    for (std::size_t i = table.size(); i-- > 0;) {
        const SelfTestGroupRow& row = table[i];
        if (!selected[row.number] || row.needs_first == 0) continue;
        for (std::uint32_t need = row.needs_first; need <= row.needs_last; ++need) selected[need] = true;
    }
    return true;
}

int RunSelfTestGroups(SelfTestContext& context, std::span<const SelfTestGroupRow> table,
                      const std::vector<bool>& selected) {
    SelfTestState state;
    for (const SelfTestGroupRow& row : table) {
        if (!IsSelected(selected, row.number)) continue;
        const bool passed = row.run
                                ? row.run(context, state)
                                : ReportSelfTestFailure("group " + std::to_string(row.number) + " is not built yet.");
        if (!passed) {
            // Both exits release the shared state, and the flag says whether every group that ran
            // had passed.
            ReleaseSelfTestState(context, state, false);
            return 1;
        }
    }
    ReleaseSelfTestState(context, state, true);
    return 0;
}

int EnterSelfTestRunner(SelfTestContext& context) {
    std::vector<bool> selected;
    if (const std::optional<std::string> value = platform::GetEnvironment(kSelectionVariable)) {
        std::string error;
        if (!ParseSelfTestSelection(*value, SelfTestGroupTable(), selected, error)) {
            ReportSelfTestFailure(error);
            return 1;
        }
    }
    return RunSelfTestGroups(context, SelfTestGroupTable(), selected);
}
