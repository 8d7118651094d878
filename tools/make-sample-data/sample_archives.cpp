/*
 * Builds the contents of one sample archive in memory, as a list of named entries.
 * BuildSampleArchive picks the work by archive name: an HD package is built whole by its own
 * branch, while the others gather their sprite sets, interface files, tables and sounds step by
 * step. Frames are laid out look by look, so a frame's number is look * poses + pose; the tables
 * compute their first frames by the same rule and have to change together with it. Helpers append
 * to the shared list and report failure through their result and the error text, and a failed
 * build can leave entries behind in the list.
 */
#include "tools/make-sample-data/sample_archives.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "client/data/archives/data_folder.h"
#include "client/data/characters/armor_animation_table.h"
#include "client/data/characters/bow_adapter.h"
#include "client/data/characters/costume_hands.h"
#include "client/data/characters/ghost_picture.h"
#include "client/data/characters/mount_config.h"
#include "client/data/characters/rider_outfits.h"
#include "client/data/hd/hd_character_bank.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/effect_table.h"
#include "tools/datakit/armor_animation_writer.h"
#include "tools/datakit/bow_adapter_writer.h"
#include "tools/datakit/costume_hands_writer.h"
#include "tools/datakit/dna_writer.h"
#include "tools/datakit/draw_order_writer.h"
#include "tools/datakit/effect_archive_writer.h"
#include "tools/datakit/effect_table_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/ghost_picture_writer.h"
#include "tools/datakit/hd_registry_writer.h"
#include "tools/datakit/hd_sample.h"
#include "tools/datakit/interface_frame_writer.h"
#include "tools/datakit/map_extension_writer.h"
#include "tools/datakit/mount_config_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/rider_outfits_writer.h"
#include "tools/datakit/sprite_table_writer.h"
#include "tools/datakit/static_object_writer.h"
#include "tools/datakit/wav_writer.h"
#include "tools/make-sample-data/sample_interface.h"
#include "tools/make-sample-data/sample_maps.h"
#include "tools/make-sample-data/sample_pictures.h"

