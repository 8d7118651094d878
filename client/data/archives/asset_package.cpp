#include "client/data/archives/asset_package.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "client/data/archives/file_name_case.h"
#include "client/data/archives/format_keys.h"
#include "client/data/archives/zlib_binding.h"
#include "common/ascii_case.h"
#include "common/byte_order.h"
#include "common/safe_path.h"
#include "platform/crypto.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

// Deflate cannot expand data by more than this factor; a raw length beyond it cannot be right, and is refused
// before anything is inflated or written.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Entries are decrypted, inflated and written by a few workers; more than four gain little, as the largest entry
// bounds the time anyway.
constexpr unsigned kMaxUnpackWorkers = 4;
// Encrypted bytes read ahead of the workers; a larger entry still goes, alone.
constexpr std::uint64_t kMaxBytesInFlight = 64ull << 20;
// An entry is inflated and written in pieces of this size: a buffer of the whole file would cost more in fresh pages
// than the inflating itself, and a piece that stays in the cache is written to the file at once.
constexpr std::size_t kInflatePiece = 1u << 20;

constexpr std::uint32_t kNoFailure = std::numeric_limits<std::uint32_t>::max();

// Reads the package front to back once, knowing how many bytes remain.
struct PackageReader {
    platform::Descriptor file;
    std::uint64_t size = 0;
    std::uint64_t position = 0;

    std::uint64_t Remaining() const { return size > position ? size - position : 0; }

