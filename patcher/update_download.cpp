/*
 * Fetches the manifest into memory and an update file onto the disk, both through PatcherHttpGet,
 * which hands the body to the caller's callback piece by piece. A callback returns false to stop
 * the transfer and leaves a flag or an errno behind, so that the caller can tell its own refusal
 * from a broken connection; the checks after the request therefore run in a set order. The window
 * is pumped while a request waits and between the pieces of a digest, since all of this runs on
 * one thread.
 */
#include "patcher/update_download.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/ascii_case.h"
#include "common/terminal_text.h"
#include "patcher/patcher_window.h"
#include "patcher/update_failure.h"
#include "platform/crypto.h"
#include "platform/file_names.h"
#include "platform/folder_handle.h"
#include "platform/fs.h"
#include "platform/quit_request.h"

namespace {

constexpr std::size_t kChunkBytes = 1048576;

// Takes a failed download away. Where the system refuses (a file system turned read-only), it stays at the
// patcher's own name in .update, which the next run clears before it downloads.
void RemoveFailedDownload(const std::filesystem::path& path) {
    // The failure is only printed, because the download has already failed with a text of its own.
    if (!platform::RemoveFile(path)) SayFileFailure("remove", path, errno);
}

}  // namespace

std::string HttpFailureText(const platform::HttpResult& result) {
    switch (result.failure) {
        case platform::HttpFailure::BadUrl:
            return "URL update wajib memakai HTTPS.";
        case platform::HttpFailure::Unavailable:
            return "Layanan HTTP Windows tidak tersedia.";
        case platform::HttpFailure::Connect:
            return "Tidak dapat terhubung ke server patch.";
        case platform::HttpFailure::Status:
            return "Server patch menolak permintaan. HTTP " + std::to_string(result.status) + ".";
        // These share the text below. With no default label, the compiler can warn about a failure
        // added without a case.
        case platform::HttpFailure::None:
        case platform::HttpFailure::NoResponse:
        case platform::HttpFailure::Stalled:
        case platform::HttpFailure::Aborted:
            break;
    }
    return "Server patch tidak memberikan respons.";
}

bool PatcherHttpGet(const std::string& url, const std::function<bool(const char*, std::size_t)>& on_body,
                    platform::HttpResult& result, std::string& error, std::string* detail) {
    platform::HttpRequest request;
    request.url = url;
    request.user_agent = kPatcherUserAgent;
    request.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
    request.on_body = on_body;
    request.on_wait = PumpPatcherWindow;
    if (platform::HttpGet(request, result)) return true;
    if (detail) *detail = result.detail;
    // Once a 200 answer has begun, the caller alone knows whether it stopped the transfer itself,
    // so the error text is left to it.
    if (result.status != 200) {
        error = HttpFailureText(result);
        if (!detail) PrintTerminalLine(stderr, "[Patcher] " + url + ": " + result.detail);
    }
    return false;
}

bool FetchManifestText(const std::string& url, std::string& body, std::string& error, std::string* detail) {
    std::string received;
    bool too_large = false;
    platform::HttpResult result;
    bool ok = PatcherHttpGet(
        url,
        [&](const char* data, std::size_t size) {
            if (received.size() + size > kMaxManifestBytes) {
                too_large = true;
                return false;
            }
            received.append(data, size);
            return true;
        },
        result, error, detail);
    // Comes first: the callback's refusal also makes `ok` false with status 200, and would
    // otherwise be reported as a missing answer.
    if (too_large) {
        error = "Manifest terlalu besar.";
        return false;
    }
    // PatcherHttpGet has already set the error text and passed on the detail.
    if (!ok && result.status != 200) return false;
    if (ok && received.empty()) {
        error = "Server patch mengirim manifest kosong.";
        if (detail) detail->clear();
        return false;
    }
    // Without a length to hold it to, a body that ends inside its document broke off, whatever the HTTP layer said.
    if (ok && !result.length_known && EndsInsideDocument(received)) {
        ok = false;
        result.failure = platform::HttpFailure::NoResponse;
        result.detail = "the answer, which named no length, ended inside its document";
        if (detail) *detail = result.detail;
    }
    // A 200 answer whose body broke off or stalled brought no manifest: the fetch failed, whatever had arrived.
    if (!ok) {
        error = HttpFailureText(result);
        if (!detail) PrintTerminalLine(stderr, "[Patcher] " + url + ": " + result.detail);
        return false;
    }
    body = std::move(received);
    return true;
}

int DownloadProgressPosition(std::uint64_t received, std::uint64_t size, int index, int count) {
    // Guards both divisions below. For 50 of 100 bytes of the second of four files, index is 1 and
    // the position is (0.5 + 1) / 4 * 1000 = 375.
    if (count <= 0 || size == 0) return 0;
    double share = std::min(static_cast<double>(received) / static_cast<double>(size), 1.0);
    const auto range = static_cast<double>(kProgressRange);
    double position = (share + index) / count * range;
    return static_cast<int>(std::min(position, range));
}

