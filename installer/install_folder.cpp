#include "installer/install_folder.h"

#include <filesystem>

#include "common/settings_text.h"

std::string LexicallyNormalFolder(std::string_view folder) {
    return std::filesystem::path(folder).lexically_normal().string();
}

std::string_view LastFolderElement(std::string_view folder) {
    std::size_t slash = folder.rfind('/');
    return slash == std::string_view::npos ? folder : folder.substr(slash + 1);
}

std::string NormalizeInstallFolder(std::string_view folder) {
    std::string normal = LexicallyNormalFolder(folder);
    if (EqualsIgnoringAsciiCase(LastFolderElement(normal), kInstallFolderName)) return normal;
    if (!normal.empty() && normal.back() != '/') normal.push_back('/');
    normal += kInstallFolderName;
    return normal;
}
