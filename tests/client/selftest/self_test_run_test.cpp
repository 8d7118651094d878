// The client program's --self-test in a copy of the sample install, with no display and no sound card: the whole
// run passes every group with its OK lines in order, selections of groups pass and report what the generator
// wrote, two runs at once keep apart, and data that lacks what a group checks ends the run at that group.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>

#include "client/data/archives/dat_archive.h"
#include "client/data/archives/data_folder.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/palette.h"
#include "client/selftest/self_test_groups.h"
#include "common/ascii_case.h"
#include "tests/client/startup/staged_install.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/dna_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/sprite_table_writer.h"
#include "tools/make-sample-data/sample_contents.h"

namespace fs = std::filesystem;

namespace {

// The comma-separated group numbers go to the program through its environment. Two tests share
// this selection: one expects the full set of lines from it, the other removes a sound and expects
// the run to stop partway through the same groups.
const std::vector<EnvChange> kDataAndAudioGroups = {{"TAVRI_SELFTEST_GROUPS", "3,4,6,50,52,54,55,56,107,108,109"}};

// The OK lines are compared by equality, so a change of wording in the program has to be made here
// too. The same sentence stands once more in kWholeRunLines, which the test of the whole run
// reads.
const char* const kMapBankLine =
    "SELF-TEST OK: sparse map bank preserves original IDs and rejects overlap/duplicate/truncated/mismatched records.";
const char* const kHeadAnchorLine =
    "SELF-TEST OK: frontal expression head axis in four directions and mounted offsets.";
const char* const kMusicLine = "SELF-TEST OK: MP3 1000 plays first 71 seconds and repeated BGM does not restart.";
const char* const kFocusLine =
    "SELF-TEST OK: focus-only audio; 100 background effects dropped; F7/F8 and music position retained.";
// A prefix, because the rest of the line carries counts that depend on the data. The sample
// install's figures, 591 one-shot and 150 looping effects, are added where the full line is
// compared; the short-frame test and the whole run match the prefix alone.
const char* const kEffectTableLine = "SELF-TEST OK: effect table controls loops; ";
const char* const kMonsterLine =
    "SELF-TEST OK: monster1601..2015 all24232animation blocks decode with native frames/palettes/timing/alpha.";
// ExpectedReportCounts continues this prefix with the generator's figures. It also serves to count
// report lines where the figures themselves do not matter, as when two runs go at once.
const char* const kReportLine = "SELF-TEST OK: Xint.dat entries=";

// Keeps the order of the output, so comparing the result with a list also checks the order of the
// groups. The prefix must stand at the start of a line, and the returned lines have no newline.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

// Unlike Lines this finds the text anywhere, also in the middle of a line. The search goes on one
// character after the last hit, so overlapping hits count separately: "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The entries of an archive in their file order.
std::vector<DatArchiveFile> ReadArchive(const fs::path& path) {
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and can't
    // stand in a function that returns one. The same holds for the other helpers here that return
    // something.
    DatArchive archive;
    std::string error;
    EXPECT_TRUE(OpenDatArchive(archive, path, error)) << error;
    std::vector<DatEntry> entries;
    for (const auto& [key, entry] : archive.entries) entries.push_back(entry);
    // The archive keeps its entries by key, and walking them gives the order of the keys. Sorting
    // by offset brings back the order in which the contents lie in the file, so an archive that is
    // changed and written again keeps its sequence.
    std::sort(entries.begin(), entries.end(), [](const DatEntry& a, const DatEntry& b) { return a.offset < b.offset; });
    std::vector<DatArchiveFile> files;
    for (const DatEntry& entry : entries) files.push_back({entry.name, ReadDatEntry(archive, entry.name, error)});
    return files;
}

// The entry's name is lowered before the comparison but the name asked for is not, so callers must
// pass it in lower case: "item.pal" finds "Item.pal", while "Item.pal" would find nothing. The
// reference points into the caller's vector, so adding or erasing entries afterwards may leave it
// dangling. Writing through it changes the list that WriteArchive later packs.
DatArchiveFile& Entry(std::vector<DatArchiveFile>& files, std::string_view name) {
    const auto found = std::find_if(files.begin(), files.end(),
                                    [&](const DatArchiveFile& file) { return LowerAscii(file.name) == name; });
    EXPECT_NE(found, files.end()) << name;
    return *found;
}

// Packs the entries and puts the result in place of an archive under data/client in the staged
// copy. It returns void so that ASSERT can be used; a failed ASSERT leaves this helper, not the
// test that called it.
void WriteArchive(const StagedInstall& install, const std::string& archive, const std::vector<DatArchiveFile>& files) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WriteDatArchive(files, bytes, error)) << error;
    install.Replace(fs::path("data") / "client" / archive, std::string(bytes.begin(), bytes.end()));
}

