/*
 * Lays a model out as one byte stream: a 20-byte head of magic and four lengths or counts,
 * palette, EPF, part frames, then each pose row behind its own frame count. Sizes are checked
 * before the first byte is written, and one helper encodes both kinds of frame. A refusal leaves
 * the output empty and the reason in `error`.
 */
#include "tools/datakit/hd_model_writer.h"

#include <bit>

#include "common/byte_order.h"

namespace {

// Adds 20 bytes, or none when the layer order is refused, as that is checked first.
bool AppendFrame(std::vector<std::uint8_t>& out, const HdFrame& frame, std::string& error) {
    if (frame.layer_order.size() != 4) {
        error = "a layer order is 4 characters: '" + frame.layer_order + "'";
        return false;
    }
    AppendLe32(out, frame.frame);
    out.insert(out.end(), {frame.flag_a, frame.flag_b, frame.group, frame.spare});
    AppendLe32(out, std::bit_cast<std::uint32_t>(frame.x));
    AppendLe32(out, std::bit_cast<std::uint32_t>(frame.y));
    out.insert(out.end(), frame.layer_order.begin(), frame.layer_order.end());
    return true;
}

}  // namespace

bool WriteHdModel(const HdModelFile& model, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (model.palette.size() > 0xFFFFFFFFu || model.epf.size() > 0xFFFFFFFFu ||
        model.part_frames.size() > 0xFFFFFFFFu) {
        error = "a model part reaches 4 GiB";
        return false;
    }
    out.insert(out.end(), {'H', 'D', 'M', '2'});
    AppendLe32(out, static_cast<std::uint32_t>(model.palette.size()));
    AppendLe32(out, static_cast<std::uint32_t>(model.epf.size()));
    AppendLe32(out, static_cast<std::uint32_t>(model.part_frames.size()));
    AppendLe32(out, static_cast<std::uint32_t>(model.pose_rows.size()));
    out.insert(out.end(), model.palette.begin(), model.palette.end());
    out.insert(out.end(), model.epf.begin(), model.epf.end());
    bool ok = true;
    // Once a frame is refused, `ok` skips the remaining calls, which keeps the first message; the
    // partial output is cleared at the end.
    for (const HdFrame& frame : model.part_frames) ok = ok && AppendFrame(out, frame, error);
    for (const std::vector<HdFrame>& row : model.pose_rows) {
        AppendLe32(out, static_cast<std::uint32_t>(row.size()));
        for (const HdFrame& frame : row) ok = ok && AppendFrame(out, frame, error);
    }
    if (!ok) out.clear();
    return ok;
}
