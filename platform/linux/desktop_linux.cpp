/*
 * Finds the desktop's folders, writes and reads .desktop launchers, and runs zenity as a folder
 * chooser. Folder lookups start from environment variables and, for the desktop, the
 * user-dirs.dirs file. Launcher text passes through layers of quoting when written, and reading
 * takes them off in the opposite order. A chooser is started once, polled without blocking until
 * it reports something other than running, and can be closed at any time; its process id and pipe
 * live in the FolderChooser between calls.
 */
#include "platform/desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/text_lines.h"

extern char** environ;

namespace platform {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// A relative value counts as unset, so callers get either an absolute path or an empty one and
// need only test for empty.
fs::path AbsoluteEnvironmentPath(const char* name) {
    auto value = GetEnvironment(name);
    if (!value || value->empty() || !PathFromText(*value).is_absolute()) return {};
    return PathFromText(*value);
}

fs::path HomeFolder() {
    return AbsoluteEnvironmentPath("HOME");
}

fs::path ConfigHome() {
    fs::path config = AbsoluteEnvironmentPath("XDG_CONFIG_HOME");
    if (!config.empty()) return config;
    fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".config";
}

// Value of one entry of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute path in quotes.
// Nullopt-like empty result when the entry is missing or malformed.
fs::path ReadUserDir(const fs::path& home, std::string_view key) {
    fs::path config = ConfigHome();
    std::string text;
    if (config.empty() || !ReadFileBytes(config / "user-dirs.dirs", text, 64 * 1024)) return {};
    fs::path found;
    bool seen = false;
    ForEachLine(text, [&](std::string_view line) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // The key must be followed at once by =" so that a longer key with the same beginning does
        // not match. After the first match, later lines are ignored, even if that match turns out
        // malformed.
        if (seen || line.substr(0, key.size()) != key || line.substr(key.size(), 2) != "=\"") return;
        seen = true;
        line.remove_prefix(key.size() + 2);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A backslash gives the next character literally, so \" does not close the value.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value.push_back(line[++i]);
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value.push_back(line[i]);
            }
        }
        if (!closed) return;
        // With a home of /home/u, "$HOME/Desktop" loses its first five characters and becomes
        // /home/u/Desktop. A relative value fits no branch and leaves the result empty.
        if (value == "$HOME") {
            found = home;
        } else if (value.rfind("$HOME/", 0) == 0) {
            // Joined as text: a path joined to "/x" would start again at the root.
            found = PathFromText(PathText(home) + value.substr(5));
        } else if (!value.empty() && value[0] == '/') {
            found = PathFromText(value);
        }
    });
    return found;
}

bool HasControlCharacter(std::string_view text) {
    for (char c : text) {
        // The cast matters where char is signed: the bytes of UTF-8 letters would be negative
        // there and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// A path in its lexically normal form without a trailing separator (the root stays "/"), so that "$HOME",
// "$HOME/" and "$HOME/./" compare equal.
fs::path FolderForm(const fs::path& path) {
    // Normalizing "/home/u/./" gives "/home/u/", and the loop below then drops the last slash.
    std::string text = PathText(path.lexically_normal());
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The desktop-entry escapes of a string value: a backslash doubles, a leading blank becomes \s.
std::string EscapeDesktopValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out.push_back(c);
    }
    return out;
}

// A string value as the desktop reads it: \s, \n, \t, \r and \\ stand for their characters; any other backslash
// stays.
std::string UnescapeDesktopValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        const char next = value[++i];
        switch (next) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            // Keeping both characters leaves escapes that belong to the Exec quoting, such as \"
            // or \$, for ExecProgram to resolve.
            default:
                out.push_back('\\');
                out.push_back(next);
        }
    }
    return out;
}

// The program of an Exec value (its first word): a quoted word loses its quotes and the backslashes before the
// characters they escape, an unquoted one ends at the first blank; "%%" stands for "%". Empty for an open quote.
std::string ExecProgram(std::string_view exec) {
    std::size_t i = exec.find_first_not_of(" \t");
    if (i == std::string_view::npos) return {};
    std::string word;
    if (exec[i] == '"') {
        bool closed = false;
        for (++i; i < exec.size() && !closed; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) {
                word.push_back(exec[++i]);
            } else if (exec[i] == '"') {
                closed = true;
            } else {
                word.push_back(exec[i]);
            }
        }
        if (!closed) return {};
    } else {
        for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) word.push_back(exec[i]);
    }
    std::string program;
    // Runs over the finished word, after the quoting is gone. For "100%%" the first percent is
    // copied and the second skipped, giving "100%"; a single percent passes through unchanged.
    for (std::size_t k = 0; k < word.size(); ++k) {
        program.push_back(word[k]);
        if (word[k] == '%' && k + 1 < word.size() && word[k + 1] == '%') ++k;
    }
    return program;
}

