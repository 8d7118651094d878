// What the sample install holds, in one table: every archive, every sprite set with its looks, poses and palettes,
// the tables beside them, every sound, music track, map and HD package. The generator writes exactly this, and
// tests and the self-test compare what the client loads against the same numbers, so a count is changed here and
// nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "client/data/world/asset_summary.h"
#include "tools/datakit/hd_sample.h"

// Where an archive lies: the game's data folder (`data/client`), or its parent (`data`), where the client keeps its
// own extension archives and HD packages.
enum class SampleFolder { Data, Parent };

// How a sprite set's frames find their palette.
enum class SampleTable {
    None,           // an EPF/PAL pair; the user picks the palette
    FramePalettes,  // plain TBL: one palette number per frame
    CharacterPart,  // encrypted TBL: first frame and palette per look
    Items,          // encrypted Item.tbl: palette per icon
};

// What the frames show; each kind has its own drawing in sample_pictures.cpp.
// clang-format off
enum class SamplePicture {
    FloorTile, ObjectTile, ExtensionFloorTile, ExtensionObjectTile,
    Body, Head, Crown, Sword, Spear, Bow, Shield, Fan, BowBody, WeaponMotion, Armor, CostumeEffect,
    DeadSign, Emote, Creature, Mount, Rider, Item, Effect,
};
// clang-format on

struct SampleSpriteSet {
    SampleFolder folder;
    std::string_view archive;
    std::string_view epf;
    std::string_view pal;
    std::string_view tbl;  // empty for an EPF/PAL pair
    SampleTable table;
    SamplePicture picture;
    std::uint32_t looks;  // frames = looks x poses; sets without looks have poses 1
    std::uint32_t poses;
    std::uint32_t palettes;
    std::uint16_t canvas_width;
    std::uint16_t canvas_height;
    // Looks with pixels of their own; 0 for all. A look past them repeats, record for record, the frames of look
    // (number mod drawn_looks), so that the set has the looks the client checks for at the size of the drawn ones.
    std::uint32_t drawn_looks = 0;

    constexpr std::uint64_t Frames() const { return std::uint64_t{looks} * poses; }
};

