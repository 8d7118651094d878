// What the sample install holds, in one table: every archive, every sprite set with its looks, poses and palettes,
// every sound and music track. The generator writes exactly this, and tests and the self-test compare what the
// client loads against the same numbers, so a count is changed here and nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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
enum class SamplePicture {
    FloorTile, ObjectTile, ExtensionFloorTile, ExtensionObjectTile, InterfaceFrame,
    Body, Head, Crown, Sword, Spear, Bow, Shield, Fan, BowBody, WeaponMotion, Armor, CostumeEffect,
    DeadSign, Emote, Creature, Mount, Rider, Item, Effect,
};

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
    // folder                archive           EPF             PAL            TBL             table                         picture                              looks  poses palettes  canvas
    {SampleFolder::Data,   "Xint.dat",       "FRAME.EPF",    "NPAL5.PAL",   "",             SampleTable::None,            SamplePicture::InterfaceFrame,          1,    1,   1,    640, 480},
    {SampleFolder::Data,   "Tile.dat",       "TILE.EPF",     "TILE.PAL",    "TILE.TBL",     SampleTable::FramePalettes,   SamplePicture::FloorTile,             512,    1,   6,     24,  24},
    {SampleFolder::Data,   "Tile.dat",       "TILEC.EPF",    "TILEC.PAL",   "TILEC.TBL",    SampleTable::FramePalettes,   SamplePicture::ObjectTile,            768,    1,   4,     24,  24},
    {SampleFolder::Data,   "char.dat",       "BODY.EPF",     "BODY.PAL",    "BODY.TBL",     SampleTable::CharacterPart,   SamplePicture::Body,                  236,  104,  24,     48,  64},
    {SampleFolder::Data,   "char.dat",       "Head.EPF",     "Head.PAL",    "Head.TBL",     SampleTable::CharacterPart,   SamplePicture::Head,                  106,  100,  16,     48,  64},
    {SampleFolder::Data,   "char.dat",       "HEADSP.EPF",   "HEADSP.PAL",  "HEADSP.TBL",   SampleTable::CharacterPart,   SamplePicture::Crown,                  40,  100,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "sword.EPF",    "sword.PAL",   "sword.TBL",    SampleTable::CharacterPart,   SamplePicture::Sword,                 230,   20,  12,     48,  64},
    {SampleFolder::Data,   "char.dat",       "SPEAR.EPF",    "SPEAR.PAL",   "SPEAR.TBL",    SampleTable::CharacterPart,   SamplePicture::Spear,                  74,   20,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "shield.EPF",   "shield.PAL",  "shield.TBL",   SampleTable::CharacterPart,   SamplePicture::Shield,                 41,   20,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "FAN.EPF",      "FAN.PAL",     "FAN.TBL",      SampleTable::CharacterPart,   SamplePicture::Fan,                    68,   20,   8,     48,  64},
    {SampleFolder::Data,   "char.dat",       "DEADSIGN.EPF", "GHOST.PAL",   "",             SampleTable::None,            SamplePicture::DeadSign,                1,    8,   1,     48,  64},
    {SampleFolder::Data,   "Tavri.dat",      "emotion.epf",  "EMOTION.PAL", "",             SampleTable::None,            SamplePicture::Emote,                 106,   20,  16,     24,  24},
    {SampleFolder::Data,   "mon.dat",        "monster.epf",  "MONSTER.PAL", "",             SampleTable::None,            SamplePicture::Creature,              320,   20, 430,     64,  64},
    {SampleFolder::Data,   "misc.dat",       "Item.epf",     "Item.pal",    "Item.tbl",     SampleTable::Items,           SamplePicture::Item,                 1200,    1, 880,     32,  32},
    {SampleFolder::Data,   "efx.dat",        "EFFECT.EPF",   "EFFECT.PAL",  "",             SampleTable::None,            SamplePicture::Effect,                120,    6,   8,     96,  96},
};
// clang-format on

// Sounds of snd.dat ("%03u.wav"): the action sounds 300 to 313, the equipment sounds 408, 410 and 412, and a run of
// ordinary effects.
struct SampleSound {
    std::uint32_t id;
    std::uint32_t duration_ms;
};

// Music tracks ("%08u.mp3"). The login music 999 lies only in DozurezUza.dat, so the client's fall-back for that
// one track is what plays it; 1000 is the long town theme.
struct SampleMusic {
    SampleFolder folder;
    std::string_view archive;
    std::uint32_t id;
    std::uint32_t seconds;
};

inline constexpr SampleMusic kSampleMusic[] = {
    {SampleFolder::Data, "Mus000.dat", 1, 20},       {SampleFolder::Data, "Mus000.dat", 2, 24},
    {SampleFolder::Data, "Mus000.dat", 3, 30},       {SampleFolder::Data, "Mus000.dat", 1000, 71},
    {SampleFolder::Parent, "DozurezUza.dat", 999, 60},
};

// The sounds, built from three runs so that the list stays short to read.
std::span<const SampleSound> SampleSounds();

// The set of the table with this archive and EPF entry; nullptr when there is none.
const SampleSpriteSet* FindSampleSet(std::string_view archive, std::string_view epf);
