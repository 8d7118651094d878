#include "installer/payload.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/ascii_case.h"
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

constexpr std::string_view kExtractionPrefix = ".tavri-extract-";
constexpr std::size_t kExtractionRandomDigits = 16;

// A private name beside the destination, never predictable and never an existing entry.
platform::Descriptor CreateTemporaryBeside(const platform::FolderHandle& folder, std::string& temp_name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char random[kExtractionRandomDigits / 2];
        if (!platform::RandomBytes(random, sizeof random)) return platform::Descriptor();
        static const char kHex[] = "0123456789abcdef";
        temp_name = kExtractionPrefix;
        for (unsigned char b : random) {
            temp_name.push_back(kHex[b >> 4]);
            temp_name.push_back(kHex[b & 15]);
        }
        platform::Descriptor file = platform::CreateNewFileIn(folder, temp_name, 0600);
        if (file.fd >= 0 || errno != EEXIST) return file;
    }
    return platform::Descriptor();
}

struct Extraction {
    int installer_fd = -1;
    InstallerPayload payload;
    const ExtractProgress* progress = nullptr;
    std::vector<char> buffer;
    bool disk_full = false;
};

bool IsDiskFull(int code) {
#ifdef EDQUOT
    if (code == EDQUOT) return true;  // the user's quota, where the system has them
#endif
    return code == ENOSPC;
}

void RemoveLeftoversIn(const platform::FolderHandle& folder) {
    std::vector<std::string> names;
    if (!platform::ListFolder(folder, names)) return;
    for (const std::string& name : names) {
        platform::FolderEntry entry;
        if (!IsExtractionLeftover(name) || !platform::LookAtEntryIn(folder, name, entry)) continue;
        if (entry.kind == platform::EntryKind::File || entry.kind == platform::EntryKind::Link) {
            platform::RemoveFileIn(folder, name);
        }
    }
}

// Writes one record's data at `data_offset` to `leaf` in `folder`. The destination is replaced only when
// the whole file was written, flushed and closed.
bool WriteRecordFile(Extraction& x, const platform::FolderHandle& folder, const std::string& leaf,
                     std::uint64_t data_offset, std::uint64_t data_length, const std::string& shown_path,
                     std::string& error) {
    platform::FolderEntry existing;
    if (platform::LookAtEntryIn(folder, leaf, existing) && existing.kind != platform::EntryKind::Missing &&
        existing.kind != platform::EntryKind::File) {
        error = "File tujuan tidak dapat dibuat:\n" + shown_path;
        return false;
    }
    std::string temp_name;
    platform::Descriptor out = CreateTemporaryBeside(folder, temp_name);
    if (out.fd < 0) {
        x.disk_full = IsDiskFull(errno);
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
             platform::WriteAll(out.fd, x.buffer.data(), chunk);
        if (ok && done == 0) elf = platform::HasExecutableSignature(x.buffer.data(), chunk);
        done += chunk;
        if (ok && *x.progress)
            (*x.progress)(PerMille(data_offset + done - payload_start, x.payload.footer.payload_size));
    }
    const unsigned mode = (elf || IsExecutableName(leaf)) ? platform::kExecutableMode : 0644;
    ok = ok && platform::SetFileMode(out.fd, mode) && platform::SyncDescriptor(out.fd);
    int code = ok ? 0 : errno;
    if (!platform::CloseDescriptor(out) && ok) {
        ok = false;
        code = errno;
    }
    if (ok && !platform::RenameIn(folder, temp_name, leaf)) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        x.disk_full = IsDiskFull(code);
        platform::RemoveFileIn(folder, temp_name);
        error = "Gagal menulis file:\n" + shown_path;
        return false;
    }
    platform::SyncFolderHandle(folder);
    return true;
}