// The report's counts as the generator's table gives them; the two folders are the run's own.
std::string ExpectedReportCounts() {
    // The figures come from the sample install itself and from the generator's own summary, not
    // from the staged copy, so a run can't confirm its own mistakes.
    const fs::path data = kSampleInstall / "data" / "client";
    DatArchive xint;
    std::string error;
    EXPECT_TRUE(OpenDatArchive(xint, data / "Xint.dat", error)) << error;
    std::uint64_t archive_bytes = 0;
    // Gives the second figure of "archives=": the sizes on disk of the required archives added
    // together. The first figure is the length of the same list.
    for (const char* name : kRequiredArchives) archive_bytes += fs::file_size(data / name);
    const AssetSummary s = ExpectedSampleSummary(true, true);
    const SampleSpriteSet& effects = *FindSampleSet("efx.dat", "EFFECT.EPF");
    // The report counts the tracks of one music archive, so sample music stored in other archives
    // must be left out here.
    const auto tracks = std::count_if(std::begin(kSampleMusic), std::end(kSampleMusic),
                                      [](const SampleMusic& music) { return music.archive == "Mus000.dat"; });
    std::ostringstream line;
    // Names, separators and order must agree with the program's report to the character, because
    // the caller tests the line with starts_with. The text stops right after "character-data=", so
    // whatever follows in the real line begins with the path of the character file.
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

// Checks the report in two parts: the counts against the generator's figures, then the two paths,
// which differ from run to run and can be checked only by how they relate to each other and to the
// temporary root.
TEST(SelfTestRun, TheDataAndAudioGroupsPassAndReportTheSampleInstall) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kDataAndAudioGroups, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    // Other text on the error stream is tolerated here; what must not appear is a self-test
    // message. Tests that compare the stream with an empty string are stricter.
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;

    const std::vector<std::string> lines = Lines(run.output, "SELF-TEST OK: ");
    // Fatal, because the checks below index the lines up to lines[6]. Eleven groups are selected
    // and seven lines come back, so a group may pass without printing.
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
    // Also fatal: the length of the counts is used next to cut the paths off the line, which makes
    // sense only if the line really begins with them.
    ASSERT_TRUE(lines[6].starts_with(counts)) << lines[6] << "\n" << counts;
    // The package was unpacked into the run's temporary folder, and the character data lies in that data folder.
    const std::string folders = lines[6].substr(counts.size());
    // What is left has the form "<path of char.dat> data=<folder>". The separator " data=" is six
    // characters long, hence the + 6 below, and the ASSERT keeps that sum from being made with
    // npos.
    const std::size_t data_at = folders.find(" data=");
    ASSERT_NE(data_at, std::string::npos) << folders;
    const fs::path data = folders.substr(data_at + 6);
    // The two paths are printed separately but must name the same folder: the part before the
    // separator has to equal the part after it with char.dat added.
    EXPECT_EQ(folders.substr(0, data_at), (data / "char.dat").string());
    EXPECT_TRUE(data.string().starts_with(install.TempRoot().string())) << data;
    EXPECT_EQ(data.filename(), "client");

    // If the override line were missing, find would give npos, the largest value of its type, and
    // the comparison would fail. One check therefore covers both that the line is there and that
    // it comes before the first OK line.
    EXPECT_LT(run.output.find("SERVER-CONFIG OVERRIDE OK: 127.0.0.1:2000\n"), run.output.find("SELF-TEST OK: "));
    // Asked after the program has ended: the folder with the unpacked data, which the report has
    // just named, must be gone by then.
    EXPECT_TRUE(install.TempEmpty());
}

// Both runs use the same staged install and therefore the same temporary root. A clash over file
// names there would show as a failed run, a missing report line or a file left behind.
TEST(SelfTestRun, TwoRunsAtOnceKeepTheirFilesApart) {
    StagedInstall install;
    // One slot per thread, so the two runs write to separate objects and need no lock. The slots
    // are declared outside the block below because they are read after the threads have ended.
    ProgramRun runs[2];
    std::string errors[2];
    {
        // A jthread joins when it is destroyed, so the closing brace of this block waits for both
        // programs. Without the block the checks below would read results that are still being
        // written.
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
        // Exactly one report in each output: none would mean that the run stopped early, two that
        // text of the other run had come in.
        EXPECT_EQ(Count(runs[i].output, kReportLine), 1u) << runs[i].output;
    }
    EXPECT_TRUE(install.TempEmpty());
}

// Takes one sound away and checks three things about the stop: the exit code, the single message
// on the error stream, and that the lines of the groups before it were still printed.
TEST(SelfTestRun, WithoutSound410TheRunEndsAtTheEquipmentSounds) {
    // With false the install is staged without the package, which carries data of its own; the run
    // then has to work with the archive that is changed here.
    StagedInstall install(false);
    std::vector<DatArchiveFile> sounds = ReadArchive(install.DataFolder() / "snd.dat");
    // The other sounds stay as they were and in their order, so the missing 410.wav is the one
    // difference from the data that passes.
    std::erase_if(sounds, [](const DatArchiveFile& file) { return file.name == "410.wav"; });
    WriteArchive(install, "snd.dat", sounds);

    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kDataAndAudioGroups, errors);
    EXPECT_EQ(run.code, 1) << run.output << errors;
    // The first check asks for the exact message once, the second for one self-test message in
    // total. Together they show that the run reported this failure and no second one after it.
    EXPECT_EQ(Count(errors, "SELF-TEST FAILED: original unequip sound 410.\n"), 1u) << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 1u) << errors;
    // The same selection gives seven lines on complete data. Here the list ends after the first
    // two, so the music line and those after it must not appear once a group has failed.
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), (std::vector<std::string>{kMapBankLine, kHeadAnchorLine}));
}

// A group can also fail without a FAILED line. What shows it then is the exit code 1 together with
// the OK line that does not come.
TEST(SelfTestRun, AnImportedMonsterFrameShortEndsTheRunWithoutALine) {
    StagedInstall install(false);
    std::vector<DatArchiveFile> monsters = ReadArchive(install.DataFolder() / "mon.dat");
    // The reference stays good until WriteArchive because no entry is added or removed in between.
    // Writing the table back into dna.bytes is what changes the archive.
    DatArchiveFile& dna = Entry(monsters, "monster.dna");
    DnaTable table;
    std::string error;
    ASSERT_TRUE(ParseDnaTable(dna.bytes, table, error)) << error;
    // Makes sure that the table read is the one the generator wrote before its last definition is
    // shortened.
    ASSERT_EQ(table.definitions.size(), kSampleMonsterDefinitions);
    // Shortens the last block of the last definition by one element and leaves the number of
    // definitions and of blocks unchanged, so the table can still be written and the archive
    // opened.
    table.definitions.back().blocks.back().pop_back();
    ASSERT_TRUE(WriteDnaTable(table, dna.bytes, error)) << error;
    WriteArchive(install, "mon.dat", monsters);

    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "107,108,109"}}, errors);
    EXPECT_EQ(run.code, 1) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;
    const std::vector<std::string> lines = Lines(run.output, "SELF-TEST OK: ");
    // The effect table line is the one that comes before the monster line in the run's order.
    // Seeing it alone shows that the run got that far, and that neither the monster line nor the
    // report followed.
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_TRUE(lines[0].starts_with(kEffectTableLine)) << lines[0];
}

