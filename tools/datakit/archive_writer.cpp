/*
 * Builds a .dat archive in memory and can save it to disk. The first pass over the files validates
 * each one and sums the sizes, so nothing is appended until the whole input is known to fit. Later
 * passes write the record table and then the data, both in input order, which is what keeps the
 * offsets true.
 */
#include "tools/datakit/archive_writer.h"

#include <string_view>

#include "client/data/archives/dat_archive.h"
#include "common/byte_order.h"
#include "platform/fs.h"

bool WriteDatArchive(const std::vector<DatArchiveFile>& files, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    // The upper bound leaves room for the closing record, which also counts towards
    // kMaxDatRecords.
    if (files.empty() || files.size() >= kMaxDatRecords) {
        error = "an archive holds 1 to " + std::to_string(kMaxDatRecords - 1) + " files";
        return false;
    }
    const std::uint64_t records = files.size() + 1;
    // Data begins behind the count and the table: two files need three records of 4 + 13 bytes, so
    // the first byte lies at 4 + 51 = 55.
    std::uint64_t offset = 4 + kDatRecordSize * records;
    std::uint64_t total = offset;
    for (const DatArchiveFile& file : files) {
        if (file.name.empty() || file.name.size() > kDatNameSize || file.name.find('\0') != std::string::npos) {
            error = "entry name must be 1 to 13 bytes without NUL: '" + file.name + "'";
            return false;
        }
        if (file.bytes.empty()) {
            error = "entry is empty: " + file.name;
            return false;
        }
        total += file.bytes.size();
    }
    // The sum is kept in 64 bits so that it cannot wrap before this test; afterwards each offset
    // fits its 32-bit field.
    if (total > 0xFFFFFFFFull) {
        error = "archive would reach 4 GiB";
        return false;
    }

    out.reserve(static_cast<std::size_t>(total));
    AppendLe32(out, static_cast<std::uint32_t>(records));
    auto append_record = [&out](std::uint64_t at, std::string_view name) {
        AppendLe32(out, static_cast<std::uint32_t>(at));
        // Zero-filled, so a short name is padded with NULs, while a 13-byte name fills the field
        // and has no terminator.
        std::uint8_t field[kDatNameSize] = {};
        name.copy(reinterpret_cast<char*>(field), kDatNameSize);
        out.insert(out.end(), field, field + kDatNameSize);
    };
    for (const DatArchiveFile& file : files) {
        append_record(offset, file.name);
        offset += file.bytes.size();
    }
    append_record(offset, {});
    for (const DatArchiveFile& file : files) out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    return true;
}

bool SaveDatArchive(const std::filesystem::path& path, const std::vector<DatArchiveFile>& files, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!WriteDatArchive(files, bytes, error)) return false;
    return platform::WriteFileAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error);
}
