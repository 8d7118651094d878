// The work behind the data kit's HD commands (hd-sample, hd-check, hd-decode); the front end reads their command
// lines. Each prints what it found on the standard output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/datakit/hd_sample.h"

// A generated HD character package, or with `rgba` an RGBA character package.
bool WriteSampleHdPackage(const std::filesystem::path& path, const HdSamplePackageOptions& options, bool rgba,
                          std::string& error);

// Loads a package as the client does: an HD package as a bank whose models are all validated and whose cache is
// benchmarked, an RGBA package (one without LOOKS.BIN) whole.
bool CheckHdPackage(const std::filesystem::path& path, std::string& error);

// One frame of a model file (B00000.HDM) or of BODY.RGBA / HEAD.RGBA into a PNG; without `frame` every frame side
// by side. A model's frames take the dye colour `dye` and the palette cycle phase `phase`.
bool DecodeHdFrames(const std::filesystem::path& package, const std::string& name, std::optional<std::uint64_t> frame,
                    std::uint8_t dye, std::uint64_t phase, const std::filesystem::path& png, std::string& error);
