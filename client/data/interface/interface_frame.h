// The game's interface frame (frame 0 of FRAME.EPF in Xint.dat), a 640x480 picture, and its widening into the
// client's 704x480 screen. Reading it is also the first proof that the data folder is usable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "client/data/sprites/argb_image.h"

inline constexpr std::uint32_t kClassicFrameWidth = 640;
inline constexpr std::uint32_t kClassicFrameHeight = 480;
inline constexpr std::uint32_t kWideFrameWidth = 704;
// Rows of the frame's top band (title and gauges); it covers the top of the map view, which shows below it.
inline constexpr std::uint32_t kFrameTopBandRows = 70;

// Decodes the frame through the last 1024 bytes of NPAL5.PAL. `entry_count` is Xint.dat's entry count, set as
// soon as the archive opened. On failure `frame` must not be used.
bool LoadInterfaceFrame(const std::filesystem::path& data_folder, ArgbImage& frame, std::uint64_t& entry_count,
                        std::string& error);

// A 640x480 picture widened by 64 columns into the client's layout, with offsets 0; a picture of any other size
// comes back as an unchanged copy.
ArgbImage WidenInterfaceFrame(const ArgbImage& frame);
