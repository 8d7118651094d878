// Generated HD content for tests, demos and benchmarks: small drawn character models and whole HD packages that the
// client's HD readers accept, made with the data kit's writers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"
#include "tools/datakit/hd_model_writer.h"

enum class HdSampleShape { Body, Costume, Face, Expression, Hair, Weapon, Shield, Mantle };

struct HdSampleModelOptions {
    HdSampleShape shape = HdSampleShape::Body;
    std::uint32_t variant = 0;     // changes colours and proportions, so that models differ
    bool cycling_palette = false;  // one colour-cycle range of 8 indices (200..207), so the palette animates
};

// Bodies and costumes have 12 frames (4 directions x 3 steps), the other shapes 4 (one per direction). Weapons
// and shields have the 20 parts of the head poses, every other shape the 104 body poses, each part facing as its
// pose does (parts 0, 3, 6 and 9 stand facing up, right, down and left) and naming the standing row of its
// facing. The rows face as their actions do; the idle rows stand, the others walk. The frames' x and y mark the
// top of the head at drawing scale.
// A mantle is a cape hung from the shoulders, 8 frames (4 directions, hanging still and blown aside): the parts of
// a walking step and the second step of each idle row show it blown, every other row is empty (the part stands
// in). Its frames carry the layer order of the classic figure's facing and, as x, the mantle's anchor in it: over
// the back facing up, behind the body otherwise. Variants differ in colour, length and hem; 234 look different.
bool MakeSampleHdModelFile(const HdSampleModelOptions& options, HdModelFile& model, std::string& error);
bool MakeSampleHdModel(const HdSampleModelOptions& options, std::vector<std::uint8_t>& bytes, std::string& error);

// A further body look drawn by one of the package's body models (`model` below the body looks).
struct HdSampleBodyAlias {
    std::uint32_t look = 0;
    std::uint32_t model = 0;
};

struct HdSamplePackageOptions {
    std::uint32_t body_looks = 30;  // slot 0 looks 0..n-1 -> B00000..; one in five with a cycling palette
    bool costume = true;            // slot 0 look 9000 -> C00000 (mode 3) and look 9001 without a model (mode 0)
    bool equipment = true;          // slot 1 look 1 -> W00001, slot 5 look 1 -> S00001
    bool salon = true;              // the 39 faces (H, E) and 174 hairs (R), SALON.BIN for looks 106..115, SALON2.BIN
    bool head_rig = true;           // NHEAD.BIN
    std::vector<HdSampleBodyAlias> body_aliases;  // more slot 0 looks on the body models
    // NHEAD.BIN's second set of points: where the classic heads have their tops, facing up, right, down and left;
    // none: where the HD heads have theirs.
    std::optional<std::array<HdPoint, 4>> classic_head_tops;
};

// The entries of an HD package (HDCharacters.dat), ready for WriteDatArchive.
bool MakeSampleHdPackage(const HdSamplePackageOptions& options, std::vector<DatArchiveFile>& files, std::string& error);

// The entries of an RGBA character package: BODY.RGBA, HEAD.RGBA and POSE.ORDER.
bool MakeSampleHdRgbaPackage(std::uint32_t variant, std::vector<DatArchiveFile>& files, std::string& error);
