/*
 * Checks the start and end times that the server transfer and the refresh veil keep in UiState,
 * against a test clock that begins at 10000 ms. Each start sets an end ten seconds ahead, and
 * shortening only ever moves the transfer's end earlier.
 */
#include "client/ui/overlays/client_timer.h"

#include <gtest/gtest.h>

#include "client/ui/state/ui_state.h"
#include "tests/client/ui/ui_test_clock.h"

namespace {

TEST(ServerTransfer, RunsTenSecondsAndTheWorldsReturnShortensItToAtLeast180Ms) {
    UiTestClock clock;
    UiState ui;
    EXPECT_FALSE(IsServerTransferActive(ui));
    ShortenServerTransfer(ui);  // before any start
    EXPECT_EQ(ui.transfer_end, 0u);

    StartServerTransfer(ui);
    EXPECT_EQ(ui.transfer_start, 10000u);
    EXPECT_EQ(ui.transfer_end, 20000u);
    clock.now = 10050;
    ShortenServerTransfer(ui);
    EXPECT_EQ(ui.transfer_end, 10180u);
    clock.now = 10100;
    ShortenServerTransfer(ui);  // never later than before
    EXPECT_EQ(ui.transfer_end, 10180u);
    // The end is exclusive: still active at 10179, over at 10180.
    clock.now = 10179;
    EXPECT_TRUE(IsServerTransferActive(ui));
    clock.now = 10180;
    EXPECT_FALSE(IsServerTransferActive(ui));
    ShortenServerTransfer(ui);  // after the end
    EXPECT_EQ(ui.transfer_end, 10180u);

    clock.now = 30000;
    StartServerTransfer(ui);
    // Five seconds in, the 180 ms minimum (30180) has passed, so shortening ends the transfer at
    // the current time.
    clock.now = 35000;
    ShortenServerTransfer(ui);
    EXPECT_EQ(ui.transfer_end, 35000u);
    EXPECT_FALSE(IsServerTransferActive(ui));
}

TEST(RefreshVeil, ShowsForTenSecondsAndARefreshRestartsIt) {
    UiTestClock clock;
    UiState ui;
    StartRefreshVeil(ui);
    EXPECT_TRUE(ui.veil_active);
    EXPECT_EQ(ui.veil_start, 10000u);
    EXPECT_EQ(ui.veil_end, 20000u);
    clock.now = 15000;
    StartRefreshVeil(ui);
    EXPECT_EQ(ui.veil_end, 25000u);
}

}  // namespace
