// HD models as the renderer uses them: looks to models, pose-row steps, frame textures under the per-bank budget,
// the package's mount set, and anchor points.
#include "client/render/textures/hd_frame_textures.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <tuple>

#include "tests/support/render_kit.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

TEST(HdFrameTextures, LooksFindTheirModelPair) {
    HdCharacterBank bank;
    bank.look_map[MakeHdLookKey(1, 7)] = {2, 9, true};
    struct Case {
        std::int32_t category;
        std::int32_t look;
        std::uint8_t letter;
        std::uint32_t number;
    };
    // Only the exact pair (1, 7) is in the map. Category 257 is there because its low 8 bits are
    // 1: a key that kept only those bits would wrongly find the model.
    for (const Case& c : {Case{1, 7, 2, 9}, Case{1, -1, kHdNoModel, 0}, Case{-1, 7, kHdNoModel, 0},
                          Case{0, 7, kHdNoModel, 0}, Case{1, 8, kHdNoModel, 0}, Case{257, 7, kHdNoModel, 0}}) {
        const HdModelRef found = FindHdLookModel(bank, c.category, c.look);
        EXPECT_EQ(found.letter, c.letter) << c.category << " " << c.look;
        EXPECT_EQ(found.number, c.number) << c.category << " " << c.look;
    }
}

TEST(HdFrameTextures, PoseRowStepsFollowTimeAndDuration) {
    KitSprites sprites;
    // The frames and parts run from 0 to 103, and part i shows frame i, so part 150 has to come
    // out as 103 and part -5 as 0.
    sprites.frames.resize(104);
    std::vector<HdFrame> parts(104);
    for (std::uint32_t i = 0; i < 104; ++i) parts[i].frame = i;
    std::vector<HdFrame> row(4);
    // Step i of row 0 shows frame 10 + i, so an expected frame of 12 means step 2, while 7 means
    // that the row was passed over for part 7.
    for (std::uint8_t i = 0; i < 4; ++i) row[i].frame = 10u + i, row[i].spare = i;
    HdModel model;
    std::string error;
    ASSERT_TRUE(MakeKitHdModel(sprites, parts, {row}, model, error)) << error;

    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::int32_t part;
        std::int32_t row;
        std::uint64_t time;
        std::uint64_t duration;
        std::uint32_t frame;
    };
    // With duration 0 the step is time / 100, modulo the 4 steps: 450 gives 4, which wraps to step
    // 0 and frame 10. With a duration it is time * 4 / duration, held at step 3: 399 of 400 gives
    // 3, and 1000 of 400 gives 10, cut to 3. In the last case 2^62 * 4 is 2^64, which would wrap
    // to 0 in 64 bits and show frame 10 instead of 12.
    for (const Case& c : {
             Case{150, -1, 0, 0, 103},  // no row: the part, clamped
             Case{-5, -1, 0, 0, 0},
             Case{7, 62, 0, 0, 7},  // an empty row
             Case{7, 63, 0, 0, 7},  // beyond the rows
             Case{7, 0, 0, 0, 10},  // 100 ms a step, looping
             Case{7, 0, 99, 0, 10},
             Case{7, 0, 100, 0, 11},
             Case{7, 0, 450, 0, 10},
             Case{7, 0, 399, 400, 13},  // spread over the duration
             Case{7, 0, 100, 400, 11},
             Case{7, 0, 1000, 400, 13},  // held at the last step
             Case{7, 0, 0, 1, 10},
             Case{7, 0, 1, 1, 13},
             Case{7, 0, kMax - 1, kMax, 13},  // products beyond 64 bits
             Case{7, 0, 1ull << 62, 1ull << 63, 12},
         }) {
        EXPECT_EQ(PickHdModelFrame(model, c.part, c.row, c.time, c.duration).frame, c.frame)
            << c.part << " " << c.row << " " << c.time << " " << c.duration;
    }
    // A model without parts or rows has nothing to clamp the part to, so the answer is frame 0.
    EXPECT_EQ(PickHdModelFrame(HdModel{}, 3, -1, 0, 0).frame, 0u);
}

