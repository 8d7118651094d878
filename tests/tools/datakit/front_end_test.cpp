// The tavri-datakit program, run as a person would run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <stb/stb_image.h>

#include "client/data/archives/data_folder.h"
#include "platform/fs.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/datakit/datakit_program.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/palette_writer.h"

namespace {

namespace fs = std::filesystem;

// Runs the program from `working_folder`, with LF line ends on both systems.
ProgramRun RunIn(const fs::path& working_folder, const fs::path& program, const std::vector<std::string>& arguments) {
    // RunProgram takes the folder last, while this helper takes it first. Normalising the output
    // here lets the tests compare whole texts that end in \n.
    ProgramRun run = RunProgram(program, arguments, working_folder);
    run.output = WithLfLineEnds(run.output);
    return run;
}

// A 40x24 frame on a 48x32 canvas: a red border (index 48), a blue diagonal (100), transparent elsewhere.
std::vector<std::uint8_t> Picture() {
    // Row by row, 40 to a row, the shape of the frame that WriteSpriteArchive declares. Every
    // pixel starts at index 0, the one that decodes to nothing, so only border and diagonal need
    // writing.
    std::vector<std::uint8_t> indices(40 * 24, 0);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The border is tested first and wins where the two meet: the diagonal x = y + 8 would
            // start at (8, 0) and end at (31, 23), both on border rows, so blue runs from (9, 1)
            // to (30, 22).
            if (x == 0 || y == 0 || x == 39 || y == 23)
                indices[static_cast<std::size_t>(y * 40 + x)] = 48;
            else if (x == y + 8)
                indices[static_cast<std::size_t>(y * 40 + x)] = 100;
        }
    }
    return indices;
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper; the
// test that called it runs on and fails again at its first check of the program's result.
void WriteSpriteArchive(const fs::path& path) {
    Palette palette;
    // Grey filler for the indices the picture does not use: a pixel decoded through a wrong index
    // comes out as 0x282828FF and matches none of the expected colours. Index 0 is skipped and
    // keeps the palette's default.
    for (unsigned n = 1; n < 256; ++n) palette.colors[n] = {40, 40, 40, 255};
    palette.colors[48] = {255, 0, 0, 255};
    // 56 is 48 + 8, where the border lands when the program is run with --shift 8.
    palette.colors[56] = {0, 200, 0, 255};
    palette.colors[100] = {0, 0, 255, 255};
    std::vector<std::uint8_t> epf, pal;
    std::string error;
    // The frame's numbers are top 4, left 8, bottom 28 and right 48: 28 - 4 = 24 rows and 48 - 8 =
    // 40 columns, which must match the 960 indices of Picture(). The frame touches the canvas's
    // right edge but no other.
    ASSERT_TRUE(WriteEpf(48, 32, {EpfFrameSpec{4, 8, 28, 48, Picture()}}, epf, error)) << error;
    ASSERT_TRUE(WritePaletteFile({palette}, {}, pal, error)) << error;
    ASSERT_TRUE(SaveDatArchive(path, {{"DEMO.EPF", epf}, {"DEMO.PAL", pal}}, error)) << error;
}

// The PNG's pixels as 0xRRGGBBAA.
std::vector<std::uint32_t> LoadPng(const fs::path& path, int& width, int& height) {
    int channels = 0;
    // The last argument makes stb_image deliver four channels whatever the PNG stores, so the loop
    // below can step by 4.
    unsigned char* data = stbi_load(platform::PathText(path).c_str(), &width, &height, &channels, 4);
    std::vector<std::uint32_t> pixels;
    // An unreadable file gives an empty vector instead of a failure here, so callers check the
    // size or use at() before they trust the pixels.
    if (!data) return pixels;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = data + i * 4;
        // Each byte is widened before it is shifted: an unsigned char would be promoted to int,
        // where 255 << 24 does not fit.
        pixels.push_back((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]);
    }
    stbi_image_free(data);
    return pixels;
}

