// The installer's only window and the record that the window, the install thread and the entry share.
//
// The install thread writes only `error_text`, `launchers_not_made`, `succeeded` and `extract_progress`, and posts the
// finished event when done; the window thread reads the first three only after that event arrives. While busy, every
// input control is disabled and closing is refused, so the window thread never changes what the thread reads.
#pragma once

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/widgets/check_box.h"
#include "common/widgets/framed_button.h"
#include "common/widgets/label.h"
#include "common/widgets/progress_bar.h"
#include "common/widgets/text_field.h"
#include "common/widgets/widget_font.h"
#include "common/widgets/widget_window.h"
#include "installer/install_run.h"
#include "platform/desktop.h"

struct InstallerWindow {
    widgets::WidgetWindow window;
    widgets::Font normal_font;
    widgets::Font title_font;
    SDL_Texture* background = nullptr;

    widgets::Label title;
    widgets::Label subtitle;
    widgets::Label folder_caption;
    widgets::TextField folder_field;
    widgets::FramedButton browse_button;
    widgets::CheckBox desktop_box;
    widgets::CheckBox menu_box;
    widgets::CheckBox run_after_box;
    widgets::ProgressBar progress_bar;
    bool progress_visible = false;
    widgets::Label status_line;
    widgets::FramedButton install_button;
    widgets::FramedButton cancel_button;

    std::filesystem::path installer_path;  // the running program, whose payload is installed
    Uint32 finished_event = 0;             // event type the install thread posts at its end
    std::thread install_thread;
    std::string install_folder;
    std::string error_text;
    std::vector<LauncherNotMade> launchers_not_made;  // of the install that succeeded
    bool create_desktop_shortcut = true;
    bool create_menu_shortcut = true;
    bool run_after_install = true;
    bool busy = false;
    bool finished = false;
    bool succeeded = false;
    std::atomic<int> extract_progress{-1};  // per mille once extraction runs; -1 while the amount is unknown

    platform::FolderChooser chooser;  // open while the desktop's folder chooser runs
    bool open = false;                // the window exists and has not been closed
};

// Creates the window (hidden until shown), its fonts, background and controls. False with `error` when the
// window or its renderer cannot be made.
bool CreateInstallerWindow(InstallerWindow& w, bool hidden, std::string& error);

// Releases everything; waits for an install thread that still runs.
void DestroyInstallerWindow(InstallerWindow& w);

// Draws the whole window into the current render target.
void DrawInstallerWindow(InstallerWindow& w, std::uint64_t now_ms);

// Shows the window and runs it until it is closed; the result is the program's exit code (0).
int RunInstallerWindow(InstallerWindow& w);

// The window's client area as a 32-bit bottom-up BMP of exactly width x height x 4 + 54 bytes.
bool SaveWindowSnapshot(InstallerWindow& w, const std::filesystem::path& file);

// The window check of the smoke test: every control exists, the background is loaded, the folder field is not
// empty and the desktop and menu boxes are ticked.
bool CheckInstallerWindow(const InstallerWindow& w);

// The Install button's action, the install thread's body, its completion on the window thread, and the final
// click; exposed so that tests can drive the window without a mouse.
void StartInstall(InstallerWindow& w);
void InstallThreadProc(InstallerWindow& w);
void CompleteInstall(InstallerWindow& w, bool success);
void FinishClick(InstallerWindow& w);

// Text fitted to a width by replacing the middle of its last path with "..." (the end stays readable).
std::string FitPathText(widgets::Font& font, const std::string& text, int width);
