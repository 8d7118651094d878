// Writes the registry entries of an HD package (LOOKS.BIN, SALON.BIN, SALON2.BIN, NHEAD.BIN), the mirrors of the
// HD character bank's readers. Values are written as given, so that tests can also make entries the reader refuses.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/hd/hd_character_bank.h"

struct HdLookRecord {
    std::uint8_t slot = 0;
    std::uint8_t letter = 0;  // letter index
    std::uint16_t mode = 1;   // 0 no model, 1 model, 3 model with the mode-3 flag
    std::uint32_t look = 0;
    std::uint32_t number = 0;
};

struct HdSalonRecord {
    std::uint16_t look = 0;
    std::uint8_t face = 0;
    std::uint8_t hair = 0;
};

std::vector<std::uint8_t> WriteHdLooks(const std::vector<HdLookRecord>& records);
std::vector<std::uint8_t> WriteHdSalon(const std::vector<HdSalonRecord>& records);
std::vector<std::uint8_t> WriteHdSalonCatalog(std::uint16_t face_count = kHdSalonFaceCount,
                                              std::uint16_t hair_count = kHdSalonHairCount);
// The rig's `present` flag is not stored; every group is written with its own count.
std::vector<std::uint8_t> WriteHdHeadRig(const HdHeadRig& rig);
