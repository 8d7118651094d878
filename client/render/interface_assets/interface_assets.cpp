/*
 * Fills a UiState with the interface's pictures, cursor data, fonts and colours from the DAT
 * archives and one font file. A load either goes straight into the state in use, through
 * LoadInterfaceAssets, or is read into a second state by ReadInterfaceAssets and moved over by
 * TakeInterfaceAssets. Both ways release the old textures first and open the name font last.
 * Reading stops at the first failing step with its reason in the error text, and what earlier
 * steps stored stays there. The order of steps matters, because the cursor table looks up a set
 * filed before it and the font step uses the palette read with the symbols.
 */
#include "client/render/interface_assets/interface_assets.h"

#include <SDL.h>

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "client/data/archives/bounded_entry.h"
#include "client/data/archives/data_folder_parent.h"
#include "client/data/interface/cursor_table.h"
#include "client/data/interface/interface_sets.h"
#include "client/data/interface/rgba_page.h"
#include "client/data/interface/word_macro_file.h"
#include "client/data/sprites/palette.h"
#include "client/data/sprites/sprite_tables.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/damage_font.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/team_pages.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "common/byte_order.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kNameFontPixels = 7;

// An entry's bytes; an empty result is a failure, with the reader's text or, for an entry of no bytes, one that
// says so.
std::vector<std::uint8_t> ReadEntry(const DatArchive& archive, std::string_view name, std::string& error) {
    // A text left over from an earlier step would hide the case of an entry without bytes, because
    // the message below is set only while the error is still empty.
    error.clear();
    std::vector<std::uint8_t> bytes = ReadDatEntry(archive, name, error);
    if (bytes.empty() && error.empty()) error = "File kosong di arsip DAT: " + std::string(name);
    return bytes;
}

bool LoadSet(UiState& ui, const DatArchive& archive, const InterfaceSetSource& source, std::string& error) {
    return LoadInterfaceImageSet(ui, archive, source.set, source.epf, source.pal, error);
}

// A set already filed under the name stays as it is.
void FileImageSet(InterfaceImageSets& sets, std::string name, SpriteBank bank) {
    // A second bank under a filed name is dropped, so a reload shows new pictures only if the map
    // was cleared beforehand, as LoadInterfaceAssets does.
    const auto [set, inserted] = sets.try_emplace(std::move(name));
    if (inserted) set->second.bank = std::move(bank);
}

// The prompts are reopened by the game, never by a reload; their templates go back to the built-in texts.
void ResetItemPrompts(UiState& ui) {
    ui.item_prompt_open = false;
    ui.unequip_prompt_open = false;
    ui.emotion_prompt_open = false;
    ui.spell_prompt_open = false;
    ui.item_prompt_template = "Pakai apa? [%s -?] ";
    ui.emotion_prompt_template = "Ekspresi apa? [a-%c ? ] ";
    ui.spell_prompt_template = "Pakai sihir apa? [%s ?] ";
}

// Pages are numbered from 1 and filed under prefix plus number. Unlike the pages of LoadRgbaImage,
// an existing one is replaced. On a failure the pages before it are already filed.
bool LoadTeamPages(UiState& ui) {
    for (int i = 1; i <= kTeamPageCount; ++i) {
        ArgbImage picture;
        if (!LoadTeamPage(i, picture)) return false;
        NamedImage& page = ui.image_cache.named_images[std::string(kTeamPagePrefix) + std::to_string(i)];
        // The old texture shows the old picture, so it is destroyed and its pointer nulled before
        // the new picture goes in. A pointer left behind would be used after its texture is gone.
        if (page.texture != nullptr) SDL_DestroyTexture(page.texture);
        page.texture = nullptr;
        page.image = std::move(picture);
    }
    return true;
}

// Once a run: a reload leaves the macros the player may have edited.
void LoadWordMacros(UiState& ui, const DatArchive& game) {
    ControlOptions& options = ui.control_options;
    if (options.word_macros_initialised) return;
    // The built-in macros are in place before Str.res is read, and the read's error is dropped, so
    // a missing entry does not fail the load. The flag is set either way, so a failed read is not
    // tried again.
    std::copy(kDefaultWordMacros.begin(), kDefaultWordMacros.end(), options.word_macros.begin());
    std::string ignored;
    const std::vector<std::uint8_t> str_res = ReadDatEntry(game, "Str.res", ignored);
    ReadWordMacros(str_res, options.word_macros);
    options.word_macros_initialised = true;
}

