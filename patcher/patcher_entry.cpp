/*
 * Turns the command line into one of four modes and runs it to an exit code. The windowless modes
 * check a manifest or the patcher itself and report through that code, the validation modes adding
 * one line on the error stream. Update mode works in a fixed order: quit requests are caught, the
 * window opens, the update runs under RunGuarded, and the window closes after it. RunGuarded has
 * to sit inside the window's lifetime because its error boxes attach to that window.
 */
#include "patcher/patcher_entry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "common/terminal_text.h"
#include "common/utf8.h"
#include "patcher/patcher_window.h"
#include "patcher/update_download.h"
#include "patcher/update_manifest.h"
#include "patcher/update_run.h"
#include "platform/fs.h"
#include "platform/quit_request.h"

#ifndef TAVRI_UPDATE_HOST
#define TAVRI_UPDATE_HOST "updates.tavri-classic.invalid"
#endif
#ifndef TAVRI_UPDATE_MANIFEST_PATH
// Starts with a slash because BuiltInManifestUrl joins it straight to the host; an override must
// be a quoted literal with its own leading slash.
#define TAVRI_UPDATE_MANIFEST_PATH "/internal-patch-test/manifest.json"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kUpdateBase = "https://" TAVRI_UPDATE_HOST "/internal-patch-test/";

// A windowless mode's only output: why it did not give 0, one line on the error stream, with the detail in brackets
// unless the reason already says it ("HTTP 404").
int Rejected(const std::string& source, const std::string& reason, const std::string& detail, int code) {
    const bool said = detail.empty() || reason.find(detail) != std::string::npos;
    PrintTerminalLine(stderr, "[Patcher] " + source + ": " + reason + (said ? "" : " (" + detail + ")"));
    return code;
}

// Why a file could not be opened for reading; the file layer refuses anything but a regular file with EINVAL.
std::string OpenFailureText() {
    // Reads errno, so nothing that could change it may run between the failed open and this call.
    return errno == EINVAL ? "not a regular file" : std::strerror(errno);
}

// Spaces in a file name become %20 in an address; the allow-list's names hold no other special character.
std::string PathSegment(const std::string& name) {
    std::string out;
    for (char c : name) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

bool WriteScratch(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes what is still buffered, so a full disk shows in the stream's state before it
    // is tested below.
    out.close();
    return static_cast<bool>(out);
}

// Proves that VerifyUpdateFile accepts one matching file and refuses four mismatches. The entry
// and the scratch file are changed in turn, and the first wrong answer makes `ok` false, which
// skips the remaining checks.
bool SelfTestFileChecks(const fs::path& scratch) {
    UpdateFileEntry check;
    check.name = UpdatableFileNames()[0];
    check.file_name = check.name;
    check.size = 3;
    // SHA-256 of "abc", the FIPS 180-2 example.
    check.sha256 = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    std::string received;
    bool ok = WriteScratch(scratch, "abc") && VerifyUpdateFile(scratch, check, received);
    // The file still holds three bytes with the right digest, so only the size can give a reason
    // to refuse it.
    check.size = 2;
    ok = ok && !VerifyUpdateFile(scratch, check, received);
    check.size = 3;
    // The size is right again and 63 of the 64 digits still match, so a refusal here must come
    // from comparing the whole digest.
    check.sha256[0] = '0';
    ok = ok && !VerifyUpdateFile(scratch, check, received);
    // The entry is whole again, since the next two checks vary the file instead: two bytes, then
    // four.
    check.sha256[0] = 'B';
    ok = ok && WriteScratch(scratch, "ab") && !VerifyUpdateFile(scratch, check, received);
    // Begins with the expected three bytes, so a check that hashed just the first `size` bytes
    // would accept it.
    ok = ok && WriteScratch(scratch, "abcd") && !VerifyUpdateFile(scratch, check, received);
    return ok;
}

}  // namespace

std::string BuiltInManifestUrl() {
    return "https://" TAVRI_UPDATE_HOST TAVRI_UPDATE_MANIFEST_PATH;
}

PatcherCommand ParsePatcherCommandLine(const std::vector<std::string>& arguments) {
    PatcherCommand command;
    command.manifest_url = BuiltInManifestUrl();
    // Both validation modes need exactly one value. With any other count the option falls through
    // to the loop below, which skips words it does not know, and the mode stays Update.
    if (arguments.size() == 2 && arguments[0] == "--validate-manifest-url") {
        command.mode = PatcherMode::ValidateManifestUrl;
        command.argument = arguments[1];
        return command;
    }
    if (arguments.size() == 2 && arguments[0] == "--validate-manifest") {
        command.mode = PatcherMode::ValidateManifestFile;
        command.argument = arguments[1];
        return command;
    }
    if (!arguments.empty() && arguments[0] == "--self-test") {
        command.mode = PatcherMode::SelfTest;
        return command;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--check-only") {
            command.start_client = false;
        } else if (arguments[i] == "--manifest" && i + 1 < arguments.size()) {
            // Steps over the value so that it is not read as an option. A repeated --manifest
            // replaces the earlier address, and one without a value leaves the address as it was.
            command.manifest_url = arguments[++i];
        }
    }
    return command;
}

