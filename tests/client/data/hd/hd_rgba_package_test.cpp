// RGBA character packages and the text HD look registry.
#include "client/data/hd/hd_rgba_package.h"

#include <gtest/gtest.h>

#include <functional>

#include "client/data/hd/hd_look_registry.h"
#include "common/byte_order.h"
#include "tests/client/data/found_file.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/hd_rgba_writer.h"
#include "tools/datakit/hd_sample.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Four bytes per pixel, all with the same value. A zero width gives an empty pixel vector, which
// the "width 0" case relies on.
HdRgbaFrame Solid(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    HdRgbaFrame frame;
    frame.x = x;
    frame.y = y;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(4 * width * height), 0x7F);
    return frame;
}

// The writer takes frames that break the size and position limits, so the table below can hand
// them to the parser.
Bytes Bank(const std::vector<HdRgbaFrame>& frames, std::string_view magic = "ORF1") {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(WriteHdRgbaBank(magic, frames, bytes, error)) << error;
    return bytes;
}

// A bank starts with 8 bytes, the magic and the frame count, followed by one 16-byte record per
// frame; record 3 therefore begins at byte 56. The pointer goes stale as soon as the vector is
// resized.
std::uint8_t* Record(Bytes& bank, std::size_t frame) {
    return bank.data() + 8 + 16 * frame;
}

TEST(HdRgbaBank, Table) {
    struct Case {
        const char* name;
        // Runs on the frames before the bank is written, while patch runs on the finished bytes.
        // An empty hook is skipped.
        std::function<void(std::vector<HdRgbaFrame>&)> change;
        std::function<void(Bytes&)> patch;
        const char* text;  // after "BODY.RGBA: "; nullptr: accepted
    };
    const char* kBank = "invalid HD RGBA bank.";
    const char* kBounds = "invalid frame bounds or pixel length.";
    // The magic, the frame count and the record table share one error text, and faults in a single
    // frame share another. Limits are inclusive: sizes up to 256 and positions from -256 to 256
    // pass. Word 8 of a record says where its pixels start, and moving it by 4 either way is
    // refused, so the pixels must follow each other without gap or overlap.
    const std::vector<Case> cases = {
        {"as written", {}, {}, nullptr},
        {"HDF1", {}, [](Bytes& b) { std::copy_n("HDF1", 4, b.begin()); }, nullptr},
        {"other magic", {}, [](Bytes& b) { std::copy_n("RGBA", 4, b.begin()); }, kBank},
        {"one frame short", [](auto& f) { f.pop_back(); }, {}, kBank},
        {"count field says 5", {}, [](Bytes& b) { WriteLe32(b.data() + 4, 5); }, kBank},
        {"records cut off", {}, [](Bytes& b) { b.resize(8 + 16 * 3); }, kBank},
        {"256 x 256", [](auto& f) { f[1] = Solid(-128, -256, 256, 256); }, {}, nullptr},
        {"width 257", [](auto& f) { f[1] = Solid(-128, 0, 257, 1); }, {}, kBounds},
        {"height 257", [](auto& f) { f[1] = Solid(0, -200, 1, 257); }, {}, kBounds},
        {"width 0", [](auto& f) { f[2] = Solid(0, 0, 0, 3); }, {}, kBounds},
        {"left -256 and top 256", [](auto& f) { f[2] = Solid(-256, 256, 2, 2); }, {}, nullptr},
        {"left -257", [](auto& f) { f[2] = Solid(-257, 0, 2, 2); }, {}, kBounds},
        {"top 257", [](auto& f) { f[2] = Solid(0, 257, 2, 2); }, {}, kBounds},
        {"pixel length off by 4", [](auto& f) { f[0].pixels.resize(f[0].pixels.size() + 4); }, {}, kBounds},
        {"gap before a frame",
         {},
         [](Bytes& b) { WriteLe32(Record(b, 3) + 8, ReadLe32(Record(b, 3) + 8) + 4); },
         kBounds},
        {"frames overlap", {}, [](Bytes& b) { WriteLe32(Record(b, 3) + 8, ReadLe32(Record(b, 3) + 8) - 4); }, kBounds},
        {"pixels cut off", {}, [](Bytes& b) { b.resize(b.size() - 1); }, kBounds},
        {"byte after the pixels", {}, [](Bytes& b) { b.push_back(0); }, "unexpected trailing data."},
    };
    for (const Case& c : cases) {
        // These frames hold 216, 4, 32 and 36 bytes of pixels. The parser is told to expect four,
        // so a bank with another count fails even when it is sound in itself.
        std::vector<HdRgbaFrame> frames = {Solid(-3, -9, 6, 9), Solid(0, 0, 1, 1), Solid(5, -2, 2, 4),
                                           Solid(-1, -1, 3, 3)};
        if (c.change) c.change(frames);
        Bytes bytes = Bank(frames);
        if (c.patch) c.patch(bytes);
        std::vector<HdRgbaFrame> read;
        std::string error;
        EXPECT_EQ(ParseHdRgbaBank(bytes, "BODY.RGBA", 4, read, error), c.text == nullptr) << c.name;
        if (c.text) {
            // The entry name passed to the parser becomes the prefix of the message.
            EXPECT_EQ(error, std::string("BODY.RGBA: ") + c.text) << c.name;
            EXPECT_TRUE(read.empty()) << c.name;
        } else {
            EXPECT_EQ(read.size(), 4u) << c.name;
        }
    }
}