bool LoadCursorTable(UiState& ui, const DatArchive& xint, std::string& error) {
    CursorTable table;
    if (!ParseCursorTable(ReadDatEntryHead(xint, "CURSOR.TBL", kCursorTableSize), table)) {
        error = "CURSOR.TBL tidak valid.";
        return false;
    }
    // The cursor set must be filed by now. If it is missing, its frame count goes into the
    // calculation as 0 instead of ending the load.
    const auto cursor_set = ui.image_cache.image_sets.find(std::string(kCursorSetName));
    const std::uint64_t set_frames =
        cursor_set != ui.image_cache.image_sets.end() ? GetBankFrameCount(cursor_set->second.bank) : 0;
    ui.cursor_frame_count = GetCursorFrameCount(table.frame_count, set_frames);
    ui.cursor_frame_ms = GetCursorFrameMs(table.frame_ticks);
    // A size outside 1..128 is refused before it is stored, so that a failed reload keeps drawing the old cursor.
    if (!IsCursorSideValid(table.width) || !IsCursorSideValid(table.height)) {
        error = "Dimensi cursor pada CURSOR.TBL tidak valid.";
        return false;
    }
    ui.cursor_width = table.width;
    ui.cursor_height = table.height;
    return true;
}

// Item icons, the symbol set and the interface palette, in the order the steps of the load fail.
bool LoadItemsAndSymbols(UiState& ui, const DatArchive& xint, const DatArchive& misc,
                         std::vector<std::uint8_t>& interface_palette, std::string& error) {
    std::vector<std::uint8_t> item_epf = ReadEntry(misc, "Item.epf", error);
    if (item_epf.empty()) return false;
    std::vector<std::uint8_t> item_pal = ReadEntry(misc, "Item.pal", error);
    if (item_pal.empty()) return false;
    const std::vector<std::uint8_t> item_tbl = ReadEntry(misc, "Item.tbl", error);
    if (item_tbl.empty()) return false;
    std::vector<Palette> item_palettes;
    std::vector<PaletteCycleRanges> item_ranges;
    if (!ParsePaletteFile(item_pal, item_palettes, error, &item_ranges)) return false;

    std::vector<std::uint8_t> symbols_epf = ReadEntry(misc, "SYMBOLS.EPF", error);
    if (symbols_epf.empty()) return false;
    // Handed back to the caller as raw bytes because it serves twice: here as the palettes of the
    // symbols, later in LoadFontFiles as the source of the interface colours.
    interface_palette = ReadEntry(xint, kInterfacePaletteName, error);
    if (interface_palette.empty()) return false;
    std::vector<Palette> symbol_palettes;
    if (!ParsePaletteFile(interface_palette, symbol_palettes, error)) return false;

    SpriteBank symbols;
    std::string text;
    // The builder writes to a separate text so that the message can name the file in front of it.
    if (!BuildSpriteBank(symbols, std::move(symbols_epf), std::move(symbol_palettes), {}, text, {})) {
        error = "SYMBOLS.EPF: " + text;
        return false;
    }
    RegisterSymbolsImageSet(ui.image_cache.image_sets, std::move(symbols));

    // The first two bytes of the EPF are its icon count, low byte first: 2C 01 gives 300. The
    // count and the number of palettes must be taken before the last call moves both containers
    // away.
    const std::uint64_t icon_count = item_epf.size() >= 2 ? ReadLe16(item_epf.data()) : 0;
    std::vector<std::uint16_t> icon_palettes;
    if (!ParseItemTable(item_tbl, icon_count, item_palettes.size(), text, icon_palettes)) {
        error = "Item.tbl: " + text;
        return false;
    }
    // The palette cycle ranges parsed with Item.pal travel with the bank. The symbols above are
    // built without any.
    return BuildSpriteBank(ui.image_cache.item_bank, std::move(item_epf), std::move(item_palettes),
                           std::move(icon_palettes), error, std::move(item_ranges));
}

