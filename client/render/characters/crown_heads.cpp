/*
 * Builds one texture from a crown frame and the parts of a head frame that show through it, and
 * keeps it under a text key. ComposeCrownHead turns its arguments into two frame numbers, tries
 * the cache and on a miss decodes the frames, merges them and uploads the result. The head frame
 * is decoded twice: its palette indices decide which pixels are taken, its coloured version
 * supplies them. The key lives in one static buffer and the textures in the world's cache, so
 * calls must not overlap.
 */
#include "client/render/characters/crown_heads.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "client/data/sprites/epf_frame.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/render/textures/argb_texture.h"

namespace {

constexpr std::int32_t kEmotesPerFace = 20;
constexpr std::int32_t kLastHeadPose = 99;
constexpr std::int32_t kFirstHeldPose = 100;

// The head's face: these palette indices in these frame rows mark it, whatever colours the palette gives them.
constexpr std::uint32_t kFaceIndexFirst = 33;
constexpr std::uint32_t kFaceIndexLast = 40;
// Rows count from the frame origin and negative ones lie above it: with offset_y -50, picture rows
// 6 to 34 are searched.
constexpr std::int64_t kFaceRowFirst = -44;
constexpr std::int64_t kFaceRowLast = -16;
constexpr std::uint32_t kLastFixedIndex = 47;  // 48 and above are dyed: the hair, which the crown replaces

// Around the face of an emotion head; what it shows outside this area (tears, marks) is kept.
constexpr std::int64_t kCentralLeft = -16;
constexpr std::int64_t kCentralRight = 16;
constexpr std::int64_t kCentralTop = -47;
constexpr std::int64_t kCentralBottom = -13;

// 64-bit edges let an offset plus a width be added without overflow. The default box holds no
// point.
struct FrameBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;  // exclusive
    std::int64_t bottom = 0;

    bool Contains(std::int64_t x, std::int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

FrameBox PictureBox(const ArgbImage& picture) {
    return {picture.offset_x, picture.offset_y, std::int64_t{picture.offset_x} + picture.width,
            std::int64_t{picture.offset_y} + picture.height};
}

// The key text "crown/colour/face/hair/pose/emote" written into one buffer that lives for the run, so that a
// look-up that hits allocates nothing. A held pose (100 or more) also names the facing, which picks its crown.
const std::string& CrownHeadKey(std::int32_t crown, std::int32_t crown_colour, std::int32_t face,
                                std::int32_t hair_colour, std::int32_t pose, std::int32_t emote,
                                std::int32_t direction) {
    // The next call overwrites the returned text, so a caller must be done with the reference
    // before another key is made.
    static std::string key;
    // Six numbers of at most 11 characters, five slashes and the facing's two characters make 73
    // at most, so the unchecked to_chars calls have room.
    char text[96];
    char* end = text;
    const std::int32_t fields[] = {crown, crown_colour, face, hair_colour, pose, emote};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i != 0) *end++ = '/';
        end = std::to_chars(end, text + sizeof(text), fields[i]).ptr;
    }
    // Below 100 the facing changes nothing in the picture, so all directions share one entry. At
    // pose 100, direction 5 appends "/1".
    if (pose >= kFirstHeldPose) {
        *end++ = '/';
        end = std::to_chars(end, text + sizeof(text), direction & 3).ptr;
    }
    key.assign(text, end);
    return key;
}