// clang-format off
inline constexpr SampleSpriteSet kSampleSpriteSets[] = {
    // folder              archive           EPF             PAL            TBL            table                        picture                             looks poses palettes canvas drawn
    {SampleFolder::Data,   "Tile.dat",       "TILE.EPF",     "TILE.PAL",    "TILE.TBL",    SampleTable::FramePalettes,  SamplePicture::FloorTile,            512,    1,   6,     24,  24},
    {SampleFolder::Data,   "Tile.dat",       "TILEC.EPF",    "TILEC.PAL",   "TILEC.TBL",   SampleTable::FramePalettes,  SamplePicture::ObjectTile,           768,    1,   4,     24,  24},
    {SampleFolder::Data,   "char.dat",       "BODY.EPF",     "BODY.PAL",    "BODY.TBL",    SampleTable::CharacterPart,  SamplePicture::Body,                 236,  104,  24,     48,  64},
    {SampleFolder::Data,   "char.dat",       "Head.EPF",     "Head.PAL",    "Head.TBL",    SampleTable::CharacterPart,  SamplePicture::Head,                 106,  100,  16,     48,  64},
    {SampleFolder::Data,   "char.dat",       "HEADSP.EPF",   "HEADSP.PAL",  "HEADSP.TBL",  SampleTable::CharacterPart,  SamplePicture::Crown,                  8,  100,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "sword.EPF",    "sword.PAL",   "sword.TBL",   SampleTable::CharacterPart,  SamplePicture::Sword,                230,   20,  12,     48,  64},
    {SampleFolder::Data,   "char.dat",       "SPEAR.EPF",    "SPEAR.PAL",   "SPEAR.TBL",   SampleTable::CharacterPart,  SamplePicture::Spear,                 74,   20,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "shield.EPF",   "shield.PAL",  "shield.TBL",  SampleTable::CharacterPart,  SamplePicture::Shield,                41,   20,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "FAN.EPF",      "FAN.PAL",     "FAN.TBL",     SampleTable::CharacterPart,  SamplePicture::Fan,                   68,   20,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "DEADSIGN.EPF", "GHOST.PAL",   "",            SampleTable::None,           SamplePicture::DeadSign,               1,    8,   1,     48,  64},
    {SampleFolder::Data,   "Tavri.dat",      "emotion.epf",  "EMOTION.PAL", "",            SampleTable::None,           SamplePicture::Emote,                106,   20,  16,     48,  64},
    {SampleFolder::Data,   "mon.dat",        "monster.epf",  "MONSTER.PAL", "",            SampleTable::None,           SamplePicture::Creature,             320,   20, 430,     64,  64},
    {SampleFolder::Data,   "misc.dat",       "Item.epf",     "Item.pal",    "Item.tbl",    SampleTable::Items,          SamplePicture::Item,                1200,    1, 880,     32,  32},
    {SampleFolder::Data,   "efx.dat",        "EFFECT.EPF",   "EFFECT.PAL",  "",            SampleTable::None,           SamplePicture::Effect,               120,    6,   8,     96,  96},
    {SampleFolder::Parent, "MapExt.dat",     "TILE.EPF",     "TILE.PAL",    "TILE.TBL",    SampleTable::FramePalettes,  SamplePicture::ExtensionFloorTile,    64,    1,   4,     48,  48},
    {SampleFolder::Parent, "MapExt.dat",     "TILEC.EPF",    "TILEC.PAL",   "TILEC.TBL",   SampleTable::FramePalettes,  SamplePicture::ExtensionObjectTile,   96,    1,   4,     48,  48},
    {SampleFolder::Parent, "DozurezUza.dat", "SWORD.EPF",    "SWORD.PAL",   "SWORD.TBL",   SampleTable::CharacterPart,  SamplePicture::Sword,                240,   20,  12,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "SPEAR.EPF",    "SPEAR.PAL",   "SPEAR.TBL",   SampleTable::CharacterPart,  SamplePicture::Spear,                 80,   20,   8,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "BOW.EPF",      "BOW.PAL",     "BOW.TBL",     SampleTable::CharacterPart,  SamplePicture::Bow,                   60,   20,   8,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "FAN.EPF",      "FAN.PAL",     "FAN.TBL",     SampleTable::CharacterPart,  SamplePicture::Fan,                   70,   20,   8,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "WPMOT.EPF",    "WPMOT.PAL",   "",            SampleTable::None,           SamplePicture::WeaponMotion,          32,   12,   8,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "BOWBODY.EPF",  "BOWBODY.PAL", "BOWBODY.TBL", SampleTable::CharacterPart,  SamplePicture::BowBody,              236,    8,  24,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "BODY.EPF",     "BODY.PAL",    "BODY.TBL",    SampleTable::CharacterPart,  SamplePicture::Body,                 461,  104,  24,     48,  64, 240},
    {SampleFolder::Parent, "DozurezUza.dat", "ARMA.EPF",     "ARMA.PAL",    "",            SampleTable::None,           SamplePicture::Armor,                  8,   12,   8,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "HFX.EPF",      "HFX.PAL",     "",            SampleTable::None,           SamplePicture::CostumeEffect,          4,    8,   4,     96,  96},
    {SampleFolder::Parent, "DozurezUza.dat", "HEAD.EPF",     "HEAD.PAL",    "HEAD.TBL",    SampleTable::CharacterPart,  SamplePicture::Head,                 106,  100,  16,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "EMOTION.EPF",  "EMOTION.PAL", "",            SampleTable::None,           SamplePicture::Emote,                106,   20,  16,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "RIDINGS.EPF",  "RIDINGS.PAL", "",            SampleTable::None,           SamplePicture::Mount,                 29,   20,  12,     64,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "RIDER.EPF",    "RIDER.PAL",   "",            SampleTable::None,           SamplePicture::Rider,                 48,   12,  24,     96, 128},
};
// clang-format on

// monster.dna: one definition for every creature look the server may send, 0 to 2015; a look past the drawn
// ones borrows the frames of look (number mod the drawn looks). Looks from 1601 on are the imported creatures, whose
// definitions hold exactly this many animation frames in all.
inline constexpr std::uint32_t kSampleMonsterDefinitions = 2016;
inline constexpr std::uint32_t kSampleFirstImportedMonster = 1601;
inline constexpr std::uint64_t kSampleImportedMonsterFrames = 24232;

// EFFECT.TBL: one definition for every effect id the server may send, 1 to 741 (the record numbered id - 1); a
// definition past the drawn looks of EFFECT.EPF borrows the frames of look (record mod the drawn looks). Every
// fifth record loops its middle frames for as long as the server asks; besides, the blessing (kSampleBlessingEffect,
// 115) always plays its frames once and the aura (kSampleAuraEffect, 234) always loops.
inline constexpr std::uint32_t kSampleEffectDefinitions = 741;

