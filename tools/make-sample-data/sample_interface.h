// The interface part of the sample install: the image sets of Xint.dat, Tavri.dat and misc.dat with their
// palettes, the cursor table, the digit and bitmap fonts and the word macros, and the login page pictures of
// DozurezUza.dat. Every picture names itself (set or page name, frame number) and labels its regions, so that a
// screen drawn from the sample data can be read by eye and checked against the layout the drawing code uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/palette.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/make-sample-data/sample_contents.h"

// Appends the interface entries that belong in `archive` (none for other archives).
bool AddSampleInterfaceFiles(std::string_view archive, std::vector<DatArchiveFile>& files, std::string& error);

// The palette written as "<name>.PAL". KETUL, the interface colour table, keeps the text colours of the chat
// and notice logs at indices 1, 12, 128 and 143 and the user list's two marked names at 3 and 6.
Palette MakeSampleInterfacePalette(std::string_view name);

// Frame `frame` of the set, as its EPF stores it.
EpfFrameSpec DrawSampleInterfaceFrame(const SampleInterfaceSet& set, std::uint32_t frame);

// The page picture of that file of DozurezUza.dat ("LOGTITLE.RGBA" and the others).
ArgbImage DrawSampleLoginPage(std::string_view file);
