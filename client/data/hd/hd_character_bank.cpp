/*
 * Opens a package, checks its registry entries against the model files it holds, and hands out
 * parsed models on demand from a budgeted cache. Loading starts from a cleared bank and sets the
 * loaded flag last, so model requests get nothing from a bank whose load failed partway. A request
 * tries the cache first, then reads and parses the entry, and remembers a failure until the next
 * clear. Adding, evicting and clearing keep the byte totals in step with the cache. Two counters
 * drive eviction: the use stamp orders models by age, and the frame counter, advanced by each
 * trim, shields those in current use.
 */
#include "client/data/hd/hd_character_bank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "client/data/archives/bounded_entry.h"
#include "common/byte_order.h"

namespace {

constexpr const char* kBadLookRegistry = "Invalid HD look registry.";
constexpr const char* kBadRegistrySize = "Invalid HD registry size.";
constexpr const char* kBadLookRecord = "Invalid or duplicate HD appearance mapping.";
constexpr const char* kMissingLookModel = "HD model package is missing.";
constexpr const char* kBadSalonRegistry = "Invalid salon look registry.";
constexpr const char* kBadSalonLook = "Invalid or incomplete salon look.";
constexpr const char* kBadSalonCatalog = "Invalid independent salon catalog.";
constexpr const char* kMissingFace = "Missing salon face model.";
constexpr const char* kMissingHair = "Missing salon hair model.";
constexpr const char* kBadHeadRig = "Invalid native head rig.";

constexpr std::size_t kRegistryHeadSize = 8;
constexpr std::size_t kLookRecordSize = 12;
constexpr std::size_t kSalonRecordSize = 4;
// Four magic bytes, a 32-bit group count, then two floats per anchor: 8 + 8 * 8 = 72 bytes.
constexpr std::size_t kRigHeadSize = 8 + 8 * kHdRigAnchorCount;
constexpr std::size_t kRigRecordSize = 12;
// The 64-bit operand keeps the product from being computed in a narrower size_t. The limit comes
// to 8 + 12 * 65536 = 786440 bytes.
constexpr std::uint64_t kMaxLooksEntrySize = kRegistryHeadSize + kLookRecordSize * std::uint64_t{kHdMaxLookRecords};
constexpr std::uint64_t kMaxSalonEntrySize = kRegistryHeadSize + kSalonRecordSize * kHdMaxSalonRecords;
// Each group is a 4-byte count and at most 255 records of 12 bytes, so the limit is 72 + 63 * (4 +
// 3060) = 193104 bytes.
constexpr std::uint64_t kMaxRigEntrySize =
    kRigHeadSize + kHdRigGroupCount * (4 + kRigRecordSize * std::uint64_t{kHdRigMaxGroupRecords});
// Below the cache's limit of 96 models, so one benchmark pass cannot exceed the model count by
// itself.
constexpr std::size_t kBenchmarkMaxModels = 64;
constexpr std::size_t kBenchmarkMinModels = 25;

// The array bound of 5 admits four characters and the closing NUL; the NUL is not compared.
bool HasBankMagic(std::span<const std::uint8_t> bytes, const char (&magic)[5]) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0;
}

bool HasModelFile(const DatArchive& package, int letter, std::uint32_t number) {
    return HasDatEntry(package, HdModelFileName(letter, number));
}

float ReadLeFloat(const std::uint8_t* p) {
    return std::bit_cast<float>(ReadLe32(p));
}

// The finite test rejects NaN and infinities; the bounds -256 and 256 are themselves accepted.
bool IsValidRigValue(float value) {
    return std::isfinite(value) && std::fabs(value) <= kHdRigMaxValue;
}

