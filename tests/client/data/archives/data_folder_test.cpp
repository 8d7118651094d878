/*
 * Checks where the client looks for its data folder and that the required archives in it are
 * opened in a fixed order. The tests build folder trees under a TempFolder and compare the paths
 * or records that come back. For the folder search a one-letter Xint.dat is enough, whereas
 * OpenRequiredArchives opens the files and needs valid archives, which WriteArchives makes.
 */
#include "client/data/archives/data_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/data/found_file.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"

namespace {

namespace fs = std::filesystem;

// Writes each named archive with `entries` one-byte entries into `folder`.
void WriteArchives(const fs::path& folder, const std::vector<std::string>& names, std::size_t entries = 1) {
    fs::create_directories(folder);
    for (const std::string& name : names) {
        std::vector<DatArchiveFile> files;
        // The names e0, e1 and so on stay distinct, so no entry replaces another and the archive's
        // entry count equals `entries`.
        for (std::size_t i = 0; i < entries; ++i) files.push_back({"e" + std::to_string(i), {1}});
        std::string error;
        ASSERT_TRUE(SaveDatArchive(folder / name, files, error)) << error;
    }
}

std::vector<std::string> AllRequired() {
    return {std::begin(kRequiredArchives), std::end(kRequiredArchives)};
}

// The steps share one tree and add one marker at a time, so their order matters: a marker set
// beside the program first would hide the working folder's.
TEST(DataFolder, SearchOrder) {
    TempFolder temp;
    const fs::path program = temp / "program", work = temp / "work";
    const fs::path program_data = program / "data" / "client", work_data = work / "data" / "client";
    fs::create_directories(program_data);
    fs::create_directories(work_data);

    // Neither holds the marker: the program's candidate.
    EXPECT_EQ(FindClientDataFolderIn("", program, work), program_data);
    // Only the working folder has it.
    temp.Write("work/data/client/Xint.dat", "x");
    EXPECT_EQ(FindClientDataFolderIn("", program, work), work_data);
    // Beside the program wins.
    temp.Write("program/data/client/Xint.dat", "x");
    EXPECT_EQ(FindClientDataFolderIn("", program, work), program_data);
    // --data-root is taken unchanged, even an empty folder.
    EXPECT_EQ(FindClientDataFolderIn(temp / "empty", program, work), temp / "empty");
    // This folder is never created: a given root comes back without a look at the disk for the
    // marker.
    EXPECT_EQ(FindClientDataFolder(temp / "empty"), temp / "empty");
}

TEST(DataFolder, MatchesAFolderMadeOnWindows) {
    TempFolder temp;
    temp.Write("program/Data/CLIENT/XINT.DAT", "x");
    EXPECT_TRUE(
        IsFoundFile(FindClientDataFolderIn("", temp / "program", temp / "work"), temp / "program" / "Data" / "CLIENT"));
}

// An empty first argument means no override. The default maps folder hangs on the program folder,
// not on the client data folder.
TEST(DataFolder, DerivedPathsOverrideOnlyThemselves) {
    EXPECT_EQ(GetCharacterDataPath("", "/d/client"), fs::path("/d/client/char.dat"));
    EXPECT_EQ(GetCharacterDataPath("/x/other.dat", "/d/client"), fs::path("/x/other.dat"));
    EXPECT_EQ(GetMapFileOption(""), fs::path());
    EXPECT_EQ(GetMapFileOption("/m/lod001.map"), fs::path("/m/lod001.map"));
    EXPECT_EQ(GetMapsFolder("/maps/here"), fs::path("/maps/here"));
    EXPECT_EQ(GetMapsFolder(""), GetProgramFolder() / "maps");
}

TEST(RequiredArchives, AllNineAreRecordedWithTheirEntryCounts) {
    TempFolder temp;
    // Three entries, not the default one, so that a count fixed at 1 would not pass.
    WriteArchives(temp.path(), AllRequired(), 3);
    std::vector<RequiredArchiveRecord> records;
    std::string error;
    ASSERT_TRUE(OpenRequiredArchives(temp.path(), records, error)) << error;
    ASSERT_EQ(records.size(), 9u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].name, kRequiredArchives[i]);
        EXPECT_EQ(records[i].entry_count, 3u);
    }
}

TEST(RequiredArchives, StopsAtTheFirstMissingInFixedOrder) {
    TempFolder temp;
    std::vector<std::string> present;
    for (const std::string& name : AllRequired()) {
        if (name != "mon.dat" && name != "snd.dat") present.push_back(name);
    }
    WriteArchives(temp.path(), present);
    std::vector<RequiredArchiveRecord> records;
    std::string error;
    // Both mon.dat and snd.dat are absent, but the error names only the first in list order.
    // Archives opened before the failure stay in `records`, so a caller must go by the return
    // value, not by whether the list is empty.
    EXPECT_FALSE(OpenRequiredArchives(temp.path(), records, error));
    EXPECT_EQ(error, "Tidak dapat membuka arsip DAT: " + (temp / "mon.dat").string());
    ASSERT_EQ(records.size(), 3u);  // char.dat, efx.dat, misc.dat passed
    EXPECT_EQ(records.back().name, "misc.dat");
}

TEST(RequiredArchives, NamesSpelledInAnotherCaseAreFound) {
    TempFolder temp;
    std::vector<std::string> upper;
    for (std::string name : AllRequired()) {
        // std::toupper is undefined for negative values other than EOF, which a plain char may
        // hold, hence the cast to unsigned char.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        upper.push_back(name);
    }
    WriteArchives(temp.path(), upper);
    std::vector<RequiredArchiveRecord> records;
    std::string error;
    EXPECT_TRUE(OpenRequiredArchives(temp.path(), records, error)) << error;
    EXPECT_EQ(records.size(), 9u);
}

}  // namespace
