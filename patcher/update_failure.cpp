#include "patcher/update_failure.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "common/terminal_text.h"
#include "patcher/update_run.h"
#include "platform/file_names.h"
#include "platform/fs.h"

namespace {

constexpr RunEnd Q = RunEnd::Question;
constexpr RunEnd S = RunEnd::Space;
constexpr RunEnd F = RunEnd::StepFailed;
constexpr RunEnd H = RunEnd::Held;
constexpr RunEnd G = RunEnd::GoesOn;

constexpr std::size_t kKinds = static_cast<std::size_t>(FailureKind::InUse) + 1;

// One row per step (in RunStep's order), one column per kind: ReadOnly, Refused, TooLong, Full, InTheWay, Broken,
// InUse. A folder that refuses writing asks the question wherever the installed game is whole; a refusal at the
// replace is the file's own (a program holds it, it is immutable) where the install folder takes new names. A name
// in .update that a program holds is that program's doing, which closing it mends. Once every file is new, every
// ending asks the question: the update is in, and the game may start.
constexpr RunEnd kEnds[][kKinds] = {
    /* Lock              */ {Q, Q, Q, S, Q, Q, Q},
    /* PutBack           */ {G, G, G, G, G, G, G},
    /* UpdateFolder      */ {Q, Q, Q, S, F, F, H},
    /* UpdateFile        */ {Q, Q, Q, S, F, F, H},
    /* Backup            */ {F, F, F, F, F, F, F},
    /* Download          */ {Q, Q, Q, S, F, F, F},
    /* ReplaceCheck      */ {Q, F, F, F, F, F, F},
    /* InstallFolder     */ {Q, Q, Q, S, G, G, G},
    /* Replace           */ {Q, F, Q, S, F, F, F},
    /* ReplaceUnfinished */ {F, F, F, F, F, F, F},
    /* Version           */ {Q, Q, Q, Q, Q, Q, Q},
    /* UpToDateVersion   */ {G, G, G, G, G, G, G},
    /* CleanUp           */ {G, G, G, G, G, G, G},
};
static_assert(std::size(kEnds) == static_cast<std::size_t>(RunStep::CleanUp) + 1, "one row per step");

constexpr const char* kFolderNotWritable = "Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.";
constexpr const char* kTryAgain = " Kosongkan ruang lalu coba kembali.";

std::string NeededText(std::uint64_t bytes) {
    return bytes == 0 ? std::string() : "\nPembaruan membutuhkan " + MegabytesText(bytes) + " ruang kosong.";
}

std::string SpaceText(const FailedStep& failed) {
    switch (failed.step) {
        case RunStep::UpdateFile:
            // A download's file that a full disk cannot take, or (no name) a backup's name tried before them.
            if (failed.name.empty()) break;
            [[fallthrough]];
        case RunStep::Download:
            return "Disk penuh saat mengunduh " + failed.name + "." + NeededText(failed.space_needed) + kTryAgain;
        case RunStep::Replace:
            return "Disk penuh saat memasang " + failed.name + "." + NeededText(failed.space_needed) + kTryAgain;
        case RunStep::Version:
            return "Disk penuh saat menyimpan " + std::string(platform::kVersionFileName) +
                   ".\nPembaruan sudah terpasang." + kTryAgain;
        default:
            break;
    }
    return "Ruang kosong belum cukup untuk memverifikasi pembaruan." + std::string(kTryAgain) +
           NeededText(failed.space_needed);
}

// The question's reason, and its exit code for "Tidak": a folder that cannot be written before anything is new
// (the code of a manifest that cannot be fetched), or a version file that cannot be saved once every file is.
RunOutcome Question(const FailedStep& failed, FailureKind kind) {
    if (failed.step != RunStep::Version) return {Q, kExitFetchFailed, kFolderNotWritable};
    if (kind == FailureKind::Full) return {Q, kExitNoSpace, SpaceText(failed)};
    return {Q, kExitVersionNotSaved,
            "Pembaruan sudah terpasang, tetapi versi lokal tidak dapat disimpan karena " +
                std::string(platform::kVersionFileName) + " tidak dapat ditulis."};
}

// A name in .update that a program holds: closing the game lets it go.
RunOutcome HeldEnding(const FailedStep& failed) {
    return {H, kExitNoUpdateFolder,
            "Folder sementara update tidak dapat dibuat.\n" +
                (failed.path.empty() ? "" : failed.path + " sedang dipakai program lain. ") +
                "Tutup Tavri Classic bila sedang berjalan, lalu jalankan patcher kembali."};
}

// The step's own ending: its exit code and its text.
RunOutcome OwnEnding(const FailedStep& failed) {
    const std::string cannot_replace = "File tidak dapat diganti: " + failed.name + "\n";
    switch (failed.step) {
        case RunStep::UpdateFolder:
            return {F, kExitNoUpdateFolder,
                    "Folder sementara update tidak dapat dibuat." +
                        (failed.path.empty() ? "" : "\n" + failed.path + " menghalangi dan tidak dapat dihapus.")};
        case RunStep::UpdateFile:
            return {F, kExitNoUpdateFolder, "Tidak dapat membuat file update sementara: " + failed.path};
        case RunStep::Backup:
            // Neither the folder nor the game: the file itself, which this user may not read (or link).
            return {F, kExitReplaceFailed,
                    cannot_replace + failed.path + (failed.others ? " milik pengguna lain dan" : "") +
                        " tidak dapat dibaca (" + platform::ErrorText(failed.error) +
                        "), jadi cadangannya tidak dapat dibuat. Belum ada file yang diganti." +
                        (KindOfFailure(failed.error) == FailureKind::Refused
                             ? " Ubah pemilik atau izin file itu, lalu jalankan patcher kembali."
                             : "")};
        case RunStep::ReplaceCheck:
            return {F, kExitReplaceFailed,
                    cannot_replace +
                        "File itu sedang dipakai atau tidak dapat ditimpa. Belum ada file yang diganti. Tutup Tavri "
                        "Classic bila sedang berjalan, lalu jalankan patcher kembali."};
        case RunStep::Replace:
            return {F, kExitReplaceFailed,
                    cannot_replace +
                        "File yang sudah diganti dikembalikan ke versi sebelumnya. Tutup Tavri Classic bila sedang "
                        "berjalan, lalu jalankan patcher kembali."};
        case RunStep::ReplaceUnfinished:
            return {F, kExitReplaceFailed,
                    cannot_replace +
                        "Pembaruan baru terpasang sebagian. Jalankan patcher kembali untuk "
                        "menyelesaikannya."};
        default:
            // A download's own failure is a failed attempt, told by the download's text.
            return {F, kExitDownloadFailed, ""};
    }
}

}  // namespace