// Cuts the item palettes down and keeps everything that refers to them consistent, so that the
// start-up accepts the data and the self-test is what objects to the count.
TEST(SelfTestRun, AnItemPaletteFileShortOfTheClassicCountIsReported) {
    StagedInstall install(false);
    // The one number that the palettes, their cycle ranges and the item table below must agree on.
    // If it is changed, the three follow together.
    constexpr std::uint32_t kPalettes = 875;
    std::vector<DatArchiveFile> misc = ReadArchive(install.DataFolder() / "misc.dat");
    DatArchiveFile& pal = Entry(misc, "item.pal");
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    std::string error;
    ASSERT_TRUE(ParsePaletteFile(pal.bytes, palettes, error, &ranges)) << error;
    // Both lists are cut to the same length because they are written together, one set of cycle
    // ranges for each palette.
    palettes.resize(kPalettes);
    ranges.resize(kPalettes);
    ASSERT_TRUE(WritePaletteFile(palettes, ranges, pal.bytes, error)) << error;
    // The item table may name only palettes that exist, or the start-up refuses the items.
    std::vector<ItemTableRecord> items;
    for (std::uint32_t icon = 0; icon < FindSampleSet("misc.dat", "Item.epf")->looks; ++icon) {
        // The remainder keeps each palette number below 875: icon 874 keeps palette 874, icon 875
        // goes back to palette 0 and icon 900 gets palette 25. The icons themselves stay complete,
        // one record for each look of the item set.
        items.push_back({icon, icon % kPalettes});
    }
    // Replaces the contents of an entry that exists, so the number of entries does not change and
    // the new table is packed together with the shortened palette file.
    Entry(misc, "item.tbl").bytes = WriteItemTable(items);
    WriteArchive(install, "misc.dat", misc);

    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "107"}}, errors);
    EXPECT_EQ(run.code, 1) << run.output << errors;
    // The message is the program's own text in Indonesian and is compared as it stands, with its
    // full stop and newline. It must not be translated here alone.
    EXPECT_EQ(Count(errors, "SELF-TEST FAILED: seluruh record MONSTER.PAL/Item.pal tidak terbaca.\n"), 1u) << errors;
    EXPECT_EQ(Count(run.output, "SELF-TEST OK: "), 0u) << run.output;
}

// Without a selection the run is the whole table: it ends at the first group no one has built yet, or passes.
// ---- The groups of session-wide state, deaths, NPCs and the view refresh ----

const char* const kMailFlagsLine =
    "SELF-TEST OK: mail/parcel flags persist until authoritative clear and return on login.";
const char* const kBlindLine =
    "SELF-TEST OK: blind encrypted status, 8 stat layouts, clear, truncated trailer and logout.";
const char* const kWeatherLine = "SELF-TEST OK: sun/rain/snow/bird weather packet and logout clear.";
// Neighbouring string literals are joined by the compiler with nothing in between. The space at
// the end of the first piece is therefore part of the line, and the result is one line without a
// break, as Lines returns it.
const char* const kMapLightLine =
    "SELF-TEST OK: server map light for all players, default, title offsets, truncated packet, failed load and "
    "logout.";
const char* const kGmLightLine = "SELF-TEST OK: CLX/8 GM-only light authority and logout clear.";

// The group has its function, and so has every group it pulls in.
bool IsBuiltWithNeeds(std::uint32_t number) {
    // Group numbers start at 1 and the rows lie in the order of their numbers, hence the - 1. The
    // number must be one that the table holds, since 0 or a number past the end would read outside
    // it.
    const SelfTestGroupRow& row = SelfTestGroupTable()[number - 1];
    if (!row.run) return false;
    // needs_first of 0 means that the group needs no other. Otherwise the range includes both
    // ends: 20 to 20 checks just group 20, and 59 to 60 checks two. Each needed group is checked
    // with its own needs in turn, which ends only because no group may need itself, directly or
    // through others.
    for (std::uint32_t need = row.needs_first; need != 0 && need <= row.needs_last; ++need) {
        if (!IsBuiltWithNeeds(need)) return false;
    }
    return true;
}

// The order of the numbers in the selection does not set the order of the run. Group 37 is added
// at the end of the string, yet its lines are expected first, because the groups run in the order
// of the table.
TEST(SelfTestRun, TheSessionStateAndNpcGroupsPassInOrder) {
    std::string groups = "8,38,39,41,45,46,58,59,60,61";
    std::vector<std::string> expected = {kWeatherLine, kMapLightLine, kGmLightLine};
    // The blind flag goes on in the status world that group 36 makes; 36 prints its line first.
    if (IsBuiltWithNeeds(37)) {
        groups += ",37";
        // Selecting 37 pulls in 36, whose line is printed although 36 is not named in the string.
        // Both come before group 38, so the two lines go to the front of the list, mail flags
        // before blindness.
        expected.insert(expected.begin(), {kMailFlagsLine, kBlindLine});
    }
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", groups}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    // The whole error stream must be empty, so a warning that has nothing to do with the self-test
    // fails the test as well.
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), expected) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

