// High-resolution character models ("HDM2" files inside an HD package): an indexed sprite bank with one palette,
// plus the frame to draw for every part and every step of every pose row, and where and in which layer order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/data/sprites/sprite_bank.h"

struct SDL_Texture;

inline constexpr std::size_t kHdModelHeaderSize = 20;
inline constexpr std::size_t kHdFrameRecordSize = 20;
inline constexpr std::size_t kHdPoseRowCount = 63;
inline constexpr std::uint32_t kHdMaxRowSteps = 255;
inline constexpr std::uint32_t kHdSmallPartCount = 20;   // equipment poses
inline constexpr std::uint32_t kHdLargePartCount = 104;  // classic body poses
inline constexpr std::uint64_t kHdModelMaxFileSize = 33554432;
inline constexpr std::uint32_t kHdModelMaxPaletteSize = 32768;
inline constexpr std::uint32_t kHdModelMaxEpfSize = 33554432;
inline constexpr float kHdMaxFrameOffset = 256.0f;

// One animation step of a model, or the still frame of one part.
struct HdFrame {
    std::uint32_t frame = 0;  // EPF frame of the model's sprite bank
    std::uint8_t flag_a = 0;  // 0..2; 2: the frame covers the whole body (a crown: hides the hair)
    std::uint8_t flag_b = 0;  // 0..2; the anchor mode; head anchoring moves only frames where it is set
    std::uint8_t group = 0;   // 0..62, the pose row
    std::uint8_t spare = 0;   // any value; the drawing code reads it as the step within the row
    float x = 0.0f;           // finite, -256..256
    float y = 0.0f;
    std::string layer_order = "bswh";  // b body, h head, s shield, w weapon, each once, drawn in this order
};

struct HdPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A texture that the renderer made from one model frame; the model owns it and the bank destroys it with the model.
struct HdFrameTexture {
    SDL_Texture* texture = nullptr;
    std::int32_t x = 0;  // the decoded picture's left and top
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t stamp = 0;  // the bank's use counter at the last use
    std::uint64_t size = 0;   // width x height x 4
};

// Owned by the model cache of its bank and moved, never copied.
struct HdModel {
    SpriteBank sprites;                // the EPF frames, exactly one palette and its cycle ranges
    std::vector<HdFrame> part_frames;  // 20 or 104; used where a pose row has no steps
    std::array<std::vector<HdFrame>, kHdPoseRowCount> pose_rows;
    std::unordered_map<std::uint64_t, HdFrameTexture> frame_textures;  // filled by the renderer
    std::array<HdPoint, 4> head_anchors{};                             // one per direction, computed on first need
    bool head_anchors_ready = false;
    std::uint64_t cache_key = 0;       // its key in the bank's model cache
    std::uint64_t use_stamp = 0;       // the bank's use counter at the last use
    std::uint64_t last_use_frame = 0;  // the bank's trim counter at the last use
    std::uint64_t file_size = 0;

    HdModel() = default;
    HdModel(const HdModel&) = delete;
    HdModel& operator=(const HdModel&) = delete;
    HdModel(HdModel&&) = default;
    HdModel& operator=(HdModel&&) = default;
};

// An empty model. Textures it still held would be forgotten, not destroyed: see DestroyHdModelTextures.
void InitHdModel(HdModel& model);

// Reads a whole HDM file. On failure the model is left empty with "Invalid HD indexed model." (or the text of
// the sprite bank when the EPF part is refused).
bool ParseHdm2Model(std::span<const std::uint8_t> bytes, HdModel& model, std::string& error);

// Finds the four head anchors from the top of the head in parts 0, 3, 6 and 9, once per model. A failure is not
// remembered: the next call tries again.
bool ComputeHdHeadAnchors(HdModel& model);

// Moves a head part of the given part kind (action) so that it sits on the head of direction `direction` as it
// sits on the head of direction 2 in the reference parts. `anchor_model` supplies the head anchors (none leaves
// the frame where it is).
HdFrame AnchorHdHeadPart(const std::vector<HdFrame>& part_frames, HdModel* anchor_model, HdFrame frame, int part_kind,
                         int direction);

inline HdFrame CopyHdFrame(const HdFrame& frame) {
    return frame;
}
// Frees the layer-order text and leaves a new frame.
void DestroyHdFrame(HdFrame& frame);

// Destroys every frame texture of the model and empties its map; returns their total size in bytes.
std::uint64_t DestroyHdModelTextures(HdModel& model);
