/*
 * Checks what ParseUpdateManifest accepts and which message it gives for a document it refuses.
 * File builds the JSON of one file entry and Doc wraps a list of entries with the two versions;
 * their defaults are valid, so a case spells out only the value it tests. Error runs the parser on
 * such a text and returns its message, which the large table compares with the constants below.
 * The remaining tests look at the parsed fields, at the caller's manifest after a failure, and at
 * the names an update may replace.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace std::string_literals;

#include "patcher/update_manifest.h"
#include "platform/file_names.h"

namespace {

// This system's name of a program file, and the same name in capitals.
std::string Name(platform::ProgramFile file) {
    return std::string(platform::FileNameOf(file));
}
std::string Capitals(std::string text) {
    // toupper is undefined for a negative value other than EOF, and a plain char above 0x7F can be
    // negative, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// 64 hex digits in mixed case: the valid-document test expects them back in capitals, and the
// table cuts this to 63 digits or extends it to 65.
const std::string kDigest = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF";

// The size goes in without quotes, so a case can pass 1e3, true or a quoted "10" as raw JSON. The
// other values are put between quotes unescaped: a caller writes JSON escapes itself, so four
// backslashes in the C++ source are two in the document and one in the parsed name.
std::string File(const std::string& name, const std::string& size = "10", const std::string& digest = kDigest,
                 const std::string& url = "https://example.invalid/f") {
    return "{\"name\":\"" + name + "\",\"url\":\"" + url + "\",\"sha256\":\"" + digest + "\",\"size\":" + size + "}";
}

// All three arguments are raw JSON; the version brings its own quotes, so that a case can also
// pass the number 1.
std::string Doc(const std::string& files, const std::string& client = "510", const std::string& version = "\"1.0\"") {
    return "{\"version\":" + version + ",\"clientVersion\":" + client + ",\"files\":" + files + "}";
}

// The text starts as "before" so that a success which fails to clear it is caught: the parser's
// result must be true exactly when the message is empty.
std::string Error(const std::string& text) {
    UpdateManifest manifest;
    std::string error = "before";
    bool ok = ParseUpdateManifest(text, manifest, error);
    EXPECT_EQ(ok, error.empty()) << text;
    return error;
}

// The messages are spelled out in full, so a change of wording in the parser has to be made here
// as well.
const char* const kFormat = "Format JSON manifest update tidak sah.";
const char* const kVersion = "Manifest tidak memuat versi.";
const char* const kVersionBad = "Versi rilis pada manifest tidak sah.";
const char* const kClient = "Versi client pada manifest tidak sah.";
const char* const kNoFiles = "Manifest tidak memuat daftar file update.";
const char* const kCount = "Daftar file update kosong atau tidak sah.";
const char* const kElement = "Data file pada manifest tidak sah.";
const char* const kIncomplete = "Data file pada manifest tidak lengkap.";
const char* const kBad = "Manifest memuat file, ukuran, checksum, atau URL yang tidak sah.";
const char* const kTwice = "Manifest memuat nama file yang sama lebih dari sekali.";

TEST(UpdateManifest, ReadsAValidDocument) {
    // Valid but unusual forms together: a byte order mark in front, a newline at the end, a size
    // of 1e3 (read as 1000) and a client version of 510.0 (read as 510).
    std::string text = "\xEF\xBB\xBF" +
                       Doc("[" + File("tavri.TCA", "1e3") + "," +
                               File(Name(platform::ProgramFile::Client), "9007199254740991", kDigest,
                                    "https://h.invalid/Tavri%20Classic?x=1") +
                               "]",
                           "510.0") +
                       "\n";
    UpdateManifest manifest;
    std::string error = "old";
    ASSERT_TRUE(ParseUpdateManifest(text, manifest, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(manifest.release_version, "1.0");
    EXPECT_EQ(manifest.client_version, 510);
    ASSERT_EQ(manifest.files.size(), 2u);
    // The name stays as the manifest spells it, while file_name takes the spelling of the
    // allow-list.
    EXPECT_EQ(manifest.files[0].name, "tavri.TCA");
    EXPECT_EQ(manifest.files[0].file_name, "Tavri.tca");
    EXPECT_EQ(manifest.files[0].size, 1000u);
    EXPECT_EQ(manifest.files[0].sha256, "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    // 2^53 - 1, the largest size accepted; the table below has 2^53 refused.
    EXPECT_EQ(manifest.files[1].size, 9007199254740991u);
    EXPECT_EQ(manifest.files[1].url, "https://h.invalid/Tavri%20Classic?x=1");
}

TEST(UpdateManifest, FirstViolationGivesItsText) {
    const std::string one = "[" + File("Tavri.tca") + "]";
    std::string five = "[";
    for (const std::string& name : UpdatableFileNames()) five += File(name) + ",";
    // The loop leaves a comma after the last entry; the closing bracket takes its place.
    five.back() = ']';
    // The sixth entry repeats a name, yet the table expects kCount rather than kTwice: the number
    // of entries is judged before duplicates.
    std::string six = five.substr(0, five.size() - 1) + "," + File("Tavri.tca") + "]";

    struct Case {
        std::string text;
        // Empty where the document must be accepted.
        std::string error;
    };
    // For a file entry, a missing, empty or wrongly typed value gives kIncomplete, and a value of
    // the right type that breaks a rule gives kBad: a size of "10" in quotes is the first, a size
    // of 0 the second. The s suffix on "\0" keeps the zero byte, which a plain literal would lose
    // as its terminator.
    const Case cases[] = {
        {"", kFormat},
        {"\xEF\xBB\xBF", kFormat},
        {"[1]", kFormat},
        {"{\"version\":\"1\",", kFormat},
        {Doc(one) + "\0"s, kFormat},
        {Doc(one, "510", "\"1.0\xC0\xAF\""), kFormat},
        {Doc(one, "510", "\"\""), kVersion},
        {Doc(one, "510", "1"), kVersion},
        // Tavri.version is one line, and the version is shown to the player and in the uninstall record.
        {Doc(one, "510", "\"1.0\\n2\""), kVersionBad},
        {Doc(one, "510", "\"1.0\\r\""), kVersionBad},
        {Doc(one, "510", "\"1.0\\t\""), kVersionBad},
        {Doc(one, "510", "\"\\u001b[31m1.0\""), kVersionBad},
        {Doc(one, "510", "\"1.0\x7f\""), kVersionBad},
        {Doc(one, "510", "\"1.0\\u0085\""), kVersionBad},
        {Doc(one, "510", "\"1.0 rilis \xC3\xA9\""), ""},
        {"{\"clientVersion\":510,\"files\":" + one + "}", kVersion},
        {Doc(one, "0"), kClient},
        {Doc(one, "65536"), kClient},
        {Doc(one, "1.5"), kClient},
        {Doc(one, "\"510\""), kClient},
        {Doc(one, "true"), kClient},
        {"{\"version\":\"1\",\"files\":" + one + "}", kClient},
        {Doc("{}"), kNoFiles},
        {"{\"version\":\"1\",\"clientVersion\":1}", kNoFiles},
        {Doc("[]"), kCount},
        {Doc(six), kCount},
        {Doc("[" + File("Tavri.tca") + ",7]"), kElement},
        {Doc("[{\"url\":\"https://a/b\",\"sha256\":\"" + kDigest + "\",\"size\":1}]"), kIncomplete},
        {Doc("[" + File("Tavri.tca", "\"10\"") + "]"), kIncomplete},
        {Doc("[" + File("Tavri.tca", "true") + "]"), kIncomplete},
        {Doc("[" + File("Tavri.tca", "10", "") + "]"), kIncomplete},
        {Doc("[" + File("Tavri.tca", "0") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "9007199254740992") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "2.5") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest.substr(1)) + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest + "0") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", "g" + kDigest.substr(1)) + "]"), kBad},
        {Doc("[" + File(Name(platform::ProgramFile::Patcher)) + "]"), kBad},
        {Doc("[" + File("x/Tavri.tca") + "]"), kBad},
        {Doc("[" + File("..\\\\Tavri.tca") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "http://a/b") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "HTTPS://a/b") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, " https://a/b") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a/\\u0000b") + "]"), kBad},
        // The rule of the download itself: an address it would refuse never passes the check.
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https:///f") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://local host/x y") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b/x y") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b:99999/x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b:0/x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b:/x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b:44x/x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b/x\\r\\nX-Evil: 1") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b/x\\ty") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://user:pw@a.b/x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b\\\\x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b/\xC3\xA9") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://[::1:8443/x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://[1::2::3]/x") + "]"), kBad},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://a.b:65535/x%20y?q=1&r=%2F#f") + "]"), ""},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://[::1]:8443/x") + "]"), ""},
        {Doc("[" + File("Tavri.tca", "10", kDigest, "https://127.0.0.1") + "]"), ""},
        {Doc("[" + File(Name(platform::ProgramFile::Sdl2)) + "," + File(Capitals(Name(platform::ProgramFile::Sdl2))) +
             "]"),
         kTwice},
        {Doc(five), ""},
        {"{\"extra\":[1],\"version\":\"1\",\"clientVersion\":1e3,\"files\":[{\"more\":{},\"name\":\"Tavri.tca\","
         "\"url\":\"https://a/b\",\"sha256\":\"" +
             kDigest + "\",\"size\":1}]}",
         ""},
    };
    // EXPECT lets the table run on after a mismatch, and the document printed with it tells which
    // case failed.
    for (const Case& c : cases) EXPECT_EQ(Error(c.text), c.error) << c.text;
}

TEST(UpdateManifest, AFailureLeavesTheCallersManifestAlone) {
    UpdateManifest manifest;
    manifest.release_version = "kept";
    std::string error;
    // The version in this document is valid and only the file's size of 0 is refused, so a parser
    // that filled the caller's manifest as it read would already have overwritten "kept".
    EXPECT_FALSE(ParseUpdateManifest(Doc("[" + File("Tavri.tca", "0") + "]"), manifest, error));
    EXPECT_EQ(manifest.release_version, "kept");
    EXPECT_TRUE(manifest.files.empty());
}

TEST(UpdateManifest, AllowListUsesThisSystemsNames) {
    using platform::ProgramFile;
    // Compares the order as well as the names; Tavri.tca is the one name that is the same on every
    // system.
    EXPECT_EQ(UpdatableFileNames(),
              (std::array<std::string, 5>{Name(ProgramFile::Client), "Tavri.tca", Name(ProgramFile::Sdl2),
                                          Name(ProgramFile::Sdl2Mixer), Name(ProgramFile::Zlib)}));
    // The lookup ignores case and returns the listed spelling; an empty result means that no
    // update may replace the file, as for the patcher itself.
    EXPECT_EQ(CanonicalUpdateFileName(Capitals(Name(ProgramFile::Zlib))), Name(ProgramFile::Zlib));
    EXPECT_EQ(CanonicalUpdateFileName(Name(ProgramFile::Patcher)), "");
    EXPECT_EQ(CanonicalUpdateFileName(""), "");
}

}  // namespace
