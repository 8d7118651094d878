// The head of an HD character: which source draws it (salon look, salon map, head study, classic head), the
// crowns on it and the hair they hide, the rows and steps of head models, and where the head sits.
#include "client/render/characters/hd_head_layer.h"

#include <gtest/gtest.h>

#include "client/render/world/preview_settings.h"
#include "tests/client/render/characters/hd_character_kit.h"

// Inside the kit's namespace rather than using it, so that its names stay out of the files compiled after this
// one.
namespace hd_kit {
namespace {

using HdHeads = HdCharacterKit;

// Pixels of the head at scale 1: the face (or classic head), the hair, and the crowns above.
constexpr int kFaceY = 38;
constexpr int kHairY = 34;
constexpr int kHdCrownY = 31;
constexpr int kClassicCrownY = 32;

TEST_F(HdHeads, TheHeadComesFromTheBestSourceTheDataOffersWithItsCrown) {
    struct Case {
        const char* what;
        std::int32_t salon_face, salon_hair, face, crown;
        bool study;
        std::uint32_t face_pixel, hair_pixel, classic_crown_pixel, hd_crown_pixel;
    };
    constexpr std::uint32_t kNone = kBackground;
    for (const Case& c : {
             Case{"the salon look", 38, 173, 0, -1, false, Colour(kFace38), Colour(kHair173), kNone, kNone},
             Case{"face 39 is not a salon face: the salon map of face 106", 39, 173, 106, -1, false, Colour(kFace),
                  Colour(kHair), kNone, kNone},
             Case{"hair 174 neither", 38, 174, 106, -1, false, Colour(kFace), Colour(kHair), kNone, kNone},
             Case{"a face without a salon head: the classic head", -1, -1, 3, -1, false, Colour(kClassicHead), kNone,
                  kNone, kNone},
             Case{"a classic crown needs the classic head, composed with it", 38, 173, 106, 0, false,
                  Colour(kClassicHead), kNone, Colour(kClassicCrown), kNone},
             Case{"the head study, while it is on", -1, -1, 7, -1, true, Colour(kStudyFace), Colour(kStudyHair), kNone,
                  kNone},
             Case{"a salon head before the head study", 38, 173, 7, -1, true, Colour(kFace38), Colour(kHair173), kNone,
                  kNone},
             Case{"crown 1000 hides the hair", 38, 173, 0, 1000, false, Colour(kFace38), kNone, kNone,
                  Colour(kHdCrownHiding)},
             Case{"crown 1001 does not", 38, 173, 0, 1001, false, Colour(kFace38), Colour(kHair173), kNone,
                  Colour(kHdCrown)},
             Case{"an HD crown on a classic head, not composed", -1, -1, 0, 1001, false, Colour(kClassicHead), kNone,
                  kNone, Colour(kHdCrown)},
             Case{"an HD crown the package lacks hides nothing", 38, 173, 0, 1002, false, Colour(kFace38),
                  Colour(kHair173), kNone, kNone},
         }) {
        SetHeadStudyPreview(w.view, 0, -1, c.study);
        IndexedCharacter character = Character();
        character.salon_face = c.salon_face;
        character.salon_hair = c.salon_hair;
        character.face = c.face;
        character.crown = c.crown;
        ASSERT_TRUE(Draw(character)) << c.what;
        EXPECT_EQ(At(32, kFaceY), c.face_pixel) << c.what;
        EXPECT_EQ(At(32, kHairY), c.hair_pixel) << c.what;
        EXPECT_EQ(At(28, kClassicCrownY), c.classic_crown_pixel) << c.what;  // wider than the HD crown
        EXPECT_EQ(At(32, kHdCrownY), c.hd_crown_pixel) << c.what;
    }

    // Without the crown package 1001 counts as a classic crown, one the crown table lacks: the plain classic head.
    ClearHdCharacterBank(w.view.crown_bank);
    IndexedCharacter character = Character();
    character.salon_face = 38;
    character.salon_hair = 173;
    character.crown = 1001;
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(32, kFaceY), Colour(kClassicHead));
    EXPECT_EQ(At(32, kHairY), kBackground);
    EXPECT_EQ(At(32, kHdCrownY), kBackground);
}

TEST_F(HdHeads, EmotesShowTheExpressionFaceInTheirRow) {
    IndexedCharacter character = Character();
    character.salon_face = 38;
    character.salon_hair = 173;
    character.emote = 12;
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(32, kFaceY), Colour(kExpressionRow49));
    character.emote = 15;  // row 50: the expression face's still part
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(32, kFaceY), Colour(kExpression));
}

TEST_F(HdHeads, HeadRowsAndTheBodysStep) {
    IndexedCharacter character = Character();
    character.salon_face = 38;
    character.salon_hair = 173;
    character.direction = 1;  // standing facing right: the body's row 56 shows its one step, step index 3
    character.body_pose = 3;
    w.world.clock_ms = 0;  // on its own the face's two-step row would show step 0
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(32, 50), Colour(kRow56));
    EXPECT_EQ(At(32, kFaceY), Colour(kFaceStep1));

    HdHeadLayerInput input;
    HdFrame plain;
    plain.group = 56;
    input.plain_frame = &plain;
    input.direction = 7;
    struct Case {
        std::int32_t emote, row;
    };
    for (const Case& c : {Case{-1, 56}, Case{0, 38}, Case{10, 48}, Case{11, 49}, Case{14, 49}, Case{15, 50},
                          Case{16, 54}, Case{19, 54}}) {
        input.emote = c.emote;
        EXPECT_EQ(GetHdHeadRow(input), c.row) << c.emote;
    }
}

