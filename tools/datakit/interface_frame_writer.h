// Writes the interface frame of Xint.dat (FRAME.EPF and NPAL5.PAL), the mirror of LoadInterfaceFrame, and draws a
// sample 640x480 frame with the game's layout for tests, demos and the sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/sprites/palette.h"
#include "tools/datakit/archive_writer.h"

struct IndexedPicture {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> indices;  // width x height palette indices, row by row
};

// FRAME.EPF holding the picture as its frame 0 over the whole canvas, and NPAL5.PAL holding the palette, appended
// to `files`.
bool WriteInterfaceFrameFiles(const IndexedPicture& picture, const Palette& palette, std::vector<DatArchiveFile>& files,
                              std::string& error);

// The game's frame layout drawn in flat colours: the top band with its ornament and gauges, the map window
// (transparent), the side panel and the chat box, so that each region of the widening is easy to see.
void MakeSampleInterfaceFrame(IndexedPicture& picture, Palette& palette);
