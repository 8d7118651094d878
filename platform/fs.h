// File-system services of the operating-system layer: the program's own folder, the per-user folder,
// private temporary files and folders, and the atomic replace that every rewritten file goes through.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Closes a descriptor whose close result does not matter (a file that was only read); no fault applies.
void CloseQuietly(int fd);

// An open file descriptor that closes itself when the record ends (quietly: a file that was written is closed
// by CloseDescriptor, whose result says whether its bytes reached the file). -1 when nothing is open.
struct Descriptor {
    int fd = -1;

    Descriptor() = default;
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) CloseQuietly(fd);
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) CloseQuietly(fd);
    }
};

// A path as UTF-8 text and back: the one place where the two meet. Programs keep texts in UTF-8; on Windows a path
// built from a plain std::string, and a path's own string(), pass through the code page and lose every character
// outside it. Only the fixed ASCII names of the code (a file name constant) join a path directly.
inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
inline std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The separator this system writes between path elements ('\\' on Windows, which also reads '/').
inline constexpr char kPathSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// True when `c` separates path elements on this system.
inline constexpr bool IsPathSeparator(char c) {
    return c == '/' || c == kPathSeparator;
}

// Full path of the running program's own file; empty when it cannot be read.
std::filesystem::path ExecutablePath();

// Value that stands for LOCALAPPDATA on this system: $LOCALAPPDATA when set and not empty, else
// $XDG_DATA_HOME when set and not empty, else $HOME/.local/share; empty when none of them gives a folder.
std::string PerUserDataRoot();

// Reads a whole file. Fails when it cannot be opened or read, or is larger than `limit` bytes, which is the largest
// valid file of its kind: a larger one is refused before anything is read or allocated for it, so that a damaged
// file (a sparse 64 GiB one takes no room on the disk) costs nothing.
bool ReadFileBytes(const std::filesystem::path& path, std::string& out, std::uint64_t limit);

// Options of WriteFileAtomic.
struct AtomicWriteOptions {
    // Name of the temporary file is the target's name plus this suffix; empty gives ".tmp-<pid>". A leftover of
    // that name (a crashed run of the same process id) is removed first.
    std::string temp_suffix;
    // Whole name of the temporary file in the target's folder, in place of the suffix. A file that already has
    // this name is left alone and the write fails at its Create step.
    std::string temp_name;
    // Mode of a new file (an existing file's mode is kept unless `force_mode`).
    unsigned mode = 0644;
    bool force_mode = false;
};

// The step at which WriteFileAtomic failed. Held: the target is under a FileHold (or another program's shared
// or exclusive flock) and was left alone.
enum class AtomicWriteStep { None, Create, Write, Flush, Close, Held, Replace };

// Writes `bytes` to a temporary file in the target's folder (created exclusively, never through a link),
// flushes it to disk, renames it over the target and flushes the folder. An existing regular target that someone
// holds (flock) is not replaced: the write fails at once, never waiting. On any failure the target is left as it
// was, the temporary file is removed, `error` describes the failing step, `failed_step` (when given) names it and
// errno is the step's own.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                     const AtomicWriteOptions& options = {}, AtomicWriteStep* failed_step = nullptr);

// Removes leftovers "<target name>.tmp-<pid>" of WriteFileAtomic's default naming whose process is no longer
// running (a run killed between its temporary file and the rename). Links are removed, never followed.
void RemoveDeadRunTemporaries(const std::filesystem::path& target);

// A file kept open for reading with a shared advisory hold: while it lasts, WriteFileAtomic leaves the file alone.
// Released when the record ends or by ReleaseFileHold; never inherited by programs this one starts.
struct FileHold {
    int fd = -1;  // open for reading

    FileHold() = default;
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    ~FileHold();
};