// Tables beside the sprite sets.
inline constexpr std::uint32_t kSampleStaticObjects = 256;          // Tile.dat SOBJ.TBL
inline constexpr std::uint32_t kSampleExtensionStaticObjects = 24;  // MapExt.dat SOBJ.TBL, all in MAPEXT.IDX
inline constexpr std::uint32_t kSampleExtensionTileIds = 64;        // MAPEXT.IDX: one per extension TILE frame
inline constexpr std::uint32_t kSampleCostumeLooks = 4;             // the last BODY looks of the extension
inline constexpr std::uint32_t kSampleRiderOutfits = 48;            // RIDER.IDX records
inline constexpr std::uint32_t kSampleGhostFrameWidth = 34;         // GHOST.RGBA and death_ghost.bmp: 8 frames
inline constexpr std::uint32_t kSampleGhostHeight = 46;

// RIDINGS.DNA: one definition for every mount look 0 to 59, beyond the 29 drawn looks of RIDINGS.EPF. The drawn
// looks from kSampleUfoFramesLook and from kSampleBajajFramesLook, two each, hold the sequences of the UFO and the
// bajaj, which only those two show, and kSampleUfoEffectLook the UFO's engine jets; every other mount look shows
// the frames of one of the four-legged mounts drawn before them, look (number mod kSamplePlainMountLooks), in a
// palette of its own (number mod the palettes).
inline constexpr std::uint32_t kSampleRidingDefinitions = 60;
inline constexpr std::uint32_t kSamplePlainMountLooks = 24;
inline constexpr std::uint32_t kSampleUfoFramesLook = 24;
inline constexpr std::uint32_t kSampleBajajFramesLook = 26;
// Its first 12 poses are the UFOFX.CFG frames: three steps of the jets for each facing, pointing behind the UFO.
inline constexpr std::uint32_t kSampleUfoEffectLook = 28;

// Mount looks of RIDINGS.DNA with a special meaning; the others are plain ridden creatures.
inline constexpr std::uint16_t kSamplePonyLook = 2;
inline constexpr std::uint16_t kSampleUfoLook = 56;
inline constexpr std::uint16_t kSampleSkateLook = 57;
inline constexpr std::uint16_t kSampleBajajLook = 59;

// Sounds of snd.dat ("%03u.wav").
struct SampleSound {
    std::uint32_t id;
    std::uint32_t duration_ms;
};

// The ordinary effects 1 to 30, the action sounds 300 to 313 and the equipment sounds 408, 410 and 412.
std::span<const SampleSound> SampleSounds();

// Music tracks ("%08u.mp3"). The login music 999 lies only in DozurezUza.dat, so the client's fall-back for that
// one track is what plays it; 1000 is the long town theme.
struct SampleMusic {
    SampleFolder folder;
    std::string_view archive;
    std::uint32_t id;
    std::uint32_t seconds;
};

inline constexpr SampleMusic kSampleMusic[] = {
    {SampleFolder::Data, "Mus000.dat", 1, 20},         {SampleFolder::Data, "Mus000.dat", 2, 24},
    {SampleFolder::Data, "Mus000.dat", 3, 30},         {SampleFolder::Data, "Mus000.dat", 1000, 71},
    {SampleFolder::Parent, "DozurezUza.dat", 999, 60},
};

// Maps of the `maps` folder: map caches the client finds by map number, and a raw map for `--map`. Map 1 has the
// size of the test server's default map, so that a log-in there shows it at once.
struct SampleMap {
    std::string_view file;
    std::uint16_t number;  // the map number the layout is drawn from
    std::uint16_t width;
    std::uint16_t height;
    bool cache;  // a map cache file; else a raw map
};

inline constexpr SampleMap kSampleMaps[] = {
    {"TCM000001.tcm", 1, 20, 18, true},
    {"TCM000002.tcm", 2, 120, 90, true},
    {"TCM000003.tcm", 3, 64, 64, true},
    {"town.map", 2, 120, 90, false},
};

