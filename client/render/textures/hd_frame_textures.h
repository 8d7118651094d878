// The HD character packages as the renderer uses them: which model a look has, which step of a model's pose row
// to show at a time, the textures of model frames under one 64 MiB least-recently-used budget per bank, the
// package's MOUNT sprite set as a model, and the anchor points found in a frame's palette indices.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/hd/hd_character_bank.h"
#include "client/data/hd/hd_model.h"
#include "client/data/sprites/argb_image.h"

inline constexpr std::uint64_t kHdFrameTextureBudget = 64ull * 1024 * 1024;  // per bank

// The model a look names in LOOKS.BIN. Whether it is a mode-3 look stays in the bank's look_map.
struct HdModelRef {
    std::uint8_t letter = kHdNoModel;  // letter index; kHdNoModel: the look has no model
    std::uint32_t number = 0;
};

// (kHdNoModel, 0) for a negative look or category and for a pair that LOOKS.BIN does not name.
HdModelRef FindHdLookModel(const HdCharacterBank& bank, std::int32_t category, std::int32_t look);

// The model a look names, read on first use; none when the look has none or its model does not load.
HdModel* GetHdLookModel(HdCharacterBank& bank, std::int32_t category, std::int32_t look);

// The step of pose row `row` to show `time_ms` into it: spread evenly over `duration_ms` (the last step from the
// end on), or 100 ms a step, looping, without a duration. A row that does not exist or has no steps gives the
// still frame of part `part` (clamped to the part list); a model without parts gives a default frame.
HdFrame PickHdModelFrame(const HdModel& model, std::int32_t part, std::int32_t row, std::uint64_t time_ms,
                         std::uint64_t duration_ms);

// The texture of one model frame in `palette`, dyed by `colour` (palette shift colour x 8) and in the palette's
// colour-cycle phase at `time_ms`; cropped, nearest-pixel scaled. A hit renews the entry's stamp; a miss first
// destroys the least recently stamped frame textures of any model of the bank until the new one fits the budget.
// The entry stays valid only until the next call that may evict (this one, or a model trim), so callers copy what
// they need. None for a frame beyond the model, a model without palettes, a frame that does not decode or a
// texture SDL cannot make; failures leave the budget untouched and are not cached.
const HdFrameTexture* GetHdFrameTexture(HdCharacterBank& bank, SDL_Renderer* renderer, HdModel& model,
                                        const HdFrame& frame, std::uint8_t colour, std::uint64_t time_ms,
                                        std::uint64_t palette);

// MOUNT.EPF with MOUNT.PAL of a loaded package as the model (kHdMountLetter, 0) of its model cache, stamped as
// used. A package without the pair, or with a pair that does not read, is remembered as failed and never read
// again; none then, and for a bank that is not loaded.
HdModel* GetHdMountModel(HdCharacterBank& bank);

// The anchor point of a frame decoded in grey (each pixel's lowest byte is its palette index, 0 empty), in frame
// coordinates. Mode 2 takes the top of the markers 128..136; otherwise the largest 8-connected shape by markers
// 128..136, then 32..40, then size is used: mode 1 takes the bottom row of its markers 32..40, and everything
// else (or a mode 1 shape without them) the top of the shape. (0, 0) for an empty or inconsistent picture.
HdPoint FindImageAnchor(const ArgbImage& picture, std::int32_t mode);
