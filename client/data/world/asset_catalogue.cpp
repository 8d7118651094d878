/*
 * Reads one data folder into the world view and stops at the first step that fails, leaving its
 * text in `error`. The classic archives come first, since the extension archive replaces character
 * parts and the emote bank on top of them and is checked against their counts. Helpers either fill
 * the world view directly or, where a replacement has to pass checks first, fill a local slot and
 * move it in. A missing optional file or entry counts as success, a present but bad one as
 * failure. The summary comes last and stays blank after a failure.
 */
#include "client/data/world/asset_catalogue.h"

#include <SDL.h>

#include <array>
#include <system_error>

#include "client/data/archives/data_folder_parent.h"
#include "client/data/archives/file_name_case.h"
#include "client/data/characters/draw_order_table.h"
#include "client/data/characters/mount_config.h"
#include "client/data/maps/map_file.h"
#include "client/data/sprites/sprite_set.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kEquipmentPoses = 20;
// An exclusive limit, unlike kMaxBodyLooks: 9999 looks pass and 10000 are refused.
constexpr std::uint64_t kMaxEquipmentLooks = 10000;
constexpr std::uint64_t kBodyPosesPerLook = 104;
// An inclusive limit: a BODY set of exactly 65535 looks still passes.
constexpr std::uint64_t kMaxBodyLooks = 65535;
// The loose ghost picture's width must divide by this; its height is free.
constexpr std::uint32_t kGhostFrames = 8;
// Eight frames of a character's size side by side take a few hundred KiB; a larger file is refused unread.
constexpr std::uint64_t kGhostBitmapMaxBytes = 16u << 20;

// With an error code the test does not throw: a path that cannot be examined counts as absent, and
// the load goes on as it would without the file.
bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(ResolveFileNameCase(path), ec);
}

// An archive's entry that must be there; an empty result carries the read's text.
bool ReadRequired(const DatArchive& archive, const std::string& name, std::vector<std::uint8_t>& bytes,
                  std::string& error) {
    bytes = ReadDatEntry(archive, name, error);
    return !bytes.empty();
}

// An entry whose parser judges a missing or empty file itself: no bytes go to it, with its own message.
std::vector<std::uint8_t> ReadOrEmpty(const DatArchive& archive, const std::string& name) {
    std::string ignored;
    return ReadDatEntry(archive, name, ignored);
}

// Fills `slot` in place. A caller that must check a replacement before giving up the current part
// passes a local slot and moves it in afterwards.
bool LoadPartSlot(const DatArchive& archive, const std::string& base, CharacterPartSlot& slot, std::string& error) {
    return LoadSpriteSet(archive, base, slot.bank, error, &slot.poses_per_look, &slot.look_count, &slot.table);
}

// Step 1: what a load always starts from, so that nothing of an earlier load survives where this one finds
// nothing. Banks and tables that every load reads again are replaced as it goes.
void ResetAssets(WorldView& world) {
    // Texture keys hold frame, phase, shift and palette but nothing about the bank's contents, so
    // a texture kept across a reload would be found again under the same key and show the old
    // picture.
    ReleaseWorldTextures(world);
    // Stays at zero until the load's last step, so a load that fails leaves no counts of an
    // earlier one.
    world.asset_summary = AssetSummary{};
    // The classic equipment archive supplies no bow, so nothing would overwrite an earlier bow
    // when the extension is gone; sword, spear, shield and fan are read again by LoadEquipment.
    GetCharacterPart(world, CharacterPart::Bow) = CharacterPartSlot{};
    world.bow_eligibility.clear();
    world.weapon_motion_bank = SpriteBank{};
    world.weapon_motion_table = DnaTable{};
    world.bow_body_bank = SpriteBank{};
    world.bow_body_table = CharacterPartTable{};
    world.bow_grip_offsets = BowGripOffsets{};
    world.costume_effect_bank = SpriteBank{};
    world.costume_effect_table = DnaTable{};
    world.costume_hands.clear();
    world.pony_foreground = PonyForeground{};
    world.mount_seats.clear();
    world.fixed_colour_mounts = FixedColourMounts{};
    // Also the extension's armour, mount and rider sets: a reload without the extension archive would otherwise
    // keep drawing them over bodies and mounts they no longer belong to.
    world.armor_table = ArmorAnimationTable{};
    world.armor_bank = SpriteBank{};
    world.mount_table = DnaTable{};
    world.mount_bank = SpriteBank{};
    world.rider_bank = SpriteBank{};
}

