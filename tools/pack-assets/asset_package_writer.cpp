/*
 * Turns files into an encrypted package, either wholly in memory or streamed to disk one entry at
 * a time. Both ways write the header first and then pass each file through the same steps: check
 * path and size, wrap the content for version 2, seal it, append it. The header already holds the
 * entry count, so the file list must be complete before anything is written. Functions report
 * failure through a false result and a text in `error`, and a summary reaches the caller only when
 * the whole package succeeded.
 */
#include "tools/pack-assets/asset_package_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "client/data/archives/asset_package.h"
#include "common/byte_order.h"
#include "common/safe_path.h"
#include "platform/crypto.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

bool CheckPath(std::string_view path, std::string& error) {
    if (path.empty() || path.size() > kMaxAssetPathLength || !IsSafeRelativePath(path) || !IsStorablePath(path)) {
        error = "not a relative path of 1 to " + std::to_string(kMaxAssetPathLength) + " bytes: " + std::string(path);
        return false;
    }
    return true;
}

// Appends one file as an entry of a package of the given options.
bool AppendFileEntry(std::string_view path, std::span<const std::uint8_t> content, const AssetPackOptions& options,
                     std::vector<std::uint8_t>& out, AssetPackSummary& summary, std::string& error) {
    if (!CheckPath(path, error)) return false;
    // In version 2 the compression header is part of the encrypted data, so it takes its room from
    // the entry's limit. Without the subtraction a file of exactly the limit would pass here and
    // become too long once wrapped.
    if (content.size() > kMaxAssetDataLength - (options.version == 2 ? kAssetCompressionHeaderSize : 0)) {
        error = "larger than an entry can hold: " + std::string(path);
        return false;
    }
    std::vector<std::uint8_t> data;
    // A view of what gets encrypted: the caller's bytes for version 1, the wrapped copy for
    // version 2. `data` is declared outside the branch because this view still points into it when
    // the entry is sealed.
    std::span<const std::uint8_t> sealed = content;
    if (options.version == 2) {
        if (!EncodeAssetContent(content, options.compress, options.level, data, error)) return false;
        // Byte 8 is the method, right after the eight-byte raw length. It is read back because the
        // encoder may store a file even when compression was asked for.
        if (data[8] == kAssetZlib) ++summary.compressed;
        sealed = data;
    }
    if (!AppendSealedAssetEntry(path, sealed, options.key, out, error)) return false;
    ++summary.files;
    summary.content_bytes += content.size();
    return true;
}

// Runs before the header is built, where the count is narrowed to 32 bits. The zlib level is
// checked for version 1 too, although only version 2 uses it.
bool CheckOptions(const AssetPackOptions& options, std::size_t count, std::string& error) {
    if (options.version != 1 && options.version != 2) {
        error = "package version must be 1 or 2";
        return false;
    }
    if (options.level < 0 || options.level > 9) {
        error = "zlib level must be 0 to 9";
        return false;
    }
    if (count < 1 || count > kMaxAssetEntries) {
        error = "a package holds 1 to " + std::to_string(kMaxAssetEntries) + " files, not " + std::to_string(count);
        return false;
    }
    return true;
}

// Every file below `folder`, relative with "/", sorted so that a package of the same folder is the same.
bool ListFiles(const fs::path& folder, std::vector<std::string>& files, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + platform::PathText(folder);
        return false;
    }
    // A failed step moves the iterator to the end and leaves its reason in `ec`, so the loop just
    // stops and the check after it tells an error from a finished walk. Folders are walked but not
    // listed, so an empty folder leaves no trace in the package.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Looked at without following a link (the C++ library follows them on Windows); a link is refused before
        // the walk could enter it.
        const platform::EntryKind kind = platform::LookAtEntry(it->path()).kind;
        if (kind == platform::EntryKind::Folder) continue;
        if (kind != platform::EntryKind::File) {
            error = "only plain files and folders can be packed, not: " + platform::PathText(it->path());
            return false;
        }
        files.push_back(fs::relative(it->path(), folder, ec).generic_string());
        // Leaves at once, because the next successful increment would clear `ec` and hide the
        // failure.
        if (ec) break;
    }
    if (ec) {
        error = "cannot list " + platform::PathText(folder) + ": " + ec.message();
        return false;
    }
    // Compares whole paths byte by byte, whatever order the file system lists them in: "B/x" comes
    // before "a/x", and "a.txt" before "a/b".
    std::sort(files.begin(), files.end());
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeAssetPackageHeader(std::uint32_t version, std::uint32_t entry_count) {
    std::vector<std::uint8_t> out(kAssetPackageMagic.begin(), kAssetPackageMagic.end());
    AppendLe32(out, version);
    AppendLe32(out, entry_count);
    return out;
}