namespace {

// Compared with archive names exactly, case included, both to select the sprite sets and to decide
// whether the extension's tables are added.
constexpr std::string_view kExtension = "DozurezUza.dat";

using FrameDrawing = EpfFrameSpec (*)(const SampleSpriteSet& set, std::uint32_t look, std::uint32_t pose);

// The set's frames, drawn by `draw`, and its palettes, under the given entry names.
bool AddSpriteFrames(const SampleSpriteSet& set, std::string_view epf_name, std::string_view pal_name,
                     FrameDrawing draw, std::vector<DatArchiveFile>& files, std::string& error) {
    std::vector<EpfFrameSpec> frames;
    frames.reserve(static_cast<std::size_t>(set.Frames()));
    // A drawn_looks of 0 means that all looks are drawn; otherwise the looks from that number on
    // repeat the drawn ones.
    const std::uint32_t drawn = set.drawn_looks == 0 ? set.looks : set.drawn_looks;
    for (std::uint32_t look = 0; look < set.looks; ++look) {
        for (std::uint32_t pose = 0; pose < set.poses; ++pose) {
            if (look < drawn) {
                frames.push_back(draw(set, look, pose));
                continue;
            }
            EpfFrameSpec repeat;
            // Names an earlier frame instead of carrying pixels: with 10 drawn looks of 20 poses,
            // look 23, pose 4 repeats frame 3 * 20 + 4 = 64. The target lies before the repeat,
            // because look % drawn is below drawn and look is not.
            repeat.same_as = std::int64_t{look % drawn} * set.poses + pose;
            frames.push_back(std::move(repeat));
        }
    }
    DatArchiveFile epf{std::string(epf_name), {}};
    if (!WriteEpf(set.canvas_width, set.canvas_height, frames, epf.bytes, error)) {
        error = std::string(epf_name) + ": " + error;
        return false;
    }
    // Filled by MakeSamplePalettes alongside the palettes; the writer needs both.
    std::vector<PaletteCycleRanges> ranges;
    const std::vector<Palette> palettes = MakeSamplePalettes(set, ranges);
    DatArchiveFile pal{std::string(pal_name), {}};
    if (!WritePaletteFile(palettes, ranges, pal.bytes, error)) {
        error = std::string(pal_name) + ": " + error;
        return false;
    }
    // Added only once both are written, so a failure leaves the list as it was.
    files.push_back(std::move(epf));
    files.push_back(std::move(pal));
    return true;
}

// Adds a set's frames and palettes, then the table that assigns palettes to its frames, looks or
// icons, in the form the set asks for.
bool AddSpriteSet(const SampleSpriteSet& set, std::vector<DatArchiveFile>& files, std::string& error) {
    if (!AddSpriteFrames(set, set.epf, set.pal, DrawSampleFrame, files, error)) return false;

    DatArchiveFile tbl{std::string(set.tbl), {}};
    switch (set.table) {
        case SampleTable::None:
            // Returns here rather than breaking, or the empty table would be added below.
            return true;
        case SampleTable::FramePalettes: {
            // Runs of eight frames share a palette, as tiles of one kind do.
            std::vector<std::uint16_t> frame_palettes(static_cast<std::size_t>(set.Frames()));
            // Frames 16 to 23 take palette 2; with three palettes, frames 24 to 31 start again at
            // 0.
            for (std::size_t f = 0; f < frame_palettes.size(); ++f) frame_palettes[f] = U16((f / 8) % set.palettes);
            tbl.bytes = WriteFramePaletteTable(frame_palettes);
            break;
        }
        case SampleTable::CharacterPart: {
            std::vector<CharacterPartRecord> records;
            for (std::uint32_t look = 0; look < set.looks; ++look) {
                // The last value is the look's first frame, which must match the order in which
                // AddSpriteFrames writes them.
                records.push_back({look, look % set.palettes, look * set.poses});
            }
            tbl.bytes = WriteCharacterPartTable(records);
            break;
        }
        case SampleTable::Items: {
            std::vector<ItemTableRecord> records;
            for (std::uint32_t icon = 0; icon < set.looks; ++icon) records.push_back({icon, icon % set.palettes});
            tbl.bytes = WriteItemTable(records);
            break;
        }
    }
    files.push_back(std::move(tbl));
    return true;
}

// Adds the table as an entry only if it could be written; the error text is passed on without the
// entry's name.
bool AddDna(const char* name, const DnaTable& table, std::vector<DatArchiveFile>& files, std::string& error) {
    DatArchiveFile file{name, {}};
    if (!WriteDnaTable(table, file.bytes, error)) return false;
    files.push_back(std::move(file));
    return true;
}

// A block of `count` frames from `first`, each shown `duration` ms.
std::vector<DnaFrame> Run(std::uint32_t first, std::uint32_t count, std::uint16_t duration, std::uint8_t flag = 0) {
    // Frame numbers count from the definition's frame_base, so looks with the same layout can
    // share the same runs.
    std::vector<DnaFrame> block;
    for (std::uint32_t k = 0; k < count; ++k) block.push_back({U16(first + k), duration, flag});
    return block;
}

// Creatures and mounts share one layout of 20 frames: per facing f, frames 5f to 5f + 2 walk and 5f + 3, 5f + 4
// attack. Block 0 idles, 1 + f stands, 5 + f walks; creatures also attack in 13 + f and cast in 9 + f and 17 + f.
DnaDefinition MakeWalkerDefinition(std::uint32_t look, std::uint32_t poses, std::uint32_t palettes, bool attacks) {
    DnaDefinition definition;
    definition.frame_base = look * poses;
    definition.palette = U16(look % palettes);
    // A block's number is its place in this order, so inserting or moving one shifts those behind
    // it. Idling borrows frames 10 and 11, the first two walking frames of facing 2.
    definition.blocks.push_back(Run(10, 2, 400));
    for (std::uint32_t f = 0; f < 4; ++f) definition.blocks.push_back(Run(5 * f, 1, 1000));
    for (std::uint32_t f = 0; f < 4; ++f) definition.blocks.push_back(Run(5 * f, 3, 110));
    // Mounts stop at blocks 0 to 8; creatures go on to block 20.
    if (!attacks) return definition;
    for (std::uint32_t f = 0; f < 4; ++f) definition.blocks.push_back(Run(5 * f + 3, 2, 150));
    for (std::uint32_t f = 0; f < 4; ++f) definition.blocks.push_back(Run(5 * f + 3, 2, 120, 64));
    for (std::uint32_t f = 0; f < 4; ++f) definition.blocks.push_back(Run(5 * f + 4, 1, 300, 32));
    return definition;
}

// The imported creatures walk and fight like the others and also idle in a long breathing loop, half-transparent
// on every other frame; the loops share out what their walking leaves of the imported frame total, the first ones
// one frame longer.
bool AddCreatureTable(std::vector<DatArchiveFile>& files, std::string& error) {
    const SampleSpriteSet& set = SampleSet("mon.dat", "monster.epf");
    DnaTable table;
    std::uint64_t walking_frames = 0;
    for (std::uint32_t look = 0; look < kSampleMonsterDefinitions; ++look) {
        // Definitions past the number of drawn looks reuse the looks in turn.
        table.definitions.push_back(MakeWalkerDefinition(look % set.looks, set.poses, set.palettes, true));
        if (look < kSampleFirstImportedMonster) continue;
        // Each imported creature counts 38 frames here: 2 idle, 4 standing, 12 walking and 20 for
        // the attack and cast blocks.
        for (const std::vector<DnaFrame>& block : table.definitions.back().blocks) walking_frames += block.size();
    }
    const std::uint64_t imported = kSampleMonsterDefinitions - kSampleFirstImportedMonster;
    // Checked before the subtraction below, which is unsigned and would wrap round to a huge loop
    // length.
    if (walking_frames > kSampleImportedMonsterFrames) {
        error = "monster.dna: the imported creatures' walking alone exceeds their frame total";
        return false;
    }
    const std::uint64_t loop_frames = kSampleImportedMonsterFrames - walking_frames;
    for (std::uint64_t k = 0; k < imported; ++k) {
        // The remainder goes to the first loops: 100 frames over 7 creatures give two loops of 15
        // and five of 14, which is 100 again.
        const std::uint64_t length = loop_frames / imported + (k < loop_frames % imported ? 1 : 0);
        std::vector<DnaFrame> loop;
        for (std::uint64_t step = 0; step < length; ++step) {
            loop.push_back({U16(step % set.poses), 90, static_cast<std::uint8_t>(step % 2 == 1 ? 32 : 0)});
        }
        // Comes after the 21 blocks of the walker layout and so is block 21; adding it there
        // leaves the other block numbers alone.
        table.definitions[kSampleFirstImportedMonster + k].blocks.push_back(std::move(loop));
    }
    return AddDna("monster.dna", table, files, error);
}

// Every effect shows the six frames of its look over 0.6 to 1.32 s, and every third one has an in-scene lane as
// well; which ones loop is told in sample_contents.h.
std::vector<std::uint8_t> MakeEffectTable() {
    const SampleSpriteSet& set = SampleSet("efx.dat", "EFFECT.EPF");
    EffectTable table;
    for (std::uint32_t effect = 0; effect < kSampleEffectDefinitions; ++effect) {
        const std::uint32_t look = effect % set.looks;
        // Ids count from 1 while the stored number counts from 0; the aura and blessing constants
        // are ids.
        const std::uint32_t id = effect + 1;
        EffectAnimation animation;
        animation.number = effect;
        for (std::uint32_t step = 0; step < set.poses; ++step) {
            animation.overlay_frames.push_back(
                {static_cast<std::int32_t>(look * set.poses + step), 100 + (effect % 4) * 40, 1.0f, 0});
        }
        // Effects 0, 5, 10 and so on loop, and the aura does whatever its number. The blessing is
        // tested last and stays without a loop even if its number is a multiple of five.
        if ((effect % 5 == 0 || id == kSampleAuraEffect) && id != kSampleBlessingEffect) {
            animation.overlay_loop_start = 2;
            animation.overlay_loop_end = 4;
        }
        if (effect % 3 == 0) {
            // The in-scene lane starts from the first frame of the look that the overlay shows, so
            // both lanes use the same drawing.
            animation.scene_frames.push_back({static_cast<std::int32_t>(look * set.poses), 120, 0.75f, 0});
            animation.scene_frames.push_back({-1, 60, 0.0f, 0});
        }
        table.animations.push_back(std::move(animation));
    }
    return WriteEffectTable(table);
}

// One four-letter layer order per body pose: weapon and shield go behind a figure that faces away.
bool AddDrawOrder(std::vector<DatArchiveFile>& files, std::string& error) {
    static constexpr const char* kOrders[4] = {"wsbh", "sbhw", "bhsw", "wbhs"};
    std::vector<std::string> orders;
    for (std::uint32_t pose = 0; pose < SampleSet("char.dat", "BODY.EPF").poses; ++pose) {
        // Three poses make a facing and twelve a full turn: pose 16 is 4 within its turn, which is
        // facing 1 and gives "sbhw".
        orders.emplace_back(kOrders[(pose % 12) / 3]);
    }
    DatArchiveFile file{"DRWORDER.TBL", {}};
    if (!WriteDrawOrderTable(orders, file.bytes, error)) return false;
    files.push_back(std::move(file));
    return true;
}

// The format must take exactly one unsigned number. The buffer holds 15 characters, and anything
// longer would be cut; ten digits, the longest 32-bit number, and a four-character ending need 14.
std::string EntryName(const char* format, std::uint32_t id) {
    char name[16];
    std::snprintf(name, sizeof name, format, id);
    return name;
}

// WPMOT.DNA is indexed by weapon number plus 0, 10000, 20000 or 30000 for sword, spear, bow and fan; every
// weapon of the extension's sets swings one of its kind's eight designs, four facings of three frames.
bool AddWeaponMotions(std::vector<DatArchiveFile>& files, std::string& error) {
    const SampleSpriteSet& motions = SampleSet(kExtension, "WPMOT.EPF");
    const std::uint32_t looks[4] = {SampleSet(kExtension, "SWORD.EPF").looks, SampleSet(kExtension, "SPEAR.EPF").looks,
                                    SampleSet(kExtension, "BOW.EPF").looks, SampleSet(kExtension, "FAN.EPF").looks};
    DnaTable table;
    // Reaches just past the last fan. Numbers without a weapon keep an empty definition, so that
    // the others stay at their index; a kind with more than 10000 looks would run into the next
    // kind's range.
    table.definitions.resize(30000 + looks[3]);
    for (std::uint32_t kind = 0; kind < 4; ++kind) {
        for (std::uint32_t weapon = 0; weapon < looks[kind]; ++weapon) {
            DnaDefinition& definition = table.definitions[kind * 10000 + weapon];
            // The motion set holds eight designs per kind, one kind after another: spear 13 has
            // kind 1 and design 5, so it starts at look 8 + 5 = 13, which is frame 156 with 12
            // poses.
            definition.frame_base = (kind * 8 + weapon % 8) * motions.poses;
            definition.palette = U16(weapon % motions.palettes);
            for (std::uint32_t f = 0; f < 4; ++f) definition.blocks.push_back(Run(3 * f, 3, 140));
        }
    }
    return AddDna("WPMOT.DNA", table, files, error);
}

void AddBowAdapter(std::vector<DatArchiveFile>& files) {
    std::vector<std::uint8_t> eligible(SampleSet(kExtension, "BOWBODY.EPF").looks);
    // One byte per bow body look: looks 0 and 1 are eligible, 2 is not, 3 and 4 are again.
    for (std::size_t look = 0; look < eligible.size(); ++look) eligible[look] = look % 3 != 2;
    files.push_back({"BOWNAT.CFG", eligible});
    BowGripOffsets grip{};
    for (std::size_t pose = 0; pose < grip.size(); ++pose) {
        // The remainders are cast to signed before the arithmetic, because the offsets go below
        // zero: pose 5 gives 1 * 3 - 4 = -1 and -(2 * 2) = -4.
        grip[pose] = {static_cast<std::int32_t>(pose % 4) * 3 - 4, -static_cast<std::int32_t>(pose % 3) * 2};
    }
    files.push_back({"BOWGRIP.CFG", WriteBowGripOffsets(grip)});
}

// The last few BODY looks of the extension are costumes: an armour overlay, costume hands and an effect.
bool AddCostumes(std::vector<DatArchiveFile>& files, std::string& error) {
    const SampleSpriteSet& body = SampleSet(kExtension, "BODY.EPF");
    const SampleSpriteSet& armor = SampleSet(kExtension, "ARMA.EPF");
    const SampleSpriteSet& effects = SampleSet(kExtension, "HFX.EPF");
    // The set needs at least kSampleCostumeLooks looks, as this unsigned subtraction would
    // otherwise wrap.
    const std::uint32_t first_costume = body.looks - kSampleCostumeLooks;

    ArmorAnimationTable armor_table;
    DnaTable effect_table;
    // Both tables are indexed by body look, so a look that is no costume still adds an empty
    // definition; skipping it would move the costumes to wrong numbers.
    for (std::uint32_t look = 0; look < body.looks; ++look) {
        DnaDefinition overlay, effect;
        if (look >= first_costume) {
            // Costumes share the armour designs in turn: with 4 designs, look 10 wears design 2,
            // and its palette follows the design rather than the look.
            const std::uint32_t design = look % armor.looks;
            overlay.frame_base = design * armor.poses;
            overlay.palette = U16(design % armor.palettes);
            overlay.blocks.push_back(Run(0, armor.poses, 120));
            effect.frame_base = (look % effects.looks) * effects.poses;
            effect.palette = U16(look % effects.palettes);
            effect.blocks.push_back(Run(0, effects.poses, 90, 96));
        }
        armor_table.animations.definitions.push_back(std::move(overlay));
        effect_table.definitions.push_back(std::move(effect));
        // Set for costumes with an even look number, but pushed for each look to stay in step with
        // the definitions.
        armor_table.look_flags.push_back(look >= first_costume && look % 2 == 0);
    }
    for (std::uint64_t frame = 0; frame < armor.Frames(); ++frame) {
        // One record per armour frame, not per look. Frame 23 gets 161 % 104 = 57 and 23 % 20 = 3;
        // every fifth frame, from 0 on, has -1 as its second value.
        armor_table.head_attachments.push_back({static_cast<std::int32_t>((frame * 7) % 104),
                                                frame % 5 == 0 ? -1 : static_cast<std::int32_t>(frame % 20)});
    }
    // One call writes both files from the same table, so they belong together and are added as a
    // pair.
    DatArchiveFile dna{"ARMA.DNA", {}}, index{"ARMA.IDX", {}};
    if (!WriteArmorAnimationFiles(armor_table, dna.bytes, index.bytes, error)) return false;
    files.push_back(std::move(dna));
    files.push_back(std::move(index));

    CostumeHandMap hands;
    for (std::uint32_t look = first_costume; look < body.looks; ++look) {
        // Unlike the two tables, this map holds costume looks only, keyed by look number. Pose 13
        // gives 4 * 2 - 8 = 0 and -16 - 3 = -19.
        CostumeHandOffsets& offsets = hands[U16(look)];
        for (std::size_t pose = 0; pose < offsets.size(); ++pose) {
            offsets[pose] = {static_cast<std::int32_t>(pose % 9) * 2 - 8, -16 - static_cast<std::int32_t>(pose % 5)};
        }
    }
    files.push_back({"HGRIP.CFG", WriteCostumeHandOffsets(hands)});
    return AddDna("HFX.DNA", effect_table, files, error);
}

void AddGhost(std::vector<DatArchiveFile>& files) {
    GhostPicture ghost;
    ghost.pixels = DrawSampleGhost(ghost.width, ghost.height);
    files.push_back({"GHOST.RGBA", WriteGhostPicture(ghost)});
}

// The drawn RIDINGS look whose frames a mount look shows (see sample_contents.h).
std::uint32_t DrawnMountLook(std::uint32_t look) {
    if (look == kSampleUfoLook) return kSampleUfoFramesLook;
    if (look == kSampleBajajLook) return kSampleBajajFramesLook;
    // The remaining looks share the plain designs: with 8 of them, look 13 shows design 5.
    return look % kSamplePlainMountLooks;
}

// Plain mounts walk and stand like creatures; the UFO, the bajaj and the skate are described by their files.
bool AddMounts(std::vector<DatArchiveFile>& files, std::string& error) {
    const SampleSpriteSet& set = SampleSet(kExtension, "RIDINGS.EPF");
    DnaTable table;
    for (std::uint32_t look = 0; look < kSampleRidingDefinitions; ++look) {
        table.definitions.push_back(MakeWalkerDefinition(DrawnMountLook(look), set.poses, set.palettes, false));
        // Replaces the palette that was derived from the drawn look, so that mounts sharing frames
        // can still differ in colour.
        table.definitions.back().palette = U16(look % set.palettes);
    }
    // The UFO and the bajaj step within their body sequences: 3 (UFO) or 4 (bajaj) frames for each facing, the
    // first standing, all of them in turn moving.
    for (const auto& [look, per_facing] : {std::pair{kSampleUfoLook, 3u}, std::pair{kSampleBajajLook, 4u}}) {
        DnaDefinition& vehicle = table.definitions[look];
        // Only the blocks are replaced; frame_base and palette stay as set above. The numbering
        // remains that of the plain mounts: 0 idles, 1 + f stands, 5 + f moves. For the bajaj,
        // facing 2 stands on frame 8 and moves through 8 to 11.
        vehicle.blocks = {Run(0, 1, 400)};
        for (std::uint32_t f = 0; f < 4; ++f) vehicle.blocks.push_back(Run(per_facing * f, 1, 1000));
        for (std::uint32_t f = 0; f < 4; ++f) vehicle.blocks.push_back(Run(per_facing * f, per_facing, 110));
    }
    // Written after the vehicles' blocks are in place, since the entry is a finished copy of the
    // table.
    if (!AddDna("RIDINGS.DNA", table, files, error)) return false;

    files.push_back({"MOUNTCOL.CFG", WriteFixedColourMounts({3, 7, 11})});
    MountSeatMap seats;
    for (std::uint16_t look = 0; look < 10; ++look) {
        // Look 6 in facing 2 gets 2 * 2 - 3 = 1 and -18 - 2 = -20.
        for (std::int32_t f = 0; f < 4; ++f) seats[look][static_cast<std::size_t>(f)] = {f * 2 - 3, -18 - look % 4};
    }
    files.push_back({"MOUNTSEAT.CFG", WriteMountSeats(seats)});
    files.push_back({"PONYFG.CFG", WritePonyForeground({kSamplePonyLook, -16})});

    // The vehicle files carry frame numbers within the whole set, unlike the blocks above, which
    // count from frame_base. Body, front and dome start 12 frames apart, four facings of three,
    // and the trail follows at 36. With 20 poses a look, these run on into the frames of the next
    // look.
    const std::uint32_t ufo_frames = kSampleUfoFramesLook * set.poses;
    UfoMountConfig ufo;
    ufo.look = kSampleUfoLook;
    ufo.palette = 1;
    ufo.body_first_frame = ufo_frames;
    ufo.front_first_frame = ufo_frames + 12;
    ufo.dome_first_frame = ufo_frames + 24;
    ufo.trail_frame = ufo_frames + 36;
    ufo.cockpit = {-12, -30, 24, 16};
    ufo.scale = 0.75f;
    ufo.seat_heights = {2, 0, 2, 0};  // the rider's upper body fills the cockpit
    ufo.effect_first_frame = kSampleUfoEffectLook * set.poses;
    ufo.effect_palette = 2;
    ufo.trail_palette = 3;
    // Both files are written from the same struct, so its fields must be complete before the first
    // of the two calls.
    files.push_back({"UFO.CFG", WriteUfoMountConfig(ufo)});
    files.push_back({"UFOFX.CFG", WriteUfoEffectConfig(ufo)});

    BajajMountConfig bajaj;
    bajaj.look = kSampleBajajLook;
    bajaj.palette = 4;
    bajaj.body_first_frame = kSampleBajajFramesLook * set.poses;
    // The bajaj has four frames per facing, so its parts start 16 frames apart, and the exhaust
    // comes after body and front.
    bajaj.front_first_frame = bajaj.body_first_frame + 16;
    bajaj.exhaust_frame = bajaj.body_first_frame + 32;
    bajaj.scale = 0.8f;
    for (std::int32_t f = 0; f < 4; ++f) {
        bajaj.cabins[static_cast<std::size_t>(f)] = {-20 + f, -40, 40, 30};
        bajaj.seats[static_cast<std::size_t>(f)] = {f - 2, -14};
        // The exhaust changes sides with the facing: x is -18 for facings 0 and 2 and 18 for 1 and
        // 3.
        bajaj.exhausts[static_cast<std::size_t>(f)] = {f % 2 ? 18 : -18, -4};
    }
    files.push_back({"BAJAJ.CFG", WriteBajajMountConfig(bajaj)});

    SkateMountConfig skate;
    skate.look = kSampleSkateLook;
    skate.palette = 5;
    skate.foot_offsets = {-6, -4, -6, -4};
    files.push_back({"SKATE.CFG", WriteSkateMountConfig(skate)});
    return true;
}

// Fills three parallel lists with one value per outfit, so they must grow together. Outfits beyond
// the drawn looks reuse frames: with 30 looks of 16 poses, outfit 34 starts at frame 4 * 16 = 64.
bool AddRiderIndex(std::vector<DatArchiveFile>& files, std::string& error) {
    const SampleSpriteSet& set = SampleSet(kExtension, "RIDER.EPF");
    RiderOutfitIndex outfits;
    for (std::uint32_t outfit = 0; outfit < kSampleRiderOutfits; ++outfit) {
        outfits.first_frames.push_back(std::uint64_t{outfit % set.looks} * set.poses);
        outfits.palettes.push_back(outfit % set.palettes);
        outfits.flags.push_back(static_cast<std::uint8_t>(outfit % 2));
    }
    DatArchiveFile file{"RIDER.IDX", {}};
    if (!WriteRiderOutfitIndex(outfits, file.bytes, error)) return false;
    files.push_back(std::move(file));
    return true;
}

// Adds the tables that refer to the extension's sprite sets, stopping at the first step that
// fails. BuildSampleArchive has added the sets' frames and palettes before this.
bool AddExtensionTables(std::vector<DatArchiveFile>& files, std::string& error) {
    if (!AddWeaponMotions(files, error)) return false;
    AddBowAdapter(files);
    if (!AddCostumes(files, error)) return false;
    AddGhost(files);
    return AddMounts(files, error) && AddRiderIndex(files, error);
}

// Mantles and crowns: every look of the package's slot names one of its drawn models, in turn.
bool MakeLookPackage(const SampleHdPackage& package, std::uint8_t slot, int letter, HdSampleShape shape,
                     std::vector<DatArchiveFile>& files, std::string& error) {
    std::vector<HdLookRecord> looks;
    for (std::uint32_t look = 0; look < package.looks; ++look) {
        // The last value is the model's number, which also names its file below; taking it modulo
        // the model count keeps each look on a model that the second loop writes. A package with
        // looks therefore needs at least one model.
        looks.push_back({slot, static_cast<std::uint8_t>(letter), 1, look, look % package.models});
    }
    files.push_back({"LOOKS.BIN", WriteHdLooks(looks)});
    for (std::uint32_t model = 0; model < package.models; ++model) {
        std::vector<std::uint8_t> bytes;
        // The last value is true for every fourth model: 3, 7, 11 and so on.
        if (!MakeSampleHdModel({shape, model, model % 4 == 3}, bytes, error)) return false;
        files.push_back({HdModelFileName(letter, model), std::move(bytes)});
    }
    return true;
}

// The head study: its looks split evenly over the face, hair, crown and expression-face categories, each look
// drawn by a model of its own (the first letter, numbered in the order of the looks).
bool MakeHeadStudyPackage(const SampleHdPackage& package, std::vector<DatArchiveFile>& files, std::string& error) {
    constexpr HdSampleShape kShapes[kSampleHeadStudyCategories] = {HdSampleShape::Face, HdSampleShape::Hair,
                                                                   HdSampleShape::Hair, HdSampleShape::Expression};
    const std::uint32_t per_category = package.looks / kSampleHeadStudyCategories;
    std::vector<HdLookRecord> looks;
    for (std::uint32_t model = 0; model < package.models; ++model) {
        // With 40 looks in four categories there are 10 to each, so model 23 is look 3 of category
        // 2. There must be no more models than the categories cover, or the index would leave
        // kShapes.
        const std::uint32_t category = model / per_category;
        looks.push_back({static_cast<std::uint8_t>(category), 0, 1, model % per_category, model});
        std::vector<std::uint8_t> bytes;
        if (!MakeSampleHdModel({kShapes[category], model, false}, bytes, error)) return false;
        files.push_back({HdModelFileName(0, model), std::move(bytes)});
    }
    files.push_back({"LOOKS.BIN", WriteHdLooks(looks)});
    return true;
}

// The top of the classic head of face 0 standing in each facing, in frame coordinates: the middle of its top
// rows, as the client finds a head's anchor.
std::array<HdPoint, 4> ClassicHeadTops() {
    const SampleSpriteSet& heads = SampleSet(kExtension, "HEAD.EPF");
    std::array<HdPoint, 4> tops{};
    for (std::uint32_t d = 0; d < 4; ++d) {
        // Poses come in threes per facing, the first of them standing, hence 3 * d.
        const EpfFrameSpec frame = DrawSampleFrame(heads, 0, 3 * d);
        const int width = frame.right - frame.left;
        // A top of -1 means that no drawn pixel has been met yet. least and most start beyond
        // either end, so the first pixel sets both.
        int top = -1, least = width, most = -1;
        for (std::size_t at = 0; at < frame.indices.size(); ++at) {
            const int row = static_cast<int>(at) / width, column = static_cast<int>(at) % width;
            // The pixels are scanned row by row, so the first drawn one fixes the top row; after
            // that, only this row and the three below it count towards the middle.
            if (frame.indices[at] == 0 || (top >= 0 && row >= top + 4)) continue;
            if (top < 0) top = row;
            least = std::min(least, column), most = std::max(most, column);
        }
        // Adding the frame's offsets turns positions in the cropped picture into frame
        // coordinates. Columns 10 to 17 with a left of 5 give 13.5 + 5 = 18.5; the division is
        // done in floating point to keep the half.
        tops[d] = {static_cast<float>(least + most) / 2.0f + frame.left, static_cast<float>(top + frame.top)};
    }
    return tops;
}

// Chooses a package's builder by archive name. A name that matches none of the tests ends in the
// last line as a hair package, so a new kind of package needs its own branch before it.
bool BuildHdPackage(const SampleHdPackage& package, std::vector<DatArchiveFile>& files, std::string& error) {
    if (package.archive == "HDCharacters.dat") {
        HdSamplePackageOptions options;
        options.body_looks = package.body_looks;
        options.body_aliases.assign(package.body_aliases.begin(), package.body_aliases.end());
        options.classic_head_tops = ClassicHeadTops();
        // The mount frames follow the layout of the classic RIDINGS set, so the frame numbers in
        // RIDINGS.DNA fit them too; only the drawing function and the entry names differ.
        return MakeSampleHdPackage(options, files, error) &&
               AddSpriteFrames(SampleSet(kExtension, "RIDINGS.EPF"), kSampleHdMountFrames, kSampleHdMountPalettes,
                               DrawSampleHdMountFrame, files, error);
    }
    if (package.archive == kSampleHeadStudyArchive) return MakeHeadStudyPackage(package, files, error);
    if (package.archive == "Mantle.dat") return MakeLookPackage(package, 0, 1, HdSampleShape::Mantle, files, error);
    return MakeLookPackage(package, 2, 4, HdSampleShape::Hair, files, error);
}

}  // namespace

