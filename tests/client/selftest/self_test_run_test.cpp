// The client program's --self-test in a copy of the sample install, with no display and no sound card: the game
// data and audio groups pass and report what the generator wrote, two runs at once keep apart, and data that
// lacks what a group checks ends the run at that group.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "client/data/dat_archive.h"
#include "client/data/data_folder.h"
#include "client/data/dna_table.h"
#include "client/data/palette.h"
#include "client/selftest/self_test_groups.h"
#include "tests/client/startup/staged_install.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/dna_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/sprite_table_writer.h"
#include "tools/make-sample-data/sample_contents.h"

namespace fs = std::filesystem;

namespace {

const std::vector<EnvChange> kDataAndAudioGroups = {{"TAVRI_SELFTEST_GROUPS", "3,4,6,50,52,54,55,56,107,108,109"}};

const char* const kMapBankLine =
    "SELF-TEST OK: sparse map bank preserves original IDs and rejects overlap/duplicate/truncated/mismatched records.";
const char* const kHeadAnchorLine =
    "SELF-TEST OK: frontal expression head axis in four directions and mounted offsets.";
const char* const kMusicLine = "SELF-TEST OK: MP3 1000 plays first 71 seconds and repeated BGM does not restart.";
const char* const kFocusLine =
    "SELF-TEST OK: focus-only audio; 100 background effects dropped; F7/F8 and music position retained.";
const char* const kEffectTableLine = "SELF-TEST OK: effect table controls loops; ";
const char* const kMonsterLine =
    "SELF-TEST OK: monster1601..2015 all24232animation blocks decode with native frames/palettes/timing/alpha.";
const char* const kReportLine = "SELF-TEST OK: Xint.dat entries=";

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The entries of an archive in their file order.
std::vector<DatArchiveFile> ReadArchive(const fs::path& path) {
    DatArchive archive;
    std::string error;
    EXPECT_TRUE(OpenDatArchive(archive, path, error)) << error;
    std::vector<DatEntry> entries;
    for (const auto& [key, entry] : archive.entries) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(), [](const DatEntry& a, const DatEntry& b) { return a.offset < b.offset; });
    std::vector<DatArchiveFile> files;
    for (const DatEntry& entry : entries) files.push_back({entry.name, ReadDatEntry(archive, entry.name, error)});
    return files;
}

DatArchiveFile& Entry(std::vector<DatArchiveFile>& files, std::string_view name) {
    const auto found = std::find_if(files.begin(), files.end(),
                                    [&](const DatArchiveFile& file) { return LowerAsciiName(file.name) == name; });
    EXPECT_NE(found, files.end()) << name;
    return *found;
}

void WriteArchive(const StagedInstall& install, const std::string& archive, const std::vector<DatArchiveFile>& files) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WriteDatArchive(files, bytes, error)) << error;
    install.Replace(fs::path("data") / "client" / archive, std::string(bytes.begin(), bytes.end()));
}

// The report's counts as the generator's table gives them; the two folders are the run's own.
std::string ExpectedReportCounts() {
    const fs::path data = kSampleInstall / "data" / "client";
    DatArchive xint;
    std::string error;
    EXPECT_TRUE(OpenDatArchive(xint, data / "Xint.dat", error)) << error;
    std::uint64_t archive_bytes = 0;
    for (const char* name : kRequiredArchives) archive_bytes += fs::file_size(data / name);
    const AssetSummary s = ExpectedSampleSummary(true, true);
    const SampleSpriteSet& effects = *FindSampleSet("efx.dat", "EFFECT.EPF");
    const auto tracks = std::count_if(std::begin(kSampleMusic), std::end(kSampleMusic),
                                      [](const SampleMusic& music) { return music.archive == "Mus000.dat"; });
    std::ostringstream line;
    line << kReportLine << GetDatEntryCount(xint) << " FRAME=704x480 archives=" << std::size(kRequiredArchives) << "/"
         << archive_bytes << " map=(64x64) tile=" << s.tile_frames << "/" << s.tile_palettes
         << " tilec=" << s.object_tile_frames << "/" << s.object_tile_palettes << " sobj=" << s.static_objects
         << " character=" << s.body_frames << "/" << s.body_looks << "x" << s.body_poses_per_look << ","
         << s.head_frames << "/" << s.head_looks << "x" << s.head_poses_per_look << " monster=" << s.monster_frames
         << "/" << s.monster_palettes << "/" << s.monster_definitions << " item=" << s.item_frames << "/"
         << s.item_palettes << " equipment=" << s.sword_frames << "/" << s.sword_looks << "," << s.spear_frames << "/"
         << s.spear_looks << "," << s.shield_frames << "/" << s.shield_looks << "," << s.fan_frames << "/"
         << s.fan_looks << " effects=" << kSampleEffectDefinitions << "/" << effects.Frames() << "/" << effects.palettes
         << " first-effect=1 audio=" << SampleSounds().size() << "/" << tracks
         << " pages=4/4"
            // The demo world: one creature, one ground item and two other characters.
            " runtime=1/1/2 character-data=";
    return line.str();
}

