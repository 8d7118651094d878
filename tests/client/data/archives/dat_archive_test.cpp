/*
 * Builds small DAT archives byte by byte, opens them with OpenDatArchive and checks which entries
 * they yield, where those end and which text a failure gives. RawArchive writes the table as told,
 * broken or not, TempFolder puts it on disk, and Read fetches an entry's bytes as text. A table
 * takes four bytes of count plus 17 per record, so data after a single record starts at 21. Reads
 * go back to the file on disk, which is why a test can shrink or delete it after opening.
 */
#include "client/data/archives/dat_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "tests/client/data/found_file.h"
#include "tests/support/temp_folder.h"

namespace {

// One table row: a four-byte little-endian offset, then a 13-byte name field. Nothing checks the
// offset, so rows can share data, run backwards or point outside the file.
struct RawRecord {
    std::uint32_t offset = 0;
    std::string name;  // up to 13 bytes; 13 leaves no terminator
};

// An archive table exactly as given, padded with '#' bytes up to `total` so that offsets can point anywhere.
std::string RawArchive(const std::vector<RawRecord>& records, std::size_t total, std::uint32_t count = UINT32_MAX) {
    std::vector<std::uint8_t> out;
    // The default count stands for the true number of records; another value lets the header claim
    // more rows than follow.
    AppendLe32(out, count == UINT32_MAX ? static_cast<std::uint32_t>(records.size()) : count);
    for (const RawRecord& record : records) {
        AppendLe32(out, record.offset);
        std::string field = record.name;
        field.resize(13, '\0');
        out.insert(out.end(), field.begin(), field.end());
    }
    // Byte at offset n is 'a' + n % 26, so that a read shows where it came from.
    for (std::size_t n = out.size(); n < total; ++n) out.push_back(static_cast<std::uint8_t>('a' + n % 26));
    return std::string(out.begin(), out.end());
}

// A failed read gives an empty string, so callers that expect failure check the error text too.
// The local error starts empty, and no message carries over from an earlier read.
std::string Read(const DatArchive& archive, const std::string& name, std::string* error_out = nullptr) {
    std::string error;
    std::vector<std::uint8_t> bytes = ReadDatEntry(archive, name, error);
    if (error_out) *error_out = error;
    return std::string(bytes.begin(), bytes.end());
}

TEST(DatArchive, RefusesBrokenFilesWithTheirText) {
    TempFolder temp;
    struct Case {
        const char* what;
        std::string bytes;
        const char* text;
    };
    // The table that is too long claims two rows, which need 4 + 17 * 2 = 38 bytes, in a file of
    // 21. In the last case the only offset equals the file size of 60, so no byte is left for the
    // entry.
    const std::vector<Case> cases = {
        {"three bytes", "abc", "Ukuran arsip DAT tidak valid: "},
        {"count 0", std::string(4, '\0'), "Tabel isi arsip DAT rusak atau tidak didukung: "},
        {"count above 100000", RawArchive({}, 64, 100001), "Tabel isi arsip DAT rusak atau tidak didukung: "},
        {"table longer than file", RawArchive({{21, "A"}}, 21, 2), "Tabel isi arsip DAT rusak atau tidak didukung: "},
        {"only empty names", RawArchive({{21, ""}, {30, ""}}, 60),
         "Arsip DAT tidak mempunyai entri yang dapat dibaca: "},
        {"offset at end of file", RawArchive({{60, "A"}}, 60), "Arsip DAT tidak mempunyai entri yang dapat dibaca: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = temp.Write("x.dat", c.bytes);
        DatArchive archive;
        std::string error;
        EXPECT_FALSE(OpenDatArchive(archive, path, error));
        EXPECT_EQ(error, c.text + path.string());
        EXPECT_EQ(GetDatEntryCount(archive), 0u);
        EXPECT_TRUE(archive.path.empty());
    }
    DatArchive archive;
    std::string error;
    EXPECT_FALSE(OpenDatArchive(archive, temp / "missing.dat", error));
    EXPECT_EQ(error, "Tidak dapat membuka arsip DAT: " + (temp / "missing.dat").string());
    EXPECT_FALSE(OpenDatArchive(archive, temp.path(), error));  // a folder is not an archive
    EXPECT_EQ(error, "Tidak dapat membuka arsip DAT: " + temp.path().string());
}

TEST(DatArchive, EntriesEndAtTheNextLaterRecordThatStartsBehindThem) {
    TempFolder temp;
    // Table ends at 4 + 17 * 7 = 123. Records out of order, one past the end, a 13-byte name, a case duplicate.
    const auto path = temp.Write("x.dat", RawArchive({{150, "Late"},
                                                      {130, "Early"},
                                                      {140, "THIRTEENCHARS"},
                                                      {500, "Outside"},
                                                      {125, "dup"},
                                                      {160, "DUP"},
                                                      {170, ""}},
                                                     180));
    DatArchive archive;
    std::string error;
    ASSERT_TRUE(OpenDatArchive(archive, path, error)) << error;
    // Seven records leave four entries: "Outside" starts at 500 in a file of 180, the last record
    // has no name, and "dup" and "DUP" share one key.
    EXPECT_EQ(GetDatEntryCount(archive), 4u);
    EXPECT_EQ(archive.file_size, 180u);
    struct Expected {
        const char* key;
        const char* name;
        std::uint32_t offset, size;
    };
    for (const Expected& e : {Expected{"late", "Late", 150, 10},    // ends at DUP (160), not at the earlier 140
                              Expected{"early", "Early", 130, 10},  // ends at 140
                              Expected{"thirteenchars", "THIRTEENCHARS", 140, 20},  // 500 lies outside: ends at 160
                              Expected{"dup", "DUP", 160, 10}}) {  // the later record wins; ends at the unnamed one
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(archive.entries.count(e.key));
        const DatEntry& entry = archive.entries.at(e.key);
        EXPECT_EQ(entry.name, e.name);
        EXPECT_EQ(entry.offset, e.offset);
        EXPECT_EQ(entry.size, e.size);
    }
    EXPECT_TRUE(HasDatEntry(archive, "Dup"));
    EXPECT_TRUE(HasDatEntry(archive, "dup"));
    EXPECT_FALSE(HasDatEntry(archive, "Outside"));
    EXPECT_EQ(Read(archive, "EARLY"), "abcdefghij");  // bytes 130..139: 'a' + 130 % 26 = 'a'
}

// The rule for where an entry ends, spelled out the slow way, against random tables.
TEST(DatArchive, EntryEndsMatchTheRuleOnRandomTables) {
    TempFolder temp;
    // The seed is fixed and the engine's raw output is used, not a distribution, whose results may
    // differ between standard libraries: a failing round comes back the same everywhere.
    std::mt19937 engine(7);
    auto random = [&engine] { return static_cast<std::uint32_t>(engine()); };
    for (int round = 0; round < 200; ++round) {
        const std::size_t count = 1 + random() % 30;
        const std::uint32_t table_end = static_cast<std::uint32_t>(4 + 17 * count);
        const std::uint32_t size = table_end + 1 + random() % 60;
        std::vector<RawRecord> records;
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint32_t offset = table_end + random() % (size - table_end + 5);  // some at or past the end
            // Names come from n0 to n7 only, and about one record in five has none, so longer
            // tables are bound to repeat names.
            records.push_back({offset, random() % 5 == 0 ? "" : "n" + std::to_string(random() % 8)});
        }
        std::map<std::string, DatEntry> expected;
        for (std::size_t j = 0; j < count; ++j) {
            if (records[j].name.empty() || records[j].offset >= size) continue;
            std::uint32_t end = size;
            // The search follows table order, not offset order. From offset 50, later records at
            // 70 and then 60 give an end of 70, although 60 is nearer. Records with the same
            // offset are passed over, as they would make the entry empty.
            for (std::size_t k = j + 1; k < count; ++k) {
                if (records[k].offset > records[j].offset && records[k].offset <= size) {
                    end = records[k].offset;
                    break;
                }
            }
            // Assignment lets a later duplicate replace the earlier one. The names are lower case
            // already, so they match the archive's keys.
            expected[records[j].name] = {records[j].name, records[j].offset, end - records[j].offset};
        }
        const auto path = temp.Write("r.dat", RawArchive(records, size));
        DatArchive archive;
        std::string error;
        ASSERT_EQ(OpenDatArchive(archive, path, error), !expected.empty()) << error;
        ASSERT_EQ(archive.entries.size(), expected.size());
        for (const auto& [key, entry] : expected) {
            ASSERT_EQ(archive.entries.at(key).offset, entry.offset) << round;
            ASSERT_EQ(archive.entries.at(key).size, entry.size) << round;
        }
    }
}

TEST(DatArchive, AcceptsTheLargestTable) {
    TempFolder temp;
    std::vector<RawRecord> records(kMaxDatRecords);
    const std::uint32_t data_at = 4 + 17 * kMaxDatRecords;
    // Consecutive offsets give each entry one byte. The last has no later record and ends with the
    // file, which is therefore kMaxDatRecords bytes longer than the table.
    for (std::uint32_t i = 0; i < kMaxDatRecords; ++i) records[i] = {data_at + i, "e" + std::to_string(i)};
    const auto path = temp.Write("big.dat", RawArchive(records, data_at + kMaxDatRecords));
    DatArchive archive;
    std::string error;
    ASSERT_TRUE(OpenDatArchive(archive, path, error)) << error;
    EXPECT_EQ(GetDatEntryCount(archive), kMaxDatRecords);
    EXPECT_EQ(archive.entries.at("e99999").size, 1u);
}

// The steps share one opened archive and each adds damage to the last, so their order matters. A
// missing entry is named as asked for, the others as the table spells them: Body.EPF for body.epf.
TEST(DatArchive, ReadFailuresNameTheEntryAsEachMessageSays) {
    TempFolder temp;
    const auto path = temp.Write("x.dat", RawArchive({{38, "Body.EPF"}, {48, ""}}, 60));
    DatArchive archive;
    std::string error;
    ASSERT_TRUE(OpenDatArchive(archive, path, error));

    EXPECT_EQ(Read(archive, "Missing.PAL", &error), "");
    EXPECT_EQ(error, "File tidak ditemukan di " + path.string() + ": Missing.PAL");

    // Body.EPF covers bytes 38 to 47; cut to 40, the file holds two of its ten.
    std::filesystem::resize_file(path, 40);  // shrunk behind the archive's back
    EXPECT_EQ(Read(archive, "body.epf", &error), "");
    EXPECT_EQ(error, "Gagal membaca file dari arsip DAT: Body.EPF");

    std::filesystem::remove(path);
    EXPECT_EQ(Read(archive, "body.epf", &error), "");
    EXPECT_EQ(error, "Tidak dapat membuka kembali arsip DAT: " + path.string());

    // The file is already gone, yet the range text is expected, not the one about reopening: the
    // range must be checked before the file is opened. Here 38 + 100 = 138 exceeds the recorded
    // 60.
    archive.entries.at("body.epf").size = 100;  // past the size recorded at open
    EXPECT_EQ(Read(archive, "body.epf", &error), "");
    EXPECT_EQ(error, "Rentang file di arsip DAT tidak valid: Body.EPF");
}

TEST(DatArchive, FailedReopenLeavesItEmpty) {
    TempFolder temp;
    const auto path = temp.Write("x.dat", RawArchive({{21, "A"}}, 30));
    DatArchive archive;
    std::string error;
    ASSERT_TRUE(OpenDatArchive(archive, path, error));
    EXPECT_FALSE(OpenDatArchive(archive, temp / "gone.dat", error));
    EXPECT_EQ(GetDatEntryCount(archive), 0u);
    EXPECT_EQ(Read(archive, "A", &error), "");
    // "A" was listed by the first open and must now be unknown. The path is cleared too, so
    // nothing stands between "di " and the colon.
    EXPECT_EQ(error, "File tidak ditemukan di : A");
}

TEST(DatArchive, FindsAFileSpelledInAnotherCase) {
    TempFolder temp;
    temp.Write("CHAR.DAT", RawArchive({{21, "A"}}, 30));
    DatArchive archive;
    std::string error;
    ASSERT_TRUE(OpenDatArchive(archive, temp / "char.dat", error)) << error;
    EXPECT_TRUE(IsFoundFile(archive.path, temp / "CHAR.DAT"));
    // The entry runs from 21 to the end at 30, nine bytes: 21 % 26 = 21 is 'v', and at 26 the
    // letters start over with 'a'.
    EXPECT_EQ(Read(archive, "a"), "vwxyzabcd");
}

}  // namespace