bool LoadFontFiles(UiState& ui, const DatArchive& xint, std::span<const std::uint8_t> interface_palette,
                   std::string& error) {
    std::vector<std::uint8_t> digits;
    // The limit refuses an entry that is too long, the comparison one that is too short, so the
    // stored file has exactly kDigitFontBytes bytes.
    if (ReadBoundedDatEntry(xint, "9X11FONT.BIN", kDigitFontBytes, digits) != BoundedEntryRead::Ok ||
        digits.size() != kDigitFontBytes) {
        error = "Ukuran 9X11FONT.BIN tidak valid.";
        return false;
    }
    ui.digit_font_file = std::move(digits);

    std::string ignored;
    std::vector<std::uint8_t> bitmap_font = ReadDatEntry(xint, "KETUL00.EFT", ignored);
    // The length is tested first, so the two cell sizes at offsets 0 and 2 are not read from an
    // empty or short buffer. As the read's own error is dropped, an entry that cannot be read is
    // reported as a bad format too.
    if (bitmap_font.size() < kBitmapFontTableEnd || ReadLe16(bitmap_font.data()) != kBitmapFontCellWidth ||
        ReadLe16(bitmap_font.data() + 2) != kBitmapFontCellHeight) {
        error = "Format KETUL00.EFT tidak valid.";
        return false;
    }
    ui.glyph_cache.bitmap_font_file = std::move(bitmap_font);

    // Without this check the subtraction below would wrap around for a short file and give a huge
    // offset.
    if (interface_palette.size() < kPaletteFileColorsSize) {
        error = "File PAL terlalu kecil; minimal 1024 byte.";
        return false;
    }
    Palette colours;
    // The colours are the last bytes of the file, whatever precedes them. With the 1024 bytes the
    // message names, a file of 1056 bytes is decoded from offset 32.
    DecodePalette(colours, interface_palette, interface_palette.size() - kPaletteFileColorsSize);
    for (std::size_t i = 0; i < kInterfaceColourCount; ++i) {
        const PaletteColor& c = colours.colors[i];
        // Red goes into the lowest byte and alpha into the highest: r 11, g 22, b 33, a 44 in hex
        // become 44332211. The channels are widened before the shift, since an alpha of 128 or
        // more shifted by 24 would not fit a signed int.
        ui.interface_colours[i] =
            std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16 | std::uint32_t{c.a} << 24;
    }
    return true;
}

bool LoadDamageFont(UiState& ui, const fs::path& data_folder, std::string& error) {
    // The font is a loose file beside the data folder, under its parent, and not an archive entry.
    const fs::path path = GetDataFolderParent(data_folder) / kDamageFontFolder / kDamageFontFile;
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes, kDamageFontMaxBytes)) {
        std::error_code ec;
        // The read fails alike for a missing and an oversized file, so the size is looked up
        // afterwards to choose the message. The error_code overloads keep a missing file from
        // throwing.
        const bool too_large = fs::is_regular_file(path, ec) && fs::file_size(path, ec) > kDamageFontMaxBytes;
        error =
            too_large ? "Font damage Lilita One gagal dirasterisasi." : "Font damage tidak ditemukan: " + path.string();
        return false;
    }
    // A view on the bytes just read, without a copy; it is valid until this function returns.
    const std::span<const std::uint8_t> font(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!BakeDamageFont(font, ui.damage_font)) {
        error = "Font damage Lilita One gagal dirasterisasi.";
        return false;
    }
    return true;
}

// The name and chat font, opened through the text engine on the thread that draws.
bool OpenNameFont(UiState& ui, std::string& error) {
    // The font itself is not kept here. The call just proves that it can be opened, so that a
    // failure shows up during loading and not at the first name drawn.
    if (GetTahomaFont(ui, kNameFontPixels, true) != nullptr) return true;
    error = "Font nickname/chat Tahoma Semibold gagal dimuat.";
    return false;
}

}  // namespace

// The names come without their extensions, which are added here. The set is filed after both
// entries have been parsed and the bank is built, so a failure leaves the map as it was.
bool LoadInterfaceImageSet(UiState& ui, const DatArchive& archive, std::string_view set, std::string_view epf,
                           std::string_view pal, std::string& error) {
    std::vector<std::uint8_t> epf_bytes = ReadEntry(archive, std::string(epf) + ".EPF", error);
    if (epf_bytes.empty()) return false;
    const std::vector<std::uint8_t> pal_bytes = ReadEntry(archive, std::string(pal) + ".PAL", error);
    if (pal_bytes.empty()) return false;
    std::vector<Palette> palettes;
    if (!ParsePaletteFile(pal_bytes, palettes, error)) return false;
    SpriteBank bank;
    if (!BuildSpriteBank(bank, std::move(epf_bytes), std::move(palettes), {}, error, {})) return false;
    FileImageSet(ui.image_cache.image_sets, std::string(set), std::move(bank));
    return true;
}

bool LoadRgbaImage(UiState& ui, const DatArchive& archive, std::string_view file, std::string_view page,
                   std::string& error) {
    std::string ignored;
    const std::vector<std::uint8_t> bytes = ReadDatEntry(archive, file, ignored);
    if (bytes.empty()) {
        // The reader's own text is dropped, and an unreadable or empty entry is reported as a bad
        // page header.
        error = RgbaPageHeaderError(file);
        return false;
    }
    ArgbImage picture;
    // The version patch page may have any size, while the others must match the frame.
    const RgbaPageSize size = page == kVersionPatchPage ? RgbaPageSize::Any : RgbaPageSize::Frame;
    if (!ParseRgbaPage(bytes, file, size, picture, error)) return false;
    // A page already filed keeps its picture and texture, and the one just parsed is discarded. A
    // new page starts without a texture.
    ui.image_cache.named_images.try_emplace(std::string(page), NamedImage{std::move(picture), nullptr});
    return true;
}

