// Feeds arbitrary bytes to the HD model parser, and moves head parts of every model it accepts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/hd/hd_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HdModel model;
    std::string error;
    if (!ParseHdm2Model(std::span(data, size), model, error)) return 0;
    ComputeHdHeadAnchors(model);
    for (const HdFrame& frame : model.part_frames) {
        AnchorHdHeadPart(model.part_frames, &model, frame, 11 + static_cast<int>(frame.spare % 13), frame.group);
    }
    return 0;
}