// Has to run before LoadMapExtension, which passes this bank's frame count and this table's object
// count on to the index loader.
bool LoadTiles(WorldView& world, const fs::path& data_folder, std::string& error) {
    DatArchive tiles;
    if (!OpenDatArchive(tiles, data_folder / "Tile.dat", error)) return false;
    if (!LoadSpriteSet(tiles, "TILE", world.tile_bank, error)) return false;
    if (!LoadSpriteSet(tiles, "TILEC", world.object_tile_bank, error)) return false;
    std::vector<std::uint8_t> objects;
    if (!ReadRequired(tiles, "SOBJ.TBL", objects, error)) return false;
    return ParseStaticObjectTable(objects, world.static_objects, error);
}

// Clears its four targets before looking for the file, so a folder without MapExt.dat ends with an
// empty extension and success instead of the tiles of the folder loaded before.
bool LoadMapExtension(WorldView& world, const fs::path& parent, std::string& error) {
    world.map_extension_index = MapExtensionIndex{};
    world.extension_tile_bank = SpriteBank{};
    world.extension_object_tile_bank = SpriteBank{};
    world.extension_static_objects = StaticObjectTable{};
    const fs::path path = parent / "MapExt.dat";
    if (!FileExists(path)) return true;

    DatArchive extension;
    if (!OpenDatArchive(extension, path, error)) return false;
    if (!LoadSpriteSet(extension, "TILE", world.extension_tile_bank, error)) return false;
    if (!LoadSpriteSet(extension, "TILEC", world.extension_object_tile_bank, error)) return false;
    if (!ParseStaticObjectTable(ReadOrEmpty(extension, "SOBJ.TBL"), world.extension_static_objects, error)) {
        return false;
    }
    // Comes after both the classic and the extension sets, because the index loader is given the
    // tile and object counts of each.
    if (!LoadMapExtensionIndex(world.map_extension_index, ReadOrEmpty(extension, "MAPEXT.IDX"),
                               GetBankFrameCount(world.tile_bank), GetStaticObjectCount(world.static_objects),
                               GetBankFrameCount(world.extension_tile_bank),
                               GetStaticObjectCount(world.extension_static_objects), error)) {
        return false;
    }
    // Each object's tiles are frame numbers in the extension's own object bank. With 100 frames,
    // tile 99 passes and tile 100 fails the load here, so a bad number is not left for later users
    // of the table.
    const std::uint64_t frames = GetBankFrameCount(world.extension_object_tile_bank);
    for (const StaticObject& object : world.extension_static_objects.objects) {
        for (std::uint16_t tile : object.tiles) {
            if (tile >= frames) {
                error = "Map extension object frame out of bounds.";
                return false;
            }
        }
    }
    return true;
}

// An empty or nonexistent path falls back to the blank map; a file that exists but cannot be
// loaded fails the load instead of being replaced by the blank map.
bool LoadStartupMap(WorldView& world, const fs::path& startup_map, std::string& error) {
    std::error_code ec;
    if (!startup_map.empty() && fs::exists(startup_map, ec)) return LoadMapFile(world.map_grid, startup_map, error);
    return MakeBlankStartupMap(world.map_grid, error);
}

// Body and Head loaded here are the classic sets; LoadExtensionArchive may replace both later, so
// what depends on the final body look count has to wait until then.
bool LoadCharacterData(WorldView& world, const fs::path& character_data, std::string& error) {
    DatArchive archive;
    if (!OpenDatArchive(archive, character_data, error)) return false;
    if (!LoadPartSlot(archive, "BODY", GetCharacterPart(world, CharacterPart::Body), error)) return false;
    if (!LoadPartSlot(archive, "Head", GetCharacterPart(world, CharacterPart::Head), error)) return false;
    // The two null pointers stand for the poses per look and the look count, which are not kept
    // for this bank.
    if (!LoadSpriteSet(archive, "HEADSP", world.head_special_bank, error, nullptr, nullptr,
                       &world.head_special_table)) {
        return false;
    }
    return ParseDrawOrderTable(ReadOrEmpty(archive, "DRWORDER.TBL"), world.draw_order, error);
}

