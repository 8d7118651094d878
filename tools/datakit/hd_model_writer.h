// Writes HDM2 model files, the mirror of ParseHdm2Model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/hd/hd_model.h"

struct HdModelFile {
    std::vector<std::uint8_t> palette;  // a PAL file (WritePaletteFile) of one palette
    std::vector<std::uint8_t> epf;      // an EPF file (WriteEpf)
    std::vector<HdFrame> part_frames;   // 20 or 104 for a model the client accepts
    std::array<std::vector<HdFrame>, kHdPoseRowCount> pose_rows;
};

// Writes the values as given, so that tests can also make models the reader refuses; refuses only what the
// layout cannot hold (a layer order that is not 4 bytes, a part larger than its 32-bit length field).
bool WriteHdModel(const HdModelFile& model, std::vector<std::uint8_t>& out, std::string& error);