// Opens (creating where missing, when `log` is given) each folder element below the install folder, refusing links
// at every level; the folders it made go into the log.
bool OpenFolderChain(const platform::FolderHandle& root, const std::vector<std::string>& folders,
                     platform::FolderHandle& out, PayloadWriteLog* log) {
    const platform::FolderHandle* current = &root;
    platform::FolderHandle next;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        platform::FolderEntry entry;
        const bool missing =
            log && platform::LookAtEntryIn(*current, folders[i], entry) && entry.kind == platform::EntryKind::Missing;
        if (!platform::OpenSubfolder(*current, folders[i], log != nullptr, next)) return false;
        if (missing) log->created_folders.emplace_back(folders.begin(), folders.begin() + static_cast<long>(i) + 1);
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
        file.name = record.name;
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

// One element as `system` tells names apart.
std::string ElementKey(std::string_view element, platform::TargetSystem system) {
    return system == platform::TargetSystem::Windows ? LowerAscii(element) : std::string(element);
}

}  // namespace

NameClash FindNameClash(const std::vector<std::string>& names, platform::TargetSystem system) {
    // Each name's path as keys of its leading elements: "a", "a/b", "a/b/c".
    std::vector<std::vector<std::string>> prefixes;
    std::map<std::string, const std::string*> files;
    for (const std::string& name : names) {
        std::vector<std::string> keys;
        std::string key;
        for (const std::string_view element : PathElements(name)) {
            if (!key.empty()) key += '/';
            key += ElementKey(element, system);
            keys.push_back(key);
        }
        if (keys.empty()) continue;  // refused by the path rules already
        if (keys.front() == ElementKey(kMapsFolderName, system)) {
            return {NameClashKind::Reserved, name, std::string(kMapsFolderName)};
        }
        const auto [at, added] = files.emplace(keys.back(), &name);
        if (!added) return {NameClashKind::Same, name, *at->second};
        prefixes.push_back(std::move(keys));
    }
    std::size_t index = 0;
    for (const std::string& name : names) {
        if (PathElements(name).empty()) continue;
        const std::vector<std::string>& keys = prefixes[index++];
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            if (const auto at = files.find(keys[i]); at != files.end()) {
                return {NameClashKind::Below, name, *at->second};
            }
        }
    }
    return {};
}

std::string NameClashText(const NameClash& clash) {
    switch (clash.kind) {
        case NameClashKind::None:
            break;
        case NameClashKind::Same:
            return "Payload memuat dua file dengan nama yang sama: " + clash.name + " dan " + clash.other + ".";
        case NameClashKind::Below:
            return "Payload memuat " + clash.name + " di bawah file " + clash.other + ".";
        case NameClashKind::Reserved:
            return "Payload tidak boleh memuat " + clash.name + ": folder " + clash.other +
                   " dibuat installer untuk cache map.";
    }
    return {};
}

bool PayloadHoldsTopLevel(const CheckedPayload& checked, std::string_view name, std::string* found) {
    const platform::TargetSystem system = platform::ThisSystem();
    for (const PayloadFile& file : checked.files) {
        const std::string& first = file.folders.empty() ? file.leaf : file.folders.front();
        if (ElementKey(first, system) == ElementKey(name, system)) {
            if (found) *found = file.name;
            return true;
        }
    }
    return false;
}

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

bool CheckPayload(const fs::path& installer, const fs::path& install_folder, CheckedPayload& checked,
                  std::string& error) {
    platform::Descriptor in = platform::OpenForReading(installer);
    if (in.fd < 0) {
        error = FormatSystemError("Membuka installer");
        return false;
    }
    InstallerPayload payload;
    std::vector<PayloadFile> files;
    if (!ReadPayloadHeader(in.fd, payload, error)) return false;
    platform::AdviseSequentialRead(in.fd);
    if (!CheckPayloadDigest(in.fd, payload, error) || !ListPayloadFiles(in.fd, payload, install_folder, files, error)) {
        return false;
    }
    std::vector<std::string> names;
    for (const PayloadFile& file : files) names.push_back(file.name);
    if (const NameClash clash = FindNameClash(names, platform::ThisSystem()); clash.kind != NameClashKind::None) {
        error = NameClashText(clash);
        return false;
    }
    checked.installer = std::move(in);
    checked.payload = payload;
    checked.install_folder = install_folder;
    checked.files = std::move(files);
    return true;
}

