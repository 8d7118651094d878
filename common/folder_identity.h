// Whether two folder paths name the same folder, and two names the same entry: how the installer, the uninstaller
// and the patcher tell the entries and the uninstall record of their own install from another install's, and the
// patcher its own names in .update from a player's.
#pragma once

#include <string>
#include <string_view>

// Lexically normal form: repeated separators and "." elements vanish, an element followed by ".." vanishes with
// it; a trailing separator stays.
std::string LexicallyNormalFolder(std::string_view folder);

// True when two names of entries in one folder name the same entry: in any letter case on Windows, which keeps the
// case of a name but finds it in any, and as spelled on Linux.
bool SameEntryName(std::string_view a, std::string_view b);

// True when both name the same folder: two absolute paths equal in their normal form without a trailing separator
// (in any letter case on Windows), or two existing paths of the same folder on disk.
bool SameFolder(std::string_view a, std::string_view b);
