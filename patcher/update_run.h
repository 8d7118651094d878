// The update run: for the folder that holds the patcher, take the folder lock, fetch and check the manifest,
// download what differs with two verified attempts each, swap the verified files in, record the release in
// Tavri.version and start the client. Every outcome is an exit code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "patcher/update_manifest.h"
#include "platform/spawn.h"

// The patcher's exit codes: the update run's and the other modes'.
enum PatcherExit : int {
    kExitOk = 0,
    kExitWindowFailed = 1,
    kExitSelfTestFailed = 1,
    kExitFetchFailed = 2,
    kExitManifestInvalid = 3,
    kExitClientNotStartedUpToDate = 4,
    kExitNoUpdateFolder = 5,
    kExitDownloadFailed = 7,
    kExitReplaceFailed = 8,
    kExitVersionNotSaved = 9,
    kExitClientNotStartedUpdated = 10,
    kExitAlreadyRunning = 11,
    kExitNoSpace = 12,
    kExitStopped = 13,  // asked to quit (a signal): downloads under way removed, or the update finished unstarted
    kExitInternalError = 20,
    kExitUnknownInternalError = 21,
};

inline constexpr const char* kUpdateFolderName = ".update";
inline constexpr const char* kFailureReportName = "patcher-last-error.txt";
inline constexpr std::uint64_t kFreeSpaceReserve = 16777216;

// Runs the update for `folder`. start_client is false with --check-only.
int RunUpdate(const std::filesystem::path& folder, const std::string& manifest_url, bool start_client);

// The folder of the running patcher (the install folder).
std::filesystem::path GetOwnFolder();

// First line of Tavri.version (up to the first LF; a CR before it stays); empty when missing or empty.
std::string ReadLocalVersion(const std::filesystem::path& folder);

// Writes the release version alone, without a line end, through a temporary file and an atomic replace; first
// removes the temporary version files of runs that were killed before their rename. False with the errno of the step
// that failed.
bool WriteLocalVersion(const std::filesystem::path& folder, const std::string& version);

// How long the client is watched after its start: a client that the system's loader cannot start (a library missing
// or damaged) ends within milliseconds; one that runs after this time runs on its own.
inline constexpr std::uint32_t kClientWatchMs = 1500;
// The last lines of what a client that ended at once printed, shown in the box that tells it.
inline constexpr int kClientLinesShown = 8;

// Starts the client of the folder without arguments, in the folder, and watches it for kClientWatchMs. False, after
// the box that tells why, when it could not be started, or ended within that time by a signal or with an exit code
// other than 0.
bool StartClient(const std::filesystem::path& folder);

// The box's text for a client that did not start: the system's reason (`start_error`), else the library the loader
// could not load, how the client ended and the last lines it printed.
std::string ClientNotStartedText(const std::string& start_error, const platform::EarlyEnd& early);

// url + ("?" or "&") + "tvhash=" + digest + "&attempt=" + attempt.
std::string BuildDownloadUrl(const std::string& url, const std::string& digest, int attempt);

// The file's size equals the entry's, then its digest does. `received` is set only when the size matched and the
// digest could be computed.
bool VerifyUpdateFile(const std::filesystem::path& path, const UpdateFileEntry& entry, std::string& received);

// The downloads' sizes plus the 16 MiB reserve, plus the sizes of the old files whose backups must be copies (where
// .update cannot hold a second name of them), and whether `available` bytes hold them.
std::uint64_t FreeSpaceNeeded(const std::vector<UpdateFileEntry>& downloads, std::uint64_t copied_backups = 0);
bool EnoughFreeSpace(std::uint64_t available, const std::vector<UpdateFileEntry>& downloads,
                     std::uint64_t copied_backups = 0);

// A size for the player: whole megabytes of 2^20 bytes, rounded up so that freeing that much is always enough.
std::string MegabytesText(std::uint64_t bytes);

// Writes patcher-last-error.txt (six labelled lines joined by CR LF); its own failures are not reported.
void WriteFailureReport(const std::filesystem::path& folder, const UpdateFileEntry& entry,
                        const UpdateManifest& manifest, const std::string& received_digest,
                        const std::string& error_text);
