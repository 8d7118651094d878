// Crown heads: which crown and head frames are used, which head pixels show through the crown, the cache and its
// bound, and the picture itself (golden), over tiny index-coded frames in frame coordinates (origin at the feet).
#include "client/render/characters/crown_heads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/textures/sprite_draw.h"
#include "tests/support/render_kit.h"

namespace {

// A frame of `width` x `height` at (left, top) holding the given indices row by row.
KitFrame Indexed(std::int16_t left, std::int16_t top, std::uint16_t width, std::uint16_t height,
                 std::vector<std::uint8_t> indices) {
    return {left, top, width, height, 0, std::move(indices)};
}

KitSprites Sprites(std::vector<KitFrame> frames) {
    KitSprites sprites;
    sprites.frames = std::move(frames);
    return sprites;
}

KitFrame Flat(std::int16_t left, std::int16_t top, std::uint16_t width, std::uint16_t height, std::uint8_t index) {
    return {left, top, width, height, index, {}};
}

// Crown, Head and emotion banks built from kit frames; crown look c and face f start at the frames given.
struct CrownKit {
    RenderWorld w;

    explicit CrownKit(int width = 64, int height = 64) : w(width, height) {}

    void SetCrowns(const KitSprites& sprites, std::vector<std::uint64_t> first_frames,
                   std::vector<std::uint64_t> palettes) {
        std::string error;
        ASSERT_TRUE(MakeKitBank(sprites, w.view.head_special_bank, error)) << error;
        w.view.head_special_table = {std::move(first_frames), std::move(palettes)};
    }
    void SetHeads(const KitSprites& sprites, std::vector<std::uint64_t> first_frames,
                  std::vector<std::uint64_t> palettes) {
        std::string error;
        CharacterPartSlot& heads = GetCharacterPart(w.view, CharacterPart::Head);
        ASSERT_TRUE(MakeKitBank(sprites, heads.bank, error)) << error;
        heads.table = {std::move(first_frames), std::move(palettes)};
    }
    void SetEmotions(const KitSprites& sprites) {
        std::string error;
        ASSERT_TRUE(MakeKitBank(sprites, w.view.emote_bank, error)) << error;
    }

    PlacedTexture Compose(std::int32_t crown, std::int32_t face, std::int32_t pose, std::int32_t emote = -1,
                          std::int32_t direction = 2, std::int32_t crown_colour = 0, std::int32_t hair_colour = 0) {
        return ComposeCrownHead(w.view, w.Renderer(), crown, crown_colour, face, hair_colour, pose, emote, direction);
    }

