// HD character banks: the registry entries of a package, the model cache with its trim, validation and the cache
// benchmark.
#include "client/data/hd/hd_character_bank.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "common/byte_order.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/hd_registry_writer.h"
#include "tools/datakit/hd_sample.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, Bytes>;

// The model is built once and shared, since the tests pack it under hundreds of names. The sample
// maker is checked with EXPECT because ASSERT returns nothing and cannot stand in a lambda that
// returns bytes.
const Bytes& TinyModel() {
    static const Bytes bytes = [] {
        Bytes out;
        std::string error;
        EXPECT_TRUE(MakeSampleHdModel({HdSampleShape::Shield, 0, false}, out, error)) << error;
        return out;
    }();
    return bytes;
}

// Takes the slot and look first, then the letter and number of the model, which is how the cases
// read best; the record itself keeps letter and mode ahead of the look, so the values are
// reordered here.
HdLookRecord Look(std::uint8_t slot, std::uint32_t look, std::uint8_t letter, std::uint32_t number,
                  std::uint16_t mode = 1) {
    return {slot, letter, mode, look, number};
}

// GoogleTest builds a new fixture for each test, so folder, bank and error text start fresh.
// Within a test several packages may be loaded into the same bank one after another, and each load
// then has to replace what the previous one left.
class HdBankTest : public ::testing::Test {
protected:
    TempFolder temp;
    HdCharacterBank bank;
    std::string error;

    // Writes the package and loads it into `bank`.
    bool Load(const Files& files, const std::string& name = "hd.dat") {
        std::vector<DatArchiveFile> entries;
        for (const auto& [entry, bytes] : files) entries.push_back({entry, bytes});
        EXPECT_TRUE(SaveDatArchive(temp / name, entries, error)) << error;
        // Text left from writing the package or from an earlier load must not be mistaken for the
        // result of this load.
        error.clear();
        return LoadHdCharacterBank(bank, temp / name, error);
    }

    // Models differ by name alone and share their bytes, so tests tell them apart by key and never
    // by content.
    static void AddModel(Files& files, int letter, std::uint32_t number) {
        files[HdModelFileName(letter, number)] = TinyModel();
    }

    // LOOKS.BIN naming B00000..B(n-1) for the looks 0..n-1 of slot 0, with their models.
    static Files Bodies(std::uint32_t count) {
        // With a count of 0 this gives an empty but valid registry, the base for packages that are
        // about something else.
        Files files;
        std::vector<HdLookRecord> looks;
        for (std::uint32_t n = 0; n < count; ++n) {
            looks.push_back(Look(0, n, 0, n));
            AddModel(files, 0, n);
        }
        files["LOOKS.BIN"] = WriteHdLooks(looks);
        return files;
    }

    // The salon files: every face (H, E) and hair (R) model, SALON2.BIN and a SALON.BIN of `records`.
    static Files Salon(const std::vector<HdSalonRecord>& records) {
        // LOOKS.BIN has to be there even when only the salon matters, because a package without it
        // is refused.
        Files files = Bodies(0);
        for (std::uint32_t n = 0; n < kHdSalonFaceCount; ++n) {
            AddModel(files, kHdFaceLetter, n);
            AddModel(files, kHdExpressionLetter, n);
        }
        for (std::uint32_t n = 0; n < kHdSalonHairCount; ++n) AddModel(files, kHdHairLetter, n);
        files["SALON.BIN"] = WriteHdSalon(records);
        files["SALON2.BIN"] = WriteHdSalonCatalog();
        return files;
    }
};

// Letter indices 0 to 10 have a file name, and an index outside gives an empty one. Five digits
// are the least, not the most: 12 is padded to 00012, while 123456 keeps its six digits.
TEST(HdModelFileName, LetterAndFiveDigits) {
    EXPECT_EQ(HdModelFileName(0, 12), "B00012.HDM");
    EXPECT_EQ(HdModelFileName(10, 38), "E00038.HDM");
    EXPECT_EQ(HdModelFileName(9, 123456), "R123456.HDM");
    EXPECT_EQ(HdModelFileName(11, 1), "");
    EXPECT_EQ(HdModelFileName(-1, 1), "");
}