void RegisterSymbolsImageSet(InterfaceImageSets& image_sets, SpriteBank bank) {
    FileImageSet(image_sets, std::string(kSymbolSet.set), std::move(bank));
}

// Steps that need a prefix to say which asset failed write to the local text first; the others
// write straight to the error. An archive is opened when its first entry is due, so a missing one
// is reported after the steps before it.
bool ReadInterfaceAssets(UiState& ui, const fs::path& data_folder, std::string& error) {
    std::string text;
    DatArchive xint;
    if (!OpenDatArchive(xint, data_folder / kInterfaceArchive, error)) return false;
    for (const InterfaceSetSource& source : kInterfaceImageSets) {
        if (!LoadSet(ui, xint, source, text)) {
            error = std::string(source.set) + ": " + text;
            return false;
        }
    }

    DatArchive pages;
    // The page archive lies in the parent of the data folder, the other archives in the folder
    // itself.
    if (!OpenDatArchive(pages, GetDataFolderParent(data_folder) / kPageArchive, text)) {
        error = std::string(kPageArchive) + " untuk UI login: " + text;
        return false;
    }
    for (const InterfacePageSource& source : kInterfacePages) {
        if (!LoadRgbaImage(ui, pages, source.file, source.page, text)) {
            error = std::string(source.file) + ": " + text;
            return false;
        }
    }
    if (!LoadTeamPages(ui)) {
        error = "Embedded Team Tavri page invalid.";
        return false;
    }

    DatArchive game;
    if (!OpenDatArchive(game, data_folder / kGameArchive, error)) return false;
    LoadWordMacros(ui, game);
    // The rows hold references to archives opened above, which outlive the loop. The prefix tells
    // the three sets apart in the message.
    const struct {
        const InterfaceSetSource& source;
        const DatArchive& archive;
        const char* prefix;
    } further_sets[] = {
        {kWorldMapIconSet, game, "Aset world-map WMICON: "},
        {kUserStarSet, xint, "Aset icon User List: "},
        {kUserIconSet, xint, "Aset class/subpath User List: "},
    };
    for (const auto& further : further_sets) {
        if (!LoadSet(ui, further.archive, further.source, text)) {
            error = further.prefix + text;
            return false;
        }
    }
    // Comes after the image sets because it looks up the cursor set among them.
    if (!LoadCursorTable(ui, xint, error)) return false;

    DatArchive misc;
    if (!OpenDatArchive(misc, data_folder / kMiscArchive, error)) return false;
    if (!LoadSet(ui, misc, kTransferSet, error)) return false;
    std::vector<std::uint8_t> interface_palette;
    // Fills the palette that the next call takes its colours from, so the two cannot change
    // places.
    if (!LoadItemsAndSymbols(ui, xint, misc, interface_palette, error)) return false;
    if (!LoadFontFiles(ui, xint, interface_palette, error)) return false;
    return LoadDamageFont(ui, data_folder, error);
}

bool LoadInterfaceAssets(UiState& ui, const fs::path& data_folder, std::string& error) {
    // Textures go before the sets are cleared, while the records that hold them still exist. From
    // here on the old sets are gone, so a failed load leaves the state with just the sets read up
    // to the failure.
    ReleaseUiTextures(ui);
    ui.image_cache.image_sets.clear();
    ResetItemPrompts(ui);
    return ReadInterfaceAssets(ui, data_folder, error) && OpenNameFont(ui, error);
}

// Expects a state that ReadInterfaceAssets has filled successfully, because nothing is checked
// before the old assets are replaced. A false result therefore means that the name font failed,
// with the new assets already in place.
bool TakeInterfaceAssets(UiState& ui, UiState& loaded, std::string& error) {
    ReleaseUiTextures(ui);
    ResetItemPrompts(ui);
    // A reference into the loaded state, so it must not be used for the pictures once that state
    // is reset below.
    InterfaceImageCache& images = loaded.image_cache;
    ui.image_cache.image_sets = std::move(images.image_sets);
    ui.image_cache.named_images = std::move(images.named_images);
    ui.image_cache.item_bank = std::move(images.item_bank);
    ui.cursor_frame_count = loaded.cursor_frame_count;
    ui.cursor_frame_ms = loaded.cursor_frame_ms;
    ui.cursor_width = loaded.cursor_width;
    ui.cursor_height = loaded.cursor_height;
    ui.digit_font_file = std::move(loaded.digit_font_file);
    ui.glyph_cache.bitmap_font_file = std::move(loaded.glyph_cache.bitmap_font_file);
    ui.interface_colours = loaded.interface_colours;
    ui.damage_font = std::move(loaded.damage_font);
    // Leaves the source as a fresh state, so that no moved-from container or leftover value in it
    // can be taken for loaded assets.
    loaded = UiState{};
    return OpenNameFont(ui, error);
}