// One 8 x 8 frame of index 200 in a palette whose range 200..202 cycles (period 3), and a second palette.
KitSprites CyclingFrame() {
    KitSprites sprites;
    sprites.frames.push_back({-4, -8, 8, 8, 200, {}});
    // This second frame makes index 2 the first one out of range. Its index 60 lies outside the
    // cycling range.
    sprites.frames.push_back({0, 0, 2, 2, 60, {}});
    sprites.ranges = {{{200, 202}}};
    return sprites;
}

TEST(HdFrameTextures, TexturesPerColourPaletteAndPhaseWithRenewedStamps) {
    RenderWorld w;
    HdCharacterBank& bank = w.view.hd_bank;
    auto owned = std::make_unique<HdModel>();
    std::string error;
    ASSERT_TRUE(MakeKitHdModel(CyclingFrame(), {}, {}, *owned, error)) << error;
    // The bank takes ownership here, so the model is used through the returned pointer from now on
    // and owned is empty.
    HdModel& model = *AddHdModelToCache(bank, MakeHdModelKey(0, 1), std::move(owned));
    HdFrame frame;

    const HdFrameTexture* first = GetHdFrameTexture(bank, w.Renderer(), model, frame, 1, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::tie(first->x, first->y, first->width, first->height), std::make_tuple(-4, -8, 8, 8));
    // 8 x 8 pixels at 4 bytes each.
    EXPECT_EQ(first->size, 256u);
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(first->texture, &scale);
    EXPECT_EQ(scale, SDL_ScaleModeNearest);
    // Stamp and handle are copied out now because a hit on the same key renews the stamp, and the
    // old value is needed for the comparison below.
    const std::uint64_t stamp = first->stamp;
    SDL_Texture* texture = first->texture;

    EXPECT_NE(GetHdFrameTexture(bank, w.Renderer(), model, frame, 2, 0, 0)->texture, texture);
    // A phase lasts 500 ms: time 499 is still phase 0 and hits the first texture, while 500 is
    // phase 1 and makes another one.
    const HdFrameTexture* again = GetHdFrameTexture(bank, w.Renderer(), model, frame, 1, 499, 0);
    EXPECT_EQ(again->texture, texture);
    EXPECT_GT(again->stamp, stamp);
    const HdFrameTexture* later = GetHdFrameTexture(bank, w.Renderer(), model, frame, 1, 500, 0);
    EXPECT_NE(later->texture, texture);
    // A palette the model does not have is palette 0, and so the same picture.
    EXPECT_EQ(GetHdFrameTexture(bank, w.Renderer(), model, frame, 1, 0, 9)->texture, texture);
    // The three are colour 1 in phase 0, colour 2 in phase 0 and colour 1 in phase 1. The hits and
    // the replaced palette 9 added no entry and no bytes.
    EXPECT_EQ(model.frame_textures.size(), 3u);
    EXPECT_EQ(bank.texture_bytes, 3 * 256u);

    // Frames 0 and 1 exist, so 2 is refused.
    frame.frame = 2;
    EXPECT_EQ(GetHdFrameTexture(bank, w.Renderer(), model, frame, 1, 0, 0), nullptr);
    frame.frame = 1;
    // Frame 1 has no texture yet, so the cache cannot answer and a renderer would be needed.
    // Neither refusal may change the byte count.
    EXPECT_EQ(GetHdFrameTexture(bank, nullptr, model, frame, 1, 0, 0), nullptr);
    EXPECT_EQ(bank.texture_bytes, 3 * 256u);
}