TEST_F(HdBankTest, LooksRegistryTable) {
    struct Case {
        const char* name;
        std::vector<HdLookRecord> records;
        std::vector<std::pair<int, std::uint32_t>> models;  // model files the package holds
        const char* text;                                   // nullptr: loads
    };
    const char* kMapping = "Invalid or duplicate HD appearance mapping.";
    // Slots end at 5 and looks at 9999. Mode 3 passes in slot 0 with letter index 1 and is refused
    // in another slot or with letter index 0. Letter 7 names no model and needs mode 0. An exact
    // repeat of a slot and look is refused as well. Where a mapping fault names a model, that file
    // is in the package, so its absence cannot be the cause.
    const std::vector<Case> cases = {
        {"no records", {}, {}, nullptr},
        {"plain and costume models",
         {Look(0, 9999, 0, 4), Look(0, 1, 1, 2, 3), Look(5, 0, 6, 0)},
         {{0, 4}, {1, 2}, {6, 0}},
         nullptr},
        {"letter 7 without a model", {Look(0, 3, 7, 0, 0)}, {}, nullptr},
        {"slot 6", {Look(6, 1, 0, 0)}, {{0, 0}}, kMapping},
        {"look 10000", {Look(0, 10000, 0, 0)}, {{0, 0}}, kMapping},
        {"mode 2", {Look(0, 1, 0, 0, 2)}, {{0, 0}}, kMapping},
        {"mode 3 in slot 1", {Look(1, 1, 1, 0, 3)}, {{1, 0}}, kMapping},
        {"mode 3 with letter B", {Look(0, 1, 0, 0, 3)}, {{0, 0}}, kMapping},
        {"letter 7 with a model", {Look(0, 1, 7, 0)}, {}, kMapping},
        {"same slot and look twice", {Look(2, 5, 2, 1), Look(2, 5, 2, 1)}, {{2, 1}}, kMapping},
        {"model file missing", {Look(0, 1, 0, 0), Look(0, 2, 0, 1)}, {{0, 0}}, "HD model package is missing."},
    };
    for (const Case& c : cases) {
        Files files;
        files["LOOKS.BIN"] = WriteHdLooks(c.records);
        for (const auto& [letter, number] : c.models) AddModel(files, letter, number);
        if (files.size() == 1) files["PAD"] = {0};  // an archive needs an entry besides the registry
        EXPECT_EQ(Load(files), c.text == nullptr) << c.name;
        // The text is compared only when there is one: building a string from a null pointer is
        // undefined.
        if (c.text) {
            EXPECT_EQ(error, c.text) << c.name;
        }
        // The first cases load and the later ones do not, all into the same bank, so this also
        // checks that a refused load takes back the loaded state of the one before.
        EXPECT_EQ(bank.loaded, c.text == nullptr) << c.name;
    }
}

TEST_F(HdBankTest, LooksMapKeepsLetterNumberAndMode) {
    Files files;
    // Look 7 appears in slots 0 and 4 with different models, which works only if the key joins
    // slot and look. The record with letter 7 carries number 44 and no such file is added, so that
    // number must not be looked up.
    files["LOOKS.BIN"] = WriteHdLooks({Look(0, 7, 1, 3, 3), Look(4, 7, 5, 9), Look(0, 8, 7, 44, 0)});
    AddModel(files, 1, 3);
    AddModel(files, 5, 9);
    ASSERT_TRUE(Load(files)) << error;
    ASSERT_EQ(bank.look_map.size(), 3u);
    const HdLookModel costume = bank.look_map.at(MakeHdLookKey(0, 7));
    EXPECT_EQ(costume.letter, 1);
    EXPECT_EQ(costume.number, 3u);
    EXPECT_TRUE(costume.mode3);
    EXPECT_EQ(bank.look_map.at(MakeHdLookKey(4, 7)).letter, 5);
    EXPECT_FALSE(bank.look_map.at(MakeHdLookKey(4, 7)).mode3);
    EXPECT_EQ(bank.look_map.at(MakeHdLookKey(0, 8)).letter, kHdNoModel);
    // The head rig and the salon are optional: a package without their files loads and leaves them
    // marked as absent.
    EXPECT_FALSE(bank.head_rig.present);
    EXPECT_EQ(bank.salon_face_count, 0u);
}

