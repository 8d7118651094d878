#include "installer/install_folder.h"

#include "common/ascii_case.h"
#include "platform/fs.h"

std::string_view LastFolderElement(std::string_view folder) {
    std::size_t end = folder.size();
    while (end > 0 && !platform::IsPathSeparator(folder[end - 1])) --end;
    return folder.substr(end);
}

std::string NormalizeInstallFolder(std::string_view folder) {
    std::string normal = LexicallyNormalFolder(folder);
    if (EqualsIgnoringAsciiCase(LastFolderElement(normal), kInstallFolderName)) return normal;
    if (!normal.empty() && !platform::IsPathSeparator(normal.back())) normal.push_back(platform::kPathSeparator);
    normal += kInstallFolderName;
    return normal;
}