TEST(SelfTestRun, TheDataAndAudioGroupsPassAndReportTheSampleInstall) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kDataAndAudioGroups, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;

    const std::vector<std::string> lines = Lines(run.output, "SELF-TEST OK: ");
    ASSERT_EQ(lines.size(), 7u) << run.output;
    EXPECT_EQ(lines[0], kMapBankLine);
    EXPECT_EQ(lines[1], kHeadAnchorLine);
    EXPECT_EQ(lines[2], kMusicLine);
    EXPECT_EQ(lines[3], kFocusLine);
    // Of the 741 sample effects every fifth loops (149) and so does the timed spell 234.
    EXPECT_EQ(lines[4], std::string(kEffectTableLine) +
                            "591 one-shot effects expire with positive packet duration, 150 loop effects retain "
                            "lifetime; preview0 always finishes.");
    EXPECT_EQ(lines[5], kMonsterLine);
    const std::string counts = ExpectedReportCounts();
    ASSERT_TRUE(lines[6].starts_with(counts)) << lines[6] << "\n" << counts;
    // The package was unpacked into the run's temporary folder, and the character data lies in that data folder.
    const std::string folders = lines[6].substr(counts.size());
    const std::size_t data_at = folders.find(" data=");
    ASSERT_NE(data_at, std::string::npos) << folders;
    const fs::path data = folders.substr(data_at + 6);
    EXPECT_EQ(folders.substr(0, data_at), (data / "char.dat").string());
    EXPECT_TRUE(data.string().starts_with(install.TempRoot().string())) << data;
    EXPECT_EQ(data.filename(), "client");

    EXPECT_LT(run.output.find("SERVER-CONFIG OVERRIDE OK: 127.0.0.1:2000\n"), run.output.find("SELF-TEST OK: "));
    EXPECT_TRUE(install.TempEmpty());
}

TEST(SelfTestRun, TwoRunsAtOnceKeepTheirFilesApart) {
    StagedInstall install;
    ProgramRun runs[2];
    std::string errors[2];
    {
        std::jthread first([&] {
            runs[0] = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "6,50,109"}}, errors[0]);
        });
        std::jthread second([&] {
            runs[1] = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "6,50,109"}}, errors[1]);
        });
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(runs[i].code, 0) << runs[i].output << errors[i];
        EXPECT_EQ(Count(errors[i], "SELF-TEST"), 0u) << errors[i];
        EXPECT_EQ(Count(runs[i].output, kReportLine), 1u) << runs[i].output;
    }
    EXPECT_TRUE(install.TempEmpty());
}

TEST(SelfTestRun, WithoutSound410TheRunEndsAtTheEquipmentSounds) {
    StagedInstall install(false);
    std::vector<DatArchiveFile> sounds = ReadArchive(install.DataFolder() / "snd.dat");
    std::erase_if(sounds, [](const DatArchiveFile& file) { return file.name == "410.wav"; });
    WriteArchive(install, "snd.dat", sounds);

    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kDataAndAudioGroups, errors);
    EXPECT_EQ(run.code, 1) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST FAILED: original unequip sound 410.\n"), 1u) << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 1u) << errors;
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), (std::vector<std::string>{kMapBankLine, kHeadAnchorLine}));
}

TEST(SelfTestRun, AnImportedMonsterFrameShortEndsTheRunWithoutALine) {
    StagedInstall install(false);
    std::vector<DatArchiveFile> monsters = ReadArchive(install.DataFolder() / "mon.dat");
    DatArchiveFile& dna = Entry(monsters, "monster.dna");
    DnaTable table;
    std::string error;
    ASSERT_TRUE(ParseDnaTable(dna.bytes, table, error)) << error;
    ASSERT_EQ(table.definitions.size(), kSampleMonsterDefinitions);
    table.definitions.back().blocks.back().pop_back();
    ASSERT_TRUE(WriteDnaTable(table, dna.bytes, error)) << error;
    WriteArchive(install, "mon.dat", monsters);

    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "107,108,109"}}, errors);
    EXPECT_EQ(run.code, 1) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;
    const std::vector<std::string> lines = Lines(run.output, "SELF-TEST OK: ");
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_TRUE(lines[0].starts_with(kEffectTableLine)) << lines[0];
}