// The face: the box round the marked face pixels, one column wider on the left and two on the right, two rows
// taller above and below. Empty when the head has none.
FrameBox FindFaceBox(const ArgbImage& indices) {
    // The inverted start values let the first marked pixel set all four edges; if none is found,
    // min_x stays above max_x, which is the test for an empty box.
    std::int64_t min_x = std::numeric_limits<std::int64_t>::max(), min_y = min_x;
    std::int64_t max_x = std::numeric_limits<std::int64_t>::min(), max_y = max_x;
    for (std::uint32_t row = 0; row < indices.height; ++row) {
        const std::int64_t y = std::int64_t{indices.offset_y} + row;
        if (y < kFaceRowFirst || y > kFaceRowLast) continue;
        const std::uint32_t* line = indices.pixels.data() + std::size_t{row} * indices.width;
        for (std::uint32_t column = 0; column < indices.width; ++column) {
            const std::uint32_t v = line[column] & 0xFFu;
            if (v < kFaceIndexFirst || v > kFaceIndexLast) continue;
            const std::int64_t x = std::int64_t{indices.offset_x} + column;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        }
    }
    if (min_x > max_x) return {};
    // Right and bottom are exclusive, so adding 2 takes in one column and one row past the last
    // marked pixel. Marks at x -6..5 and y -40..-22 give columns -7..6 and rows -42..-21.
    return {min_x - 1, min_y - 2, max_x + 2, max_y + 2};
}

// The crown on the canvas of both pictures, then the head's pixels that show through it: the face, and with an
// emotion head everything it draws outside the central area. False when the canvas would be too large.
bool ComposePicture(const ArgbImage& crown, const ArgbImage& head, const ArgbImage& indices, bool emote,
                    ArgbImage& canvas) {
    const FrameBox c = PictureBox(crown), h = PictureBox(head);
    const FrameBox area{std::min(c.left, h.left), std::min(c.top, h.top), std::max(c.right, h.right),
                        std::max(c.bottom, h.bottom)};
    const std::int64_t width = area.right - area.left, height = area.bottom - area.top;
    // Tested in 64 bits before the casts and the allocation, so neither sees a zero, negative or
    // huge side.
    if (width < 1 || height < 1 || width > kEpfMaxFrameSide || height > kEpfMaxFrameSide) return false;
    canvas.width = static_cast<std::uint32_t>(width);
    canvas.height = static_cast<std::uint32_t>(height);
    canvas.offset_x = static_cast<std::int32_t>(area.left);
    canvas.offset_y = static_cast<std::int32_t>(area.top);
    // Zero is fully transparent, which is what canvas cells covered by neither picture keep.
    canvas.pixels.assign(std::size_t{canvas.width} * canvas.height, 0);
    // Takes frame coordinates, not canvas ones: with left -20, top -60 and width 46, point (-16,
    // -58) is pixel 2 x 46 + 4 = 96.
    const auto at = [&](std::int64_t x, std::int64_t y) -> std::uint32_t& {
        return canvas.pixels[static_cast<std::size_t>((y - area.top) * width + (x - area.left))];
    };

    // The crown goes first because its rows are copied whole, transparent pixels included; copied
    // later, they would wipe out the face.
    for (std::uint32_t row = 0; row < crown.height; ++row) {
        const std::uint32_t* line = crown.pixels.data() + std::size_t{row} * crown.width;
        std::copy(line, line + crown.width, &at(c.left, c.top + row));
    }

    const FrameBox face = FindFaceBox(indices);
    for (std::uint32_t row = 0; row < indices.height; ++row) {
        const std::int64_t y = std::int64_t{indices.offset_y} + row;
        for (std::uint32_t column = 0; column < indices.width; ++column) {
            const std::uint32_t v = indices.pixels[std::size_t{row} * indices.width + column] & 0xFFu;
            // Head pixels replace the crown's without blending, so copying a blank one would punch
            // a hole in the crown.
            if (v == 0) continue;
            const std::int64_t x = std::int64_t{indices.offset_x} + column;
            const bool face_pixel = v <= kLastFixedIndex && face.Contains(x, y);
            const bool central = x >= kCentralLeft && x <= kCentralRight && y >= kCentralTop && y <= kCentralBottom;
            // A dyed pixel, say index 60, is dropped inside the central area even if it lies in
            // the face box; at x = 20 it is kept for an emotion head and dropped for an ordinary
            // one.
            if (!face_pixel && !(emote && !central)) continue;
            // Positions come from the index picture but colours from the other decode, so the
            // point must lie in that picture too before it is read.
            if (!h.Contains(x, y)) continue;
            at(x, y) = head.pixels[static_cast<std::size_t>((y - h.top) * head.width + (x - h.left))];
        }
    }
    return true;
}

}  // namespace

