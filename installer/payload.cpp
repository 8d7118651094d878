#include "installer/payload.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "common/byte_order.h"
#include "common/safe_path.h"
#include "common/utf8.h"
#include "installer/system_error.h"
#include "platform/crypto.h"
#include "platform/file_names.h"
#include "platform/folder_handle.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

// An open file that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) platform::CloseQuietly(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The name's elements (PathElements). `leaf_ok` is false when the name ends in a separator or a "." element and so
// names a folder rather than a file.
std::vector<std::string> SplitName(std::string_view name, bool& leaf_ok) {
    const std::string_view last = name.substr(name.find_last_of("/\\") + 1);
    leaf_ok = !last.empty() && last != ".";
    std::vector<std::string> elements;
    for (const std::string_view element : PathElements(name)) elements.emplace_back(element);
    return elements;
}

bool IsExecutableName(std::string_view leaf) {
    for (platform::ProgramFile file : platform::kProgramFiles) {
        if (leaf == platform::FileNameOf(file)) return true;
    }
    return false;
}

// A private name beside the destination, never predictable and never an existing entry.
int CreateTemporaryBeside(const platform::FolderHandle& folder, std::string& temp_name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char random[8];
        if (!platform::RandomBytes(random, sizeof random)) return -1;
        static const char kHex[] = "0123456789abcdef";
        temp_name = ".tavri-extract-";
        for (unsigned char b : random) {
            temp_name.push_back(kHex[b >> 4]);
            temp_name.push_back(kHex[b & 15]);
        }
        int fd = platform::CreateNewFileIn(folder, temp_name, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

struct Extraction {
    int installer_fd = -1;
    InstallerPayload payload;
    const ExtractProgress* progress = nullptr;
    std::vector<char> buffer;
};

// Writes one record's data at `data_offset` to `leaf` in `folder`. The destination is replaced only when
// the whole file was written, flushed and closed.
bool WriteRecordFile(Extraction& x, const platform::FolderHandle& folder, const std::string& leaf, std::uint64_t data_offset,
                     std::uint64_t data_length, const std::string& shown_path, std::string& error) {
    platform::FolderEntry existing;
    if (platform::LookAtEntryIn(folder, leaf, existing) && existing.kind != platform::EntryKind::Missing &&
        existing.kind != platform::EntryKind::File) {
        error = "File tujuan tidak dapat dibuat:\n" + shown_path;
        return false;
    }
    std::string temp_name;
    Descriptor out(CreateTemporaryBeside(folder, temp_name));
    if (out.get() < 0) {
        error = "File tujuan tidak dapat dibuat:\n" + shown_path;
        return false;
    }
    const std::uint64_t payload_start = x.payload.footer.payload_offset;
    bool ok = true;
    bool elf = false;
    std::uint64_t done = 0;
    while (ok && done < data_length) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kPayloadCopyChunk, data_length - done));
        ok = platform::ReadAt(x.installer_fd, data_offset + done, x.buffer.data(), chunk) &&
             platform::WriteAll(out.get(), x.buffer.data(), chunk);
        if (ok && done == 0) elf = platform::HasExecutableSignature(x.buffer.data(), chunk);
        done += chunk;
        if (ok && *x.progress) (*x.progress)(PerMille(data_offset + done - payload_start, x.payload.footer.payload_size));
    }
    const unsigned mode = (elf || IsExecutableName(leaf)) ? platform::kExecutableMode : 0644;
    ok = ok && platform::SetFileMode(out.get(), mode) && platform::SyncDescriptor(out.get());
    ok = platform::CloseDescriptor(out.release()) && ok;
    ok = ok && platform::RenameIn(folder, temp_name, leaf);
    if (!ok) {
        platform::RemoveFileIn(folder, temp_name);
        error = "Gagal menulis file:\n" + shown_path;
        return false;
    }
    platform::SyncFolderHandle(folder);
    return true;
}

// Opens (creating where missing) each folder element below the install folder, refusing links at every level.
bool OpenFolderChain(const platform::FolderHandle& root, const std::vector<std::string>& folders,
                     platform::FolderHandle& out) {
    const platform::FolderHandle* current = &root;
    platform::FolderHandle next;
    for (const std::string& element : folders) {
        if (!platform::OpenSubfolder(*current, element, true, next)) return false;
        out = std::move(next);
        current = &out;
    }
    if (current == &root) return platform::OpenFolder(root.path, out);
    return true;
}