// The look counts read here become the lower limits in LoadEquipmentExtensions, so this has to run
// before the extension archive is opened.
bool LoadEquipment(WorldView& world, const fs::path& data_folder, std::string& error) {
    DatArchive archive;
    if (!OpenDatArchive(archive, data_folder / "char.dat", error)) return false;
    const std::pair<const char*, CharacterPart> sets[] = {{"sword", CharacterPart::Sword},
                                                          {"SPEAR", CharacterPart::Spear},
                                                          {"shield", CharacterPart::Shield},
                                                          {"FAN", CharacterPart::Fan}};
    for (const auto& [base, part] : sets) {
        if (!LoadPartSlot(archive, base, GetCharacterPart(world, part), error)) return false;
    }
    return LoadEpfPalBank(archive, "DEADSIGN.EPF", "GHOST.PAL", world.dead_sign_bank, error);
}

// Step 9: an extension weapon set replaces the classic one only whole, with every classic look kept and the
// twenty equipment poses of each.
bool LoadEquipmentExtensions(WorldView& world, const DatArchive& archive, std::string& error) {
    // Shield is not among these sets, so the classic shields stay whatever the extension holds.
    // Bow has no classic set; its lower limit comes from the slot that ResetAssets left.
    const std::pair<const char*, CharacterPart> sets[] = {{"SWORD", CharacterPart::Sword},
                                                          {"SPEAR", CharacterPart::Spear},
                                                          {"BOW", CharacterPart::Bow},
                                                          {"FAN", CharacterPart::Fan}};
    for (const auto& [base, part] : sets) {
        const std::string name = base;
        // Counts how many of the three entries are there: 0 keeps the current set, 3 loads the new
        // one, and 1 or 2 end the load with an error, since a bank without its table or palettes
        // is no usable set.
        const int present = HasDatEntry(archive, name + ".EPF") + HasDatEntry(archive, name + ".PAL") +
                            HasDatEntry(archive, name + ".TBL");
        if (present == 0) continue;
        if (present != 3) {
            error = name + " extension requires EPF, PAL and TBL together.";
            return false;
        }
        CharacterPartSlot& slot = GetCharacterPart(world, part);
        // Loaded beside the current slot, because the check below needs the old look count and a
        // refused set must not have overwritten the classic one.
        CharacterPartSlot loaded;
        if (!LoadPartSlot(archive, name, loaded, error)) return false;
        // With 50 classic looks, an extension of 49 is refused, since a character wearing the last
        // classic look would have no frames; 50 to 9999 pass, provided each look has exactly 20
        // poses.
        if (loaded.poses_per_look != kEquipmentPoses || loaded.look_count < slot.look_count ||
            loaded.look_count >= kMaxEquipmentLooks) {
            error = name + " extension must retain original looks and twenty equipment poses.";
            return false;
        }
        slot = std::move(loaded);
    }
    return true;
}

// BOWBODY.EPF decides for the whole group: without it, BOWNAT.CFG and BOWGRIP.CFG are not read
// even when they are there, and the values set by ResetAssets stand.
bool LoadBowAdapter(WorldView& world, const DatArchive& archive, std::string& error) {
    if (!HasDatEntry(archive, "BOWBODY.EPF")) return true;
    std::uint64_t looks = 0;
    if (!LoadBowBodySet(archive, world.bow_body_bank, world.bow_body_table, looks, error)) return false;
    // Eligibility is optional and is parsed against the look count the bow body set has just
    // returned, so the set has to be loaded first.
    if (HasDatEntry(archive, "BOWNAT.CFG") &&
        !ParseBowEligibility(ReadOrEmpty(archive, "BOWNAT.CFG"), looks, world.bow_eligibility, error)) {
        return false;
    }
    // Read without asking whether the entry exists: once there is a bow body, a missing
    // BOWGRIP.CFG reaches the parser as no bytes and the parser decides.
    return ParseBowGripOffsets(ReadOrEmpty(archive, "BOWGRIP.CFG"), world.bow_grip_offsets, error);
}

// `names` must be there all or none; true in `present` when they are.
bool CheckGroup(const DatArchive& archive, std::initializer_list<const char*> names, const char* incomplete,
                bool& present, std::string& error) {
    std::size_t found = 0;
    for (const char* name : names) found += HasDatEntry(archive, name) ? 1 : 0;
    // With four names, 4 found sets `present`, 0 found returns success with `present` false, and 1
    // to 3 found fail with the caller's text. Callers therefore test the result first and
    // `present` second.
    present = found == names.size();
    if (found != 0 && !present) {
        error = incomplete;
        return false;
    }
    return true;
}