// The file is made by the first body piece, so a request that brings no body touches nothing on
// the disk. Three kinds of trouble are kept apart: `failure` holds the errno of a local step,
// `too_long` marks a body beyond the announced size, and the HTTP result tells of the network.
bool DownloadUpdateFile(const UpdateFileEntry& entry, const std::filesystem::path& temp_path, int index, int count,
                        std::string& error, FailedStep* local) {
    const std::string status = "Mengunduh " + entry.name + "...";
    bool executable = entry.file_name == platform::FileNameOf(platform::ProgramFile::Client);
    platform::Descriptor file;
    bool create_failed = false;
    bool too_long = false;
    int failure = 0;  // errno of the first operation on the file that failed
    std::uint64_t received = 0;
    // Any step that puts bytes on the disk can meet its failure (a full disk at the flush, a quota at the close): the
    // first one is what went wrong.
    auto note_failure = [&](const char* step) {
        if (failure != 0) return;
        // Zero means no failure yet, so a failing step that left errno at 0 is recorded as EIO.
        failure = errno != 0 ? errno : EIO;
        SayFileFailure(step, temp_path, failure);
    };

    auto on_body = [&](const char* data, std::size_t size) {
        // A quit takes the path of a failed download below, which removes the partial file.
        if (platform::QuitRequested()) return false;
        if (file.fd < 0) {
            // A leftover of an earlier run is removed without following a link; the new file is made exclusively.
            if (platform::LookAtEntry(temp_path).kind != platform::EntryKind::Missing &&
                !platform::RemoveFile(temp_path)) {
                create_failed = true;
                note_failure("remove");
                return false;
            }
            file = platform::CreateNewFile(temp_path, executable ? platform::kExecutableMode : 0644);
            if (file.fd < 0) {
                create_failed = true;
                note_failure("create");
                return false;
            }
        }
        // `received` never exceeds the size, so the subtraction cannot wrap, while adding the two
        // counts could. With 8 of 10 bytes here, a piece of 3 is refused before any of it is
        // written.
        if (entry.size - received < size) {
            too_long = true;
            return false;
        }
        if (!platform::WriteAll(file.fd, data, size)) {
            note_failure("write");
            return false;
        }
        received += size;
        SetPatcherStatus(status, DownloadProgressPosition(received, entry.size, index, count));
        return true;
    };

    platform::HttpResult result;
    bool ok = PatcherHttpGet(entry.url, on_body, result, error);
    if (file.fd >= 0) {
        // Flushing has no use after a failed write, but the descriptor is closed in either case;
        // both steps must succeed before the file counts as complete.
        if (failure == 0 && !platform::SyncDescriptor(file.fd)) note_failure("flush");
        if (!platform::CloseDescriptor(file)) note_failure("close");
    }
    // Filled only for failures of this computer; after a network failure the caller's record stays
    // as it was.
    if (local && failure != 0) {
        local->step = create_failed ? RunStep::UpdateFile : RunStep::Download;
        local->error = failure;
        local->path = platform::PathText(temp_path);
    }
    // Nothing written by this run lies at the path, so there is no partial file to remove.
    if (create_failed) {
        error = "Tidak dapat membuat file update sementara.";
        return false;
    }
    if (!ok && result.status != 200 && failure == 0) return false;
    if (failure == 0 && !too_long && result.failure == platform::HttpFailure::Stalled) {
        error = "Unduhan terhenti atau terlalu lambat: " + entry.name;
        RemoveFailedDownload(temp_path);
        return false;
    }
    // Catches the rest, including a connection that ended early: `received` short of the size is a
    // failure even when the HTTP layer reports success.
    if (!ok || failure != 0 || too_long || received != entry.size) {
        error = "Ukuran file update tidak cocok: " + entry.name;
        RemoveFailedDownload(temp_path);
        return false;
    }
    return true;
}

bool ComputeFileSha256(const std::filesystem::path& path, std::string& digest, std::uint64_t limit) {
    std::uint64_t size = 0;
    platform::Descriptor file = platform::OpenForReading(path, &size);
    if (file.fd < 0) return false;
    if (size > limit) return false;
    platform::AdviseSequentialRead(file.fd);
    std::unique_ptr<char[]> buffer(new char[kChunkBytes]);
    platform::Sha256 sha;
    for (;;) {
        const std::int64_t n = platform::ReadSome(file.fd, buffer.get(), kChunkBytes);
        if (n < 0) return false;
        if (n == 0) break;
        sha.Update(buffer.get(), static_cast<std::size_t>(n));
        // A large package takes seconds to read; the window keeps answering meanwhile.
        PumpPatcherWindow();
    }
    digest = UpperAscii(platform::DigestToHex(sha.Finish()));
    return true;
}
