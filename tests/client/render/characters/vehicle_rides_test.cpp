// The skate, bajaj and UFO over a flat-coloured RIDINGS bank and a BODY bank whose frame tells the pose (index 100
// + pose, 4 x 8 pixels to the left of the anchor), so each test reads back the rider's pose, place and clip, the
// vehicle's frames, trails, exhaust, ground light and lights.
#include "client/render/characters/vehicle_rides.h"

#include <gtest/gtest.h>

#include "client/data/world/world_view.h"
#include "client/render/characters/character_parts.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/scene_players.h"
#include "tests/support/render_kit.h"

namespace {

constexpr std::int32_t kX = 64;
constexpr std::int32_t kY = 96;
enum RidePalette : std::uint32_t {
    kRiderBodyPalette,
    kRiderHeadPalette,
    kRiderShieldPalette,
    kVehiclePalette,
    kExhaustPalette,
    kTrailPalette,
    kRidePalettes
};

// The RIDINGS bank, frame by frame; each frame is flat index 10 + its number.
enum MountFrame : std::uint64_t {
    kVehicleBody = 0,     // 16 frames: the vehicle's body, (x - 12, y, 24, 8) once halved
    kFront = 16,          // 16 frames: (x - 12, y + 4, 24, 2)
    kDome = 32,           // 12 frames: (x - 8, y - 16, 16, 3)
    kPuff = 44,           // the trail or exhaust: 2 x 2 at the point, one pixel once scaled
    kVehicleEffect = 45,  // 12 frames of the UFO exhaust, like the puff
    kFrames = 57,
};

std::uint8_t Index(std::uint64_t frame) {
    return static_cast<std::uint8_t>(10 + frame);
}

// Per channel: what SDL's blending gives for `colour` at `alpha` over `under`.
bool Blended(std::uint32_t pixel, std::uint32_t colour, std::uint8_t alpha, std::uint32_t under) {
    for (const int shift : {0, 8, 16}) {
        const int s = static_cast<int>((colour >> shift) & 0xFF);
        const int d = static_cast<int>((under >> shift) & 0xFF);
        const int expected = (s * alpha + d * (255 - alpha)) / 255;
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - expected) > 2) return false;
    }
    return true;
}

std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

// 104 frames of 4 x 8 pixels from `left` beside the anchor, frame i flat index 100 + i.
KitSprites LayerColumn(std::int16_t left) {
    KitSprites sprites;
    sprites.palettes = kRidePalettes;
    for (int i = 0; i < 104; ++i) sprites.frames.push_back({left, -8, 4, 8, static_cast<std::uint8_t>(100 + i), {}});
    return sprites;
}

struct VehicleKit : ::testing::Test {
    RenderWorld w{224, 128};
    ScreenRect box;
    CharacterDrawContext context;
    ArgbImage picture;

