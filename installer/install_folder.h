// The rules that keep the game in a folder of its own name, shared by installing and uninstalling.
#pragma once

#include <string>
#include <string_view>

#include "common/settings_text.h"

// Name of the folder the game always lands in.
inline constexpr std::string_view kInstallFolderName = "Tavri Classic";

// Lexically normal form: repeated separators and "." elements vanish, an element followed by ".." vanishes with
// it; a trailing separator stays.
std::string LexicallyNormalFolder(std::string_view folder);

// Text after the last separator; empty when the text ends with one.
std::string_view LastFolderElement(std::string_view folder);

// True when both name the same folder: two absolute paths equal in their normal form without a trailing separator
// (in any letter case on Windows), or two existing paths of the same folder on disk. How the uninstaller and the
// installer tell their own entries and record from another install's.
bool SameFolder(std::string_view a, std::string_view b);

// The normal form, with "Tavri Classic" appended as a new last element unless it already is the last one
// (in any letter case).
std::string NormalizeInstallFolder(std::string_view folder);
