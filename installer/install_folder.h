// The rules that keep the game in a folder of its own name, shared by installing and uninstalling.
#pragma once

#include <string>
#include <string_view>

#include "common/folder_identity.h"

// Name of the folder the game always lands in.
inline constexpr std::string_view kInstallFolderName = "Tavri Classic";

// Text after the last separator; empty when the text ends with one.
std::string_view LastFolderElement(std::string_view folder);

// The normal form, with "Tavri Classic" appended as a new last element unless it already is the last one
// (in any letter case).
std::string NormalizeInstallFolder(std::string_view folder);