// The view refresh reads the map loader of group 59 and the NPC world as group 60 leaves it: both are pulled in.
TEST(SelfTestRun, TheViewRefreshGroupPassesAlone) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "61"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    // Looks for the bare words, which catches OK and FAILED lines alike. It covers the groups that
    // are pulled in too: adding an OK line to one of them would fail this test.
    EXPECT_EQ(Count(run.output, "SELF-TEST"), 0u) << run.output;
}

}  // namespace

// The board and mail groups, the input rules and the logout, on the live objects of the sample install's start-up.
TEST(SelfTestRun, TheBoardMailInputAndLogoutGroupsPass) {
    // The same sentence as kMailFlagsLine, so the two have to be changed together.
    const std::string mail_flags_line =
        "SELF-TEST OK: mail/parcel flags persist until authoritative clear and return on login.";
    const std::string logout_line = "SELF-TEST OK: logout resets account state and keeps local preferences.";
    StagedInstall install;
    std::string errors;
    const ProgramRun run =
        install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "23,24,25,26,36,53,83,84,85,86,87,89,110"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    // Thirteen groups are selected and two of the lines are theirs to print; the others show that
    // they passed through the exit code and the empty error stream.
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), (std::vector<std::string>{mail_flags_line, logout_line}));
    // Lines leaves out whatever does not begin with the OK prefix. This check on the raw output
    // shows that nothing at all follows the logout line, not even output of another kind.
    EXPECT_TRUE(run.output.ends_with(logout_line + "\n")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

// The world rendering groups that stand on their own, on the live objects of the sample install's start-up: group 11
// composes twelve riding frames of every body look the generator wrote, group 106 draws into its software renderer.
TEST(SelfTestRun, TheWorldRenderingGroupsPass) {
    // Worked out from the generator's summary so that the expected line follows the sample data:
    // with 5 body looks, for example, it would begin with 60 frames. A number written here by hand
    // would be wrong as soon as the sample got another body.
    const std::uint64_t mounted_frames = 12 * ExpectedSampleSummary(true, true).body_looks;
    // Six lines for the eight groups selected, in the order of the table. The first is the one
    // whose text depends on the data.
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

namespace {

// The request, codec and input groups that need no group of another subject.
const std::vector<EnvChange> kRequestGroups = {{"TAVRI_SELFTEST_GROUPS", "32,33,44,47,49,57,64,81,82"}};
const char* const kItemRequestLine =
    "SELF-TEST OK: W/Wear/E/T/H/stack/gold original packet vectors, modifier guards and throw confirm/cancel.";
// The missing space in "to0" belongs to the program's text and takes part in the comparison, so it
// must stay until the program's own line changes. Other lines have such spots too, like
// "idle200ms" and "at160".
const char* const kSpellCommandLine =
    "SELF-TEST OK: single-argument /spell234 explicitly defaults to0; complete commands/chat unchanged; actual wire "
    "encode/decode.";

// Nine groups and two lines: for the seven others the proof is the exit code 0 and an error stream
// without a self-test message.
TEST(SelfTestRun, TheRequestGroupsPassOnTheLiveSessionAndInterface) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kRequestGroups, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), (std::vector<std::string>{kItemRequestLine, kSpellCommandLine}));
    EXPECT_TRUE(install.TempEmpty());
}

// The shell, options, macros and social-list groups: each file they write lies in the run's private folder, and
// the folder goes with a run that passed.
const std::vector<EnvChange> kShellAndOptionsGroups = {
    {"TAVRI_SELFTEST_GROUPS", "1,2,5,65,66,67,68,69,70,72,74,88,104"}};
// Thirteen groups print these seven lines. Their order is that of the groups in the table, and the
// comparison depends on it.
const std::vector<std::string> kShellAndOptionsLines = {
    "SELF-TEST OK: bounded renderer settings, user/portable/environment priority and default preserved.",
    "SELF-TEST OK: bundled patcher migration, no repeated writes, locked file preserved and retry.",
    "SELF-TEST OK: window state remembers last/game sizes separately and rejects minimized sizes.",
    "SELF-TEST OK: F8/F12 isolated A/B, case-insensitive identity, restart and stale-window persistence.",
    "SELF-TEST OK: five in-session whisper contacts; logout/restart clears names; old saved history removed while "
    "macros/friends persist.",
    "SELF-TEST OK: question spell clipboard/UTF-8 and userlist sorted/scrolled/nation whisper.",
    "SELF-TEST OK: animation clocks retain real elapsed time at 240/144/60/30/10/4 FPS.",
};

TEST(SelfTestRun, TheShellOptionsAndSocialListGroupsPassAndLeaveNoFiles) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kShellAndOptionsGroups, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), kShellAndOptionsLines) << run.output;
    // These groups write files as part of their checks, so an empty temporary root shows that the
    // program cleared up what it had written itself, not just the data it unpacked.
    EXPECT_TRUE(install.TempEmpty());
}

// Typed text, chat, whispers, speech, the logs, the GUI text and the client timer: groups that print no OK line.
TEST(SelfTestRun, TheChatAndTypedTextGroupsPassSilently) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run =
        install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "7,13,14,15,16,17,18,34,35"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;
    // The silence is part of what is tested. A group of this selection that starts to print an OK
    // line fails here, and the table for the whole run needs the new line as well.
    EXPECT_EQ(Count(run.output, "SELF-TEST"), 0u) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

