// The interface rows of the sample table against what the client's interface loader reads: every set it loads
// has a drawing, in the archive it is read from, with the frame counts and sizes the drawing code relies on.
#include <gtest/gtest.h>

#include "client/data/interface/interface_sets.h"
#include "client/data/interface/rgba_page.h"
#include "tools/make-sample-data/sample_contents.h"
#include "tools/make-sample-data/sample_interface.h"

namespace {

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
        {"SCRL001", 8, 13, 13},   {"SCRL001", 21, 12, 78}, {"SCRL001", 33, 12, 68}, {"SCRL001", 25, 12, 10},
        {"SPELLBUT", 14, 8, 18},  {"SPELLBUT", 13, 22, 18}, {"BAR", 0, 100, 11},    {"BAR", 2, 84, 10},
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