// This registry is mandatory: a missing entry is an error here, unlike those read through
// ReadOptional.
bool ReadLooks(HdCharacterBank& bank, std::string& error) {
    std::vector<std::uint8_t> bytes;
    switch (ReadBoundedDatEntry(bank.package, "LOOKS.BIN", kMaxLooksEntrySize, bytes)) {
        case BoundedEntryRead::Ok:
            return ParseHdLooksEntry(bytes, bank.package, bank.look_map, error);
        case BoundedEntryRead::TooLarge:
            // An oversized entry is not parsed, so its first four bytes are fetched separately to
            // tell a look registry with too many bytes from an entry of another kind.
            error = HasBankMagic(ReadDatEntryHead(bank.package, "LOOKS.BIN", 4), "HDL2") ? kBadRegistrySize
                                                                                         : kBadLookRegistry;
            return false;
        case BoundedEntryRead::Missing:
        case BoundedEntryRead::Failed:
            break;
    }
    error = kBadLookRegistry;
    return false;
}

// An optional registry: true when it is absent or parses.
template <typename Parse>
bool ReadOptional(const DatArchive& package, std::string_view name, std::uint64_t limit, const char* bad_text,
                  std::string& error, Parse parse) {
    // The reader's text covers only an entry that could not be read within the limit. Once the
    // bytes are there, the parser decides the result and sets its own error.
    std::vector<std::uint8_t> bytes;
    switch (ReadBoundedDatEntry(package, name, limit, bytes)) {
        case BoundedEntryRead::Missing:
            return true;
        case BoundedEntryRead::Ok:
            return parse(bytes);
        case BoundedEntryRead::TooLarge:
        case BoundedEntryRead::Failed:
            break;
    }
    error = bad_text;
    return false;
}

void EvictModel(HdCharacterBank& bank, std::uint64_t key) {
    auto it = bank.model_cache.find(key);
    if (it == bank.model_cache.end()) return;
    HdModel& model = *it->second;
    // Both totals are unsigned, so each subtraction is capped at the current total and stops at
    // zero instead of wrapping to a huge value that would keep the bank over budget.
    bank.model_bytes -= std::min(bank.model_bytes, model.file_size);
    bank.texture_bytes -= std::min(bank.texture_bytes, DestroyHdModelTextures(model));
    // The erase frees the model and ends the life of the reference above, so the sizes and
    // textures have to be dealt with before it.
    bank.model_cache.erase(it);
}

// Exactly 96 models or exactly 96 MiB is still within budget; either limit alone can put the bank
// over it.
bool OverBudget(const HdCharacterBank& bank) {
    return bank.model_cache.size() > kHdModelCacheMaxModels || bank.model_bytes > kHdModelCacheMaxBytes;
}

// Distinct keys in first-seen order.
struct KeyList {
    std::vector<std::uint64_t> keys;
    std::unordered_set<std::uint64_t> seen;
    void Add(int letter, std::uint32_t number) {
        const std::uint64_t key = MakeHdModelKey(static_cast<std::uint8_t>(letter), number);
        if (seen.insert(key).second) keys.push_back(key);
    }
};

// Undoes MakeHdModelKey: the high half is the letter index and the low 32 bits are the number, so
// 0x800000005 becomes letter 8, number 5.
HdModel* GetHdModelByKey(HdCharacterBank& bank, std::uint64_t key) {
    return GetHdModel(bank, static_cast<int>(key >> 32), static_cast<std::uint32_t>(key));
}

}  // namespace

std::string HdModelFileName(int letter, std::uint32_t number) {
    // The bounds check protects the index into the letter table. Five digits are a minimum width,
    // so 123456 is written in full; even a ten-digit number needs only 16 bytes with the NUL.
    if (letter < 0 || letter > kHdExpressionLetter) return {};
    char name[32];
    std::snprintf(name, sizeof name, "%c%05u.HDM", kHdModelLetters[letter], number);
    return name;
}