    bool Read(std::uint8_t* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const std::int64_t n = platform::ReadSome(file.fd, out + done, count - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        position += count;
        return true;
    }
};

std::string DecryptFailureText(unsigned long status) {
    char text[64];
    std::snprintf(text, sizeof text, "Dekripsi aset gagal (0x%08lx).", status & 0xFFFFFFFFul);
    return text;
}

// On Linux a "\" between folders becomes a folder separator.
fs::path StoredPathToRelative(std::string_view stored) {
    std::string path(stored);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Where an entry's bytes go: its file below the root, made on the first bytes (or at the end, for an empty file).
// A later entry with the same path replaces the file; no link is written through. After the first failure to write,
// the rest of the bytes are dropped: the entry's decoding goes on, as its failure comes first one by one.
class EntryFile {
public:
    EntryFile(const fs::path& root, std::string_view stored_path) : target_(root / StoredPathToRelative(stored_path)) {}
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;
    ~EntryFile() { Discard(); }

    void Write(std::span<const std::uint8_t> bytes) {
        if (!failure_.empty() || (file_.fd < 0 && !Open())) return;
        if (!platform::WriteAll(file_.fd, bytes.data(), bytes.size())) Fail(errno);
    }

    // Ends the file. False, with the reason, when any of it could not be written; nothing is left of it then.
    bool Finish(std::string& error) {
        if (failure_.empty() && file_.fd < 0) Open();
        if (file_.fd >= 0) {
            const bool closed = platform::CloseDescriptor(file_);
            if (!closed && failure_.empty()) {
                const int reason = errno;
                platform::RemoveFile(target_);
                Fail(reason);
            }
        }
        if (failure_.empty()) return true;
        error = std::move(failure_);
        return false;
    }

    // Drops the file: its entry failed.
    void Discard() {
        if (file_.fd < 0) return;
        file_ = platform::Descriptor();  // closed before the removal, which Windows refuses on an open file
        platform::RemoveFile(target_);
    }

private:
    fs::path target_;
    platform::Descriptor file_;
    std::string failure_;

    bool Open() {
        std::error_code ec;
        fs::create_directories(target_.parent_path(), ec);
        if (ec) {
            failure_ = "Tidak dapat membuat folder aset sementara: " + ec.message();
            return false;
        }
        file_ = platform::RewriteFile(target_, 0600);
        if (file_.fd < 0) Fail(errno);
        return file_.fd >= 0;
    }

    // `reason` is the errno of the call that failed: a full temporary folder is told as such, and the path shows
    // which folder it is.
    void Fail(int reason) {
        Discard();
        failure_ = "Tidak dapat menulis aset sementara: " + platform::PathText(fs::path(target_).make_preferred()) +
                   ": " + std::strerror(reason);
    }
};

// Undoes the compression header of a decrypted version-2 entry and hands the file's bytes to `file`, a zlib entry
// piece by piece through `piece` (kInflatePiece bytes). False, with the reason, when the content is not what its
// header says; the bytes handed over until then are to be discarded.
bool DecodeAssetContent(std::span<const std::uint8_t> data, std::uint8_t* piece, EntryFile& file, std::string& error) {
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
        file.Write(data.subspan(kAssetCompressionHeaderSize));
        return true;
    }
    if (method != kAssetZlib || raw_length == 0) {
        error = "Metode kompresi aset tidak dikenal.";
        return false;
    }
    const ZlibFunctions& zlib = GetPackageZlib();
    if (!zlib.inflate_init || !zlib.inflate || !zlib.inflate_end) {
        error = "TavriZ.dll tidak tersedia untuk membuka aset.";
        return false;
    }
    const std::uint64_t packed_size = data.size() - kAssetCompressionHeaderSize;
    const char* corrupt = "Aset terkompresi rusak atau ukurannya tidak sesuai.";
    if (raw_length > packed_size * kMaxInflateRatio || packed_size > std::numeric_limits<uInt>::max()) {
        error = corrupt;
        return false;
    }
    z_stream stream{};
    if (zlib.inflate_init(&stream, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK) {
        error = corrupt;
        return false;
    }
    // zlib's input pointer is not const in every version of its header; it only reads through it.
    stream.next_in = const_cast<Bytef*>(data.data() + kAssetCompressionHeaderSize);
    stream.avail_in = static_cast<uInt>(packed_size);
    // The stream must end exactly at the raw length: more bytes than that are never asked for, fewer fail.
    std::uint64_t left = raw_length;
    int status = Z_OK;
    while (status == Z_OK) {
        const auto room = static_cast<uInt>(std::min<std::uint64_t>(left, kInflatePiece));
        stream.next_out = piece;
        stream.avail_out = room;
        status = zlib.inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = room - stream.avail_out;
        left -= made;
        if (made != 0) file.Write({piece, made});
    }
    zlib.inflate_end(&stream);
    if (status != Z_STREAM_END || left != 0) {
        error = corrupt;
        return false;
    }
    return true;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(ResolveFileNameCase(path), ec);
}

// The elements of a stored path, folded so that every spelling that may name the same file on some system gives
// the same text: ASCII letters in lower case, every run of other non-ASCII bytes as one mark, "." and empty
// elements dropped.
std::vector<std::string> FoldedElements(std::string_view stored) {
    std::vector<std::string> elements;
    std::string element;
    auto close = [&] {
        if (!element.empty() && element != ".") elements.push_back(element);
        element.clear();
    };
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto c = static_cast<unsigned char>(stored[i]);
        if (c == '/' || c == '\\') {
            close();
        } else if (c >= 0x80) {
            if (i == 0 || static_cast<unsigned char>(stored[i - 1]) < 0x80) element += '\x80';
        } else {
            element += LowerAsciiChar(static_cast<char>(c));
        }
    }
    close();
    return elements;
}

// The paths written so far. Entries that touch the same file, or a file where another makes a folder, must be
// written in package order; every other pair is independent.
struct WrittenPaths {
    std::set<std::string> files;
    std::set<std::string> folders;

    // Records the path; true when it meets an earlier one.
    bool MeetsEarlier(std::string_view stored) {
        const std::vector<std::string> elements = FoldedElements(stored);
        std::string path;
        bool meets = false;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i != 0) path += '/';
            path += elements[i];
            if (i + 1 < elements.size()) {
                meets = meets || files.contains(path);
                folders.insert(path);
            }
        }
        meets = meets || files.contains(path) || folders.contains(path);
        files.insert(path);
        return meets;
    }
};

// An entry read from the package, waiting for a worker.
struct ReadEntry {
    std::uint32_t index = 0;
    std::string stored_path;
    std::uint8_t nonce[platform::kAesGcmNonceSize] = {};
    std::uint8_t tag[platform::kAesGcmTagSize] = {};
    std::uint64_t data_length = 0;
    std::vector<std::uint8_t> cipher;
};