// 63 frames of 256 x 256, one of 256 x 254, 39 of 1 x 2 and one of 1 x 16 fill an entry of exactly 16 MiB.
TEST(HdRgbaBank, SixteenMebibytesAtMost) {
    // The pixels take 63 * 262144 + 260096 + 39 * 8 + 64 = 16775544 bytes. The 104 frames add 8 +
    // 104 * 16 = 1672 bytes of header and records, which makes 16777216. Changing any frame here
    // means balancing the sum again.
    std::vector<HdRgbaFrame> frames(63, Solid(0, 0, 256, 256));
    frames.push_back(Solid(0, 0, 256, 254));
    frames.insert(frames.end(), 39, Solid(0, 0, 1, 2));
    frames.push_back(Solid(0, 0, 1, 16));
    Bytes bytes = Bank(frames);
    ASSERT_EQ(bytes.size(), 16777216u);
    std::vector<HdRgbaFrame> read;
    std::string error;
    EXPECT_TRUE(ParseHdRgbaBank(bytes, "BODY.RGBA", kHdBodyFrameCount, read, error)) << error;
    bytes.push_back(0);
    EXPECT_FALSE(ParseHdRgbaBank(bytes, "BODY.RGBA", kHdBodyFrameCount, read, error));
    // The text is the general one and not "unexpected trailing data.", so the size limit is
    // checked before the contents are.
    EXPECT_EQ(error, "BODY.RGBA: invalid HD RGBA bank.");
}

// Both helpers and the tests share one error string. In a call such as
// LoadHdRgbaPackage(Save(files), package, error) the saving finishes before loading starts, so the
// text left behind is the loader's.
class HdRgbaPackageTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string error;

    // The tests rely on the order of the entries: 0 is BODY.RGBA, 1 is HEAD.RGBA and 2, the last,
    // is POSE.ORDER.
    std::vector<DatArchiveFile> Sample(std::uint32_t variant = 0) {
        std::vector<DatArchiveFile> files;
        EXPECT_TRUE(MakeSampleHdRgbaPackage(variant, files, error)) << error;
        return files;
    }
    // With the default name each save goes to the same look.dat, so a test can use only the latest
    // one.
    std::filesystem::path Save(const std::vector<DatArchiveFile>& files, const std::string& name = "look.dat") {
        EXPECT_TRUE(SaveDatArchive(temp / name, files, error)) << error;
        return temp / name;
    }
};

