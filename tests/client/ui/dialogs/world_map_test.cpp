// The world map's packet, selection, marker walk and hand-over, on the state side.
#include "client/ui/dialogs/world_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/state/ui_state.h"
#include "tests/client/ui/ui_test_clock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The point x, y is where the marker stands on the picture; map, cell_x and cell_y are what
// travelling hands over. The values are never read back, but the parser must step over them to
// find the next destination.
struct Destination {
    std::uint16_t x, y;
    std::string name;
    std::uint32_t map;
    std::uint16_t cell_x, cell_y;
    std::vector<std::uint16_t> values;
};

// Writes the low 16 bits, high byte first, and drops the rest, so a 32-bit number takes two calls.
void Append16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// Builds the name, a one-byte destination count, a zero byte, the destinations and then the given
// number of zero bytes. One trailing byte is accepted by the packet reader, two are refused.
Bytes WorldMapPayload(const std::string& name, const std::vector<Destination>& destinations, std::size_t trailing) {
    Bytes bytes{static_cast<std::uint8_t>(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(static_cast<std::uint8_t>(destinations.size()));
    bytes.push_back(0);
    for (const Destination& d : destinations) {
        Append16(bytes, d.x);
        Append16(bytes, d.y);
        bytes.push_back(static_cast<std::uint8_t>(d.name.size()));
        bytes.insert(bytes.end(), d.name.begin(), d.name.end());
        // The upper half goes first: 70000 becomes 0x0001 and 0x1170.
        Append16(bytes, d.map >> 16);
        Append16(bytes, d.map & 0xFFFF);
        Append16(bytes, d.cell_x);
        Append16(bytes, d.cell_y);
        Append16(bytes, static_cast<std::uint32_t>(d.values.size()));
        for (const std::uint16_t value : d.values) Append16(bytes, value);
    }
    bytes.insert(bytes.end(), trailing, 0);
    return bytes;
}

// Only the first town carries values, so the second is read correctly only if the list before it
// was skipped by its exact length.
const std::vector<Destination> kTwoTowns = {{90, 215, "Kota Barat", 103, 9, 2, {7, 8}},
                                            {300, 215, "Kota Timur", 104, 10, 3, {}}};

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns one. After a refused payload the test therefore goes on with an unopened map.
UiState OpenedMap(const std::vector<Destination>& destinations, const std::string& name = "WM3") {
    UiState ui;
    EXPECT_TRUE(ApplyWorldMapPacket(ui, WorldMapPayload(name, destinations, 0)));
    return ui;
}

TEST(WorldMapPacket, OpensTheMapOnTheFirstDestination) {
    UiState ui;
    // Leftovers of an earlier map: index 5 would lie outside the two new destinations, and a
    // standing choice would travel at once.
    ui.world_map_chosen = true;
    ui.world_map_selected = 5;
    ASSERT_TRUE(ApplyWorldMapPacket(ui, WorldMapPayload("wm3", kTwoTowns, 1)));
    EXPECT_EQ(ui.dialog_kind, DialogKind::WorldMap);
    // The name is sent in lower case and kept in upper case. The picture size below is not in the
    // payload but follows from the name.
    EXPECT_EQ(ui.world_map_name, "WM3");
    EXPECT_EQ(ui.world_map_width, 640);
    EXPECT_EQ(ui.world_map_height, 480);
    ASSERT_EQ(ui.world_map_destinations.size(), 2u);
    EXPECT_EQ(ui.world_map_destinations[0].name, "Kota Barat");
    EXPECT_EQ(ui.world_map_destinations[1].map, 104u);
    EXPECT_EQ(ui.world_map_destinations[1].cell_y, 3);
    EXPECT_EQ(ui.world_map_selected, 0u);
    EXPECT_FALSE(ui.world_map_chosen);
    EXPECT_EQ(ui.world_map_cursor_x, 90.0f);
    EXPECT_EQ(ui.world_map_cursor_y, 215.0f);
    // Frame 2 is the marker standing still, the same frame it returns to after a walk.
    EXPECT_EQ(ui.world_map_cursor_frame, 2);
    EXPECT_EQ(ui.dialog_x, 0);
    EXPECT_EQ(ui.dialog_y, 0);
}

TEST(WorldMapPacket, RefusesAnythingElseAndChangesNothing) {
    const Bytes good = WorldMapPayload("WM", kTwoTowns, 0);
    std::vector<Bytes> refused = {WorldMapPayload("WM3", kTwoTowns, 2), WorldMapPayload("WM4", kTwoTowns, 0),
                                  WorldMapPayload("W", kTwoTowns, 0), WorldMapPayload("", {}, 1)};
    // Every cut of a good payload, down to nothing.
    for (std::size_t size = 0; size < good.size(); ++size) refused.emplace_back(good.begin(), good.begin() + size);
    // A value list longer than the payload.
    Bytes long_list = WorldMapPayload("WM2", {{1, 2, "A", 1, 1, 1, {}}}, 0);
    // The last two bytes are the count of the empty value list, so this announces 255 values with
    // no bytes behind them.
    long_list[long_list.size() - 1] = 0xFF;
    refused.push_back(long_list);
    for (const Bytes& payload : refused) {
        // A new state for each payload, so that anything a refused one wrote would show. "WM" is
        // the name a new state starts with.
        UiState ui;
        EXPECT_FALSE(ApplyWorldMapPacket(ui, payload)) << payload.size();
        EXPECT_EQ(ui.dialog_kind, DialogKind::None);
        EXPECT_TRUE(ui.world_map_destinations.empty());
        EXPECT_EQ(ui.world_map_name, "WM");
    }
}

TEST(WorldMapSelection, RightThenEnterHandsTheDestinationOverAndCloses) {
    UiTestClock clock;
    UiState ui = OpenedMap(kTwoTowns);
    std::uint16_t map = 0, x = 0, y = 0;
    EXPECT_FALSE(TakeWorldMapTravel(ui, map, x, y));  // nothing chosen yet
    EXPECT_FALSE(MoveWorldMapSelection(ui, -1, 0));   // nothing to the left
    ASSERT_TRUE(MoveWorldMapSelection(ui, 1, 0));
    EXPECT_EQ(ui.world_map_selected, 1u);
    EXPECT_TRUE(ui.world_map_cursor_moving);
    EXPECT_EQ(ui.world_map_cursor_frame, 1);  // facing right
    // Confirming does not wait for the marker, which is still walking here. It only marks the
    // choice; TakeWorldMapTravel then hands out the destination, clears the mark and closes the
    // dialog.
    ASSERT_TRUE(ConfirmWorldMapTravel(ui));
    ASSERT_TRUE(TakeWorldMapTravel(ui, map, x, y));
    EXPECT_EQ(map, 104);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    EXPECT_FALSE(ui.world_map_chosen);
    EXPECT_FALSE(ConfirmWorldMapTravel(ui));  // closed
}

// The travel request holds 16 bits. Cutting 70000 down would give 4464, a different map, so
// nothing is handed over and the choice stays set.
TEST(WorldMapSelection, AMapBeyondSixteenBitsIsNotTakenAndTheMapStays) {
    UiState ui = OpenedMap({{10, 10, "Jauh", 70000, 1, 1, {}}});
    ASSERT_TRUE(ConfirmWorldMapTravel(ui));
    std::uint16_t map = 0, x = 0, y = 0;
    EXPECT_FALSE(TakeWorldMapTravel(ui, map, x, y));
    EXPECT_TRUE(ui.world_map_chosen);
    EXPECT_EQ(ui.dialog_kind, DialogKind::WorldMap);
}

TEST(WorldMapSelection, TheConeComesFirstThenAnyDestinationThatWay) {
    // From (200, 200): 100 right and 90 up scores 100² + 4·90² and beats 300 right and 10 down (300² + 4·10²).
    UiState ui = OpenedMap({{200, 200, "S", 1, 0, 0, {}},
                            {500, 210, "B", 2, 0, 0, {}},
                            {300, 110, "A", 3, 0, 0, {}},
                            {150, 100, "Kiri", 4, 0, 0, {}}});
    ASSERT_TRUE(MoveWorldMapSelection(ui, 1, 0));
    // A scores 10000 + 32400 = 42400 and B 90000 + 400 = 90400; the lower score wins. "Kiri" lies
    // to the left and does not count.
    EXPECT_EQ(ui.world_map_selected, 2u);

    // 50 right and 80 up lies outside the cone: taken only while nothing lies inside it.
    UiState outside = OpenedMap({{200, 200, "S", 1, 0, 0, {}}, {250, 120, "C", 2, 0, 0, {}}});
    ASSERT_TRUE(MoveWorldMapSelection(outside, 1, 0));
    EXPECT_EQ(outside.world_map_selected, 1u);
    UiState both =
        OpenedMap({{200, 200, "S", 1, 0, 0, {}}, {250, 120, "C", 2, 0, 0, {}}, {600, 250, "D", 3, 0, 0, {}}});
    ASSERT_TRUE(MoveWorldMapSelection(both, 1, 0));
    // C has the lower score, 2500 + 25600 = 28100 against 160000 + 10000 = 170000 for D, yet D
    // wins because it lies inside the cone.
    EXPECT_EQ(both.world_map_selected, 2u);

    // Equal scores: the earlier destination.
    UiState tie = OpenedMap({{200, 200, "S", 1, 0, 0, {}}, {200, 300, "E", 2, 0, 0, {}}, {200, 300, "F", 3, 0, 0, {}}});
    ASSERT_TRUE(MoveWorldMapSelection(tie, 0, 1));
    EXPECT_EQ(tie.world_map_selected, 1u);
}

TEST(WorldMapMarker, WalksForThreeMillisecondsAPixelWithinItsBounds) {
    UiTestClock clock;
    // At 3 ms a pixel, 100 pixels would take 300 ms and are raised to 360, while 500 pixels would
    // take 1500 ms and are cut to 1200.
    for (const auto& [to_x, ms] : {std::pair<std::uint16_t, std::uint64_t>{200, 360}, {600, 1200}}) {
        UiState ui = OpenedMap({{100, 100, "A", 1, 0, 0, {}}, {to_x, 100, "B", 2, 0, 0, {}}});
        ASSERT_TRUE(MoveWorldMapSelection(ui, 1, 0));
        EXPECT_EQ(ui.world_map_cursor_ms, ms);
        EXPECT_TRUE(ui.world_map_cursor_moving);
        // The clock itself stands still, so the walk began at clock.now and the time passed in is
        // the only thing that advances it.
        AnimateWorldMapCursor(ui, clock.now + ms / 2);
        EXPECT_NEAR(ui.world_map_cursor_x, (100.0f + to_x) / 2, 1.0f);
        EXPECT_TRUE(ui.world_map_cursor_moving);
        AnimateWorldMapCursor(ui, clock.now + ms);
        // Compared exactly: the end of the walk must put the marker on the destination itself,
        // without a rounding remainder.
        EXPECT_EQ(ui.world_map_cursor_x, to_x);
        EXPECT_FALSE(ui.world_map_cursor_moving);
        EXPECT_EQ(ui.world_map_cursor_frame, 2);
    }
}

TEST(WorldMapMarker, AWalkToWhereTheMarkerStandsIsInstant) {
    UiTestClock clock;
    // A press chose B without moving the marker, which still stands on A; Left from B leads back to A.
    UiState ui = OpenedMap({{100, 100, "A", 1, 0, 0, {}}, {300, 100, "B", 2, 0, 0, {}}});
    ui.world_map_selected = 1;
    // The distance is zero, so the 360 ms minimum does not apply and the marker keeps its standing
    // frame.
    ASSERT_TRUE(MoveWorldMapSelection(ui, -1, 0));
    EXPECT_EQ(ui.world_map_selected, 0u);
    EXPECT_FALSE(ui.world_map_cursor_moving);
    EXPECT_EQ(ui.world_map_cursor_frame, 2);
    EXPECT_EQ(ui.world_map_cursor_x, 100.0f);
}

TEST(WorldMapView, FollowsTheMarkerAndStopsAtThePictureEdges) {
    const SDL_Rect frame{0, 0, 704, 480};
    // SDL_Rect has no comparison operator, so the four numbers go into a vector that EXPECT_EQ can
    // compare and print.
    const auto view = [](SDL_Rect r) { return std::vector<int>{r.x, r.y, r.w, r.h}; };
    EXPECT_EQ(view(CenterRectInArea(1034, 850, 704, 480, 0.0f, 0.0f)), (std::vector<int>{0, 0, 704, 480}));
    // The last positions that still fill the frame are 1034 - 704 = 330 and 850 - 480 = 370.
    EXPECT_EQ(view(CenterRectInArea(1034, 850, 704, 480, 1034.0f, 850.0f)), (std::vector<int>{330, 370, 704, 480}));
    // Half a frame is taken off the marker: 500.5 - 352 = 148.5 rounds to 149, and 400 - 240 =
    // 160.
    EXPECT_EQ(view(CenterRectInArea(1034, 850, 704, 480, 500.5f, 400.0f)), (std::vector<int>{149, 160, 704, 480}));
    // "WM3" is narrower than the frame: the whole picture, stretched.
    const SDL_Rect small = CenterRectInArea(640, 480, 704, 480, 90.0f, 215.0f);
    EXPECT_EQ(view(small), (std::vector<int>{0, 0, 640, 480}));
    const SDL_Point point = WorldMapScreenPoint(small, frame, 90.0f, 215.0f);
    // The stretch is 704 / 640 across, so 90 becomes 99; the height fits as it is and 215 stays.
    EXPECT_EQ(point.x, 99);
    EXPECT_EQ(point.y, 215);
}

}  // namespace
