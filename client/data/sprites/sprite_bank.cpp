/*
 * Checks and stores the parts of a sprite bank and decodes single frames from it. BuildSpriteBank
 * comes first and fixes the frame count that the decoders test against; frames are then decoded
 * from the stored bytes at each call, without caching. An empty or failed bank has frame count 0,
 * so both decoders refuse every frame.
 */
#include "client/data/sprites/sprite_bank.h"

#include "client/data/sprites/epf_frame.h"
#include "common/byte_order.h"

void InitSpriteBank(SpriteBank& bank) {
    bank = SpriteBank{};
}

bool BuildSpriteBank(SpriteBank& bank, std::vector<std::uint8_t> epf_bytes, std::vector<Palette> palettes,
                     std::vector<std::uint16_t> frame_palettes, std::string& error,
                     std::vector<PaletteCycleRanges> cycle_ranges) {
    // Cleared before any check, so a failed build does not leave the previous contents behind.
    InitSpriteBank(bank);
    if (epf_bytes.size() < kEpfHeaderSize || palettes.empty()) {
        error = "Data EPF atau PAL kosong.";
        return false;
    }
    const std::uint64_t count = GetEpfFrameCount(epf_bytes);
    // The table offset at byte 8 counts from the end of the header: an offset of 1000 puts the
    // table at 1012. The sum is made in 64 bits, since a large 32-bit offset would otherwise wrap
    // and pass the size check.
    const std::uint64_t table_at = kEpfHeaderSize + std::uint64_t{ReadLe32(epf_bytes.data() + 8)};
    if (count == 0 || table_at + kEpfFrameRecordSize * count > epf_bytes.size()) {
        error = "Daftar frame EPF tidak valid.";
        return false;
    }
    // Missing lists become empty and surplus ones are dropped. This must precede the move of
    // `palettes`, whose size it reads.
    cycle_ranges.resize(palettes.size());
    bank.epf_bytes = std::move(epf_bytes);
    bank.palettes = std::move(palettes);
    bank.cycle_ranges = std::move(cycle_ranges);
    bank.frame_palettes = std::move(frame_palettes);
    bank.frame_count = count;
    return true;
}

bool DecodeBankFrame(const SpriteBank& bank, std::uint64_t frame, std::uint64_t palette, std::uint8_t palette_shift,
                     std::uint64_t cycle_phase, ArgbImage& out, std::string& error, bool crop) {
    if (frame >= bank.frame_count || bank.palettes.empty()) {
        InitArgbImage(out);
        error = "Indeks frame EPF di luar batas.";
        return false;
    }
    // Replaced before the ranges are looked up, so colours and ranges come from the same palette.
    if (palette >= bank.palettes.size()) palette = 0;
    const PaletteCycleRanges* ranges = palette < bank.cycle_ranges.size() ? &bank.cycle_ranges[palette] : nullptr;
    return DecodeEpfFrame(bank.epf_bytes, frame, bank.palettes[palette], out, error, palette_shift, crop, ranges,
                          cycle_phase);
}

bool DecodeEpfFrameGrayscale(const SpriteBank& bank, std::uint64_t frame, ArgbImage& out, std::string& error) {
    if (frame >= bank.frame_count) {
        InitArgbImage(out);
        error = "Indeks frame EPF di luar batas.";
        return false;
    }
    return DecodeEpfFrameGrayscale(bank.epf_bytes, frame, out, error);
}

std::uint64_t GetPaletteCyclePeriod(const SpriteBank& bank, std::uint64_t palette) {
    // With period 1 GetPaletteCyclePhase gives 0, so nothing rotates.
    if (palette >= bank.cycle_ranges.size()) return 1;
    return GetCycleRangesPeriod(bank.cycle_ranges[palette]);
}