TEST_F(HdRgbaPackageTest, LoadsBodyHeadAndPoseOrder) {
    HdRgbaPackage package;
    ASSERT_TRUE(LoadHdRgbaPackage(Save(Sample()), package, error)) << error;
    EXPECT_EQ(package.body_frames.size(), kHdBodyFrameCount);
    EXPECT_EQ(package.head_frames.size(), kHdHeadFrameCount);
    EXPECT_EQ(package.pose_order[0], 0);
    EXPECT_EQ(package.pose_order[1], 1);

    std::vector<DatArchiveFile> files = Sample();
    files.pop_back();  // no POSE.ORDER: every flag is 0
    // The same package object is loaded again. Its flag 1 was set by the first load, so this also
    // shows that old flags are cleared when the entry is absent.
    ASSERT_TRUE(LoadHdRgbaPackage(Save(files), package, error)) << error;
    for (std::uint8_t flag : package.pose_order) EXPECT_EQ(flag, 0);
}

TEST_F(HdRgbaPackageTest, FailuresNameTheEntryAndLeaveThePackage) {
    struct Case {
        const char* name;
        std::function<void(std::vector<DatArchiveFile>&)> change;
        const char* text;
    };
    const char* kPose = "HD POSE.ORDER must contain 124 boolean layer flags.";
    // A missing HEAD.RGBA gives the same text as a damaged one, while a missing POSE.ORDER is
    // allowed. When that entry is present it must hold exactly 124 bytes, each 0 or 1.
    const std::vector<Case> cases = {
        {"no HEAD.RGBA", [](auto& f) { f.erase(f.begin() + 1); }, "HEAD.RGBA: invalid HD RGBA bank."},
        {"BODY.RGBA of the head's count", [](auto& f) { f[0].bytes = f[1].bytes; }, "BODY.RGBA: invalid HD RGBA bank."},
        {"pose flag 2", [](auto& f) { f[2].bytes[7] = 2; }, kPose},
        {"123 pose flags", [](auto& f) { f[2].bytes.pop_back(); }, kPose},
        {"125 pose flags", [](auto& f) { f[2].bytes.push_back(0); }, kPose},
    };
    HdRgbaPackage package;
    // The package starts out with variant 5 and the cases are built from variant 0, so the pixels
    // saved here belong to the earlier load.
    ASSERT_TRUE(LoadHdRgbaPackage(Save(Sample(5)), package, error)) << error;
    const std::vector<std::uint8_t> pixels = package.body_frames[0].pixels;
    for (const Case& c : cases) {
        std::vector<DatArchiveFile> files = Sample();
        c.change(files);
        EXPECT_FALSE(LoadHdRgbaPackage(Save(files), package, error)) << c.name;
        EXPECT_EQ(error, c.text) << c.name;
        // A failed load must not leave a half-replaced package. The first case has a good body and
        // fails only on the head, yet the old body has to remain.
        EXPECT_EQ(package.body_frames[0].pixels, pixels) << c.name;
    }
    EXPECT_FALSE(LoadHdRgbaPackage(temp / "absent.dat", package, error));
    // Only part of the text is compared, as the message may hold more than this phrase.
    EXPECT_NE(error.find("Tidak dapat membuka arsip DAT"), std::string::npos) << error;
}

class HdLookRegistryTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string error;
    HdLookRegistry registry;

    // The packages contain just "x" and are not archives. That is enough because reading a
    // registry checks that the files exist but does not open them as packages. The directory named
    // folder.dat is there to be refused despite its suffix.
    void SetUp() override {
        temp.Write("knight.dat", "x");
        temp.Write("mage.dat", "x");
        std::filesystem::create_directory(temp / "folder.dat");
    }
    // The registry is written beside the packages, since package names are looked up in the
    // registry's own folder.
    bool Read(const std::string& text) { return ReadHdLookRegistry(temp.Write("looks.txt", text), registry, error); }
};

