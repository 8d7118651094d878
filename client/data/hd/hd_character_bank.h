// An HD package (a `.dat` archive of HDM models and a few registry entries) opened as a bank: which model belongs to
// which look, the salon heads, the native head rig, and a bounded cache of the models read so far.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/data/archives/dat_archive.h"
#include "client/data/hd/hd_model.h"

// Model letters by letter index: the first character of a model file's name.
inline constexpr char kHdModelLetters[] = "BCWSAFDMHRE";
inline constexpr int kHdLastLookLetter = 6;     // B, C, W, S, A, F, D are named by LOOKS.BIN
inline constexpr int kHdCostumeLetter = 1;      // C, the only letter of a mode-3 look
inline constexpr int kHdMountLetter = 7;        // M: built by the renderer from MOUNT.EPF, never read as a file
inline constexpr int kHdFaceLetter = 8;         // H
inline constexpr int kHdHairLetter = 9;         // R
inline constexpr int kHdExpressionLetter = 10;  // E: the second model of a salon face
inline constexpr std::uint8_t kHdNoModel = 255;

inline constexpr std::uint32_t kHdMaxLookRecords = 65536;
inline constexpr std::uint8_t kHdMaxLookSlot = 5;
inline constexpr std::uint32_t kHdMaxLook = 9999;
inline constexpr std::uint32_t kHdMaxSalonRecords = 256;
inline constexpr std::uint16_t kHdFirstSalonLook = 106;
inline constexpr std::uint16_t kHdLastSalonLook = 255;
inline constexpr std::uint16_t kHdSalonFaceCount = 39;
inline constexpr std::uint16_t kHdSalonHairCount = 174;
inline constexpr std::size_t kHdRigAnchorCount = 8;
inline constexpr std::uint32_t kHdRigGroupCount = 63;
inline constexpr std::uint32_t kHdRigMaxGroupRecords = 255;
inline constexpr float kHdRigMaxValue = 256.0f;

inline constexpr std::size_t kHdModelCacheMaxModels = 96;
inline constexpr std::uint64_t kHdModelCacheMaxBytes = 96ull * 1024 * 1024;

// What LOOKS.BIN says of one (slot, look).
struct HdLookModel {
    std::uint8_t letter = kHdNoModel;  // letter index, kHdNoModel when the look has no model
    std::uint32_t number = 0;
    bool mode3 = false;
};

// The HD face and hair that stand in for a classic face.
struct HdSalonLook {
    std::uint8_t face = 0;
    std::uint8_t hair = 0;
};

struct HdRigRecord {
    std::uint32_t part = 0;  // 0..3; the drawing code reads it as a direction
    float x = 0.0f;
    float y = 0.0f;
};

// NHEAD.BIN: eight anchors (the drawing code reads them as two sets of four, one per direction) and one list of
// records per pose row.
struct HdHeadRig {
    bool present = false;
    std::array<HdPoint, kHdRigAnchorCount> anchors{};
    std::array<std::vector<HdRigRecord>, kHdRigGroupCount> groups;
};

// One use of a frame texture: its stamp and where it lies. The renderer appends one at every creation or hit,
// so the list runs in stamp order; a use whose texture has gone or was used again since is stale.
struct HdTextureUse {
    std::uint64_t stamp = 0;
    std::uint64_t model_key = 0;    // in the model cache
    std::uint64_t texture_key = 0;  // in the model's frame textures
};

struct HdTextureUseOrder {
    std::vector<HdTextureUse> uses;
    std::size_t head = 0;            // uses before it were taken by evictions
    std::size_t compacted_size = 0;  // live uses left by the last compaction
};

