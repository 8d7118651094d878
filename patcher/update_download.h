// The patcher's input and output: the manifest fetch, the streamed download of one update file and the SHA-256
// digest of a file, all on the one thread, with progress on the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "patcher/update_manifest.h"
#include "platform/http.h"

inline constexpr const char* kPatcherUserAgent = "Tavri Classic Patcher/1.0";

// GET with the patcher's user agent and no-cache headers. False with the fixed text of the failing step in
// `error`; `answered` tells whether the server's 200 answer had begun to arrive. With `report`, a failure's detail
// also goes to the error stream as "[Patcher] <url>: <detail>" (the windowless modes print nothing).
bool PatcherHttpGet(const std::string& url, const std::function<bool(const char*, std::size_t)>& on_body,
                    bool& answered, std::string& error, bool report = true);

// The text of a request that failed before its answer arrived.
std::string HttpFailureText(const platform::HttpResult& result);

// The manifest's bytes, at most 2 MiB. An empty body is a failure that leaves `error` as it was; a transfer that
// breaks off after some bytes keeps what arrived (the reader then judges it).
bool FetchManifestText(const std::string& url, std::string& body, std::string& error, bool report = true);

// Streams the body of entry.url (the complete download address) into a new file at temp_path. True only when
// exactly entry.size bytes arrived and were written and flushed; otherwise the file is removed. index and count
// place this file's share on the progress bar.
bool DownloadUpdateFile(const UpdateFileEntry& entry, const std::filesystem::path& temp_path, int index, int count,
                        std::string& error);

// Progress position of a download: trunc(((min(received / size, 1) + index) / count) * 1000).
int DownloadProgressPosition(std::uint64_t received, std::uint64_t size, int index, int count);

// SHA-256 of a regular file in 64 upper-case hexadecimal digits, streamed in 1 MiB pieces. False (and `digest`
// unchanged) when the file cannot be opened or read or is not a regular file.
bool ComputeFileSha256(const std::filesystem::path& path, std::string& digest);