// HD packages beside the data folder: the main HD characters, the mantles (looks 1000 to 1162), the crowns
// (looks 1000 to 1515) and the head study that the new-character page previews when --head-study names it. Every
// mantle look has a model of its own, so that the package is also the one the mantle study (--mantle-preview)
// takes, which counts exactly 163; the crowns share a few drawn models between their looks; the head study has
// six looks in each of its four categories (faces, hairs, crowns and expression faces), each drawn by a model of
// its own.
struct SampleHdPackage {
    std::string_view archive;
    std::uint32_t body_looks;  // HDCharacters.dat: slot 0 bodies
    std::uint32_t looks;       // the other packages: the looks of their slot (all four categories of the head study)
    std::uint32_t models;      // distinct models those looks share
    std::span<const HdSampleBodyAlias> body_aliases = {};  // HDCharacters.dat: more bodies on the same models
};

// The armours of the two actors of the HD profile page, beyond the classic looks, drawn by sample bodies.
inline constexpr HdSampleBodyAlias kSampleHdBodyAliases[] = {{50, 4}, {350, 7}};

inline constexpr SampleHdPackage kSampleHdPackages[] = {
    {"HDCharacters.dat", 30, 0, 0, kSampleHdBodyAliases},
    {"Mantle.dat", 0, 163, 163},
    {"OriginCrownStudy.dat", 0, 516, 16},
    {"HeadStudy.dat", 0, 24, 24},
};

inline constexpr std::string_view kSampleHeadStudyArchive = "HeadStudy.dat";
inline constexpr std::uint32_t kSampleHeadStudyCategories = 4;

// How an interface set's frames are drawn; each kind has its own drawing in sample_interface.cpp. Every picture
// shows its set name or frame number and labels its regions, so that a drawn screen can be read by eye.
// clang-format off
enum class SampleUiPicture {
    PanelPage, Dialog, PageButtons, LookButtons, ClassIcons, StatusBlock, Totems, Nations, Bars, IndicatorIcons,
    Clock, BigDigits, Envelope, Parcel, ChatBands, BoardPieces, Buttons, FrameTiles, Cursor, ScrollParts,
    RadioButtons, WorldMap, Title, MenuEntries, Loading, StoryPages, Stars, MapPins, Transfer, Symbols, Badges,
};
// clang-format on

// An interface EPF of the sample install. Its palette is the one the client's load table names for it; ICON.EPF
// serves two sets (ICON and USERICON) with two palettes of the same layout.
struct SampleInterfaceSet {
    std::string_view archive;
    std::string_view epf;  // base name; the entry is "<epf>.EPF"
    std::uint32_t frames;
    std::uint16_t width;  // every frame's size; 0 x 0 where the frames have sizes of their own
    std::uint16_t height;
    SampleUiPicture picture;
    std::string_view caption;  // the title a frame shows besides its set name
};