bool WritePayloadFiles(const CheckedPayload& checked, const ExtractProgress& progress, std::string& error,
                       PayloadWriteLog* log) {
    platform::FolderHandle root;
    if (!platform::OpenFolder(checked.install_folder, root)) {
        error = "Folder tujuan tidak dapat dibuat:\n" + platform::PathText(checked.install_folder);
        return false;
    }
    PayloadWriteLog own_log;
    if (!log) log = &own_log;
    Extraction x;
    x.installer_fd = checked.installer.fd;
    x.payload = checked.payload;
    x.progress = &progress;
    x.buffer.resize(kPayloadCopyChunk);
    std::set<std::vector<std::string>> swept;
    if (progress) progress(0);
    for (const PayloadFile& file : checked.files) {
        platform::FolderHandle folder;
        if (!OpenFolderChain(root, file.folders, folder, log)) {
            log->disk_full = IsDiskFull(errno);
            error = "Folder tujuan tidak dapat dibuat:\n" + platform::PathText(file.destination.parent_path());
            return false;
        }
        if (swept.insert(file.folders).second) RemoveLeftoversIn(folder);
        platform::FolderEntry existing;
        const bool is_new =
            platform::LookAtEntryIn(folder, file.leaf, existing) && existing.kind == platform::EntryKind::Missing;
        if (!WriteRecordFile(x, folder, file.leaf, file.data_offset, file.data_length,
                             platform::PathText(file.destination), error)) {
            log->disk_full = x.disk_full;
            return false;
        }
        if (is_new) log->created_files.push_back({file.folders, file.leaf});
    }
    if (progress) progress(1000);
    return true;
}

void UndoPayloadFiles(const CheckedPayload& checked, const PayloadWriteLog& log) {
    platform::FolderHandle root;
    if (!platform::OpenFolder(checked.install_folder, root)) return;
    for (auto file = log.created_files.rbegin(); file != log.created_files.rend(); ++file) {
        platform::FolderHandle folder;
        if (OpenFolderChain(root, file->folders, folder, nullptr)) platform::RemoveFileIn(folder, file->leaf);
    }
    for (auto made = log.created_folders.rbegin(); made != log.created_folders.rend(); ++made) {
        platform::FolderHandle parent;
        const std::vector<std::string> above(made->begin(), made->end() - 1);
        if (OpenFolderChain(root, above, parent, nullptr)) platform::RemoveFolderIn(parent, made->back());
    }
}

std::uint64_t PayloadSpaceNeeded(const CheckedPayload& checked) {
    constexpr std::uint64_t kBlock = 4096;
    const auto on_disk = [](std::uint64_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; };
    std::uint64_t added = 0, freed = 0, largest_replaced = 0;
    for (const PayloadFile& file : checked.files) {
        added += on_disk(file.data_length) + kBlock;
        const platform::EntryInfo old = platform::LookAtEntry(file.destination);
        if (old.kind != platform::EntryKind::File) continue;
        freed += on_disk(old.size);
        largest_replaced = std::max(largest_replaced, on_disk(old.size));
    }
    return added > freed ? added - freed + largest_replaced : largest_replaced;
}

bool IsExtractionLeftover(std::string_view name) {
    if (!name.starts_with(kExtractionPrefix) || name.size() != kExtractionPrefix.size() + kExtractionRandomDigits) {
        return false;
    }
    return name.substr(kExtractionPrefix.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

void RemoveExtractionLeftovers(const fs::path& folder) {
    platform::FolderHandle handle;
    if (platform::OpenFolder(folder, handle)) RemoveLeftoversIn(handle);
}

bool ExtractPayload(const fs::path& installer, const fs::path& install_folder, const ExtractProgress& progress,
                    std::string& error) {
    CheckedPayload checked;
    return CheckPayload(installer, install_folder, checked, error) && WritePayloadFiles(checked, progress, error);
}