bool ParseHdLooksEntry(std::span<const std::uint8_t> bytes, const DatArchive& package,
                       std::map<std::uint64_t, HdLookModel>& looks, std::string& error) {
    if (bytes.size() < kRegistryHeadSize || !HasBankMagic(bytes, "HDL2")) {
        error = kBadLookRegistry;
        return false;
    }
    const std::uint32_t count = ReadLe32(bytes.data() + 4);
    // The size must match exactly, so neither a cut-off record nor trailing bytes pass: two
    // records need 8 + 2 * 12 = 32 bytes. This also keeps every record read below in bounds.
    if (count > kHdMaxLookRecords || bytes.size() != kRegistryHeadSize + kLookRecordSize * std::uint64_t{count}) {
        error = kBadRegistrySize;
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = bytes.data() + kRegistryHeadSize + i * kLookRecordSize;
        const std::uint8_t slot = p[0];
        const std::uint8_t letter = p[1];
        const std::uint16_t mode = ReadLe16(p + 2);
        const std::uint32_t look = ReadLe32(p + 4);
        const std::uint32_t number = ReadLe32(p + 8);
        const bool has_model = mode == 1 || mode == 3;
        // Mode 0 says the look has no model, so its letter and number go unchecked. Mode 1 takes
        // letters 0 to 6, and mode 3 only slot 0 with letter 1.
        const bool valid = slot <= kHdMaxLookSlot && look <= kHdMaxLook &&
                           (mode == 0 || (has_model && letter <= kHdLastLookLetter &&
                                          (mode != 3 || (slot == 0 && letter == kHdCostumeLetter))));
        const std::uint64_t key = MakeHdLookKey(slot, look);
        // The same look number may occur once in each slot, because the slot is part of the key.
        // Checking validity first also means the file test below sees only letters in range.
        if (!valid || looks.contains(key)) {
            error = kBadLookRecord;
            return false;
        }
        if (has_model && !HasModelFile(package, letter, number)) {
            error = kMissingLookModel;
            return false;
        }
        // A look without a model is still stored, with the letter 255, so it stays distinct from a
        // look that the registry does not mention.
        looks.emplace(key, HdLookModel{has_model ? letter : kHdNoModel, number, mode == 3});
    }
    return true;
}

bool ParseHdSalonEntry(std::span<const std::uint8_t> bytes, const DatArchive& package,
                       std::map<std::uint16_t, HdSalonLook>& salon, std::string& error) {
    // The count is read only when the header is complete; a shorter entry gets 0 here and is
    // rejected by the size test that follows.
    const std::uint32_t count = bytes.size() >= kRegistryHeadSize ? ReadLe32(bytes.data() + 4) : 0;
    if (bytes.size() < kRegistryHeadSize || !HasBankMagic(bytes, "SLC1") || count > kHdMaxSalonRecords ||
        bytes.size() != kRegistryHeadSize + kSalonRecordSize * std::uint64_t{count}) {
        error = kBadSalonRegistry;
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = bytes.data() + kRegistryHeadSize + i * kSalonRecordSize;
        const std::uint16_t look = ReadLe16(p);
        const HdSalonLook head{p[2], p[3]};
        // A face needs two files and a hair one: face 3 with hair 12 requires H00003.HDM,
        // E00003.HDM and R00012.HDM.
        if (look < kHdFirstSalonLook || look > kHdLastSalonLook || salon.contains(look) ||
            !HasModelFile(package, kHdFaceLetter, head.face) ||
            !HasModelFile(package, kHdExpressionLetter, head.face) ||
            !HasModelFile(package, kHdHairLetter, head.hair)) {
            error = kBadSalonLook;
            return false;
        }
        salon.emplace(look, head);
    }
    return true;
}