PlacedTexture ComposeCrownHead(WorldView& world, SDL_Renderer* renderer, std::int32_t crown, std::int32_t crown_colour,
                               std::int32_t face, std::int32_t hair_colour, std::int32_t pose, std::int32_t emote,
                               std::int32_t direction) {
    const CharacterPartSlot& heads = GetCharacterPart(world, CharacterPart::Head);
    const CharacterPartTable& crowns = world.head_special_table;
    // The signs are tested before the casts, since a negative number would turn into a huge
    // unsigned one. Past this point both first_frames look-ups are in range.
    if (crown < 0 || static_cast<std::uint64_t>(crown) >= crowns.first_frames.size() || face < 0 ||
        static_cast<std::uint64_t>(face) >= heads.table.first_frames.size() || pose < 0) {
        return {};
    }
    const bool with_emote = emote >= 0;
    // Every negative emote becomes -1, so that they share one cache key.
    if (!with_emote) emote = -1;

    // A held pose takes every third crown frame by facing: direction 2 gives crown pose 6, while
    // the head stays on pose 99.
    const std::int32_t crown_pose = pose >= kFirstHeldPose ? (direction & 3) * 3 : pose;
    const std::uint64_t crown_frame = crowns.first_frames[static_cast<std::size_t>(crown)] + std::uint64_t(crown_pose);
    const SpriteBank& head_bank = with_emote ? world.emote_bank : heads.bank;
    // Face 7 with emote 3 is emotion frame 7 x 20 + 3 = 143.
    const std::uint64_t head_frame = with_emote ? std::uint64_t(face) * kEmotesPerFace + std::uint64_t(emote)
                                                : heads.table.first_frames[static_cast<std::size_t>(face)] +
                                                      std::uint64_t(std::min(pose, kLastHeadPose));
    if (crown_frame >= GetBankFrameCount(world.head_special_bank) || head_frame >= GetBankFrameCount(head_bank)) {
        return {};
    }

    const std::string& key = CrownHeadKey(crown, crown_colour, face, hair_colour, pose, emote, direction);
    auto& cache = world.textures.costume_heads;
    // Failures are not stored, so a combination that cannot be made is tried again on each call.
    if (const auto hit = cache.find(key); hit != cache.end()) return hit->second;

    const std::size_t crown_palette =
        static_cast<std::size_t>(crown) < crowns.palettes.size() ? crowns.palettes[static_cast<std::size_t>(crown)] : 0;
    std::uint64_t head_palette = static_cast<std::size_t>(face) < heads.table.palettes.size()
                                     ? heads.table.palettes[static_cast<std::size_t>(face)]
                                     : 0;
    // A palette past the end becomes the bank's last one: 9 of 4 palettes gives 3. The count is
    // tested for zero first because 0 - 1 would wrap.
    if (GetBankPaletteCount(head_bank) != 0) head_palette = std::min(head_palette, GetBankPaletteCount(head_bank) - 1);

    ArgbImage crown_picture, head_picture, head_indices, canvas;
    std::string error;
    // The chain stops at the first step that fails, and nothing has been uploaded or cached by
    // then.
    if (!DecodeBankFrame(world.head_special_bank, crown_frame, crown_palette, ColorCodeToPaletteIndex(crown_colour), 0,
                         crown_picture, error) ||
        !DecodeBankFrame(head_bank, head_frame, head_palette, ColorCodeToPaletteIndex(hair_colour), 0, head_picture,
                         error) ||
        !DecodeEpfFrameGrayscale(head_bank, head_frame, head_indices, error) ||
        !ComposePicture(crown_picture, head_picture, head_indices, with_emote, canvas)) {
        return {};
    }
    SDL_Texture* texture = CreateArgbTexture(renderer, canvas);
    if (texture == nullptr) return {};
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);

    // Emptying comes before the insertion, or the new texture would be destroyed with the others.
    if (cache.size() >= kCrownHeadCacheLimit) DestroyTextures(cache);
    const PlacedTexture entry{texture, PicturePlacement(canvas)};
    cache.emplace(key, entry);
    return entry;
}