TEST(HdFrameTextures, TheBudgetEvictsTheLeastRecentlyStampedOfAnyModel) {
    RenderWorld w;
    HdCharacterBank& bank = w.view.hd_bank;
    KitSprites big;
    big.frames.push_back({0, 0, 512, 512, 60, {}});  // 1 MiB as a texture
    HdModel* models[2] = {};
    // Both models share one bank and so one budget, which lets a request for one model push out a
    // texture of the other.
    for (std::uint32_t m = 0; m < 2; ++m) {
        auto owned = std::make_unique<HdModel>();
        std::string error;
        ASSERT_TRUE(MakeKitHdModel(big, {}, {}, *owned, error)) << error;
        models[m] = AddHdModelToCache(bank, MakeHdModelKey(0, m), std::move(owned));
    }
    const auto get = [&](std::uint32_t m, std::uint8_t colour) {
        return GetHdFrameTexture(bank, w.Renderer(), *models[m], HdFrame{}, colour, 0, 0);
    };
    // Looks into the map directly, because asking through get would renew the stamp or make an
    // evicted texture again.
    const auto held = [&](std::uint32_t m, std::uint8_t colour) {
        // The colour sits from bit 8 up. Frame, time and palette are all 0 here and add nothing,
        // so colour 1 has the key 256.
        return models[m]->frame_textures.count(std::uint64_t{colour} << 8) == 1;
    };
    // Adds up the entries themselves, so that a bank counter that drifted from what is really held
    // would show.
    const auto sizes = [&] {
        std::uint64_t total = 0;
        for (HdModel* model : models) {
            for (const auto& [key, entry] : model->frame_textures) total += entry.size;
        }
        return total;
    };

    // The models take turns, so the stamps rise in the order (0, 0), (1, 0), (0, 1), (1, 1) and so
    // on. The 64 textures of 1 MiB fill the budget exactly, and nothing may be evicted yet.
    for (std::uint8_t colour = 0; colour < 32; ++colour) {
        ASSERT_NE(get(0, colour), nullptr);
        ASSERT_NE(get(1, colour), nullptr);
    }
    EXPECT_EQ(bank.texture_bytes, 64 * kMiB);
    ASSERT_NE(get(0, 0), nullptr);  // the oldest, renewed

    ASSERT_NE(get(1, 32), nullptr);  // one more MiB: the oldest stamp is now model 1's colour 0
    EXPECT_TRUE(held(0, 0));
    EXPECT_FALSE(held(1, 0));
    EXPECT_TRUE(held(0, 1));
    // With (0, 0) renewed and (1, 0) gone, model 0's colour 1 now has the oldest stamp. It goes,
    // and (1, 1), the next in line, stays.
    ASSERT_NE(get(0, 32), nullptr);
    EXPECT_FALSE(held(0, 1));
    EXPECT_TRUE(held(1, 1));
    EXPECT_EQ(bank.texture_bytes, 64 * kMiB);
    EXPECT_EQ(sizes(), bank.texture_bytes);

    // A model trimmed away takes its textures and their bytes along.
    ClearHdCharacterBank(bank);
    EXPECT_EQ(bank.texture_bytes, 0u);
}