    // Mount looks: 0 the skate (a plain sprite on frame 0), 1 the bajaj, 2 the UFO; both step on body frame 0
    // standing and on 1 and 2 (100 ms each) moving.
    void SetUp() override {
        std::string error;
        WorldView& view = w.view;
        KitSprites mounts;
        mounts.palettes = kRidePalettes;
        for (std::uint64_t i = 0; i < kFrames; ++i) {
            KitFrame frame{-24, 0, 48, 16, Index(i), {}};
            if (i >= kFront) frame = {-24, 8, 48, 4, Index(i), {}};
            if (i >= kDome) frame = {-16, -32, 32, 6, Index(i), {}};
            if (i >= kPuff) frame = {0, 0, 2, 2, Index(i), {}};
            mounts.frames.push_back(frame);
        }
        ASSERT_TRUE(MakeKitBank(mounts, view.mount_bank, error)) << error;
        DnaDefinition vehicle;
        vehicle.palette = kVehiclePalette;
        vehicle.blocks = {{{0, 100, 0}}};
        for (int f = 0; f < 4; ++f) vehicle.blocks.push_back({{0, 100, 0}});
        for (int f = 0; f < 4; ++f) vehicle.blocks.push_back({{1, 100, 0}, {2, 100, 0}});
        ASSERT_TRUE(MakeKitDnaTable({vehicle, vehicle, vehicle}, view.mount_table, error)) << error;

        CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
        CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
        CharacterPartSlot& shields = GetCharacterPart(view, CharacterPart::Shield);
        ASSERT_TRUE(MakeKitBank(LayerColumn(-10), body.bank, error)) << error;
        ASSERT_TRUE(MakeKitBank(LayerColumn(-6), heads.bank, error)) << error;
        ASSERT_TRUE(MakeKitBank(LayerColumn(-2), shields.bank, error)) << error;
        body.table = {{0}, {kRiderBodyPalette}};
        heads.table = {{0}, {kRiderHeadPalette}};
        shields.table = {{0}, {kRiderShieldPalette}};

        view.skate = {true, 0, 0, {0, -6, 0, 0}};
        view.bajaj.configured = true;
        view.bajaj.look = 1;
        view.bajaj.palette = kExhaustPalette;
        view.bajaj.body_first_frame = kVehicleBody;
        view.bajaj.front_first_frame = kFront;
        view.bajaj.exhaust_frame = kPuff;
        view.bajaj.scale = 0.5f;
        view.bajaj.cabins.fill({-5, -11, 10, 10});
        view.bajaj.seats.fill({0, -8});
        view.bajaj.exhausts.fill({10, -2});
        UfoMountConfig& ufo = view.ufo;
        ufo.configured = true;
        ufo.look = 2;
        ufo.body_first_frame = kVehicleBody;
        ufo.front_first_frame = kFront;
        ufo.dome_first_frame = kDome;
        ufo.trail_frame = kPuff;
        ufo.trail_palette = kTrailPalette;
        ufo.cockpit = {-12, -30, 24, 14};
        ufo.scale = 1.0f;
        ufo.seat_heights = {-16, -16, -16, -16};
        context.sprites = w.Context(&box);
    }

    static SceneCharacter Rider() {
        SceneCharacter c;
        c.weapon_kind = kWeaponSword;
        c.weapon_number = 0;
        c.shield = 0;
        return c;
    }

    template <typename Ride>
    void Draw(Ride ride, std::uint16_t look, std::int32_t facing, bool moving, const SceneCharacter& rider = Rider()) {
        w.Clear();
        box = {};
        ride(context, look, 0, kX, kY, facing, moving, rider);
        picture = w.Capture();
    }

    std::uint32_t At(int x, int y) const { return picture.pixels[static_cast<std::size_t>(y * picture.width + x)]; }
    // The rider's body column, one pixel in, `dy` from its anchor (x, y).
    std::uint32_t BodyAt(int x, int y) const { return At(x - 9, y); }
};

TEST_F(VehicleKit, SkaterPosesTrailAndNoEquipment) {
    // Standing facing right: pose 3 at the foot offset, no trail, no shield.
    w.world.clock_ms = 250;
    Draw(DrawSkateRide, 0, 1, false);
    EXPECT_EQ(BodyAt(kX, kY - 6 - 4), KitColour(kRiderBodyPalette, 103));
    EXPECT_EQ(At(kX - 1, kY - 10), kWorldBackgroundArgb);  // the shield column
    for (const int dx : {14, 24, 34}) EXPECT_EQ(At(kX - dx, kY - 2), kWorldBackgroundArgb) << dx;

    // Moving at 250 ms: step (250 / 120) mod 4 = 2 of the cycle, 96 + 1; the trail 10 / 120 into its cycle.
    Draw(DrawSkateRide, 0, 1, true);
    EXPECT_EQ(BodyAt(kX, kY - 6 - 4), KitColour(kRiderBodyPalette, 100 + 97));
    const std::uint8_t alphas[] = {204, 134, 64};  // (1 - L / 3) x 210 for L = i + 1 / 12
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Blended(At(kX - 14 - 10 * i, kY - 2), KitColour(kTrailPalette, Index(kPuff)), alphas[i],
                            kWorldBackgroundArgb))
            << i;
    }
    // Moving at 130 ms the poses run on: step 1 is 3 f + 2; no trail without a UFO.
    w.world.clock_ms = 130;
    w.view.ufo.configured = false;
    Draw(DrawSkateRide, 0, 1, true);
    EXPECT_EQ(BodyAt(kX, kY - 6 - 4), KitColour(kRiderBodyPalette, 105));
    EXPECT_EQ(At(kX - 14, kY - 2), kWorldBackgroundArgb);
}

