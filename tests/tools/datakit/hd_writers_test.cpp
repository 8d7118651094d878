// The data kit's HD writers against the client's HD readers, and its HD commands run as a person would run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include <stb/stb_image.h>

#include "client/data/hd/hd_character_bank.h"
#include "client/data/hd/hd_look_registry.h"
#include "client/data/hd/hd_model.h"
#include "client/data/hd/hd_rgba_package.h"
#include "client/data/sprites/epf_frame.h"
#include "platform/fs.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/datakit/datakit_program.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/hd_commands.h"
#include "tools/datakit/hd_model_writer.h"
#include "tools/datakit/hd_registry_writer.h"
#include "tools/datakit/hd_rgba_writer.h"
#include "tools/datakit/hd_sample.h"
#include "tools/datakit/palette_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Floats are compared with == on purpose: the tests use fractions that a float holds exactly, so a
// round trip has to return the same value, not a near one.
bool SameFrame(const HdFrame& a, const HdFrame& b) {
    return a.frame == b.frame && a.flag_a == b.flag_a && a.flag_b == b.flag_b && a.group == b.group &&
           a.spare == b.spare && a.x == b.x && a.y == b.y && a.layer_order == b.layer_order;
}

TEST(HdRoundTrip, Model) {
    // A fixed seed: std::mt19937 gives the same sequence everywhere, so a failing case comes back
    // on the next run.
    std::mt19937 random(6);
    HdModelFile file;
    std::string error;
    ASSERT_TRUE(MakeSampleHdModelFile({HdSampleShape::Body, 3, true}, file, error)) << error;
    const char* orders[] = {"bhsw", "wshb", "hbws", "swbh"};
    // Overwrites every field but the frame index. The part frames keep the index the sample gave
    // them; the pose rows set theirs in their own loop.
    auto shuffle = [&](HdFrame& frame) {
        frame.flag_a = static_cast<std::uint8_t>(random() % 3);
        frame.flag_b = static_cast<std::uint8_t>(random() % 3);
        frame.group = static_cast<std::uint8_t>(random() % 63);
        frame.spare = static_cast<std::uint8_t>(random());
        // The cast to int comes before the subtraction, which would wrap around in the generator's
        // unsigned type. The result runs from -256 to 256 in steps of 0.25, all exact in a float.
        frame.x = static_cast<float>(static_cast<int>(random() % 2049) - 1024) / 4.0f;
        // Scaling by 2 to the power -3 gives eighths from 0 to 124.875, exact as well: 999 becomes
        // 124.875.
        frame.y = std::ldexp(static_cast<float>(random() % 1000), -3);
        frame.layer_order = orders[random() % 4];
    };
    for (HdFrame& frame : file.part_frames) shuffle(frame);
    for (auto& row : file.pose_rows) {
        // Row lengths run from 0 to 5, so empty rows are written and read back too, and
        // neighbouring rows mostly differ in length.
        row.resize(random() % 6);
        for (HdFrame& frame : row) {
            // Rows that grew hold new entries without a useful index, so each gets one from 0 to
            // 11; the sample bodies have 12 frames.
            frame.frame = static_cast<std::uint32_t>(random() % 12);
            shuffle(frame);
        }
    }
    Bytes bytes;
    ASSERT_TRUE(WriteHdModel(file, bytes, error)) << error;
    HdModel model;
    ASSERT_TRUE(ParseHdm2Model(bytes, model, error)) << error;
    // The sizes are asserted, not just expected, because the loops index the parsed model with the
    // written file's counts.
    ASSERT_EQ(model.part_frames.size(), file.part_frames.size());
    for (std::size_t i = 0; i < file.part_frames.size(); ++i) {
        EXPECT_TRUE(SameFrame(model.part_frames[i], file.part_frames[i])) << i;
    }
    for (std::size_t row = 0; row < kHdPoseRowCount; ++row) {
        ASSERT_EQ(model.pose_rows[row].size(), file.pose_rows[row].size());
        for (std::size_t i = 0; i < file.pose_rows[row].size(); ++i) {
            EXPECT_TRUE(SameFrame(model.pose_rows[row][i], file.pose_rows[row][i])) << row << ":" << i;
        }
    }
    // The sprite data must come through byte for byte, and the palette must keep its cycle of 8
    // phases.
    EXPECT_EQ(model.sprites.epf_bytes, file.epf);
    EXPECT_EQ(GetPaletteCyclePeriod(model.sprites, 0), 8u);

    HdFrame bad;
    // The valid orders above name each of b, h, s and w once; this one lacks h. The writer must
    // refuse the whole file and empty the output, which still holds the good model from before.
    bad.layer_order = "bsw";
    file.part_frames[0] = bad;
    EXPECT_FALSE(WriteHdModel(file, bytes, error));
    EXPECT_TRUE(bytes.empty());
}