bool ParseHdSalonCatalogEntry(std::span<const std::uint8_t> bytes, const DatArchive& package, std::uint32_t& face_count,
                              std::uint32_t& hair_count, std::string& error) {
    // The entry is just the magic and two 16-bit counts, which must equal the built-in 39 and 174.
    // It lists no models; their numbers run from 0 without gaps.
    if (bytes.size() != 8 || !HasBankMagic(bytes, "SLC2") || ReadLe16(bytes.data() + 4) != kHdSalonFaceCount ||
        ReadLe16(bytes.data() + 6) != kHdSalonHairCount) {
        error = kBadSalonCatalog;
        return false;
    }
    // The counts are set before the files are checked, so they remain set after a failure; the
    // caller must go by the return value.
    face_count = kHdSalonFaceCount;
    hair_count = kHdSalonHairCount;
    for (std::uint32_t face = 0; face < face_count; ++face) {
        if (!HasModelFile(package, kHdFaceLetter, face) || !HasModelFile(package, kHdExpressionLetter, face)) {
            error = kMissingFace;
            return false;
        }
    }
    for (std::uint32_t hair = 0; hair < hair_count; ++hair) {
        if (!HasModelFile(package, kHdHairLetter, hair)) {
            error = kMissingHair;
            return false;
        }
    }
    return true;
}

namespace {

bool ReadHeadRig(std::span<const std::uint8_t> bytes, HdHeadRig& read) {
    if (bytes.size() < kRigHeadSize || !HasBankMagic(bytes, "NHR1") || ReadLe32(bytes.data() + 4) != kHdRigGroupCount) {
        return false;
    }
    for (std::size_t i = 0; i < kHdRigAnchorCount; ++i) {
        // Anchor i has x at 8 + 8 * i and y four bytes later, so anchor 1 is read from offsets 16
        // and 20.
        read.anchors[i] = {ReadLeFloat(bytes.data() + 8 + 8 * i), ReadLeFloat(bytes.data() + 12 + 8 * i)};
        if (!IsValidRigValue(read.anchors[i].x) || !IsValidRigValue(read.anchors[i].y)) return false;
    }
    std::size_t at = kRigHeadSize;
    for (std::vector<HdRigRecord>& group : read.groups) {
        // The offset never passes the end, since each advance follows a size check, so this
        // unsigned subtraction cannot wrap.
        if (bytes.size() - at < 4) return false;
        const std::uint32_t count = ReadLe32(bytes.data() + at);
        at += 4;
        // Empty groups are refused. The count is capped before it is multiplied, giving at most
        // 3060 bytes, and the whole group must fit before any storage is sized or record read.
        if (count < 1 || count > kHdRigMaxGroupRecords || count * kRigRecordSize > bytes.size() - at) return false;
        group.resize(count);
        for (HdRigRecord& record : group) {
            const std::uint8_t* p = bytes.data() + at;
            record = {ReadLe32(p), ReadLeFloat(p + 4), ReadLeFloat(p + 8)};
            if (record.part > 3 || !IsValidRigValue(record.x) || !IsValidRigValue(record.y)) return false;
            at += kRigRecordSize;
        }
    }
    // Bytes left after the last group make the entry invalid.
    return at == bytes.size();
}

}  // namespace

bool ParseHdHeadRigEntry(std::span<const std::uint8_t> bytes, HdHeadRig& rig, std::string& error) {
    // Parsing goes into a local rig, so the caller's rig is replaced only by a complete one and is
    // untouched on failure.
    HdHeadRig read;
    if (!ReadHeadRig(bytes, read)) {
        error = kBadHeadRig;
        return false;
    }
    read.present = true;
    rig = std::move(read);
    return true;
}

bool LoadHdCharacterBank(HdCharacterBank& bank, const std::filesystem::path& path, std::string& error) {
    // The old contents go before the new package is opened, so a failed load does not bring the
    // previous bank back.
    ClearHdCharacterBank(bank);
    if (!OpenDatArchive(bank.package, path, error)) return false;
    if (!ReadLooks(bank, error)) return false;
    const DatArchive& package = bank.package;
    // The three entries from here on may be absent, which leaves their fields at the cleared
    // values; one that is present but invalid fails the whole load.
    if (!ReadOptional(package, "SALON.BIN", kMaxSalonEntrySize, kBadSalonRegistry, error,
                      [&](std::span<const std::uint8_t> bytes) {
                          return ParseHdSalonEntry(bytes, package, bank.salon_map, error);
                      })) {
        return false;
    }
    if (!ReadOptional(package, "SALON2.BIN", 8, kBadSalonCatalog, error, [&](std::span<const std::uint8_t> bytes) {
            return ParseHdSalonCatalogEntry(bytes, package, bank.salon_face_count, bank.salon_hair_count, error);
        })) {
        return false;
    }
    if (!ReadOptional(
            package, "NHEAD.BIN", kMaxRigEntrySize, kBadHeadRig, error,
            [&](std::span<const std::uint8_t> bytes) { return ParseHdHeadRigEntry(bytes, bank.head_rig, error); })) {
        return false;
    }
    // Set last because GetHdModel refuses to work without it, which keeps a partly filled bank
    // from serving models.
    bank.loaded = true;
    return true;
}