FailureKind KindOfFailure(int error) {
    switch (error) {
        case EROFS:
            return FailureKind::ReadOnly;
        case EACCES:
        case EPERM:
            return FailureKind::Refused;
        case ENAMETOOLONG:
            return FailureKind::TooLong;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return FailureKind::Full;
        case EISDIR:
        case ENOTDIR:
        case ELOOP:
        case EEXIST:
        case ENOTEMPTY:
            return FailureKind::InTheWay;
        case ETXTBSY:
            return FailureKind::InUse;
        default:
            return FailureKind::Broken;
    }
}

RunOutcome OutcomeOf(const FailedStep& failed) {
    const FailureKind kind = KindOfFailure(failed.error);
    switch (kEnds[static_cast<std::size_t>(failed.step)][static_cast<std::size_t>(kind)]) {
        case RunEnd::Question:
            return Question(failed, kind);
        case RunEnd::Space:
            return {S, kExitNoSpace, SpaceText(failed)};
        case RunEnd::StepFailed:
            return OwnEnding(failed);
        case RunEnd::Held:
            return HeldEnding(failed);
        case RunEnd::GoesOn:
            break;
    }
    return {G, kExitOk, ""};
}

void SayFileFailure(const std::string& what, const std::filesystem::path& path, int error) {
    PrintTerminalLine(stderr,
                      "[Patcher] cannot " + what + " " + platform::PathText(path) + ": " + platform::ErrorText(error));
}