// Replaces `out` rather than appending to it. With a nine-byte header, 100 bytes that deflate to
// 40 give 49 bytes marked as zlib; if they deflate to 100 or more, the result is 109 bytes marked
// as stored.
bool EncodeAssetContent(std::span<const std::uint8_t> content, bool compress, int level, std::vector<std::uint8_t>& out,
                        std::string& error) {
    out.clear();
    AppendLe64(out, content.size());
    // zlib with a raw length of 0 is not a valid entry, so an empty file is always stored.
    if (compress && !content.empty()) {
        // zlib counts in 32 bits on Windows; an entry is at most 1 GiB, well below.
        if (content.size() > kMaxAssetDataLength) {
            error = "an entry is larger than a package may hold";
            return false;
        }
        const auto raw_size = static_cast<uLong>(content.size());
        // The worst-case size, so compress2 cannot run out of room on data that does not shrink.
        // The variable goes in as the buffer's capacity and comes back as the length really used.
        uLongf packed_size = compressBound(raw_size);
        out.resize(kAssetCompressionHeaderSize + packed_size);
        if (compress2(out.data() + kAssetCompressionHeaderSize, &packed_size, content.data(), raw_size, level) !=
            Z_OK) {
            error = "zlib compression failed";
            return false;
        }
        // Equal size counts as no gain, so such a file is stored and needs no inflating.
        if (packed_size < content.size()) {
            out[8] = kAssetZlib;
            out.resize(kAssetCompressionHeaderSize + packed_size);
            return true;
        }
        // Drops the zlib attempt but keeps the raw length already written, so that the method byte
        // lands at index 8 again.
        out.resize(8);
    }
    out.push_back(kAssetStored);
    out.insert(out.end(), content.begin(), content.end());
    return true;
}

// Appends to `out` only after encryption has succeeded, so a failure leaves the entries already
// there as they were.
bool AppendSealedAssetEntry(std::string_view path, std::span<const std::uint8_t> data, const AssetPackageKey& key,
                            std::vector<std::uint8_t>& out, std::string& error) {
    // The path length is written as 16 bits; a longer path would wrap and shift everything the
    // reader takes after it.
    if (path.size() > 0xFFFF) {
        error = "path too long: " + std::string(path.substr(0, 64));
        return false;
    }
    // Every nonce is new and random, so that one key never meets the same nonce twice across entries, packages
    // and releases.
    std::uint8_t nonce[platform::kAesGcmNonceSize];
    std::uint8_t tag[platform::kAesGcmTagSize];
    std::vector<std::uint8_t> cipher;
    const auto* path_bytes = reinterpret_cast<const std::uint8_t*>(path.data());
    // The order matters: if no random bytes can be had, the encryption is not reached with an
    // unset nonce. The path is authenticated along with the data, so an entry whose path is
    // changed later no longer matches its tag.
    if (!platform::RandomBytes(nonce, sizeof nonce) ||
        !platform::Aes256GcmEncrypt(key.data(), nonce, data.data(), data.size(), cipher, tag, path_bytes,
                                    path.size())) {
        error = "encryption failed: " + std::string(path);
        return false;
    }
    AppendLe16(out, static_cast<std::uint16_t>(path.size()));
    AppendLe64(out, cipher.size());
    out.insert(out.end(), nonce, nonce + sizeof nonce);
    out.insert(out.end(), tag, tag + sizeof tag);
    out.insert(out.end(), path_bytes, path_bytes + path.size());
    out.insert(out.end(), cipher.begin(), cipher.end());
    return true;
}

