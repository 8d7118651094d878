/*
 * Turns the manifest's raw text into checked values, from the outside in: first the bytes, then
 * the JSON object, then the release fields, then each entry of the file list. An entry's name is
 * matched against a fixed list, and what comes out as file_name is that list's own string, from
 * which the update run builds its paths in the install and in .update. The list, built once, is
 * the only state the functions share. EndsInsideDocument stands apart from the reader and only
 * tells a text that broke off from one that is wrong.
 */
#include "patcher/update_manifest.h"

#include <cmath>

#include "common/ascii_case.h"
#include "common/settings_text.h"
#include "common/terminal_text.h"
#include "common/utf8.h"
#include "platform/file_names.h"
#include "platform/http.h"

namespace {

constexpr const char* kFormatError = "Format JSON manifest update tidak sah.";

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so texts of different length are never lowered. Only ASCII
    // letters are folded.
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

// A JSON number that is finite, integral and within [low, high]. `true` is not a number here, while 510.0 and
// 1e3 are, as JSON has it.
bool IntegralNumberIn(const nlohmann::json& value, double low, double high, double& out) {
    if (!value.is_number()) return false;
    double number = value.get<double>();
    // The range comes before any cast by the callers, so their conversion to an integer cannot
    // overflow. With high at 2^53 - 1, a document's 9007199254740993 becomes 2^53 as a double and
    // is refused, not silently rounded into range.
    if (!std::isfinite(number) || number < low || number > high || number != std::floor(number)) return false;
    out = number;
    return true;
}

}  // namespace

const std::array<std::string, 5>& UpdatableFileNames() {
    using platform::FileNameOf;
    using platform::ProgramFile;
    // Built at the first call and kept, so the references handed out stay valid and an element's
    // address can be compared between calls.
    static const std::array<std::string, 5> names = {
        std::string(FileNameOf(ProgramFile::Client)), std::string(platform::kAssetPackageFileName),
        std::string(FileNameOf(ProgramFile::Sdl2)), std::string(FileNameOf(ProgramFile::Sdl2Mixer)),
        std::string(FileNameOf(ProgramFile::Zlib))};
    return names;
}

bool EndsInsideDocument(std::string_view text) {
    nlohmann::json document;
    try {
        // The throwing parse is used here because its exception carries the position. For {"a": (5
        // bytes) the reader fails at byte 6, past the end, so the result is true; for {"a":} it
        // fails at byte 6 of 6, so it is false.
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The reader names the byte after the last one it read: beyond the text, it wanted more.
        return error.byte > text.size();
    } catch (const nlohmann::json::exception&) {
        // A number beyond a double's range, such as 1e999, throws out_of_range instead of
        // parse_error: the text was not cut short there.
        return false;
    }
    return false;
}

bool TryGetJsonString(const nlohmann::json& object, const char* key, std::string& out) {
    if (!object.is_object()) return false;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    // An empty string is still written to `out` although the result is false; a missing key or
    // another type leaves `out` untouched.
    out = found->get<std::string>();
    return !out.empty();
}

std::string CanonicalUpdateFileName(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        return {};
    }
    for (const std::string& allowed : UpdatableFileNames()) {
        if (EqualIgnoringCase(name, allowed)) return allowed;
    }
    return {};
}

bool IsHexDigits(std::string_view text) {
    for (char c : text) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex) return false;
    }
    return true;
}

bool ContainsFileNameIgnoringCase(const std::vector<UpdateFileEntry>& entries, std::string_view name) {
    for (const UpdateFileEntry& entry : entries) {
        if (EqualIgnoringCase(entry.name, name)) return true;
    }
    return false;
}