// Opens a regular file for reading (close-on-exec, never through a link) and takes the shared hold without
// waiting. False with `error` when the file cannot be opened, is not a regular file, or someone is replacing it.
bool HoldFile(const std::filesystem::path& path, FileHold& hold, std::string* error = nullptr);
void ReleaseFileHold(FileHold& hold);

// Creates a folder and its missing parents. True when the folder exists afterwards.
bool CreateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

// Creates a new private folder (mode 0700) with an unpredictable name under the system's temporary folder
// (or under `parent` when given). Empty on failure.
std::filesystem::path MakePrivateTempFolder(std::string_view prefix, const std::filesystem::path& parent = {});

// Creates a new private file (mode 0600) with an unpredictable name in `folder`; returns its open descriptor
// (close-on-exec) and its path, or -1.
Descriptor MakePrivateTempFile(const std::filesystem::path& folder, std::string_view prefix,
                               std::filesystem::path& path);

// Test seam: makes a chosen file operation of this layer fail. `skip` successful calls of that operation
// pass first; the next `times` calls fail with `error` (EIO unless told otherwise, ENOSPC for a full disk, say;
// EXDEV for a link that the file system cannot make). Create is the making of a new file or folder (a lock file, a
// folder made when missing, too); Remove the removing of a file, a link or a folder; Open the opening of an existing
// file to read it (OpenForReading: a file of another user that this one may not read). Used by tests only;
// thread-safe.
enum class FileFault { Write, Fsync, Rename, Close, Link, Create, Remove, Open };
void InjectFileFault(FileFault fault, int skip = 0, int error = EIO, int times = 1);
// Test seam: the next `times` calls of `fault` on the one name `path` fail with `error`, whatever else that operation
// meets meanwhile (a removal of one launcher among every file of a folder, say). Only the operations that take a
// path honour it: RemoveFile, RemoveFileIn and RemoveFolderIn (by the folder's path as opened and the name),
// OpenForReading, and DeleteUninstallRecord on UninstallRecordPath.
void InjectFileFaultAt(FileFault fault, const std::filesystem::path& path, int error = EIO, int times = 1);
// Test seam: the next `count` operations that the faults apply to (of every kind but Open, which changes nothing on
// the disk) run, and the one after them ends the process before it begins, with `exit_code` and nothing else run, as
// a kill at that instant would leave the files. Cleared by ClearFileFaults.
void StopProcessAfterFileOperations(int count, int exit_code);
void ClearFileFaults();
// True (and consumes the fault, leaving its error in errno) when the next call of `fault` should fail. Backends
// call it.
bool ShouldFailFileOperation(FileFault fault);
bool ShouldFailFileOperation(FileFault fault, const std::filesystem::path& path);

// The system's folder for temporary files: $TMPDIR when set and not empty, else /tmp (Windows: the user's
// temporary folder).
std::filesystem::path TempFolder();

// What a name is, looked at without following a link (a Windows junction or mount point counts as a link). A
// name that cannot exist (too long, below a file) is Missing; on Unknown errno tells why the look failed.
enum class EntryKind { Missing, File, Folder, Link, Other, Unknown };
struct EntryInfo {
    EntryKind kind = EntryKind::Unknown;  // Unknown: the look itself failed
    bool owned = false;                   // belongs to the user this program runs as
    std::uint64_t size = 0;               // of a file
};
EntryInfo LookAtEntry(const std::filesystem::path& path);

// Opens an existing regular file for reading, close-on-exec, without waiting on a FIFO and sharing the file
// with other readers and writers; -1 for anything else. `size` (when given) receives the file's size.
Descriptor OpenForReading(const std::filesystem::path& path, std::uint64_t* size = nullptr);

// Creates a new file for writing, close-on-exec; fails (-1, errno EEXIST) when any entry has the name, a link
// included, so that nothing is ever written through one.
Descriptor CreateNewFile(const std::filesystem::path& path, unsigned mode = 0644);

