// The patcher's entry: the command line, the three windowless modes (a manifest by address, a manifest file, the
// built-in self-test) and the update mode with its window and its guard against escaping exceptions.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

enum class PatcherMode { ValidateManifestUrl, ValidateManifestFile, SelfTest, Update };

struct PatcherCommand {
    PatcherMode mode = PatcherMode::Update;
    std::string argument;  // the address or file of a validation mode
    std::string manifest_url;
    bool start_client = true;
};

// The built-in manifest address: the update host chosen at build time and a fixed path.
std::string BuiltInManifestUrl();

// Reads the arguments after the program name. Options are whole, case-sensitive words.
PatcherCommand ParsePatcherCommandLine(const std::vector<std::string>& arguments);

// kExitOk valid, kExitFetchFailed cannot be fetched or read, kExitManifestInvalid invalid (update_run.h).
int ValidateManifestUrl(const std::string& url);
int ValidateManifestFile(const std::filesystem::path& path);

// The built-in checks: the sample manifest, the digest of the own executable and the verification of a scratch
// file. kExitOk when all hold, else kExitSelfTestFailed.
int RunPatcherSelfTest();

// Runs the update and turns an escaping exception into an error box and kExitInternalError (a standard exception,
// whose text the box shows) or kExitUnknownInternalError (anything else).
int RunGuarded(const std::function<int()>& run);

int PatcherMain(int argc, char** argv);
