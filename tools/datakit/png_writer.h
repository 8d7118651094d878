// Writes a decoded picture as a PNG, so that a person can look at what the readers see.
#pragma once

#include <filesystem>
#include <string>

#include "client/data/sprites/argb_image.h"

// RGBA PNG of the picture, written atomically; false with `error` for an empty picture or a failed write.
bool WriteArgbImagePng(const std::filesystem::path& path, const ArgbImage& image, std::string& error);
