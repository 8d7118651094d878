#include "client/render/textures/hd_frame_textures.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/data/sprites/epf_frame.h"
#include "client/render/textures/argb_texture.h"

namespace {

constexpr std::uint64_t kUntimedStepMs = 100;
constexpr const char* kMountFrames = "MOUNT.EPF";
constexpr const char* kMountPalettes = "MOUNT.PAL";
constexpr std::uint32_t kHeadMarkerFirst = 128;
constexpr std::uint32_t kHeadMarkerLast = 136;
constexpr std::uint32_t kBodyMarkerFirst = 32;
constexpr std::uint32_t kBodyMarkerLast = 40;
constexpr std::uint32_t kAnchorBandRows = 4;
constexpr std::size_t kUseListMargin = 4096;

// The step `time_ms` falls on when `count` steps share `duration_ms` evenly; from the end on, the last one.
std::uint64_t TimedStep(std::uint64_t time_ms, std::uint64_t count, std::uint64_t duration_ms) {
    if (time_ms >= duration_ms) return count - 1;
    if (time_ms <= std::numeric_limits<std::uint64_t>::max() / count) return time_ms * count / duration_ms;
    // Only durations of millions of years get here; the product would not fit 64 bits.
    const auto step = static_cast<std::uint64_t>(static_cast<long double>(time_ms) / duration_ms * count);
    return std::min(step, count - 1);
}

// Phase below 256 (a cycle period is at most 256), dye in 8 bits, the decoded palette whole (a PAL file holds at
// most 65536), the frame above: no two pictures share a key.
std::uint64_t HdFrameTextureKey(std::uint64_t phase, std::uint8_t colour, std::uint64_t palette, std::uint32_t frame) {
    return (phase & 0xFF) | std::uint64_t{colour} << 8 | (palette & 0xFFFF) << 16 | std::uint64_t{frame} << 32;
}

// The entry a use names, while the use is its latest; none for a stale use.
HdFrameTexture* LiveEntry(HdCharacterBank& bank, const HdTextureUse& use) {
    const auto model = bank.model_cache.find(use.model_key);
    if (model == bank.model_cache.end()) return nullptr;
    const auto entry = model->second->frame_textures.find(use.texture_key);
    if (entry == model->second->frame_textures.end() || entry->second.stamp != use.stamp) return nullptr;
    return &entry->second;
}

// Drops the stale uses once the list has grown to twice what the last compaction left (plus a margin), so that
// hits without evictions cannot grow it without bound and the work stays constant per use.
void RecordTextureUse(HdCharacterBank& bank, const HdModel& model, std::uint64_t texture_key, std::uint64_t stamp) {
    HdTextureUseOrder& order = bank.texture_order;
    order.uses.push_back({stamp, model.cache_key, texture_key});
    if (order.uses.size() <= 2 * order.compacted_size + kUseListMargin) return;
    order.uses.erase(order.uses.begin(), order.uses.begin() + static_cast<std::ptrdiff_t>(order.head));
    order.head = 0;
    std::erase_if(order.uses, [&](const HdTextureUse& use) { return LiveEntry(bank, use) == nullptr; });
    order.compacted_size = order.uses.size();
}

// Destroys the least recently stamped frame texture among all models of the bank; false when there is none. The
// use list is in stamp order, and every live entry's latest use is in it, so its first live use names the same
// victim as a scan of every entry for the smallest stamp would.
bool EvictOldestFrameTexture(HdCharacterBank& bank) {
    HdTextureUseOrder& order = bank.texture_order;
    while (order.head < order.uses.size()) {
        const HdTextureUse use = order.uses[order.head++];
        HdFrameTexture* entry = LiveEntry(bank, use);
        if (entry == nullptr) continue;
        bank.texture_bytes -= std::min(bank.texture_bytes, entry->size);
        if (entry->texture != nullptr) SDL_DestroyTexture(entry->texture);
        bank.model_cache.at(use.model_key)->frame_textures.erase(use.texture_key);
        return true;
    }
    order.uses.clear();
    order.head = 0;
    order.compacted_size = 0;
    return false;
}

HdModel* FailMountModel(HdCharacterBank& bank, std::uint64_t key) {
    bank.failed_models.insert(key);
    return nullptr;
}

bool IsMarker(std::uint32_t pixel, std::uint32_t first, std::uint32_t last) {
    const std::uint32_t index = pixel & 0xFF;
    return index >= first && index <= last;
}

// The middle of the columns that `pixels` cover in the band of rows from `row` down, and the band's top row.
HdPoint BandCentre(const ArgbImage& picture, const std::vector<std::uint32_t>& pixels, std::uint32_t row) {
    std::uint32_t least = picture.width;
    std::uint32_t most = 0;
    for (std::uint32_t at : pixels) {
        const std::uint32_t y = at / picture.width;
        if (y < row || y >= row + kAnchorBandRows) continue;
        least = std::min(least, at % picture.width);
        most = std::max(most, at % picture.width);
    }
    return {static_cast<float>(least + most) / 2.0f + static_cast<float>(picture.offset_x),
            static_cast<float>(std::int64_t{row} + picture.offset_y)};
}

// The 8-connected shape `seed` belongs to, found without recursion; `seen` marks every pixel taken.
void CollectShape(const ArgbImage& picture, std::uint32_t seed, std::vector<std::uint8_t>& seen,
                  std::vector<std::uint32_t>& shape) {
    const std::uint32_t width = picture.width;
    const std::uint32_t height = picture.height;
    shape.clear();
    shape.push_back(seed);
    seen[seed] = 1;
    for (std::size_t next = 0; next < shape.size(); ++next) {
        const std::uint32_t x = shape[next] % width;
        const std::uint32_t y = shape[next] / width;
        for (std::uint32_t ny = y == 0 ? 0 : y - 1; ny <= y + 1 && ny < height; ++ny) {
            for (std::uint32_t nx = x == 0 ? 0 : x - 1; nx <= x + 1 && nx < width; ++nx) {
                const std::uint32_t at = ny * width + nx;
                if (seen[at] || (picture.pixels[at] & 0xFF) == 0) continue;
                seen[at] = 1;
                shape.push_back(at);
            }
        }
    }
}

}  // namespace

