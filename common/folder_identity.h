// Whether two folder paths name the same folder: how the installer, the uninstaller and the patcher tell the
// entries and the uninstall record of their own install from another install's.
#pragma once

#include <string>
#include <string_view>

// Lexically normal form: repeated separators and "." elements vanish, an element followed by ".." vanishes with
// it; a trailing separator stays.
std::string LexicallyNormalFolder(std::string_view folder);

// True when both name the same folder: two absolute paths equal in their normal form without a trailing separator
// (in any letter case on Windows), or two existing paths of the same folder on disk.
bool SameFolder(std::string_view a, std::string_view b);
