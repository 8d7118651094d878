/*
 * Turns the folder a player names into the one the game is installed in, and explains when a path
 * element cannot be stored. The absolute form is built by normalising, resolving against the
 * current folder and normalising again, which adds no second game folder because the name is
 * already last.
 */
#include "installer/install_folder.h"

#include <filesystem>
#include <system_error>

#include "common/ascii_case.h"
#include "platform/file_names.h"
#include "platform/fs.h"

std::string_view LastFolderElement(std::string_view folder) {
    std::size_t end = folder.size();
    while (end > 0 && !platform::IsPathSeparator(folder[end - 1])) --end;
    return folder.substr(end);
}

std::string NormalizeInstallFolder(std::string_view folder) {
    std::string normal = LexicallyNormalFolder(folder);
    if (EqualsIgnoringAsciiCase(LastFolderElement(normal), kInstallFolderName)) return normal;
    // A root such as "/" already ends in a separator and gets no second one; empty input becomes
    // the bare folder name.
    if (!normal.empty() && !platform::IsPathSeparator(normal.back())) normal.push_back(platform::kPathSeparator);
    normal += kInstallFolderName;
    return normal;
}

std::string AbsoluteInstallFolder(std::string_view folder) {
    const std::string normal = NormalizeInstallFolder(folder);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::PathFromText(normal), ec);
    // If the current folder cannot be resolved, the result stays relative.
    return ec ? normal : NormalizeInstallFolder(platform::PathText(absolute));
}

std::string UnkeptFolderNameText(std::string_view folder) {
    // Skips the root, so a drive's colon is not tested as a name.
    for (const std::filesystem::path& element : platform::PathFromText(folder).relative_path()) {
        const std::string name = platform::PathText(element);
        // Dropping empty names here also keeps name.back() below valid.
        if (name.empty() || name == "." || name == ".." || platform::IsStorableFileName(name)) continue;
        const std::string quoted = "Nama folder \"" + name + "\"";
        if (name.back() == ' ' || name.back() == '.') {
            const char* what = name.back() == ' ' ? "spasi" : "titik";
            return quoted + " diakhiri " + what + ", yang tidak dapat disimpan di sistem ini. Hapus " + what +
                   " di akhir nama itu lalu coba lagi.";
        }
        return quoted + " tidak dapat dipakai di sistem ini.";
    }
    return {};
}
