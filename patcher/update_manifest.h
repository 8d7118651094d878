// The update manifest: the JSON document of the update server that names the current release and the files
// that make it up, and its strict reader. The first violation ends the reading with a fixed text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct UpdateFileEntry {
    std::string name;       // as the document spells it
    std::string file_name;  // the allow-list's spelling: the name of the file on disk and of its download
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;  // 64 upper-case hexadecimal digits
};

struct UpdateManifest {
    std::string release_version;  // written to Tavri.version as it is
    int client_version = 0;       // checked and kept; the update run decides nothing on it
    std::vector<UpdateFileEntry> files;
};

inline constexpr std::size_t kMaxManifestBytes = 2097152;
inline constexpr std::size_t kMaxManifestFiles = 5;
inline constexpr std::uint64_t kMaxUpdateFileSize = 9007199254740991ull;  // 2^53 - 1, exact as a double

// The five files an update may replace, in their order: client, asset package, SDL2, SDL2_mixer, zlib. The
// patcher is not among them, so an update never replaces the running patcher.
const std::array<std::string, 5>& UpdatableFileNames();

// Fills `manifest` from the document and empties `error`; on failure `error` holds the fixed text of the first
// violation and `manifest` is left as it was. `detail` (when given) then says, for the packager, which entry broke
// which rule ("files[1]: ..."), or is emptied where the fixed text says it all.
bool ParseUpdateManifest(std::string_view text, UpdateManifest& manifest, std::string& error,
                         std::string* detail = nullptr);

// True when the text is the beginning of a JSON document that ends before the document does: its reader runs out of
// text (an empty text too). A manifest whose transfer broke off looks so; one that is whole, however invalid, does not.
bool EndsInsideDocument(std::string_view text);

// True when the object has the key with a string value, which is copied out; the result is whether it is not empty.
bool TryGetJsonString(const nlohmann::json& object, const char* key, std::string& out);

// The allow-list's spelling of a name that equals one of UpdatableFileNames ignoring letter case; empty for any
// other name and for names holding "/", "\" or "..".
std::string CanonicalUpdateFileName(std::string_view name);

// Every character is 0-9, A-F or a-f (an empty text passes; the length is checked apart).
bool IsHexDigits(std::string_view text);

bool ContainsFileNameIgnoringCase(const std::vector<UpdateFileEntry>& entries, std::string_view name);
