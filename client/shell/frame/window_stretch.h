// The letterbox's smooth stretch on the software renderer, done from the composed picture's own pixels straight
// into the window surface's format. SDL's software stretch samples each output pixel at its centre in 16.16 fixed
// point, blends the two source rows with 7-bit weights first and the two columns after, and shifts the sum down
// once; the same integer steps here give the same pixels without SDL's intermediate pictures (the doubled logical
// picture, the stretched copy and its conversion into the window's format). The stretched picture is kept, and a
// frame makes again only the output pixels whose source pixels changed since the frame it was made from.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

// Where the output pixels of one axis sample the source: two source indices, nondecreasing along the axis, and the
// weight of the second one out of 128.
struct StretchTaps {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    std::vector<std::int32_t> weight;
};

// The taps of SDL's smooth stretch of `source` pixels over `output` pixels (both at least 2). With `doubled` the
// source is a picture of `source` pixels doubled by SDL's nearest stretch (every pixel twice), and the indices are
// those of the picture before the doubling.
StretchTaps ComputeStretchTaps(int source, int output, bool doubled);

// The kept stretch and what it was made from. Sizes of 0 mean nothing is kept.
struct WindowStretchCache {
    int source_width = 0;
    int source_height = 0;
    bool doubled = false;
    int output_width = 0;
    int output_height = 0;
    std::uint32_t mask = 0;
    int tapped_width = 0;  // the picture size the taps and `output` were made for
    int tapped_height = 0;
    StretchTaps columns;
    StretchTaps rows;
    std::vector<std::uint32_t> source;    // this frame's picture, filled by the caller
    std::vector<std::uint32_t> previous;  // the picture `output` was made from
    std::vector<std::uint32_t> output;    // output_width x output_height, every pixel ANDed with `mask`
    std::vector<std::uint16_t> blended;   // one output row's blend of its two source rows, four channels a pixel
    std::vector<int> changed_low;         // each source row's first and last changed column this frame
    std::vector<int> changed_high;
    bool output_valid = false;
    // Room for the caller's own composing of the picture (the interface's pixels, parts kept aside).
    std::vector<std::uint32_t> interface_pixels;
    std::vector<std::uint32_t> kept_pixels;
    // The surface that a software renderer without a window draws into (the test kit's runs), written as a window's.
    SDL_Surface* windowless_surface = nullptr;
};

// Makes `cache.source` hold a picture of `width` x `height` pixels and returns its pixels, rows without gaps, for the
// caller to fill with this frame's picture (ARGB8888, or any four 8-bit channels).
std::uint32_t* PrepareStretchSource(WindowStretchCache& cache, int width, int height);

// The sizes one frame's stretch works with: its source picture, the letterbox it fills, and the HD layer's
// interface picture (none: 0 x 0).
struct StretchSizes {
    int source_width = 0;
    int source_height = 0;
    int output_width = 0;
    int output_height = 0;
    int interface_width = 0;
    int interface_height = 0;
};

// Makes room for a frame of these sizes in the kept buffers and touches it, keeping what they hold: the first frame
// of those sizes then neither allocates nor takes its fresh memory's first touch.
void ReserveWindowStretch(WindowStretchCache& cache, const StretchSizes& sizes);

// Brings `cache.output` up to date with the picture in `cache.source` stretched over `output_width` x
// `output_height` (`doubled`: the picture is stretched as if doubled first), each pixel ANDed with `mask`. Only the
// output pixels that sample a changed source pixel are made again; a change of any size, of `doubled` or of `mask`
// makes all of them. Returns false, keeping nothing, where the sizes are out of what the stretch takes (a source
// under 2 pixels on an axis, an output under 1, or either over 16384).
bool UpdateWindowStretch(WindowStretchCache& cache, bool doubled, int output_width, int output_height,
                         std::uint32_t mask);

// Forgets the kept stretch (its memory too); the windowless surface stays.
void ForgetWindowStretch(WindowStretchCache& cache);