// Random hits, misses and model trims against a plain model of the budget that scans for the smallest stamp.
TEST(HdFrameTextures, EvictionMatchesAScanForTheSmallestStamp) {
    RenderWorld w;
    HdCharacterBank& bank = w.view.hd_bank;
    KitSprites sprites;
    sprites.frames.push_back({0, 0, 64, 64, 60, {}});    // 16 KiB
    sprites.frames.push_back({0, 0, 256, 256, 61, {}});  // 256 KiB
    std::vector<HdModel*> models;
    for (std::uint32_t m = 0; m < 8; ++m) {
        auto owned = std::make_unique<HdModel>();
        std::string error;
        ASSERT_TRUE(MakeKitHdModel(sprites, {}, {}, *owned, error)) << error;
        models.push_back(AddHdModelToCache(bank, MakeHdModelKey(0, m), std::move(owned)));
    }

    struct Held {
        std::uint64_t stamp;
        std::uint64_t size;
    };
    // The time and palette are 0 in all requests below, so these three numbers are enough to tell
    // the textures apart.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, Held> expected;  // (model, frame, dye)
    std::uint64_t expected_bytes = 0;
    // Goes up once for each texture request, in step with the order of the bank's stamps. Only the
    // order matters for eviction, so the values need not be equal.
    std::uint64_t clock = 0;
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        // The product is meant to wrap at 32 bits. The low 8 bits are dropped below because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    // Finding each held key in expected and then comparing the counts proves that both sets are
    // equal, without a second loop the other way round.
    const auto compare = [&] {
        EXPECT_EQ(bank.texture_bytes, expected_bytes);
        std::size_t held = 0;
        for (std::uint32_t m = 0; m < 8; ++m) {
            for (const auto& [texture_key, entry] : models[m]->frame_textures) {
                const auto key =
                    std::make_tuple(m, std::uint32_t(texture_key >> 32), std::uint32_t(texture_key >> 8) & 0xFF);
                EXPECT_EQ(expected.count(key), 1u) << m << " " << std::get<1>(key) << " " << std::get<2>(key);
                ++held;
            }
        }
        EXPECT_EQ(held, expected.size());
        // The list of uses may be longer than the number of textures held, but this bound keeps it
        // from growing with the number of hits.
        EXPECT_LT(bank.texture_order.uses.size(), 3 * held + 4096);
    };
    for (int step = 0; step < 6000; ++step) {
        // Compares before the step's own action, at steps 999, 1999 and so on up to 5999. The last
        // action is covered by the call after the loop.
        if (step % 1000 == 999) compare();
        if (next(500) == 0) {  // a model trimmed away with its textures
            const std::uint32_t m = next(8);
            // The function is given only the model, not the bank, so the caller must take the
            // returned bytes off the bank's count.
            bank.texture_bytes -= DestroyHdModelTextures(*models[m]);
            std::erase_if(expected, [&](const auto& held) { return std::get<0>(held.first) == m; });
            // Summed anew from what is left, which keeps this side independent of the byte count
            // the call above returned.
            expected_bytes = 0;
            for (const auto& [key, held] : expected) expected_bytes += held.size;
            continue;
        }
        // About 40 of 100 draws choose from only 16 dyes, which gives many hits. The others spread
        // over 256 dyes and bring in new textures that force evictions.
        const std::uint32_t m = next(8), frame = next(2), dye = next(100) < 40 ? next(16) : next(256);
        HdFrame picked;
        picked.frame = frame;
        const HdFrameTexture* entry =
            GetHdFrameTexture(bank, w.Renderer(), *models[m], picked, static_cast<std::uint8_t>(dye), 0, 0);
        ASSERT_NE(entry, nullptr);
        ++clock;
        const auto key = std::make_tuple(m, frame, dye);
        if (auto held = expected.find(key); held != expected.end()) {
            held->second.stamp = clock;
        } else {
            // Width times height times 4 bytes: 256 * 256 * 4 = 262144 and 64 * 64 * 4 = 16384.
            const std::uint64_t size = frame ? 262144 : 16384;
            // Room is made before the new texture is added, and reaching the budget exactly is
            // allowed. One large texture can push out up to 16 small ones, hence the loop.
            while (expected_bytes + size > kHdFrameTextureBudget) {
                auto oldest = std::min_element(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
                    return a.second.stamp < b.second.stamp;
                });
                expected_bytes -= oldest->second.size;
                expected.erase(oldest);
            }
            expected[key] = {clock, size};
            expected_bytes += size;
        }
    }
    compare();
    EXPECT_GT(expected_bytes, 60 * kMiB);  // the budget was reached, so evictions happened
}

// The order matters to the callers: the frames come first and the palettes second, so pop_back
// removes the palettes and index 1 cuts them short.
std::vector<DatArchiveFile> MountFiles(const KitSprites& sprites) {
    std::vector<DatArchiveFile> files(2);
    files[0].name = "MOUNT.EPF";
    files[1].name = "MOUNT.PAL";
    std::string error;
    EXPECT_TRUE(WriteKitSprites(sprites, files[0].bytes, files[1].bytes, error)) << error;
    return files;
}

