// The data kit's interface-frame commands, run as a person would run them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <stb/stb_image.h>

#include "platform/fs.h"
#include "platform/spawn.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Returns the exit code alone. If the program does not start, ADD_FAILURE marks the test as
// failed, which matters where a caller only expects a code other than 0 and -1 would satisfy it.
int RunDatakit(const std::vector<std::string>& arguments) {
    const fs::path program = BuildProgram("tavri-datakit");
    platform::StartedProcess process;
    std::string error;
    if (!platform::StartProcess(program, arguments, {}, &process, &error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    return platform::WaitForProcess(process);
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Points at the four bytes of one pixel without a range check, so the test asserts both sizes
    // before the first call.
    const std::uint8_t* At(int x, int y) const { return &rgba[static_cast<std::size_t>((y * width + x) * 4)]; }
};

Png ReadPng(const fs::path& path) {
    Png png;
    int channels = 0;
    stbi_uc* pixels = stbi_load(platform::PathText(path).c_str(), &png.width, &png.height, &channels, 4);
    // The pixels stay empty when the file cannot be read.
    if (!pixels) return png;
    png.rgba.assign(pixels, pixels + png.width * png.height * 4);
    stbi_image_free(pixels);
    return png;
}

TEST(InterfaceFrameFrontEnd, WritesTheSampleFrameAndShowsItWidened) {
    TempFolder temp;
    const fs::path data = temp / "data";
    fs::create_directories(data);
    // The sample goes into an archive named Xint.dat, and the commands below are given its folder,
    // not the file.
    ASSERT_EQ(RunDatakit({"make-interface-frame", platform::PathText(data / "Xint.dat")}), 0);

    ASSERT_EQ(RunDatakit({"interface-frame", platform::PathText(data), platform::PathText(temp / "wide.png")}), 0);
    ASSERT_EQ(RunDatakit(
                  {"interface-frame", platform::PathText(data), platform::PathText(temp / "classic.png"), "--classic"}),
              0);
    const Png wide = ReadPng(temp / "wide.png");
    const Png classic = ReadPng(temp / "classic.png");
    ASSERT_EQ(wide.width, 704);
    ASSERT_EQ(wide.height, 480);
    ASSERT_EQ(classic.width, 640);
    ASSERT_EQ(classic.height, 480);
    // The map window is see-through, the side panel moved right by 64 columns, the band's ends stayed.
    EXPECT_EQ(wide.At(300, 200)[3], 0);
    // Column 600 of the wide frame is column 600 - 64 = 536 of the classic one; all four channels
    // must agree.
    EXPECT_EQ(std::memcmp(wide.At(600, 200), classic.At(536, 200), 4), 0);
    EXPECT_EQ(std::memcmp(wide.At(10, 10), classic.At(10, 10), 4), 0);
    // Both columns lie 4 from the right edge: 704 - 700 and 640 - 636. The band's right end thus
    // keeps its distance to the edge, as its left end does on the line before.
    EXPECT_EQ(std::memcmp(wide.At(700, 30), classic.At(636, 30), 4), 0);

    EXPECT_NE(RunDatakit({"interface-frame", platform::PathText(temp / "nowhere"), platform::PathText(temp / "x.png")}),
              0);
    EXPECT_FALSE(fs::exists(temp / "x.png"));
    // Without an output path the command line is incomplete, which is code 2.
    EXPECT_EQ(RunDatakit({"interface-frame", platform::PathText(data)}), 2);
}

}  // namespace