fs::path FindInPath(std::string_view program) {
    auto path = GetEnvironment("PATH");
    std::string_view dirs = path ? std::string_view(*path) : std::string_view("/usr/local/bin:/usr/bin:/bin");
    std::size_t start = 0;
    // When no colon is left, end becomes the size and start moves one past it, which ends the
    // loop.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string_view::npos) end = dirs.size();
        std::string_view dir = dirs.substr(start, end - start);
        start = end + 1;
        // Empty and relative entries, which a shell would take from the current folder, are
        // skipped, so a result is always an absolute path.
        if (dir.empty() || dir[0] != '/') continue;
        fs::path candidate = PathFromText(dir) / PathFromText(program);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

fs::path ShellFolderPath(ShellFolder folder) {
    fs::path home = HomeFolder();
    switch (folder) {
        case ShellFolder::Desktop: {
            if (home.empty()) return {};
            fs::path desktop = ReadUserDir(home, "XDG_DESKTOP_DIR");
            if (desktop.empty()) return home / "Desktop";
            // xdg-user-dirs turns a folder off by pointing it at the home folder (and writes that as "$HOME/").
            desktop = FolderForm(desktop);
            // An empty result tells the caller that there is no desktop folder. Both sides go
            // through FolderForm, since comparing the raw paths would miss a trailing slash.
            if (desktop == FolderForm(home)) return {};
            return desktop;
        }
        case ShellFolder::ApplicationsMenu: {
            fs::path data = AbsoluteEnvironmentPath("XDG_DATA_HOME");
            if (!data.empty()) return data / "applications";
            return home.empty() ? fs::path() : home / ".local" / "share" / "applications";
        }
        case ShellFolder::LocalAppData:
            return PerUserDataRoot();
    }
    return {};
}

std::string ShortcutFileName(std::string_view name) {
    return std::string(name) + ".desktop";
}

// Encloses the argument in double quotes and puts a backslash before the four characters that stay
// special inside them: a$b becomes "a\$b".
std::string QuoteCommandArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

// Applies three layers in a fixed order. The argument 50%\x is first quoted as "50%\\x", then its
// percent doubles to "50%%\\x", and last the file's escapes double each backslash, giving
// "50%%\\\\x". ReadShortcut undoes them from the last to the first.
std::string QuoteDesktopExecArgument(std::string_view argument) {
    std::string field;
    // A literal percent sign is "%%" among the field codes; the string escapes of the file come last.
    for (char c : QuoteCommandArgument(argument)) {
        field.push_back(c);
        if (c == '%') field.push_back('%');
    }
    return EscapeDesktopValue(field);
}

bool CreateShortcut(const fs::path& link, const Shortcut& shortcut, std::string* error) {
    // Each key takes one line of the file, so a newline inside a value would end it and let the
    // rest pass as another key. All texts are checked before anything is written.
    for (std::string_view text :
         {std::string_view(shortcut.target.native()), std::string_view(shortcut.working_folder.native()),
          std::string_view(shortcut.icon.native()), std::string_view(shortcut.name),
          std::string_view(shortcut.description)}) {
        if (HasControlCharacter(text)) {
            SetError(error, "a launcher cannot hold a control character: " + std::string(text));
            return false;
        }
    }
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + EscapeDesktopValue(shortcut.name) + "\n";
    // A comment that only repeats the name says nothing (and the desktop's checker warns about it).
    if (!shortcut.description.empty() && shortcut.description != shortcut.name)
        text += "Comment=" + EscapeDesktopValue(shortcut.description) + "\n";
    text += "Exec=" + QuoteDesktopExecArgument(shortcut.target.native()) + "\n";
    if (!shortcut.working_folder.empty()) text += "Path=" + EscapeDesktopValue(shortcut.working_folder.native()) + "\n";
    if (!shortcut.icon.empty()) text += "Icon=" + EscapeDesktopValue(shortcut.icon.native()) + "\n";
    text += "Terminal=false\nCategories=Game;\n";
    AtomicWriteOptions options;
    options.mode = 0755;
    // What an installer killed between its write and its rename left beside the launcher goes first.
    RemoveDeadRunTemporaries(link);
    return WriteFileAtomic(link, text, error, options);
}

// Recovers only the program and the working folder. On failure the caller's shortcut stays as it
// was; on success its other fields are reset to their defaults.
bool ReadShortcut(const fs::path& link, Shortcut& shortcut, std::string* error) {
    std::string text;
    if (!ReadFileBytes(link, text, 64 * 1024)) {
        SetError(error, "cannot read the launcher " + PathText(link));
        return false;
    }
    // Only the main group counts, and in it only the untranslated keys, each at its first appearance.
    bool in_entry = false;
    bool have_exec = false;
    std::string exec;
    std::string path;
    bool have_path = false;
    ForEachLine(text, [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            // Any other group header turns this off again, so an Exec line of an additional action
            // is not taken for the main one.
            in_entry = line == "[Desktop Entry]";
            return;
        }
        const std::size_t equals = line.find('=');
        if (!in_entry || equals == std::string_view::npos) return;
        // Blanks around the equals sign are not part of the key or the value. A translated key
        // such as Name[de] keeps its brackets and so never equals a plain one.
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (key == "Exec" && !have_exec) {
            have_exec = true;
            // The file's escapes must go before ExecProgram looks at quotes: "50%%\\\\x" becomes
            // "50%%\\x" here, and ExecProgram turns that into 50%\x.
            exec = UnescapeDesktopValue(value);
        } else if (key == "Path" && !have_path) {
            have_path = true;
            path = UnescapeDesktopValue(value);
        }
    });
    const std::string program = have_exec ? ExecProgram(exec) : std::string();
    // Covers a missing Exec, an empty one and one whose quote never closes.
    if (program.empty()) {
        SetError(error, "no program to start in the launcher " + PathText(link));
        return false;
    }
    shortcut = {};
    shortcut.target = PathFromText(program);
    shortcut.working_folder = PathFromText(path);
    return true;
}