TEST_F(HdBankTest, LooksRegistryHeaderAndSize) {
    struct Case {
        const char* name;
        Bytes looks;  // empty: no LOOKS.BIN at all
        const char* text;
    };
    Bytes one = WriteHdLooks({Look(0, 1, 0, 0)});
    Bytes long_by_one = one;
    long_by_one.push_back(0);
    // A header without records, but with a count one above the maximum, little-endian at offset 4.
    Bytes claims_too_many = WriteHdLooks({});
    WriteLe32(claims_too_many.data() + 4, kHdMaxLookRecords + 1);
    Bytes wrong_magic = one;
    wrong_magic[3] = '1';
    // The header is eight bytes, four of magic and four of count. A file too short for it or with
    // another magic gives the registry text; a count that does not agree with the length or goes
    // beyond the maximum gives the size text.
    const std::vector<Case> cases = {
        {"missing", {}, "Invalid HD look registry."},
        {"7 bytes", Bytes(one.begin(), one.begin() + 7), "Invalid HD look registry."},
        {"wrong magic", wrong_magic, "Invalid HD look registry."},
        {"one byte too many", long_by_one, "Invalid HD registry size."},
        {"count over 65536", claims_too_many, "Invalid HD registry size."},
    };
    for (const Case& c : cases) {
        Files files;
        AddModel(files, 0, 0);
        if (!c.looks.empty()) files["LOOKS.BIN"] = c.looks;
        EXPECT_FALSE(Load(files)) << c.name;
        EXPECT_EQ(error, c.text) << c.name;
    }
}

TEST_F(HdBankTest, OversizedLooksRegistryIsJudgedByItsHeadWithoutBeingRead) {
    // Eight bytes of header and 65537 records of 12 bytes make 786452 bytes. Length and count
    // agree, so the count above the maximum is the one thing left to refuse.
    Bytes big(8 + 12 * std::size_t{kHdMaxLookRecords} + 12, 0);
    std::copy_n("HDL2", 4, big.begin());
    WriteLe32(big.data() + 4, kHdMaxLookRecords + 1);
    Files files;
    files["LOOKS.BIN"] = big;
    EXPECT_FALSE(Load(files));
    EXPECT_EQ(error, "Invalid HD registry size.");
    // Now the magic and the count are both wrong, and the text of the magic wins: it is judged
    // before the size.
    files["LOOKS.BIN"][0] = 'X';
    EXPECT_FALSE(Load(files));
    EXPECT_EQ(error, "Invalid HD look registry.");
}

TEST_F(HdBankTest, PackageThatCannotBeOpenedGivesTheArchiveText) {
    EXPECT_FALSE(LoadHdCharacterBank(bank, temp / "absent.dat", error));
    // The archive reader's own message must come through to the caller; only its fixed beginning
    // is searched for, so whatever else the text holds does not matter.
    EXPECT_NE(error.find("Tidak dapat membuka arsip DAT"), std::string::npos) << error;
    EXPECT_FALSE(bank.loaded);
}

