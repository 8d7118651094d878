// tavri-datakit: looks inside the game's data the way the client reads it.
//   list <archive>                                  entries with offset and size
//   extract <archive> <entry> <file>                one entry's bytes into a file
//   pack <archive> <file>...                        a new archive of the files, named by their file names
//   decode <archive> <epf> <pal> <frame> <png> [--palette N] [--shift N] [--phase N] [--crop]
//                                                   one sprite frame through a palette into a PNG
//   check-data-folder [--data-root <folder>]       finds the data folder and checks the required archives
//   hd-sample <package> [--bodies N] [--no-salon] [--rgba]
//                                                   a generated HD (or RGBA) character package
//   hd-check <package>                              loads an HD package as the client does and validates it
//   hd-decode <package> <model> <frame|all> <png> [--dye N] [--phase N]
//                                                   a model frame (or all of them side by side) into a PNG;
//                                                   <model> is a file name (B00000.HDM) or BODY.RGBA / HEAD.RGBA
//   interface-frame <data folder> <png> [--classic] the interface frame as the client shows it (704x480), or as
//                                                   stored (--classic)
//   make-interface-frame <Xint.dat>                 an Xint.dat holding a sample 640x480 interface frame
//   interface-assets <data folder> <out folder> [--page NAME]
//                                                   loads the interface assets as the client does, prints what
//                                                   it holds and writes the damage atlas and one page (LOGIN_TEAM1
//                                                   unless named) as PNG
//   draw-font <eft file> <png>                      the glyphs 32 to 127 of a bitmap font (KETUL00.EFT) as a
//                                                   PNG sheet, with sample lines set by their advances
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/archives/dat_archive.h"
#include "client/data/archives/data_folder.h"
#include "client/data/interface/interface_frame.h"
#include "client/data/sprites/sprite_set.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "common/terminal_text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/font_sheet.h"
#include "tools/datakit/hd_commands.h"
#include "tools/datakit/interface_frame_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

// Exit code for a malformed command line, distinct from the 1 that Fail returns when a well-formed
// command cannot do its work.
constexpr int kUsage = 2;

// Returns the exit code, so a command can leave with `return Usage()` as soon as its arguments do
// not fit.
int Usage() {
    std::fputs(
        "usage: tavri-datakit list <archive>\n"
        "       tavri-datakit extract <archive> <entry> <file>\n"
        "       tavri-datakit pack <archive> <file>...\n"
        "       tavri-datakit decode <archive> <epf> <pal> <frame> <png> [--palette N] [--shift N] [--phase N] "
        "[--crop]\n"
        "       tavri-datakit check-data-folder [--data-root <folder>]\n"
        "       tavri-datakit hd-sample <package> [--bodies N] [--no-salon] [--rgba]\n"
        "       tavri-datakit hd-check <package>\n"
        "       tavri-datakit hd-decode <package> <model> <frame|all> <png> [--dye N] [--phase N]\n"
        "       tavri-datakit interface-frame <data folder> <png> [--classic]\n"
        "       tavri-datakit make-interface-frame <Xint.dat>\n"
        "       tavri-datakit interface-assets <data folder> <out folder> [--page NAME]\n"
        "       tavri-datakit draw-font <eft file> <png>\n",
        stderr);
    return kUsage;
}

// A path named on the command line (UTF-8 text on every system).
std::filesystem::path Path(const std::string& text) {
    return platform::PathFromText(text);
}

// The counterpart of Usage for errors at run time: prints the text to stderr and gives the exit
// code to return.
int Fail(const std::string& text) {
    PrintTerminalLine(stderr, text);
    return 1;
}

// Takes plain decimal digits only and requires the whole text to be used, so an empty text, "-1",
// "0x10", "12a" and numbers beyond 64 bits are refused. On "12a" the value has already become 12
// when false is returned, so callers must not use it after a failure.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    DatArchive archive;
    std::string error;
    if (!OpenDatArchive(archive, Path(args[0]), error)) return Fail(error);
    // Pointers into the archive's own entries, which stay valid because the archive outlives them
    // here and is not changed.
    std::vector<const DatEntry*> entries;
    for (const auto& [key, entry] : archive.entries) entries.push_back(&entry);
    // Shows the entries in the order of their data in the file rather than by key. The name
    // decides between equal offsets, which keeps the listing stable from run to run.
    std::sort(entries.begin(), entries.end(), [](const DatEntry* a, const DatEntry* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->name < b->name;
    });
    for (const DatEntry* entry : entries)
        std::printf("%-13s %10u %10u\n", TerminalText(entry->name).c_str(), entry->offset, entry->size);
    std::printf("%zu entries\n", entries.size());
    return 0;
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    DatArchive archive;
    std::string error;
    if (!OpenDatArchive(archive, Path(args[0]), error)) return Fail(error);
    std::vector<std::uint8_t> bytes = ReadDatEntry(archive, args[1], error);
    // An empty result counts as failure. WriteDatArchive refuses empty files, so an archive made
    // by `pack` holds no entry that would be rejected here for its size.
    if (bytes.empty()) return Fail(error);
    if (!platform::WriteFileAtomic(Path(args[2]), {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                   &error)) {
        return Fail(error);
    }
    return 0;
}