// The archive stores DEMO.EPF and the first command asks for demo.epf, so this run also pins that
// entry names are found regardless of case.
TEST(FrontEnd, DecodesASpriteToAPngThatShowsWhatWasEncoded) {
    TempFolder temp;
    WriteSpriteArchive(temp / "demo.dat");
    const ProgramRun run =
        RunIn(temp.path(), kDatakitProgram, {"decode", "demo.dat", "demo.epf", "DEMO.PAL", "0", "out.png"});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output, "48x32 at (0, 0), 1 frames, 1 palettes\n");
    int width = 0, height = 0;
    // The sizes are asserted before the loop because it indexes pixels as 48 columns by 32 rows
    // without further checks.
    const std::vector<std::uint32_t> pixels = LoadPng(temp / "out.png", width, height);
    ASSERT_EQ(width, 48);
    ASSERT_EQ(height, 32);
    const std::vector<std::uint8_t> picture = Picture();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
            const bool inside = x >= 8 && x < 48 && y >= 4 && y < 28;
            // Canvas position back to picture position, by taking off the frame's corner (8, 4).
            // Pixel (20, 8) becomes row 4, column 12, index 4 * 40 + 12 = 172; as 12 = 4 + 8 it
            // lies on the diagonal and must be blue.
            const std::uint8_t index = inside ? picture[static_cast<std::size_t>((y - 4) * 40 + x - 8)] : 0;
            // Pixels without a picture must be zero in all four channels, not merely have zero
            // alpha.
            const std::uint32_t expected = index == 48 ? 0xFF0000FFu : index == 100 ? 0x0000FFFFu : 0u;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * 48 + x)], expected) << x << "," << y;
        }
    }

    // A colour variant moves the border to index 56; cropping keeps only the frame.
    ASSERT_EQ(RunIn(temp.path(), kDatakitProgram,
                    {"decode", "demo.dat", "DEMO.EPF", "DEMO.PAL", "0", "green.png", "--shift", "8", "--crop"})
                  .code,
              0);
    // Width and height still hold the first picture's 48 and 32, so the next two checks pass only
    // if this load sets them to the cropped size.
    const std::vector<std::uint32_t> green = LoadPng(temp / "green.png", width, height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 24);
    // The first pixel is the frame's corner once the canvas margin is gone: index 48 + 8 = 56,
    // whose colour {0, 200, 0} is 0x00C800 with full alpha.
    EXPECT_EQ(green.at(0), 0x00C800FFu);

    // Frames count from 0 and the file holds one, so 1 is the first index out of range. The run
    // must fail with the message alone and leave no picture behind.
    const ProgramRun missing =
        RunIn(temp.path(), kDatakitProgram, {"decode", "demo.dat", "DEMO.EPF", "DEMO.PAL", "1", "x.png"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.output, "Indeks frame EPF di luar batas.\n");
    EXPECT_FALSE(fs::exists(temp / "x.png"));
}

TEST(FrontEnd, ListsPacksAndExtracts) {
    TempFolder temp;
    temp.Write("Hello.TXT", "hello archive");
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and the file would be empty.
    temp.Write("two.bin", std::string("\0\1\2", 3));
    ASSERT_EQ(RunIn(temp.path(), kDatakitProgram, {"pack", "out.dat", "Hello.TXT", "two.bin"}).code, 0);
    const ProgramRun list = RunIn(temp.path(), kDatakitProgram, {"list", "out.dat"});
    ASSERT_EQ(list.code, 0) << list.output;
    // The columns are name, offset and size. Contents follow each other in the order given to
    // pack: 55 + 13 = 68 is where the second file starts. The names keep the case they were packed
    // with.
    EXPECT_EQ(list.output, "Hello.TXT             55         13\ntwo.bin               68          3\n2 entries\n");
    // Asked for in lower case though stored as Hello.TXT; the last argument is the file to write.
    ASSERT_EQ(RunIn(temp.path(), kDatakitProgram, {"extract", "out.dat", "hello.txt", "copy"}).code, 0);
    EXPECT_EQ(TempFolder::Read(temp / "copy"), "hello archive");
    const ProgramRun absent = RunIn(temp.path(), kDatakitProgram, {"extract", "out.dat", "nope.txt", "copy"});
    EXPECT_EQ(absent.code, 1);
    EXPECT_EQ(absent.output, "File tidak ditemukan di out.dat: nope.txt\n");
    // Exit code 2 marks a command line the program cannot understand, as against 1 for a command
    // that was understood and failed.
    EXPECT_EQ(RunIn(temp.path(), kDatakitProgram, {"frobnicate"}).code, 2);
}

