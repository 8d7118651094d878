#include "installer/install_folder.h"

#include <filesystem>

std::string LexicallyNormalFolder(std::string_view folder) {
    return std::filesystem::path(folder).lexically_normal().string();
}

std::string_view LastFolderElement(std::string_view folder) {
    std::size_t slash = folder.rfind('/');
    return slash == std::string_view::npos ? folder : folder.substr(slash + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string NormalizeInstallFolder(std::string_view folder) {
    std::string normal = LexicallyNormalFolder(folder);
    if (EqualsIgnoringCase(LastFolderElement(normal), kInstallFolderName)) return normal;
    if (!normal.empty() && normal.back() != '/') normal.push_back('/');
    normal += kInstallFolderName;
    return normal;
}