// Larger entries first: the largest one bounds the time of the whole unpacking.
bool GoesAfter(const ReadEntry& a, const ReadEntry& b) {
    if (a.data_length != b.data_length) return a.data_length < b.data_length;
    return a.index > b.index;
}

// How far an entry got.
enum class EntryStage : std::uint8_t { Unread, Read, Decoded, Written };

// The unpacking shared by the reading thread and the workers, all under `mutex`. The result is the one the entries
// one by one in package order would give: the failure of the lowest entry wins, and the progress calls come in the
// same order, each once the entry it stands for got as far.
struct Unpacking {
    const fs::path& root;
    std::uint32_t version = 0;
    std::vector<EntryStage> stages;

    std::mutex mutex;
    std::condition_variable work;      // an entry was queued, or the workers may stop
    std::condition_variable progress;  // an entry moved on
    std::vector<ReadEntry> queue;      // a heap by GoesAfter
    std::uint32_t queued = 0;          // entries handed to the workers
    std::uint32_t finished = 0;        // of those, the ones done with, written, failed or skipped
    std::uint64_t bytes_in_flight = 0;
    bool closing = false;
    std::uint32_t failed_entry = kNoFailure;
    std::string failure;

    Unpacking(const fs::path& root_folder, std::uint32_t package_version, std::uint32_t count)
        : root(root_folder), version(package_version), stages(count, EntryStage::Unread) {}

    // Keeps the failure of the lowest entry. A cancel wins over a worker's failure of the same entry, as it came
    // first in the one-by-one order.
    void Fail(std::uint32_t index, std::string text, bool cancel = false) {
        if (index > failed_entry || (index == failed_entry && !cancel)) return;
        failed_entry = index;
        failure = std::move(text);
    }
};

// Decrypts one entry and writes it as it is decoded. Runs unlocked; reports each step under the lock.
void UnpackEntry(Unpacking& unpacking, ReadEntry& entry, std::uint8_t* piece) {
    std::vector<std::uint8_t> plain;
    unsigned long status = 0;
    // The stored path is authenticated data: a changed path fails like changed content.
    const bool decrypted = platform::Aes256GcmDecrypt(
        kAssetPackageKey.data(), entry.nonce, entry.cipher.data(), entry.cipher.size(), entry.tag, plain,
        reinterpret_cast<const std::uint8_t*>(entry.stored_path.data()), entry.stored_path.size(), &status);
    std::vector<std::uint8_t>().swap(entry.cipher);
    std::string reason;
    EntryFile file(unpacking.root, entry.stored_path);
    if (!decrypted) {
        reason = DecryptFailureText(status) + " File: " + entry.stored_path;
    } else if (unpacking.version == 1) {
        file.Write(plain);
    } else if (!DecodeAssetContent(plain, piece, file, reason)) {
        reason += " File: " + entry.stored_path;
    }
    if (!reason.empty()) {
        file.Discard();
        std::lock_guard lock(unpacking.mutex);
        return unpacking.Fail(entry.index, std::move(reason));
    }
    {
        std::lock_guard lock(unpacking.mutex);
        unpacking.stages[entry.index] = EntryStage::Decoded;
        unpacking.progress.notify_all();
        // A lower entry failed, or the unpacking was cancelled after this one was decoded: the folder goes.
        if (entry.index >= unpacking.failed_entry) return;
    }
    const bool written = file.Finish(reason);
    std::lock_guard lock(unpacking.mutex);
    if (!written) return unpacking.Fail(entry.index, std::move(reason));
    unpacking.stages[entry.index] = EntryStage::Written;
}

void RunUnpackWorker(Unpacking& unpacking) {
    const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kInflatePiece);
    std::unique_lock lock(unpacking.mutex);
    while (true) {
        unpacking.work.wait(lock, [&] { return unpacking.closing || !unpacking.queue.empty(); });
        if (unpacking.queue.empty()) return;
        std::pop_heap(unpacking.queue.begin(), unpacking.queue.end(), GoesAfter);
        ReadEntry entry = std::move(unpacking.queue.back());
        unpacking.queue.pop_back();
        const std::uint64_t size = entry.data_length;
        if (entry.index < unpacking.failed_entry) {
            lock.unlock();
            UnpackEntry(unpacking, entry, piece.get());
            lock.lock();
        }
        unpacking.bytes_in_flight -= size;
        ++unpacking.finished;
        unpacking.progress.notify_all();
    }
}