int Pack(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    std::vector<DatArchiveFile> files;
    // The first argument is the archive to write, so the inputs start at 1. All of them are read
    // before anything is saved, and an unreadable one leaves an existing target as it was.
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string bytes;
        if (!platform::ReadFileBytes(Path(args[i]), bytes, kMaxDatArchiveSize)) return Fail("cannot read " + args[i]);
        // Only the last part of the path becomes the entry name: `art/HEAD.PAL` is stored as
        // `HEAD.PAL`. Its length is not checked here; a name over 13 bytes makes SaveDatArchive
        // fail with an error text.
        files.push_back({platform::PathText(Path(args[i]).filename()), {bytes.begin(), bytes.end()}});
    }
    std::string error;
    if (!SaveDatArchive(Path(args[0]), files, error)) return Fail(error);
    return 0;
}

int Decode(const std::vector<std::string>& args) {
    if (args.size() < 5) return Usage();
    // The zeros are the values used for options that are not given.
    std::uint64_t frame = 0, palette = 0, shift = 0, phase = 0;
    bool crop = false;
    if (!ParseNumber(args[3], frame)) return Usage();
    // Options come after the five fixed arguments and may stand in any order; a repeated one
    // overrides the earlier value.
    for (std::size_t i = 5; i < args.size(); ++i) {
        if (args[i] == "--crop") {
            crop = true;
            continue;
        }
        // Picks the variable that the option sets, so the options with a number share one parsing
        // path. An unknown option gives null and ends in the usage text.
        std::uint64_t* target = args[i] == "--palette" ? &palette
                                : args[i] == "--shift" ? &shift
                                : args[i] == "--phase" ? &phase
                                                       : nullptr;
        if (!target || i + 1 >= args.size() || !ParseNumber(args[i + 1], *target)) return Usage();
        // Steps over the number just read; the loop's own increment then moves on to the next
        // option.
        ++i;
    }
    // Checked before the cast to a byte below, which would otherwise turn 256 into 0 without
    // notice.
    if (shift > 255) return Fail("--shift takes 0 to 255");
    DatArchive archive;
    std::string error;
    if (!OpenDatArchive(archive, Path(args[0]), error)) return Fail(error);
    SpriteBank bank;
    // The bank joins the frames of one entry with the palettes of another, so both names must be
    // found in the same archive.
    if (!LoadEpfPalBank(archive, args[1], args[2], bank, error)) return Fail(error);
    ArgbImage image;
    if (!DecodeBankFrame(bank, frame, palette, static_cast<std::uint8_t>(shift), phase, image, error, crop)) {
        return Fail(error);
    }
    if (!WriteArgbImagePng(Path(args[4]), image, error)) return Fail(error);
    std::printf("%ux%u at (%d, %d), %llu frames, %zu palettes\n", image.width, image.height, image.offset_x,
                image.offset_y, static_cast<unsigned long long>(bank.frame_count), bank.palettes.size());
    return 0;
}

int CheckDataFolder(const std::vector<std::string>& args) {
    std::filesystem::path data_root;
    // Without arguments the root stays empty and FindClientDataFolder gets an empty path; anything
    // but a complete `--data-root <folder>` pair is a usage error.
    if (args.size() == 2 && args[0] == "--data-root") {
        data_root = Path(args[1]);
    } else if (!args.empty()) {
        return Usage();
    }
    const std::filesystem::path folder = FindClientDataFolder(data_root);
    // Printed before the archives are opened, so the user sees which folder was chosen even if the
    // check then fails.
    PrintTerminalLine(stdout, "data folder: " + platform::PathText(folder));
    std::vector<RequiredArchiveRecord> records;
    std::string error;
    // The result is held back until the records are printed, so that those filled in before a
    // failure are still shown.
    const bool ok = OpenRequiredArchives(folder, records, error);
    for (const RequiredArchiveRecord& record : records) {
        std::printf("%-10s %llu entries\n", record.name.c_str(), static_cast<unsigned long long>(record.entry_count));
    }
    if (!ok) return Fail("ERROR: " + error);
    return 0;
}

