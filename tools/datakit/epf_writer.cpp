/*
 * Checks every frame first and only then writes the header, the pixels of all drawn frames and one
 * record per frame, in that order. The first pass also adds up the pixel length, which the header
 * needs before any pixel is written. Because all refusals happen in that pass or just after it,
 * `out` is empty whenever the result is false. The second pass relies on the checks and follows
 * repeats without testing them again.
 */
#include "tools/datakit/epf_writer.h"

#include "client/data/sprites/epf_frame.h"
#include "common/byte_order.h"

bool WriteEpf(std::uint16_t canvas_width, std::uint16_t canvas_height, const std::vector<EpfFrameSpec>& frames,
              std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (frames.empty() || frames.size() > kEpfMaxFrames) {
        error = "an EPF file holds 1 to 1000000 frames";
        return false;
    }
    const bool extended = frames.size() >= kEpfExtendedMinFrames;
    if (extended && (canvas_width != 0 || canvas_height != 0)) {
        error = "an EPF file of more than 65535 frames has a 0 x 0 canvas";
        return false;
    }
    // In an extended file the 32-bit frame count lies at the start of the pixel area, so it counts
    // towards the length and the first frame starts at offset 4.
    std::uint64_t pixel_length = extended ? 4 : 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const EpfFrameSpec& frame = frames[i];
        if (frame.same_as >= 0) {
            // The target must be earlier and not itself a repeat, so one lookup always reaches
            // real pixels. The index test comes first because it guards the array access after it.
            if (static_cast<std::uint64_t>(frame.same_as) >= i ||
                frames[static_cast<std::size_t>(frame.same_as)].same_as >= 0 || !frame.indices.empty()) {
                error = "frame " + std::to_string(i) + ": a repeat names an earlier drawn frame and has no pixels";
                return false;
            }
            continue;
        }
        const bool whole = frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0;
        // The 64-bit difference holds edges such as -32768 and 32767. On an extended file's 0 x 0
        // canvas a whole-canvas frame gets width 0 and is refused below.
        const std::int64_t width = whole ? canvas_width : std::int64_t{frame.right} - frame.left;
        const std::int64_t height = whole ? canvas_height : std::int64_t{frame.bottom} - frame.top;
        if (width < 1 || height < 1 || width > kEpfMaxFrameSide || height > kEpfMaxFrameSide ||
            frame.indices.size() != static_cast<std::uint64_t>(width * height)) {
            error = "frame " + std::to_string(i) + ": size must be 1 to 8192 a side with width x height indices";
            return false;
        }
        pixel_length += frame.indices.size();
    }
    // Offsets are 32-bit, so this limit is what keeps the running start in the last loop from
    // wrapping.
    if (pixel_length > 0xFFFFFFFFull) {
        error = "pixel data reaches 4 GiB";
        return false;
    }

    out.reserve(static_cast<std::size_t>(kEpfHeaderSize + pixel_length + kEpfFrameRecordSize * frames.size()));
    // A count that does not fit 16 bits is written as 0, and the letters T and V after the canvas
    // mark the extended header.
    AppendLe16(out, extended ? 0 : static_cast<std::uint16_t>(frames.size()));
    AppendLe16(out, canvas_width);
    AppendLe16(out, canvas_height);
    out.insert(out.end(),
               {static_cast<std::uint8_t>(extended ? 'T' : 0), static_cast<std::uint8_t>(extended ? 'V' : 0)});
    AppendLe32(out, static_cast<std::uint32_t>(pixel_length));
    if (extended) AppendLe32(out, static_cast<std::uint32_t>(frames.size()));
    for (const EpfFrameSpec& frame : frames) out.insert(out.end(), frame.indices.begin(), frame.indices.end());
    std::vector<std::uint32_t> starts(frames.size());
    std::uint32_t start = extended ? 4 : 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool repeat = frames[i].same_as >= 0;
        const EpfFrameSpec& frame = repeat ? frames[static_cast<std::size_t>(frames[i].same_as)] : frames[i];
        for (std::int16_t edge : {frame.top, frame.left, frame.bottom, frame.right}) {
            AppendLe16(out, static_cast<std::uint16_t>(edge));
        }
        // A repeat takes its target's start and does not advance the running one. Two 4 x 4 frames
        // and a repeat of the first get the starts 0, 16, 0 and the ends 16, 32, 16.
        starts[i] = repeat ? starts[static_cast<std::size_t>(frames[i].same_as)] : start;
        AppendLe32(out, starts[i]);
        AppendLe32(out, static_cast<std::uint32_t>(starts[i] + frame.indices.size()));
        if (!repeat) start = static_cast<std::uint32_t>(start + frame.indices.size());
    }
    return true;
}