// Needs the final body: the index loader gets the body's look count, so an extension BODY must
// already be in place when this runs.
bool LoadArmor(WorldView& world, const DatArchive& archive, std::string& error) {
    world.armor_table = ArmorAnimationTable{};
    world.armor_bank = SpriteBank{};
    bool present = false;
    if (!CheckGroup(archive, {"ARMA.EPF", "ARMA.DNA", "ARMA.PAL", "ARMA.IDX"},
                    "ARMA extension requires EPF, PAL, DNA and IDX together.", present, error)) {
        return false;
    }
    if (!present) return true;
    if (!LoadEpfPalBank(archive, "ARMA.EPF", "ARMA.PAL", world.armor_bank, error)) return false;
    std::vector<std::uint8_t> index, dna;
    if (!ReadRequired(archive, "ARMA.IDX", index, error) || !ReadRequired(archive, "ARMA.DNA", dna, error)) {
        return false;
    }
    return LoadArmorAnimationIndex(world.armor_table, dna, index, GetBankFrameCount(world.armor_bank),
                                   GetCharacterPart(world, CharacterPart::Body).look_count, error);
}

// Like LoadArmor, this runs after a possible BODY replacement, because its table is compared with
// the look count of the body in use.
bool LoadCostumeEffects(WorldView& world, const DatArchive& archive, std::string& error) {
    bool present = false;
    if (!CheckGroup(archive, {"HFX.EPF", "HFX.PAL", "HFX.DNA"}, "HFX extension requires EPF, PAL and DNA together.",
                    present, error)) {
        return false;
    }
    if (!present) return true;
    if (!LoadEpfPalBank(archive, "HFX.EPF", "HFX.PAL", world.costume_effect_bank, error)) return false;
    std::vector<std::uint8_t> dna;
    if (!ReadRequired(archive, "HFX.DNA", dna, error) || !ParseDnaTable(dna, world.costume_effect_table, error)) {
        return false;
    }
    // The table must hold as many definitions as the body has looks, neither fewer nor more: 300
    // looks with 299 or 301 definitions fail the load.
    if (GetDnaDefinitionCount(world.costume_effect_table) != GetCharacterPart(world, CharacterPart::Body).look_count) {
        error = "Costume effect look count differs from BODY.";
        return false;
    }
    return true;
}

// The RIDINGS entries are required, so an extension archive without them fails the whole load,
// whereas each configuration entry below may be missing.
bool LoadMounts(WorldView& world, const DatArchive& archive, std::string& error) {
    // The first two steps write into this local text so that the message can name the failing
    // asset in front of the cause; the configuration parsers write to `error` directly.
    std::string text;
    std::vector<std::uint8_t> dna;
    if (!ReadRequired(archive, "RIDINGS.DNA", dna, text) || !ParseDnaTable(dna, world.mount_table, text)) {
        error = "RIDINGS.DNA di DozurezUza.dat tidak valid: " + text;
        return false;
    }
    if (!LoadEpfPalBank(archive, "RIDINGS.EPF", "RIDINGS.PAL", world.mount_bank, text)) {
        error = "Asset mount Origin Tavri tidak valid: " + text;
        return false;
    }
    // Derived from the table and bank just read, so both must be loaded first; the parsers below
    // take their limits from it.
    const RidingLimits limits = GetRidingLimits(world.mount_table, world.mount_bank);
    // A missing entry yields true without calling the parser, leaving its target untouched. A
    // present entry goes to the parser even when it is empty, and the parser's verdict is the
    // result.
    auto optional = [&archive](const char* name, auto parse) {
        return !HasDatEntry(archive, name) || parse(ReadOrEmpty(archive, name));
    };
    // The chain stops at the first false, so `error` keeps the text of the entry that failed and
    // later entries are not read. UFO.CFG and UFOFX.CFG both write to `world.ufo`, in that order.
    return optional("MOUNTCOL.CFG",
                    [&](const std::vector<std::uint8_t>& bytes) {
                        return ParseFixedColourMounts(bytes, world.mount_table, limits.palettes,
                                                      world.fixed_colour_mounts, error);
                    }) &&
           optional("MOUNTSEAT.CFG",
                    [&](const auto& bytes) { return ParseMountSeats(bytes, limits, world.mount_seats, error); }) &&
           optional(
               "PONYFG.CFG",
               [&](const auto& bytes) { return ParsePonyForeground(bytes, limits, world.pony_foreground, error); }) &&
           optional("UFO.CFG",
                    [&](const auto& bytes) { return ParseUfoMountConfig(bytes, limits, world.ufo, error); }) &&
           optional("UFOFX.CFG",
                    [&](const auto& bytes) { return ParseUfoEffectConfig(bytes, limits, world.ufo, error); }) &&
           optional("BAJAJ.CFG",
                    [&](const auto& bytes) { return ParseBajajMountConfig(bytes, limits, world.bajaj, error); }) &&
           optional("SKATE.CFG",
                    [&](const auto& bytes) { return ParseSkateMountConfig(bytes, limits, world.skate, error); });
}