TEST_F(HdBankTest, SalonRegistryTable) {
    // Each case edits a complete, valid salon package, so the edit is the only reason for a
    // refusal. A null text means that the package loads.
    struct Case {
        const char* name;
        std::function<void(Files&)> change;
        const char* text;
    };
    const char* kLook = "Invalid or incomplete salon look.";
    const char* kRegistry = "Invalid salon look registry.";
    const std::vector<Case> cases = {
        {"looks 106 and 255", [](Files&) {}, nullptr},
        {"look 105",
         [](Files& f) {
             f["SALON.BIN"] = WriteHdSalon({{105, 0, 0}});
         },
         kLook},
        {"look 256",
         [](Files& f) {
             f["SALON.BIN"] = WriteHdSalon({{256, 0, 0}});
         },
         kLook},
        {"look twice",
         [](Files& f) {
             f["SALON.BIN"] = WriteHdSalon({{120, 1, 1}, {120, 1, 1}});
         },
         kLook},
        {"face beyond the models",
         [](Files& f) {
             // The faces are numbered 0 to 38, so 39 is the first one beyond them.
             f["SALON.BIN"] = WriteHdSalon({{120, 39, 0}});
         },
         kLook},
        {"second face model missing", [](Files& f) { f.erase(HdModelFileName(kHdExpressionLetter, 5)); }, kLook},
        {"wrong magic", [](Files& f) { f["SALON.BIN"][0] = 'X'; }, kRegistry},
        {"byte after the records", [](Files& f) { f["SALON.BIN"].push_back(0); }, kRegistry},
        {"257 records",
         [](Files& f) {
             // The 257 records also repeat look 106, yet the registry text is expected: the number
             // of records is judged before the records themselves.
             std::vector<HdSalonRecord> records(257, HdSalonRecord{106, 0, 0});
             f["SALON.BIN"] = WriteHdSalon(records);
         },
         kRegistry},
        {"catalog with 40 faces",
         [](Files& f) {
             // The models for a fortieth face are added as well, so the refusal comes from the
             // count in the catalog and not from a missing file.
             f["SALON2.BIN"] = WriteHdSalonCatalog(40, kHdSalonHairCount);
             AddModel(f, kHdFaceLetter, 39);
             AddModel(f, kHdExpressionLetter, 39);
         },
         "Invalid independent salon catalog."},
        {"catalog of 9 bytes", [](Files& f) { f["SALON2.BIN"].push_back(0); }, "Invalid independent salon catalog."},
        {"catalog face missing",
         [](Files& f) {
             // The salon records are emptied first. Otherwise look 255, which uses face 38 and
             // hair 173, would fail with the look text before the catalog's own check of the
             // models was reached.
             f["SALON.BIN"] = WriteHdSalon({});
             f.erase(HdModelFileName(kHdFaceLetter, 38));
         },
         "Missing salon face model."},
        {"catalog hair missing",
         [](Files& f) {
             // Hair 173 is the last of the 174, which shows that the check runs to the end of the
             // range.
             f["SALON.BIN"] = WriteHdSalon({});
             f.erase(HdModelFileName(kHdHairLetter, 173));
         },
         "Missing salon hair model."},
    };
    for (const Case& c : cases) {
        Files files = Salon({{106, 5, 7}, {255, 38, 173}});
        c.change(files);
        EXPECT_EQ(Load(files), c.text == nullptr) << c.name;
        if (c.text) {
            EXPECT_EQ(error, c.text) << c.name;
        }
    }
    // Loading again after the refused cases shows that they leave nothing behind: exactly the two
    // records are in the map.
    ASSERT_TRUE(Load(Salon({{106, 5, 7}, {255, 38, 173}}))) << error;
    EXPECT_EQ(bank.salon_map.size(), 2u);
    EXPECT_EQ(bank.salon_map.at(255).face, 38);
    EXPECT_EQ(bank.salon_map.at(255).hair, 173);
    EXPECT_EQ(bank.salon_face_count, 39u);
    EXPECT_EQ(bank.salon_hair_count, 174u);
}

