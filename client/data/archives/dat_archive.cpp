#include "client/data/archives/dat_archive.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "client/data/archives/file_name_case.h"
#include "common/ascii_case.h"
#include "common/byte_order.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading; other processes may keep reading and writing it meanwhile. Anything else at
// the name (a FIFO that would hold the open until a writer came, a folder) is refused at once.
FileHandle OpenForReading(const fs::path& path) {
    return FileHandle(platform::OpenFileStreamForReading(path));
}

bool ReadAt(std::FILE* file, std::uint64_t offset, void* out, std::size_t size) {
    if (!platform::SeekFileStream(file, offset)) return false;
    return std::fread(out, 1, size, file) == size;
}

struct TableRecord {
    std::string name;
    std::uint32_t offset = 0;
};

}  // namespace

void InitDatArchive(DatArchive& archive) {
    archive.path.clear();
    archive.file_size = 0;
    archive.entries.clear();
}

void DestroyDatArchive(DatArchive& archive) {
    InitDatArchive(archive);
    archive.entries.rehash(0);
}

bool OpenDatArchive(DatArchive& archive, const fs::path& requested, std::string& error) {
    InitDatArchive(archive);
    const fs::path path = ResolveFileNameCase(requested);
    const std::string shown = path.string();

    FileHandle file = OpenForReading(path);
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0) {
        error = "Tidak dapat membuka arsip DAT: " + shown;
        return false;
    }
    const off_t end = ftello(file.get());
    if (end < 4 || static_cast<std::uint64_t>(end) > kMaxDatArchiveSize) {
        error = "Ukuran arsip DAT tidak valid: " + shown;
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(end);

    std::uint8_t count_bytes[4];
    if (!ReadAt(file.get(), 0, count_bytes, 4)) {
        error = "Tabel isi arsip DAT rusak atau tidak didukung: " + shown;
        return false;
    }
    const std::uint32_t count = ReadLe32(count_bytes);
    if (count == 0 || count > kMaxDatRecords || 4 + std::uint64_t{kDatRecordSize} * count > size) {
        error = "Tabel isi arsip DAT rusak atau tidak didukung: " + shown;
        return false;
    }

    std::vector<std::uint8_t> table(std::size_t{kDatRecordSize} * count);
    if (std::fread(table.data(), 1, table.size(), file.get()) != table.size()) {
        error = "Tabel isi arsip DAT terpotong: " + shown;
        return false;
    }
    file.reset();

    std::vector<TableRecord> records(count);
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint8_t* raw = table.data() + j * kDatRecordSize;
        records[j].offset = ReadLe32(raw);
        const char* name = reinterpret_cast<const char*>(raw + 4);
        std::size_t length = 0;
        while (length < kDatNameSize && name[length] != '\0') ++length;
        records[j].name.assign(name, length);
    }

    // An entry ends at the first later record that starts behind it inside the file. Walking backwards with a
    // stack of increasing offsets finds that record for every entry in linear time, so a crafted table of
    // 100000 records costs no more than an honest one.
    std::vector<std::uint64_t> ends(count);
    std::vector<std::uint32_t> later_starts;
    for (std::size_t j = count; j-- > 0;) {
        const std::uint32_t offset = records[j].offset;
        if (offset > size) continue;  // neither an entry nor an end marker
        while (!later_starts.empty() && later_starts.back() <= offset) later_starts.pop_back();
        ends[j] = later_starts.empty() ? size : later_starts.back();
        later_starts.push_back(offset);
    }

    for (std::size_t j = 0; j < count; ++j) {
        TableRecord& record = records[j];
        if (record.name.empty() || record.offset >= size) continue;
        DatEntry entry;
        entry.offset = record.offset;
        entry.size = static_cast<std::uint32_t>(ends[j] - record.offset);
        entry.name = std::move(record.name);
        archive.entries.insert_or_assign(LowerAscii(entry.name), std::move(entry));
    }
    if (archive.entries.empty()) {
        error = "Arsip DAT tidak mempunyai entri yang dapat dibaca: " + shown;
        return false;
    }
    archive.path = path;
    archive.file_size = size;
    return true;
}

bool HasDatEntry(const DatArchive& archive, std::string_view name) {
    return archive.entries.find(LowerAscii(name)) != archive.entries.end();
}

std::vector<std::uint8_t> ReadDatEntry(const DatArchive& archive, std::string_view name, std::string& error) {
    auto it = archive.entries.find(LowerAscii(name));
    if (it == archive.entries.end()) {
        error = "File tidak ditemukan di " + archive.path.string() + ": " + std::string(name);
        return {};
    }
    const DatEntry& entry = it->second;
    if (std::uint64_t{entry.offset} + entry.size > archive.file_size) {
        error = "Rentang file di arsip DAT tidak valid: " + entry.name;
        return {};
    }
    FileHandle file = OpenForReading(archive.path);
    if (!file) {
        error = "Tidak dapat membuka kembali arsip DAT: " + archive.path.string();
        return {};
    }
    // Read a piece at a time into room that is reserved, not filled: zeroing the whole entry first costs another
    // pass over fresh memory, as long as the reading itself.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(entry.size);
    std::uint8_t piece[1 << 16];
    bool read = platform::SeekFileStream(file.get(), entry.offset);
    while (read && bytes.size() < entry.size) {
        const std::size_t count = std::min(sizeof piece, entry.size - bytes.size());
        read = std::fread(piece, 1, count, file.get()) == count;
        bytes.insert(bytes.end(), piece, piece + count);
    }
    if (!read) {
        error = "Gagal membaca file dari arsip DAT: " + entry.name;
        return {};
    }
    return bytes;
}

std::uint64_t GetDatEntryCount(const DatArchive& archive) {
    return archive.entries.size();
}
