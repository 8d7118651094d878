#include "installer/installer_main.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii_case.h"
#include "common/terminal_text.h"
#include "common/widgets/message_box.h"
#include "common/widgets/widget_window.h"
#include "installer/install_folder.h"
#include "installer/install_run.h"
#include "installer/installer_window.h"
#include "installer/payload.h"
#include "installer/uninstall.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/quit_request.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallerCaption = "Tavri Classic Uninstaller";

void ShowUninstallerBox(bool success, const std::string& text) {
    widgets::MessageBoxRequest request;
    request.caption = kUninstallerCaption;
    request.text = text;
    request.icon = success ? widgets::MessageIcon::Information : widgets::MessageIcon::Error;
    widgets::ShowMessageBox(request);
}

int UninstallRequest(const std::string& install_folder) {
    RemoveWorkerLeftovers();
    widgets::MessageBoxRequest confirm;
    confirm.caption = kUninstallerCaption;
    confirm.text = "Hapus Tavri Classic beserta cache map dari komputer?";
    confirm.icon = widgets::MessageIcon::Warning;
    confirm.buttons = widgets::MessageButtons::YesNo;
    confirm.default_answer = widgets::MessageAnswer::No;
    if (widgets::ShowMessageBox(confirm) != widgets::MessageAnswer::Yes) return 0;
    std::string error;
    if (!LaunchUninstallWorker(install_folder, error)) {
        ShowUninstallerBox(false, error);
        return 4;
    }
    return 0;
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A failure's "ERROR: " line; its text names folders and may span lines.
void PrintError(std::string_view text) {
    std::fprintf(stderr, "ERROR: %s\n", TerminalText(text, LineFeeds::Kept).c_str());
}

// The test mode's failure: its reason on the error stream, and exit code 3.
int InstallTestFailure(const std::string& reason) {
    PrintError(reason);
    return 3;
}

int InstallTest(const std::string& argument) {
    // The test shortcut names its target by an absolute path, as every launcher must.
    const std::string folder = AbsoluteInstallFolder(argument);
    const fs::path target = platform::PathFromText(folder);
    std::string error;
    CheckedPayload payload;
    if (!CheckPayload(platform::ExecutablePath(), target, payload, error)) return InstallTestFailure(error);
    // A release's settings travel inside Tavri.tca: these belong to no payload. It is the payload that is asked,
    // before anything is written; the player's own config in an earlier install is no fault of the installer's.
    for (std::string_view name : {"config", "README.txt", "install.log"}) {
        std::string found;
        if (PayloadHoldsTopLevel(payload, name, &found)) {
            return InstallTestFailure("Payload tidak boleh memuat " + std::string(name) +
                                      ": payload installer berisi " + found + ".");
        }
    }
    if (IsForeignFolder(folder) &&
        widgets::ShowMessageBox(ForeignFolderQuestion(folder)) != widgets::MessageAnswer::Yes) {
        return InstallTestFailure("Instalasi dibatalkan: folder tujuan sudah berisi file lain.");
    }
    if (!InstallPayload(payload, folder, ExtractionTestFiles(), {}, {}, error)) return InstallTestFailure(error);
    fs::path link = target / platform::PathFromText(platform::ShortcutFileName("Tavri Classic test"));
    if (!CreateGameShortcut(link, target, &error) || !FileExists(link)) {
        return InstallTestFailure("Shortcut uji tidak dapat dibuat: " + error);
    }
    return 0;
}

// The window's video layer. The two picture checks are for build machines without a screen, so they fall back
// to drawing off-screen when no display can be reached.
bool StartWindowVideo(bool allow_offscreen, std::string& error) {
    if (widgets::StartVideo(error)) return true;
    if (!allow_offscreen) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    return widgets::StartVideo(error);
}

int WindowModes(const std::string& preview_file, bool smoke_test) {
    const bool test_mode = !preview_file.empty() || smoke_test;
    std::string error;
    if (!StartWindowVideo(test_mode, error)) {
        PrintError(error);
        return 1;
    }
    // The player's window must be seen: where SDL fell back to drawing off-screen by itself, say so and end
    // instead of waiting for clicks nobody can make.
    if (!test_mode && widgets::VideoFellBackOffScreen()) {
        std::fprintf(stderr, "ERROR: Jendela installer gagal dibuka: %s\n", widgets::NoScreenText().c_str());
        widgets::StopVideo();
        return 1;
    }
    if (!test_mode) RemoveWorkerLeftovers();
    int result = 0;
    {
        InstallerWindow w;
        if (!CreateInstallerWindow(w, test_mode, error)) {
            PrintError(error);
            widgets::StopVideo();
            return 1;
        }
        if (!preview_file.empty()) {
            result = SaveWindowSnapshot(w, platform::PathFromText(preview_file)) ? 0 : 2;
        } else if (smoke_test) {
            result = CheckInstallerWindow(w) ? 0 : 2;
        } else {
            // A closed terminal or a signal to end closes the window as its close button does: an install under
            // way finishes first.
            platform::CatchQuitRequests();
            result = RunInstallerWindow(w);
        }
        DestroyInstallerWindow(w);
    }
    widgets::StopVideo();
    return result;
}

int Dispatch(const std::vector<std::string>& args) {
    const std::size_t count = args.size();
    const std::string first = count > 1 ? args[1] : std::string();
    if (first == "--uninstall-worker" && count >= 4) {
        // The terminal the uninstaller was started from may close meanwhile: its removal, bounded, finishes and the
        // worker's copy goes, instead of a half-removed folder left with the copy behind (its last box then closes
        // at once).
        platform::CatchQuitRequests();
        RemoveWorkerLeftovers();  // its own copy is in use and stays
        return RunUninstallWorker(args[2], ParseProcessId(args[3]), ShowUninstallerBox);
    }
    if (first == "--uninstall-test" && count >= 3) {
        std::string error;
        return RemoveInstallFolder(args[2], error) ? 0 : 4;
    }
    const fs::path self = platform::ExecutablePath();
    if (first == "--uninstall" || EqualsIgnoringAsciiCase(platform::PathText(self.filename()),
                                                          platform::FileNameOf(platform::ProgramFile::Uninstaller))) {
        return UninstallRequest(platform::PathText(self.parent_path()));
    }
    if (first == "--install-test" && count >= 3) return InstallTest(args[2]);
    std::string preview;
    if (first == "--ui-preview" && count >= 3) preview = args[2];
    bool smoke_test = false;
    for (std::size_t i = 1; i < count; ++i) {
        if (args[i].find("--ui-smoke-test") != std::string::npos) smoke_test = true;
    }
    return WindowModes(preview, smoke_test);
}

// The exit code a mode gives when it fails.
int FailureCode(const std::vector<std::string>& args) {
    const std::string first = args.size() > 1 ? args[1] : std::string();
    if (first == "--install-test") return 3;
    if (first == "--ui-preview") return 2;
    if (first == "--uninstall-test" || first == "--uninstall-worker" || first == "--uninstall") return 4;
    return 1;
}

}  // namespace

int InstallerMain(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    try {
        return Dispatch(args);
    } catch (const std::exception& e) {
        // No mode may end without its exit code: an escaped failure is that mode's ordinary failure.
        PrintError(e.what());
        return FailureCode(args);
    }
}