// Starts the workers on construction; lets them finish what was queued and waits for them on destruction.
struct UnpackWorkers {
    Unpacking& unpacking;
    std::vector<std::thread> threads;

    UnpackWorkers(Unpacking& shared, std::uint32_t count) : unpacking(shared) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned wanted = std::min({cores, kMaxUnpackWorkers, count});
        for (unsigned i = 0; i < wanted; ++i) threads.emplace_back(RunUnpackWorker, std::ref(unpacking));
    }
    ~UnpackWorkers() {
        {
            std::lock_guard lock(unpacking.mutex);
            unpacking.closing = true;
        }
        unpacking.work.notify_all();
        for (std::thread& thread : threads) thread.join();
    }
};

// The calling thread's side: reads the entries in package order, hands them to the workers and makes the progress
// calls. A failure or a cancel is left in `unpacking`.
class PackageUnpacker {
public:
    PackageUnpacker(Unpacking& unpacking, PackageReader& reader, const LoadingProgressCallback& progress)
        : unpacking_(unpacking),
          reader_(reader),
          progress_(progress),
          count_(static_cast<std::uint32_t>(unpacking.stages.size())) {}

    void Run() {
        UnpackWorkers workers(unpacking_, count_);
        std::unique_lock lock(unpacking_.mutex);
        for (std::uint32_t i = 0; i < count_ && !cancelled_ && unpacking_.failed_entry == kNoFailure; ++i) {
            lock.unlock();
            ReadEntry entry;
            std::string failure;
            const bool read = ReadHead(i, entry, failure);
            lock.lock();
            if (!read) {
                Stop(i, std::move(failure));
                break;
            }
            if (paths_.MeetsEarlier(entry.stored_path) && !WaitFor(lock, [&] { return AllFinished(); })) break;
            const std::uint64_t size = entry.data_length;
            if (!WaitFor(lock, [&] {
                    return unpacking_.bytes_in_flight == 0 || unpacking_.bytes_in_flight + size <= kMaxBytesInFlight;
                })) {
                break;
            }
            lock.unlock();
            const bool body = ReadBody(entry, failure);
            lock.lock();
            if (!body) {
                Stop(i, std::move(failure));
                break;
            }
            unpacking_.stages[i] = EntryStage::Read;
            unpacking_.bytes_in_flight += size;
            unpacking_.queue.push_back(std::move(entry));
            std::push_heap(unpacking_.queue.begin(), unpacking_.queue.end(), GoesAfter);
            ++unpacking_.queued;
            unpacking_.work.notify_one();
            if (!Report(lock)) break;
        }
        if (!cancelled_) WaitFor(lock, [&] { return AllFinished(); });
        // The workers stop when `workers` goes; only those still busy with a cancelled entry are waited for.
        lock.unlock();
    }

private:
    Unpacking& unpacking_;
    PackageReader& reader_;
    const LoadingProgressCallback& progress_;
    std::uint32_t count_;
    std::uint32_t calls_ = 0;  // progress calls made, two per entry
    bool cancelled_ = false;
    WrittenPaths paths_;

    bool AllFinished() const { return unpacking_.finished == unpacking_.queued; }

    // An entry that could not be read: the unpacking stops there, after its first progress call.
    void Stop(std::uint32_t index, std::string failure) {
        unpacking_.stages[index] = EntryStage::Read;
        unpacking_.Fail(index, std::move(failure));
    }