// Where the head sits, at scale 2 so that half pixels show: the left and top edges of the face or head.
struct Edges {
    int left, top;
};
Edges FindEdges(const ArgbImage& picture, std::uint32_t colour) {
    Edges edges{-1, -1};
    for (std::uint32_t y = 0; y < picture.height && edges.top < 0; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            if (picture.pixels[std::size_t{y} * picture.width + x] == colour) {
                edges.top = static_cast<int>(y);
                break;
            }
        }
    }
    for (std::uint32_t x = 0; x < picture.width && edges.left < 0; ++x) {
        for (std::uint32_t y = 0; y < picture.height; ++y) {
            if (picture.pixels[std::size_t{y} * picture.width + x] == colour) {
                edges.left = static_cast<int>(x);
                break;
            }
        }
    }
    return edges;
}

TEST_F(HdHeads, DuringAnEmoteActionTheFaceOffsetKeepsHalfPixels) {
    // The face's frame has its anchor at (0, 0); body part 6 at (0.3, -0.8). At scale 2 the face (file rectangle
    // (-6, -56)) starts at x = 32 - 6 + 2 * offset x, y = 64 - 56 + 2 * offset y.
    HdModel* body = GetHdModel(w.view.hd_bank, 0, 1);
    HdModel* face = GetHdModel(w.view.hd_bank, kHdFaceLetter, 38);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(face, nullptr);
    for (HdFrame& part : body->part_frames) part.flag_b = 1;
    body->part_frames[6].x = 0.3f;
    body->part_frames[6].y = -0.8f;
    face->part_frames[6].flag_b = 1;

    IndexedCharacter character = Character();
    character.salon_face = 38;
    character.salon_hair = 173;
    character.scale = 2.0f;
    character.action_type = 11;  // (0.5, -1.0)
    character.action_time_ms = 10;
    character.action_duration_ms = 100;
    ASSERT_TRUE(Draw(character));
    Edges edges = FindEdges(w.Capture(), Colour(kFace38));
    EXPECT_EQ(edges.left, 27);
    EXPECT_EQ(edges.top, 6);

    character.action_type = 0;  // (0.3, -0.8) as they are: edges at 26.6 and 6.4
    ASSERT_TRUE(Draw(character));
    edges = FindEdges(w.Capture(), Colour(kFace38));
    EXPECT_NE(edges.left, 27);
}

TEST_F(HdHeads, TheClassicHeadSitsOnTheBodysAnchorOrTheHeadRig) {
    // Every classic head frame carries head markers (index 130) along its top row: its mode-2 anchor is
    // (-0.5, -28) in classic pixels.
    KitSprites heads;
    std::vector<std::uint8_t> indices(36, kClassicHead);
    std::fill(indices.begin(), indices.begin() + 6, std::uint8_t{130});
    for (int i = 0; i < 100; ++i) heads.frames.push_back({-3, -28, 6, 6, 0, indices});
    std::string error;
    ASSERT_TRUE(MakeKitBank(heads, GetCharacterPart(w.view, CharacterPart::Head).bank, error)) << error;
    HdModel* body = GetHdModel(w.view.hd_bank, 0, 1);
    ASSERT_NE(body, nullptr);
    body->part_frames[6].flag_b = 2;
    body->part_frames[6].x = 0.75f;  // twice the distance is 2.5: 3 halves away from zero
    body->part_frames[6].y = -28.0f;

    IndexedCharacter character = Character();
    character.scale = 2.0f;
    ASSERT_TRUE(Draw(character));
    Edges edges = FindEdges(w.Capture(), Colour(kClassicHead));
    EXPECT_EQ(edges.left, 32 + 2 * (-3 + 1) + 1);  // offset 1.5
    EXPECT_EQ(edges.top, 64 + 2 * -27);            // the markers' row is not the head colour
    EXPECT_EQ(w.view.classic_head_anchors.size(), 1u);

    // With a head rig the rig decides, rounding ties to even: P + dx - Q = 1.25 doubles to 2.5, which is 2.
    HdHeadRig& rig = w.view.hd_bank.head_rig;
    rig.present = true;
    for (std::size_t d = 0; d < 4; ++d) rig.anchors[d] = {1.0f, 0.0f}, rig.anchors[4 + d] = {0.0f, 0.5f};
    rig.groups[0] = {{2, 0.25f, 0.0f}};
    ASSERT_TRUE(Draw(character));
    edges = FindEdges(w.Capture(), Colour(kClassicHead));
    EXPECT_EQ(edges.left, 32 + 2 * (-3 + 1));  // offset 1.0
    EXPECT_EQ(edges.top, 64 + 2 * -27 - 1);    // -0.5 doubles to -1, already whole

    ReleaseWorldTextures(w.view);
    EXPECT_TRUE(w.view.classic_head_anchors.empty());
}

}  // namespace
}  // namespace hd_kit
