/*
 * Runs the interface loader against the sample install and against trees in which an archive or
 * the font has been changed. The load fills a UiState and either succeeds or returns false with an
 * error text; the tests compare that text exactly and look at what the state holds afterwards.
 * Each damaged tree is built first, then loaded, and LoadedUi gives the fonts back when its scope
 * ends. Further tests replace the font rasteriser, the word macros and the cursor table to check
 * what is kept, limited or reset.
 */
#include "client/render/interface_assets/interface_assets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../text_engine_fixture.h"
#include "client/data/archives/dat_archive.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/textures/team_pages.h"
#include "interface_tree.h"
#include "tools/datakit/interface_file_writer.h"

namespace fs = std::filesystem;

namespace {

MacroTexts DefaultMacros() {
    MacroTexts texts;
    std::copy(kDefaultWordMacros.begin(), kDefaultWordMacros.end(), texts.begin());
    return texts;
}

// An interface state that gives back its fonts at the end of the test.
struct LoadedUi {
    UiState ui;
    // A failed ASSERT leaves the test at once; the destructor still runs then, which a call at the
    // end of the test would not.
    ~LoadedUi() { DestroyUiState(ui); }
};

TEST(LoadInterfaceAssets, LoadsTheSampleInstall) {
    LoadedUi state;
    UiState& ui = state.ui;
    // The prompt is opened with a foreign template on purpose: the last two checks must see the
    // load close it and put the standard text back.
    ui.item_prompt_open = true;
    ui.item_prompt_template = "lain";
    std::string error;
    ASSERT_TRUE(LoadInterfaceAssets(ui, kSampleDataFolder, error)) << error;

    EXPECT_EQ(ui.image_cache.image_sets.size(), 68u);
    for (const char* set : {"ITEMINV", "PROFILE", "WMICON", "USERSTAR", "USERICON", "TRANSSVR", "SYMBOLS"}) {
        EXPECT_EQ(ui.image_cache.image_sets.count(set), 1u) << set;
    }
    EXPECT_EQ(GetBankFrameCount(ui.image_cache.image_sets.at("TRANSSVR").bank), 34u);
    EXPECT_EQ(ui.image_cache.named_images.size(), 6u);
    const ArgbImage& patch = ui.image_cache.named_images.at("LOGIN_VERSION_PATCH").image;
    EXPECT_GT(patch.width, 0u);
    // The credit pages are the client's own, not the archive's.
    ArgbImage team;
    ASSERT_TRUE(LoadTeamPage(2, team));
    EXPECT_EQ(ui.image_cache.named_images.at("LOGIN_TEAM2").image.pixels, team.pixels);

    EXPECT_EQ(ui.cursor_frame_count, 9u);
    EXPECT_EQ(ui.cursor_frame_ms, 100u);
    EXPECT_EQ(ui.cursor_width, 24);
    EXPECT_EQ(ui.control_options.word_macros, DefaultMacros());
    EXPECT_TRUE(ui.control_options.word_macros_initialised);
    EXPECT_GT(GetBankFrameCount(ui.image_cache.item_bank), 0u);
    EXPECT_FALSE(ui.image_cache.item_bank.frame_palettes.empty());
    EXPECT_EQ(ui.digit_font_file.size(), kDigitFontBytes);
    EXPECT_FALSE(ui.glyph_cache.bitmap_font_file.empty());

    // Interface colours: red in the low byte, index 0 transparent, the others opaque.
    EXPECT_EQ(ui.interface_colours[0] >> 24, 0u);
    // With red lowest, 0xFFE0ECEC reads as alpha 0xFF, blue 0xE0, green 0xEC, red 0xEC.
    EXPECT_EQ(ui.interface_colours[128], 0xFFE0ECECu);

    const DamageFontAtlas& atlas = ui.damage_font;
    EXPECT_EQ(atlas.width, 256);
    EXPECT_EQ(atlas.height, 64);
    // The loop below indexes this buffer directly, so a wrong size has to stop the test here.
    ASSERT_EQ(atlas.pixels.size(), 256u * 64u);
    EXPECT_FALSE(atlas.glyphs[0].has_pixels) << "the blank";
    const DamageGlyph& a = atlas.glyphs['A' - 32];
    ASSERT_TRUE(a.has_pixels);
    EXPECT_GT(a.advance, 0.0f);
    std::uint32_t covered = 0;
    for (std::int32_t y = a.y; y < a.y + a.height; ++y) {
        for (std::int32_t x = a.x; x < a.x + a.width; ++x) {
            const std::uint32_t pixel = atlas.pixels[static_cast<std::size_t>(y * 256 + x)];
            // The colour is white throughout the glyph's box, even where nothing shows; the shape
            // lies in the alpha byte alone, and the count proves that some of it is visible.
            EXPECT_EQ(pixel & 0xFFFFFFu, 0xFFFFFFu);
            covered += pixel >> 24 != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 0u);
    EXPECT_EQ(ui.glyph_cache.fonts_by_height.count(7), 1u);

    EXPECT_FALSE(ui.item_prompt_open);
    EXPECT_EQ(ui.item_prompt_template, "Pakai apa? [%s -?] ");
}

// Opens the same absent path through the archive reader to learn the text it gives, so the
// expected message need not be spelled out here. The file must already be missing when this runs.
std::string MissingArchiveText(const fs::path& path) {
    DatArchive archive;
    std::string error;
    EXPECT_FALSE(OpenDatArchive(archive, path, error));
    return error;
}

// A damaged copy of the sample install, the text its load must fail with (empty: it must load) and what must
// hold of the state afterwards.
struct DamagedCase {
    const char* name;
    std::function<void(InterfaceTree&)> damage;
    // Takes the tree because some messages contain paths inside its temporary folder, known only
    // once it exists.
    std::function<std::string(const InterfaceTree&)> error;
    // Defaults to a check of nothing, so a case that ends at the text can leave it off.
    std::function<void(const UiState&)> after = [](const UiState&) {};
};

std::string Text(const char* text) {
    return text;
}

TEST(LoadInterfaceAssets, EachDamagedCopyFailsWithItsText) {
    const DamagedCase cases[] = {
        {"no DozurezUza.dat beside the data folder", [](InterfaceTree& t) { t.Remove("DozurezUza.dat"); },
         [](const InterfaceTree& t) {
             return "DozurezUza.dat untuk UI login: " +
                    MissingArchiveText(t.DataFolder().parent_path() / "DozurezUza.dat");
         },
         [](const UiState& ui) { EXPECT_EQ(ui.image_cache.image_sets.size(), 63u) << "the sets loaded before stay"; }},
        {"no NPAL8 palette",
         [](InterfaceTree& t) {
             // The archive is read from the untouched sample, changed in memory and written whole
             // into the tree; the cases below that change an entry work the same way.
             ArchiveCopy xint = ReadSampleArchive("Xint.dat");
             xint.Remove("NPAL8.PAL");
             t.Replace("Xint.dat", xint);
         },
         [](const InterfaceTree& t) {
             return "DLGBBS01: File tidak ditemukan di " + (t.DataFolder() / "Xint.dat").string() + ": NPAL8.PAL";
         }},
        {"an RGBA page one byte too long",
         [](InterfaceTree& t) {
             // Just the .RGBA entries are carried over, so the new archive holds nothing else; the
             // 800x100 case shows that the load needs no more of it.
             ArchiveCopy pages = ReadSampleArchive("DozurezUza.dat", ".RGBA");
             // At four bytes a pixel, 704 * 480 is 1351680 bytes; a single extra one must be
             // refused.
             pages.Entry("LOGTITLE.RGBA").push_back(0);
             t.Replace("DozurezUza.dat", pages);
         },
         [](const InterfaceTree&) {
             return Text("LOGTITLE.RGBA: LOGTITLE.RGBA harus berisi tepat satu gambar RGBA 704x480.");
         }},
        {"a version patch of 800x100 loads",
         [](InterfaceTree& t) {
             ArchiveCopy pages = ReadSampleArchive("DozurezUza.dat", ".RGBA");
             ArgbImage patch;
             patch.width = 800;
             patch.height = 100;
             patch.pixels.assign(800 * 100, 0xFF00FF00u);
             pages.Put("LOGCLEAR.RGBA", WriteRgbaPage(patch));
             t.Replace("DozurezUza.dat", pages);
         },
         [](const InterfaceTree&) { return std::string(); },
         [](const UiState& ui) { EXPECT_EQ(ui.image_cache.named_images.at("LOGIN_VERSION_PATCH").image.width, 800u); }},
        {"9X11FONT.BIN of 3070 bytes",
         [](InterfaceTree& t) {
             ArchiveCopy xint = ReadSampleArchive("Xint.dat");
             // The sample entry is accepted at exactly kDigitFontBytes, so one byte more is enough
             // to fail.
             xint.Entry("9X11FONT.BIN").push_back(0);
             t.Replace("Xint.dat", xint);
         },
         [](const InterfaceTree&) { return Text("Ukuran 9X11FONT.BIN tidak valid."); }},
        {"KETUL00.EFT with cell width 16",
         [](InterfaceTree& t) {
             ArchiveCopy xint = ReadSampleArchive("Xint.dat");
             xint.Entry("KETUL00.EFT")[0] = 16;
             t.Replace("Xint.dat", xint);
         },
         [](const InterfaceTree&) { return Text("Format KETUL00.EFT tidak valid."); }},
        {"a cursor 129 pixels wide",
         [](InterfaceTree& t) {
             ArchiveCopy xint = ReadSampleArchive("Xint.dat");
             // The values give the frame count, the frame time, the width and the height, in that
             // order; the width is the one out of range.
             xint.Put("CURSOR.TBL", WriteCursorTable({9, 6, 129, 24}));
             t.Replace("Xint.dat", xint);
         },
         [](const InterfaceTree&) { return Text("Dimensi cursor pada CURSOR.TBL tidak valid."); },
         [](const UiState& ui) { EXPECT_EQ(ui.cursor_width, 24) << "a refused size is not stored"; }},
        {"a cursor table of 19 bytes",
         [](InterfaceTree& t) {
             ArchiveCopy xint = ReadSampleArchive("Xint.dat");
             xint.Entry("CURSOR.TBL").resize(19);
             t.Replace("Xint.dat", xint);
         },
         [](const InterfaceTree&) { return Text("CURSOR.TBL tidak valid."); }},
        {"no WMICON palette",
         [](InterfaceTree& t) {
             ArchiveCopy game = ReadSampleArchive("Tavri.dat");
             game.Remove("Super6.PAL");
             t.Replace("Tavri.dat", game);
         },
         [](const InterfaceTree& t) {
             return "Aset world-map WMICON: File tidak ditemukan di " + (t.DataFolder() / "Tavri.dat").string() +
                    ": Super6.PAL";
         }},
        {"a SYMBOLS.EPF without frames",
         [](InterfaceTree& t) {
             ArchiveCopy misc = ReadSampleArchive("misc.dat");
             misc.Put("SYMBOLS.EPF", std::vector<std::uint8_t>(12, 0));
             t.Replace("misc.dat", misc);
         },
         [](const InterfaceTree&) { return Text("SYMBOLS.EPF: Daftar frame EPF tidak valid."); }},
        {"no damage-number font", [](InterfaceTree& t) { t.RemoveFont(); },
         [](const InterfaceTree& t) { return "Font damage tidak ditemukan: " + t.FontPath().string(); }},
        {"a damage-number font that is no font", [](InterfaceTree& t) { t.ReplaceFont("this is not a font"); },
         [](const InterfaceTree&) { return Text("Font damage Lilita One gagal dirasterisasi."); }},
        {"an empty damage-number font", [](InterfaceTree& t) { t.ReplaceFont(""); },
         [](const InterfaceTree&) { return Text("Font damage Lilita One gagal dirasterisasi."); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps one damage from reaching the next.
        InterfaceTree tree;
        c.damage(tree);
        LoadedUi state;
        std::string error;
        // Worked out after the damage, since MissingArchiveText needs the archive gone, and before
        // the load. An empty text means that the load must succeed and leave the error empty too.
        const std::string expected = c.error(tree);
        EXPECT_EQ(LoadInterfaceAssets(state.ui, tree.DataFolder(), error), expected.empty());
        EXPECT_EQ(error, expected);
        c.after(state.ui);
    }
}

TEST(LoadInterfaceAssets, WithoutTheTahomaFaceItFailsLast) {
    FakeRasteriser rasteriser;
    // Refuses whatever font is asked for. The install itself is the unchanged sample, so the
    // failure can come from the missing face alone.
    rasteriser.makes = [](std::int32_t) { return false; };
    LoadedUi state;
    std::string error;
    EXPECT_FALSE(LoadInterfaceAssets(state.ui, kSampleDataFolder, error));
    EXPECT_EQ(error, "Font nickname/chat Tahoma Semibold gagal dimuat.");
    EXPECT_EQ(state.ui.damage_font.width, 256) << "everything before the font check loaded";
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(LoadInterfaceAssets, WordMacrosComeFromStrResOnceARun) {
    // The first string is skipped as a header and the next ten become macros 0 to 9, here "Mimpi
    // indah semua" to "Surat". The second text has no header, so its first macro is taken for one;
    // nine are left, too few, and the defaults stay. When editing, put no octal digit straight
    // after \0: it would be read as part of the escape.
    const char ten[] = "header\0Mimpi indah semua\0Hai\0Makasih\0Kabar?\0Bantu!\0Grup?\0G1\0G2\0Awas\0Surat\0";
    const char nine[] = "Mimpi indah semua\0Hai\0Makasih\0Kabar?\0Bantu!\0Grup?\0G1\0G2\0Awas\0Surat";
    {
        InterfaceTree tree;
        ArchiveCopy game = ReadSampleArchive("Tavri.dat");
        // The length is passed because the text contains null bytes; sizeof less 1 leaves out the
        // terminator that the literal adds.
        game.Put("Str.res", Bytes(std::string(ten, sizeof ten - 1)));
        tree.Replace("Tavri.dat", game);
        LoadedUi state;
        std::string error;
        ASSERT_TRUE(LoadInterfaceAssets(state.ui, tree.DataFolder(), error)) << error;
        EXPECT_EQ(state.ui.control_options.word_macros[0], "Mimpi indah semua");
        EXPECT_EQ(state.ui.control_options.word_macros[9], "Surat");

        // A reload leaves the macros as the player edited them.
        state.ui.control_options.word_macros[3] = "diubah";
        ASSERT_TRUE(LoadInterfaceAssets(state.ui, kSampleDataFolder, error)) << error;
        EXPECT_EQ(state.ui.control_options.word_macros[3], "diubah");
        EXPECT_EQ(state.ui.control_options.word_macros[0], "Mimpi indah semua");
    }
    {
        InterfaceTree tree;
        ArchiveCopy game = ReadSampleArchive("Tavri.dat");
        game.Put("Str.res", Bytes(std::string(nine, sizeof nine - 1)));
        tree.Replace("Tavri.dat", game);
        LoadedUi state;
        std::string error;
        ASSERT_TRUE(LoadInterfaceAssets(state.ui, tree.DataFolder(), error)) << error;
        EXPECT_EQ(state.ui.control_options.word_macros, DefaultMacros());
    }
}

TEST(LoadInterfaceAssets, TheCursorCountIsLimitedToTheCursorFrames) {
    InterfaceTree tree;
    ArchiveCopy xint = ReadSampleArchive("Xint.dat");
    // Fifty frames are claimed but the sample has 9, so the count is cut to 9; a frame time of 0
    // is raised to 1 ms, while the size is stored as given.
    xint.Put("CURSOR.TBL", WriteCursorTable({50, 0, 32, 16}));
    tree.Replace("Xint.dat", xint);
    LoadedUi state;
    std::string error;
    ASSERT_TRUE(LoadInterfaceAssets(state.ui, tree.DataFolder(), error)) << error;
    EXPECT_EQ(state.ui.cursor_frame_count, 9u);
    EXPECT_EQ(state.ui.cursor_frame_ms, 1u);
    EXPECT_EQ(state.ui.cursor_width, 32);
    EXPECT_EQ(state.ui.cursor_height, 16);
}

}  // namespace
