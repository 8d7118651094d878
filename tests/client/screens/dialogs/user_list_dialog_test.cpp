// The online user list's presses, wheel and drawing: the worked example of 23 players (the test server's list),
// the scroll bars, and a scene of the sample install in name order written to ui-scenes/ for a person to look at.
#include "client/screens/dialogs/user_list_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tools/test-server/social_lists.h"

namespace {

// The list of the example, open; presses are given dialog-relative.
struct ExampleList {
    UiState ui;
    SDL_Rect dialog{};

    explicit ExampleList(const std::vector<TestUserListRow>& rows = UserListExampleRows()) {
        ui.player_name = "Tamu";
        OpenUserListDialog(ui);
        ApplyUserListPacket(ui, BuildUserListPayload(rows));
        dialog = GetDialogRect(ui);
    }
    bool Click(int x, int y, int clicks = 1) { return ClickUserListDialog(ui, dialog.x + x, dialog.y + y, clicks); }
    // Both presses of a double click at one point.
    bool DoubleClick(int x, int y) { return Click(x, y, 1) && Click(x, y, 2); }
    bool Wheel(int x, int y, int steps) { return ScrollUserListColumn(ui, dialog.x + x, dialog.y + y, steps); }
};

TEST(UserListPresses, TheWorkedExample) {
    ExampleList list;
    ASSERT_EQ(list.ui.user_list.size(), 23u);
    EXPECT_EQ(list.ui.user_list_filters[list.ui.user_list_filter_index], 2);  // the most entries

    EXPECT_TRUE(list.Click(40, 106));
    EXPECT_FALSE(IsWhisperPromptOpen(list.ui));
    EXPECT_EQ(list.ui.dialog_kind, DialogKind::UserList);
    EXPECT_FALSE(list.Click(160, 106, 2));  // column 1 is empty

    LineText(list.ui, PromptLine::Whisper) = "draft";  // a name being typed
    EXPECT_TRUE(list.Click(40, 106, 2));
    EXPECT_EQ(GetPromptLineField(list.ui), KeyboardField::WhisperMessage);
    EXPECT_EQ(LineRecord(list.ui.lines, PromptLine::Whisper).subject, "Nirmala");
    EXPECT_EQ(list.ui.last_whisper_partner, "Nirmala");
    EXPECT_TRUE(LineText(list.ui, PromptLine::Whisper).empty());
    EXPECT_FALSE(list.ui.lines.whisper_prefilled);
    EXPECT_EQ(list.ui.dialog_kind, DialogKind::None);

    ExampleList sorted;
    EXPECT_TRUE(sorted.Click(510, 60));
    EXPECT_TRUE(sorted.ui.user_list_sort_by_name);
    EXPECT_TRUE(sorted.Wheel(40, 150, -2));
    EXPECT_TRUE(sorted.DoubleClick(40, 106));
    EXPECT_EQ(LineRecord(sorted.ui.lines, PromptLine::Whisper).subject, "a02");

    ExampleList fourth;
    EXPECT_TRUE(fourth.DoubleClick(380, 106));
    EXPECT_EQ(LineRecord(fourth.ui.lines, PromptLine::Whisper).subject, "Putri");

    ExampleList other;
    EXPECT_TRUE(other.Click(210, 310));
    EXPECT_EQ(other.ui.user_list_filters[other.ui.user_list_filter_index], 1);
    EXPECT_TRUE(other.DoubleClick(40, 106));
    EXPECT_EQ(LineRecord(other.ui.lines, PromptLine::Whisper).subject, "Kresna");
}

TEST(UserListPresses, ScrollBarsAndTheWheelStayWithinTheColumn) {
    ExampleList list;  // column 0 holds 21 names: its maximum is 6
    ASSERT_EQ(GetUserListColumnScrollMax(list.ui, 0), 6u);
    struct Step {
        int x, y, wheel;  // wheel 0: a press
        std::uint64_t top;
    } steps[] = {
        {140, 280, 0, 1},   // the down arrow
        {140, 110, 0, 0},   // the up arrow
        {140, 110, 0, 0},   // not below 0
        {146, 184, 0, 3},   // (184 - 121) * 6 / 146 = 2.59, rounded
        {134, 271, 0, 6},   // the track's end
        {140, 280, 0, 6},   // not beyond the maximum
        {100, 200, 3, 3},   // the wheel up three
        {148, 200, -9, 6},  // down past the end, on the column's last pixel
        {40, 286, 1, 6},    // below the rows: nothing
    };
    for (const Step& step : steps) {
        const bool took = step.wheel == 0 ? list.Click(step.x, step.y) : list.Wheel(step.x, step.y, step.wheel);
        EXPECT_EQ(took, step.y <= 285) << step.x << "," << step.y;
        EXPECT_EQ(list.ui.user_list_column_top[0], step.top) << step.x << "," << step.y;
    }
    // The empty columns take presses on their bars but never move.
    EXPECT_TRUE(list.Click(253, 280));
    EXPECT_EQ(list.ui.user_list_column_top[1], 0u);
    // Outside kind 9 nothing is taken.
    list.ui.dialog_kind = DialogKind::None;
    EXPECT_FALSE(list.Click(140, 280));
    EXPECT_FALSE(list.Wheel(40, 200, 1));
}

TEST(UserListScene, TheTestServersListInNameOrder) {
    UiScene s;
    s.ui.player_name = "Tamu";
    OpenUserListDialog(s.ui);
    ApplyUserListPacket(s.ui, BuildUserListPayload(TestUserListRows()));
    SetUserListSortByName(s.ui, true);
    s.ui.user_list_column_top[0] = 99;  // drawing keeps it within the column
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage picture = s.Save("user_list_by_name");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    EXPECT_EQ(s.ui.user_list_column_top[0], GetUserListColumnScrollMax(s.ui, 0));
    EXPECT_EQ(PixelOf(picture, dialog.x + 510, dialog.y + 59), Argb(42, 25, 13));  // the name-order marker
    EXPECT_NE(PixelOf(picture, dialog.x + 510, dialog.y + 43), Argb(42, 25, 13));
    // Column 0 scrolls: its thumb sits at the bottom of the track; column 3's track is whole.
    EXPECT_NE(PixelOf(picture, dialog.x + 36 + 104, dialog.y + 116 + 146 + 4),
              PixelOf(picture, dialog.x + 36 + 104, dialog.y + 120));
}

}  // namespace