// Builds a rig on the edge of what is accepted: coordinates of -256 and 256, and group 7 filled to
// its maximum, where its first record stays and copies fill the rest. The index in each anchor's x
// shows on reading back that the anchors kept their order.
HdHeadRig GoodRig() {
    HdHeadRig rig;
    for (std::size_t i = 0; i < rig.anchors.size(); ++i) rig.anchors[i] = {static_cast<float>(i), -256.0f};
    for (std::size_t g = 0; g < rig.groups.size(); ++g) {
        // The part runs through 0 to 3, the values allowed; the table refuses part 4.
        rig.groups[g].push_back({static_cast<std::uint32_t>(g % 4), 256.0f, -0.5f});
    }
    rig.groups[7].resize(kHdRigMaxGroupRecords, HdRigRecord{3, 1.0f, 2.0f});
    return rig;
}

TEST_F(HdBankTest, HeadRigTable) {
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    // A case works at one of two stages: change edits the rig before it is written, for wrong
    // values in a well-formed file, and patch edits the finished bytes, for faults in header or
    // length that the rig cannot express.
    struct Case {
        const char* name;
        std::function<void(HdHeadRig&)> change;
        std::function<void(Bytes&)> patch;
    };
    const std::vector<Case> cases = {
        {"one byte too many", {}, [](Bytes& b) { b.push_back(0); }},
        {"one byte short", {}, [](Bytes& b) { b.pop_back(); }},
        {"group count 0", {}, [](Bytes& b) { WriteLe32(b.data() + 4, 0); }},
        {"wrong magic", {}, [](Bytes& b) { b[3] = '2'; }},
        {"71 bytes", {}, [](Bytes& b) { b.resize(71); }},
        {"empty group", [](HdHeadRig& r) { r.groups[62].clear(); }, {}},
        {"256 records", [](HdHeadRig& r) { r.groups[0].resize(256); }, {}},
        {"part 4", [](HdHeadRig& r) { r.groups[3][0].part = 4; }, {}},
        {"anchor 256.5", [](HdHeadRig& r) { r.anchors[5].y = 256.5f; }, {}},
        {"record not a number", [=](HdHeadRig& r) { r.groups[1][0].x = kNan; }, {}},
        {"infinite anchor", [](HdHeadRig& r) { r.anchors[0].x = std::numeric_limits<float>::infinity(); }, {}},
    };
    for (const Case& c : cases) {
        HdHeadRig rig = GoodRig();
        // Calling an empty std::function throws, so the unused stage has to be skipped.
        if (c.change) c.change(rig);
        Bytes bytes = WriteHdHeadRig(rig);
        if (c.patch) c.patch(bytes);
        // A valid registry with one body surrounds the rig, so that the rig alone can cause the
        // refusal.
        Files files = Bodies(1);
        files["NHEAD.BIN"] = bytes;
        EXPECT_FALSE(Load(files)) << c.name;
        EXPECT_EQ(error, "Invalid native head rig.") << c.name;
    }
    Files files = Bodies(1);
    files["NHEAD.BIN"] = WriteHdHeadRig(GoodRig());
    ASSERT_TRUE(Load(files)) << error;
    EXPECT_TRUE(bank.head_rig.present);
    EXPECT_EQ(bank.head_rig.anchors[6].x, 6.0f);
    EXPECT_EQ(bank.head_rig.groups[7].size(), kHdRigMaxGroupRecords);
    // Group 62 was given part 62 % 4 = 2.
    EXPECT_EQ(bank.head_rig.groups[62][0].part, 2u);
    EXPECT_EQ(bank.head_rig.groups[62][0].x, 256.0f);
}