TEST_F(VehicleKit, BajajRiderSitsInItsCabinAndDoesNotCountForPicking) {
    Draw(DrawBajajRide, 1, 2, false);
    // The rider's head, halved (2 x 4 from (x - 3, y - 12)), is cut at the cabin's top (y - 11).
    EXPECT_EQ(At(kX - 3, kY - 12), kWorldBackgroundArgb);
    EXPECT_NE(At(kX - 3, kY - 10), kWorldBackgroundArgb);
    EXPECT_EQ(At(kX - 1, kY - 10), kWorldBackgroundArgb);  // two pixels wide at half size
    EXPECT_EQ(At(kX - 1, kY + 1), KitColour(kVehiclePalette, Index(kVehicleBody)));
    EXPECT_EQ(At(kX - 1, kY + 4), KitColour(kVehiclePalette, Index(kFront)));
    // Only the vehicle's sprites are in the hit box.
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kX - 12, kY, 24, 8));

    // A caller clip that misses the cabin skips only the rider, and stays.
    const SDL_Rect clip{0, kY - 1, 128, 30};
    SDL_RenderSetClipRect(w.Renderer(), &clip);
    Draw(DrawBajajRide, 1, 2, false);
    EXPECT_EQ(At(kX - 3, kY - 10), kWorldBackgroundArgb);
    EXPECT_EQ(At(kX - 1, kY + 4), KitColour(kVehiclePalette, Index(kFront)));
    SDL_Rect now{};
    SDL_RenderGetClipRect(w.Renderer(), &now);
    EXPECT_EQ(std::tie(now.x, now.y, now.w, now.h), std::make_tuple(0, kY - 1, 128, 30));
    SDL_RenderSetClipRect(w.Renderer(), nullptr);

    // Moving, the exhaust puffs trail behind (facing down: up the screen, rising 2 a length).
    w.world.clock_ms = 0;
    Draw(DrawBajajRide, 1, 2, true);
    EXPECT_TRUE(Blended(At(kX + 10, kY - 2), KitColour(kExhaustPalette, Index(kPuff)), 210, kWorldBackgroundArgb));
    EXPECT_EQ(At(kX - 1, kY + 1), KitColour(kVehiclePalette, Index(kVehicleBody + 1)));
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kX - 12, kY, 24, 8));

    // A step whose frame is not one of the 16 body frames draws nothing at all.
    w.view.bajaj.body_first_frame = 2;
    Draw(DrawBajajRide, 1, 2, false);
    for (const std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel, kWorldBackgroundArgb);
    EXPECT_EQ(box.w, 0);
}

struct UfoKit : VehicleKit {
    std::int32_t Hover() const { return kY + GetUfoBobOffset(w.world); }
    // The small bright spot of light i.
    bool Lit(int i) const {
        static constexpr int kLightX[] = {-23, -14, 0, 14, 23};
        static constexpr int kLightY[] = {-10, -8, -6, -8, -10};
        return At(kX - 1 + kLightX[i], Hover() - 1 + kLightY[i]) != kWorldBackgroundArgb;
    }
};