// Lists the names in a fixed order: the required archives, the map extension, the extension, then
// the HD packages.
std::vector<std::string_view> SampleArchiveNames() {
    std::vector<std::string_view> names(std::begin(kRequiredArchives), std::end(kRequiredArchives));
    names.push_back("MapExt.dat");
    names.push_back(kExtension);
    for (const SampleHdPackage& package : kSampleHdPackages) names.push_back(package.archive);
    return names;
}

// Only the required archives go into the data folder; any other name, even one that no archive
// has, is placed in its parent.
SampleFolder SampleArchiveFolder(std::string_view archive) {
    const auto required = std::find(std::begin(kRequiredArchives), std::end(kRequiredArchives), archive);
    return required != std::end(kRequiredArchives) ? SampleFolder::Data : SampleFolder::Parent;
}

// Each effect's frames are drawn in one of the set's palettes, the effect's number modulo the palette count.
std::vector<std::uint8_t> MakeEffectFramePalettes() {
    const SampleSpriteSet& set = SampleSet("efx.dat", "EFFECT.EPF");
    std::vector<std::uint32_t> palettes;
    for (std::uint64_t frame = 0; frame < set.Frames(); ++frame) {
        // Dividing by the poses gives the frame's look: with 6 poses and 4 palettes, frame 32
        // belongs to look 5 and takes palette 1.
        palettes.push_back(static_cast<std::uint32_t>((frame / set.poses) % set.palettes));
    }
    return WriteEffectFramePalettes(palettes);
}

