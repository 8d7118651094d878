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

// The install folder for a folder the player named: NormalizeInstallFolder's form, taken from the current folder when
// relative. "Tavri Classic" is appended before the path is made whole, so that every name the player typed stays as
// typed (Windows would drop a trailing blank or dot from the last one).
std::string AbsoluteInstallFolder(std::string_view folder);

// Why this system cannot make the install folder under its path as spelled: the text that names the first element it
// cannot keep (on Windows one that ends in a blank or a dot, a device name or a reserved character; see
// platform::IsStorableFileName); empty when it can.
std::string UnkeptFolderNameText(std::string_view folder);