// Reads the whole payload once and compares its SHA-256 with the footer's. A payload without a digest (made before
// installers carried one) passes unchecked, as it always did.
bool CheckPayloadDigest(int fd, const InstallerPayload& payload, std::string& error) {
    if (!payload.footer.has_digest) return true;
    platform::Sha256 sha;
    std::vector<char> buffer(kPayloadCopyChunk);
    const std::uint64_t size = payload.footer.payload_size;
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kPayloadCopyChunk, size - done));
        if (!platform::ReadAt(fd, payload.footer.payload_offset + done, buffer.data(), chunk)) {
            error = FormatSystemError("Membaca installer");
            return false;
        }
        sha.Update(buffer.data(), chunk);
        done += chunk;
    }
    if (sha.Finish() != payload.footer.digest) {
        error = "Payload installer rusak: SHA-256 tidak cocok. Unduh ulang installer.";
        return false;
    }
    return true;
}

// Reads every record's lengths and name and checks them, so that a payload broken anywhere is refused before
// its first file is written.
bool ListPayloadFiles(int fd, const InstallerPayload& payload, const fs::path& install_folder,
                      std::vector<PayloadFile>& files, std::string& error) {
    const std::uint64_t end = payload.footer.payload_offset + payload.footer.payload_size;
    std::uint64_t pos = payload.footer.payload_offset + kPayloadIndexSize;
    for (std::uint32_t i = 0; i < payload.index.record_count; ++i) {
        PayloadRecord record;
        std::uint8_t header[kPayloadRecordHeaderSize];
        if (end - pos < kPayloadRecordHeaderSize || !platform::ReadAt(fd, pos, header, sizeof header)) {
            error = "Record payload installer rusak.";
            return false;
        }
        record.name_length = ReadLe16(header);
        record.data_length = ReadLe64(header + 2);
        if (record.name_length == 0 || record.name_length > kPayloadMaxNameLength ||
            record.data_length > kPayloadMaxDataLength) {
            error = "Record payload installer rusak.";
            return false;
        }
        pos += kPayloadRecordHeaderSize;
        record.name.resize(record.name_length);
        if (end - pos < record.name_length || !platform::ReadAt(fd, pos, record.name.data(), record.name_length)) {
            error = "Nama file payload terpotong.";
            return false;
        }
        pos += record.name_length;
        if (!IsValidUtf8(record.name) || !IsSafeRelativePath(record.name)) {
            error = "Payload memuat path yang tidak aman.";
            return false;
        }

        PayloadFile file;
        bool leaf_ok = false;
        file.folders = SplitName(record.name, leaf_ok);
        file.destination = install_folder;
        for (const std::string& e : file.folders) file.destination /= platform::PathFromText(e);
        // A name this system cannot keep as spelled (a device name or a trailing dot on Windows) is no file.
        if (!leaf_ok || !IsStorablePath(record.name)) {
            error = "File tujuan tidak dapat dibuat:\n" + platform::PathText(file.destination);
            return false;
        }
        file.leaf = file.folders.back();
        file.folders.pop_back();
        if (end - pos < record.data_length) {
            error = "Gagal menulis file:\n" + platform::PathText(file.destination);
            return false;
        }
        file.data_offset = pos;
        file.data_length = record.data_length;
        pos += record.data_length;
        files.push_back(std::move(file));
    }
    return true;
}

}  // namespace

unsigned PerMille(std::uint64_t done, std::uint64_t total) {
    if (total == 0 || done >= total) return 1000;
    __extension__ typedef unsigned __int128 Wide;  // done x 1000 needs up to 74 bits
    return static_cast<unsigned>(static_cast<Wide>(done) * 1000 / total);
}

