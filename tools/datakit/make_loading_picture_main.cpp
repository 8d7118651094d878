// make-loading-picture <file.bmp>: the client's loading picture, the title picture at its full size as a BMP.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "client/data/sprites/argb_image.h"
#include "common/terminal_text.h"
#include "common/title_picture.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/datakit/bmp_writer.h"

// Draws the title picture into a buffer of four bytes per pixel, repacks it as ARGB pixels and
// saves these as a BMP at the path given as the only argument. The exit code is 0 on success, 1
// when saving fails and 2 for a wrong argument count.
int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make-loading-picture <file.bmp>\n", stderr);
        return 2;
    }
    std::vector<std::uint8_t> rgba(std::size_t{kTitlePictureWidth} * kTitlePictureHeight * 4);
    DrawTitlePicture(rgba.data(), kTitlePictureWidth, kTitlePictureHeight);
    ArgbImage picture;
    picture.width = kTitlePictureWidth;
    picture.height = kTitlePictureHeight;
    picture.pixels.resize(std::size_t{picture.width} * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // The fourth byte is ignored and each pixel made opaque: the bytes 10 20 30 (hex) become
        // 0xFF102030.
        picture.pixels[i] = 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    const std::filesystem::path path = platform::PathFromText(argv[1]);
    std::string error;
    if (!SaveBmp24(path, picture, error)) {
        PrintTerminalLine(stderr, platform::PathText(path) + ": " + error);
        return 1;
    }
    return 0;
}
