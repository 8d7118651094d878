/*
 * Turns the bytes of a model file into an HdModel and works out where head parts sit.
 * ParseHdm2Model checks the header, builds the sprite bank from the palette and EPF sections, and
 * only then reads the frame tables, because each record's frame number is checked against the
 * bank's frame count. ComputeHdHeadAnchors later decodes four part frames and caches a point per
 * direction in the model, which AnchorHdHeadPart uses to shift a frame. Textures must go through
 * DestroyHdModelTextures before a model is reset or parsed again.
 */
#include "client/data/hd/hd_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "client/data/sprites/palette.h"
#include "client/data/sprites/texture_store.h"
#include "common/byte_order.h"

namespace {

constexpr const char* kInvalidModel = "Invalid HD indexed model.";

// Both limits are included, so -256 and 256 pass; NaN and the infinities, which raw file bits can
// encode, are refused.
bool IsValidOffset(float value) {
    return std::isfinite(value) && std::fabs(value) <= kHdMaxFrameOffset;
}

bool IsLayerOrder(const std::string& order) {
    if (order.size() != 4) return false;
    // Sorting a copy accepts exactly the orderings of the four letters: "bswh" becomes "bhsw" and
    // passes, while "bbsw" stays as it is and fails.
    std::string sorted = order;
    std::sort(sorted.begin(), sorted.end());
    return sorted == "bhsw";
}

// Reads one 20-byte record at `at`; false when it does not fit or breaks a rule.
bool ReadFrameRecord(std::span<const std::uint8_t> bytes, std::uint64_t& at, std::uint64_t frame_count, HdFrame& out) {
    // Needs at <= bytes.size(), or the unsigned subtraction would wrap to a huge remainder.
    if (bytes.size() - at < kHdFrameRecordSize) return false;
    const std::uint8_t* p = bytes.data() + at;
    out.frame = ReadLe32(p);
    out.flag_a = p[4];
    out.flag_b = p[5];
    out.group = p[6];
    out.spare = p[7];
    out.x = std::bit_cast<float>(ReadLe32(p + 8));
    out.y = std::bit_cast<float>(ReadLe32(p + 12));
    out.layer_order.assign(reinterpret_cast<const char*>(p + 16), 4);
    at += kHdFrameRecordSize;
    return out.frame < frame_count && out.flag_a <= 2 && out.flag_b <= 2 && out.group < kHdPoseRowCount &&
           IsValidOffset(out.x) && IsValidOffset(out.y) && IsLayerOrder(out.layer_order);
}

// Walks the part records, then for each pose row a 4-byte step count and that many records. With
// 20 parts and no steps at all the tables take 20 x 20 + 63 x 4 = 652 bytes.
bool ParseTables(std::span<const std::uint8_t> bytes, std::uint64_t at, std::uint32_t part_count, HdModel& model) {
    const std::uint64_t frame_count = model.sprites.frame_count;
    model.part_frames.resize(part_count);
    for (HdFrame& frame : model.part_frames) {
        if (!ReadFrameRecord(bytes, at, frame_count, frame)) return false;
    }
    for (std::vector<HdFrame>& row : model.pose_rows) {
        if (bytes.size() - at < 4) return false;
        const std::uint32_t count = ReadLe32(bytes.data() + at);
        at += 4;
        // Tested before the resize, so a bad count cannot cause a large allocation; the product is
        // at most 255 x 20 = 5100.
        if (count > kHdMaxRowSteps || count * kHdFrameRecordSize > bytes.size() - at) return false;
        row.resize(count);
        for (HdFrame& frame : row) {
            if (!ReadFrameRecord(bytes, at, frame_count, frame)) return false;
        }
    }
    // The tables must end exactly at the end of the file; leftover bytes refuse it.
    return at == bytes.size();
}

}  // namespace

void InitHdModel(HdModel& model) {
    model = HdModel{};
}

void DestroyHdFrame(HdFrame& frame) {
    frame = HdFrame{};
}

std::uint64_t DestroyHdModelTextures(HdModel& model) {
    std::uint64_t bytes = 0;
    for (auto& [key, entry] : model.frame_textures) {
        DestroyTexture(entry.texture);
        bytes += entry.size;
    }
    // Without this the map would keep pointers to destroyed textures.
    model.frame_textures.clear();
    return bytes;
}