bool ParseUpdateManifest(std::string_view text, UpdateManifest& manifest, std::string& error, std::string* detail) {
    // `detail` is written at each failure, so a call without `why` also clears what an earlier
    // reading left there. The false it returns lets a check fail and leave in one statement.
    auto fail = [&](const char* fixed, std::string why = {}) {
        error = fixed;
        if (detail) *detail = std::move(why);
        return false;
    };
    if (text.size() > 2 && HasUtf8Bom(text)) text.remove_prefix(3);
    // Strict UTF-8 first, and no NUL byte, which a reader of C strings would take for the end of the text.
    if (text.empty() || text.find('\0') != std::string_view::npos || !IsValidUtf8(text)) return fail(kFormatError);
    // With exceptions off, a syntax error gives a discarded value, which the next line tests.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return fail(kFormatError);

    // Everything is gathered here and moved to the caller's manifest only after the last check.
    UpdateManifest result;
    if (!TryGetJsonString(document, "version", result.release_version)) return fail("Manifest tidak memuat versi.");
    // Tavri.version holds the version as one line, and the window and the uninstall record show it.
    if (HoldsUnprintableBytes(result.release_version)) {
        return fail("Versi rilis pada manifest tidak sah.", "version: a text without line breaks or other controls");
    }
    double client_version = 0;
    auto client = document.find("clientVersion");
    if (client == document.end() || !IntegralNumberIn(*client, 1, 65535, client_version)) {
        return fail("Versi client pada manifest tidak sah.", "clientVersion: a whole number from 1 to 65535");
    }
    result.client_version = static_cast<int>(client_version);

    auto files = document.find("files");
    if (files == document.end() || !files->is_array()) return fail("Manifest tidak memuat daftar file update.");
    if (files->empty() || files->size() > kMaxManifestFiles) {
        return fail("Daftar file update kosong atau tidak sah.", "files: one to five entries");
    }
    std::size_t index = 0;
    for (const nlohmann::json& element : *files) {
        // The index counts from 0 and advances before the first check, so the second entry is
        // always reported as files[1].
        const std::string at = "files[" + std::to_string(index++) + "]: ";
        if (!element.is_object()) return fail("Data file pada manifest tidak sah.", at + "not an object");
        UpdateFileEntry entry;
        std::string digest;
        auto size = element.find("size");
        // Presence and type come first for all four fields; the chain below can then judge their
        // values alone.
        if (!TryGetJsonString(element, "name", entry.name) || !TryGetJsonString(element, "url", entry.url) ||
            !TryGetJsonString(element, "sha256", digest) || size == element.end() || !size->is_number()) {
            return fail("Data file pada manifest tidak lengkap.",
                        at + "name, url and sha256 are texts that are not empty, size is a number");
        }
        double size_value = 0;
        entry.file_name = CanonicalUpdateFileName(entry.name);
        std::string why;
        // The first broken rule sets `why` and skips the rest. An empty `why` therefore means that
        // IntegralNumberIn ran and filled size_value, which is cast further down.
        if (entry.file_name.empty()) {
            why = "a name this patcher does not update; it takes ";
            for (const std::string& allowed : UpdatableFileNames()) {
                // The last name is recognised by its address, so the loop must run over the list
                // itself, not over copies.
                why += allowed + (&allowed == &UpdatableFileNames().back() ? "" : ", ");
            }
        } else if (!IntegralNumberIn(*size, 1, static_cast<double>(kMaxUpdateFileSize), size_value)) {
            why = "size is a whole number from 1 to " + std::to_string(kMaxUpdateFileSize);
        } else if (digest.size() != 64 || !IsHexDigits(digest)) {
            why = "sha256 is 64 hexadecimal digits";
        } else if (!platform::IsHttpsUrl(entry.url)) {
            why =
                "url is an https:// address with a host (and a port from 1 to 65535), without a user name, blanks, "
                "controls, backslashes or characters beyond ASCII";
        }
        if (!why.empty()) return fail("Manifest memuat file, ukuran, checksum, atau URL yang tidak sah.", at + why);
        // Names that differ only in letter case get the same file_name, and two such entries would
        // share one download and one backup in .update.
        if (ContainsFileNameIgnoringCase(result.files, entry.name)) {
            return fail("Manifest memuat nama file yang sama lebih dari sekali.", at + "the name of an earlier entry");
        }
        entry.size = static_cast<std::uint64_t>(size_value);
        // The update run compares digests with a plain ==, so the letter case has to be settled
        // here.
        entry.sha256 = UpperAscii(digest);
        result.files.push_back(std::move(entry));
    }
    manifest = std::move(result);
    error.clear();
    if (detail) detail->clear();
    return true;
}