// Required like the mounts: a missing RIDER bank fails the load. The index is parsed last, since
// it takes the frame and palette counts of the bank read before it.
bool LoadRiders(WorldView& world, const DatArchive& archive, std::string& error) {
    std::string text;
    if (!LoadEpfPalBank(archive, "RIDER.EPF", "RIDER.PAL", world.rider_bank, text)) {
        error = "Aset baju penunggang tidak valid: " + text;
        return false;
    }
    return ParseRiderOutfitIndex(ReadOrEmpty(archive, "RIDER.IDX"), GetBankFrameCount(world.rider_bank),
                                 GetBankPaletteCount(world.rider_bank), world.rider_outfits, error);
}

// Steps 9 to 22: everything the client's own extension archive adds or replaces.
bool LoadExtensionArchive(WorldView& world, const fs::path& path, std::string& error) {
    DatArchive archive;
    if (!OpenDatArchive(archive, path, error)) return false;
    if (!LoadEquipmentExtensions(world, archive, error)) return false;
    // The picture entry alone decides whether weapon motion is wanted; once it is there, the
    // palette and the DNA table have to load as well.
    if (HasDatEntry(archive, "WPMOT.EPF")) {
        std::vector<std::uint8_t> dna;
        if (!LoadEpfPalBank(archive, "WPMOT.EPF", "WPMOT.PAL", world.weapon_motion_bank, error) ||
            !ParseDnaTable(ReadOrEmpty(archive, "WPMOT.DNA"), world.weapon_motion_table, error)) {
            return false;
        }
    }
    if (!LoadBowAdapter(world, archive, error)) return false;

    if (HasDatEntry(archive, "BODY.EPF")) {
        // A local slot, so that a set refused by the checks below leaves the classic body in
        // place.
        CharacterPartSlot body;
        if (!LoadPartSlot(archive, "BODY", body, error)) return false;
        // The lower limit is the fixed kCanonicalBodyLooks, not the count of the body loaded
        // before, as it is for the equipment sets.
        if (body.poses_per_look != kBodyPosesPerLook || body.look_count < kCanonicalBodyLooks ||
            body.look_count > kMaxBodyLooks) {
            error = "Classic BODY extension must retain 104 poses and valid 16-bit looks.";
            return false;
        }
        // From here on every look count taken from Body is the extension's; moving this below
        // LoadArmor would check the armour index against the classic count.
        GetCharacterPart(world, CharacterPart::Body) = std::move(body);
    }
    if (!LoadArmor(world, archive, error)) return false;
    if (HasDatEntry(archive, "HGRIP.CFG") &&
        !LoadCostumeHandOffsets(world.costume_hands, ReadOrEmpty(archive, "HGRIP.CFG"),
                                GetCharacterPart(world, CharacterPart::Body).look_count, error)) {
        return false;
    }
    if (!LoadCostumeEffects(world, archive, error)) return false;
    // An extension head set goes straight into the slot, without the look and pose checks that
    // BODY gets. It must bring its own EMOTION bank, which replaces the one LoadEmotes took from
    // Tavri.dat, so LoadEmotes has to run earlier.
    if (HasDatEntry(archive, "HEAD.EPF")) {
        if (!LoadPartSlot(archive, "HEAD", GetCharacterPart(world, CharacterPart::Head), error)) return false;
        if (!LoadEpfPalBank(archive, "EMOTION.EPF", "EMOTION.PAL", world.emote_bank, error)) return false;
    }
    // GHOST.RGBA is not optional in the way the groups above are: its parser sees a missing entry
    // as no bytes. This picture takes the place of the loose bitmap, which is not read when the
    // extension archive exists.
    if (!ParseGhostPicture(ReadOrEmpty(archive, "GHOST.RGBA"), world.ghost, error)) return false;
    if (!LoadMounts(world, archive, error)) return false;
    if (!LoadRiders(world, archive, error)) return false;
    DestroyDatArchive(archive);
    return true;
}