// clang-format off
inline constexpr SampleInterfaceSet kSampleInterfaceSets[] = {
    // archive     EPF          frames width height picture                           caption
    {"Xint.dat",  "ITEMINV",        1, 192, 288, SampleUiPicture::PanelPage,      "Barang"},
    {"Xint.dat",  "SPELLINV",       1, 192, 288, SampleUiPicture::PanelPage,      "Sihir"},
    {"Xint.dat",  "SELFLOOK",       1, 192, 288, SampleUiPicture::PanelPage,      "Perlengkapan"},
    {"Xint.dat",  "SELFLOK2",       1, 192, 288, SampleUiPicture::PanelPage,      "Status"},
    {"Xint.dat",  "SELFLOK3",       1, 192, 288, SampleUiPicture::PanelPage,      "Legenda"},
    {"Xint.dat",  "PFLOOK",         1, 192, 288, SampleUiPicture::PanelPage,      "Profil"},
    {"Xint.dat",  "SPELLBUT",      16,   0,   0, SampleUiPicture::PageButtons,    "Tombol halaman"},
    {"Xint.dat",  "LOOKBTN",        6,  26,  26, SampleUiPicture::LookButtons,    "Tukar dan undang"},
    {"Xint.dat",  "ICON",          16,  14,  14, SampleUiPicture::ClassIcons,     "Jalur dan kelas"},
    {"Xint.dat",  "USERSTAT",       1, 193,  96, SampleUiPicture::StatusBlock,    "Status"},
    {"Xint.dat",  "TOTEM",          5,  56,  46, SampleUiPicture::Totems,         "Totem"},
    {"Xint.dat",  "NATION",         3,  56,  47, SampleUiPicture::Nations,        "Kerajaan"},
    {"Xint.dat",  "BAR",            3,   0,   0, SampleUiPicture::Bars,           "Bar"},
    {"Xint.dat",  "ICONS",         13,  19,  14, SampleUiPicture::IndicatorIcons, "Tombol"},
    {"Xint.dat",  "TIME",           1,  29,  12, SampleUiPicture::Clock,          "Waktu"},
    {"Xint.dat",  "NUMBER",        11,  28,  56, SampleUiPicture::BigDigits,      "Angka"},
    {"Xint.dat",  "MAIL",           2,  24,  24, SampleUiPicture::Envelope,       "Surat"},
    {"Xint.dat",  "PARCEL",         2,  24,  24, SampleUiPicture::Parcel,         "Paket"},
    {"Xint.dat",  "CHATBACK",       4, 408,  13, SampleUiPicture::ChatBands,      "Latar chat"},
    {"Xint.dat",  "DLGBBS01",       1, 446, 366, SampleUiPicture::Dialog,         "Papan buletin"},
    {"Xint.dat",  "DLGBBS02",       1, 446, 366, SampleUiPicture::Dialog,         "Daftar post"},
    {"Xint.dat",  "DLGBBS03",       1, 446, 366, SampleUiPicture::Dialog,         "Baca post"},
    {"Xint.dat",  "DLGBBS04",       1, 446, 366, SampleUiPicture::Dialog,         "Tulis post"},
    {"Xint.dat",  "DLGBBS05",       1, 446, 366, SampleUiPicture::Dialog,         "T-Mail"},
    {"Xint.dat",  "DLGBBS06",       1, 446, 366, SampleUiPicture::Dialog,         "Baca T-Mail"},
    {"Xint.dat",  "DLGBBS07",       1, 446, 366, SampleUiPicture::Dialog,         "Tulis T-Mail"},
    {"Xint.dat",  "DLGBBS08",       3,   0,   0, SampleUiPicture::BoardPieces,    "Halaman papan"},
    {"Xint.dat",  "BUTT001",       74,  72,  16, SampleUiPicture::Buttons,        "Tombol"},
    {"Xint.dat",  "DLGFRAME",       9,  16,  16, SampleUiPicture::FrameTiles,     "Bingkai"},
    {"Xint.dat",  "CURSOR01",       9,  24,  24, SampleUiPicture::Cursor,         "Kursor"},
    {"Xint.dat",  "USERLIST",       1, 635, 390, SampleUiPicture::Dialog,         "Pengguna online"},
    {"Xint.dat",  "SCRL001",       34,   0,   0, SampleUiPicture::ScrollParts,    "Gulir"},
    {"Xint.dat",  "DLGMSG1",        1, 314, 246, SampleUiPicture::Dialog,         "Pesan NPC"},
    {"Xint.dat",  "DLGMSG3",        1, 374, 316, SampleUiPicture::Dialog,         "Menu NPC"},
    {"Xint.dat",  "DLGMSG5",        1, 374, 246, SampleUiPicture::Dialog,         "Isian NPC"},
    {"Xint.dat",  "DLGMSG51",       1, 374, 246, SampleUiPicture::Dialog,         "Isian tanpa potret"},
    {"Xint.dat",  "DLGMERC1",       1, 314, 356, SampleUiPicture::Dialog,         "Jual"},
    {"Xint.dat",  "DLGMERC3",       1, 434, 371, SampleUiPicture::Dialog,         "Beli"},
    {"Xint.dat",  "RADIOBUT",       2,  11,  11, SampleUiPicture::RadioButtons,   "Pilihan"},
    {"Xint.dat",  "MIXITEM",        1, 446, 274, SampleUiPicture::Dialog,         "Kreasi barang"},
    {"Xint.dat",  "DLGEXC1",        1, 506, 322, SampleUiPicture::Dialog,         "Transaksi"},
    {"Xint.dat",  "DLGEXC2",        1, 287, 277, SampleUiPicture::Dialog,         "Pilih barang"},
    {"Xint.dat",  "DLGEXC3",        1, 287, 277, SampleUiPicture::Dialog,         "Jumlah"},
    {"Xint.dat",  "WM",             1, 1034, 850, SampleUiPicture::WorldMap,      "Peta dunia"},
    {"Xint.dat",  "WM2",            1, 640, 670, SampleUiPicture::WorldMap,       "Peta dunia 2"},
    {"Xint.dat",  "WM3",            1, 640, 480, SampleUiPicture::WorldMap,       "Peta dunia 3"},
    {"Xint.dat",  "TITLE",          1, 320, 120, SampleUiPicture::Title,          "Tavri Classic"},
    {"Xint.dat",  "TITLESEL",       6, 140,  24, SampleUiPicture::MenuEntries,    "Menu"},
    {"Xint.dat",  "LOAD",           1, 240,  69, SampleUiPicture::Loading,        "Memuat"},
    {"Xint.dat",  "DLGLOGIN",       1, 284, 187, SampleUiPicture::Dialog,         "Masuk"},
    {"Xint.dat",  "DLGPASS",        1, 314, 227, SampleUiPicture::Dialog,         "Ganti kata sandi"},
    {"Xint.dat",  "DLGNEW02",       1, 280, 180, SampleUiPicture::Dialog,         "Karakter baru"},
    {"Xint.dat",  "GENDER",         2,  64,  96, SampleUiPicture::Badges,         "Jenis kelamin"},
    {"Xint.dat",  "NNATION",        2,  56,  56, SampleUiPicture::Badges,         "Kerajaan"},
    {"Xint.dat",  "NTOTEM",         4,  56,  56, SampleUiPicture::Badges,         "Totem"},
    {"Xint.dat",  "DLGSTAFF",       1, 300, 200, SampleUiPicture::Dialog,         "Staf"},
    {"Xint.dat",  "STORY",          5, 640, 480, SampleUiPicture::StoryPages,     "Legenda Tavri"},
    {"Xint.dat",  "LEGEND",         1, 200,  40, SampleUiPicture::Badges,         "Legenda"},
    {"Xint.dat",  "FRIEND",         1, 407, 391, SampleUiPicture::Dialog,         "Daftar teman"},
    {"Xint.dat",  "DlgScntl",       1, 407, 410, SampleUiPicture::Dialog,         "Suara"},
    {"Xint.dat",  "DLGOPT",         1, 407, 410, SampleUiPicture::Dialog,         "Pilihan"},
    {"Xint.dat",  "DLGMACRO",       1, 407, 391, SampleUiPicture::Dialog,         "Makro"},
    {"Xint.dat",  "PROFILE",        1, 314, 246, SampleUiPicture::Dialog,         "Profil"},
    {"Xint.dat",  "STAR",           4,  12,  12, SampleUiPicture::Stars,          "Bintang"},
    {"Tavri.dat", "wmicon",         2,  33,  34, SampleUiPicture::MapPins,        "Tujuan"},
    {"misc.dat",  "TRANSSVR",      34, 144, 144, SampleUiPicture::Transfer,       "Pindah server"},
    {"misc.dat",  "SYMBOLS",       32,  16,  12, SampleUiPicture::Symbols,        "Simbol"},
};
// clang-format on