TEST(HdFrameTextures, MountSetBecomesAModelOnceAndFailuresAreRemembered) {
    TempFolder folder;
    const std::uint64_t mount_key = MakeHdModelKey(kHdMountLetter, 0);
    KitSprites sprites = CyclingFrame();
    sprites.palettes = 3;
    // One list of ranges per palette. The two added ones are empty, so only palette 0 cycles.
    sprites.ranges.resize(3);

    struct Case {
        const char* name;
        std::vector<DatArchiveFile> files;
    };
    std::vector<DatArchiveFile> only_epf = MountFiles(sprites);
    only_epf.pop_back();
    std::vector<DatArchiveFile> broken = MountFiles(sprites);
    broken[1].bytes.resize(100);
    // The package itself loads in all three cases. Only making the model fails, which must leave
    // the key among the failed models and nothing in the cache.
    for (Case& c : std::vector<Case>{{"none", {{"NOTE.TXT", {1}}}}, {"only frames", only_epf}, {"broken", broken}}) {
        HdCharacterBank bank;
        std::string error;
        ASSERT_TRUE(LoadKitHdPackage(folder / "bad.dat", c.files, bank, error)) << error;
        EXPECT_EQ(GetHdMountModel(bank), nullptr) << c.name;
        EXPECT_TRUE(bank.failed_models.contains(mount_key)) << c.name;
        EXPECT_TRUE(bank.model_cache.empty()) << c.name;
    }

    HdCharacterBank bank;
    // Asking too early gives none, and it must not stop the same bank from giving the model after
    // the load below.
    EXPECT_EQ(GetHdMountModel(bank), nullptr);  // not loaded
    const std::vector<DatArchiveFile> files = MountFiles(sprites);
    std::string error;
    ASSERT_TRUE(LoadKitHdPackage(folder / "good.dat", files, bank, error)) << error;
    HdModel* model = GetHdMountModel(bank);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(bank.model_cache.count(mount_key), 1u);
    EXPECT_EQ(GetBankFrameCount(model->sprites), 2u);
    EXPECT_EQ(GetBankPaletteCount(model->sprites), 3u);
    EXPECT_EQ(GetPaletteCyclePeriod(model->sprites, 0), 3u);
    // The model is charged with the sizes of its two files, not with the size of its decoded
    // pictures.
    EXPECT_EQ(bank.model_bytes, files[0].bytes.size() + files[1].bytes.size());
    EXPECT_EQ(bank.models_loaded, 1u);
    // Taken before the second request, which must return the same model with a newer stamp and
    // without loading again.
    const std::uint64_t stamp = model->use_stamp;
    EXPECT_EQ(GetHdMountModel(bank), model);
    EXPECT_GT(model->use_stamp, stamp);
    EXPECT_EQ(bank.models_loaded, 1u);
    ClearHdCharacterBank(bank);
}

// With the palette cut to 8 bits in the key, palettes 44 and 300 would share one texture.
TEST(HdFrameTextures, PalettesBeyond255KeepTheirOwnTextures) {
    TempFolder folder;
    RenderWorld w;
    KitSprites sprites;
    sprites.frames.push_back({0, 0, 4, 4, 60, {}});
    // Palettes 0 to 300. The two asked for below differ by 256, so 300 has the same low 8 bits as
    // 44.
    sprites.palettes = 301;
    std::string error;
    ASSERT_TRUE(LoadKitHdPackage(folder / "HDCharacters.dat", MountFiles(sprites), w.view.hd_bank, error)) << error;
    HdModel* mounts = GetHdMountModel(w.view.hd_bank);
    ASSERT_NE(mounts, nullptr);
    ASSERT_EQ(GetBankPaletteCount(mounts->sprites), 301u);

    // The frame has a single colour and is stretched over the whole target, so the pixel at (0, 0)
    // is enough to tell which palette was used.
    const auto colour = [&](std::uint64_t palette) {
        const HdFrameTexture* entry = GetHdFrameTexture(w.view.hd_bank, w.Renderer(), *mounts, {}, 0, 0, palette);
        EXPECT_NE(entry, nullptr);
        // ASSERT cannot be used in a lambda that returns a value, so a missing texture has to be
        // left by hand before it is used.
        if (entry == nullptr) return 0u;
        w.Clear({0, 0, 0, 255});
        SDL_RenderCopy(w.Renderer(), entry->texture, nullptr, nullptr);
        return w.PixelAt(0, 0);
    };
    EXPECT_EQ(colour(44), KitColour(44, 60));
    EXPECT_EQ(colour(300), KitColour(300, 60));
    EXPECT_EQ(mounts->frame_textures.size(), 2u);
}