TEST_F(HdLookRegistryTest, LineRules) {
    // Covers comments, empty lines with either line ending, leading spaces, the signs in +60 and
    // -0, and a last line without a line break. The format line may come after the looks.
    ASSERT_TRUE(Read("# HD looks\r\n\r\n  59=knight.dat\r\n+60=Mage.DAT\n-0=knight.dat\nformat=1")) << error;
    ASSERT_EQ(registry.size(), 3u);
    EXPECT_EQ(registry.at(59).package_path, temp / "knight.dat");
    // Found as a registry made on Windows means it.
    EXPECT_TRUE(IsFoundFile(registry.at(60).package_path, temp / "mage.dat"));
    EXPECT_TRUE(registry.at(0).package.body_frames.empty());  // packages are read when first drawn
}

TEST_F(HdLookRegistryTest, RefusedLines) {
    struct Case {
        const char* text;
        const char* error;
    };
    const char* kNumber = "HD registry: nomor look tidak valid.";
    const char* kFolder = "HD registry: paket harus berada di folder registry.";
    const char* kMissing = "HD registry: paket karakter tidak ditemukan.";
    const char* kIncomplete = "HD registry tidak lengkap.";
    // A line with only a space is not empty and fails as a bad number. Look numbers are compared
    // by value, so 01 repeats 1. Both slashes and a drive colon are refused, as are the names "."
    // and "..". A registry needs the format line and at least one look.
    const std::vector<Case> cases = {
        {"format=1\n59 =knight.dat\n", kNumber},
        {"format=1\nknight.dat\n", kNumber},
        {"format=2\n", kNumber},
        {"format=1\n65536=knight.dat\n", kNumber},
        {"format=1\n-1=knight.dat\n", kNumber},
        {"format=1\n=knight.dat\n", kNumber},
        {"format=1\n 5x=knight.dat\n", kNumber},
        {"format=1\n \n", kNumber},
        {"format=1\n1=sub/knight.dat\n", kFolder},
        {"format=1\n1=sub\\knight.dat\n", kFolder},
        {"format=1\n1=C:knight.dat\n", kFolder},
        {"format=1\n1=\n", kFolder},
        {"format=1\n1=..\n", kFolder},
        {"format=1\n1=.\n", kFolder},
        {"format=1\n1=absent.dat\n", kMissing},
        {"format=1\n1=folder.dat\n", kMissing},
        {"format=1\n1=knight.dat\n01=mage.dat\n", "HD registry: nomor look duplikat."},
        {"1=knight.dat\n2=mage.dat\n", kIncomplete},
        {"# only\nformat=1\n", kIncomplete},
        {"", kIncomplete},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.text)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // This text cannot sit in the table, because a string made from a const char* ends at the
    // first zero byte. The name must be taken whole: cut at the zero it would become knight.dat,
    // which exists.
    std::string with_nul = "format=1\n1=knight.dat";
    with_nul += '\0';
    with_nul += "x\n";
    EXPECT_FALSE(Read(with_nul));
    EXPECT_EQ(error, kMissing);
}

TEST_F(HdLookRegistryTest, UnreadableFileAndKeptRegistry) {
    ASSERT_TRUE(Read("format=1\n7=mage.dat\n")) << error;
    EXPECT_FALSE(ReadHdLookRegistry(temp / "absent.txt", registry, error));
    EXPECT_EQ(error, "HD look registry tidak dapat dibuka.");
    // A folder in place of the file gives the same error as a missing file.
    EXPECT_FALSE(ReadHdLookRegistry(temp.path(), registry, error));
    EXPECT_EQ(error, "HD look registry tidak dapat dibuka.");
    // The failed read neither adds look 8 nor drops look 7, so the registry is replaced only when
    // the whole text is good.
    EXPECT_FALSE(Read("format=1\n8=absent.dat\n"));
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_TRUE(registry.contains(7));
}

}  // namespace