    // Draws the picture with the frame origin at (32, 56) of the target, each pixel `scale` wide.
    void Draw(const PlacedTexture& head, int scale = 1) const {
        const FramePlacement& p = head.placement;
        const SDL_Rect to{32 + p.left * scale, 56 + p.top * scale, p.width * scale, p.height * scale};
        SDL_RenderCopy(w.Renderer(), head.texture, nullptr, &to);
    }
    // The pixel drawn at frame point (x, y), or the background.
    std::uint32_t At(const ArgbImage& picture, int x, int y) const {
        return picture.pixels[std::size_t(56 + y) * picture.width + std::size_t(32 + x)];
    }
};

// Every crown frame n is a 4 x 2 bar of index 100 + n above the head; every head frame n holds a face marker (33)
// and index 1 + n mod 47 beside it.
KitSprites NumberedCrowns(std::uint32_t count) {
    KitSprites sprites;
    for (std::uint32_t n = 0; n < count; ++n) sprites.frames.push_back(Flat(-2, -46, 4, 2, std::uint8_t(100 + n)));
    return sprites;
}
KitSprites NumberedHeads(std::uint32_t count) {
    KitSprites sprites;
    for (std::uint32_t n = 0; n < count; ++n)
        sprites.frames.push_back(Indexed(0, -30, 2, 1, {33, std::uint8_t(1 + n % 47)}));
    return sprites;
}

TEST(CrownHeads, HeldPosesShowTheFacingsCrownAndTheLastHeadPose) {
    CrownKit kit;
    kit.SetCrowns(NumberedCrowns(24), {0, 12}, {0, 0});
    kit.SetHeads(NumberedHeads(200), {0, 100}, {0, 0});
    struct Case {
        std::int32_t crown, face, pose, direction;
        std::uint32_t crown_frame, head_frame;
    };
    for (const Case& c : {
             Case{0, 0, 7, 2, 7, 7},
             Case{1, 1, 5, 0, 17, 105},
             Case{0, 0, 103, 1, 3, 99},  // held: the crown of facing 1, the head's pose 99
             Case{0, 0, 103, 2, 6, 99},  // the same held pose facing down has a crown of its own
             Case{1, 0, 100, 7, 21, 99},
         }) {
        kit.w.Clear();
        const PlacedTexture head = kit.Compose(c.crown, c.face, c.pose, -1, c.direction);
        ASSERT_NE(head.texture, nullptr) << c.pose << " " << c.direction;
        kit.Draw(head);
        const ArgbImage picture = kit.w.Capture();
        EXPECT_EQ(kit.At(picture, -2, -46), KitColour(0, std::uint8_t(100 + c.crown_frame))) << c.pose;
        EXPECT_EQ(kit.At(picture, 1, -30), KitColour(0, std::uint8_t(1 + c.head_frame % 47))) << c.pose;
    }
    EXPECT_EQ(kit.w.view.textures.costume_heads.size(), 5u);
}

TEST(CrownHeads, OnlyTheFaceShowsThroughAnOrdinaryCrown) {
    CrownKit kit;
    kit.SetCrowns(Sprites({Flat(-3, -38, 6, 2, 90)}), {0}, {0});
    // One face marker at (0, -30): the face box is x -1..1 and y -32..-29. Around it indices below 48 (5), a dyed
    // index (60) and more markers outside the face rows (at -10) or in them but far away.
    // clang-format off
    kit.SetHeads(Sprites({Indexed(-2, -32, 5, 5, {
                      0,  5,  0, 60, 0,
                      0,  0,  0, 60, 0,
                      5,  0, 33,  0, 5,
                      0,  0,  0,  5, 0,
                      0,  0,  5,  0, 0}),
                  Indexed(-2, -32, 5, 3, {
                      20, 20, 20, 20, 20,
                      20, 20, 20, 20, 20,
                      20, 20, 20, 20, 20}),
                  Indexed(-2, -12, 2, 2, {34, 34, 34, 34})}),
                 {0, 1, 2}, {0, 0, 0});
    // clang-format on
    const PlacedTexture head = kit.Compose(0, 0, 0);
    ASSERT_NE(head.texture, nullptr);
    EXPECT_EQ(head.placement.left, -3);  // the canvas of both pictures
    EXPECT_EQ(head.placement.top, -38);
    EXPECT_EQ(head.placement.width, 6);
    EXPECT_EQ(head.placement.height, 11);
    kit.Draw(head);
    ArgbImage picture = kit.w.Capture();
    struct Point {
        int x, y;
        std::uint32_t colour;
    };
    for (const Point& p : {
             Point{0, -30, KitColour(0, 33)},
             Point{-1, -32, KitColour(0, 5)},      // the box's top-left corner
             Point{1, -29, KitColour(0, 5)},       // its bottom-right corner
             Point{1, -32, kWorldBackgroundArgb},  // a dyed index is never the face
             Point{1, -31, kWorldBackgroundArgb},
             Point{-2, -30, kWorldBackgroundArgb},  // left of the box
             Point{2, -30, kWorldBackgroundArgb},   // right of it
             Point{0, -28, kWorldBackgroundArgb},   // below it
             Point{-3, -38, KitColour(0, 90)},
         }) {
        EXPECT_EQ(kit.At(picture, p.x, p.y), p.colour) << p.x << ", " << p.y;
    }

    // Faces without a marker in the face rows: the crown alone, on the canvas of both pictures.
    for (const std::int32_t face : {1, 2}) {
        kit.w.Clear();
        const PlacedTexture crown_only = kit.Compose(0, face, 0);
        ASSERT_NE(crown_only.texture, nullptr) << face;
        kit.Draw(crown_only);
        picture = kit.w.Capture();
        int drawn = 0;
        for (const std::uint32_t pixel : picture.pixels) drawn += pixel != kWorldBackgroundArgb;
        EXPECT_EQ(drawn, 12) << face;
        EXPECT_EQ(crown_only.placement.top, -38) << face;
        EXPECT_EQ(crown_only.placement.height, face == 1 ? 9 : 28) << face;
    }
}

TEST(CrownHeads, AnEmotionHeadKeepsWhatItShowsOutsideTheCentralArea) {
    CrownKit kit;
    kit.SetCrowns(Sprites({Flat(-3, -50, 6, 2, 90)}), {0}, {0});
    kit.SetHeads(NumberedHeads(4), {0, 2}, {0, 3});
    KitSprites emotions;
    emotions.palettes = 2;
    for (int n = 0; n < 40; ++n) emotions.frames.push_back(Flat(0, -30, 1, 1, 40));
    // Emotion 2 of face 1: a face marker, a mark inside the central area but outside the face box, and a dyed
    // tear and a mark outside the central area (left of x -16, above y -47).
    emotions.frames[22] = Indexed(-18, -49, 21, 20, std::vector<std::uint8_t>(21 * 20, 0));
    std::vector<std::uint8_t>& px = emotions.frames[22].indices;
    const auto set = [&](int x, int y, std::uint8_t v) { px.at(std::size_t((y + 49) * 21 + (x + 18))) = v; };
    set(0, -30, 33);
    set(10, -40, 5);
    set(-18, -40, 60);
    set(0, -49, 7);
    kit.SetEmotions(emotions);

    const PlacedTexture head = kit.Compose(0, 1, 0, 2);
    ASSERT_NE(head.texture, nullptr);
    kit.Draw(head);
    const ArgbImage picture = kit.w.Capture();
    // Face 1's palette is 3; the emotion bank has two, so its last one.
    EXPECT_EQ(kit.At(picture, 0, -30), KitColour(1, 33));
    EXPECT_EQ(kit.At(picture, 10, -40), kWorldBackgroundArgb);
    EXPECT_EQ(kit.At(picture, -18, -40), KitColour(1, 60));
    EXPECT_EQ(kit.At(picture, 0, -49), KitColour(1, 7));
    EXPECT_EQ(kit.At(picture, -3, -50), KitColour(0, 90));

    // The ordinary head of the same face is another picture.
    EXPECT_NE(kit.Compose(0, 1, 0).texture, head.texture);
    EXPECT_EQ(kit.w.view.textures.costume_heads.size(), 2u);
}

TEST(CrownHeads, LooksAndFramesOutsideTheBanksGiveNone) {
    CrownKit kit;
    kit.SetCrowns(NumberedCrowns(12), {0, 10}, {0, 0});
    kit.SetHeads(NumberedHeads(60), {0, 50}, {0, 0});
    KitSprites emotions;
    for (int n = 0; n < 25; ++n) emotions.frames.push_back(Flat(0, -30, 1, 1, 33));
    kit.SetEmotions(emotions);
    struct Case {
        const char* what;
        std::int32_t crown, face, pose, emote;
    };
    for (const Case& c : {
             Case{"negative crown", -1, 0, 0, -1},
             Case{"crown beyond the table", 2, 0, 0, -1},
             Case{"negative face", 0, -1, 0, -1},
             Case{"face beyond the table", 0, 2, 0, -1},
             Case{"negative pose", 0, 0, -1, -1},
             Case{"crown frame beyond the bank", 1, 0, 2, -1},
             Case{"head frame beyond the bank", 0, 1, 10, -1},
             Case{"emotion frame beyond the bank", 0, 1, 0, 5},
         }) {
        EXPECT_EQ(kit.Compose(c.crown, c.face, c.pose, c.emote).texture, nullptr) << c.what;
    }
    EXPECT_TRUE(kit.w.view.textures.costume_heads.empty());

    // A head whose frame does not decode leaves no entry either.
    GetCharacterPart(kit.w.view, CharacterPart::Head).bank.palettes.clear();
    EXPECT_EQ(kit.Compose(0, 0, 0).texture, nullptr);
    EXPECT_TRUE(kit.w.view.textures.costume_heads.empty());
}

TEST(CrownHeads, TheCacheIsEmptiedWholeWhenItWouldPassItsBound) {
    CrownKit kit;
    kit.SetCrowns(NumberedCrowns(1), {0}, {0});
    kit.SetHeads(NumberedHeads(1), {0}, {0});
    auto& cache = kit.w.view.textures.costume_heads;
    const PlacedTexture first = kit.Compose(0, 0, 0, -1, 2, 0);
    const PlacedTexture again = kit.Compose(0, 0, 0, -1, 2, 0);
    EXPECT_EQ(again.texture, first.texture);
    ASSERT_EQ(cache.count("0/0/0/0/0/-1"), 1u);
    for (std::int32_t colour = 1; colour < 2048; ++colour)
        ASSERT_NE(kit.Compose(0, 0, 0, -1, 2, colour).texture, nullptr);
    EXPECT_EQ(cache.size(), 2048u);

    const PlacedTexture last = kit.Compose(0, 0, 0, -1, 2, 2048);
    ASSERT_NE(last.texture, nullptr);
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.begin()->first, "0/2048/0/0/0/-1");
    EXPECT_EQ(cache.begin()->second.texture, last.texture);
}