void StampHdModel(HdCharacterBank& bank, HdModel& model) {
    // Incrementing first gives every use its own stamp, and a higher stamp means a later use.
    model.use_stamp = ++bank.use_counter;
    model.last_use_frame = bank.frame_counter;
}

HdModel* AddHdModelToCache(HdCharacterBank& bank, std::uint64_t key, std::unique_ptr<HdModel> model) {
    // An older model under this key must leave first: emplace would not replace it, and its file
    // size would stay in the total.
    EvictModel(bank, key);
    // Taken before ownership moves into the map. The model itself stays where it is on the heap,
    // so the pointer survives later insertions and rehashing.
    HdModel* stored = model.get();
    stored->cache_key = key;
    // The budget is not enforced here, so the cache may exceed it until the next trim.
    bank.model_bytes += stored->file_size;
    ++bank.models_loaded;
    StampHdModel(bank, *stored);
    bank.model_cache.emplace(key, std::move(model));
    return stored;
}

HdModel* GetHdModel(HdCharacterBank& bank, int letter, std::uint32_t number) {
    if (!bank.loaded || letter < 0 || letter == kHdMountLetter || letter > kHdExpressionLetter) return nullptr;
    const std::uint64_t key = MakeHdModelKey(static_cast<std::uint8_t>(letter), number);
    if (bank.failed_models.contains(key)) return nullptr;
    if (auto it = bank.model_cache.find(key); it != bank.model_cache.end()) {
        StampHdModel(bank, *it->second);
        return it->second.get();
    }
    std::vector<std::uint8_t> bytes;
    auto model = std::make_unique<HdModel>();
    std::string error;
    // Parsing is attempted only after a successful read. On either failure the half-built model is
    // dropped and its error text is not passed on.
    if (ReadBoundedDatEntry(bank.package, HdModelFileName(letter, number), kHdModelMaxFileSize, bytes) !=
            BoundedEntryRead::Ok ||
        !ParseHdm2Model(bytes, *model, error)) {
        // Remembered, so that a missing or broken model costs one read per run, not one per frame.
        bank.failed_models.insert(key);
        return nullptr;
    }
    return AddHdModelToCache(bank, key, std::move(model));
}

void EvictHdModels(HdCharacterBank& bank) {
    // Advances even when nothing needs evicting, because the ages of the models are measured in
    // trims.
    ++bank.frame_counter;
    if (!OverBudget(bank)) return;
    // Models used since the previous trim are on screen now and stay, whatever the budget.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> idle;  // (use stamp, key)
    for (const auto& [key, model] : bank.model_cache) {
        // A model used at count 5 is kept by the trim that makes it 6 (5 + 1 < 6 is false) and
        // becomes idle at the one that makes it 7. Candidates are collected first because evicting
        // erases from the map being walked.
        if (model->last_use_frame + 1 < bank.frame_counter) idle.emplace_back(model->use_stamp, key);
    }
    // Pairs compare by stamp first, so the least recently used model comes first.
    std::sort(idle.begin(), idle.end());
    for (const auto& [stamp, key] : idle) {
        // Tested before each eviction, so no more models go than the budget demands. If the idle
        // list runs out first, the bank stays over budget.
        if (!OverBudget(bank)) break;
        EvictModel(bank, key);
    }
}

