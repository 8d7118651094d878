/*
 * Unpacks an encrypted asset package into a temporary folder and tells the caller where the data
 * and configuration folders ended up. ExtractAssetPackage checks the package header, creates the
 * folder, then takes the entries in file order: read the lengths, read nonce, tag and path, check
 * the path, decrypt, unwrap the content if the version asks for it, write the file. PackageReader
 * carries the descriptor and read position through that loop. Once the folder exists, a failure or
 * a cancel removes it again, so the caller gets a complete set or none.
 */
#include "client/data/asset_package.h"


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "client/data/file_name_case.h"
#include "client/data/format_keys.h"
#include "client/data/zlib_binding.h"
#include "common/byte_order.h"
#include "common/safe_path.h"
#include "platform/crypto.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

// Deflate cannot expand data by more than this factor; a raw length beyond it cannot be right, and is refused
// before a buffer of that size is reserved.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Reads the package front to back once, knowing how many bytes remain.
struct PackageReader {
    // Owned by this struct and closed in its destructor. Do not copy a reader, or both copies
    // would close the same descriptor.
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t position = 0;

    ~PackageReader() {
        if (fd >= 0) platform::CloseQuietly(fd);
    }
    // Gives 0 instead of wrapping when more was read than the size taken at opening: size 100 and
    // position 120 yield 0, not a huge unsigned number.
    std::uint64_t Remaining() const { return size > position ? size - position : 0; }

    // Fills the whole buffer or fails; a short read is continued, while end of file and a read
    // error both return false. The position moves only after a full read, so after a failure it no
    // longer matches the descriptor and reading must stop.
    bool Read(std::uint8_t* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const std::int64_t n = platform::ReadSome(fd, out + done, count - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        position += count;
        return true;
    }
};

std::string DecryptFailureText(unsigned long status) {
    char text[64];
    // `unsigned long` has 64 bits on Linux; the mask keeps the printed code at eight hex digits.
    std::snprintf(text, sizeof text, "Dekripsi aset gagal (0x%08lx).", status & 0xFFFFFFFFul);
    return text;
}

// On Linux a "\" between folders becomes a folder separator.
fs::path StoredPathToRelative(std::string_view stored) {
    std::string path(stored);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Writes one entry below the root. A later entry with the same path replaces the file; no link is written through.
bool WriteEntry(const fs::path& root, std::string_view stored_path, std::span<const std::uint8_t> content,
                std::string& error) {
    const fs::path target = root / StoredPathToRelative(stored_path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "Tidak dapat membuat folder aset sementara: " + ec.message();
        return false;
    }
    // Mode 0600 lets only the owner read or write the unpacked file.
    const int fd = platform::RewriteFile(target, 0600);
    bool ok = fd >= 0 && platform::WriteAll(fd, content.data(), content.size());
    // The close stands on the left of `&&` so that it runs even after a failed write; a failed
    // close also counts as a failed write.
    if (fd >= 0) ok = platform::CloseDescriptor(fd) && ok;
    if (!ok) {
        // Removes a half-written file, but leaves the target alone when it could not be opened at
        // all.
        if (fd >= 0) platform::RemoveFile(target);
        error = "Tidak dapat menulis aset sementara: " + std::string(stored_path);
        return false;
    }
    return true;
}

// With an error code passed in, a missing file gives false instead of an exception.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(ResolveFileNameCase(path), ec);
}

}  // namespace

// Unwraps one decrypted entry: eight bytes of raw length, one byte of method, then the body. On
// success `content` is a view into `data`, so the caller must neither resize nor free `data` while
// using it. On failure `content` stays empty.
bool DecodeAssetContent(std::vector<std::uint8_t>& data, std::span<const std::uint8_t>& content, std::string& error) {
    content = {};
    // At least nine bytes are needed, because the method is read from index 8.
    if (data.size() <= 8) {
        error = "Header kompresi aset terpotong.";
        return false;
    }
    const std::uint64_t raw_length = ReadLe64(data.data());
    if (raw_length > kMaxAssetDataLength) {
        error = "Ukuran dekompresi aset tidak valid.";
        return false;
    }
    const std::uint8_t method = data[8];
    if (method == kAssetStored) {
        if (data.size() - kAssetCompressionHeaderSize != raw_length) {
            error = "Ukuran aset mentah tidak sesuai.";
            return false;
        }
        content = std::span(data).subspan(kAssetCompressionHeaderSize);
        return true;
    }
    // An empty asset is accepted only in stored form; a raw length of 0 with another method ends
    // here.
    if (method != kAssetZlib || raw_length == 0) {
        error = "Metode kompresi aset tidak dikenal.";
        return false;
    }
    const ZlibFunctions& zlib = GetPackageZlib();
    if (!zlib.uncompress) {
        error = "TavriZ.dll tidak tersedia untuk membuka aset.";
        return false;
    }
    const std::uint64_t packed_size = data.size() - kAssetCompressionHeaderSize;
    if (raw_length > packed_size * kMaxInflateRatio || !FitsZlibLength(raw_length) || !FitsZlibLength(packed_size)) {
        error = "Aset terkompresi rusak atau ukurannya tidak sesuai.";
        return false;
    }
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(raw_length));
    uLongf raw_size = static_cast<uLongf>(raw.size());
    if (zlib.uncompress(raw.data(), &raw_size, data.data() + kAssetCompressionHeaderSize,
                        static_cast<uLong>(packed_size)) != Z_OK ||
        raw_size != raw_length) {
        error = "Aset terkompresi rusak atau ukurannya tidak sesuai.";
        return false;
    }
    data = std::move(raw);
    content = data;
    return true;
}