// The sample's registries are checked by the route the client takes: made in memory, saved as an
// archive, then loaded as a bank.
TEST(HdRoundTrip, RegistriesThroughABank) {
    TempFolder temp;
    std::vector<DatArchiveFile> files;
    std::string error;
    ASSERT_TRUE(MakeSampleHdPackage({}, files, error)) << error;
    ASSERT_TRUE(SaveDatArchive(temp / "HDCharacters.dat", files, error)) << error;
    HdCharacterBank bank;
    ASSERT_TRUE(LoadHdCharacterBank(bank, temp / "HDCharacters.dat", error)) << error;

    // Thirty body looks by default, and two further pairs. With three bodies the same sum is the
    // looks=7 that the command-line test expects.
    EXPECT_EQ(bank.look_map.size(), 30u + 2 + 2);
    EXPECT_EQ(bank.look_map.at(MakeHdLookKey(0, 17)).number, 17u);
    const HdLookModel costume = bank.look_map.at(MakeHdLookKey(0, 9000));
    EXPECT_EQ(costume.letter, kHdCostumeLetter);
    EXPECT_TRUE(costume.mode3);
    // A look listed as having no model is not the same as a look that is not listed: the key must
    // exist, or at() would throw.
    EXPECT_EQ(bank.look_map.at(MakeHdLookKey(0, 9001)).letter, kHdNoModel);
    EXPECT_EQ(bank.look_map.at(MakeHdLookKey(5, 1)).letter, 3);
    EXPECT_EQ(bank.salon_map.size(), 10u);
    EXPECT_EQ(bank.salon_map.at(109).face, 3);
    EXPECT_EQ(bank.salon_map.at(109).hair, 21);
    EXPECT_EQ(bank.salon_face_count, kHdSalonFaceCount);
    EXPECT_EQ(bank.salon_hair_count, kHdSalonHairCount);
    ASSERT_TRUE(bank.head_rig.present);
    EXPECT_EQ(bank.head_rig.anchors[5].x, bank.head_rig.anchors[1].x);  // no classic heads given: the HD ones
    EXPECT_EQ(bank.head_rig.groups[61].size(), 1u);
    EXPECT_EQ(bank.head_rig.groups[61][0].part, 2u);  // the armed idle row facing down
    // Groups 30 and 29 are neighbours with different parts, so a table shifted by one entry fails
    // here.
    EXPECT_EQ(bank.head_rig.groups[30][0].part, 2u);
    EXPECT_EQ(bank.head_rig.groups[29][0].part, 1u);

    // The two rigs differ only in the present flag. Equal bytes show that the flag is not written;
    // it tells whether a rig was found, which a reader works out for itself.
    HdHeadRig rig = bank.head_rig;
    rig.present = false;
    EXPECT_EQ(WriteHdHeadRig(rig), WriteHdHeadRig(bank.head_rig));
}

// The generator is passed by reference so that it moves on with each frame; a copy would give
// every frame the same bytes. Offsets run from -256 to 256, so negative ones are covered.
HdRgbaFrame RgbaFrame(std::mt19937& random, std::int32_t width, std::int32_t height) {
    HdRgbaFrame frame;
    frame.x = static_cast<std::int32_t>(random() % 513) - 256;
    frame.y = static_cast<std::int32_t>(random() % 513) - 256;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(4 * width * height));
    for (auto& b : frame.pixels) b = static_cast<std::uint8_t>(random());
    return frame;
}