int HdSample(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    HdSamplePackageOptions options;
    bool rgba = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::uint64_t bodies = 0;
        if (args[i] == "--no-salon") {
            options.salon = false;
        } else if (args[i] == "--rgba") {
            // Kept apart from the options structure because WriteSampleHdPackage takes it as its
            // own parameter.
            rgba = true;
        } else if (args[i] == "--bodies" && i + 1 < args.size() && ParseNumber(args[i + 1], bodies) && bodies <= 9000) {
            options.body_looks = static_cast<std::uint32_t>(bodies);
            ++i;
        } else {
            return Usage();
        }
    }
    std::string error;
    return WriteSampleHdPackage(Path(args[0]), options, rgba, error) ? 0 : Fail(error);
}

int HdCheck(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    std::string error;
    // The check returns only success or an error text, which map directly to exit codes 0 and 1.
    return CheckHdPackage(Path(args[0]), error) ? 0 : Fail(error);
}

int HdDecode(const std::vector<std::string>& args) {
    if (args.size() < 4) return Usage();
    // Left empty for `all`; otherwise it holds the one frame to decode.
    std::optional<std::uint64_t> frame;
    // The emplace call creates the number that ParseNumber fills, and it runs only when the
    // argument is not `all`, because the && stops before it.
    if (args[2] != "all" && !ParseNumber(args[2], frame.emplace())) return Usage();
    std::uint64_t dye = 0, phase = 0;
    // Each option here takes a value, so the loop moves in pairs. An option at the very end
    // without its value fails the bounds test and gives the usage text.
    for (std::size_t i = 4; i < args.size(); i += 2) {
        std::uint64_t* target = args[i] == "--dye" ? &dye : args[i] == "--phase" ? &phase : nullptr;
        if (!target || i + 1 >= args.size() || !ParseNumber(args[i + 1], *target)) return Usage();
    }
    // Guards the cast to a byte below: without it 256 would be decoded as dye 0.
    if (dye > 255) return Fail("--dye takes 0 to 255");
    std::string error;
    return DecodeHdFrames(Path(args[0]), args[1], frame, static_cast<std::uint8_t>(dye), phase, Path(args[3]), error)
               ? 0
               : Fail(error);
}

int InterfaceFrame(const std::vector<std::string>& args) {
    // True only for the exact third argument, so the next line can refuse other counts and any
    // unknown third word together.
    const bool classic = args.size() == 3 && args[2] == "--classic";
    if (args.size() != 2 && !classic) return Usage();
    ArgbImage frame;
    std::uint64_t entries = 0;
    std::string error;
    if (!LoadInterfaceFrame(Path(args[0]), frame, entries, error)) return Fail(error);
    // The stored frame is kept beside the shown one, because the summary below prints the sizes of
    // both.
    const ArgbImage shown = classic ? frame : WidenInterfaceFrame(frame);
    if (!WriteArgbImagePng(Path(args[1]), shown, error)) return Fail(error);
    std::printf("%ux%u frame shown as %ux%u; Xint.dat has %llu entries\n", frame.width, frame.height, shown.width,
                shown.height, static_cast<unsigned long long>(entries));
    return 0;
}

int MakeInterfaceFrame(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    IndexedPicture picture;
    Palette palette;
    MakeSampleInterfaceFrame(picture, palette);
    std::vector<DatArchiveFile> files;
    std::string error;
    // The save runs only if the entries were built, as || stops at the first failure. Both calls
    // report through the same error text, so one exit serves them.
    if (!WriteInterfaceFrameFiles(picture, palette, files, error) || !SaveDatArchive(Path(args[0]), files, error)) {
        return Fail(error);
    }
    return 0;
}