// CURSOR.TBL: the cursor cycles through all frames of CURSOR01, six 60 Hz ticks (100 ms) each, drawn 24 x 24.
inline constexpr std::uint16_t kSampleCursorFrames = 9;
inline constexpr std::uint32_t kSampleCursorTicks = 6;
inline constexpr std::int32_t kSampleCursorSide = 24;

// LOGCLEAR.RGBA, the version patch, is a picture of the whole title page, transparent but for the patch: the client
// cuts the part under (567, 173, 39, 17) of the 704 x 480 frame from it, scaled to the picture's size.
inline constexpr std::uint32_t kSampleVersionPatchWidth = 704;
inline constexpr std::uint32_t kSampleVersionPatchHeight = 480;

// The interface EPF of this archive and base name; nullptr when there is none.
const SampleInterfaceSet* FindSampleInterfaceSet(std::string_view archive, std::string_view epf);

// HDCharacters.dat also holds the HD mount set: the frames of RIDINGS.EPF (same looks, poses, canvas and
// palettes) with a saddle drawn on, so that an HD mount can be told from its classic frame.
inline constexpr std::string_view kSampleHdMountFrames = "MOUNT.EPF";
inline constexpr std::string_view kSampleHdMountPalettes = "MOUNT.PAL";

// The set of the table with this archive and EPF entry; nullptr when there is none.
const SampleSpriteSet* FindSampleSet(std::string_view archive, std::string_view epf);
// The same for a set the table is known to hold.
const SampleSpriteSet& SampleSet(std::string_view archive, std::string_view epf);

// The summary a catalogue load of the sample install gives, with or without DozurezUza.dat and MapExt.dat, for a
// start-up map of the given size (64 x 64 when no map file is named).
AssetSummary ExpectedSampleSummary(bool extension_archive, bool map_extension, std::int32_t map_width = 64,
                                   std::int32_t map_height = 64);
