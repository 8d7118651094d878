// What the sample install holds, in one table: every archive, every sprite set with its looks, poses and palettes,
// the tables beside them, every sound, music track, map and HD package. The generator writes exactly this, and
// tests and the self-test compare what the client loads against the same numbers, so a count is changed here and
// nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "client/data/asset_summary.h"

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

    constexpr std::uint64_t Frames() const { return std::uint64_t{looks} * poses; }
};

// clang-format off
inline constexpr SampleSpriteSet kSampleSpriteSets[] = {
    // folder              archive           EPF             PAL            TBL            table                        picture                             looks poses palettes canvas
    {SampleFolder::Data,   "Tile.dat",       "TILE.EPF",     "TILE.PAL",    "TILE.TBL",    SampleTable::FramePalettes,  SamplePicture::FloorTile,            512,    1,   6,     24,  24},
    {SampleFolder::Data,   "Tile.dat",       "TILEC.EPF",    "TILEC.PAL",   "TILEC.TBL",   SampleTable::FramePalettes,  SamplePicture::ObjectTile,           768,    1,   4,     24,  24},
    {SampleFolder::Data,   "char.dat",       "BODY.EPF",     "BODY.PAL",    "BODY.TBL",    SampleTable::CharacterPart,  SamplePicture::Body,                 236,  104,  24,     48,  64},
    {SampleFolder::Data,   "char.dat",       "Head.EPF",     "Head.PAL",    "Head.TBL",    SampleTable::CharacterPart,  SamplePicture::Head,                 106,  100,  16,     48,  64},
    {SampleFolder::Data,   "char.dat",       "HEADSP.EPF",   "HEADSP.PAL",  "HEADSP.TBL",  SampleTable::CharacterPart,  SamplePicture::Crown,                 40,  100,   8,     48,  64},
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
    {SampleFolder::Parent, "DozurezUza.dat", "BODY.EPF",     "BODY.PAL",    "BODY.TBL",    SampleTable::CharacterPart,  SamplePicture::Body,                 240,  104,  24,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "ARMA.EPF",     "ARMA.PAL",    "",            SampleTable::None,           SamplePicture::Armor,                  8,   12,   8,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "HFX.EPF",      "HFX.PAL",     "",            SampleTable::None,           SamplePicture::CostumeEffect,          4,    8,   4,     96,  96},
    {SampleFolder::Parent, "DozurezUza.dat", "HEAD.EPF",     "HEAD.PAL",    "HEAD.TBL",    SampleTable::CharacterPart,  SamplePicture::Head,                 106,  100,  16,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "EMOTION.EPF",  "EMOTION.PAL", "",            SampleTable::None,           SamplePicture::Emote,                106,   20,  16,     48,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "RIDINGS.EPF",  "RIDINGS.PAL", "",            SampleTable::None,           SamplePicture::Mount,                 28,   20,  12,     64,  64},
    {SampleFolder::Parent, "DozurezUza.dat", "RIDER.EPF",    "RIDER.PAL",   "",            SampleTable::None,           SamplePicture::Rider,                 48,   12,  24,     96, 128},
};
// clang-format on

// Tables beside the sprite sets.
inline constexpr std::uint32_t kSampleStaticObjects = 256;          // Tile.dat SOBJ.TBL
inline constexpr std::uint32_t kSampleExtensionStaticObjects = 24;  // MapExt.dat SOBJ.TBL, all in MAPEXT.IDX
inline constexpr std::uint32_t kSampleExtensionTileIds = 64;        // MAPEXT.IDX: one per extension TILE frame
inline constexpr std::uint32_t kSampleCostumeLooks = 4;             // the last BODY looks of the extension
inline constexpr std::uint32_t kSampleRiderOutfits = 48;            // RIDER.IDX records
inline constexpr std::uint32_t kSampleGhostFrameWidth = 34;         // GHOST.RGBA and death_ghost.bmp: 8 frames
inline constexpr std::uint32_t kSampleGhostHeight = 46;

// Mount looks of RIDINGS.DNA with a special meaning; the others are plain ridden creatures.
inline constexpr std::uint16_t kSamplePonyLook = 2;
inline constexpr std::uint16_t kSampleUfoLook = 24;
inline constexpr std::uint16_t kSampleBajajLook = 26;
inline constexpr std::uint16_t kSampleSkateLook = 27;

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

// HD packages beside the data folder: the main HD characters, the mantles (looks 1000 to 1162) and the crowns
// (looks 1000 to 1515). Mantles and crowns share a few drawn models between their looks.
struct SampleHdPackage {
    std::string_view archive;
    std::uint32_t body_looks;  // HDCharacters.dat: slot 0 bodies
    std::uint32_t looks;       // Mantle.dat and OriginCrownStudy.dat: the looks of their slot
    std::uint32_t models;      // distinct models those looks share
};

inline constexpr SampleHdPackage kSampleHdPackages[] = {
    {"HDCharacters.dat", 30, 0, 0},
    {"Mantle.dat", 0, 163, 12},
    {"OriginCrownStudy.dat", 0, 516, 16},
};

// HDCharacters.dat also holds the HD mount set: the frames of RIDINGS.EPF (same looks, poses, canvas and
// palettes) with a saddle drawn on, so that an HD mount can be told from its classic frame.
inline constexpr std::string_view kSampleHdMountFrames = "MOUNT.EPF";
inline constexpr std::string_view kSampleHdMountPalettes = "MOUNT.PAL";

// The set of the table with this archive and EPF entry; nullptr when there is none.
const SampleSpriteSet* FindSampleSet(std::string_view archive, std::string_view epf);

// The summary a catalogue load of the sample install gives, with or without DozurezUza.dat and MapExt.dat, for a
// start-up map of the given size (64 x 64 when no map file is named).
AssetSummary ExpectedSampleSummary(bool extension_archive, bool map_extension, std::int32_t map_width = 64,
                                   std::int32_t map_height = 64);