TEST_F(HdBankTest, ModelsAreReadOnFirstUseAndCached) {
    ASSERT_TRUE(Load(Bodies(2))) << error;
    EXPECT_TRUE(bank.model_cache.empty());  // loading only checks that the files exist
    // The first request reads the file and counts it in models_loaded and model_bytes. The second
    // must return the same pointer without another read, but with a higher use stamp, since the
    // trim picks its victims by that stamp.
    HdModel* first = GetHdModel(bank, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bank.models_loaded, 1u);
    EXPECT_EQ(bank.model_bytes, TinyModel().size());
    EXPECT_EQ(first->file_size, TinyModel().size());
    const std::uint64_t stamp = first->use_stamp;
    EXPECT_EQ(GetHdModel(bank, 0, 1), first);
    EXPECT_EQ(bank.models_loaded, 1u);
    EXPECT_GT(first->use_stamp, stamp);

    // Indices outside the letters must give null and not reach the package.
    EXPECT_EQ(GetHdModel(bank, 11, 0), nullptr);
    EXPECT_EQ(GetHdModel(bank, -1, 0), nullptr);
    // The mount model is built by the renderer and only ever found through its own path.
    AddHdModelToCache(bank, MakeHdModelKey(kHdMountLetter, 0), std::make_unique<HdModel>());
    EXPECT_EQ(GetHdModel(bank, kHdMountLetter, 0), nullptr);
}

TEST_F(HdBankTest, FailedModelIsNeverReadAgain) {
    Files files = Bodies(1);
    // LOOKS.BIN does not name this file, so loading has no reason to look at it. It has the size
    // of a real model, so putting a good one in its place later does not change any entry's
    // length.
    files["B00005.HDM"] = Bytes(TinyModel().size(), 7);  // not a model
    ASSERT_TRUE(Load(files)) << error;
    EXPECT_EQ(GetHdModel(bank, 0, 5), nullptr);
    // Both kinds of failure are remembered, bytes that are not a model and a file that does not
    // exist, hence two entries.
    EXPECT_EQ(GetHdModel(bank, 0, 6), nullptr);  // no such file
    EXPECT_EQ(bank.failed_models.size(), 2u);

    // The same place of the package now holds a good model: a second read would find it, but there is none.
    files["B00005.HDM"] = TinyModel();
    std::vector<DatArchiveFile> entries;
    for (const auto& [entry, bytes] : files) entries.push_back({entry, bytes});
    ASSERT_TRUE(SaveDatArchive(temp / "hd.dat", entries, error)) << error;
    EXPECT_EQ(GetHdModel(bank, 0, 5), nullptr);
    EXPECT_EQ(bank.models_loaded, 0u);
    // A new load forgets the failures, and the same request now succeeds.
    ASSERT_TRUE(LoadHdCharacterBank(bank, temp / "hd.dat", error)) << error;
    EXPECT_NE(GetHdModel(bank, 0, 5), nullptr);
}

TEST_F(HdBankTest, UnloadedBankAnswersNone) {
    Files files = Bodies(1);
    // The catalog of 40 faces makes the load fail after the looks have been read. Model B00000 is
    // in the package and its look is in the map, yet GetHdModel has to refuse while the bank is
    // not loaded.
    files["SALON2.BIN"] = WriteHdSalonCatalog(40, 174);
    EXPECT_FALSE(Load(files));
    EXPECT_FALSE(bank.loaded);
    EXPECT_EQ(bank.look_map.size(), 1u);  // what was read before the failure stays until the next load
    EXPECT_EQ(GetHdModel(bank, 0, 0), nullptr);
}

// Models used since the previous trim stay, whatever the budget; among the others the least recently used go.
TEST_F(HdBankTest, TrimKeepsModelsOfTheLastFrame) {
    ASSERT_TRUE(Load(Bodies(97))) << error;
    // Trimming the empty cache starts a new interval. The 97 models read after it are one more
    // than the 96 that a trim leaves here, but they were all used within that interval, so the
    // next trim must keep them.
    EvictHdModels(bank);
    for (std::uint32_t n = 0; n < 97; ++n) ASSERT_NE(GetHdModel(bank, 0, n), nullptr);
    EvictHdModels(bank);
    EXPECT_EQ(bank.model_cache.size(), 97u);
    // Model 0 is left out this time, which makes it the only one that the trim may drop.
    for (std::uint32_t n = 1; n < 97; ++n) GetHdModel(bank, 0, n);
    EvictHdModels(bank);
    EXPECT_EQ(bank.model_cache.size(), 96u);
    EXPECT_FALSE(bank.model_cache.contains(MakeHdModelKey(0, 0)));
    EXPECT_EQ(bank.model_bytes, 96 * TinyModel().size());
    // Still 97: the second round was served from the cache.
    EXPECT_EQ(bank.models_loaded, 97u);
}

