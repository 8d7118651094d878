// How the update run tells a file operation that the system refused: one table from the step of the run and the kind
// of failure to the way the run ends, and the texts of each ending. A failure of this computer is told as what it
// is (a folder that refuses writing, a full disk, a program that holds a file, the step's own trouble), never as an
// internal error or as the server's fault; where the installed game is whole, the player may start it, and once every
// file is new, every ending offers it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The file operations of the run, in the order they come.
enum class RunStep {
    Lock,               // the folder's lock file
    PutBack,            // a file an interrupted update left only as its backup goes back to its name
    UpdateFolder,       // .update, and what lies at the patcher's own names in it
    UpdateFile,         // a file of the patcher's own in .update that cannot be made: a download, a backup's name
    Backup,             // an installed file whose backup can be neither a second name nor a copy (it cannot be read)
    Download,           // a download's temporary file: written, flushed, closed
    ReplaceCheck,       // an installed file that cannot be replaced, found before anything was replaced
    InstallFolder,      // a replace was refused, and so is a new name in the install folder: the folder's refusal
    Replace,            // an old file's backup or a new file's rename failed, and every file is old again
    ReplaceUnfinished,  // the same, and a file replaced before it cannot be put back
    Version,            // Tavri.version, once the new files are in
    UpToDateVersion,    // Tavri.version of an install whose files are already the release's
    CleanUp,            // what the run leaves in .update, and the failure report
};

// What the system's error (errno) says about this computer.
enum class FailureKind {
    ReadOnly,  // EROFS: the file system takes no writes at all
    Refused,   // EACCES, EPERM: this user may not change the file or the folder (on Windows: a program holds it)
    TooLong,   // ENAMETOOLONG: the path leaves no room for the name
    Full,      // ENOSPC, EDQUOT: the disk or the user's quota is full
    InTheWay,  // EISDIR, ENOTDIR, ELOOP, EEXIST, ENOTEMPTY: a folder or a link where a file should be, or so
    Broken,    // EIO and anything else: the disk or the system failed
    InUse,     // ETXTBSY: a program holds the file (Windows: runs it, has it loaded or keeps it open); its name stays
};
FailureKind KindOfFailure(int error);

// How the run ends after a failed step.
enum class RunEnd {
    Question,    // the folder cannot be written: the question that offers the installed game
    Space,       // the disk is full: the space text
    StepFailed,  // the step's own ending (its exit code and text; for a download, a failed attempt)
    Held,        // a program holds what the run must change: the text that asks to close the game, never the question
    GoesOn,      // the run goes on; what did not happen is only said on the error stream
};

struct FailedStep {
    RunStep step = RunStep::Lock;
    int error = 0;          // errno of the call that failed
    std::string name = {};  // the listed file; may be empty
    std::string path = {};  // the entry that the step is about (UpdateFolder, UpdateFile, Backup); may be empty
    bool others = false;    // that entry belongs to another user (Backup)
    std::uint64_t space_needed = 0;  // bytes the update needs, for a full disk; 0 when not known yet
};

struct RunOutcome {
    RunEnd end = RunEnd::GoesOn;
    int exit_code = 0;  // of the ending; for the question, the code of "Tidak" (and of a client that then won't start)
    std::string text;   // the box's text; for the question, its reason, which the question follows
};

// The one decision: the step and the kind of its failure give the ending, its exit code and its text.
RunOutcome OutcomeOf(const FailedStep& failed);

// The error stream's line of a failed file operation: "[Patcher] cannot <what> <path>: <the system's reason>".
void SayFileFailure(const std::string& what, const std::filesystem::path& path, int error);