// Entries keep the order of `files`. On failure `out` is left empty, so a caller cannot take a
// partial package for a whole one.
bool WriteAssetPackage(const std::vector<AssetPackageFile>& files, const AssetPackOptions& options,
                       std::vector<std::uint8_t>& out, std::string& error, AssetPackSummary* summary) {
    out.clear();
    if (!CheckOptions(options, files.size(), error)) return false;
    AssetPackSummary counts;
    out = EncodeAssetPackageHeader(options.version, static_cast<std::uint32_t>(files.size()));
    for (const AssetPackageFile& file : files) {
        if (!AppendFileEntry(file.path, file.content, options, out, counts, error)) {
            out.clear();
            return false;
        }
    }
    counts.package_bytes = out.size();
    if (summary) *summary = counts;
    return true;
}

// Holds one file's content and its sealed entry in memory at a time. The listing ends before the
// temporary file exists, so an output inside `folder` does not pack its own temporary file.
bool PackAssetFolder(const fs::path& folder, const fs::path& output, const AssetPackOptions& options,
                     std::string& error, AssetPackSummary* summary) {
    std::vector<std::string> files;
    if (!ListFiles(folder, files, error) || !CheckOptions(options, files.size(), error)) return false;

    // A bare file name has no parent path and means the current folder. The temporary file is made
    // beside the output because a rename works only within one file system.
    const fs::path output_folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    fs::path temp;
    platform::Descriptor file =
        platform::MakePrivateTempFile(output_folder, "." + platform::PathText(output.filename()) + "-", temp);
    if (file.fd < 0) {
        error = "cannot create a file in " + platform::PathText(output_folder) + ": " + std::strerror(errno);
        return false;
    }
    platform::SetFileMode(file.fd, 0644);
    AssetPackSummary counts;
    std::vector<std::uint8_t> bytes =
        EncodeAssetPackageHeader(options.version, static_cast<std::uint32_t>(files.size()));
    bool ok = platform::WriteAll(file.fd, bytes.data(), bytes.size());
    counts.package_bytes = bytes.size();
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
        std::string content;
        // The limit is that of an entry's data; a version 2 file just within it can still be
        // refused later, when the header is counted.
        if (!platform::ReadFileBytes(folder / files[i], content, kMaxAssetDataLength)) {
            error = "cannot read " + platform::PathText(folder / files[i]);
            ok = false;
            break;
        }
        bytes.clear();
        ok = AppendFileEntry(files[i], {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}, options,
                             bytes, counts, error);
        if (ok && !(ok = platform::WriteAll(file.fd, bytes.data(), bytes.size()))) {
            error = "cannot write " + platform::PathText(temp) + ": " + std::strerror(errno);
        }
        counts.package_bytes += bytes.size();
    }
    // The data must reach the disk before the rename, or a crash could leave the output's name on
    // an incomplete file.
    if (ok && !(ok = platform::SyncDescriptor(file.fd)))
        error = "cannot flush " + platform::PathText(temp) + ": " + std::strerror(errno);
    // Closes the descriptor after a failure as well, but reports a close error only if nothing
    // failed earlier, so that the first cause is kept.
    if (!platform::CloseDescriptor(file) && ok) {
        ok = false;
        error = "cannot close " + platform::PathText(temp) + ": " + std::strerror(errno);
    }
    // Until this step an existing package under the output's name is untouched.
    if (ok && !(ok = platform::RenameFile(temp, output))) {
        error = "cannot replace " + platform::PathText(output) + ": " + std::strerror(errno);
    }
    if (!ok) {
        platform::RemoveFile(temp);
        return false;
    }
    // Makes the rename itself durable. Its result is not checked, as the package is already in
    // place.
    platform::SyncFolder(output_folder);
    if (summary) *summary = counts;
    return true;
}

bool ReadAssetKeyFile(const fs::path& path, AssetPackageKey& key, std::string& error) {
    std::string bytes;
    // The size must match exactly: a key typed as 64 hex digits, or 32 bytes followed by a
    // newline, is refused, and `key` keeps its old value.
    if (!platform::ReadFileBytes(path, bytes, 64) || bytes.size() != key.size()) {
        error = "a key file holds exactly 32 raw bytes: " + platform::PathText(path);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return true;
}
