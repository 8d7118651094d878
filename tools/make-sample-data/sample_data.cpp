#include "tools/make-sample-data/sample_data.h"

#include <algorithm>
#include <cstdio>

#include "client/data/data_folder.h"
#include "client/data/effect_table.h"
#include "platform/fs.h"
#include "tools/datakit/effect_table_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/sprite_table_writer.h"
#include "tools/datakit/wav_writer.h"
#include "tools/make-sample-data/sample_contents.h"
#include "tools/make-sample-data/sample_pictures.h"

namespace fs = std::filesystem;

namespace {

// The extension archives that lie beside the data folder rather than in it.
constexpr std::string_view kParentArchives[] = {"DozurezUza.dat"};

bool AddSpriteSet(const SampleSpriteSet& set, std::vector<DatArchiveFile>& files, std::string& error) {
    std::vector<EpfFrameSpec> frames;
    frames.reserve(static_cast<std::size_t>(set.Frames()));
    for (std::uint32_t look = 0; look < set.looks; ++look) {
        for (std::uint32_t pose = 0; pose < set.poses; ++pose) frames.push_back(DrawSampleFrame(set, look, pose));
    }
    DatArchiveFile epf{std::string(set.epf), {}};
    if (!WriteEpf(set.canvas_width, set.canvas_height, frames, epf.bytes, error)) {
        error = std::string(set.epf) + ": " + error;
        return false;
    }
    std::vector<PaletteCycleRanges> ranges;
    const std::vector<Palette> palettes = MakeSamplePalettes(set, ranges);
    DatArchiveFile pal{std::string(set.pal), {}};
    if (!WritePaletteFile(palettes, ranges, pal.bytes, error)) {
        error = std::string(set.pal) + ": " + error;
        return false;
    }
    files.push_back(std::move(epf));
    files.push_back(std::move(pal));

    DatArchiveFile tbl{std::string(set.tbl), {}};
    switch (set.table) {
        case SampleTable::None:
            return true;
        case SampleTable::FramePalettes: {
            // Runs of eight frames share a palette, as tiles of one kind do.
            std::vector<std::uint16_t> frame_palettes(static_cast<std::size_t>(set.Frames()));
            for (std::size_t f = 0; f < frame_palettes.size(); ++f) {
                frame_palettes[f] = static_cast<std::uint16_t>((f / 8) % set.palettes);
            }
            tbl.bytes = WriteFramePaletteTable(frame_palettes);
            break;
        }
        case SampleTable::CharacterPart: {
            std::vector<CharacterPartRecord> records;
            for (std::uint32_t look = 0; look < set.looks; ++look) {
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

// Every effect shows six frames of its own; every fifth one loops its middle frames for as long as the server
// asks, and every third one has an in-scene lane as well.
std::vector<std::uint8_t> MakeEffectTable(const SampleSpriteSet& set) {
    EffectTable table;
    for (std::uint32_t effect = 0; effect < set.looks; ++effect) {
        EffectAnimation animation;
        animation.number = effect;
        for (std::uint32_t step = 0; step < set.poses; ++step) {
            animation.overlay_frames.push_back(
                {static_cast<std::int32_t>(effect * set.poses + step), 60 + (effect % 4) * 20, 1.0f, 0});
        }
        if (effect % 5 == 0) {
            animation.overlay_loop_start = 2;
            animation.overlay_loop_end = 4;
        }
        if (effect % 3 == 0) {
            animation.scene_frames.push_back({static_cast<std::int32_t>(effect * set.poses), 120, 0.75f, 0});
            animation.scene_frames.push_back({-1, 60, 0.0f, 0});
        }
        table.animations.push_back(std::move(animation));
    }
    return WriteEffectTable(table);
}

// One four-letter layer order per body pose: weapon and shield go behind a figure that faces away.
std::vector<std::uint8_t> MakeDrawOrderTable(std::uint32_t poses) {
    static constexpr const char* kOrders[4] = {"wsbh", "sbhw", "bhsw", "wbhs"};
    std::vector<std::uint8_t> out;
    for (std::uint32_t pose = 0; pose < poses; ++pose) {
        const char* order = kOrders[(pose % 12) / 3];
        out.insert(out.end(), order, order + 4);
        out.push_back(';');
    }
    return out;
}

std::string EntryName(const char* format, std::uint32_t id) {
    char name[16];
    std::snprintf(name, sizeof name, format, id);
    return name;
}

bool IsParentArchive(std::string_view archive) {
    return std::find(std::begin(kParentArchives), std::end(kParentArchives), archive) != std::end(kParentArchives);
}

bool WriteText(const fs::path& path, std::string_view text, std::string& error) {
    return platform::CreateFolders(path.parent_path(), &error) && platform::WriteFileAtomic(path, text, &error);
}

}  // namespace

bool BuildSampleArchive(std::string_view archive, std::vector<DatArchiveFile>& files, std::string& error) {
    files.clear();
    for (const SampleSpriteSet& set : kSampleSpriteSets) {
        if (set.archive == archive && !AddSpriteSet(set, files, error)) return false;
    }
    if (archive == "char.dat") {
        files.push_back({"DRWORDER.TBL", MakeDrawOrderTable(FindSampleSet("char.dat", "BODY.EPF")->poses)});
    }
    if (archive == "efx.dat") files.push_back({"EFFECT.TBL", MakeEffectTable(*FindSampleSet("efx.dat", "EFFECT.EPF"))});
    if (archive == "snd.dat") {
        for (const SampleSound& sound : SampleSounds()) {
            files.push_back({EntryName("%03u.wav", sound.id), MakeSoundEffectWav(sound.id, sound.duration_ms)});
        }
    }
    for (const SampleMusic& music : kSampleMusic) {
        if (music.archive == archive) {
            files.push_back({EntryName("%08u.mp3", music.id), MakeMusicWav(music.id, music.seconds)});
        }
    }
    if (files.empty()) {
        error = "the sample data has no archive " + std::string(archive);
        return false;
    }
    return true;
}

bool MakeSampleData(const fs::path& root, std::vector<SampleFile>& written, std::string& error) {
    written.clear();
    const fs::path data_folder = root / "data" / "client";
    if (!platform::CreateFolders(data_folder, &error)) return false;

    std::vector<std::string_view> archives(std::begin(kRequiredArchives), std::end(kRequiredArchives));
    archives.insert(archives.end(), std::begin(kParentArchives), std::end(kParentArchives));
    for (std::string_view archive : archives) {
        std::vector<DatArchiveFile> files;
        if (!BuildSampleArchive(archive, files, error)) return false;
        const fs::path relative = (IsParentArchive(archive) ? fs::path("data") : fs::path("data") / "client") / archive;
        std::vector<std::uint8_t> bytes;
        if (!WriteDatArchive(files, bytes, error) ||
            !platform::WriteFileAtomic(root / relative, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                       &error)) {
            error = relative.string() + ": " + error;
            return false;
        }
        written.push_back({relative, files.size(), bytes.size()});
    }

    const std::pair<fs::path, std::string_view> settings[] = {
        {fs::path("config") / "server.ini", "; the test server of tools/test-server\nhost=127.0.0.1\nport=2000\n"},
        {fs::path("config") / "window.ini", "width=968\nheight=660\n"},
    };
    for (const auto& [relative, text] : settings) {
        if (!WriteText(root / relative, text, error)) return false;
        written.push_back({relative, 0, text.size()});
    }
    return true;
}
