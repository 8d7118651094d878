// The world map's presses and drawing: the press that chooses a destination and the request it becomes, and a
// scene of the sample install's "WM3" with the own character walking, written to ui-scenes/ for a person to look
// at.
#include "client/screens/dialogs/world_map_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "client/screens/dialogs/dialog_drawing.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/requests/world_requests.h"
#include "client/ui/dialogs/world_map.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/support/sample_install.h"
#include "tools/test-server/social_lists.h"

namespace {

const std::vector<WorldMapDestination> kTwoTowns = {{90, 215, "Kota Barat", 103, 9, 2},
                                                    {300, 215, "Kota Timur", 104, 10, 3}};

TEST(WorldMapPresses, APressNearADestinationChoosesItAtOnce) {
    UiTestClock clock;
    UiState ui;
    ASSERT_TRUE(ApplyWorldMapPacket(ui, BuildWorldMapPayload("WM3", kTwoTowns)));
    ui.world_map_selected = 1;
    EXPECT_FALSE(ClickWorldMap(ui, 99, 300));  // below every box
    EXPECT_FALSE(ui.world_map_chosen);
    ASSERT_TRUE(ClickWorldMap(ui, 99, 215));  // destination 0 lies at (99, 215) on the stretched picture
    EXPECT_EQ(ui.world_map_selected, 0u);
    EXPECT_TRUE(ui.world_map_chosen);
    std::uint16_t map = 0, x = 0, y = 0;
    ASSERT_TRUE(TakeWorldMapTravel(ui, map, x, y));
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    Packet packet;
    std::string error;
    ASSERT_TRUE(ParsePacketFrame(BuildWorldMapWarpRequest(map, x, y), packet, error)) << error;
    EXPECT_EQ(packet.opcode, 0x3F);
    EXPECT_EQ(packet.payload, (std::vector<std::uint8_t>{0x00, 0x67, 0x00, 0x09, 0x00, 0x02}));
}

TEST(WorldMapPresses, TheBoxReachesFurtherBelowAndTheNearestOrLaterWins) {
    UiTestClock clock;
    UiState ui;
    // Both at (99, 215) on the screen after stretching; the second is 11 pixels right.
    ASSERT_TRUE(ApplyWorldMapPacket(
        ui, BuildWorldMapPayload("WM3", {{90, 215, "A", 1, 0, 0}, {90, 215, "B", 2, 0, 0}, {100, 215, "C", 3, 0, 0}})));
    struct Case {
        int x, y;
        bool hit;
        std::uint64_t chosen;
    } cases[] = {
        {99, 215, true, 1},   // A and B tie: the later
        {110, 215, true, 2},  // C is nearest
        {61, 165, true, 1},   // the box's top-left corner
        {60, 215, false, 0},  // left of every box
        {99, 164, false, 0},  // above
        {99, 242, true, 1},   // 27 below
        {99, 243, false, 0},  // 28 below
    };
    for (const Case& c : cases) {
        ui.world_map_chosen = false;
        EXPECT_EQ(ClickWorldMap(ui, c.x, c.y), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(ui.world_map_selected, c.chosen) << c.x << "," << c.y;
        }
        EXPECT_EQ(ui.world_map_chosen, c.hit);
    }
}

TEST(WorldMapScene, TheTestServersMapWithTheMarkerWalking) {
    UiScene s;
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(s.scene.view, error)) << error;
    TestMapInfo map;
    map.id = 7;
    map.title = "Padang Uji";
    ASSERT_TRUE(ApplyWorldMapPacket(s.ui, BuildWorldMapPayload("WM3", TestWorldMapDestinations(map))));
    ASSERT_TRUE(MoveWorldMapSelection(s.ui, 1, 0));
    s.clock.now += s.ui.world_map_cursor_ms / 2;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage picture = s.Save("world_map_walking");
    EXPECT_TRUE(s.ui.world_map_cursor_moving);
    // The marker is half-way between the first two destinations, which lie on one row.
    EXPECT_NEAR(s.ui.world_map_cursor_x, (90.0f + 300.0f) / 2, 2.0f);
    // The selected destination's label box is the darker red; the others' lighter over the picture.
    const SDL_Point selected = WorldMapScreenPoint({0, 0, 640, 480}, {0, 0, 704, 480}, 300, 215);
    const std::uint32_t label = PixelOf(picture, selected.x - 10, selected.y + 18);
    EXPECT_GT((label >> 16) & 0xFF, ((label >> 8) & 0xFF) + 60);
}

}  // namespace