bool ExtractAssetPackage(const fs::path& package, ExtractedAssets& assets, const LoadingProgressCallback& progress,
                         std::string& error) {
    // Drops the result of an earlier extraction first, so even a package that cannot be opened
    // leaves no old assets behind.
    RemoveExtractedAssets(assets);

    PackageReader reader;
    // Only a regular file is a package; a FIFO of that name is never waited on.
    reader.fd = platform::OpenForReading(package, &reader.size);
    if (reader.fd < 0) {
        error = "Paket aset terenkripsi tidak ditemukan: " + package.string();
        return false;
    }

    std::uint8_t header[kAssetPackageHeaderSize];
    if (reader.size < kAssetPackageHeaderSize || !reader.Read(header, sizeof header) ||
        !std::equal(kAssetPackageMagic.begin(), kAssetPackageMagic.end(), header)) {
        error = "Header paket aset Tavri Classic tidak valid.";
        return false;
    }
    const std::uint32_t version = ReadLe32(header + 8);
    const std::uint32_t count = ReadLe32(header + 12);
    // Version 1 entries hold the file content itself; version 2 entries start with a compression
    // header inside the encrypted data.
    if ((version != 1 && version != 2) || count < 1 || count > kMaxAssetEntries) {
        error = "Header paket aset Tavri Classic tidak valid.";
        return false;
    }

    // Created only after the header was accepted, so the returns above have no new folder to clean
    // up. From here on failures go through `fail`.
    if (!MakeAssetFolder(assets, error)) return false;
    auto fail = [&](std::string text) {
        RemoveExtractedAssets(assets);
        error = std::move(text);
        return false;
    };
    // Returns false when the caller wants to cancel; without a callback the work goes on.
    auto report = [&](std::uint32_t done) { return !progress || progress(done, count); };

    std::vector<std::uint8_t> cipher, plain;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!report(i)) return fail("Pemuatan client dibatalkan.");

        // Two bytes of path length followed by eight bytes of data length.
        std::uint8_t lengths[10];
        if (!reader.Read(lengths, sizeof lengths)) return fail("Indeks paket aset rusak.");
        const std::uint16_t path_length = ReadLe16(lengths);
        const std::uint64_t data_length = ReadLe64(lengths + 2);
        // These limits must hold before the next read: `sealed` has room for a path of
        // kMaxAssetPathLength bytes and no more.
        if (path_length < 1 || path_length > kMaxAssetPathLength || data_length > kMaxAssetDataLength) {
            return fail("Indeks paket aset rusak.");
        }
        std::uint8_t sealed[platform::kAesGcmNonceSize + platform::kAesGcmTagSize + kMaxAssetPathLength];
        if (!reader.Read(sealed, platform::kAesGcmNonceSize + platform::kAesGcmTagSize + path_length)) {
            return fail("Data paket aset terpotong.");
        }
        const std::uint8_t* nonce = sealed;
        const std::uint8_t* tag = sealed + platform::kAesGcmNonceSize;
        const std::uint8_t* path_bytes = tag + platform::kAesGcmTagSize;
        const std::string stored_path(reinterpret_cast<const char*>(path_bytes), path_length);
        // Checked before the path is joined to the root in WriteEntry.
        if (!IsSafeRelativePath(stored_path) || !IsStorablePath(stored_path)) {
            return fail("Path tidak aman di dalam paket aset.");
        }

        // Compared with the bytes left before the buffer is sized, so a damaged length fails here
        // rather than reserving memory for data that the file does not have.
        if (data_length > reader.Remaining()) return fail("Isi paket aset terpotong.");
        cipher.resize(static_cast<std::size_t>(data_length));
        if (!reader.Read(cipher.data(), cipher.size())) return fail("Isi paket aset terpotong.");
        unsigned long status = 0;
        // The stored path is authenticated data: a changed path fails like changed content.
        if (!platform::Aes256GcmDecrypt(kAssetPackageKey.data(), nonce, cipher.data(), cipher.size(), tag, plain,
                                        path_bytes, path_length, &status)) {
            return fail(DecryptFailureText(status) + " File: " + stored_path);
        }
        // Swapping with an empty vector gives the memory back, which `clear()` would not; the
        // encrypted copy is gone before decoding may need another buffer.
        std::vector<std::uint8_t>().swap(cipher);

        std::span<const std::uint8_t> content = plain;
        if (version == 2) {
            std::string reason;
            if (!DecodeAssetContent(plain, content, reason)) return fail(reason + " File: " + stored_path);
        }
        // Same index as at the top of the loop: a second chance to cancel after decryption and
        // before the disk is touched. Three entries report 0, 0, 1, 1, 2, 2.
        if (!report(i)) return fail("Pemuatan client dibatalkan.");
        std::string reason;
        if (!WriteEntry(assets.root, stored_path, content, reason)) return fail(reason);
        // Only now may the buffer go, since `content` pointed into it during the write.
        std::vector<std::uint8_t>().swap(plain);
    }

    assets.data_folder = ResolveFileNameCase(ResolveFileNameCase(assets.root / "data") / "client");
    assets.config_folder = ResolveFileNameCase(assets.root / "config");
    // An intact package can still lack files the client needs; that too removes the whole folder.
    if (!IsFile(assets.data_folder / "Xint.dat") || !IsFile(assets.config_folder / "server.ini") ||
        !IsFile(assets.config_folder / "window.ini")) {
        return fail("Paket aset tidak memuat data client atau konfigurasi wajib.");
    }
    return true;
}