// Flat-coloured frames at twice the size: a crown over hair, and the face (and, with an emotion, a tear beside it)
// showing through.
TEST(CrownHeads, Golden) {
    CrownKit kit(176, 48);
    std::vector<std::uint8_t> crown(14 * 8, 120);
    for (std::size_t x = 0; x < 14; x += 3) crown[x] = 0;        // points
    for (std::size_t x = 0; x < 14; ++x) crown[7 * 14 + x] = 2;  // rim
    kit.SetCrowns(Sprites({Indexed(-7, -46, 14, 8, crown)}), {0}, {0});
    const auto head = [](bool tear) {
        std::vector<std::uint8_t> v(std::size_t(40 * 19), 0);
        for (int y = 0; y < 19; ++y) {
            for (int x = 0; x < 40; ++x) {
                const int fx = x - 20, fy = y - 45;  // frame coordinates
                std::uint8_t& p = v[std::size_t(y * 40 + x)];
                if (fx >= -6 && fx <= 6 && fy >= -44 && fy <= -30) p = fy < -38 ? 70 : 36;  // hair over skin
                if ((fx == -3 || fx == 3) && fy == -35) p = 24;                             // eyes
                if (fx >= -1 && fx <= 1 && fy == -32) p = 44;                               // mouth
                if (fx >= -7 && fx <= 7 && fy == -29) p = 2;                                // chin line
                if (tear && fx >= 17 && fx <= 18 && fy >= -36 && fy <= -33) p = 60;         // beside the head
            }
        }
        return Indexed(-20, -45, 40, 19, v);
    };
    kit.SetHeads(Sprites({head(false)}), {0}, {0});
    kit.SetEmotions(Sprites({head(false), head(true)}));

    const PlacedTexture plain = kit.Compose(0, 0, 0);
    const PlacedTexture emotion = kit.Compose(0, 0, 0, 1);
    ASSERT_NE(plain.texture, nullptr);
    ASSERT_NE(emotion.texture, nullptr);
    for (const auto& [picture, origin_x] : {std::pair{plain, 44}, {emotion, 132}}) {
        const FramePlacement& p = picture.placement;
        const SDL_Rect to{origin_x + p.left * 2, 96 + p.top * 2, p.width * 2, p.height * 2};
        SDL_RenderCopy(kit.w.Renderer(), picture.texture, nullptr, &to);
    }
    ExpectGoldenPicture(kit.w.Capture(), "crown_heads");
}