// Where the writes through a descriptor of RewriteFile land: one after the other from the file's start, or each at
// the file's end as it is when that write happens (after what other programs appended meanwhile).
enum class WritePlace { FromStart, AtEnd };

// Opens a file for writing, creating it when missing and emptying it otherwise. Never through a link at the last
// element, and never anything but a regular file: a FIFO, a device or a folder at the name is refused at once,
// without waiting for a program at its other end. -1 with errno on failure (ELOOP for a link).
Descriptor RewriteFile(const std::filesystem::path& path, unsigned mode = 0644,
                       WritePlace place = WritePlace::FromStart);

// Reads up to `size` bytes at the file position: the count, 0 at the end, -1 on failure.
std::int64_t ReadSome(int fd, void* data, std::size_t size);

// Reads exactly `size` bytes at `offset`; a short or failed read fails.
bool ReadAt(int fd, std::uint64_t offset, void* data, std::size_t size);

// Size of an open file; false when it cannot be read.
bool FileSizeOf(int fd, std::uint64_t& size);

// Gives an open file its permission bits (Windows has none to give: true there).
bool SetFileMode(int fd, unsigned mode);

// Removes a file or a link (never what a link points to), never changing the file that other names (hard links)
// keep. True when nothing is left by that name; false with errno otherwise (ETXTBSY where a program holds the file,
// Windows: it runs it, keeps it open, or keeps the name until it lets go).
bool RemoveFile(const std::filesystem::path& path);

// Removes a folder when it is empty. True when it is gone.
bool RemoveEmptyFolder(const std::filesystem::path& path);

// A C stream that reads an existing regular file, opened as OpenForReading opens it (the path stays wide on
// Windows); null for anything else. And a seek to a 64-bit offset in it.
std::FILE* OpenFileStreamForReading(const std::filesystem::path& path);
bool SeekFileStream(std::FILE* file, std::uint64_t offset);

// Low-level helpers shared by the layer's users; each honours the injected faults.
bool WriteAll(int fd, const void* data, std::size_t size);
bool SyncDescriptor(int fd);
bool CloseDescriptor(int fd);
// Closes a written file and says whether that succeeded; the descriptor is closed (-1) either way.
bool CloseDescriptor(Descriptor& descriptor);
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The system's words for an errno value of this layer, as strerror gives them; the Linux words where the C runtime
// has none (the Windows one knows no ETXTBSY or ELOOP, which this layer gives too).
std::string ErrorText(int error);

// Whether a failure's errno says that the disk, or the user's share of it (a quota, where the system has them), is
// full.
inline bool IsDiskFull(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) return true;
#endif
    return error == ENOSPC;
}

// Keeps what `target` holds now under the name `backup` too, `target` staying as it is: a second name of the same
// file (a hard link; a link at `target` gets a second name itself, on Linux), or where none can be made, whatever
// the reason (another volume, a file system without hard links, a file the system will not let this user link), a
// copy of the regular file with its permission bits, flushed to disk. Whatever had the name `backup` goes first; the
// backup's folder is flushed after. False with errno, and nothing left at `backup`.
bool KeepBackupOf(const std::filesystem::path& target, const std::filesystem::path& backup);

// Whether KeepBackupOf(target, backup) would give `target` a second name rather than a copy, tried by making that
// name and taking it away again (whatever had the name before goes as well). False also for a missing `target`, and
// with ETXTBSY, untried, for a file that a program holds (Windows), whose second name could not be taken away again
// while it does; false with errno when the name made cannot be taken away (it stays).
bool SecondNameCanBeMade(const std::filesystem::path& target, const std::filesystem::path& backup);

// Whether a rename onto `path` can replace what is there now: nothing, a file or a link, but not a folder. On
// Windows the file must also be free: no program runs it or has it loaded, and no program keeps it open (each
// of them makes the replace fail; errno ETXTBSY), and it is not read-only. False with errno.
bool FileCanBeReplaced(const std::filesystem::path& path);
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