int InterfaceAssets(const std::vector<std::string>& args) {
    std::string page_name = "LOGIN_TEAM1";
    // The page option is accepted only in this position, behind both folders; otherwise exactly
    // two arguments are expected.
    if (args.size() == 4 && args[2] == "--page") {
        page_name = args[3];
    } else if (args.size() != 2) {
        return Usage();
    }
    UiState ui;
    std::string error;
    // The result is not acted on until the summary is printed, so a failed load still shows how
    // far it got. From here on each way out must call DestroyUiState.
    const bool loaded = LoadInterfaceAssets(ui, Path(args[0]), error);
    const InterfaceImageCache& images = ui.image_cache;
    // May be missing after a failed load, so the frame count below is printed as 0 instead of
    // following the end iterator.
    const auto cursor = images.image_sets.find("CURSOR01");
    std::printf("image sets: %zu\n", images.image_sets.size());
    std::printf("pages: %zu\n", images.named_images.size());
    std::printf(
        "cursor: %llu of %llu frames, %llu ms, %dx%d\n", static_cast<unsigned long long>(ui.cursor_frame_count),
        static_cast<unsigned long long>(cursor != images.image_sets.end() ? cursor->second.bank.frame_count : 0),
        static_cast<unsigned long long>(ui.cursor_frame_ms), ui.cursor_width, ui.cursor_height);
    std::printf("item icons: %llu, %zu palettes\n", static_cast<unsigned long long>(images.item_bank.frame_count),
                images.item_bank.palettes.size());
    std::printf("digit font: %zu bytes; bitmap font: %zu bytes\n", ui.digit_font_file.size(),
                ui.glyph_cache.bitmap_font_file.size());
    std::size_t baked = 0;
    // Counts only glyphs that have pixels, which can be fewer than the slots in the font.
    for (const DamageGlyph& glyph : ui.damage_font.glyphs) baked += glyph.has_pixels ? 1 : 0;
    std::printf("damage atlas: %dx%d, %zu glyphs with pixels\n", ui.damage_font.width, ui.damage_font.height, baked);
    for (std::size_t i = 0; i < ui.control_options.word_macros.size(); ++i) {
        // Numbered from 1 for the reader, while the array counts from 0.
        std::printf("word macro %zu: %s\n", i + 1, TerminalText(ui.control_options.word_macros[i]).c_str());
    }
    if (!loaded) {
        // The state is released on this early exit as well, since the one at the end is not
        // reached.
        DestroyUiState(ui);
        return Fail("ERROR: " + error);
    }

    // Wraps the damage font's pixels in a picture, because the PNG writer takes an ArgbImage.
    ArgbImage atlas;
    atlas.width = static_cast<std::uint32_t>(ui.damage_font.width);
    atlas.height = static_cast<std::uint32_t>(ui.damage_font.height);
    atlas.pixels = ui.damage_font.pixels;
    const auto page = images.named_images.find(page_name);
    const std::filesystem::path out = Path(args[1]);
    // The folder has to exist before the first picture is written; the && skips the picture if it
    // cannot be created.
    bool written = platform::CreateFolders(out, &error) && WriteArgbImagePng(out / "damage_atlas.png", atlas, error);
    // The page is looked up only once the atlas is on disk, so a mistyped page name still yields
    // the atlas. Clearing the flag also keeps the next step from following the end iterator.
    if (written && page == images.named_images.end()) {
        error = "no page named " + page_name;
        written = false;
    }
    if (written) written = WriteArgbImagePng(out / (page_name + ".png"), page->second.image, error);
    // Must come after the page is written, since the iterator points into the image cache inside
    // this state.
    DestroyUiState(ui);
    return written ? 0 : Fail(error);
}

int DrawFont(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    std::string bytes;
    if (!platform::ReadFileBytes(Path(args[0]), bytes, kMaxDatArchiveSize)) return Fail("cannot read " + args[0]);
    // A view of the bytes as unsigned values, not a copy, so the string has to stay alive and
    // unchanged while the sheet is drawn.
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ArgbImage sheet;
    FontSheetCounts counts;
    std::string error;
    // The sheet is written only if it could be drawn; either failure leaves its text in the same
    // error string.
    if (!DrawBitmapFontSheet(file, sheet, counts, error) || !WriteArgbImagePng(Path(args[1]), sheet, error)) {
        return Fail(error);
    }
    std::printf("glyphs 32-127: %d drawn, %d without pixels, %d without a record; sheet %ux%u\n", counts.decoded,
                counts.no_pixels, counts.no_record, sheet.width, sheet.height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Keep this ahead of any use of argc and argv: the commands treat their arguments as UTF-8
    // text.
    platform::Utf8Arguments utf8(argc, argv);
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // Leaves out the program and command names, so args[0] is the first operand in each command.
    // The check above ensures at least two arguments, without which the range would start past its
    // end.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Each command checks its own argument count, and its result becomes the exit code: 0 for
    // success, 1 from Fail, 2 from Usage. A name that matches none of them ends in the usage text
    // too.
    if (command == "list") return List(args);
    if (command == "extract") return Extract(args);
    if (command == "pack") return Pack(args);
    if (command == "decode") return Decode(args);
    if (command == "check-data-folder") return CheckDataFolder(args);
    if (command == "hd-sample") return HdSample(args);
    if (command == "hd-check") return HdCheck(args);
    if (command == "hd-decode") return HdDecode(args);
    if (command == "interface-frame") return InterfaceFrame(args);
    if (command == "make-interface-frame") return MakeInterfaceFrame(args);
    if (command == "interface-assets") return InterfaceAssets(args);
    if (command == "draw-font") return DrawFont(args);
    return Usage();
}
