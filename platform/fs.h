// File-system services of the operating-system layer: the program's own folder, the per-user folder,
// private temporary files and folders, and the atomic replace that every rewritten file goes through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Full path of the running program's own file; empty when it cannot be read.
std::filesystem::path ExecutablePath();

// Value that stands for LOCALAPPDATA on this system: $LOCALAPPDATA when set and not empty, else
// $XDG_DATA_HOME when set and not empty, else $HOME/.local/share; empty when none of them gives a folder.
std::string PerUserDataRoot();

// Reads a whole file. Fails when it cannot be opened or read, or is larger than `limit` bytes.
bool ReadFileBytes(const std::filesystem::path& path, std::string& out, std::uint64_t limit = UINT64_MAX);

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
// was, the temporary file is removed, `error` describes the failing step and `failed_step` (when given) names it.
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
int MakePrivateTempFile(const std::filesystem::path& folder, std::string_view prefix, std::filesystem::path& path);

// Test seam: makes a chosen file operation of this layer fail. `skip` successful calls of that operation
// pass first; the next one fails once with EIO. Used by tests only; thread-safe.
enum class FileFault { Write, Fsync, Rename, Close };
void InjectFileFault(FileFault fault, int skip = 0);
void ClearFileFaults();
// True (and consumes the fault) when the next call of `fault` should fail. Backends call it.
bool ShouldFailFileOperation(FileFault fault);

// Low-level helpers shared by the layer's users; each honours the injected faults.
bool WriteAll(int fd, const void* data, std::size_t size);
bool SyncDescriptor(int fd);
bool CloseDescriptor(int fd);
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