// The status pages, profiles, exchange, NPC dialogs, shops and world map groups on the live interface: three OK
// lines in run order and nothing on the error stream.
TEST(SelfTestRun, TheProfileExchangeAndNpcDialogGroupsPass) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run =
        install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "19,20,22,27,31,48,71,75,76,77,78,79,80"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    // Thirteen groups are selected; the three lines must be the only OK lines and come in this
    // sequence.
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "),
              (std::vector<std::string>{
                  "SELF-TEST OK: paperpopup arrows/drag, Enter option and per-character friends restart.",
                  "SELF-TEST OK: bank 50/60/70/250/255 lists retain final item, scroll and 0x39 response.",
                  "SELF-TEST OK: string/buy/sell arrow click, thumb drag to both ends, release, side frames and no "
                  "accidental response."}));
    EXPECT_TRUE(install.TempEmpty());
}

// ---- Look, mount, region and combat groups ----

const char* const kMountLine60 =
    "SELF-TEST OK: 60 mount looks preserve local/remote costume and dye; UFO uses look 56.";
const char* const kArmourByteLine = "SELF-TEST OK: 16-bit armor metadata survives byte appearance refresh.";
const char* const kArmourProfileLine =
    "SELF-TEST OK: inspected skin459 and dye match world, both packet orders, changes and unequip.";
const char* const kMantleIdleLine =
    "SELF-TEST OK: mantle idle200ms for163models/4directions; walking/seated/action clocks unchanged.";
const char* const kWideSpellLine =
    "SELF-TEST OK: wide spell256..741 actor/tile packets retain IDs, durations and validation.";
const char* const kMantlePacketLine =
    "SELF-TEST OK: mantle163 models, local/remote/dye, pending spawn, refresh, unequip, invalid packets and "
    "removed-generation isolation.";
// This line appears only when the run finds the data for it, while the status crown line below
// comes in both cases of the data test.
const char* const kCrownRangeLine = "SELF-TEST OK: crown packet accepts 1000..1515 and rejects 1516.";
const char* const kCrownLine = "SELF-TEST OK: status crown lookup matches self/other, dye, refresh and unequip.";
// Group 21 needs group 20, which is not built yet; it joins this selection when 20 is.
const std::vector<EnvChange> kLookGroups = {{"TAVRI_SELFTEST_GROUPS", "9,10,12,91,92,93,94,95"}};

// The complete data gives the full list of eight lines. The test after this one uses the same
// selection on changed data and expects a shorter or slightly different list.
TEST(SelfTestRun, TheLookMountRegionAndCombatGroupsPassOnTheSampleInstall) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kLookGroups, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "),
              (std::vector<std::string>{kMountLine60, kArmourByteLine, kArmourProfileLine, kMantleIdleLine,
                                        kWideSpellLine, kMantlePacketLine, kCrownRangeLine, kCrownLine}));
}

// Without the HD packages (the package carries them too, so the installs run without it) the mantle group and the
// crown range are skipped without a line; a riding table of 58 looks without the bajaj checks the skate instead.
TEST(SelfTestRun, TheLookGroupsFollowTheDataTheyFind) {
    // One way of changing the install and the lines that must come from it. The changes are
    // lambdas without captures, so they fit a plain function pointer, and they return void, which
    // the ASSERT macros inside them require.
    struct Case {
        const char* name;
        void (*change)(const StagedInstall& install);
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no mantle or crown package",
         [](const StagedInstall& install) {
             // The two packages lie directly under data, not under data/client. Without them four
             // of the eight lines are gone: mantle idle, wide spell, mantle packets and crown
             // range. The run still has to end with code 0, since missing packages are skipped and
             // not counted as a failure.
             install.Remove(fs::path("data") / "Mantle.dat");
             install.Remove(fs::path("data") / "OriginCrownStudy.dat");
         },
         {kMountLine60, kArmourByteLine, kArmourProfileLine, kCrownLine}},
        {"58 mount looks and no bajaj",
         [](const StagedInstall& install) {
             // The path relative to the install serves both for reading under Root and for
             // Replace. WriteArchive can't be used here because it writes under data/client.
             const fs::path relative = fs::path("data") / "DozurezUza.dat";
             std::vector<DatArchiveFile> files = ReadArchive(install.Root() / relative);
             // Erasing must come before the reference to ridings.dna is taken: erase_if moves the
             // later entries forward, and a reference taken earlier could then name another entry
             // or none.
             std::erase_if(files, [](const DatArchiveFile& file) { return LowerAscii(file.name) == "bajaj.cfg"; });
             DatArchiveFile& dna = Entry(files, "ridings.dna");
             DnaTable table;
             std::string error;
             ASSERT_TRUE(ParseDnaTable(dna.bytes, table, error)) << error;
             // Drops the definitions from 58 on. Look 56, which the expected line names, is still
             // among those that remain, and the first number of the line becomes 58.
             table.definitions.resize(58);
             ASSERT_TRUE(WriteDnaTable(table, dna.bytes, error)) << error;
             std::vector<std::uint8_t> bytes;
             ASSERT_TRUE(WriteDatArchive(files, bytes, error)) << error;
             install.Replace(relative, std::string(bytes.begin(), bytes.end()));
         },
         {"SELF-TEST OK: 58 mount looks preserve local/remote costume and dye; UFO uses look 56.", kArmourByteLine,
          kArmourProfileLine, kMantleIdleLine, kWideSpellLine, kMantlePacketLine, kCrownRangeLine, kCrownLine}},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to the failure messages of this pass through the loop; without
        // it the checks below would look the same for both cases.
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the packages removed in the first are there again in the
        // second.
        StagedInstall install(false);
        // A failed ASSERT inside a change returns only from the lambda. This check passes the
        // failure on and stops the test, so the program is not run on an install that was changed
        // halfway.
        ASSERT_NO_FATAL_FAILURE(c.change(install));
        std::string errors;
        const ProgramRun run = install.Run({"--self-test"}, kLookGroups, errors);
        EXPECT_EQ(run.code, 0) << run.output << errors;
        EXPECT_EQ(errors, "");
        EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), c.lines);
    }
}

