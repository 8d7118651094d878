#include "installer/payload.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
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
#include "platform/mounts.h"

namespace fs = std::filesystem;

namespace {

// What the box says where a file or a folder of the payload cannot be made at its place.
std::string FileNotMadeText(const std::string& path) {
    return "File tujuan tidak dapat dibuat:\n" + path;
}
std::string FolderNotMadeText(const std::string& path) {
    return "Folder tujuan tidak dapat dibuat:\n" + path;
}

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

// A temporary file's name: the prefix, 16 random hex digits and, when the write made the folder it lies in, "-" and
// the number of folders from that one outwards that it made (1 to 999, no leading zero). A write that is interrupted
// leaves the file; the next install removes it and, by that number, the folders it leaves empty that are the
// installer's own, and never a folder that was there before.
constexpr std::string_view kExtractionPrefix = ".tavri-extract-";
constexpr std::size_t kExtractionRandomDigits = 16;
constexpr unsigned kMaxFoldersMade = 999;
// How deep below the install folder leftovers can lie: a name of n bytes has at most n / 2 folders above its file.
constexpr int kMaxLeftoverDepth = kPayloadMaxNameLength / 2;

// The number of folders made that a leftover's name tells (0: none); false when the name is no leftover's.
bool ParseLeftoverName(std::string_view name, unsigned& folders_made) {
    if (!name.starts_with(kExtractionPrefix)) return false;
    name.remove_prefix(kExtractionPrefix.size());
    if (name.size() < kExtractionRandomDigits ||
        name.substr(0, kExtractionRandomDigits).find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return false;
    }
    name.remove_prefix(kExtractionRandomDigits);
    folders_made = 0;
    if (name.empty()) return true;
    if (name.size() < 2 || name.size() > 4 || name[0] != '-' || name[1] == '0' ||
        name.substr(1).find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    for (const char digit : name.substr(1)) folders_made = folders_made * 10 + static_cast<unsigned>(digit - '0');
    return true;
}

// A private name beside the destination, never predictable and never an existing entry; `folders_made` as above.
platform::Descriptor CreateTemporaryBeside(const platform::FolderHandle& folder, unsigned folders_made,
                                           std::string& temp_name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char random[kExtractionRandomDigits / 2];
        if (!platform::RandomBytes(random, sizeof random)) return platform::Descriptor();
        static const char kHex[] = "0123456789abcdef";
        temp_name = kExtractionPrefix;
        for (unsigned char b : random) {
            temp_name.push_back(kHex[b >> 4]);
            temp_name.push_back(kHex[b & 15]);
        }
        if (folders_made > 0) temp_name += "-" + std::to_string(std::min(folders_made, kMaxFoldersMade));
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

// Where a leftover sweep stops: mount points below the install folder, as link-free paths.
struct LeftoverSweep {
    std::vector<std::string> mount_points;
    bool mounts_known = false;  // without the table no folder below is entered: a bind mount cannot be told
};

// Removes the leftovers in the open folder (files and links, never what a link leads to) and in the folders below it
// that lie on its file system, are no link and no mount point. `path` is the folder's link-free path. Gives how many
// folders, from this one outwards, an interrupted write had made (the most that a leftover in it or below it tells);
// a folder below that a write made goes when nothing else is left in it.
unsigned SweepLeftovers(const platform::FolderHandle& folder, const std::string& path,
                        const platform::FolderEntry& identity, int depth, const LeftoverSweep& sweep) {
    std::vector<std::string> names;
    if (!platform::ListFolder(folder, names)) return 0;
    unsigned made = 0;
    for (const std::string& name : names) {
        platform::FolderEntry entry;
        if (!platform::LookAtEntryIn(folder, name, entry)) continue;
        unsigned leftover_made = 0;
        if (ParseLeftoverName(name, leftover_made)) {
            if ((entry.kind == platform::EntryKind::File || entry.kind == platform::EntryKind::Link) &&
                platform::RemoveFileIn(folder, name)) {
                made = std::max(made, leftover_made);
            }
            continue;
        }
        const std::string child_path = path + platform::kPathSeparator + name;
        if (entry.kind != platform::EntryKind::Folder || depth == 0 || entry.mount_point ||
            entry.device != identity.device || !sweep.mounts_known ||
            std::find(sweep.mount_points.begin(), sweep.mount_points.end(), child_path) != sweep.mount_points.end()) {
            continue;
        }
        platform::FolderHandle child;
        platform::FolderEntry opened;
        // Swapped for something else between the look and the open: left alone.
        if (!platform::OpenSubfolder(folder, name, false, child) || !platform::IdentityOf(child, opened) ||
            opened.device != entry.device || opened.id != entry.id) {
            continue;
        }
        const unsigned below = SweepLeftovers(child, child_path, opened, depth - 1, sweep);
        child = platform::FolderHandle();  // Windows removes no folder that is held open
        if (below > 0) {
            platform::RemoveFolderIn(folder, name);  // only when empty
            made = std::max(made, below - 1);
        }
    }
    return made;
}

// How many of the folders, from the innermost outwards, this write made (the log names them); 0 when it made none.
unsigned FoldersMade(const std::vector<std::string>& folders, const PayloadWriteLog& log) {
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::vector<std::string> above(folders.begin(), folders.begin() + static_cast<long>(i) + 1);
        if (std::find(log.created_folders.begin(), log.created_folders.end(), above) != log.created_folders.end()) {
            return static_cast<unsigned>(folders.size() - i);
        }
    }
    return 0;
}

// Writes one record's data at `data_offset` to `leaf` in `folder`. The destination is replaced only when
// the whole file was written, flushed and closed.
bool WriteRecordFile(Extraction& x, const platform::FolderHandle& folder, unsigned folders_made,
                     const std::string& leaf, std::uint64_t data_offset, std::uint64_t data_length,
                     const std::string& shown_path, std::string& error) {
    platform::FolderEntry existing;
    if (platform::LookAtEntryIn(folder, leaf, existing) && existing.kind != platform::EntryKind::Missing &&
        existing.kind != platform::EntryKind::File) {
        error = existing.kind == platform::EntryKind::Link ? LinkInTheWayText(LinkPlace::FileInside, shown_path)
                                                           : FileNotMadeText(shown_path);
        return false;
    }
    std::string temp_name;
    platform::Descriptor out = CreateTemporaryBeside(folder, folders_made, temp_name);
    if (out.fd < 0) {
        x.disk_full = platform::IsDiskFull(errno);
        error = FileNotMadeText(shown_path);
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
        x.disk_full = platform::IsDiskFull(code);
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
            error = FileNotMadeText(platform::PathText(file.destination));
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

NameClash FindNameClash(const std::vector<std::string>& names, platform::TargetSystem system, RepeatedNames repeats) {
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
        if (keys.size() == 1 && keys.front() == ElementKey(kMapsFolderName, system)) {
            return {NameClashKind::Reserved, name, std::string(kMapsFolderName)};
        }
        const auto [at, added] = files.emplace(keys.back(), &name);
        if (!added && repeats == RepeatedNames::Refused) return {NameClashKind::Same, name, *at->second};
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
        case NameClashKind::Same:  // the installer keeps the later of two records for one file
            break;
        case NameClashKind::Below:
            return "Payload memuat " + clash.name + " di bawah file " + clash.other + ".";
        case NameClashKind::Reserved:
            return "Payload tidak boleh memuat file " + clash.name + ": folder " + clash.other +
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
    if (const NameClash clash = FindNameClash(names, platform::ThisSystem(), RepeatedNames::LaterWins);
        clash.kind != NameClashKind::None) {
        error = NameClashText(clash);
        return false;
    }
    checked.installer = std::move(in);
    checked.payload = payload;
    checked.install_folder = install_folder;
    checked.files = std::move(files);
    return true;
}

std::string LinkInTheWayText(LinkPlace place, const std::string& path) {
    switch (place) {
        case LinkPlace::InstallFolder:
            return "Folder tujuan adalah tautan simbolik:\n" + path +
                   "\n\nInstaller tidak memasang melalui tautan. Pilih folder yang dituju tautan itu atau folder "
                   "lain, lalu coba lagi.";
        case LinkPlace::FolderInside:
            return "Folder di dalam folder instalasi adalah tautan simbolik:\n" + path +
                   "\n\nInstaller tidak menulis melalui tautan. Hapus tautan itu (isinya tetap di tempat yang "
                   "dituju), lalu coba lagi.";
        case LinkPlace::FileInside:
            break;
    }
    return "File di dalam folder instalasi adalah tautan simbolik:\n" + path +
           "\n\nInstaller tidak menulis melalui tautan. Hapus tautan itu (file yang dituju tidak berubah), lalu coba "
           "lagi.";
}

bool CheckNothingInTheWay(const CheckedPayload& checked, std::string& error) {
    const fs::path& root = checked.install_folder;
    const platform::EntryKind root_kind = platform::LookAtEntry(root).kind;
    if (root_kind == platform::EntryKind::Link) {
        error = LinkInTheWayText(LinkPlace::InstallFolder, platform::PathText(root));
        return false;
    }
    // A folder still to be made holds nothing; anything else at its name is for making the folder to tell.
    if (root_kind != platform::EntryKind::Folder) return true;
    // Each path as its elements below the install folder, and whether its last one is a file.
    std::vector<std::pair<std::vector<std::string>, bool>> paths{{{std::string(kMapsFolderName)}, false}};
    for (const PayloadFile& file : checked.files) {
        std::vector<std::string> elements = file.folders;
        elements.push_back(file.leaf);
        paths.emplace_back(std::move(elements), true);
    }
    for (const auto& [elements, ends_in_file] : paths) {
        fs::path at = root;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            at /= platform::PathFromText(elements[i]);
            const bool file = ends_in_file && i + 1 == elements.size();
            const platform::EntryKind kind = platform::LookAtEntry(at).kind;
            // Nothing below a name that is not there yet, and a look that failed is for the write to tell.
            if (kind == platform::EntryKind::Missing || kind == platform::EntryKind::Unknown) break;
            const std::string shown = platform::PathText(at);
            if (kind == platform::EntryKind::Link) {
                error = LinkInTheWayText(file ? LinkPlace::FileInside : LinkPlace::FolderInside, shown);
                return false;
            }
            if (file && kind != platform::EntryKind::File) {
                error = FileNotMadeText(shown);
                return false;
            }
            if (!file && kind != platform::EntryKind::Folder) {
                error = FolderNotMadeText(shown);
                return false;
            }
        }
    }
    return true;
}

bool WritePayloadFiles(const CheckedPayload& checked, const ExtractProgress& progress, std::string& error,
                       PayloadWriteLog* log) {
    platform::FolderHandle root;
    if (!platform::OpenFolder(checked.install_folder, root)) {
        const std::string shown = platform::PathText(checked.install_folder);
        error = platform::LookAtEntry(checked.install_folder).kind == platform::EntryKind::Link
                    ? LinkInTheWayText(LinkPlace::InstallFolder, shown)
                    : FolderNotMadeText(shown);
        return false;
    }
    PayloadWriteLog own_log;
    if (!log) log = &own_log;
    Extraction x;
    x.installer_fd = checked.installer.fd;
    x.payload = checked.payload;
    x.progress = &progress;
    x.buffer.resize(kPayloadCopyChunk);
    if (progress) progress(0);
    for (const PayloadFile& file : checked.files) {
        platform::FolderHandle folder;
        if (!OpenFolderChain(root, file.folders, folder, log)) {
            log->disk_full = platform::IsDiskFull(errno);
            error = FolderNotMadeText(platform::PathText(file.destination.parent_path()));
            fs::path on_the_way = checked.install_folder;
            for (const std::string& element : file.folders) {
                on_the_way /= platform::PathFromText(element);
                if (platform::LookAtEntry(on_the_way).kind == platform::EntryKind::Link) {
                    error = LinkInTheWayText(LinkPlace::FolderInside, platform::PathText(on_the_way));
                    break;
                }
            }
            return false;
        }
        platform::FolderEntry existing;
        const bool is_new =
            platform::LookAtEntryIn(folder, file.leaf, existing) && existing.kind == platform::EntryKind::Missing;
        if (!WriteRecordFile(x, folder, FoldersMade(file.folders, *log), file.leaf, file.data_offset, file.data_length,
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
    unsigned folders_made = 0;
    return ParseLeftoverName(name, folders_made);
}

void RemoveExtractionLeftovers(const fs::path& install_folder) {
    platform::FolderHandle root;
    platform::FolderEntry identity;
    if (!platform::OpenFolder(install_folder, root) || !platform::IdentityOf(root, identity)) return;
    LeftoverSweep sweep;
    // Mount points are listed without links, so the folders are named in the same form.
    std::error_code ec;
    std::string root_path = platform::PathText(fs::canonical(install_folder, ec));
    std::vector<fs::path> points;
    if (!ec && !root_path.empty() && platform::ReadMountPoints(points)) {
        if (platform::IsPathSeparator(root_path.back())) root_path.pop_back();  // "/" or a drive's "C:\"
        sweep.mounts_known = true;
        for (const fs::path& point : points) {
            std::string text = platform::PathText(point);
            if (text.starts_with(root_path + platform::kPathSeparator)) sweep.mount_points.push_back(std::move(text));
        }
    }
    SweepLeftovers(root, root_path, identity, kMaxLeftoverDepth, sweep);
}

bool ExtractPayload(const fs::path& installer, const fs::path& install_folder, const ExtractProgress& progress,
                    std::string& error) {
    CheckedPayload checked;
    if (!CheckPayload(installer, install_folder, checked, error)) return false;
    RemoveExtractionLeftovers(install_folder);
    return WritePayloadFiles(checked, progress, error);
}
