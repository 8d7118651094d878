// Writes RGBA character packages (BODY.RGBA, HEAD.RGBA, POSE.ORDER) and the text HD look registry, the mirrors of
// LoadHdRgbaPackage and ReadHdLookRegistry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/data/hd/hd_rgba_package.h"

// An RGBA bank of the frames as given: edges from x, y, width and height, pixels back to back in frame order.
// `magic` is "ORF1" or "HDF1". Refuses edges that do not fit 16 bits and banks of 4 GiB or more.
bool WriteHdRgbaBank(std::string_view magic, const std::vector<HdRgbaFrame>& frames, std::vector<std::uint8_t>& out,
                     std::string& error);

std::vector<std::uint8_t> WriteHdPoseOrder(const std::array<std::uint8_t, kHdPoseOrderSize>& pose_order);

// "format=1" and one "look=package" line per entry, each ended by a line feed.
std::string WriteHdLookRegistryText(const std::vector<std::pair<std::uint16_t, std::string>>& looks);
