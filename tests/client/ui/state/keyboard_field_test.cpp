// What each field that can have the keyboard is: one that takes typed text, a field of the shown dialog, a line
// under the map. The answers belong to the value, not to where it stands among the others.
#include "client/ui/state/keyboard_field.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyboardField, EachFieldIsWhatItsOwnRowSays) {
    using F = KeyboardField;
    const struct {
        F field;
        bool takes_text;
        bool dialog;
        bool line;
    } rows[] = {
        {F::None, false, false, false},          {F::FriendList, true, true, false},
        {F::SpellMacros, true, true, false},     {F::WordMacros, true, true, false},
        {F::ProfileText, true, true, false},     {F::PostEditor, true, true, false},
        {F::NpcAnswer, true, true, false},       {F::ExchangeAmount, true, true, false},
        {F::MixAmount, true, true, false},       {F::IgnoreMenu, true, false, true},
        {F::IgnoreName, true, false, true},      {F::GoldAmount, true, false, true},
        {F::SpellAnswer, true, false, true},     {F::SlotSwap, true, false, true},
        {F::GroupInvite, true, false, true},     {F::ChatLine, true, false, true},
        {F::WhisperName, true, false, true},     {F::WhisperMessage, true, false, true},
        {F::CoveredDialog, false, false, false}, {F::ThrowQuestion, false, false, false},
        {F::QuitQuestion, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.field));
        EXPECT_EQ(TakesTypedText(row.field), row.takes_text);
        EXPECT_EQ(IsDialogField(row.field), row.dialog);
        EXPECT_EQ(IsPromptLine(row.field), row.line);
    }
    EXPECT_EQ(std::size(rows), static_cast<std::size_t>(F::QuitQuestion) + 1);
}

}  // namespace