    // The path and the lengths of entry `index`; the content follows in ReadBody.
    bool ReadHead(std::uint32_t index, ReadEntry& entry, std::string& failure) {
        entry.index = index;
        std::uint8_t lengths[10];
        if (!reader_.Read(lengths, sizeof lengths)) return failure = "Indeks paket aset rusak.", false;
        const std::uint16_t path_length = ReadLe16(lengths);
        const std::uint64_t data_length = ReadLe64(lengths + 2);
        if (path_length < 1 || path_length > kMaxAssetPathLength || data_length > kMaxAssetDataLength) {
            return failure = "Indeks paket aset rusak.", false;
        }
        if (!reader_.Read(entry.nonce, sizeof entry.nonce) || !reader_.Read(entry.tag, sizeof entry.tag)) {
            return failure = "Data paket aset terpotong.", false;
        }
        entry.stored_path.resize(path_length);
        if (!reader_.Read(reinterpret_cast<std::uint8_t*>(entry.stored_path.data()), path_length)) {
            return failure = "Data paket aset terpotong.", false;
        }
        if (!IsSafeRelativePath(entry.stored_path) || !IsStorablePath(entry.stored_path)) {
            return failure = "Path tidak aman di dalam paket aset.", false;
        }
        if (data_length > reader_.Remaining()) return failure = "Isi paket aset terpotong.", false;
        entry.data_length = data_length;
        return true;
    }

    bool ReadBody(ReadEntry& entry, std::string& failure) {
        entry.cipher.resize(static_cast<std::size_t>(entry.data_length));
        if (!reader_.Read(entry.cipher.data(), entry.cipher.size()))
            return failure = "Isi paket aset terpotong.", false;
        return true;
    }

    // Whether the next progress call is due: the one before an entry once the entry before it was written and
    // this one was read, the one after an entry once it was decoded.
    bool CallDue() const {
        if (calls_ >= 2 * count_) return false;
        const std::uint32_t index = calls_ / 2;
        if (calls_ % 2 == 1) return unpacking_.stages[index] >= EntryStage::Decoded;
        return unpacking_.stages[index] >= EntryStage::Read &&
               (index == 0 || unpacking_.stages[index - 1] == EntryStage::Written);
    }

    // Makes the progress calls that are due, outside the lock. False once the callback cancelled.
    bool Report(std::unique_lock<std::mutex>& lock) {
        while (!cancelled_ && CallDue()) {
            const std::uint32_t index = calls_ / 2;
            ++calls_;
            lock.unlock();
            const bool go_on = !progress_ || progress_(index, count_);
            lock.lock();
            if (!go_on) {
                cancelled_ = true;
                unpacking_.Fail(index, "Pemuatan client dibatalkan.", true);
            }
        }
        return !cancelled_;
    }

    // Waits until `ready`, making the progress calls that fall due meanwhile. False once the callback cancelled.
    template <typename Ready>
    bool WaitFor(std::unique_lock<std::mutex>& lock, Ready ready) {
        while (Report(lock) && !ready()) unpacking_.progress.wait(lock);
        return !cancelled_;
    }
};

}  // namespace

bool ExtractAssetPackage(const fs::path& package, ExtractedAssets& assets, const LoadingProgressCallback& progress,
                         std::string& error) {
    RemoveExtractedAssets(assets);

    PackageReader reader;
    // Only a regular file is a package; a FIFO of that name is never waited on.
    reader.file = platform::OpenForReading(package, &reader.size);
    if (reader.file.fd < 0) {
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
    if ((version != 1 && version != 2) || count < 1 || count > kMaxAssetEntries) {
        error = "Header paket aset Tavri Classic tidak valid.";
        return false;
    }

    if (!MakeAssetFolder(assets, error)) return false;
    auto fail = [&](std::string text) {
        RemoveExtractedAssets(assets);
        error = std::move(text);
        return false;
    };

    Unpacking unpacking(assets.root, version, count);
    PackageUnpacker(unpacking, reader, progress).Run();
    if (unpacking.failed_entry != kNoFailure) return fail(std::move(unpacking.failure));

    assets.data_folder = ResolveFileNameCase(ResolveFileNameCase(assets.root / "data") / "client");
    assets.config_folder = ResolveFileNameCase(assets.root / "config");
    if (!IsFile(assets.data_folder / "Xint.dat") || !IsFile(assets.config_folder / "server.ini") ||
        !IsFile(assets.config_folder / "window.ini")) {
        return fail("Paket aset tidak memuat data client atau konfigurasi wajib.");
    }
    return true;
}
