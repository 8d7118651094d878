// The interface rows of the sample table against what the client's interface loader reads: every set it loads
// has a drawing, in the archive it is read from, with the frame counts and sizes the drawing code relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/data/interface/interface_sets.h"
#include "client/data/interface/rgba_page.h"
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

TEST(SampleInterface, EveryTextTheClientWritesStandsInOneBoxThatReadsIt) {
    // clang-format off
    const TextPlace places[] = {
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
    for (const TextPlace& place : places) {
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

TEST(SampleInterface, ChatBandsAndPortraitOpeningsHoldNoFigure) {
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
    // The portrait shows through the whole opening, in the merchants' dialogs down to y 128; left of the texts
    // the opening is the portrait window's own.
    struct Opening {
        const char* epf;
        int foot_height;
    };
    for (const Opening opening :
         {Opening{"DLGMSG1", 7}, Opening{"DLGMSG5", 7}, Opening{"DLGMERC1", 35}, Opening{"DLGMERC3", 35}}) {
        const DrawnFrame frame = DrawFrame(opening.epf);
        ASSERT_FALSE(frame.indices.empty());
        const int parts[5][4] = {
            {32, 29, 38, 7}, {25, 36, 52, 8}, {20, 44, 64, 42}, {25, 86, 52, 8}, {32, 94, 38, opening.foot_height}};
        const std::uint8_t backdrop = frame.At(40, 60);
        for (const auto& part : parts) {
            for (int y = part[1]; y < part[1] + part[3]; ++y) {
                for (int x = part[0]; x < std::min(part[0] + part[2], 66); ++x) {
                    ASSERT_EQ(frame.At(x, y), backdrop) << opening.epf << " (" << x << ", " << y << ")";
                }
            }
        }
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