TEST_F(HdBankTest, TrimHoldsTheByteBudgetInUseOrder) {
    ASSERT_TRUE(Load(Bodies(4))) << error;
    // Loading in the order 2, 0, 3, 1 sets the order of use apart from the order of the numbers,
    // so a trim that went by key would drop the wrong models.
    for (std::uint32_t n : {2u, 0u, 3u, 1u}) {
        HdModel* model = GetHdModel(bank, 0, n);
        ASSERT_NE(model, nullptr);
        // Pretend each file is 40 MiB: four of them break the 96 MiB budget.
        bank.model_bytes += 40ull * 1024 * 1024 - model->file_size;
        // The size in the model has to move together with the bank's total, because dropping a
        // model takes its file_size off model_bytes.
        model->file_size = 40ull * 1024 * 1024;
    }
    EvictHdModels(bank);  // all used in the frame just drawn
    EXPECT_EQ(bank.model_cache.size(), 4u);
    // Only model 1 is protected now. Of 160 MiB, dropping 2 leaves 120 and dropping 0 leaves 80,
    // which is below 96, so 3 stays although it was not used either.
    GetHdModel(bank, 0, 1);
    EvictHdModels(bank);  // 2 and then 0 are the least recently used
    EXPECT_EQ(bank.model_cache.size(), 2u);
    EXPECT_TRUE(bank.model_cache.contains(MakeHdModelKey(0, 3)));
    EXPECT_TRUE(bank.model_cache.contains(MakeHdModelKey(0, 1)));
    EXPECT_EQ(bank.model_bytes, 80ull * 1024 * 1024);
}

