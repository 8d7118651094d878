// Native RGBA character packages: a `.dat` archive of ready-made 32-bit body and head frames (BODY.RGBA,
// HEAD.RGBA) and an optional table of layer flags (POSE.ORDER). Used by the HD preview and the HD look registry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Texture;

inline constexpr std::uint32_t kHdBodyFrameCount = 104;
inline constexpr std::uint32_t kHdHeadFrameCount = 124;
inline constexpr std::size_t kHdPoseOrderSize = 124;
inline constexpr std::uint64_t kHdRgbaBankMaxSize = 16777216;
inline constexpr std::size_t kHdRgbaHeadSize = 8;
inline constexpr std::size_t kHdRgbaRecordSize = 16;
inline constexpr std::int32_t kHdRgbaMaxSide = 256;
inline constexpr std::int32_t kHdRgbaMaxOffset = 256;

struct HdRgbaFrame {
    std::int32_t x = 0;  // offset of the picture, -256..256
    std::int32_t y = 0;
    std::int32_t width = 0;  // 1..256
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 4: red, green, blue, alpha, rows from the top
    SDL_Texture* texture = nullptr;    // made by the renderer on first use
};

struct HdRgbaPackage {
    std::vector<HdRgbaFrame> body_frames;                     // 104 once loaded
    std::vector<HdRgbaFrame> head_frames;                     // 124 once loaded
    std::array<std::uint8_t, kHdPoseOrderSize> pose_order{};  // 0 or 1 each; all 0 without POSE.ORDER
};

// The package of the HD preview, with the scale it is shown at and the pose it is held in (-1: animated).
struct HdPreview {
    HdRgbaPackage package;
    float scale = 1.0f;
    std::int32_t pose = -1;
};

// One RGBA bank entry of `expected_frames` frames; `name` starts every error text.
bool ParseHdRgbaBank(std::span<const std::uint8_t> bytes, std::string_view name, std::uint32_t expected_frames,
                     std::vector<HdRgbaFrame>& frames, std::string& error);

bool ParseHdPoseOrder(std::span<const std::uint8_t> bytes, std::array<std::uint8_t, kHdPoseOrderSize>& pose_order,
                      std::string& error);

// Opens and reads a whole package; `package` changes only on success.
bool LoadHdRgbaPackage(const std::filesystem::path& path, HdRgbaPackage& package, std::string& error);

// Destroys the textures of every frame; the pixels stay.
void DestroyHdRgbaTextures(HdRgbaPackage& package);