TEST(SelfTestRun, AnItemPaletteFileShortOfTheClassicCountIsReported) {
    StagedInstall install(false);
    constexpr std::uint32_t kPalettes = 875;
    std::vector<DatArchiveFile> misc = ReadArchive(install.DataFolder() / "misc.dat");
    DatArchiveFile& pal = Entry(misc, "item.pal");
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    std::string error;
    ASSERT_TRUE(ParsePaletteFile(pal.bytes, palettes, error, &ranges)) << error;
    palettes.resize(kPalettes);
    ranges.resize(kPalettes);
    ASSERT_TRUE(WritePaletteFile(palettes, ranges, pal.bytes, error)) << error;
    // The item table may name only palettes that exist, or the start-up refuses the items.
    std::vector<ItemTableRecord> items;
    for (std::uint32_t icon = 0; icon < FindSampleSet("misc.dat", "Item.epf")->looks; ++icon) {
        items.push_back({icon, icon % kPalettes});
    }
    Entry(misc, "item.tbl").bytes = WriteItemTable(items);
    WriteArchive(install, "misc.dat", misc);

    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "107"}}, errors);
    EXPECT_EQ(run.code, 1) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST FAILED: seluruh record MONSTER.PAL/Item.pal tidak terbaca.\n"), 1u) << errors;
    EXPECT_EQ(Count(run.output, "SELF-TEST OK: "), 0u) << run.output;
}

// Without a selection the run is the whole table: it ends at the first group no one has built yet, or passes.
TEST(SelfTestRun, TheWholeRunEndsAtTheFirstGroupNotBuiltYet) {
    const std::span<const SelfTestGroupRow> table = SelfTestGroupTable();
    const auto unbuilt = std::find_if(table.begin(), table.end(), [](const SelfTestGroupRow& row) { return !row.run; });
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {}, errors);
    if (unbuilt == table.end()) {
        EXPECT_EQ(run.code, 0) << run.output << errors;
        EXPECT_TRUE(run.output.ends_with("SELF-TEST OK: logout resets account state and keeps local preferences.\n"))
            << run.output;
        return;
    }
    EXPECT_EQ(run.code, 1) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST FAILED: group " + std::to_string(unbuilt->number) + " is not built yet.\n"), 1u)
        << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 1u) << errors;
}

}  // namespace

// The board and mail groups, the input rules and the logout, on the live objects of the sample install's start-up.
TEST(SelfTestRun, TheBoardMailInputAndLogoutGroupsPass) {
    const std::string mail_flags_line =
        "SELF-TEST OK: mail/parcel flags persist until authoritative clear and return on login.";
    const std::string logout_line = "SELF-TEST OK: logout resets account state and keeps local preferences.";
    StagedInstall install;
    std::string errors;
    const ProgramRun run =
        install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "23,24,25,26,36,53,83,84,85,86,87,89,110"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), (std::vector<std::string>{mail_flags_line, logout_line}));
    EXPECT_TRUE(run.output.ends_with(logout_line + "\n")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

// The world rendering groups that stand on their own, on the live objects of the sample install's start-up: group 11
// composes twelve riding frames of every body look the generator wrote, group 106 draws into its software renderer.
TEST(SelfTestRun, TheWorldRenderingGroupsPass) {
    const std::uint64_t mounted_frames = 12 * ExpectedSampleSummary(true, true).body_looks;
    const std::vector<std::string> expected = {
        "SELF-TEST OK: " + std::to_string(mounted_frames) + " Classic mounted BODY frames, normal pose rejected.",
        "SELF-TEST OK: spell234 deadline, same-map refresh and warp clear visuals; replayed buffs survive commit; "
        "removed actor IDs cannot steal effects.",
        "SELF-TEST OK: equipped candle look, weapon namespace, hidden/dead states, local/remote light, unequip and "
        "removal.",
        "SELF-TEST OK: nearest first; Down/Right row forward, Up/Left row reverse; wrap, self, "
        "removed/hidden/offscreen targets.",
        "SELF-TEST OK: orphan/offscreen bubbles hidden; speech/effects keep world scissor and restore caller clip; "
        "removed speech cleared.",
        "SELF-TEST OK: raised blue speech and stacked bubbles preserve active HP bar."};
    StagedInstall install;
    std::string errors;
    const ProgramRun run =
        install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "11,28,29,30,40,73,90,106"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), expected);
    EXPECT_TRUE(install.TempEmpty());
}

// The market groups on their own scratch windows: the live window's wire format and buy flow (with its real 650 ms
// wait) and the preview window's rules, each group's lines in order.
TEST(SelfTestRun, TheMarketGroupsPass) {
    const std::vector<std::string> expected = {
        "SELF-TEST OK: legacy auction replies default to no selling authority; membership is explicit in protocol v2.",
        "SELF-TEST OK: live auction wire64, malformed replies, quantity4, explicit confirmation, pending double-click "
        "suppression, nonce matching and refresh; no database calls.",
        "SELF-TEST OK: separate payment popup rejects immediate/double clicks, requires release and fresh "
        "confirmation; hover details bounded/truncation-safe.",
        "SELF-TEST OK: auction dropdown selection/Esc, scrollbar arrows/clamps/drag and compact button tabs.",
        "SELF-TEST OK: local auction categories, price limits, Gold/Cash sorting, alternative payment, unavailable "
        "currency and one/both/no-price offers.",
        "SELF-TEST OK: auction access follows public/local build policy; logout and NPC dialog clear panel."};
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "42,43"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), expected);
    EXPECT_TRUE(install.TempEmpty());
}