TEST_F(HdBankTest, EvictionAndClearDestroyFrameTextures) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    // A software renderer on a surface makes real textures without a window.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    auto texture = [&] {
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    };

    ASSERT_TRUE(Load(Bodies(98))) << error;
    // 98 models are two above the 96 that a trim keeps, so exactly models 0 and 1 have to go.
    for (std::uint32_t n = 0; n < 98; ++n) GetHdModel(bank, 0, n);
    // This points into the cache and dangles once the trim drops the model; it must not be used
    // after that.
    HdModel* old = bank.model_cache.at(MakeHdModelKey(0, 0)).get();
    old->frame_textures[1] = {texture(), 0, 0, 2, 2, 1, 16};
    old->frame_textures[2] = {texture(), 0, 0, 2, 2, 1, 16};
    HdModel* kept = bank.model_cache.at(MakeHdModelKey(0, 97)).get();
    kept->frame_textures[1] = {texture(), 0, 0, 2, 2, 1, 16};
    // The textures are put in by hand, so their total is too: three of 2 by 2 pixels at four bytes
    // each, 3 * 16 = 48. Dropping model 0 with two of them leaves 16.
    bank.texture_bytes = 48;
    // The first trim keeps everything, since all models were used since the start. Nothing is used
    // before the second one, so the count decides there.
    EvictHdModels(bank);
    EvictHdModels(bank);  // the two least recently used go, the first with its two textures
    EXPECT_EQ(bank.model_cache.size(), 96u);
    EXPECT_EQ(bank.texture_bytes, 16u);

    const std::uint64_t counter = bank.use_counter;
    // The bank must be cleared before the renderer goes: SDL destroys a renderer's textures along
    // with it, and the cache would then be left holding dead pointers.
    ClearHdCharacterBank(bank);
    EXPECT_TRUE(bank.model_cache.empty());
    EXPECT_TRUE(bank.look_map.empty());
    EXPECT_FALSE(bank.loaded);
    EXPECT_EQ(bank.texture_bytes, 0u);
    EXPECT_EQ(bank.models_loaded, 0u);
    EXPECT_EQ(bank.model_bytes, 0u);
    EXPECT_EQ(bank.frame_counter, 0u);
    EXPECT_EQ(bank.use_counter, counter);  // stamps keep rising across loads
    EXPECT_EQ(GetDatEntryCount(bank.package), 0u);

    // The renderer draws into the surface, so it is destroyed first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST_F(HdBankTest, ValidationLoadsEveryNamedModel) {
    std::vector<DatArchiveFile> sample;
    HdSamplePackageOptions options;
    options.body_looks = 5;
    ASSERT_TRUE(MakeSampleHdPackage(options, sample, error)) << error;
    Files files;
    // The bytes are moved out of the list, which is not needed afterwards; the map makes it easy
    // to replace one file below.
    for (DatArchiveFile& file : sample) files[file.name] = std::move(file.bytes);
    ASSERT_TRUE(Load(files)) << error;

    std::uint64_t models = 0, frames = 0, animated = 0;
    ASSERT_TRUE(ValidateHdCharacterBank(bank, models, frames, animated));
    // 5 bodies, a costume, a sword, a shield, 39 faces twice and 174 hairs.
    EXPECT_EQ(models, 5u + 1 + 2 + 78 + 174);
    // Bodies and the costume have twelve frames, the other models four: 72 + 1016 = 1088.
    EXPECT_EQ(frames, 6u * 12 + (2u + 78 + 174) * 4);
    EXPECT_EQ(animated, 2u);                     // body 4 and the costume
    EXPECT_EQ(bank.model_cache.size(), models);  // they stay cached until the next trim

    // Thirty bytes that are no model. Loading still succeeds because it checks only that the file
    // exists, so the fault shows first in the validation, which reads the model.
    files[HdModelFileName(kHdHairLetter, 100)] = Bytes(30, 1);
    ASSERT_TRUE(Load(files)) << error;
    EXPECT_FALSE(ValidateHdCharacterBank(bank, models, frames, animated));

    // A package that names no models cannot pass the validation, even though it loads.
    ASSERT_TRUE(Load(Bodies(0)));
    EXPECT_FALSE(ValidateHdCharacterBank(bank, models, frames, animated));
    EXPECT_EQ(models, 0u);
}

TEST_F(HdBankTest, BenchmarkNeedsMoreThan24ModelsAndReadsNothingTwice) {
    std::uint64_t distinct = 0, second = 0;
    // Exactly 24 models are not enough, but the number found is still reported.
    ASSERT_TRUE(Load(Bodies(24))) << error;
    EXPECT_FALSE(BenchmarkHdCharacterBank(bank, distinct, second));
    EXPECT_EQ(distinct, 24u);

    ASSERT_TRUE(Load(Bodies(25))) << error;
    EXPECT_TRUE(BenchmarkHdCharacterBank(bank, distinct, second));
    EXPECT_EQ(distinct, 25u);
    EXPECT_EQ(second, 0u);
    // Two passes over 25 models cost 25 reads; the second was served from the cache. The count
    // starts again with each load, so the models of the package before are not in it.
    EXPECT_EQ(bank.models_loaded, 25u);

    // The benchmark takes at most 64 models, however many the package names.
    ASSERT_TRUE(Load(Bodies(70))) << error;
    EXPECT_TRUE(BenchmarkHdCharacterBank(bank, distinct, second));
    EXPECT_EQ(distinct, 64u);

    Files broken = Bodies(30);
    // Number 29 is the last of the 30 bodies and within the 64 that are used, so the broken file
    // is reached and fails the run.
    broken["B00029.HDM"] = Bytes(40, 2);
    ASSERT_TRUE(Load(broken)) << error;
    EXPECT_FALSE(BenchmarkHdCharacterBank(bank, distinct, second));
}

}  // namespace