// Paths beyond ASCII reach the program whole (on Windows the C runtime would hand them over in the ANSI code page).
TEST(FrontEnd, TakesPathsBeyondAscii) {
    TempFolder temp;
    const std::string folder = "Zo\xC3\xAB \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0";  // "Zoë Игра"
    // PathFromText turns the UTF-8 bytes into a native path, and PathText turns paths back into
    // UTF-8 for the arguments. The name mixes ë with Cyrillic, which neither Windows-1252 nor
    // Windows-1251 can hold together.
    fs::create_directory(temp.path() / platform::PathFromText(folder));
    temp.Write("input.txt", "beyond ascii");
    const std::string archive = platform::PathText(temp.path() / platform::PathFromText(folder) / "out.dat");
    // The archive is named by its full path and the input relative to the working folder, so both
    // kinds pass through one command line.
    ASSERT_EQ(RunIn(temp.path(), kDatakitProgram, {"pack", archive, "input.txt"}).code, 0);
    const std::string copy = platform::PathText(temp.path() / platform::PathFromText(folder) / "copy");
    const ProgramRun extract = RunIn(temp.path(), kDatakitProgram, {"extract", archive, "input.txt", copy});
    ASSERT_EQ(extract.code, 0) << extract.output;
    EXPECT_EQ(TempFolder::Read(platform::PathFromText(copy)), "beyond ascii");
}

TEST(FrontEnd, FindsTheDataFolderBesideTheProgramFromAnotherFolder) {
    TempFolder temp;
    // The program and its data sit under install while the runs start in elsewhere. The data
    // folder can then be found only from where the program lies, not from the working folder.
    const fs::path program_folder = temp / "install";
    const fs::path data = program_folder / "data" / "client";
    fs::create_directories(data);
    fs::create_directories(temp / "elsewhere");
    const fs::path program = CopyBuildProgram(kDatakitProgram, program_folder);
    for (const char* name : kRequiredArchives) {
        std::string error;
        // Two entries in each archive, which is the count the check must print for Xint.dat below.
        ASSERT_TRUE(SaveDatArchive(data / name, {{"A.BIN", {1}}, {"B.BIN", {2}}}, error)) << error;
    }

    const ProgramRun ok = RunIn(temp / "elsewhere", program, {"check-data-folder"});
    ASSERT_EQ(ok.code, 0) << ok.output;
    EXPECT_NE(ok.output.find("data folder: " + platform::PathText(data) + "\n"), std::string::npos) << ok.output;
    EXPECT_NE(ok.output.find("Xint.dat   2 entries\n"), std::string::npos) << ok.output;

    // With one archive gone the check must stop there and name it by its full path. The last
    // expectation rests on snd.dat coming after Tavri.dat in the order of checking.
    fs::remove(data / "Tavri.dat");
    const ProgramRun missing = RunIn(temp / "elsewhere", program, {"check-data-folder"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(
        missing.output.find("ERROR: Tidak dapat membuka arsip DAT: " + platform::PathText(data / "Tavri.dat") + "\n"),
        std::string::npos)
        << missing.output;
    EXPECT_EQ(missing.output.find("snd.dat"), std::string::npos);  // archives after the missing one are not tried
}

}  // namespace
