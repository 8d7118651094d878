#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/process.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string ErrnoText(const char* step, const fs::path& path) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(errno);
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
    if (home && !home->empty()) return (fs::path(*home) / ".local" / "share").string();
    return {};
}

bool ReadFileBytes(const fs::path& path, std::string& out, std::uint64_t limit) {
    std::uint64_t size = 0;
    int fd = OpenForReading(path, &size);
    if (fd < 0) return false;
    if (size > limit) {
        ::close(fd);
        return false;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (data.size() + static_cast<std::size_t>(n) > limit) {
            ::close(fd);
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    if (ShouldFailFileOperation(FileFault::Write)) {
        errno = EIO;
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
        errno = EIO;
        return false;
    }
    return ::fsync(fd) == 0;
}

bool CloseDescriptor(int fd) {
    if (ShouldFailFileOperation(FileFault::Close)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return ::close(fd) == 0;
}

void CloseQuietly(int fd) { ::close(fd); }

bool RenameFile(const fs::path& from, const fs::path& to) {
    if (ShouldFailFileOperation(FileFault::Rename)) {
        errno = EIO;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = SyncDescriptor(fd);
    ::close(fd);
    return ok;
}

bool CreateFolders(const fs::path& folder, std::string* error) {
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (fs::is_directory(folder, ec)) return true;
    SetError(error, "cannot create folder " + folder.string());
    return false;
}

namespace {

// An exclusive flock on an existing regular target, held across the rename so that nobody takes a hold on the old
// file in between. -1 with `held` when someone holds it; -1 without `held` when there is nothing to lock (no target,
// a link, a folder, a FIFO): the rename alone decides then.
int LockTargetForReplace(const fs::path& path, bool& held) {
    held = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        held = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}

void SetStep(AtomicWriteStep* out, AtomicWriteStep step) {
    if (out) *out = step;
}

}  // namespace

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, std::string* error,
                     const AtomicWriteOptions& options, AtomicWriteStep* failed_step) {
    SetStep(failed_step, AtomicWriteStep::None);
    fs::path folder = path.parent_path();
    fs::path temp;
    if (!options.temp_name.empty()) {
        temp = folder / options.temp_name;
    } else {
        temp = path;
        temp += options.temp_suffix.empty() ? ".tmp-" + std::to_string(ProcessId()) : options.temp_suffix;
        // A temporary left by a crashed run of the same name is replaced; unlink never follows a link.
        ::unlink(temp.c_str());
    }

    mode_t mode = static_cast<mode_t>(options.mode);
    struct stat st {};
    if (!options.force_mode && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create", temp));
        SetStep(failed_step, AtomicWriteStep::Create);
        return false;
    }
    ::fchmod(fd, mode);
    AtomicWriteStep step = AtomicWriteStep::None;
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        step = AtomicWriteStep::Write;
        SetError(error, ErrnoText("cannot write", temp));
    } else if (!SyncDescriptor(fd)) {
        step = AtomicWriteStep::Flush;
        SetError(error, ErrnoText("cannot flush", temp));
    }
    if (!CloseDescriptor(fd) && step == AtomicWriteStep::None) {
        step = AtomicWriteStep::Close;
        SetError(error, ErrnoText("cannot close", temp));
    }
    int lock_fd = -1;
    if (step == AtomicWriteStep::None) {
        bool held = false;
        lock_fd = LockTargetForReplace(path, held);
        if (held) {
            step = AtomicWriteStep::Held;
            SetError(error, path.string() + " is held open by another program");
        }
    }
    if (step == AtomicWriteStep::None && !RenameFile(temp, path)) {
        step = AtomicWriteStep::Replace;
        SetError(error, ErrnoText("cannot replace", path));
    }
    if (lock_fd >= 0) ::close(lock_fd);
    if (step != AtomicWriteStep::None) {
        ::unlink(temp.c_str());
        SetStep(failed_step, step);
        return false;
    }
    SyncFolder(folder);
    return true;
}

void RemoveDeadRunTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    fs::path folder = target.parent_path();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        std::string_view digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        const long pid = std::strtol(std::string(digits).c_str(), nullptr, 10);
        if (pid <= 0 || pid > INT32_MAX) continue;
        // A process that exists, even one this user may not signal, still may own its temporary.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

FileHold::~FileHold() {
    ReleaseFileHold(*this);
}

bool HoldFile(const fs::path& path, FileHold& hold, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(error, path.string() + " is not a regular file");
        return false;
    }
    // The flag only kept a FIFO from blocking the open; reads through the hold wait as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int rc;
    do {
        rc = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        SetError(error, ErrnoText("cannot hold", path));
        ::close(fd);
        return false;
    }
    ReleaseFileHold(hold);
    hold.fd = fd;
    return true;
}

void ReleaseFileHold(FileHold& hold) {
    if (hold.fd >= 0) ::close(hold.fd);
    hold.fd = -1;
}

fs::path MakePrivateTempFolder(std::string_view prefix, const fs::path& parent) {
    fs::path base = parent;
    if (base.empty()) {
        std::error_code ec;
        base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
    }
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

int MakePrivateTempFile(const fs::path& folder, std::string_view prefix, fs::path& path) {
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    path = pattern;
    return fd;
}

}  // namespace platform

namespace platform {

fs::path TempFolder() {
    auto tmpdir = GetEnvironment("TMPDIR");
    return tmpdir && !tmpdir->empty() ? fs::path(*tmpdir) : fs::path("/tmp");
}

EntryInfo LookAtEntry(const fs::path& path) {
    EntryInfo info;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        info.kind = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? EntryKind::Missing : EntryKind::Unknown;
        return info;
    }
    if (S_ISREG(st.st_mode)) info.kind = EntryKind::File;
    else if (S_ISDIR(st.st_mode)) info.kind = EntryKind::Folder;
    else if (S_ISLNK(st.st_mode)) info.kind = EntryKind::Link;
    else info.kind = EntryKind::Other;
    info.owned = st.st_uid == ::geteuid();
    info.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    return info;
}

int OpenForReading(const fs::path& path, std::uint64_t* size) {
    // Without O_NONBLOCK a FIFO of that name would hold the open until some writer came; for a regular file the
    // flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

int CreateNewFile(const fs::path& path, unsigned mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
}

int RewriteFile(const fs::path& path, unsigned mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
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

bool SetFileMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0; }

bool RemoveFile(const fs::path& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

bool RemoveEmptyFolder(const fs::path& path) { return ::rmdir(path.c_str()) == 0 || errno == ENOENT; }

std::FILE* OpenFileStream(const fs::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool SeekFileStream(std::FILE* file, std::uint64_t offset) {
    return offset <= static_cast<std::uint64_t>(INT64_MAX) && ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

}  // namespace platform
