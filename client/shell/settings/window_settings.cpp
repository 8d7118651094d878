/*
 * Locates the folders that hold the client's settings, and reads and writes window sizes there.
 * The renderer and server settings build their paths on the same folder helpers. One parser serves
 * both size files: the preset is read without a prefix straight into the options, while the
 * remembered state is read with the caller's prefix and then checked against a range. A failed
 * read leaves the caller's size unchanged.
 */
#include "client/shell/settings/window_settings.h"

#include <system_error>

#include "common/ascii_case.h"
#include "common/settings_text.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

fs::path GetExecutableDir() {
    fs::path exe = platform::ExecutablePath();
    if (exe.empty() || exe.native().size() >= 32767) {
        std::error_code ec;
        // The error_code overload gives an empty path on failure instead of throwing.
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

fs::path GetPerUserClientDir() {
    std::string root = platform::PerUserDataRoot();
    if (root.empty() || root.size() >= 32768) return {};
    return fs::path(root) / "TavriClassic";
}

fs::path ConfigCandidate(int index, const std::string& file_name) {
    switch (index) {
        case 0:
            return GetExecutableDir() / "config" / file_name;
        case 1:
            // From a program folder of /a/b/c/d this gives /a/config.
            return GetExecutableDir().parent_path().parent_path().parent_path() / "config" / file_name;
        default: {
            std::error_code ec;
            return fs::current_path(ec) / "config" / file_name;
        }
    }
}

bool ReadWindowSizeFile(const fs::path& path, int& width, int& height, const std::string& prefix) {
    std::string file;
    if (!ReadSettingsText(path, file)) return false;
    // Copies keep a half-read file from changing the outputs, and starting from the caller's
    // values lets a file with only one key keep the other side.
    int w = width;
    int h = height;
    const std::string width_key = prefix + "width";
    const std::string height_key = prefix + "height";
    for (std::string_view line : SplitLines(file)) {
        std::string_view text = CutComment(line);
        if (text.empty()) continue;
        std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = LowerAscii(StripBomAndTrim(text.substr(0, eq)));
        // Skipping other keys before the number is parsed means text such as "title=abc" does not
        // fail the file.
        if (key != width_key && key != height_key) continue;
        int value = 0;
        if (!ParseLeadingInt32(StripBomAndTrim(text.substr(eq + 1)), value)) return false;
        (key == width_key ? w : h) = value;
    }
    if (w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

fs::path GetWindowStatePath() {
    fs::path dir = GetPerUserClientDir();
    if (dir.empty()) dir = GetExecutableDir() / "config";
    return dir / "window-last.ini";
}

bool LoadWindowState(const fs::path& path, WindowSize& size, const std::string& prefix) {
    // Starting from 0 makes both keys necessary: a file with only a width leaves the height at 0
    // and is refused.
    int width = 0;
    int height = 0;
    if (!ReadWindowSizeFile(path, width, height, prefix)) return false;
    // The lower bounds match the 704x480 logical screen.
    if (width < 704 || width > 32768 || height < 480 || height > 32768) return false;
    size = {width, height};
    return true;
}

bool SaveWindowState(const fs::path& path, WindowSize window, WindowSize game) {
    // The key names must match what the reader builds: prefix "" finds the window size and "game_"
    // the game size.
    std::string text = "width=" + std::to_string(window.width) + "\n" + "height=" + std::to_string(window.height) +
                       "\n" + "game_width=" + std::to_string(game.width) + "\n" +
                       "game_height=" + std::to_string(game.height) + "\n";
    return SaveSettingsFile(path, text);
}

void LoadWindowIni(CommandLineOptions& options) {
    if (options.window_size_given) return;
    // Goes through the candidates in order, and the first usable size ends the search.
    for (int i = 0; i < 3; ++i) {
        if (ReadWindowSizeFile(ConfigCandidate(i, "window.ini"), options.window_width, options.window_height, "")) {
            return;
        }
    }
}
