// Loading everything the interface draws with, in one fixed sequence: the image sets of Xint.dat, the login page
// pictures of DozurezUza.dat and the credit pages the client carries, the world-map, user-list, transfer and
// symbol sets, the cursor table, the item icons, the digit and bitmap fonts, the interface colours, the word
// macros (once a run) and the baked damage-number font. Runs at start-up and again on every reload; the first
// failure ends it with one Indonesian error text, and what loaded before it stays.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/data/archives/dat_archive.h"
#include "client/ui/state/ui_state.h"

inline constexpr const char* kDamageFontFolder = "fonts";
inline constexpr const char* kDamageFontFile = "LilitaOne-Regular.ttf";
inline constexpr std::uint64_t kDamageFontMaxBytes = 32u << 20;

// `data_folder` holds Xint.dat; DozurezUza.dat and the fonts folder lie in its parent. Releases every interface
// texture and font first, so it serves reloads as well.
bool LoadInterfaceAssets(UiState& ui, const std::filesystem::path& data_folder, std::string& error);

// The reading part of LoadInterfaceAssets for a fresh record, with no renderer or text engine: any thread may run
// it. TakeInterfaceAssets then puts what it read in place.
bool ReadInterfaceAssets(UiState& ui, const std::filesystem::path& data_folder, std::string& error);

// Releases the interface's textures and fonts, closes the item prompts, moves the image sets, pages, item icons,
// cursor table, fonts and colours that ReadInterfaceAssets put in `loaded` into `ui` and opens the name font, as
// the end of LoadInterfaceAssets does. `loaded` is left empty.
bool TakeInterfaceAssets(UiState& ui, UiState& loaded, std::string& error);

// Reads "<epf>.EPF" and "<pal>.PAL" (without colour-cycle ranges) and files the bank under `set` unless a set of
// that name is there already. False with the failing reader's or builder's text.
bool LoadInterfaceImageSet(UiState& ui, const DatArchive& archive, std::string_view set, std::string_view epf,
                           std::string_view pal, std::string& error);

// Reads and checks an "RGBA" page and files it under `page` unless a page of that name is there already. Only
// LOGIN_VERSION_PATCH may have another size than 704x480.
bool LoadRgbaImage(UiState& ui, const DatArchive& archive, std::string_view file, std::string_view page,
                   std::string& error);

// Files the bank as the set "SYMBOLS" unless it is there already.
void RegisterSymbolsImageSet(InterfaceImageSets& image_sets, SpriteBank bank);
