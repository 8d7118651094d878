// The desktop's folders, launchers and folder chooser, as the installer and the uninstaller use them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class ShellFolder {
    Desktop,           // the user's desktop folder
    ApplicationsMenu,  // where the applications menu finds per-user launchers
    LocalAppData,      // the per-user data folder (see PerUserDataRoot)
};

// Path of the folder, whether it exists yet or not; empty when the system names none (no HOME, or the user
// turned the desktop folder off by pointing it at the home folder).
std::filesystem::path ShellFolderPath(ShellFolder folder);

// File name of a launcher with this display name ("Tavri Classic" -> "Tavri Classic.desktop").
std::string ShortcutFileName(std::string_view name);

struct Shortcut {
    std::filesystem::path target;          // program started, without arguments
    std::filesystem::path working_folder;  // folder it starts in
    std::filesystem::path icon;            // picture file; empty for none
    std::string name;                      // shown under the launcher
    std::string description;
};

// Writes a launcher file at `link` (atomically, mode 0755 so that file managers offer to start it). Refused
// when a path or text holds a control character, which the file format cannot carry.
bool CreateShortcut(const std::filesystem::path& link, const Shortcut& shortcut, std::string* error = nullptr);

// Reads back the program a launcher starts (without its arguments) and the folder it starts in (empty when it
// names none). False when the file is missing or is no launcher this system can read. The uninstaller uses it
// to tell its own launchers from those of another install.
bool ReadShortcut(const std::filesystem::path& link, Shortcut& shortcut, std::string* error = nullptr);

// One argument in double quotes, with the four characters that stay special inside them (" ` $ \) escaped by a
// backslash: the form that launchers and command shells both read back as exactly these bytes.
std::string QuoteCommandArgument(std::string_view argument);

// One argument of a launcher's Exec line, quoted and escaped so that the desktop passes exactly these bytes.
std::string QuoteDesktopExecArgument(std::string_view argument);

// The desktop's own folder chooser, run beside our window so that the window keeps drawing.
struct FolderChooser {
    int pid = -1;
    int output_fd = -1;
    std::string output;
};

enum class FolderChooserState { Running, Chosen, Cancelled };

// True when the desktop's chooser program is installed.
bool IsFolderChooserAvailable();

// Starts the chooser on `start_folder` (may be empty) with a window title.
bool StartFolderChooser(const std::filesystem::path& start_folder, std::string_view title, FolderChooser& chooser,
                        std::string* error = nullptr);

// Looks whether the chooser has ended, without blocking; with Chosen, `chosen` holds the folder.
FolderChooserState PollFolderChooser(FolderChooser& chooser, std::string& chosen);

// Ends a chooser that is still open and collects it.
void CloseFolderChooser(FolderChooser& chooser);

}  // namespace platform