// ---- Walking and remote walkers: the groups of that subject that need no other group's state ----

const std::vector<EnvChange> kWalkingGroups = {{"TAVRI_SELFTEST_GROUPS", "51,97,98,99,100,101,102,103,105"}};
const char* const kWalkTimingLine =
    "SELF-TEST OK: four arrow taps, hold threshold, release and independent direction timers.";
const char* const kGmBlockingLine =
    "SELF-TEST OK: received zero-ground cells block all four directions and click routes; real floor and explicit GM "
    "bypass remain usable.";
// Does not begin with "SELF-TEST OK: ", so Lines leaves the replay out of the list of OK lines and
// it has to be looked up by this prefix.
const char* const kReplayPrefix = "LIVE WALK REPLAY: max-frame-jump=";

// The replay line's largest jump in pixels and its held and moving frame counts.
struct ReplayFigures {
    // Below the range that the test accepts, so a figure that was never stored can't pass for a
    // real jump.
    float jump = -1.0f;
    std::uint64_t held = 0;
    std::uint64_t moving = 0;
};

ReplayFigures ReadReplayLine(const std::string& line) {
    ReplayFigures figures;
    std::istringstream in(line.substr(std::string(kReplayPrefix).size()));
    char slash = 0;
    in >> figures.jump;
    // Skips by length without comparing the text. If the program's wording changes in length, the
    // reads after it start in the wrong place, and the two checks below are there to notice it.
    in.ignore(std::string("px held-moving-frames=").size());
    in >> figures.held >> slash >> figures.moving;
    // A stream that has failed stays failed, so one check at the end covers the three numbers and
    // the slash. The line is added to the message because the numbers alone would not show what
    // went wrong.
    EXPECT_FALSE(in.fail()) << line;
    EXPECT_EQ(slash, '/') << line;
    return figures;
}

TEST(SelfTestRun, TheWalkingGroupsPassAndTheRecordedWalkReplaysSmoothly) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, kWalkingGroups, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(errors, "");

    // The order matters twice: for the comparison of the whole list, and because the checks on the
    // replay pick the lines before and after it by index, 6 and 7. A line added before them moves
    // both.
    const std::vector<std::string> expected = {
        "SELF-TEST OK: CLX/4 Dash 65 accelerates walking, expiry restores normal, mount stays 160ms; mid-step, grace, "
        "GM, malformed packets and logout covered.",
        kWalkTimingLine,
        kGmBlockingLine,
        "SELF-TEST OK: delayed ACK retains destination and allows the next completed step; unknown cells and "
        "authoritative rejection handled.",
        "SELF-TEST OK: bounded delayed-ACK prediction preserves eight steps, direction/view and authoritative "
        "rollback.",
        "SELF-TEST OK: observer follows tile corners with smooth position/foot phase at160/268/280/300/400ms; LOOK "
        "cannot erase queued steps.",
        "SELF-TEST OK: isolated packet jitter and idle LOOK retain cadence; sustained speed changes are followed.",
        "SELF-TEST OK: delayed own LOOK preserves multiple active/completed steps in all directions, Fast Move, GM, "
        "grace and mount; correction/warp still apply.",
    };
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), expected);

    // The replay reports between the remote smoothing group and the late own LOOK group, in the run's order.
    const std::vector<std::string> replay = Lines(run.output, kReplayPrefix);
    // Exactly one replay line, and fatal because replay[0] is read below.
    ASSERT_EQ(replay.size(), 1u) << run.output;
    // Compares positions in the raw output, since the replay line and the OK lines are in separate
    // lists and their order can't be seen there.
    EXPECT_LT(run.output.find(expected[6]), run.output.find(kReplayPrefix));
    EXPECT_LT(run.output.find(kReplayPrefix), run.output.find(expected[7]));
    const ReplayFigures figures = ReadReplayLine(replay[0]);
    EXPECT_GE(figures.jump, 0.0f) << replay[0];
    EXPECT_LE(figures.jump, 3.01f) << replay[0];
    // Without this a replay that showed no movement would pass the next check with 0 <= 0.
    EXPECT_GT(figures.moving, 0u) << replay[0];
    // Held frames may be at most a quarter of the moving ones. Multiplying keeps the check in
    // whole numbers without rounding: with 40 moving frames 10 held ones pass, as 40 <= 40, and 11
    // fail with 44.
    EXPECT_LE(4 * figures.held, figures.moving) << replay[0];
    EXPECT_TRUE(install.TempEmpty());
}

// The GM group reads the walk base that the walk timing group leaves, so selecting it alone runs that one first.
TEST(SelfTestRun, TheGmWalkingGroupAlonePullsInTheWalkTiming) {
    StagedInstall install;
    std::string errors;
    const ProgramRun run = install.Run({"--self-test"}, {{"TAVRI_SELFTEST_GROUPS", "99"}}, errors);
    EXPECT_EQ(run.code, 0) << run.output << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;
    // A group that is pulled in prints its own line like a selected one, so two lines come from a
    // selection of one, the needed group's first.
    EXPECT_EQ(Lines(run.output, "SELF-TEST OK: "), (std::vector<std::string>{kWalkTimingLine, kGmBlockingLine}));
}

}  // namespace

