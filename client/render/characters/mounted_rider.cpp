/*
 * Builds the picture of a seated character out of BODY, head and rider-bank frames and keeps it as
 * a texture under a key. The texture getter checks look and pose, forms the key, and calls the
 * composer on a cache miss. The composer decodes a ready-made frame for a flagged look; otherwise
 * it decodes seven pictures, lines the look up with look 0 by seat markers, and keeps, clears or
 * refills pixels. Specks are removed before cropping, because that step reads a coverage map laid
 * out for the uncropped frame. A failed composition returns false with a text, which the getter
 * drops.
 */
#include "client/render/characters/mounted_rider.h"

#include <algorithm>
#include <array>
#include <vector>

#include "client/data/sprites/palette.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/render/characters/character_parts.h"
#include "client/render/textures/argb_texture.h"

namespace {

constexpr const char* kInvalidRiderText = "Mounted rider requires a valid Classic BODY look and frame 80..91.";
constexpr const char* kEmptyRiderText = "Classic mounted rider frame is empty.";

constexpr std::int32_t kSeatSearch = 2;  // the seat is looked for within -2..2 on each axis
constexpr std::array<std::uint8_t, 3> kSeatMarkers = {18, 20, 21};
constexpr std::array<PixelOffset, 5> kNearby = {{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<PixelOffset, 4> kSides = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<PixelOffset, 8> kAround = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
constexpr std::uint8_t kLowBandEnd = 24;  // indices below are removed where the rider does not reach
constexpr std::uint8_t kKeptEnd = 40;     // 24..39 are kept where the rider covers them
constexpr std::uint8_t kEdgeIndex = 16;
constexpr std::size_t kSmallestKeptSpeck = 5;

// A decoded picture read at frame points (its pixel (0, 0) lies at `left`, `top`); nothing outside it.
struct PlacedPicture {
    const ArgbImage* image = nullptr;
    std::int64_t left = 0;
    std::int64_t top = 0;

    // Holds a pointer to the picture, so the picture must outlive this object. The corner is
    // copied, which lets the composer move b and w without touching the decoded images.
    explicit PlacedPicture(const ArgbImage& picture) : image(&picture), left(picture.offset_x), top(picture.offset_y) {}

    std::uint32_t Pixel(std::int64_t x, std::int64_t y) const {
        // Worked out in 64 bits and checked before the pixel index is formed, so a neighbour or
        // shifted point beyond an edge reads as transparent and callers need no range checks.
        const std::int64_t i = x - left, j = y - top;
        if (i < 0 || j < 0 || i >= std::int64_t{image->width} || j >= std::int64_t{image->height}) return 0;
        return image->pixels[static_cast<std::size_t>(j * std::int64_t{image->width} + i)];
    }
    // The palette index of an index picture: its lowest byte, 0 where transparent.
    std::uint8_t Index(std::int64_t x, std::int64_t y) const {
        const std::uint32_t pixel = Pixel(x, y);
        return (pixel >> 24) == 0 ? 0 : static_cast<std::uint8_t>(pixel & 0xFFu);
    }
};

bool Opaque(std::uint32_t pixel) {
    return (pixel >> 24) != 0;
}

bool Whole(const ArgbImage& picture) {
    // Pixel() bounds its reads by width and height alone, so a buffer of another length has to be
    // refused before the picture is placed.
    return picture.pixels.size() == std::size_t{picture.width} * picture.height;
}

bool DecodeIndices(const SpriteBank& bank, std::uint64_t frame, ArgbImage& out, std::string& error) {
    if (!DecodeEpfFrameGrayscale(bank, frame, out, error)) return false;
    if (Whole(out)) return true;
    error = kInvalidRiderText;
    return false;
}

bool DecodeColours(const SpriteBank& bank, std::uint64_t frame, std::uint64_t palette, std::uint8_t shift,
                   std::uint64_t phase, ArgbImage& out, std::string& error) {
    if (!DecodeBankFrame(bank, frame, palette, shift, phase, out, error, true)) return false;
    if (Whole(out)) return true;
    error = kInvalidRiderText;
    return false;
}

// Whether the reference rider, twice the BODY resolution, shows at or next to the frame point.
bool Covered(const PlacedPicture& rider, std::int64_t x, std::int64_t y, PixelOffset seat) {
    for (const PixelOffset& n : kNearby) {
        // A frame point x maps to 2 * (x - seat.x) + 1 in the doubled rider: with x = 10 and
        // seat.x = 1 that is 19, the second of the two columns 18 and 19. Testing the four side
        // neighbours as well widens the outline by one frame pixel.
        if (rider.Index(2 * (x + n.x - seat.x) + 1, 2 * (y + n.y - seat.y) + 1) != 0) return true;
    }
    return false;
}

// Clears the 8-connected shapes of fewer than five pixels that are nothing but uncovered low indices: specks the
// replacement left behind. Walked with an explicit stack, so a picture of any size needs no deep recursion.
void RemoveSpecks(ArgbImage& o, const PlacedPicture& a, const std::vector<std::uint8_t>& covered) {
    const std::int64_t w = o.width, h = o.height;
    std::vector<std::uint8_t> visited(o.pixels.size(), 0);
    std::vector<std::size_t> shape, stack;
    for (std::size_t start = 0; start < o.pixels.size(); ++start) {
        if (visited[start] || !Opaque(o.pixels[start])) continue;
        shape.clear();
        stack.assign(1, start);
        visited[start] = 1;
        bool specks = true;
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            shape.push_back(at);
            const std::int64_t i = static_cast<std::int64_t>(at) % w, j = static_cast<std::int64_t>(at) / w;
            const std::uint8_t u = a.Index(o.offset_x + i, o.offset_y + j);
            // One pixel that is covered, or whose index lies outside 1..23, saves the whole shape.
            // The walk still goes on, so that the rest of the shape is visited and not later
            // mistaken for a small shape of its own.
            specks = specks && u >= 1 && u < kLowBandEnd && !covered[at];
            for (const PixelOffset& n : kAround) {
                const std::int64_t ni = i + n.x, nj = j + n.y;
                if (ni < 0 || nj < 0 || ni >= w || nj >= h) continue;
                const auto next = static_cast<std::size_t>(nj * w + ni);
                if (visited[next] || !Opaque(o.pixels[next])) continue;
                visited[next] = 1;
                stack.push_back(next);
            }
        }
        if (specks && shape.size() < kSmallestKeptSpeck) {
            for (const std::size_t at : shape) o.pixels[at] = 0;
        }
    }
}

// Cuts the picture down to its opaque pixels; false when there are none.
bool CropToContent(ArgbImage& picture) {
    // The bounds start inside out, so the first opaque pixel sets all four; right still at -1
    // means no pixel was found.
    std::int64_t left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (std::int64_t j = 0; j < std::int64_t{picture.height}; ++j) {
        for (std::int64_t i = 0; i < std::int64_t{picture.width}; ++i) {
            if (!Opaque(picture.pixels[static_cast<std::size_t>(j * picture.width + i)])) continue;
            left = std::min(left, i), right = std::max(right, i);
            top = std::min(top, j), bottom = std::max(bottom, j);
        }
    }
    if (right < 0) return false;
    ArgbImage cropped;
    cropped.width = static_cast<std::uint32_t>(right - left + 1);
    cropped.height = static_cast<std::uint32_t>(bottom - top + 1);
    cropped.offset_x = picture.offset_x + static_cast<std::int32_t>(left);
    cropped.offset_y = picture.offset_y + static_cast<std::int32_t>(top);
    cropped.pixels.resize(std::size_t{cropped.width} * cropped.height);
    for (std::uint32_t j = 0; j < cropped.height; ++j) {
        const std::uint32_t* from = picture.pixels.data() + static_cast<std::size_t>((top + j) * picture.width + left);
        std::copy(from, from + cropped.width, cropped.pixels.data() + std::size_t{j} * cropped.width);
    }
    picture = std::move(cropped);
    return true;
}

}  // namespace

PixelOffset AlignRiderSeat(const ArgbImage& reference_indices, const ArgbImage& look_indices) {
    const PlacedPicture b(reference_indices), a(look_indices);
    struct Marker {
        std::int64_t x, y;
        std::uint8_t index;
    };
    std::vector<Marker> markers;
    for (std::int64_t j = 0; j < std::int64_t{reference_indices.height}; ++j) {
        for (std::int64_t i = 0; i < std::int64_t{reference_indices.width}; ++i) {
            const std::uint8_t v = b.Index(b.left + i, b.top + j);
            if (std::find(kSeatMarkers.begin(), kSeatMarkers.end(), v) != kSeatMarkers.end()) {
                markers.push_back({b.left + i, b.top + j, v});
            }
        }
    }
    PixelOffset best{-kSeatSearch, -kSeatSearch};
    std::int64_t best_count = -1;
    for (std::int32_t dy = -kSeatSearch; dy <= kSeatSearch; ++dy) {
        for (std::int32_t dx = -kSeatSearch; dx <= kSeatSearch; ++dx) {
            std::int64_t count = 0;
            for (const Marker& m : markers) count += a.Index(m.x + dx, m.y + dy) == m.index;
            if (count > best_count) {
                best_count = count;
                best = {dx, dy};
            }
        }
    }
    return best;
}

bool ComposeMountedRiderFrame(const WorldView& world, std::int32_t look, std::int32_t pose, std::uint32_t palette_shift,
                              std::uint64_t phase, ArgbImage& out, std::string& error) {
    const CharacterPartSlot& body = GetCharacterPart(world, CharacterPart::Body);
    const CharacterPartSlot& heads = GetCharacterPart(world, CharacterPart::Head);
    const RiderOutfitIndex& riders = world.rider_outfits;
    if (look < 0 || static_cast<std::uint64_t>(look) >= body.table.first_frames.size() || pose < kFirstRiderPose ||
        pose > kLastRiderPose || riders.first_frames.empty() || heads.table.first_frames.empty()) {
        error = kInvalidRiderText;
        return false;
    }
    const auto at = static_cast<std::size_t>(look);
    // The riding frame is addressed by the pose itself, the standing and rider-bank frames by its
    // distance from 80: pose 85 reads base + 85 and base + 5.
    const auto step = static_cast<std::uint64_t>(pose - kFirstRiderPose);
    const auto riding = static_cast<std::uint64_t>(pose);
    const auto shift = static_cast<std::uint8_t>(palette_shift & 0xFFu);

    // The flag, frame and palette lists may be shorter than the BODY table, so each is checked on
    // its own; a look without a palette entry uses 0. A ready-made frame goes out as decoded,
    // without the crop below.
    if (at < riders.flags.size() && riders.flags[at] != 0 && at < riders.first_frames.size()) {
        const std::uint64_t palette = at < riders.palettes.size() ? riders.palettes[at] : 0;
        return DecodeColours(world.rider_bank, riders.first_frames[at] + step, palette, shift, phase, out, error);
    }

    const std::uint64_t own = body.table.first_frames[at];
    const std::uint64_t reference = body.table.first_frames[0];
    const std::uint64_t head = heads.table.first_frames[0];
    const std::uint64_t palette = LookPalette(body.table, static_cast<std::int64_t>(at));
    ArgbImage a_picture, b_picture, r_picture, o, w_picture, h1, h2;
    // a_picture and o are the same frame, once as indices and once in colour: decisions read the
    // indices, results are written to the colours. The first decode that fails ends the chain and
    // leaves its error text.
    if (!DecodeIndices(body.bank, own + riding, a_picture, error) ||
        !DecodeIndices(body.bank, reference + riding, b_picture, error) ||
        !DecodeIndices(world.rider_bank, riders.first_frames[0] + step, r_picture, error) ||
        !DecodeColours(body.bank, own + riding, palette, shift, phase, o, error) ||
        !DecodeColours(body.bank, own + step, palette, shift, phase, w_picture, error) ||
        !DecodeIndices(heads.bank, head + step, h1, error) || !DecodeIndices(heads.bank, head + riding, h2, error)) {
        return false;
    }

    const PixelOffset seat = AlignRiderSeat(b_picture, a_picture);
    const PlacedPicture a(a_picture), r(r_picture);
    PlacedPicture b(b_picture), w(w_picture);
    // seat tells where the look shows a reference marker: one at x = 5 found at x = 6 gives 1, and
    // moving b by 1 lays it over a.
    b.left += seat.x, b.top += seat.y;
    // The standing frame follows the reference head from its standing to its riding corner, then
    // takes the seat move: head offsets -12 and -9 with seat 1 give 3 + 1 = 4.
    w.left += std::int64_t{h2.offset_x} - h1.offset_x + seat.x;
    w.top += std::int64_t{h2.offset_y} - h1.offset_y + seat.y;

    const std::int64_t width = o.width, height = o.height;
    // Laid out like o.pixels and shared by the pixel decisions and RemoveSpecks, so it is valid
    // only while o keeps its size.
    std::vector<std::uint8_t> covered(o.pixels.size(), 0);
    for (std::int64_t j = 0; j < height; ++j) {
        for (std::int64_t i = 0; i < width; ++i) {
            covered[static_cast<std::size_t>(j * width + i)] = Covered(r, o.offset_x + i, o.offset_y + j, seat);
        }
    }

    // Decided from the decoded frames alone, so that no replaced pixel feeds the decision of another.
    for (std::int64_t j = 0; j < height; ++j) {
        for (std::int64_t i = 0; i < width; ++i) {
            const std::int64_t x = o.offset_x + i, y = o.offset_y + j;
            const auto index = static_cast<std::size_t>(j * width + i);
            const bool cover = covered[index] != 0;
            const std::uint8_t u = a.Index(x, y), v = b.Index(x, y);
            if (u == 0) continue;
            const bool kept_by_rider = v >= kLowBandEnd && v < kKeptEnd && cover;
            const bool matching = v != 0 && !kept_by_rider;
            // Dividing by 8 compares groups of eight indices: 50 and 52 both give 6, so the pixel
            // is shared with the reference and replaced. Look 30 over reference 26 is replaced
            // when uncovered but kept when covered. A low index such as 20 is replaced when
            // uncovered, whatever the reference holds.
            bool replaced = (matching && u / 8 == v / 8) || (u < kLowBandEnd && !cover);
            if (replaced && u == kEdgeIndex) {
                for (const PixelOffset& n : kSides) {
                    const std::uint8_t un = a.Index(x + n.x, y + n.y), vn = b.Index(x + n.x, y + n.y);
                    // One side neighbour is enough to keep the pixel: its group differs from the
                    // reference's, or it holds 24..39 while the centre pixel is covered. Two
                    // transparent neighbours both give 0 and count as equal.
                    if ((un >= kLowBandEnd && un < kKeptEnd && cover) || un / 8 != vn / 8) {
                        replaced = false;
                        break;
                    }
                }
            }
            if (replaced) o.pixels[index] = cover ? w.Pixel(x, y) : 0;
        }
    }

    RemoveSpecks(o, a, covered);
    if (!CropToContent(o)) {
        error = kEmptyRiderText;
        return false;
    }
    out = std::move(o);
    return true;
}

SDL_Texture* GetMountedRiderTexture(WorldState& world, SDL_Renderer* renderer, std::int32_t look, std::uint32_t pose,
                                    std::uint8_t palette_shift, std::uint64_t& key) {
    // Cleared first, so a rejected look or pose leaves 0; a real key is never 0, as its low bits
    // hold a pose of at least 80.
    key = 0;
    WorldView& view = *world.view;
    const CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
    if (look < 0 || look > 0xFFFF || static_cast<std::uint64_t>(look) >= body.table.first_frames.size() ||
        pose < static_cast<std::uint32_t>(kFirstRiderPose) || pose > static_cast<std::uint32_t>(kLastRiderPose)) {
        return nullptr;
    }
    const std::uint64_t phase =
        GetPaletteCyclePhase(world.clock_ms, GetPaletteCyclePeriod(body.bank, LookPalette(body.table, look)));
    // Pose 80, phase 1, shift 0 and look 2 give 0x0002000100000050. The look must fit 16 bits, or
    // its upper bits would be shifted out and two looks could share a picture.
    key = std::uint64_t{pose} | (phase & 0xFFu) << 32 | std::uint64_t{palette_shift} << 40 |
          static_cast<std::uint64_t>(look) << 48;
    SpriteTextureCache& cache = view.textures.mounted_rider;
    if (const auto hit = cache.textures.find(key); hit != cache.textures.end()) return hit->second;
    if (renderer == nullptr) return nullptr;

    ArgbImage picture;
    std::string error;
    if (!ComposeMountedRiderFrame(view, look, static_cast<std::int32_t>(pose), palette_shift, phase, picture, error)) {
        return nullptr;
    }
    SDL_Texture* texture = CreateArgbTexture(renderer, picture);
    if (texture == nullptr) return nullptr;
    // The cache holds the pointer that is returned, so a caller must not destroy it. The placement
    // is stored under the same key because cropping has moved the corner, which the texture does
    // not record.
    cache.textures.emplace(key, texture);
    cache.placements[key] = PicturePlacement(picture);
    return texture;
}
