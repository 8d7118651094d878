#include "client/ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {

// Textures and boxed data records are owned once: a copy would release them twice.
static_assert(!std::is_copy_constructible_v<UiState>);
static_assert(std::is_default_constructible_v<UiState>);
static_assert(std::is_move_assignable_v<UiState>);

static_assert(MakeItemIconKey(3, 0x20, 0x048B) == 0x0003'0020'0000'048Bull);

TEST(UiState, FreshRecordIsCoherent) {
    UiState ui;

    // The sample bars must agree with the sample values they are drawn from.
    EXPECT_DOUBLE_EQ(ui.vita_ratio, static_cast<double>(ui.vita) / static_cast<double>(ui.vita_max));
    EXPECT_DOUBLE_EQ(ui.magic_ratio, static_cast<double>(ui.magic) / static_cast<double>(ui.magic_max));

    for (const InventorySlot& slot : ui.inventory) {
        EXPECT_FALSE(slot.used);
        EXPECT_EQ(slot.amount, 1u) << "an empty slot holds a stack of one, never zero";
    }
    for (const SpellSlot& slot : ui.spells) EXPECT_EQ(slot.kind, 0);

    // Nothing waits for the frame loop to send it.
    EXPECT_TRUE(ui.exchange.steps.empty());
    EXPECT_EQ(ui.board_request_type, 0);
    EXPECT_FALSE(ui.npc_reply_pending);
    EXPECT_FALSE(ui.world_map_chosen);
    EXPECT_FALSE(ui.profile_text_submit);
    EXPECT_TRUE(ui.mix_request.empty());
    EXPECT_EQ(ui.control_options.pending_option_request, 0);

    // The copies that decide whether the options file changed start equal to the live values.
    const ControlOptions& options = ui.control_options;
    EXPECT_EQ(options.custom_options, options.custom_options_saved);
    EXPECT_EQ(options.audio_effects, options.audio_effects_saved);
    EXPECT_EQ(options.audio_music_quality, options.audio_music_quality_saved);
    EXPECT_EQ(options.audio_effects_volume, options.audio_effects_volume_saved);
    EXPECT_EQ(options.audio_music_volume, options.audio_music_volume_saved);
    EXPECT_EQ(options.audio_source, options.audio_source_saved);
    EXPECT_EQ(options.audio_mode, options.audio_mode_saved);
    EXPECT_TRUE(options.option_rows.double_click);
    EXPECT_TRUE(options.option_rows.enter_to_talk);
    EXPECT_FALSE(options.custom_options[kFastMove]);
}

TEST(UiState, ImageTablesSurviveBeingMovedAbout) {
    // The image tables move their sets about as they grow; a moved record keeps its content.
    UiState ui;
    ui.image_cache.image_sets["BUTT001"].occlusion_runs["0:72:16"] = {SDL_Rect{0, 0, 72, 16}};
    ui.image_cache.named_images["LOGIN_TITLE"];
    UiState other = std::move(ui);
    EXPECT_EQ(GetBankFrameCount(other.image_cache.image_sets.at("BUTT001").bank), 0u);
    EXPECT_EQ(other.image_cache.image_sets.at("BUTT001").occlusion_runs.at("0:72:16").size(), 1u);
}

}  // namespace