// Replaces the contents of files with the entries of the named archive. The steps for one archive
// add up, so their order here is the order of its entries.
bool BuildSampleArchive(std::string_view archive, std::vector<DatArchiveFile>& files, std::string& error) {
    files.clear();
    for (const SampleHdPackage& package : kSampleHdPackages) {
        // HD packages are complete in themselves and pass by the sprite sets, interface files and
        // tables below.
        if (package.archive == archive) return BuildHdPackage(package, files, error);
    }
    if (archive == "Xint.dat") {
        IndexedPicture frame;
        Palette palette;
        MakeSampleInterfaceFrame(frame, palette);
        if (!WriteInterfaceFrameFiles(frame, palette, files, error)) return false;
    }
    for (const SampleSpriteSet& set : kSampleSpriteSets) {
        if (set.archive == archive && !AddSpriteSet(set, files, error)) return false;
    }
    if (!AddSampleInterfaceFiles(archive, files, error)) return false;
    // Holds the result of the table steps until the check after the music. The names tested are
    // distinct, so at most one step sets it and a failure cannot be overwritten by a later
    // success.
    bool ok = true;
    if (archive == "Tile.dat") files.push_back({"SOBJ.TBL", MakeSampleStaticObjects(false)});
    if (archive == "MapExt.dat") {
        files.push_back({"SOBJ.TBL", MakeSampleStaticObjects(true)});
        files.push_back({"MAPEXT.IDX", MakeSampleMapExtensionIndex()});
    }
    if (archive == "char.dat") ok = AddDrawOrder(files, error);
    if (archive == "mon.dat") ok = AddCreatureTable(files, error);
    if (archive == "efx.dat") {
        files.push_back({"EFFECT.TBL", MakeEffectTable()});
        files.push_back({"EFFECT.FRM", MakeEffectFramePalettes()});
    }
    if (archive == kExtension) ok = AddExtensionTables(files, error);
    if (archive == "snd.dat") {
        for (const SampleSound& sound : SampleSounds()) {
            files.push_back({EntryName("%03u.wav", sound.id), MakeSoundEffectWav(sound.id, sound.duration_ms)});
        }
    }
    for (const SampleMusic& music : kSampleMusic) {
        // Music is matched by each piece's own archive field, so an archive can hold several
        // pieces.
        if (music.archive == archive) {
            files.push_back({EntryName("%08u.mp3", music.id), MakeMusicWav(music.id, music.seconds)});
        }
    }
    if (!ok) return false;
    // A name that matches none of the tests leaves the list empty, which is how an unknown archive
    // is noticed.
    if (files.empty()) {
        error = "the sample data has no archive " + std::string(archive);
        return false;
    }
    return true;
}