HdModelRef FindHdLookModel(const HdCharacterBank& bank, std::int32_t category, std::int32_t look) {
    if (look < 0 || category < 0 || category > 0xFF) return {};
    const auto found =
        bank.look_map.find(MakeHdLookKey(static_cast<std::uint8_t>(category), static_cast<std::uint32_t>(look)));
    if (found == bank.look_map.end()) return {};
    return {found->second.letter, found->second.number};
}

HdModel* GetHdLookModel(HdCharacterBank& bank, std::int32_t category, std::int32_t look) {
    const HdModelRef ref = FindHdLookModel(bank, category, look);
    return ref.letter == kHdNoModel ? nullptr : GetHdModel(bank, ref.letter, ref.number);
}

HdFrame PickHdModelFrame(const HdModel& model, std::int32_t part, std::int32_t row, std::uint64_t time_ms,
                         std::uint64_t duration_ms) {
    if (row < 0 || static_cast<std::size_t>(row) >= model.pose_rows.size() ||
        model.pose_rows[static_cast<std::size_t>(row)].empty()) {
        if (model.part_frames.empty()) return HdFrame{};
        const std::int64_t last = static_cast<std::int64_t>(model.part_frames.size()) - 1;
        return model.part_frames[static_cast<std::size_t>(std::clamp<std::int64_t>(part, 0, last))];
    }
    const std::vector<HdFrame>& steps = model.pose_rows[static_cast<std::size_t>(row)];
    const std::uint64_t count = steps.size();
    const std::uint64_t step =
        duration_ms != 0 ? TimedStep(time_ms, count, duration_ms) : (time_ms / kUntimedStepMs) % count;
    return steps[static_cast<std::size_t>(step)];
}

const HdFrameTexture* GetHdFrameTexture(HdCharacterBank& bank, SDL_Renderer* renderer, HdModel& model,
                                        const HdFrame& frame, std::uint8_t colour, std::uint64_t time_ms,
                                        std::uint64_t palette) {
    const SpriteBank& sprites = model.sprites;
    if (frame.frame >= GetBankFrameCount(sprites) || GetBankPaletteCount(sprites) == 0) return nullptr;
    const std::uint64_t phase = GetPaletteCyclePhase(time_ms, GetPaletteCyclePeriod(sprites, palette));
    const std::uint64_t decoded_palette = palette < GetBankPaletteCount(sprites) ? palette : 0;
    const std::uint64_t key = HdFrameTextureKey(phase, colour, decoded_palette, frame.frame);
    if (const auto hit = model.frame_textures.find(key); hit != model.frame_textures.end()) {
        hit->second.stamp = ++bank.use_counter;
        RecordTextureUse(bank, model, key, hit->second.stamp);
        return &hit->second;
    }
    if (renderer == nullptr) return nullptr;

    ArgbImage picture;
    std::string error;
    if (!DecodeBankFrame(sprites, frame.frame, decoded_palette, ColorCodeToPaletteIndex(colour), phase, picture, error,
                         true)) {
        return nullptr;
    }
    SDL_Texture* texture = CreateArgbTexture(renderer, picture);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);

    const std::uint64_t size = std::uint64_t{picture.width} * picture.height * 4;
    while (bank.texture_bytes + size > kHdFrameTextureBudget && EvictOldestFrameTexture(bank)) {
    }
    bank.texture_bytes += size;
    HdFrameTexture& entry = model.frame_textures[key];
    entry = HdFrameTexture{texture,
                           picture.offset_x,
                           picture.offset_y,
                           static_cast<std::int32_t>(picture.width),
                           static_cast<std::int32_t>(picture.height),
                           ++bank.use_counter,
                           size};
    RecordTextureUse(bank, model, key, entry.stamp);
    return &entry;
}