TEST(HdRoundTrip, RgbaPackage) {
    TempFolder temp;
    std::mt19937 random(7);
    std::vector<HdRgbaFrame> body, head;
    // Widths vary from 1 to 40 and heights cycle through 1 to 7, so a reader that misjudges one
    // frame's length goes wrong on the frames after it.
    for (std::uint32_t i = 0; i < kHdBodyFrameCount; ++i) {
        body.push_back(
            RgbaFrame(random, 1 + static_cast<std::int32_t>(random() % 40), 1 + static_cast<std::int32_t>(i % 7)));
    }
    for (std::uint32_t i = 0; i < kHdHeadFrameCount; ++i) head.push_back(RgbaFrame(random, 3, 2));
    // One head is far larger than its 3x2 neighbours: 256 * 256 * 4 = 262144 bytes of pixels
    // against 24.
    head[5] = RgbaFrame(random, 256, 256);
    std::array<std::uint8_t, kHdPoseOrderSize> order{};
    order[3] = order[123] = 1;
    Bytes body_bytes, head_bytes;
    std::string error;
    // The bodies and the heads are written by the same function and told apart by the four-letter
    // tag.
    ASSERT_TRUE(WriteHdRgbaBank("HDF1", body, body_bytes, error)) << error;
    ASSERT_TRUE(WriteHdRgbaBank("ORF1", head, head_bytes, error)) << error;
    ASSERT_TRUE(SaveDatArchive(
        temp / "look.dat",
        {{"BODY.RGBA", body_bytes}, {"HEAD.RGBA", head_bytes}, {"POSE.ORDER", WriteHdPoseOrder(order)}}, error))
        << error;
    HdRgbaPackage package;
    ASSERT_TRUE(LoadHdRgbaPackage(temp / "look.dat", package, error)) << error;
    ASSERT_EQ(package.body_frames.size(), body.size());
    ASSERT_EQ(package.head_frames.size(), head.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const HdRgbaFrame &a = package.body_frames[i], &b = body[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.pixels == b.pixels)
            << i;
        // Loading fills only the pixels; no texture exists until something draws the frame.
        EXPECT_EQ(a.texture, nullptr);
    }
    EXPECT_EQ(package.head_frames[5].pixels, head[5].pixels);
    EXPECT_EQ(package.pose_order, order);

    HdRgbaFrame distant;
    // The right edge would lie at 32767 + 1 = 32768, one past the largest signed 16-bit number.
    distant.x = 32767;
    distant.width = 1;
    EXPECT_FALSE(WriteHdRgbaBank("ORF1", {distant}, body_bytes, error));
}

TEST(HdRoundTrip, LookRegistryText) {
    TempFolder temp;
    // One letter is enough as content: the registry is read without opening the packages as
    // archives.
    temp.Write("a.dat", "x");
    temp.Write("b c.dat", "x");
    // The lines must keep the order given, with 59 after 65535. Two looks share one package, and
    // one file name contains a space that must survive reading.
    const std::string text = WriteHdLookRegistryText({{0, "a.dat"}, {65535, "b c.dat"}, {59, "a.dat"}});
    EXPECT_EQ(text, "format=1\n0=a.dat\n65535=b c.dat\n59=a.dat\n");
    HdLookRegistry registry;
    std::string error;
    ASSERT_TRUE(ReadHdLookRegistry(temp.Write("looks.txt", text), registry, error)) << error;
    ASSERT_EQ(registry.size(), 3u);
    // The registry names bare files; the reader places them in the registry's own folder.
    EXPECT_EQ(registry.at(65535).package_path, temp / "b c.dat");
    EXPECT_EQ(registry.at(59).package_path, temp / "a.dat");
}

// The sample package is drawn: each direction's standing frame holds a head on top of a body.
TEST(HdSample, ModelsShowTheirFourDirections) {
    std::string error;
    Bytes bytes;
    ASSERT_TRUE(MakeSampleHdModel({HdSampleShape::Body, 0, false}, bytes, error)) << error;
    HdModel model;
    ASSERT_TRUE(ParseHdm2Model(bytes, model, error)) << error;
    // The anchors are a separate step after parsing, worked out from the parsed model. The loop
    // below compares them with the positions stored in the part frames.
    ASSERT_TRUE(ComputeHdHeadAnchors(model));
    // The head leans to the side the character faces; the frames mark the same point.
    EXPECT_EQ(model.head_anchors[0].x, 0.0f);
    EXPECT_EQ(model.head_anchors[1].x, 1.5f);
    EXPECT_EQ(model.head_anchors[3].x, -1.5f);
    // Each direction owns three part frames in a row and the first is the standing one, so the
    // four directions stand at 0, 3, 6 and 9.
    for (std::size_t d = 0; d < 4; ++d) {
        EXPECT_EQ(model.head_anchors[d].y, model.part_frames[3 * d].y) << d;
        EXPECT_EQ(model.head_anchors[d].x, model.part_frames[3 * d].x) << d;
        ArgbImage picture;
        ASSERT_TRUE(DecodeBankFrame(model.sprites, model.part_frames[3 * d].frame, 0, 0, 0, picture, error, true));
        EXPECT_GT(picture.height, 100u);
        // The offset is the picture's top edge measured from the origin, so offset plus height is
        // its bottom edge; zero puts the feet exactly on the origin.
        EXPECT_EQ(picture.offset_y + static_cast<std::int32_t>(picture.height), 0);  // standing on the origin
    }
}

