// The interface rows of the sample table against what the client's interface loader reads: every set it loads
// has a drawing, in the archive it is read from, with the frame counts and sizes the drawing code relies on; the
// texts the client writes and the NPC portraits it shows read where the client puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "client/data/archives/dat_archive.h"
#include "client/data/interface/interface_sets.h"
#include "client/data/interface/rgba_page.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/sprite_set.h"
#include "tests/support/build_folders.h"
#include "tools/make-sample-data/sample_contents.h"
#include "tools/make-sample-data/sample_interface.h"

namespace {

// A frame of the Xint.dat set with the palette the client's load table gives it.
struct DrawnFrame {
    int width = 0;
    std::vector<std::uint8_t> indices;
    Palette palette;

    std::uint8_t At(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
};

DrawnFrame DrawFrame(std::string_view epf, std::uint32_t frame = 0) {
    DrawnFrame drawn;
    const SampleInterfaceSet* set = FindSampleInterfaceSet(kInterfaceArchive, epf);
    if (set == nullptr) return drawn;
    drawn.width = set->width;
    drawn.indices = DrawSampleInterfaceFrame(*set, frame).indices;
    for (const InterfaceSetSource& source : kInterfaceImageSets) {
        if (source.epf == epf) drawn.palette = MakeSampleInterfacePalette(source.pal);
    }
    return drawn;
}

double Luminance(PaletteColor c) {
    const auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(PaletteColor a, PaletteColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A place the client writes into on a frame picture: the rectangle its text lines (or its clip) cover, relative
// to the picture, the colour of the text, and the room the box leaves around it on each side.
struct TextPlace {
    const char* epf;
    int x, y, w, h;
    PaletteColor ink;
    int margin_x = 2;
    int margin_y = 2;
};

constexpr PaletteColor kNpcInk{74, 39, 18, 255};
constexpr PaletteColor kFieldInk{67, 38, 19, 255};
constexpr PaletteColor kBlackInk{0, 0, 0, 255};
constexpr PaletteColor kBoardInk{238, 232, 215, 255};
constexpr PaletteColor kRowInk{244, 231, 197, 255};

// clang-format off
constexpr TextPlace kTextPlaces[] = {
    // NPC and merchant dialogs: text pages, question, answer, rows and the buy list's detail line.
    {"DLGMSG1", 84, 36, 190, 112, kNpcInk}, {"DLGMSG3", 84, 24, 244, 70, kNpcInk, 2, 1},
    {"DLGMSG5", 84, 36, 250, 70, kNpcInk}, {"DLGMSG5", 84, 116, 250, 13, kNpcInk},
    {"DLGMSG5", 58, 139, 270, 13, kNpcInk}, {"DLGMSG51", 84, 36, 250, 70, kNpcInk},
    {"DLGMSG51", 58, 139, 270, 13, kNpcInk}, {"DLGMSG3", 34, 100, 290, 145, kRowInk, 1},
    {"DLGMERC1", 113, 35, 166, 56, kNpcInk}, {"DLGMERC1", 35, 141, 229, 145, kRowInk, 1},
    {"DLGMERC3", 70, 35, 320, 56, kNpcInk}, {"DLGMERC3", 35, 139, 348, 121, kRowInk, 1},
    {"DLGMERC3", 52, 308, 326, 13, kNpcInk},
    // Side panel pages: header fields, durations, status, values, profile text, spells.
    {"SELFLOOK", 59, 37, 114, 14, kBlackInk, 2, 0}, {"SELFLOOK", 17, 90, 76, 14, kBlackInk, 2, 0},
    {"SELFLOOK", 98, 90, 75, 14, kBlackInk, 2, 0}, {"SELFLOOK", 17, 190, 141, 60, kBlackInk},
    {"SELFLOK2", 17, 36, 141, 92, kBlackInk}, {"SELFLOK2", 100, 144, 66, 102, kBlackInk},
    {"PFLOOK", 16, 143, 145, 99, kBlackInk}, {"SPELLINV", 41, 48, 112, 181, kBlackInk},
    {"USERSTAT", 59, 2, 86, 12, {240, 240, 224, 255}, 2, 1},
    // Boards: lists, board title, views, editors.
    {"DLGBBS01", 35, 71, 358, 225, kBoardInk}, {"DLGBBS02", 36, 71, 357, 225, kBoardInk},
    {"DLGBBS05", 36, 71, 357, 225, kBoardInk}, {"DLGBBS02", 132, 52, 278, 13, {255, 220, 100, 255}},
    {"DLGBBS03", 112, 73, 118, 13, kBoardInk}, {"DLGBBS03", 291, 73, 118, 13, kBoardInk},
    {"DLGBBS03", 112, 95, 297, 13, kBoardInk}, {"DLGBBS03", 37, 116, 352, 178, kBoardInk},
    {"DLGBBS06", 112, 83, 118, 13, kBoardInk}, {"DLGBBS06", 112, 103, 297, 13, kBoardInk},
    {"DLGBBS06", 37, 128, 352, 167, kBoardInk}, {"DLGBBS04", 132, 52, 278, 13, kBoardInk},
    {"DLGBBS04", 132, 72, 278, 13, kBoardInk}, {"DLGBBS04", 34, 96, 350, 195, kBoardInk},
    {"DLGBBS07", 112, 71, 298, 13, kBoardInk}, {"DLGBBS07", 112, 92, 298, 13, kBoardInk},
    {"DLGBBS07", 34, 118, 350, 169, kBoardInk},
    // The user list's name columns and the places of its sort marker.
    {"USERLIST", 36, 102, 94, 180, {255, 196, 112, 255}}, {"USERLIST", 488, 102, 94, 180, {255, 196, 112, 255}},
    {"USERLIST", 509, 42, 4, 4, {42, 25, 13, 255}}, {"USERLIST", 509, 58, 4, 4, {42, 25, 13, 255}},
    // Exchange, item mix, amounts and the settings' text fields.
    {"DLGEXC1", 50, 68, 186, 14, kFieldInk}, {"DLGEXC1", 267, 68, 188, 14, kFieldInk},
    {"DLGEXC1", 36, 92, 200, 135, kRowInk}, {"DLGEXC1", 255, 92, 200, 135, kRowInk},
    {"DLGEXC1", 62, 238, 90, 13, kFieldInk}, {"DLGEXC1", 281, 238, 90, 13, kFieldInk},
    {"DLGEXC1", 188, 255, 130, 13, kFieldInk, 2, 1},
    {"DLGEXC2", 36, 61, 201, 144, kRowInk, 0}, {"DLGEXC3", 38, 55, 210, 26, kFieldInk},
    {"DLGEXC3", 55, 128, 181, 13, kFieldInk}, {"MIXITEM", 113, 71, 204, 132, kRowInk},
    {"DLGMACRO", 132, 94, 162, 13, kFieldInk}, {"DLGMACRO", 132, 283, 162, 13, kFieldInk},
    {"FRIEND", 106, 94, 84, 13, kFieldInk}, {"FRIEND", 251, 283, 84, 13, kFieldInk},
    {"PROFILE", 39, 73, 236, 100, {238, 229, 205, 255}},
};
// clang-format on

TEST(SampleInterface, EveryTextTheClientWritesStandsInOneBoxThatReadsIt) {
    for (const TextPlace& place : kTextPlaces) {
        const DrawnFrame frame = DrawFrame(place.epf);
        ASSERT_FALSE(frame.indices.empty()) << place.epf;
        const std::string where = std::string(place.epf) + " (" + std::to_string(place.x) + ", " +
                                  std::to_string(place.y) + ", " + std::to_string(place.w) + ", " +
                                  std::to_string(place.h) + ")";
        const std::uint8_t fill = frame.At(place.x, place.y);
        int strays = 0;
        for (int y = place.y - place.margin_y; y < place.y + place.h + place.margin_y; ++y) {
            for (int x = place.x - place.margin_x; x < place.x + place.w + place.margin_x; ++x) {
                if (frame.At(x, y) != fill && strays++ == 0) {
                    ADD_FAILURE() << where << ": a frame, label or figure at (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_GE(Contrast(frame.palette.colors[fill], place.ink), 4.5) << where << " does not read";
    }
}

TEST(SampleInterface, TheLegendBoxReadsTheLegendsDrawnWithoutShadow) {
    // The sample's legends use colour 4 (a dark grey) and 40 (a dark red), both below the shadow threshold.
    const DrawnFrame frame = DrawFrame("SELFLOK3");
    ASSERT_FALSE(frame.indices.empty());
    const Palette colours = MakeSampleInterfacePalette("KETUL");
    const std::uint8_t fill = frame.At(18, 38);
    for (int y = 36; y < 242; ++y) {
        for (int x = 16; x < 159; ++x) ASSERT_EQ(frame.At(x, y), fill) << "(" << x << ", " << y << ")";
    }
    for (const std::size_t index : {std::size_t{4}, std::size_t{40}}) {
        EXPECT_GE(Contrast(frame.palette.colors[fill], colours.colors[index]), 4.5) << "colour " << index;
    }
}

TEST(SampleInterface, ChatBandsHoldNoFigure) {
    // The client stretches the chat bands' middle under lines written across their whole width.
    for (std::uint32_t band = 0; band < 4; ++band) {
        const DrawnFrame frame = DrawFrame("CHATBACK", band);
        ASSERT_FALSE(frame.indices.empty());
        for (int y = 1; y < 13; ++y) {
            for (int x = 0; x < 408; ++x) {
                ASSERT_EQ(frame.At(x, y), frame.At(0, 1)) << "band " << band << " (" << x << ", " << y << ")";
            }
        }
    }
}

// The pixels joined to (x, y) side by side for which `same` holds, as a mask over a width x height picture.
template <typename Same>
std::vector<bool> Flood(int width, int height, int x, int y, Same same) {
    std::vector<bool> patch(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    std::vector<std::pair<int, int>> next = {{x, y}};
    while (!next.empty()) {
        const auto [px, py] = next.back();
        next.pop_back();
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const auto at = static_cast<std::size_t>(py * width + px);
        if (patch[at] || !same(px, py)) continue;
        patch[at] = true;
        next.insert(next.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return patch;
}

// The patch of one colour of the frame around (x, y).
std::vector<bool> Patch(const DrawnFrame& frame, int x, int y) {
    const std::uint8_t colour = frame.At(x, y);
    return Flood(frame.width, static_cast<int>(frame.indices.size()) / frame.width, x, y,
                 [&](int px, int py) { return frame.At(px, py) == colour; });
}

// What an NPC dialog shows of a creature (the first step of its definition's fourth block, else of its first), as
// the client decodes it from the sample install, once for each frame the definitions name.
std::vector<ArgbImage> CreaturePortraits() {
    std::vector<ArgbImage> portraits;
    DatArchive archive;
    DnaTable creatures;
    SpriteBank bank;
    std::string error;
    const std::filesystem::path mon = BuildFolder() / "sample-data" / "data" / "client" / "mon.dat";
    if (!OpenDatArchive(archive, mon, error) ||
        !ParseDnaTable(ReadDatEntry(archive, "monster.dna", error), creatures, error) ||
        !LoadEpfPalBank(archive, "monster.epf", "MONSTER.PAL", bank, error)) {
        ADD_FAILURE() << error;
        return portraits;
    }
    std::set<std::uint64_t> frames;
    for (const DnaDefinition& definition : creatures.definitions) {
        const bool fourth = definition.blocks.size() > 3 && !definition.blocks[3].empty();
        const std::vector<DnaFrame>& block = definition.blocks[fourth ? 3 : 0];
        const std::uint64_t frame = std::uint64_t{definition.frame_base} + block.front().frame;
        if (!frames.insert(frame).second) continue;
        ArgbImage picture;
        EXPECT_TRUE(DecodeBankFrame(bank, frame, definition.palette, 0, 0, picture, error)) << error;
        portraits.push_back(std::move(picture));
    }
    return portraits;
}

TEST(SampleInterface, PortraitOpeningsHoldEveryCreatureAndStandClearOfTheTexts) {
    // The client centres a creature portrait on (52, 65) of the dialog, and writes some texts into the portrait's
    // window (the NPC texts from x 84, the buy list's from x 70, the menu rows from y 98): the painted opening must
    // hold the whole portrait, and its ring and a pixel of the dialog stand between it and each text's box.
    const std::vector<ArgbImage> portraits = CreaturePortraits();
    ASSERT_GT(portraits.size(), 300u);
    for (const char* epf : {"DLGMSG1", "DLGMSG3", "DLGMSG5", "DLGMERC1", "DLGMERC3"}) {
        SCOPED_TRACE(epf);
        const DrawnFrame frame = DrawFrame(epf);
        ASSERT_FALSE(frame.indices.empty());
        const int height = static_cast<int>(frame.indices.size()) / frame.width;
        const std::vector<bool> opening = Patch(frame, 52, 65);
        const auto in_opening = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < frame.width && y < height &&
                   opening[static_cast<std::size_t>(y * frame.width + x)];
        };
        for (const ArgbImage& portrait : portraits) {
            const int left = 52 - static_cast<int>(portrait.width) / 2;
            const int top = 65 - static_cast<int>(portrait.height) / 2;
            int outside = 0;
            for (std::uint32_t y = 0; y < portrait.height; ++y) {
                for (std::uint32_t x = 0; x < portrait.width; ++x) {
                    const bool shown = (portrait.pixels[y * portrait.width + x] >> 24) != 0;
                    if (shown && !in_opening(left + static_cast<int>(x), top + static_cast<int>(y))) ++outside;
                }
            }
            EXPECT_EQ(outside, 0) << "a portrait of " << portrait.width << " x " << portrait.height
                                  << " reaches out of the opening";
            if (outside != 0) break;
        }
        for (const TextPlace& place : kTextPlaces) {
            if (std::string_view(place.epf) != epf) continue;
            const std::vector<bool> box = Patch(frame, place.x, place.y);
            int close_points = 0;  // not "near", which windows.h takes for itself
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    if (!in_opening(x, y)) continue;
                    for (int dy = -3; dy <= 3; ++dy) {
                        for (int dx = -3; dx <= 3; ++dx) {
                            const int bx = x + dx, by = y + dy;
                            const bool boxed = bx >= 0 && by >= 0 && bx < frame.width && by < height &&
                                               box[static_cast<std::size_t>(by * frame.width + bx)];
                            if (boxed && close_points++ == 0) {
                                ADD_FAILURE() << "the box of the text at (" << place.x << ", " << place.y
                                              << ") comes within 3 pixels of the opening at (" << x << ", " << y << ")";
                            }
                        }
                    }
                }
            }
        }
    }
}

// Why the picture does not read as a face: two eyes side by side, each a white patch of at least 2 x 2 pixels
// with a dark pupil, and below them, between them, a mouth or beak in a colour of its own (neither the face's, its
// commonest, nor the outline's, the first shown pixel from the top); empty when it does.
std::string FaceFault(const ArgbImage& picture) {
    const int w = static_cast<int>(picture.width), h = static_cast<int>(picture.height);
    const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * w + x)]; };
    constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    std::uint32_t outline = 0;
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((at(x, y) >> 24) == 0) continue;
            if (outline == 0) outline = at(x, y);
            ++counts[at(x, y)];
        }
    }
    if (counts.empty()) return "nothing shown";
    const std::uint32_t face =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const auto dark = [](std::uint32_t p) {
        return Luminance({static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                          static_cast<std::uint8_t>(p), 255}) < 0.05;
    };

    struct Eye {
        int left, right, top, bottom;
    };
    std::vector<Eye> eyes;
    std::vector<bool> seen(picture.pixels.size(), false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[static_cast<std::size_t>(y * w + x)] || at(x, y) != kWhite) continue;
            const std::vector<bool> patch = Flood(w, h, x, y, [&](int px, int py) { return at(px, py) == kWhite; });
            Eye eye{w, -1, h, -1};
            for (int py = 0; py < h; ++py) {
                for (int px = 0; px < w; ++px) {
                    if (!patch[static_cast<std::size_t>(py * w + px)]) continue;
                    seen[static_cast<std::size_t>(py * w + px)] = true;
                    eye = {std::min(eye.left, px), std::max(eye.right, px), std::min(eye.top, py),
                           std::max(eye.bottom, py)};
                }
            }
            eyes.push_back(eye);
        }
    }
    if (eyes.size() != 2) return std::to_string(eyes.size()) + " eyes";
    std::sort(eyes.begin(), eyes.end(), [](const Eye& a, const Eye& b) { return a.left < b.left; });
    for (const Eye& eye : eyes) {
        if (eye.right == eye.left || eye.bottom == eye.top) return "an eye narrower than 2 pixels";
        bool pupil = false;
        for (int y = eye.top; y <= eye.bottom; ++y) {
            for (int x = eye.left; x <= eye.right; ++x) pupil |= dark(at(x, y)) && at(x, y) != outline;
        }
        if (!pupil) return "an eye without a pupil";
    }
    if (eyes[0].top != eyes[1].top || eyes[1].left - eyes[0].right < 3) return "the eyes are not side by side";
    for (int y = std::max(eyes[0].bottom, eyes[1].bottom) + 1; y < h; ++y) {
        for (int x = eyes[0].right; x <= eyes[1].left; ++x) {
            const std::uint32_t p = at(x, y);
            if ((p >> 24) != 0 && p != face && p != outline && p != kWhite) return {};
        }
    }
    return "no mouth";
}