TEST(HdFrameTextures, AnchorsFromMarkersAndShapes) {
    struct Case {
        const char* what;
        ArgbImage picture;
        std::int32_t mode;
        float x;
        float y;
    };
    // The picture's offset (3, -40) is part of the result. In mode 2, rows 10 to 13 count: the
    // markers there reach from x 4 to 20, the middle is 12, and the offset makes it 15; row 15 is
    // too low to count. In mode 1, only the connected run from 4 to 8 counts, so x is 6 + 3 = 9.
    const ArgbImage markers = IndexPicture(24, 16, 3, -40,
                                           {{4, 10, 130},
                                            {5, 10, 130},
                                            {6, 10, 130},
                                            {7, 10, 130},
                                            {8, 10, 130},
                                            {20, 12, 130},
                                            {22, 15, 131},
                                            {1, 1, 50},
                                            {2, 2, 50}});
    // Two shapes: a large plain one on top and a small one below with body markers in two rows.
    const ArgbImage body = IndexPicture(16, 16, 0, 0,
                                        {{1, 0, 50},
                                         {2, 0, 50},
                                         {3, 0, 50},
                                         {4, 1, 50},
                                         {5, 2, 50},
                                         {6, 3, 50},
                                         {10, 10, 35},
                                         {11, 10, 35},
                                         {9, 11, 60},
                                         {12, 11, 60},
                                         {10, 12, 36},
                                         {13, 12, 33}});
    // The run with body markers is larger and higher up, but the single head marker at (6, 6) must
    // win.
    const ArgbImage ranked = IndexPicture(8, 8, 0, 0, {{0, 0, 35}, {1, 0, 35}, {2, 0, 35}, {6, 6, 130}});
    // Pixels that touch at a corner belong together: (3, 2), (4, 2) and (2, 3) form one shape with
    // x from 2 to 4. Its middle 3 and top 2, with the offset (-5, -9), give (-2, -7).
    const ArgbImage plain = IndexPicture(10, 10, -5, -9, {{3, 2, 60}, {4, 2, 60}, {2, 3, 60}, {7, 5, 60}});
    // For body, mode 1 takes the lowest row of body markers, x 10 and 13, with the middle 11.5.
    // Mode 2 takes the middle of the whole lower shape, x 9 to 13, which is 11, and its top row
    // 10. The larger shape above loses because it has no markers.
    for (const Case& c : {
             Case{"mode 2: the top marker row and three below", markers, 2, 15.0f, -30.0f},
             Case{"mode 1 ignores head markers beside shapes", markers, 1, 9.0f, -30.0f},
             Case{"mode 1: bottom row of the body markers", body, 1, 11.5f, 12.0f},
             Case{"mode 2 without head markers: top of the best shape", body, 2, 11.0f, 10.0f},
             Case{"head markers outrank body markers", ranked, 1, 6.0f, 6.0f},
             Case{"no markers: the top of the largest shape", plain, 1, -2.0f, -7.0f},
             Case{"no markers, mode 0", plain, 0, -2.0f, -7.0f},
             Case{"nothing drawn", IndexPicture(4, 4, 5, 5, {}), 1, 0.0f, 0.0f},
             Case{"no pixels", ArgbImage{}, 2, 0.0f, 0.0f},
         }) {
        const HdPoint point = FindImageAnchor(c.picture, c.mode);
        EXPECT_EQ(point.x, c.x) << c.what;
        EXPECT_EQ(point.y, c.y) << c.what;
    }
    // 99 pixels for a 10 x 10 picture. The whole picture gives x -2, so 0 shows that the size
    // mismatch was refused and nothing was read past the end.
    ArgbImage short_pixels = plain;
    short_pixels.pixels.pop_back();
    EXPECT_EQ(FindImageAnchor(short_pixels, 1).x, 0.0f);
}

}  // namespace
