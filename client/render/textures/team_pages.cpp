/*
 * Reads a BMP from memory through SDL, brings it to 32-bit ARGB and copies it row by row into a
 * page of the fixed size; LoadTeamPage picks the embedded bytes by number and hands them to the
 * same decoder.
 */
#include "client/render/textures/team_pages.h"

#include <SDL.h>

#include <climits>
#include <cstring>

#include "client/data/interface/rgba_page.h"
#include "platform/resource.h"

TAVRI_EMBEDDED_RESOURCE(team_page_1)
TAVRI_EMBEDDED_RESOURCE(team_page_2)
TAVRI_EMBEDDED_RESOURCE(team_page_3)

bool DecodeTeamPage(std::span<const std::uint8_t> bmp, ArgbImage& page) {
    // SDL takes the length as an int, so a larger size would not survive the cast.
    if (bmp.empty() || bmp.size() > INT_MAX) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size()));
    if (stream == nullptr) return false;
    // The 1 makes SDL close the stream, also when loading fails.
    SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
    if (loaded == nullptr) return false;
    // The row copy below counts on 4 bytes a pixel, whatever depth the file has.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) return false;
    const bool size_ok = argb->w == static_cast<int>(kRgbaPageWidth) && argb->h == static_cast<int>(kRgbaPageHeight);
    if (size_ok) {
        // The page is touched only once the size is right; on failure the caller's picture stays.
        page = ArgbImage{};
        page.width = kRgbaPageWidth;
        page.height = kRgbaPageHeight;
        page.pixels.resize(std::size_t{kRgbaPageWidth} * kRgbaPageHeight);
        SDL_LockSurface(argb);
        for (std::uint32_t y = 0; y < kRgbaPageHeight; ++y) {
            // Rows start pitch bytes apart, which may be more than width x 4.
            const auto* row =
                static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
            std::memcpy(page.pixels.data() + std::size_t{y} * kRgbaPageWidth, row, kRgbaPageWidth * 4);
        }
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return size_ok;
}

bool LoadTeamPage(int index, ArgbImage& page) {
    platform::EmbeddedResource bytes;
    switch (index) {
        case 1:
            bytes = team_page_1_resource();
            break;
        case 2:
            bytes = team_page_2_resource();
            break;
        case 3:
            bytes = team_page_3_resource();
            break;
        default:
            return false;
    }
    return DecodeTeamPage({bytes.data, bytes.size}, page);
}