TEST(SampleInterface, EveryCreatureFacingTheViewerReadsAsAFace) {
    // So it does as an NPC's portrait, at the game's own scale.
    for (const ArgbImage& portrait : CreaturePortraits()) {
        ASSERT_EQ(FaceFault(portrait), "") << "a creature of " << portrait.width << " x " << portrait.height;
    }
}

TEST(SampleInterface, EverySetTheClientLoadsIsDrawn) {
    std::vector<InterfaceSetSource> sources(std::begin(kInterfaceImageSets), std::end(kInterfaceImageSets));
    sources.insert(sources.end(), {kWorldMapIconSet, kUserStarSet, kUserIconSet, kTransferSet, kSymbolSet});
    for (const InterfaceSetSource& source : sources) {
        EXPECT_NE(FindSampleInterfaceSet(source.archive, source.epf), nullptr) << source.set;
    }
    for (const SampleInterfaceSet& set : kSampleInterfaceSets) {
        const bool loaded = std::any_of(sources.begin(), sources.end(), [&](const InterfaceSetSource& s) {
            return s.archive == set.archive && s.epf == set.epf;
        });
        EXPECT_TRUE(loaded) << set.epf << " is written but never read";
    }

    const SampleInterfaceSet* cursor = FindSampleInterfaceSet("Xint.dat", "CURSOR01");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->frames, kSampleCursorFrames);
    const SampleInterfaceSet* transfer = FindSampleInterfaceSet("misc.dat", "TRANSSVR");
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->frames, 34u);
    EXPECT_EQ(transfer->width, 144);
    EXPECT_EQ(transfer->height, 144);
}