// Embedded in the world view and never copied. Model pointers stay valid until the model is evicted or the bank
// is cleared or loaded again.
struct HdCharacterBank {
    DatArchive package;
    bool loaded = false;              // only after a complete, successful load
    std::uint64_t use_counter = 0;    // stamps every use of a model or frame texture; survives a clear
    std::uint64_t texture_bytes = 0;  // total size of the frame textures of the cached models
    HdTextureUseOrder texture_order;  // the frame textures oldest first, for the renderer's budget
    std::uint64_t frame_counter = 0;  // counts the trims
    std::uint64_t models_loaded = 0;  // model files read from the package since the load
    std::uint64_t model_bytes = 0;    // total file size of the cached models
    HdHeadRig head_rig;
    std::map<std::uint64_t, HdLookModel> look_map;  // key: MakeHdLookKey; ordered, so validation is repeatable
    std::map<std::uint16_t, HdSalonLook> salon_map;
    std::uint32_t salon_face_count = 0;  // from SALON2.BIN, 0 without it
    std::uint32_t salon_hair_count = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<HdModel>> model_cache;  // key: MakeHdModelKey
    std::unordered_set<std::uint64_t> failed_models;

    HdCharacterBank() = default;
    HdCharacterBank(const HdCharacterBank&) = delete;
    HdCharacterBank& operator=(const HdCharacterBank&) = delete;
    HdCharacterBank(HdCharacterBank&&) = default;
    HdCharacterBank& operator=(HdCharacterBank&&) = default;
};

inline std::uint64_t MakeHdLookKey(std::uint8_t slot, std::uint32_t look) {
    return (std::uint64_t{slot} << 32) | look;
}
inline std::uint64_t MakeHdModelKey(std::uint8_t letter, std::uint32_t number) {
    return (std::uint64_t{letter} << 32) | number;
}

// "B00012.HDM" for letter index 0 and model 12; empty for a letter index outside 0..10.
std::string HdModelFileName(int letter, std::uint32_t number);

// The registry entries, each read from its bytes into the bank's fields as it goes (what was read before a
// failure stays). `package` answers which model files exist.
bool ParseHdLooksEntry(std::span<const std::uint8_t> bytes, const DatArchive& package,
                       std::map<std::uint64_t, HdLookModel>& looks, std::string& error);
bool ParseHdSalonEntry(std::span<const std::uint8_t> bytes, const DatArchive& package,
                       std::map<std::uint16_t, HdSalonLook>& salon, std::string& error);
bool ParseHdSalonCatalogEntry(std::span<const std::uint8_t> bytes, const DatArchive& package, std::uint32_t& face_count,
                              std::uint32_t& hair_count, std::string& error);
bool ParseHdHeadRigEntry(std::span<const std::uint8_t> bytes, HdHeadRig& rig, std::string& error);

// Clears the bank, opens the package and reads its registries; the model files are only checked to exist.
bool LoadHdCharacterBank(HdCharacterBank& bank, const std::filesystem::path& path, std::string& error);

// The model from the cache, or read from the package on a miss; none for a bank that is not loaded, the mount
// letter (7), a letter index above 10, and a model that failed once (never read again). Stamps the model.
HdModel* GetHdModel(HdCharacterBank& bank, int letter, std::uint32_t number);

// Marks a model as used now: it cannot be evicted by the next trim.
void StampHdModel(HdCharacterBank& bank, HdModel& model);

// Puts a model the caller built into the cache under `key`, counts it as loaded and stamps it.
HdModel* AddHdModelToCache(HdCharacterBank& bank, std::uint64_t key, std::unique_ptr<HdModel> model);

// One trim, once per frame: evicts the least recently used models that were not used since the previous trim,
// until at most 96 models and 96 MiB of model files remain (or nothing more may be evicted).
void EvictHdModels(HdCharacterBank& bank);

// Empties the bank (frame textures destroyed) and closes its package; the use counter keeps running.
void ClearHdCharacterBank(HdCharacterBank& bank);

// Loads every model that the registries name; false as soon as one cannot be loaded, or when there is none.
bool ValidateHdCharacterBank(HdCharacterBank& bank, std::uint64_t& models, std::uint64_t& frames,
                             std::uint64_t& animated_palettes);

// Loads up to 64 look models twice with a trim between the passes; true when the second pass read nothing from
// the package (needs more than 24 distinct models).
bool BenchmarkHdCharacterBank(HdCharacterBank& bank, std::uint64_t& distinct, std::uint64_t& second_pass_loads);