// Step 24: without the extension archive the ghost is a loose picture of eight frames side by side, magenta
// standing for transparent.
bool LoadGhostBitmap(WorldView& world, const fs::path& parent, std::string& error) {
    // The folder's name is resolved first and the file's name then inside the folder found, so
    // either may differ in case from the spelling here.
    const fs::path path = ResolveFileNameCase(ResolveFileNameCase(parent / "sprites") / "death_ghost.bmp");
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes, kGhostBitmapMaxBytes)) {
        // Looked at after the failed read just to word the message: a regular file above the limit
        // is reported as too large, anything else as unreadable.
        const platform::EntryInfo entry = platform::LookAtEntry(path);
        error = "Gagal memuat sprite arwah " + path.string() + ": " +
                (entry.kind == platform::EntryKind::File && entry.size > kGhostBitmapMaxBytes
                     ? "lebih dari " + std::to_string(kGhostBitmapMaxBytes) + " byte"
                     : std::string("tidak dapat dibaca"));
        return false;
    }
    // The stream reads `bytes` in place, without a copy, so the string has to live until the call
    // returns; the closing 1 makes SDL close the stream itself. The size fits an int, as the read
    // was capped at 16 MiB.
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!surface) {
        error = "Gagal memuat sprite arwah " + path.string() + ": " + SDL_GetError();
        return false;
    }
    // All eight frames must be equally wide: a 512-pixel strip gives frames of 64, while 500
    // leaves a remainder of 4 and is refused. The surface is not yet owned by the world view, so
    // it is freed here.
    if (surface->w < 1 || surface->h < 1 || surface->w % static_cast<int>(kGhostFrames) != 0) {
        SDL_FreeSurface(surface);
        error = "Sprite arwah harus berisi delapan frame horizontal yang sama besar.";
        return false;
    }
    // The key is mapped through the surface's own format, since SDL compares it with stored pixel
    // values.
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));
    // The previous picture is released after the new one has passed its checks, so a failed reload
    // keeps the old surface; after the hand-over the world view owns the new one.
    if (world.ghost_surface) SDL_FreeSurface(world.ghost_surface);
    world.ghost_surface = surface;
    // The size of the whole strip, not of one frame: the 512-pixel example stores 512.
    world.ghost.width = static_cast<std::uint32_t>(surface->w);
    world.ghost.height = static_cast<std::uint32_t>(surface->h);
    return true;
}

bool LoadCreatures(WorldView& world, const fs::path& data_folder, std::string& error) {
    DatArchive archive;
    if (!OpenDatArchive(archive, data_folder / "mon.dat", error)) return false;
    if (!LoadEpfPalBank(archive, "monster.epf", "MONSTER.PAL", world.creature_bank, error)) return false;
    std::vector<std::uint8_t> dna;
    // The table is parsed when the entry was read with content; otherwise the read's own text
    // stays in `error`.
    return ReadRequired(archive, "monster.dna", dna, error) && ParseDnaTable(dna, world.creature_table, error);
}

bool LoadItems(WorldView& world, const fs::path& data_folder, std::string& error) {
    DatArchive archive;
    return OpenDatArchive(archive, data_folder / "misc.dat", error) && LoadItemBank(archive, world.item_bank, error);
}

// The classic emotes, which an extension archive with a HEAD set replaces afterwards.
bool LoadEmotes(WorldView& world, const fs::path& data_folder, std::string& error) {
    DatArchive archive;
    return OpenDatArchive(archive, data_folder / "Tavri.dat", error) &&
           LoadEpfPalBank(archive, "emotion.epf", "EMOTION.PAL", world.emote_bank, error);
}

}  // namespace