TEST(SampleInterface, FramesHaveTheSizesTheScreensDrawThemAt) {
    struct Case {
        const char* epf;
        std::uint32_t frame;
        int width;
        int height;
    };
    const Case cases[] = {
        {"SCRL001", 8, 13, 13},   {"SCRL001", 21, 12, 78},  {"SCRL001", 33, 12, 68}, {"SCRL001", 25, 12, 10},
        {"SPELLBUT", 14, 8, 18},  {"SPELLBUT", 13, 22, 18}, {"BAR", 0, 100, 11},     {"BAR", 2, 84, 10},
        {"DLGBBS08", 1, 414, 21}, {"DLGBBS08", 2, 446, 88},
    };
    for (const Case& c : cases) {
        const SampleInterfaceSet* set = FindSampleInterfaceSet("Xint.dat", c.epf);
        ASSERT_NE(set, nullptr) << c.epf;
        const EpfFrameSpec frame = DrawSampleInterfaceFrame(*set, c.frame);
        EXPECT_EQ(frame.right - frame.left, c.width) << c.epf << " " << c.frame;
        EXPECT_EQ(frame.bottom - frame.top, c.height) << c.epf << " " << c.frame;
    }
    // The mail and parcel frames keep their own size inside a larger canvas, as the client crops them.
    const SampleInterfaceSet* mail = FindSampleInterfaceSet("Xint.dat", "MAIL");
    const EpfFrameSpec envelope = DrawSampleInterfaceFrame(*mail, 1);
    EXPECT_LT(envelope.right - envelope.left, mail->width);
    EXPECT_GT(envelope.right - envelope.left, 0);
}

TEST(SampleInterface, PagesHaveTheirSizes) {
    for (const InterfacePageSource& page : kInterfacePages) {
        const ArgbImage picture = DrawSampleLoginPage(page.file);
        if (page.page == kVersionPatchPage) {
            EXPECT_EQ(picture.width, kSampleVersionPatchWidth);
            EXPECT_EQ(picture.height, kSampleVersionPatchHeight);
        } else {
            EXPECT_EQ(picture.width, kRgbaPageWidth) << page.file;
            EXPECT_EQ(picture.height, kRgbaPageHeight) << page.file;
        }
        EXPECT_EQ(picture.pixels.size(), std::size_t{picture.width} * picture.height) << page.file;
    }
}

}  // namespace
