#include "platform/fs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/backend.h"
#include "platform/process.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string ErrnoText(const char* step, const fs::path& path) {
    return std::string(step) + " " + PathText(path) + ": " + std::strerror(errno);
}

}  // namespace

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return path;
}

std::string PerUserDataRoot() {
    for (const char* name : {"LOCALAPPDATA", "XDG_DATA_HOME"}) {
        auto value = GetEnvironment(name);
        if (value && !value->empty()) return *value;
    }
    auto home = GetEnvironment("HOME");
    if (home && !home->empty()) return PathText(PathFromText(*home) / ".local" / "share");
    return {};
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    if (ShouldFailFileOperation(FileFault::Write)) {
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncDescriptor(int fd) {
    if (ShouldFailFileOperation(FileFault::Fsync)) {
        return false;
    }
    return ::fsync(fd) == 0;
}

bool CloseDescriptor(int fd) {
    if (ShouldFailFileOperation(FileFault::Close)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    return ::close(fd) == 0;
}

void CloseQuietly(int fd) {
    ::close(fd);
}

bool RenameFile(const fs::path& from, const fs::path& to) {
    if (ShouldFailFileOperation(FileFault::Rename)) {
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool backend::LinkFile(const fs::path& existing, const fs::path& name) {
    if (ShouldFailFileOperation(FileFault::Link)) {
        return false;
    }
    // Without AT_SYMLINK_FOLLOW a link gets the second name itself, never what it leads to.
    return ::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, name.c_str(), 0) == 0;
}

bool SyncFolder(const fs::path& folder) {
    const Descriptor opened(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return opened.fd >= 0 && SyncDescriptor(opened.fd);
}

namespace {

// An exclusive flock on an existing regular target, held across the rename so that nobody takes a hold on the old
// file in between. Nothing open with `held` when someone holds it; nothing open without `held` when there is
// nothing to lock (no target, a link, a folder, a FIFO): the rename alone decides then.
Descriptor LockTargetForReplace(const fs::path& path, bool& held) {
    held = false;
    Descriptor target(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (target.fd < 0) return target;
    struct stat st {};
    if (::fstat(target.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Descriptor();
    int rc;
    do {
        rc = ::flock(target.fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        held = errno == EWOULDBLOCK;
        return Descriptor();
    }
    return target;
}

}  // namespace

unsigned backend::KeptFileMode(const fs::path& target, unsigned mode) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return mode;
}

AtomicWriteStep backend::ReplaceUnlessHeld(const fs::path& temp, const fs::path& target) {
    bool held = false;
    Descriptor lock = LockTargetForReplace(target, held);
    if (held) return AtomicWriteStep::Held;
    const bool renamed = RenameFile(temp, target);
    const int rename_errno = errno;
    lock = Descriptor();  // the hold ends with the rename
    errno = rename_errno;
    return renamed ? AtomicWriteStep::None : AtomicWriteStep::Replace;
}

bool backend::ProcessMayBeRunning(std::uint32_t pid) {
    // No Linux process has an id beyond pid_t's range: a name we cannot judge is left alone.
    if (pid > INT32_MAX) return true;
    // A process that exists, even one this user may not signal, still may own its temporary.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool HoldFile(const fs::path& path, FileHold& hold, std::string* error) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, PathText(path) + " is not a regular file");
        return false;
    }
    // The flag only kept a FIFO from blocking the open; reads through the hold wait as usual.
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    int rc;
    do {
        rc = ::flock(file.fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        SetError(error, ErrnoText("cannot hold", path));
        return false;
    }
    ReleaseFileHold(hold);
    hold.fd = std::exchange(file.fd, -1);
    return true;
}

fs::path MakePrivateTempFolder(std::string_view prefix, const fs::path& parent) {
    fs::path base = parent;
    if (base.empty()) {
        std::error_code ec;
        base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
    }
    std::string pattern = PathText(base / PathFromText(std::string(prefix) + "XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

Descriptor MakePrivateTempFile(const fs::path& folder, std::string_view prefix, fs::path& path) {
    if (ShouldFailFileOperation(FileFault::Create)) return Descriptor();
    std::string pattern = PathText(folder / PathFromText(std::string(prefix) + "XXXXXX"));
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Descriptor();
    path = PathFromText(pattern);
    return Descriptor(fd);
}

}  // namespace platform

namespace platform {

fs::path TempFolder() {
    auto tmpdir = GetEnvironment("TMPDIR");
    return tmpdir && !tmpdir->empty() ? PathFromText(*tmpdir) : fs::path("/tmp");
}

EntryInfo LookAtEntry(const fs::path& path) {
    EntryInfo info;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        info.kind =
            errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? EntryKind::Missing : EntryKind::Unknown;
        return info;
    }
    if (S_ISREG(st.st_mode))
        info.kind = EntryKind::File;
    else if (S_ISDIR(st.st_mode))
        info.kind = EntryKind::Folder;
    else if (S_ISLNK(st.st_mode))
        info.kind = EntryKind::Link;
    else
        info.kind = EntryKind::Other;
    info.owned = st.st_uid == ::geteuid();
    info.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    return info;
}

bool backend::NobodyHoldsFile(const fs::path&) {
    // A program that runs or a file that is open keeps its own copy when the name is given to another file.
    return true;
}

Descriptor OpenForReading(const fs::path& path, std::uint64_t* size) {
    // Without O_NONBLOCK a FIFO of that name would hold the open until some writer came; for a regular file the
    // flag changes nothing.
    if (ShouldFailFileOperation(FileFault::Open, path)) return Descriptor();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Descriptor();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return Descriptor();
    }
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return Descriptor(fd);
}

Descriptor CreateNewFile(const fs::path& path, unsigned mode) {
    if (ShouldFailFileOperation(FileFault::Create)) return Descriptor();
    return Descriptor(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode)));
}

Descriptor RewriteFile(const fs::path& path, unsigned mode, WritePlace place) {
    // O_NONBLOCK: a FIFO without a reader fails the open at once (ENXIO) instead of holding it until one comes; one
    // with a reader, or a device, is refused below. O_TRUNC empties only a regular file.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC |
                      (place == WritePlace::AtEnd ? O_APPEND : 0);
    Descriptor file(::open(path.c_str(), flags, static_cast<mode_t>(mode)));
    if (file.fd < 0) return file;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return Descriptor();
    }
    // The flag only kept the open from waiting; writes to the file wait as usual.
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::int64_t ReadSome(int fd, void* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

bool ReadAt(int fd, std::uint64_t offset, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool FileSizeOf(int fd, std::uint64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool SetFileMode(int fd, unsigned mode) {
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

bool RemoveFile(const fs::path& path) {
    if (ShouldFailFileOperation(FileFault::Remove, path)) return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RemoveEmptyFolder(const fs::path& path) {
    if (ShouldFailFileOperation(FileFault::Remove)) return false;
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

std::FILE* backend::ReadingStreamOf(int fd) {
    return ::fdopen(fd, "rb");
}

bool SeekFileStream(std::FILE* file, std::uint64_t offset) {
    return offset <= static_cast<std::uint64_t>(INT64_MAX) && ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

}  // namespace platform
