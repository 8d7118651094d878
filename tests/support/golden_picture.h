// Golden pictures: what a drawing test rendered, compared pixel for pixel with a PNG under tests/golden/.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "client/data/sprites/argb_image.h"
#include "tests/support/software_renderer.h"

// The whole target of a software renderer, row by row.
ArgbImage CapturePicture(const SoftwareRenderer& target);
// The part (left, top, width, height) of a picture; the rectangle must lie inside it.
ArgbImage CropPicture(const ArgbImage& picture, int left, int top, int width, int height);

bool ReadPngPicture(const std::filesystem::path& path, ArgbImage& picture, std::string& error);

struct GoldenComparison {
    bool matched = false;
    bool rewritten = false;  // the golden was written from the actual picture
    std::string message;     // what differed and where the actual and difference pictures went
};

// Compares exactly. With `update` the golden is rewritten from the picture instead. On a mismatch (or a missing
// golden) the actual picture and a difference picture (differing pixels magenta over a dimmed copy) are written
// into `output_folder` as <name>.actual.png and <name>.diff.png.
GoldenComparison CompareWithGolden(const ArgbImage& actual, const std::filesystem::path& golden,
                                   const std::filesystem::path& output_folder, bool update);

// True when the test program was started with --update-golden.
bool GoldenUpdateRequested();

std::filesystem::path GoldenFolder();        // tests/golden of the source tree
std::filesystem::path RenderOutputFolder();  // tests/render-output of the build tree

// The test-level check: tests/golden/<name>.png, a failure with the message (and both paths printed) on a
// mismatch, rewritten when the program runs with --update-golden.
void ExpectGoldenPicture(const ArgbImage& actual, std::string_view name);

// How many pixels of `picture` within the rectangle (left, top, width, height) are not the opaque `background`:
// a sheet's check that each of its figures was drawn.
std::uint64_t CountPixelsOtherThan(const ArgbImage& picture, SDL_Color background, int left, int top, int width,
                                   int height);

// Writes a picture for a person to open (<name>.png in the render output folder) and prints its path; nothing
// compares it.
std::filesystem::path WriteSheetPicture(const ArgbImage& picture, std::string_view name);