int ValidateManifestUrl(const std::string& url) {
    std::string body;
    std::string error;
    std::string detail;
    if (!FetchManifestText(url, body, error, &detail)) return Rejected(url, error, detail, kExitFetchFailed);
    UpdateManifest manifest;
    if (!ParseUpdateManifest(body, manifest, error, &detail)) {
        return Rejected(url, error, detail, kExitManifestInvalid);
    }
    return kExitOk;
}

int ValidateManifestFile(const fs::path& path) {
    const std::string source = platform::PathText(path);
    std::uint64_t size = 0;
    if (platform::OpenForReading(path, &size).fd < 0) {
        return Rejected(source, "File manifest tidak dapat dibaca.", OpenFailureText(), kExitFetchFailed);
    }
    if (size == 0) return Rejected(source, "File manifest kosong.", "", kExitFetchFailed);
    if (size > kMaxManifestBytes) return Rejected(source, "Manifest terlalu besar.", "", kExitFetchFailed);
    std::string text;
    // The first open served to learn the size and the reason for a failure; this read goes by path
    // again, so the limit is passed again too.
    if (!platform::ReadFileBytes(path, text, kMaxManifestBytes)) {
        return Rejected(source, "File manifest tidak dapat dibaca.", "", kExitFetchFailed);
    }
    UpdateManifest manifest;
    std::string error;
    std::string detail;
    if (!ParseUpdateManifest(text, manifest, error, &detail)) {
        return Rejected(source, error, detail, kExitManifestInvalid);
    }
    return kExitOk;
}

int RunPatcherSelfTest() {
    const std::string client = UpdatableFileNames()[0];
    std::string sample = std::string("{\"version\":\"1.0.0\",\"clientVersion\":510,\"files\":[{\"name\":\"") + client +
                         "\",\"url\":\"" + kUpdateBase + "files/1.0.0/" + PathSegment(client) +
                         "\",\"size\":123,\"sha256\":\"" +
                         "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF\"}]}";
    UpdateManifest manifest;
    std::string error;
    if (!ParseUpdateManifest(sample, manifest, error) || manifest.release_version != "1.0.0" ||
        manifest.client_version != 510 || manifest.files.size() != 1) {
        return kExitSelfTestFailed;
    }
    std::string own_digest;
    if (!ComputeFileSha256(platform::ExecutablePath(), own_digest) || own_digest.size() != 64)
        return kExitSelfTestFailed;

    std::error_code ec;
    fs::path temp_folder = fs::temp_directory_path(ec);
    if (ec) return kExitSelfTestFailed;
    fs::path scratch;
    if (platform::MakePrivateTempFile(temp_folder, "TVP", scratch).fd < 0) return kExitSelfTestFailed;
    bool ok = SelfTestFileChecks(scratch);
    // remove gives false without an error code when the file is already gone; both that and a real
    // error fail the test.
    if (!fs::remove(scratch, ec) || ec) ok = false;
    return ok ? kExitOk : kExitSelfTestFailed;
}

int RunGuarded(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& exception) {
        std::string text = exception.what();
        // An exception's text may be empty or in another encoding; a fixed sentence then takes its
        // place.
        if (text.empty() || !IsValidUtf8(text)) text = "Kesalahan internal tidak dikenal.";
        ShowPatcherBox(widgets::MessageIcon::Error, widgets::MessageButtons::Ok,
                       "Patcher berhenti karena kesalahan internal:\n\n" + text);
        return kExitInternalError;
    } catch (...) {
        ShowPatcherBox(widgets::MessageIcon::Error, widgets::MessageButtons::Ok,
                       "Patcher berhenti karena kesalahan internal.");
        return kExitUnknownInternalError;
    }
}

int PatcherMain(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    PatcherCommand command = ParsePatcherCommandLine(arguments);
    switch (command.mode) {
        case PatcherMode::ValidateManifestUrl:
            return ValidateManifestUrl(command.argument);
        case PatcherMode::ValidateManifestFile:
            return ValidateManifestFile(platform::PathFromText(command.argument));
        case PatcherMode::SelfTest:
            return RunPatcherSelfTest();
        case PatcherMode::Update:
            break;
    }
    // A closed terminal or a signal to end stops the update where it leaves nothing behind, instead of killing it
    // in the middle of a download.
    platform::CatchQuitRequests();
    std::string error;
    if (!OpenPatcherWindow(error)) {
        PrintTerminalLine(stderr, "[Patcher] window cannot be opened: " + error);
        return kExitWindowFailed;
    }
    int code = RunGuarded([&] { return RunUpdate(GetOwnFolder(), command.manifest_url, command.start_client); });
    ClosePatcherWindow();
    return code;
}