void ClearHdCharacterBank(HdCharacterBank& bank) {
    // Textures are destroyed while the models still exist; clearing the map then frees the models.
    // The use counter is deliberately absent from the resets below, so stamps keep rising across
    // loads.
    for (auto& [key, model] : bank.model_cache) DestroyHdModelTextures(*model);
    bank.model_cache.clear();
    bank.failed_models.clear();
    bank.look_map.clear();
    bank.salon_map.clear();
    bank.head_rig = HdHeadRig{};
    bank.texture_bytes = 0;
    bank.texture_order = HdTextureUseOrder{};
    bank.frame_counter = 0;
    bank.models_loaded = 0;
    bank.model_bytes = 0;
    bank.salon_face_count = 0;
    bank.salon_hair_count = 0;
    bank.loaded = false;
    DestroyDatArchive(bank.package);
}

bool ValidateHdCharacterBank(HdCharacterBank& bank, std::uint64_t& models, std::uint64_t& frames,
                             std::uint64_t& animated_palettes) {
    models = frames = animated_palettes = 0;
    KeyList list;
    for (const auto& [look, entry] : bank.look_map) {
        // Skips looks stored without a model, whose letter is 255.
        if (entry.letter <= kHdLastLookLetter) list.Add(entry.letter, entry.number);
    }
    for (const auto& [look, head] : bank.salon_map) {
        list.Add(kHdFaceLetter, head.face);
        list.Add(kHdHairLetter, head.hair);
        list.Add(kHdExpressionLetter, head.face);
    }
    // Faces and hairs already listed by the salon looks are dropped by the key list, so each model
    // is counted once.
    for (std::uint32_t n = 0; n < bank.salon_face_count; ++n) {
        list.Add(kHdFaceLetter, n);
        list.Add(kHdExpressionLetter, n);
    }
    for (std::uint32_t n = 0; n < bank.salon_hair_count; ++n) list.Add(kHdHairLetter, n);

    for (std::uint64_t key : list.keys) {
        // No trim runs inside this loop, so validating a large package can take the cache past its
        // budget. On failure the totals cover the models before the failing one.
        const HdModel* model = GetHdModelByKey(bank, key);
        if (!model) return false;
        ++models;
        frames += model->sprites.frame_count;
        // Only palette 0 is examined; a cycle period of 1 or less does not count as animated.
        if (GetPaletteCyclePeriod(model->sprites, 0) > 1) ++animated_palettes;
    }
    return models > 0;
}

bool BenchmarkHdCharacterBank(HdCharacterBank& bank, std::uint64_t& distinct, std::uint64_t& second_pass_loads) {
    second_pass_loads = 0;
    KeyList list;
    for (const auto& [look, entry] : bank.look_map) {
        // The limit applies to distinct models, not to looks: many looks sharing one model take up
        // a single place.
        if (list.keys.size() == kBenchmarkMaxModels) break;
        if (entry.letter <= kHdLastLookLetter) list.Add(entry.letter, entry.number);
    }
    distinct = list.keys.size();
    if (distinct < kBenchmarkMinModels) return false;

    // Starts a new frame count, so models left from earlier use can become idle and the first pass
    // stamps its models with the new count.
    EvictHdModels(bank);
    for (std::uint64_t key : list.keys) {
        if (!GetHdModelByKey(bank, key)) return false;
    }
    const std::uint64_t first_pass = bank.models_loaded;
    // Everything the first pass touched was used since the previous trim, so this trim must keep
    // it even when the bank is over budget.
    EvictHdModels(bank);
    for (std::uint64_t key : list.keys) {
        if (!GetHdModelByKey(bank, key)) return false;
    }
    // The load counter moves only when a model enters the cache, so a difference of 0 means the
    // second pass was served entirely from it.
    second_pass_loads = bank.models_loaded - first_pass;
    return second_pass_loads == 0;
}
