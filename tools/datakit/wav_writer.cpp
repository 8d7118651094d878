/*
 * Builds PCM sound files in memory and synthesises the effects and tunes to fill them. The two
 * Make functions derive their settings from the seed, compute samples as doubles, bring them to 16
 * bits through ToSample and hand them to WriteWav, which adds the header and narrows to 8 bits if
 * asked. CountWavFrames reads the header fields back at the fixed places where WriteWav puts them.
 */
#include "tools/datakit/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/byte_order.h"

namespace {

// 12 bytes of RIFF head, 8 + 16 of the format chunk and 8 of the data chunk's head.
constexpr std::size_t kWavHeaderSize = 44;

// Small deterministic generator, so that the sample data is the same on every machine and run.
struct Noise {
    std::uint32_t state = 1;
    double Next() {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to -1 up to, but not including, 1.
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

std::int16_t ToSample(double value) {
    // Clamping first keeps the cast in range; 1.0 gives 32767 and -1.0 gives -32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

}  // namespace

std::vector<std::uint8_t> WriteWav(const WavFormat& format, const std::vector<std::int16_t>& samples) {
    if ((format.channels != 1 && format.channels != 2) ||
        (format.bits_per_sample != 8 && format.bits_per_sample != 16) || format.sample_rate == 0 ||
        samples.size() % format.channels != 0) {
        return {};
    }
    const std::uint32_t bytes_per_sample = format.bits_per_sample / 8u;
    // Computed in 64 bits so that the limit check below sees the true size.
    const std::uint64_t data_size = std::uint64_t{samples.size()} * bytes_per_sample;
    if (data_size + kWavHeaderSize > 0xFFFFFFF0ull) return {};
    const std::uint32_t block_align = format.channels * bytes_per_sample;

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(kWavHeaderSize + data_size + 1));
    auto tag = [&out](const char* text) { out.insert(out.end(), text, text + 4); };
    tag("RIFF");
    // A chunk of odd size is followed by a pad byte that the RIFF size counts.
    const std::uint64_t padded = data_size + (data_size & 1u);
    // The RIFF size leaves out its own first 8 bytes. Three 8-bit mono samples give 36 + 4 = 40,
    // while the data chunk still states 3.
    AppendLe32(out, static_cast<std::uint32_t>(kWavHeaderSize - 8 + padded));
    tag("WAVE");
    tag("fmt ");
    AppendLe32(out, 16);
    AppendLe16(out, 1);  // PCM
    AppendLe16(out, format.channels);
    AppendLe32(out, format.sample_rate);
    AppendLe32(out, format.sample_rate * block_align);
    AppendLe16(out, static_cast<std::uint16_t>(block_align));
    AppendLe16(out, format.bits_per_sample);
    tag("data");
    AppendLe32(out, static_cast<std::uint32_t>(data_size));
    for (std::int16_t sample : samples) {
        if (format.bits_per_sample == 8) {
            // Flipping the top bit turns signed into unsigned: silence becomes 0x80, -32768
            // becomes 0 and 32767 becomes 0xFF.
            out.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(sample) >> 8) ^ 0x80u));
        } else {
            AppendLe16(out, static_cast<std::uint16_t>(sample));
        }
    }
    if (data_size & 1u) out.push_back(0);
    return out;
}

std::uint64_t CountWavFrames(const std::vector<std::uint8_t>& wav) {
    if (wav.size() < kWavHeaderSize) return 0;
    const std::uint16_t channels = ReadLe16(wav.data() + 22);
    const std::uint16_t bits = ReadLe16(wav.data() + 34);
    const std::uint32_t data_size = ReadLe32(wav.data() + 40);
    const std::uint32_t block_align = channels * (bits / 8u);
    // Fewer than 8 bits per sample or no channels makes the block size 0, which must not be
    // divided by.
    return block_align == 0 ? 0 : data_size / block_align;
}

std::vector<std::uint8_t> MakeSoundEffectWav(std::uint32_t seed, std::uint32_t duration_ms) {
    constexpr std::uint32_t kRate = 22050;
    // 100 ms gives 2205 samples; at least one is kept because `t` divides by the count.
    const std::size_t count = std::max<std::size_t>(1, std::size_t{kRate} * duration_ms / 1000);
    Noise noise{seed * 2654435761u + 1u};
    const double start_hz = 220.0 + (seed * 37u) % 900u;
    // The pitch ends at 0.5 to 2 times its start. Seed 3 starts at 331 Hz, ends near 496.5 Hz and
    // has a noise share of 0.1.
    const double end_hz = start_hz * (0.5 + ((seed * 13u) % 7u) / 4.0);
    const double noise_share = ((seed * 7u) % 5u) / 10.0;
    std::vector<std::int16_t> samples(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        const double hz = start_hz + (end_hz - start_hz) * t;
        // The phase is summed step by step, so the changing pitch causes no jumps in the wave.
        phase += 2.0 * std::numbers::pi * hz / kRate;
        // Rises over the first fiftieth of the sound, then falls towards zero; an abrupt start
        // would click.
        const double envelope = std::min(1.0, t * 50.0) * std::pow(1.0 - t, 2.0);
        const double tone = std::sin(phase) * (1.0 - noise_share) + noise.Next() * noise_share;
        samples[i] = ToSample(0.6 * envelope * tone);
    }
    return WriteWav({kRate, 1, 16}, samples);
}

std::vector<std::uint8_t> MakeMusicWav(std::uint32_t seed, std::uint32_t seconds) {
    constexpr std::uint32_t kRate = 11025;
    constexpr std::uint32_t kNotesPerSecond = 4;
    // A pentatonic scale never clashes, whatever the seed picks.
    constexpr double kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const std::size_t count = std::size_t{kRate} * seconds;
    // Whole samples only: 11025 / 4 gives 2756.
    const std::size_t note_length = kRate / kNotesPerSecond;
    const double root_hz = 196.0 * std::pow(2.0, static_cast<double>(seed % 5u) / 12.0);
    Noise noise{seed + 17u};
    std::vector<std::int16_t> samples(count);
    double melody_phase = 0.0, bass_phase = 0.0, melody_hz = root_hz;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t in_note = i % note_length;
        if (in_note == 0) {
            // Next() stays below 1, so the product stays below 7.998 and the step within the eight
            // entries of kScale. Sample 0 already picks a note.
            const auto step = static_cast<std::size_t>((noise.Next() + 1.0) * 3.999);
            melody_hz = root_hz * 2.0 * std::pow(2.0, kScale[step] / 12.0);
        }
        const std::size_t bar = i / (note_length * 8);
        // The bass changes every eight notes, cycling through scale entries 0, 3, 2 and 1, which
        // are 0, 7, 4 and 2 semitones above its root.
        const double bass_hz = root_hz / 2.0 * std::pow(2.0, kScale[(bar * 3) % 4] / 12.0);
        melody_phase += 2.0 * std::numbers::pi * melody_hz / kRate;
        bass_phase += 2.0 * std::numbers::pi * bass_hz / kRate;
        const double envelope = std::exp(-3.0 * static_cast<double>(in_note) / static_cast<double>(note_length));
        // The two weights add up to 0.6, so the mix never reaches the clamp.
        samples[i] = ToSample(0.35 * envelope * std::sin(melody_phase) + 0.25 * std::sin(bass_phase));
    }
    return WriteWav({kRate, 1, 8}, samples);
}
