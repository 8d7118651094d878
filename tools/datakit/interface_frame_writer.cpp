#include "tools/datakit/interface_frame_writer.h"

#include "tools/datakit/epf_writer.h"
#include "tools/datakit/palette_writer.h"

namespace {

// Palette entries of the sample frame.
enum SampleColour : std::uint8_t {
    kClear = 0,
    kBorderLight = 1,
    kBorderDark = 2,
    kBand = 3,
    kBandText = 4,
    kOrnamentA = 5,
    kOrnamentB = 6,
    kPanel = 7,
    kPanelGrid = 8,
    kChat = 9,
    kChatLine = 10,
    kButton = 11,
    kGaugeFirst = 100,  // 84 entries, one per gauge column: a red-to-yellow ramp
};

void Fill(IndexedPicture& picture, int left, int top, int right, int bottom, std::uint8_t index) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            picture.indices[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)] = index;
    }
}

// A raised box: light top and left edges, dark bottom and right edges.
void FillBox(IndexedPicture& picture, int left, int top, int right, int bottom, std::uint8_t inside) {
    Fill(picture, left, top, right, bottom, kBorderDark);
    Fill(picture, left, top, right - 1, bottom - 1, kBorderLight);
    Fill(picture, left + 1, top + 1, right - 1, bottom - 1, inside);
}

}  // namespace

bool WriteInterfaceFrameFiles(const IndexedPicture& picture, const Palette& palette, std::vector<DatArchiveFile>& files,
                              std::string& error) {
    std::vector<std::uint8_t> epf;
    if (!WriteEpf(picture.width, picture.height, {EpfFrameSpec{0, 0, 0, 0, picture.indices}}, epf, error)) {
        return false;
    }
    std::vector<std::uint8_t> pal;
    if (!WritePaletteFile({palette}, {}, pal, error)) return false;
    files.push_back({"FRAME.EPF", std::move(epf)});
    files.push_back({"NPAL5.PAL", std::move(pal)});
    return true;
}

void MakeSampleInterfaceFrame(IndexedPicture& picture, Palette& palette) {
    palette = Palette{};
    auto set = [&](std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        palette.colors[index] = {r, g, b, 255};
    };
    set(kBorderLight, 214, 196, 150);
    set(kBorderDark, 74, 58, 40);
    set(kBand, 40, 52, 86);
    set(kBandText, 230, 230, 240);
    set(kOrnamentA, 200, 160, 40);
    set(kOrnamentB, 110, 40, 30);
    set(kPanel, 96, 78, 58);
    set(kPanelGrid, 64, 50, 36);
    set(kChat, 24, 24, 30);
    set(kChatLine, 60, 70, 90);
    set(kButton, 60, 110, 70);
    for (unsigned i = 0; i < 84; ++i) {
        set(static_cast<std::uint8_t>(kGaugeFirst + i), 220, static_cast<std::uint8_t>(i * 3), 20);
    }

    picture.width = 640;
    picture.height = 480;
    picture.indices.assign(640u * 480u, kClear);

    // Top band, rows 0 to 69.
    FillBox(picture, 0, 0, 639, 69, kBand);
    FillBox(picture, 6, 6, 89, 63, kButton);  // emblem
    for (int x = 96; x <= 127; ++x) Fill(picture, x, 4, x, 65, x % 2 == 0 ? kOrnamentA : kOrnamentB);
    FillBox(picture, 134, 10, 299, 30, kBandText);  // name plate
    FillBox(picture, 134, 38, 299, 58, kPanel);
    for (int x = 306; x <= 389; ++x) Fill(picture, x, 12, x, 57, static_cast<std::uint8_t>(kGaugeFirst + (x - 306)));
    for (int i = 0; i < 5; ++i) FillBox(picture, 396 + i * 48, 14, 396 + i * 48 + 41, 55, kButton);

    // Map window, rows 70 to 371: transparent inside a thin frame whose right edge (columns 420 and 421) is the
    // seam the widening clears.
    Fill(picture, 0, 70, 1, 371, kBorderDark);
    Fill(picture, 420, 70, 421, 479, kBorderLight);

    // Chat box below the map.
    FillBox(picture, 0, 372, 419, 479, kChat);
    for (int y = 384; y < 476; y += 12) Fill(picture, 6, y, 413, y, kChatLine);

    // Side panel with the inventory grid, and below it a dark box where the client writes the notice log (from
    // row 302 down to the status block at row 373).
    FillBox(picture, 422, 70, 639, 479, kPanel);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const int x = 432 + column * 40;
            const int y = 100 + row * 40;
            Fill(picture, x, y, x + 35, y + 35, kPanelGrid);
        }
    }
    FillBox(picture, 436, 300, 625, 371, kChat);
}