// The sample install's crowns on a few of its faces, at twice the size, each row a face: its plain head, then
// crowns of several looks, dyes and facings, and two emotion heads. Written for a person to look at; the test
// checks that every crowned head shows its face.
TEST(CrownHeads, SampleCrownsOnFaces) {
    RenderWorld w(704, 528);
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(w.view, error)) << error;
    w.Clear();
    SpriteDrawContext context = w.Context();
    const CharacterPartSlot& bodies = GetCharacterPart(w.view, CharacterPart::Body);
    const CharacterPartSlot& heads = GetCharacterPart(w.view, CharacterPart::Head);
    struct Column {
        std::int32_t crown, colour, pose, emote;
    };
    // The sample has the eight classic crowns.
    const Column columns[] = {{-1, 0, 6, -1}, {0, 0, 6, -1}, {5, 2, 6, -1}, {1, 0, 3, -1},
                              {6, 1, 9, -1},  {2, 3, 7, -1}, {3, 0, 6, 1},  {7, 4, 6, 2}};
    const std::int32_t faces[] = {0, 3, 7, 12};
    const std::uint32_t skin = 0xFFE1B496u;  // the sample palettes' skin, index 35
    for (std::size_t row = 0; row < std::size(faces); ++row) {
        const std::int32_t face = faces[row];
        for (std::size_t column = 0; column < std::size(columns); ++column) {
            const Column& c = columns[column];
            const int x = 40 + int(column) * 88, y = 128 + 130 * int(row);
            const std::size_t body = std::size_t(face) % bodies.table.first_frames.size();
            DrawSpriteFrame(context, bodies.bank, w.view.textures.body,
                            bodies.table.first_frames[body] + std::uint64_t(c.pose), bodies.table.palettes[body], 0, x,
                            y, 255, 2.0f);
            if (c.crown < 0) {
                DrawSpriteFrame(context, heads.bank, w.view.textures.head,
                                heads.table.first_frames[std::size_t(face)] + std::uint64_t(c.pose),
                                heads.table.palettes[std::size_t(face)], 0, x, y, 255, 2.0f);
                continue;
            }
            const PlacedTexture head =
                ComposeCrownHead(w.view, w.Renderer(), c.crown, c.colour, face, 0, c.pose, c.emote, 2);
            ASSERT_NE(head.texture, nullptr) << face << " " << c.crown;
            const FramePlacement& p = head.placement;
            const SDL_Rect to{x + p.left * 2, y + p.top * 2, p.width * 2, p.height * 2};
            SDL_RenderCopy(w.Renderer(), head.texture, nullptr, &to);

            const ArgbImage picture = w.Capture();
            int face_pixels = 0;
            for (int py = to.y; py < to.y + to.h; ++py) {
                for (int px = to.x; px < to.x + to.w; ++px)
                    face_pixels += picture.pixels[std::size_t(py) * picture.width + std::size_t(px)] == skin;
            }
            EXPECT_GT(face_pixels, 40) << "face " << face << ", crown " << c.crown;
        }
    }
    WriteSheetPicture(w.Capture(), "crown_heads_sample");
}

}  // namespace