TEST_F(UfoKit, StandingItGlowsAndAllLightsShine) {
    w.world.clock_ms = 0;  // bob 18; hovering 14 px up
    w.Clear();
    SDL_SetRenderDrawColor(w.Renderer(), 1, 2, 3, 4);
    SDL_SetRenderDrawBlendMode(w.Renderer(), SDL_BLENDMODE_NONE);
    DrawUfoRide(context, 2, 0, kX, kY, 2, false, Rider());
    picture = w.Capture();
    EXPECT_EQ(Hover(), kY - 14);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Lit(i)) << i;
    // Light 0: its glow at bob + 35, its spot at 3 bob + 110.
    EXPECT_TRUE(Blended(At(kX - 26, kY - 14 - 12), Rgb(70, 185, 255), 53, kWorldBackgroundArgb));
    EXPECT_TRUE(Blended(At(kX - 24, kY - 14 - 11), Rgb(218, 249, 255), 164, At(kX - 26, kY - 14 - 12)));
    // The second ground ellipse alone reaches 31 px out, at alpha bob.
    EXPECT_TRUE(Blended(At(kX + 31, kY), Rgb(45, 150, 255), 18, kWorldBackgroundArgb));
    // The rider sits in the cockpit, with its equipment; the dome and body are there.
    EXPECT_NE(BodyAt(kX, kY - 14 - 16 - 4), kWorldBackgroundArgb);
    EXPECT_NE(At(kX - 1, kY - 14 - 16 - 4), kWorldBackgroundArgb);
    EXPECT_EQ(At(kX - 1, kY - 14 + 1), KitColour(kVehiclePalette, Index(kVehicleBody)));
    EXPECT_TRUE(Blended(At(kX, kY - 14 - 15), KitColour(kVehiclePalette, Index(kDome)), 42, kWorldBackgroundArgb));
    // Draw colour and blend mode are the caller's again.
    SDL_Color colour{};
    SDL_GetRenderDrawColor(w.Renderer(), &colour.r, &colour.g, &colour.b, &colour.a);
    EXPECT_EQ(std::tie(colour.r, colour.g, colour.b, colour.a), std::make_tuple(1, 2, 3, 4));
    SDL_BlendMode mode{};
    SDL_GetRenderDrawBlendMode(w.Renderer(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

TEST_F(UfoKit, MovingOneLightStepsAcrossAndTheExhaustOrTrailFollows) {
    for (const std::uint64_t clock : {0u, 140u, 280u, 420u, 560u, 700u}) {
        w.world.clock_ms = clock;
        Draw(DrawUfoRide, 2, 2, true);
        const int lit = static_cast<int>(clock / 140 % 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Lit(i), i == lit) << clock << " " << i;
    }
    // Without UFOFX: the trail, facing down drawn above (y' - 16 - (28 + s)).
    w.world.clock_ms = 0;
    Draw(DrawUfoRide, 2, 2, true);
    EXPECT_TRUE(
        Blended(At(kX, Hover() - 16 - 38), KitColour(kVehiclePalette, Index(kPuff)), 210, kWorldBackgroundArgb));
    // With it: three exhaust frames of the facing's three, cycling every 80 ms, in place of the trail.
    w.view.ufo.effect_configured = true;
    w.view.ufo.effect_first_frame = kVehicleEffect;
    w.view.ufo.effect_palette = kExhaustPalette;
    for (const std::uint64_t clock : {0u, 80u, 160u, 240u}) {
        w.world.clock_ms = clock;
        Draw(DrawUfoRide, 2, 2, true);
        // Moving, the body steps on frames 1 and 2 (100 ms each): tilted up, then down.
        const std::int32_t tilt = clock % 200 < 100 ? -1 : 1;
        const std::int32_t y = Hover() + tilt;
        EXPECT_EQ(At(kX, Hover() - 16 - 38), kWorldBackgroundArgb) << clock;
        const int offsets[3][2] = {{-27, -10}, {0, -5}, {27, -10}};
        for (std::uint64_t i = 0; i < 3; ++i) {
            const std::uint64_t frame = kVehicleEffect + 6 + (clock / 80 + i) % 3;
            const std::uint32_t pixel = At(kX + offsets[i][0], y + offsets[i][1]);
            EXPECT_TRUE(Blended(pixel, KitColour(kExhaustPalette, Index(frame)), 230, kWorldBackgroundArgb))
                << clock << " " << i;
        }
    }
}

TEST_F(UfoKit, ACallerClipMissingTheCockpitDropsOnlyTheRider) {
    w.world.clock_ms = 0;
    const SDL_Rect clip{0, kY - 14 - 16, 128, 60};
    SDL_RenderSetClipRect(w.Renderer(), &clip);
    Draw(DrawUfoRide, 2, 2, false);
    EXPECT_EQ(BodyAt(kX, kY - 14 - 16 - 4), kWorldBackgroundArgb);
    EXPECT_EQ(At(kX - 1, kY - 14 + 1), KitColour(kVehiclePalette, Index(kVehicleBody)));
    EXPECT_TRUE(Blended(At(kX, kY - 14 - 15), KitColour(kVehiclePalette, Index(kDome)), 42, kWorldBackgroundArgb));
    SDL_Rect now{};
    SDL_RenderGetClipRect(w.Renderer(), &now);
    EXPECT_EQ(std::tie(now.x, now.y, now.w, now.h), std::make_tuple(0, kY - 30, 128, 60));

    // A body frame beyond the UFO's 12 draws nothing at all.
    SDL_RenderSetClipRect(w.Renderer(), nullptr);
    w.view.ufo.body_first_frame = 3;
    Draw(DrawUfoRide, 2, 2, false);
    for (const std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel, kWorldBackgroundArgb);
}

// Facing down at fixed clocks: the three vehicles standing (top row) and moving (bottom row), and a disguised
// walker on the right.
TEST_F(VehicleKit, GoldenFacingDown) {
    std::string error;
    KitSprites creature;
    creature.palettes = kRidePalettes;
    creature.frames = {{-6, -14, 12, 14, 60, {}}, {-6, -16, 12, 16, 61, {}}};
    ASSERT_TRUE(MakeKitBank(creature, w.view.creature_bank, error)) << error;
    DnaDefinition walker;
    walker.palette = kRiderHeadPalette;
    walker.blocks.assign(9, {{0, 100, 0}, {1, 100, 0}});
    ASSERT_TRUE(MakeKitDnaTable({walker}, w.view.creature_table, error)) << error;
    w.view.ufo.effect_configured = true;
    w.view.ufo.effect_first_frame = kVehicleEffect;
    w.view.ufo.effect_palette = kExhaustPalette;
    w.world.clock_ms = 1330;
    w.Clear();
    const SceneCharacter rider = Rider();
    for (int row = 0; row < 2; ++row) {
        const bool moving = row == 1;
        const std::int32_t y = 52 + 60 * row;
        DrawSkateRide(context, 0, 0, 30, y, 2, moving, rider);
        DrawBajajRide(context, 1, 0, 80, y, 2, moving, rider);
        DrawUfoRide(context, 2, 0, 140, y, 2, moving, rider);
    }
    DrawDisguise(context, 0, 1, 200, 100, 2, true, 150, CharacterAction{});
    ExpectGoldenPicture(w.Capture(), "vehicle_rides");
}

TEST(FillEllipse, RowsFollowTheRadii) {
    RenderWorld w{32, 32};
    FillEllipse(w.Renderer(), 16, 16, 10, 2, 255, 255, 255, 255);
    const ArgbImage picture = w.Capture();
    // half widths by row: lround(10 sqrt(1 - (dy / 2)^2)) = 0, 9, 10, 9, 0
    const int halves[] = {0, 9, 10, 9, 0};
    for (int dy = -2; dy <= 2; ++dy) {
        int count = 0;
        for (int x = 0; x < 32; ++x)
            count += picture.pixels[static_cast<std::size_t>((16 + dy) * 32 + x)] == 0xFFFFFFFFu;
        EXPECT_EQ(count, 2 * halves[dy + 2] + 1) << dy;
    }
    EXPECT_EQ(picture.pixels[15 * 32 + 16 - 10], 0xFF202028u);
}

}  // namespace