// The market groups on their own scratch windows: the live window's wire format and buy flow (with its real 650 ms
// wait) and the preview window's rules, each group's lines in order.
TEST(SelfTestRun, TheMarketGroupsPass) {
    // Two groups print these six lines, so a group may report more than once. The list fixes the
    // order inside a group as well as between the two.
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

// ---- The whole run: every group, in the order of the table ----

namespace {

// An expected line and how strictly to compare it. Most of the run's text is fixed, but some lines
// carry numbers or paths that come from the installed data, and these are matched in part so that
// the table need not follow the sample's figures.
struct OkLine {
    enum Match { kWhole, kStartsWith, kAfterACount } match;
    const char* text;  // for kAfterACount what follows "SELF-TEST OK: " and a number
};

// clang-format off
constexpr OkLine kWholeRunLines[] = {
    {OkLine::kWhole, "SELF-TEST OK: bounded renderer settings, user/portable/environment priority and default preserved."},
    {OkLine::kWhole, "SELF-TEST OK: bundled patcher migration, no repeated writes, locked file preserved and retry."},
    {OkLine::kWhole, "SELF-TEST OK: sparse map bank preserves original IDs and rejects overlap/duplicate/truncated/mismatched records."},
    {OkLine::kWhole, "SELF-TEST OK: frontal expression head axis in four directions and mounted offsets."},
    {OkLine::kWhole, "SELF-TEST OK: window state remembers last/game sizes separately and rejects minimized sizes."},
    {OkLine::kAfterACount, " mount looks preserve local/remote costume and dye; UFO uses look 56."},
    {OkLine::kAfterACount, " Classic mounted BODY frames, normal pose rejected."},
    {OkLine::kWhole, "SELF-TEST OK: self-click and status share New face/hair; remote identity, changes, clear, map and session reset stay isolated."},
    {OkLine::kWhole, "SELF-TEST OK: spell234 deadline, same-map refresh and warp clear visuals; replayed buffs survive commit; removed actor IDs cannot steal effects."},
    {OkLine::kWhole, "SELF-TEST OK: mail/parcel flags persist until authoritative clear and return on login."},
    {OkLine::kWhole, "SELF-TEST OK: blind encrypted status, 8 stat layouts, clear, truncated trailer and logout."},
    {OkLine::kWhole, "SELF-TEST OK: sun/rain/snow/bird weather packet and logout clear."},
    {OkLine::kWhole, "SELF-TEST OK: server map light for all players, default, title offsets, truncated packet, failed load and logout."},
    {OkLine::kWhole, "SELF-TEST OK: equipped candle look, weapon namespace, hidden/dead states, local/remote light, unequip and removal."},
    {OkLine::kWhole, "SELF-TEST OK: CLX/8 GM-only light authority and logout clear."},
    {OkLine::kWhole, "SELF-TEST OK: legacy auction replies default to no selling authority; membership is explicit in protocol v2."},
    {OkLine::kWhole, "SELF-TEST OK: live auction wire64, malformed replies, quantity4, explicit confirmation, pending double-click suppression, nonce matching and refresh; no database calls."},
    {OkLine::kWhole, "SELF-TEST OK: separate payment popup rejects immediate/double clicks, requires release and fresh confirmation; hover details bounded/truncation-safe."},
    {OkLine::kWhole, "SELF-TEST OK: auction dropdown selection/Esc, scrollbar arrows/clamps/drag and compact button tabs."},
    {OkLine::kWhole, "SELF-TEST OK: local auction categories, price limits, Gold/Cash sorting, alternative payment, unavailable currency and one/both/no-price offers."},
    {OkLine::kWhole, "SELF-TEST OK: auction access follows public/local build policy; logout and NPC dialog clear panel."},
    {OkLine::kWhole, "SELF-TEST OK: W/Wear/E/T/H/stack/gold original packet vectors, modifier guards and throw confirm/cancel."},
    {OkLine::kWhole, "SELF-TEST OK: MP3 1000 plays first 71 seconds and repeated BGM does not restart."},
    {OkLine::kWhole, "SELF-TEST OK: focus-only audio; 100 background effects dropped; F7/F8 and music position retained."},
    {OkLine::kWhole, "SELF-TEST OK: F8/F12 isolated A/B, case-insensitive identity, restart and stale-window persistence."},
    {OkLine::kWhole, "SELF-TEST OK: five in-session whisper contacts; logout/restart clears names; old saved history removed while macros/friends persist."},
    {OkLine::kWhole, "SELF-TEST OK: paperpopup arrows/drag, Enter option and per-character friends restart."},
    {OkLine::kWhole, "SELF-TEST OK: nearest first; Down/Right row forward, Up/Left row reverse; wrap, self, removed/hidden/offscreen targets."},
    {OkLine::kWhole, "SELF-TEST OK: bank 50/60/70/250/255 lists retain final item, scroll and 0x39 response."},
    {OkLine::kWhole, "SELF-TEST OK: string/buy/sell arrow click, thumb drag to both ends, release, side frames and no accidental response."},
    {OkLine::kWhole, "SELF-TEST OK: single-argument /spell234 explicitly defaults to0; complete commands/chat unchanged; actual wire encode/decode."},
    {OkLine::kWhole, "SELF-TEST OK: question spell clipboard/UTF-8 and userlist sorted/scrolled/nation whisper."},
    {OkLine::kWhole, "SELF-TEST OK: 16-bit armor metadata survives byte appearance refresh."},
    {OkLine::kWhole, "SELF-TEST OK: inspected skin459 and dye match world, both packet orders, changes and unequip."},
    {OkLine::kWhole, "SELF-TEST OK: mantle idle200ms for163models/4directions; walking/seated/action clocks unchanged."},
    {OkLine::kWhole, "SELF-TEST OK: wide spell256..741 actor/tile packets retain IDs, durations and validation."},
    {OkLine::kWhole, "SELF-TEST OK: mantle163 models, local/remote/dye, pending spawn, refresh, unequip, invalid packets and removed-generation isolation."},
    {OkLine::kWhole, "SELF-TEST OK: crown packet accepts 1000..1515 and rejects 1516."},
    {OkLine::kWhole, "SELF-TEST OK: status crown lookup matches self/other, dye, refresh and unequip."},
    {OkLine::kWhole, "SELF-TEST OK: CLX/4 Dash 65 accelerates walking, expiry restores normal, mount stays 160ms; mid-step, grace, GM, malformed packets and logout covered."},
    {OkLine::kWhole, "SELF-TEST OK: four arrow taps, hold threshold, release and independent direction timers."},
    {OkLine::kWhole, "SELF-TEST OK: received zero-ground cells block all four directions and click routes; real floor and explicit GM bypass remain usable."},
    {OkLine::kWhole, "SELF-TEST OK: delayed ACK retains destination and allows the next completed step; unknown cells and authoritative rejection handled."},
    {OkLine::kWhole, "SELF-TEST OK: bounded delayed-ACK prediction preserves eight steps, direction/view and authoritative rollback."},
    {OkLine::kWhole, "SELF-TEST OK: observer follows tile corners with smooth position/foot phase at160/268/280/300/400ms; LOOK cannot erase queued steps."},
    {OkLine::kWhole, "SELF-TEST OK: isolated packet jitter and idle LOOK retain cadence; sustained speed changes are followed."},
    {OkLine::kWhole, "SELF-TEST OK: delayed own LOOK preserves multiple active/completed steps in all directions, Fast Move, GM, grace and mount; correction/warp still apply."},
    {OkLine::kWhole, "SELF-TEST OK: animation clocks retain real elapsed time at 240/144/60/30/10/4 FPS."},
    {OkLine::kWhole, "SELF-TEST OK: orphan/offscreen bubbles hidden; speech/effects keep world scissor and restore caller clip; removed speech cleared."},
    {OkLine::kWhole, "SELF-TEST OK: raised blue speech and stacked bubbles preserve active HP bar."},
    {OkLine::kStartsWith, "SELF-TEST OK: effect table controls loops; "},
    {OkLine::kWhole, "SELF-TEST OK: monster1601..2015 all24232animation blocks decode with native frames/palettes/timing/alpha."},
    {OkLine::kStartsWith, "SELF-TEST OK: Xint.dat entries="},
    {OkLine::kWhole, "SELF-TEST OK: logout resets account state and keeps local preferences."},
};
// clang-format on

bool Matches(const OkLine& expected, const std::string& line) {
    // No default case, so a compiler that warns about unhandled enumerators can point here when a
    // kind of match is added. The return after the switch then answers for a value without a case.
    switch (expected.match) {
        case OkLine::kWhole:
            return line == expected.text;
        case OkLine::kStartsWith:
            return line.starts_with(expected.text);
        // Accepts a number of any length between the prefix and the text. For "SELF-TEST OK: 60
        // mount looks ..." the search starts at 14, the length of the prefix, and stops at 16; the
        // rest, with its leading space, must equal the expected text completely.
        case OkLine::kAfterACount: {
            const std::string_view prefix = "SELF-TEST OK: ";
            if (!line.starts_with(prefix)) return false;
            std::size_t at = prefix.size();
            while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
            // The first condition demands at least one digit, so a line that goes straight from
            // the prefix to the text does not match.
            return at > prefix.size() && line.substr(at) == expected.text;
        }
    }
    return false;
}

}  // namespace

// Runs the table without a selection, which also shows that the groups get along when they follow
// one another in a single process. The selections above start from a fresh program with fewer
// groups.
TEST(SelfTestRun, TheWholeRunPassesEveryGroupWithItsOkLinesInOrder) {
    const std::span<const SelfTestGroupRow> table = SelfTestGroupTable();
    // A group that is added changes this number, and kWholeRunLines too if the group prints a
    // line.
    ASSERT_EQ(table.size(), 110u);
    // Checked before the program is started, so a group without a function is named by its number
    // and need not be worked out from a run that stopped.
    for (const SelfTestGroupRow& row : table) EXPECT_NE(row.run, nullptr) << "group " << row.number;
    StagedInstall install;
    std::string errors;
    // No changes to the environment, hence no selection: the program goes through the whole table.
    const ProgramRun run = install.Run({"--self-test"}, {}, errors);
    EXPECT_EQ(run.code, 0) << errors;
    EXPECT_EQ(Count(errors, "SELF-TEST"), 0u) << errors;
    const std::vector<std::string> lines = Lines(run.output, "SELF-TEST OK: ");
    // Fatal, because the loop below uses one index for both lists. The full output is printed when
    // the counts differ, which shows where a line is missing or extra.
    ASSERT_EQ(lines.size(), std::size(kWholeRunLines)) << run.output;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Not fatal, so one run shows each line that differs. The number in the message counts
        // from 1, while the index into the table starts at 0.
        EXPECT_TRUE(Matches(kWholeRunLines[i], lines[i])) << "line " << i + 1 << ": " << lines[i];
    }
    // Works because the last entry is of the kWhole kind and its text is the complete line. An
    // entry matched in part could not stand last without changing this check.
    EXPECT_TRUE(run.output.ends_with(std::string(kWholeRunLines[std::size(kWholeRunLines) - 1].text) + "\n"));
    // The live walk replay reports once, between the remote walker groups' lines.
    EXPECT_EQ(Lines(run.output, kReplayPrefix).size(), 1u) << run.output;
    // The beginning of the line is enough to find its position. The replay must come after it, as
    // in the test of the walking groups.
    EXPECT_LT(run.output.find("SELF-TEST OK: isolated packet jitter"), run.output.find(kReplayPrefix));
}
