// PNG encoding of an RGBA picture into memory.
#pragma once

#include <cstdint>
#include <string>

// Empty on failure.
std::string EncodePng(const std::uint8_t* rgba, int width, int height);
