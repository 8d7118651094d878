// Writes PCM `.wav` files and makes the synthetic sounds and music of the sample data: the game's sounds are WAV
// entries, and its music player recognises a WAV by its content, so a WAV under a track's name plays as music.
#pragma once

#include <cstdint>
#include <vector>

struct WavFormat {
    std::uint32_t sample_rate = 22050;
    std::uint16_t channels = 1;          // 1 or 2; samples are interleaved
    std::uint16_t bits_per_sample = 16;  // 8 (unsigned) or 16 (signed little-endian)
};

// A RIFF/WAVE file of one "fmt " and one "data" chunk. Samples are full-range 16-bit values; the 8-bit form keeps
// their high byte. Empty when the format is not one of those above or the data would not fit the 32-bit sizes.
std::vector<std::uint8_t> WriteWav(const WavFormat& format, const std::vector<std::int16_t>& samples);

// Number of sample frames of a file made by WriteWav (0 when it is not one).
std::uint64_t CountWavFrames(const std::vector<std::uint8_t>& wav);

// A short effect: a tone that slides in pitch under a decaying envelope, with a little noise. The same seed gives
// the same sound; different seeds sound different. Mono 16-bit at 22050 Hz.
std::vector<std::uint8_t> MakeSoundEffectWav(std::uint32_t seed, std::uint32_t duration_ms);

// A looping tune of `seconds` (8-bit mono at 11025 Hz, so that a minute stays under a megabyte): a melody over a
// bass line, chosen by the seed. Its length is exact to the sample.
std::vector<std::uint8_t> MakeMusicWav(std::uint32_t seed, std::uint32_t seconds);