bool ParseHdm2Model(std::span<const std::uint8_t> bytes, HdModel& model, std::string& error) {
    // Resetting first means that the early returns below already leave an empty model.
    InitHdModel(model);
    const std::uint64_t size = bytes.size();
    if (size < kHdModelHeaderSize || size > kHdModelMaxFileSize || std::memcmp(bytes.data(), "HDM2", 4) != 0) {
        error = kInvalidModel;
        return false;
    }
    const std::uint8_t* p = bytes.data();
    const std::uint32_t palette_size = ReadLe32(p + 4);
    const std::uint32_t epf_size = ReadLe32(p + 8);
    const std::uint32_t part_count = ReadLe32(p + 12);
    const std::uint32_t row_count = ReadLe32(p + 16);
    // Passing these checks keeps both sections and the start of the tables inside the file, which
    // the subspans and ParseTables rely on.
    if ((part_count != kHdSmallPartCount && part_count != kHdLargePartCount) || row_count != kHdPoseRowCount ||
        palette_size > kHdModelMaxPaletteSize || epf_size > kHdModelMaxEpfSize ||
        kHdModelHeaderSize + std::uint64_t{palette_size} + epf_size > size) {
        error = kInvalidModel;
        return false;
    }

    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    std::string palette_error;
    if (!ParsePaletteFile(bytes.subspan(kHdModelHeaderSize, palette_size), palettes, palette_error, &ranges) ||
        palettes.size() != 1) {
        error = kInvalidModel;
        return false;
    }
    const auto epf = bytes.subspan(kHdModelHeaderSize + palette_size, epf_size);
    if (!BuildSpriteBank(model.sprites, std::vector<std::uint8_t>(epf.begin(), epf.end()), std::move(palettes), {},
                         error, std::move(ranges))) {
        InitHdModel(model);
        return false;
    }
    if (!ParseTables(bytes, kHdModelHeaderSize + std::uint64_t{palette_size} + epf_size, part_count, model)) {
        InitHdModel(model);
        error = kInvalidModel;
        return false;
    }
    model.file_size = size;
    return true;
}

bool ComputeHdHeadAnchors(HdModel& model) {
    if (model.head_anchors_ready) return true;
    if (model.part_frames.size() <= 9) return false;
    std::array<HdPoint, 4> anchors{};
    ArgbImage picture;
    std::string error;
    for (std::size_t d = 0; d < 4; ++d) {
        if (!DecodeEpfFrameGrayscale(model.sprites, model.part_frames[3 * d].frame, picture, error)) return false;
        // The top of the head: the first row that holds anything, and the middle of what it holds.
        bool found = false;
        for (std::uint32_t row = 0; row < picture.height && !found; ++row) {
            const std::uint32_t* line = picture.pixels.data() + std::size_t{row} * picture.width;
            const std::uint32_t* first = std::find_if(line, line + picture.width, [](std::uint32_t v) { return v; });
            if (first == line + picture.width) continue;
            const std::uint32_t* last = line + picture.width - 1;
            while (*last == 0) --last;
            // Midpoint of the first and last filled columns: columns 10 and 21 give 15.5, and with
            // offset_x -4 the anchor's x is (15.5 - 4) / 2 = 5.75.
            const float middle = static_cast<float>((first - line) + (last - line)) / 2.0f;
            // Models are stored at twice the size they are drawn at.
            anchors[d].x = (middle + static_cast<float>(picture.offset_x)) / 2.0f;
            anchors[d].y = static_cast<float>(static_cast<std::int64_t>(row) + picture.offset_y) / 2.0f;
            found = true;
        }
        // A blank picture gives no anchor. The model's anchors are written only after all four are
        // found, so no partial set is kept.
        if (!found) return false;
    }
    model.head_anchors = anchors;
    model.head_anchors_ready = true;
    return true;
}

HdFrame AnchorHdHeadPart(const std::vector<HdFrame>& part_frames, HdModel* anchor_model, HdFrame frame, int part_kind,
                         int direction) {
    // Kinds 11 to 19, 21 and 23 count as head parts.
    const bool head_kind = part_kind >= 11 && part_kind <= 23 && part_kind != 20 && part_kind != 22;
    if (!head_kind || frame.flag_b == 0 || part_frames.size() <= 9 || !anchor_model ||
        !ComputeHdHeadAnchors(*anchor_model)) {
        return frame;
    }
    // Keeps the low two bits, so 5 becomes 1 and -1 becomes 3.
    const std::size_t i = static_cast<unsigned>(direction) & 3u;
    const HdFrame& reference = part_frames[3 * i];
    const HdFrame& front = part_frames[6];
    if (reference.flag_b == 0 || front.flag_b == 0) return frame;
    const std::array<HdPoint, 4>& anchors = anchor_model->head_anchors;
    // Adds the difference between the two reference offsets and between the two head anchors. With
    // front.x 4, reference.x 6 and anchors 10 and 7 the shift is 4 - 6 + 10 - 7 = 1. For direction
    // 2 both differences are 0.
    frame.x += front.x - reference.x + anchors[i].x - anchors[2].x;
    frame.y += front.y - reference.y + anchors[i].y - anchors[2].y;
    frame.flag_b = front.flag_b;
    return frame;
}