// A mantle goes over the back of a figure facing up and behind its body otherwise; it sways in the standing rows
// and in a walking step, and the 163 mantle looks of the sample each look different.
TEST(HdSample, MantlesHangFromTheShouldersSwayAndDiffer) {
    std::string error;
    std::set<Bytes> pictures;
    // The set keeps one copy of equal sprite data, so two variants drawn alike would bring its
    // size below 163. Only the sprites are compared; a difference in palette alone would not
    // count.
    for (std::uint32_t variant = 0; variant < 163; ++variant) {
        HdModelFile file;
        ASSERT_TRUE(MakeSampleHdModelFile({HdSampleShape::Mantle, variant, variant % 4 == 3}, file, error)) << error;
        pictures.insert(file.epf);
    }
    EXPECT_EQ(pictures.size(), 163u);

    Bytes bytes;
    ASSERT_TRUE(MakeSampleHdModel({HdSampleShape::Mantle, 0, false}, bytes, error)) << error;
    HdModel model;
    ASSERT_TRUE(ParseHdm2Model(bytes, model, error)) << error;
    ASSERT_EQ(model.part_frames.size(), kHdLargePartCount);
    for (std::size_t d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        const HdFrame& standing = model.part_frames[3 * d];
        const HdFrame& stepping = model.part_frames[3 * d + 1];
        // For a mantle x is no distance but a place in the four-letter layer order. It is held
        // within 0 to 3 before it serves as an index on the next line.
        ASSERT_GE(standing.x, 0.0f);
        ASSERT_LT(standing.x, 4.0f);
        EXPECT_EQ(standing.layer_order[static_cast<std::size_t>(standing.x)], d == 0 ? 'h' : 'b');
        EXPECT_NE(stepping.frame, standing.frame);
        // Rows 55 to 58 are the standing rows of the four directions. The sway is two entries, the
        // standing frame and then the walking one, so no extra pictures are needed.
        const std::vector<HdFrame>& idle = model.pose_rows[55 + d];
        ASSERT_EQ(idle.size(), 2u);
        EXPECT_EQ(idle[0].frame, standing.frame);
        EXPECT_EQ(idle[1].frame, stepping.frame);
        EXPECT_EQ(idle[1].spare, 1);
        ArgbImage picture;
        ASSERT_TRUE(DecodeBankFrame(model.sprites, standing.frame, 0, 0, 0, picture, error, true));
        EXPECT_LT(picture.offset_y, -70);                                              // from the shoulders
        EXPECT_GT(picture.offset_y + static_cast<std::int32_t>(picture.height), -12);  // down to the ankles
    }
}

// Line ends stay as the program wrote them, so the tests below look for pieces of a line and never
// include a newline.
ProgramRun RunDatakit(const fs::path& folder, const std::vector<std::string>& arguments) {
    return RunProgram(kDatakitProgram, arguments, folder);
}