bool ReadPayloadHeader(int fd, InstallerPayload& payload, std::string& error) {
    std::uint64_t file_size = 0;
    if (!platform::FileSizeOf(fd, file_size) || file_size < kPayloadFooterSize) {
        error = "Payload installer tidak ditemukan.";
        return false;
    }
    payload = {};
    payload.file_size = file_size;
    std::uint8_t footer[kPayloadFooterSize];
    const std::uint64_t footer_at = payload.file_size - kPayloadFooterSize;
    if (!platform::ReadAt(fd, footer_at, footer, sizeof footer)) {
        error = "Footer payload installer tidak valid.";
        return false;
    }
    const bool plain = std::memcmp(footer, kPayloadFooterMagic.data(), kPayloadFooterMagic.size()) == 0;
    const bool digest = std::memcmp(footer, kPayloadDigestFooterMagic.data(), kPayloadDigestFooterMagic.size()) == 0;
    payload.footer.payload_offset = ReadLe64(footer + 8);
    payload.footer.payload_size = ReadLe64(footer + 16);
    payload.footer.has_digest = digest;
    // The payload ends where its digest starts, or at the footer; offset + size must reach exactly there, checked
    // so that no sum can wrap.
    const std::uint64_t payload_end =
        digest && footer_at >= kPayloadDigestSize ? footer_at - kPayloadDigestSize : footer_at;
    if ((!plain && !digest) || (digest && footer_at < kPayloadDigestSize) ||
        payload.footer.payload_offset > payload_end ||
        payload.footer.payload_size != payload_end - payload.footer.payload_offset ||
        (digest && !platform::ReadAt(fd, payload_end, payload.footer.digest.data(), payload.footer.digest.size()))) {
        error = "Footer payload installer tidak valid.";
        return false;
    }
    std::uint8_t index[kPayloadIndexSize];
    if (payload.footer.payload_size < kPayloadIndexSize ||
        !platform::ReadAt(fd, payload.footer.payload_offset, index, sizeof index) ||
        std::memcmp(index, kPayloadIndexMagic.data(), kPayloadIndexMagic.size()) != 0) {
        error = "Indeks payload installer tidak valid.";
        return false;
    }
    payload.index.version = ReadLe32(index + 8);
    payload.index.record_count = ReadLe32(index + 12);
    if (payload.index.version != kPayloadFormatVersion || payload.index.record_count < 1 ||
        payload.index.record_count > kPayloadMaxRecords) {
        error = "Indeks payload installer tidak valid.";
        return false;
    }
    return true;
}

CheckedPayload::~CheckedPayload() {
    if (fd >= 0) platform::CloseQuietly(fd);
}

bool CheckPayload(const fs::path& installer, const fs::path& install_folder, CheckedPayload& checked,
                  std::string& error) {
    Descriptor in(platform::OpenForReading(installer));
    if (in.get() < 0) {
        error = FormatSystemError("Membuka installer");
        return false;
    }
    InstallerPayload payload;
    std::vector<PayloadFile> files;
    if (!ReadPayloadHeader(in.get(), payload, error)) return false;
    platform::AdviseSequentialRead(in.get());
    if (!CheckPayloadDigest(in.get(), payload, error) ||
        !ListPayloadFiles(in.get(), payload, install_folder, files, error)) {
        return false;
    }
    if (checked.fd >= 0) platform::CloseQuietly(checked.fd);
    checked.fd = in.release();
    checked.payload = payload;
    checked.install_folder = install_folder;
    checked.files = std::move(files);
    return true;
}

bool WritePayloadFiles(const CheckedPayload& checked, const ExtractProgress& progress, std::string& error) {
    platform::FolderHandle root;
    if (!platform::OpenFolder(checked.install_folder, root)) {
        error = "Folder tujuan tidak dapat dibuat:\n" + platform::PathText(checked.install_folder);
        return false;
    }
    Extraction x;
    x.installer_fd = checked.fd;
    x.payload = checked.payload;
    x.progress = &progress;
    x.buffer.resize(kPayloadCopyChunk);
    if (progress) progress(0);
    for (const PayloadFile& file : checked.files) {
        platform::FolderHandle folder;
        if (!OpenFolderChain(root, file.folders, folder)) {
            error = "Folder tujuan tidak dapat dibuat:\n" + platform::PathText(file.destination.parent_path());
            return false;
        }
        if (!WriteRecordFile(x, folder, file.leaf, file.data_offset, file.data_length,
                             platform::PathText(file.destination), error)) {
            return false;
        }
    }
    if (progress) progress(1000);
    return true;
}

bool ExtractPayload(const fs::path& installer, const fs::path& install_folder, const ExtractProgress& progress,
                    std::string& error) {
    CheckedPayload checked;
    return CheckPayload(installer, install_folder, checked, error) && WritePayloadFiles(checked, progress, error);
}
