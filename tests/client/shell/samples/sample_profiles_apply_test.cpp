// The profile samples as the interface reads them: each one parses to its end and shows what it carries, the
// extended raw block and the form without the id block included.
#include <gtest/gtest.h>

#include "client/shell/preview/sample_packets.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"

namespace {

TEST(SampleProfiles, EveryProfileSampleAppliesToTheInterface) {
    struct Case {
        const char* name;
        SamplePayload payload;
        std::uint32_t id;
        std::size_t extra;
        std::size_t legends;
    };
    // The first argument asks for the number of legends, and a request for 300 yields 255, so the
    // sample stops at that count. The long profile keeps 258 entries of extra data where the
    // others keep one.
    const Case cases[] = {
        {"two legends", BuildSamplePlayerProfilePacket(2, kSampleProfileSlotLabels), 4099, 1, 2},
        {"255 legends", BuildSamplePlayerProfilePacket(300, kSampleProfileSlotLabels), 4099, 1, 255},
        {"with a look", BuildSampleProfileWithLookPacket(5000, 0x0123, 4), 5000, 1, 2},
        {"extended raw block", BuildSampleLongProfilePacket(), 4099, 258, 2},
        {"without the id block", BuildSampleClassicProfilePacket(), 77, 1, 2},
    };
    for (const Case& c : cases) {
        UiState ui;
        // This is the id the interface asked for. The sample without an id block has to fall back
        // on it, while 4099 and 5000 come from the packets and must win over 77.
        ui.requested_profile_id = 77;
        ASSERT_TRUE(ApplyPlayerProfilePacket(ui, c.payload)) << c.name;
        EXPECT_EQ(ui.profile_player_id, c.id) << c.name;
        EXPECT_EQ(ui.profile_extra.size(), c.extra) << c.name;
        EXPECT_EQ(ui.profile_legends.size(), c.legends) << c.name;
        EXPECT_EQ(BuildEquipmentTextLines(ui).size(), 3u) << c.name;
    }
}

TEST(SampleProfiles, TheOwnStatusSamplesApply) {
    for (const std::uint8_t variant : {std::uint8_t{0}, std::uint8_t{1}}) {
        // A fresh state for each variant keeps the 8 legends of variant 0 from counting towards
        // the 10 of variant 1.
        UiState ui;
        ASSERT_TRUE(ApplyOwnStatusPacket(ui, BuildSampleSelfProfilePacket(kSampleGroupText, variant)));
        EXPECT_EQ(ui.status_text, kSampleGroupText);
        EXPECT_EQ(ui.own_legends.size(), variant == 0 ? 8u : 10u);
        EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Equipments);
    }
}

}  // namespace