// Reads the world view without changing it, so it may be called at any time; after extensions were
// applied it counts the replaced banks and slots, not the classic ones.
AssetSummary SummarizeWorldAssets(const WorldView& world) {
    AssetSummary summary;
    summary.map_width = GetMapGridWidth(world.map_grid);
    summary.map_height = GetMapGridHeight(world.map_grid);
    summary.tile_frames = GetBankFrameCount(world.tile_bank);
    summary.tile_palettes = GetBankPaletteCount(world.tile_bank);
    summary.object_tile_frames = GetBankFrameCount(world.object_tile_bank);
    summary.object_tile_palettes = GetBankPaletteCount(world.object_tile_bank);
    summary.static_objects = GetStaticObjectCount(world.static_objects);
    summary.extension_tile_ids = world.map_extension_index.tiles.size();
    summary.extension_object_ids = world.map_extension_index.objects.size();
    const CharacterPartSlot& body = GetCharacterPart(world, CharacterPart::Body);
    summary.body_frames = GetBankFrameCount(body.bank);
    summary.body_looks = body.look_count;
    summary.body_poses_per_look = body.poses_per_look;
    const CharacterPartSlot& head = GetCharacterPart(world, CharacterPart::Head);
    summary.head_frames = GetBankFrameCount(head.bank);
    summary.head_looks = head.look_count;
    summary.head_poses_per_look = head.poses_per_look;
    summary.monster_frames = GetBankFrameCount(world.creature_bank);
    summary.monster_palettes = GetBankPaletteCount(world.creature_bank);
    summary.monster_definitions = GetDnaDefinitionCount(world.creature_table);
    summary.item_frames = GetBankFrameCount(world.item_bank);
    summary.item_palettes = GetBankPaletteCount(world.item_bank);
    // Runs parallel to `parts` below: entry i of both must mean the same equipment, or the counts
    // land under the wrong name. A new kind needs a line in each and a larger array size.
    const std::array<std::pair<std::uint64_t*, std::uint64_t*>, 5> equipment = {{
        {&summary.sword_frames, &summary.sword_looks},
        {&summary.spear_frames, &summary.spear_looks},
        {&summary.bow_frames, &summary.bow_looks},
        {&summary.shield_frames, &summary.shield_looks},
        {&summary.fan_frames, &summary.fan_looks},
    }};
    const CharacterPart parts[] = {CharacterPart::Sword, CharacterPart::Spear, CharacterPart::Bow,
                                   CharacterPart::Shield, CharacterPart::Fan};
    for (std::size_t i = 0; i < equipment.size(); ++i) {
        const CharacterPartSlot& slot = GetCharacterPart(world, parts[i]);
        *equipment[i].first = GetBankFrameCount(slot.bank);
        *equipment[i].second = slot.look_count;
    }
    return summary;
}

bool LoadAssetCatalogue(WorldView& world, const fs::path& data_folder, const fs::path& character_data,
                        const fs::path& startup_map, std::string& error, const AssetHandOverCallback& hand_over) {
    // MapExt.dat, DozurezUza.dat and the sprites folder are looked for here, beside the data
    // folder's archives rather than among them.
    const fs::path parent = GetDataFolderParent(data_folder);
    ResetAssets(world);
    if (!LoadTiles(world, data_folder, error)) return false;
    if (!LoadMapExtension(world, parent, error)) return false;
    if (!LoadStartupMap(world, startup_map, error)) return false;
    if (!LoadCharacterData(world, character_data, error)) return false;
    if (!LoadEquipment(world, data_folder, error)) return false;
    if (!LoadEmotes(world, data_folder, error)) return false;

    const fs::path extension = parent / "DozurezUza.dat";
    // The ghost comes from exactly one source. When the extension archive exists but fails, the
    // load fails; it does not fall back to the bitmap.
    if (FileExists(extension)) {
        if (!LoadExtensionArchive(world, extension, error)) return false;
    } else if (!LoadGhostBitmap(world, parent, error)) {
        return false;
    }

    if (!LoadCreatures(world, data_folder, error)) return false;
    if (!LoadItems(world, data_folder, error)) return false;
    // Called after all assets are in place, with the cell from integer division: a map of 51 by 40
    // gives 25, 20. An empty callback is skipped, which leaves entities as they were.
    if (hand_over) {
        hand_over(world, GetMapGridWidth(world.map_grid) / 2, GetMapGridHeight(world.map_grid) / 2);
    }
    // Taken after the hand-over, which gets the world view by mutable reference, so the counts
    // describe its final state.
    world.asset_summary = SummarizeWorldAssets(world);
    return true;
}
