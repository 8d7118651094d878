// The interface frame loader on an Xint.dat made from the input, then the widening of whatever it decoded. Half
// the inputs are taken as raw FRAME.EPF and NPAL5.PAL bytes; the other half describe a well-formed frame (up to
// the full 640x480) and a palette file around 1024 bytes, so that decoding and widening are reached as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/interface/interface_frame.h"
#include "platform/fs.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/epf_writer.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = platform::MakePrivateTempFolder("tavri-fuzz-");
    return folder;
}

// `count` bytes repeating the input from `from` on.
std::vector<std::uint8_t> Cycled(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t count) {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = data[from + i % (size - from)];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    std::vector<DatArchiveFile> files;
    std::string error;
    if (data[0] & 1) {
        const bool full = data[0] & 2;
        const auto width = static_cast<std::uint16_t>(full ? 640 : 1 + data[1] % 64);
        const auto height = static_cast<std::uint16_t>(full ? 480 : 1 + data[2] % 64);
        std::vector<std::uint8_t> epf;
        if (!WriteEpf(width, height, {EpfFrameSpec{0, 0, 0, 0, Cycled(data, size, 4, std::size_t{width} * height)}},
                      epf, error)) {
            return 0;
        }
        files.push_back({"FRAME.EPF", std::move(epf)});
        files.push_back({"NPAL5.PAL", Cycled(data, size, 4, 1000 + std::size_t{data[3]} * 2)});
    } else {
        // Bytes 1 and 2 say where the palette starts; the EPF is what lies before it.
        const std::size_t split = 3 + std::min<std::size_t>(size - 3, std::size_t{data[1]} << 8 | data[2]);
        if (split > 3) files.push_back({"FRAME.EPF", {data + 3, data + split}});
        if (split < size) files.push_back({"NPAL5.PAL", {data + split, data + size}});
    }
    if (files.empty() || !SaveDatArchive(Folder() / "Xint.dat", files, error)) return 0;

    ArgbImage frame;
    std::uint64_t entries = 0;
    if (LoadInterfaceFrame(Folder(), frame, entries, error)) {
        const ArgbImage wide = WidenInterfaceFrame(frame);
        if (wide.pixels.size() != std::size_t{wide.width} * wide.height) __builtin_trap();
    }
    return 0;
}