TEST(HdFrontEnd, SampleCheckAndDecode) {
    TempFolder temp;
    std::string error;
    HdSamplePackageOptions options;
    options.body_looks = 26;
    ASSERT_TRUE(WriteSampleHdPackage(temp / "HDCharacters.dat", options, false, error)) << error;
    // The commands print to standard output, so it is captured around the call. The result is kept
    // in a variable and checked after the capture ends, which lets a failure message reach the
    // real output.
    testing::internal::CaptureStdout();
    const bool checked = CheckHdPackage(temp / "HDCharacters.dat", error);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(checked) << error;
    EXPECT_NE(output.find("validation OK: models=281 frames=1340 animatedPalettes=6"), std::string::npos) << output;
    // The check loads the models twice; the second pass must find each one in the cache and read
    // nothing from disk.
    EXPECT_NE(output.find("cache OK: distinct=29 second-pass-disk-loads=0"), std::string::npos) << output;

    testing::internal::CaptureStdout();
    // Frame 7 is 3 * 2 + 1, the walking step of direction 2, whose anchor is looked up in the
    // output below.
    const bool decoded = DecodeHdFrames(temp / "HDCharacters.dat", "B00002.HDM", 7, 2, 0, temp / "front.png", error);
    output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(decoded) << error;
    EXPECT_NE(output.find("head anchor 2: (0, -57.5)"), std::string::npos) << output;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(platform::PathText(temp / "front.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(height, 100);
    // The middle of the top row is hair, the middle of the bottom row lies between the feet.
    EXPECT_EQ(pixels[(width / 2) * 4 + 3], 255);
    // The start of the last row plus half a row, times 4 bytes, plus 3 for alpha. Zero there means
    // the gap between the feet is see-through.
    EXPECT_EQ(pixels[((height - 1) * width + width / 2) * 4 + 3], 0);
    stbi_image_free(pixels);
    // The model's frames are 0 to 11, so 12 is the first one out of range. The next line asks for
    // a model that the package does not hold.
    EXPECT_FALSE(DecodeHdFrames(temp / "HDCharacters.dat", "B00002.HDM", 12, 0, 0, temp / "beyond.png", error));
    EXPECT_FALSE(DecodeHdFrames(temp / "HDCharacters.dat", "B00099.HDM", 0, 0, 0, temp / "none.png", error));

    // With true the sample is written as an RGBA look package instead. The same check and decode
    // functions must recognise it by themselves, and the decoder is then given a bank's name in
    // place of a model's.
    ASSERT_TRUE(WriteSampleHdPackage(temp / "look.dat", options, true, error)) << error;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CheckHdPackage(temp / "look.dat", error)) << error;
    EXPECT_TRUE(DecodeHdFrames(temp / "look.dat", "HEAD.RGBA", 3, 0, 0, temp / "head.png", error)) << error;
    output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("RGBA package: body=104 head=124 pose-order-set=62"), std::string::npos) << output;
    EXPECT_NE(output.find("20x22 at (-10, -80)"), std::string::npos) << output;
}

// The same through the program's command line.
TEST(HdFrontEnd, CommandLine) {
    TempFolder temp;
    EXPECT_EQ(RunDatakit(temp.path(), {"hd-sample", "hd.dat", "--bodies", "3", "--no-salon"}).code, 0);
    ProgramRun run = RunDatakit(temp.path(), {"hd-check", "hd.dat"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("looks=7 salon=0 salon-faces=0 salon-hairs=0 head-rig=yes"), std::string::npos)
        << run.output;
    // With "all" in place of a frame number the frames are drawn onto one sheet.
    run = RunDatakit(temp.path(), {"hd-decode", "hd.dat", "C00000.HDM", "all", "sheet.png", "--phase", "3"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("C00000.HDM: 12 frames, 104 parts, palette cycle 8"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(temp / "sheet.png"));
    EXPECT_EQ(RunDatakit(temp.path(), {"hd-decode", "hd.dat", "C00000.HDM", "12", "none.png"}).code, 1);
    // 256 is one past what a byte holds. A bad value gives code 1 like a missing frame, whereas
    // the two commands below lack an argument and give 2.
    EXPECT_EQ(RunDatakit(temp.path(), {"hd-decode", "hd.dat", "C00000.HDM", "1", "x.png", "--dye", "256"}).code, 1);
    EXPECT_EQ(RunDatakit(temp.path(), {"hd-sample"}).code, 2);
    EXPECT_EQ(RunDatakit(temp.path(), {"hd-sample", "x.dat", "--bodies"}).code, 2);

    TempFolder broken;
    std::vector<DatArchiveFile> files;
    std::string error;
    HdSamplePackageOptions bodies_only;
    bodies_only.body_looks = 3;
    // Everything but the bodies is switched off, which leaves few files and puts B00000.HDM at
    // index 1, where the next step cuts it.
    bodies_only.costume = bodies_only.equipment = bodies_only.salon = bodies_only.head_rig = false;
    ASSERT_TRUE(MakeSampleHdPackage(bodies_only, files, error)) << error;
    files[1].bytes.resize(40);  // B00000.HDM cut short
    // The archive is saved after the cut, so it is well formed and lists an entry of 40 bytes. The
    // failure must therefore come from checking the model, not from opening the archive.
    ASSERT_TRUE(SaveDatArchive(broken / "hd.dat", files, error)) << error;
    run = RunDatakit(broken.path(), {"hd-check", "hd.dat"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.output.find("validation FAILED"), std::string::npos) << run.output;
}

}  // namespace
