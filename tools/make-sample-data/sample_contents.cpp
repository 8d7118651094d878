/*
 * Answers lookups over the constant tables of the header and derives from them the numbers a load
 * of the sample install should report. The two Find functions scan their table for an archive and
 * entry name, and SampleSet builds on one of them for ExpectedSampleSummary, which copies counts
 * out of the sets it picks. Only the sound list is built at run time.
 */
#include "tools/make-sample-data/sample_contents.h"

#include <vector>

namespace {

std::vector<SampleSound> MakeSounds() {
    std::vector<SampleSound> sounds;
    // Lengths cycle with the id from 150 to 550 ms: id 4 gives 150 + 4 * 100 = 550, id 5 falls
    // back to 150.
    for (std::uint32_t id = 1; id <= 30; ++id) sounds.push_back({id, 150 + (id % 5) * 100});
    for (std::uint32_t id = 300; id <= 313; ++id) sounds.push_back({id, 400});
    for (std::uint32_t id : {408u, 410u, 412u}) sounds.push_back({id, 250});
    return sounds;
}

void Part(const SampleSpriteSet& set, std::uint64_t& frames, std::uint64_t& looks) {
    frames = set.Frames();
    looks = set.looks;
}

}  // namespace

// The list is built on the first call and kept in a static, so the returned span stays valid after
// the call.
std::span<const SampleSound> SampleSounds() {
    static const std::vector<SampleSound> sounds = MakeSounds();
    return sounds;
}

// Both names must match exactly, case included; the archive is needed because names such as
// BODY.EPF occur in two of them.
const SampleSpriteSet* FindSampleSet(std::string_view archive, std::string_view epf) {
    for (const SampleSpriteSet& set : kSampleSpriteSets) {
        if (set.archive == archive && set.epf == epf) return &set;
    }
    return nullptr;
}

// The result is dereferenced unchecked, so the pair must be in the table, spelled as it is there.
const SampleSpriteSet& SampleSet(std::string_view archive, std::string_view epf) {
    return *FindSampleSet(archive, epf);
}

// Takes the bare name, such as "ICON", where FindSampleSet wants the extension too.
const SampleInterfaceSet* FindSampleInterfaceSet(std::string_view archive, std::string_view epf) {
    for (const SampleInterfaceSet& set : kSampleInterfaceSets) {
        if (set.archive == archive && set.epf == epf) return &set;
    }
    return nullptr;
}

AssetSummary ExpectedSampleSummary(bool extension_archive, bool map_extension, std::int32_t map_width,
                                   std::int32_t map_height) {
    // The extension archive replaces these sets of char.dat when it is there.
    const std::string_view weapons = extension_archive ? "DozurezUza.dat" : "char.dat";
    AssetSummary summary;
    summary.map_width = map_width;
    summary.map_height = map_height;
    summary.tile_frames = SampleSet("Tile.dat", "TILE.EPF").Frames();
    summary.tile_palettes = SampleSet("Tile.dat", "TILE.EPF").palettes;
    summary.object_tile_frames = SampleSet("Tile.dat", "TILEC.EPF").Frames();
    summary.object_tile_palettes = SampleSet("Tile.dat", "TILEC.EPF").palettes;
    summary.static_objects = kSampleStaticObjects;
    summary.extension_tile_ids = map_extension ? kSampleExtensionTileIds : 0;
    summary.extension_object_ids = map_extension ? kSampleExtensionStaticObjects : 0;
    // Repeated looks count in full: the extension's 461 looks x 104 poses give 47944 frames,
    // although only 240 looks are drawn.
    const SampleSpriteSet& body = SampleSet(weapons, "BODY.EPF");
    summary.body_frames = body.Frames();
    summary.body_looks = body.looks;
    summary.body_poses_per_look = body.poses;
    const SampleSpriteSet& head =
        extension_archive ? SampleSet("DozurezUza.dat", "HEAD.EPF") : SampleSet("char.dat", "Head.EPF");
    summary.head_frames = head.Frames();
    summary.head_looks = head.looks;
    summary.head_poses_per_look = head.poses;
    const SampleSpriteSet& monsters = SampleSet("mon.dat", "monster.epf");
    summary.monster_frames = monsters.Frames();
    summary.monster_palettes = monsters.palettes;
    summary.monster_definitions = kSampleMonsterDefinitions;
    summary.item_frames = SampleSet("misc.dat", "Item.epf").Frames();
    summary.item_palettes = SampleSet("misc.dat", "Item.epf").palettes;
    Part(SampleSet(weapons, extension_archive ? "SWORD.EPF" : "sword.EPF"), summary.sword_frames, summary.sword_looks);
    Part(SampleSet(weapons, "SPEAR.EPF"), summary.spear_frames, summary.spear_looks);
    // Only the extension archive has a bow set; without it SampleSet would have nothing to return.
    if (extension_archive) Part(SampleSet(weapons, "BOW.EPF"), summary.bow_frames, summary.bow_looks);
    Part(SampleSet("char.dat", "shield.EPF"), summary.shield_frames, summary.shield_looks);
    Part(SampleSet(weapons, "FAN.EPF"), summary.fan_frames, summary.fan_looks);
    return summary;
}