HdModel* GetHdMountModel(HdCharacterBank& bank) {
    if (!bank.loaded) return nullptr;
    const std::uint64_t key = MakeHdModelKey(static_cast<std::uint8_t>(kHdMountLetter), 0);
    if (bank.failed_models.contains(key)) return nullptr;
    if (const auto cached = bank.model_cache.find(key); cached != bank.model_cache.end()) {
        StampHdModel(bank, *cached->second);
        return cached->second.get();
    }
    if (!HasDatEntry(bank.package, kMountFrames) || !HasDatEntry(bank.package, kMountPalettes)) {
        return FailMountModel(bank, key);
    }
    std::string error;
    std::vector<std::uint8_t> epf = ReadDatEntry(bank.package, kMountFrames, error);
    const std::vector<std::uint8_t> pal = ReadDatEntry(bank.package, kMountPalettes, error);
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    if (epf.empty() || pal.empty() || !ParsePaletteFile(pal, palettes, error, &ranges)) {
        return FailMountModel(bank, key);
    }
    auto model = std::make_unique<HdModel>();
    model->file_size = epf.size() + pal.size();
    if (!BuildSpriteBank(model->sprites, std::move(epf), std::move(palettes), {}, error, std::move(ranges))) {
        return FailMountModel(bank, key);
    }
    return AddHdModelToCache(bank, key, std::move(model));
}

HdPoint FindImageAnchor(const ArgbImage& picture, std::int32_t mode) {
    const std::uint32_t width = picture.width;
    const std::uint32_t height = picture.height;
    // Larger sides than a frame can decode to are refused, which bounds the shape search's memory.
    constexpr auto kLargestSide = static_cast<std::uint32_t>(kEpfMaxFrameSide);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
        picture.pixels.size() < std::uint64_t{width} * height) {
        return {};
    }
    const std::uint32_t area = width * height;

    if (mode == 2) {
        for (std::uint32_t row = 0; row < height; ++row) {
            const std::uint32_t* line = picture.pixels.data() + std::size_t{row} * width;
            if (std::none_of(line, line + width,
                             [](std::uint32_t p) { return IsMarker(p, kHeadMarkerFirst, kHeadMarkerLast); })) {
                continue;
            }
            std::vector<std::uint32_t> markers;
            const std::uint32_t end = std::min(height, row + kAnchorBandRows) * width;
            for (std::uint32_t at = row * width; at < end; ++at) {
                if (IsMarker(picture.pixels[at], kHeadMarkerFirst, kHeadMarkerLast)) markers.push_back(at);
            }
            return BandCentre(picture, markers, row);
        }
    }

    // Shapes in row order of their first pixel; a later one wins only when it ranks strictly higher.
    using Rank = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;
    std::vector<std::uint8_t> seen(area, 0);
    std::vector<std::uint32_t> shape;
    std::vector<std::uint32_t> best;
    Rank best_rank{};
    for (std::uint32_t at = 0; at < area; ++at) {
        if (seen[at] || (picture.pixels[at] & 0xFF) == 0) continue;
        CollectShape(picture, at, seen, shape);
        Rank rank{0, 0, shape.size()};
        for (std::uint32_t p : shape) {
            std::get<0>(rank) += IsMarker(picture.pixels[p], kHeadMarkerFirst, kHeadMarkerLast);
            std::get<1>(rank) += IsMarker(picture.pixels[p], kBodyMarkerFirst, kBodyMarkerLast);
        }
        if (best.empty() || rank > best_rank) {
            best.swap(shape);
            best_rank = rank;
        }
    }
    if (best.empty()) return {};

    if (mode == 1) {
        // The bottom row of the shape's body markers, and the middle of their span in that row.
        std::uint32_t bottom = 0;
        bool found = false;
        for (std::uint32_t p : best) {
            if (!IsMarker(picture.pixels[p], kBodyMarkerFirst, kBodyMarkerLast)) continue;
            bottom = found ? std::max(bottom, p / width) : p / width;
            found = true;
        }
        if (found) {
            std::vector<std::uint32_t> row;
            for (std::uint32_t p : best) {
                if (p / width == bottom && IsMarker(picture.pixels[p], kBodyMarkerFirst, kBodyMarkerLast)) {
                    row.push_back(p);
                }
            }
            return BandCentre(picture, row, bottom);
        }
    }
    const std::uint32_t top = *std::min_element(best.begin(), best.end()) / width;
    return BandCentre(picture, best, top);
}
