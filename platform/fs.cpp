// The file layer's steps that are the same on every system, over the backend's single calls.
#include "platform/fs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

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

void SetStep(AtomicWriteStep* out, AtomicWriteStep step) {
    if (out) *out = step;
}

const char* const kTempInfix = ".tmp-";

}  // namespace

std::string ErrorText(int error) {
    switch (error) {
        case ETXTBSY:
            return "Text file busy";
        case ELOOP:
            return "Too many levels of symbolic links";
        default:
            return std::strerror(error);
    }
}

bool ReadFileBytes(const fs::path& path, std::string& out, std::uint64_t limit) {
    std::uint64_t size = 0;
    const Descriptor file = OpenForReading(path, &size);
    if (file.fd < 0 || size > limit) return false;
    std::string data;
    data.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const std::int64_t n = ReadSome(file.fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        if (data.size() + static_cast<std::size_t>(n) > limit) return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    out = std::move(data);
    return true;
}

std::FILE* OpenFileStreamForReading(const fs::path& path) {
    Descriptor file = OpenForReading(path);
    if (file.fd < 0) return nullptr;
    std::FILE* stream = backend::ReadingStreamOf(file.fd);
    if (stream != nullptr) file.fd = -1;
    return stream;
}

bool CreateFolders(const fs::path& folder, std::string* error) {
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (fs::is_directory(folder, ec)) return true;
    SetError(error, "cannot create folder " + PathText(folder));
    return false;
}

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, std::string* error,
                     const AtomicWriteOptions& options, AtomicWriteStep* failed_step) {
    SetStep(failed_step, AtomicWriteStep::None);
    fs::path temp;
    if (!options.temp_name.empty()) {
        temp = path.parent_path() / PathFromText(options.temp_name);
    } else {
        temp = path;
        temp +=
            PathFromText(options.temp_suffix.empty() ? kTempInfix + std::to_string(ProcessId()) : options.temp_suffix);
        // A temporary left by a crashed run of the same name is replaced; removing a link removes only the link.
        RemoveFile(temp);
    }
    const unsigned mode = options.force_mode ? options.mode : backend::KeptFileMode(path, options.mode);
    Descriptor file = CreateNewFile(temp, mode);
    if (file.fd < 0) {
        const int create_error = errno;
        SetError(error, ErrnoText("cannot create", temp));
        SetStep(failed_step, AtomicWriteStep::Create);
        errno = create_error;
        return false;
    }
    SetFileMode(file.fd, mode);  // the create's mode passed through the umask
    AtomicWriteStep step = AtomicWriteStep::None;
    int step_error = 0;
    if (!WriteAll(file.fd, bytes.data(), bytes.size())) {
        step = AtomicWriteStep::Write;
        step_error = errno;
        SetError(error, ErrnoText("cannot write", temp));
    } else if (!SyncDescriptor(file.fd)) {
        step = AtomicWriteStep::Flush;
        step_error = errno;
        SetError(error, ErrnoText("cannot flush", temp));
    }
    if (!CloseDescriptor(file) && step == AtomicWriteStep::None) {
        step = AtomicWriteStep::Close;
        step_error = errno;
        SetError(error, ErrnoText("cannot close", temp));
    }
    if (step == AtomicWriteStep::None) {
        step = backend::ReplaceUnlessHeld(temp, path);
        step_error = errno;
        if (step == AtomicWriteStep::Held) SetError(error, PathText(path) + " is held open by another program");
        if (step == AtomicWriteStep::Replace) SetError(error, ErrnoText("cannot replace", path));
    }
    if (step != AtomicWriteStep::None) {
        RemoveFile(temp);
        SetStep(failed_step, step);
        errno = step_error;
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

bool FileCanBeReplaced(const fs::path& path) {
    const EntryInfo info = LookAtEntry(path);
    if (info.kind == EntryKind::Unknown) return false;
    if (info.kind == EntryKind::Folder) {
        errno = EISDIR;
        return false;
    }
    // A rename replaces a link itself, whatever it leads to.
    if (info.kind == EntryKind::Missing || info.kind == EntryKind::Link) return true;
    return backend::NobodyHoldsFile(path);
}

namespace {

// Copies the regular file `from` to the new name `to` with its permission bits, and flushes the copy.
bool CopyFlushed(const fs::path& from, const fs::path& to) {
    const Descriptor source = OpenForReading(from);
    if (source.fd < 0) return false;
    const unsigned mode = backend::KeptFileMode(from, 0644);
    Descriptor copy = CreateNewFile(to, mode);
    if (copy.fd < 0) return false;
    bool copied = SetFileMode(copy.fd, mode);  // the create's mode passed through the umask
    char buffer[65536];
    while (copied) {
        const std::int64_t n = ReadSome(source.fd, buffer, sizeof buffer);
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        copied = WriteAll(copy.fd, buffer, static_cast<std::size_t>(n));
    }
    copied = copied && SyncDescriptor(copy.fd);
    // The first failure is the one to tell (a full disk shows at the write, the flush or the close).
    const int first_error = errno;
    const bool closed = CloseDescriptor(copy);
    if (!copied) errno = first_error;
    return copied && closed;
}

}  // namespace

bool KeepBackupOf(const fs::path& target, const fs::path& backup) {
    if (!RemoveFile(backup)) return false;
    if (!backend::LinkFile(target, backup)) {
        // Whatever refused the second name (a file system without hard links, another volume, a system that will not
        // let this user link the file: Wine answers an exFAT drive's link with access denied), a copy of a regular
        // file does the same work; a file that a program holds was found before any replace began.
        const int link_error = errno;
        if (LookAtEntry(target).kind != EntryKind::File) {
            errno = link_error;
            return false;
        }
        if (!CopyFlushed(target, backup)) {
            const int copy_error = errno;
            RemoveFile(backup);
            errno = copy_error;
            return false;
        }
    }
    SyncFolder(backup.parent_path());
    return true;
}

bool SecondNameCanBeMade(const fs::path& target, const fs::path& backup) {
    // A name of a file that a program holds could not be taken away again while it does (Windows; Wine keeps it even
    // after a removal it reports as done): such a file is not tried.
    if (!backend::NobodyHoldsFile(target) && errno == ETXTBSY) return false;
    if (!RemoveFile(backup) || !backend::LinkFile(target, backup)) return false;
    return RemoveFile(backup);
}

void RemoveDeadRunTemporaries(const fs::path& target) {
    const std::string prefix = PathText(target.filename()) + kTempInfix;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = PathText(it->path().filename());
        if (!name.starts_with(prefix)) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        const unsigned long long pid = std::strtoull(std::string(digits).c_str(), nullptr, 10);
        if (pid == 0 || pid > 0xFFFFFFFFull || backend::ProcessMayBeRunning(static_cast<std::uint32_t>(pid))) continue;
        RemoveFile(it->path());
    }
}

bool CloseDescriptor(Descriptor& descriptor) {
    return CloseDescriptor(std::exchange(descriptor.fd, -1));
}

FileHold::~FileHold() {
    ReleaseFileHold(*this);
}

void ReleaseFileHold(FileHold& hold) {
    if (hold.fd >= 0) CloseQuietly(hold.fd);
    hold.fd = -1;
}

}  // namespace platform
