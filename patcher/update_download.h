// The patcher's input and output: the manifest fetch, the streamed download of one update file and the SHA-256
// digest of a file, all on the one thread, with progress on the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "patcher/update_failure.h"
#include "patcher/update_manifest.h"
#include "platform/http.h"

inline constexpr const char* kPatcherUserAgent = "Tavri Classic Patcher/1.0";

// GET with the patcher's user agent and no-cache headers. `result` tells what happened; when no 200 answer had
// begun to arrive, `error` gets the fixed text of the failing step. A failure's detail goes to the error stream as
// "[Patcher] <url>: <detail>", or into `detail` when one is given (the windowless modes print their own line).
bool PatcherHttpGet(const std::string& url, const std::function<bool(const char*, std::size_t)>& on_body,
                    platform::HttpResult& result, std::string& error, std::string* detail = nullptr);

// The text of a request that failed before its answer arrived.
std::string HttpFailureText(const platform::HttpResult& result);

// The manifest's bytes, at most 2 MiB. Only a whole body counts: an answer that breaks off or stalls part-way
// fails like one that never came ("Server patch tidak memberikan respons."), and an empty one fails with "Server
// patch mengirim manifest kosong.". `detail` as for PatcherHttpGet.
bool FetchManifestText(const std::string& url, std::string& body, std::string& error, std::string* detail = nullptr);

// Streams the body of entry.url (the complete download address) into a new file at temp_path. True only when
// exactly entry.size bytes arrived and were written and flushed; otherwise the file is removed where the system lets
// it (what stays lies at the patcher's own name, which the next run clears), and `local` (when given) tells the first
// operation on the file that failed: UpdateFile with the file's path when it could not be made (what lay at its name
// could not go, or the new file could not be created), Download when it could not be written, flushed or closed; its
// error stays 0 when the failure was not this computer's. index and count place this file's share on the progress
// bar.
bool DownloadUpdateFile(const UpdateFileEntry& entry, const std::filesystem::path& temp_path, int index, int count,
                        std::string& error, FailedStep* local = nullptr);

// Progress position of a download: trunc(((min(received / size, 1) + index) / count) * 1000).
int DownloadProgressPosition(std::uint64_t received, std::uint64_t size, int index, int count);

// SHA-256 of a regular file in 64 upper-case hexadecimal digits, streamed in 1 MiB pieces with the window's events
// handled between them. False (and `digest` unchanged) when the file cannot be opened or read, is not a regular
// file, or is larger than `limit` bytes (then nothing of it is read).
bool ComputeFileSha256(const std::filesystem::path& path, std::string& digest, std::uint64_t limit = UINT64_MAX);