bool IsFolderChooserAvailable() {
    return !FindInPath("zenity").empty();
}

// Returns as soon as the process has started; the answer comes through PollFolderChooser. The
// chooser is filled in only on success. Its former process and pipe are not released here, so a
// chooser still in use has to be closed first.
bool StartFolderChooser(const fs::path& start_folder, std::string_view title, FolderChooser& chooser,
                        std::string* error) {
    fs::path program = FindInPath("zenity");
    if (program.empty()) {
        SetError(error, "zenity is not installed");
        return false;
    }
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the new program. The copy that dup2 places on its
    // standard output does not carry the flag and stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        SetError(error, std::string("pipe: ") + std::strerror(errno));
        return false;
    }
    std::vector<std::string> words = {PathText(program), "--file-selection", "--directory",
                                      "--title=" + std::string(title)};
    // A trailing separator makes the chooser open inside the folder rather than select it in its parent.
    if (!start_folder.empty()) words.push_back("--filename=" + PathText(start_folder / ""));
    // The pointers lead into the strings of words, which must not change or grow until the spawn
    // is done. No shell is involved, so the title needs no quoting.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, whether or not the spawn worked. While it stayed
    // open, reading the pipe would never reach its end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) {
        ::close(fds[0]);
        SetError(error, "cannot start zenity: " + std::string(std::strerror(rc)));
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // The read end has just been made non-blocking, which lets a poll return while the dialog is
    // still open.
    chooser.pid = pid;
    chooser.output_fd = fds[0];
    chooser.output.clear();
    return true;
}

// Drains the pipe first and only then asks for the exit status. The chosen path is set only for
// Chosen; a chooser that was never started or has already finished gives Cancelled.
FolderChooserState PollFolderChooser(FolderChooser& chooser, std::string& chosen) {
    if (chooser.pid <= 0) return FolderChooserState::Cancelled;
    char buffer[4096];
    while (chooser.output_fd >= 0) {
        ssize_t n = ::read(chooser.output_fd, buffer, sizeof buffer);
        if (n > 0) {
            // Output past the limit is still read but dropped, so the child cannot stall on a full
            // pipe. The size is tested before appending: 65535 bytes held plus a full buffer make
            // 69631 at most.
            if (chooser.output.size() < 65536) chooser.output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing to read yet, but the write end is still open.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return FolderChooserState::Running;
        ::close(chooser.output_fd);
        chooser.output_fd = -1;
    }
    int status = 0;
    pid_t r = ::waitpid(chooser.pid, &status, WNOHANG);
    // The output has ended but the process has not exited yet. The next poll skips the closed pipe
    // and comes straight here.
    if (r == 0) return FolderChooserState::Running;
    // The process has been reaped, so its id may be given to another one; clearing it keeps
    // CloseFolderChooser from signalling that.
    chooser.pid = -1;
    std::string text = std::move(chooser.output);
    chooser.output.clear();
    // zenity exits with zero only when the user confirmed a choice.
    if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return FolderChooserState::Cancelled;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Only the line end that zenity adds was stripped. A newline still inside could mean several
    // lines, so such an answer is refused.
    if (text.empty() || text[0] != '/' || text.find('\n') != std::string::npos) return FolderChooserState::Cancelled;
    chosen = text;
    return FolderChooserState::Chosen;
}

// Works in any state, including after a finished poll, since both parts test what is still open.
// The output is discarded.
void CloseFolderChooser(FolderChooser& chooser) {
    if (chooser.output_fd >= 0) ::close(chooser.output_fd);
    chooser.output_fd = -1;
    if (chooser.pid > 0) {
        ::kill(chooser.pid, SIGTERM);
        int status = 0;
        // Waiting reaps the child so that it does not remain as a zombie; the call blocks until
        // the process has gone. An interrupted wait is repeated.
        while (::waitpid(chooser.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    chooser.pid = -1;
    chooser.output.clear();
}

}  // namespace platform
