/*
 * Builds a sample install on disk and then packs most of it into one asset package. Everything
 * goes through a single TreeWriter, which writes each file, appends it to the caller's list and,
 * when asked, keeps its bytes for packing. Archives, the ghost picture, the font and the settings
 * are kept this way, while maps are only written loose. The package is therefore built last, from
 * what the earlier steps collected. The first failure stops the run and leaves the files already
 * written in place.
 */
#include "tools/make-sample-data/sample_data.h"

#include "client/data/archives/asset_package.h"
#include "client/data/maps/map_file.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/map_writer.h"
#include "tools/datakit/text_stamp.h"
#include "tools/make-sample-data/sample_archives.h"
#include "tools/make-sample-data/sample_maps.h"
#include "tools/make-sample-data/sample_pictures.h"
#include "tools/pack-assets/asset_package_writer.h"

namespace fs = std::filesystem;

namespace {

// The view borrows the vector's memory, so it must not outlive or survive a change to `bytes`.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Writes one file of the tree and notes it; what goes into the package is kept as well.
struct TreeWriter {
    fs::path root;
    // Refers to the caller's own list, so after a failure it still names the files finished before
    // it.
    std::vector<SampleFile>& written;
    std::vector<AssetPackageFile> packaged;

    bool Write(const fs::path& relative, std::vector<std::uint8_t> bytes, std::uint64_t entries, bool package,
               std::string& error) {
        const fs::path path = root / relative;
        if (!platform::CreateFolders(path.parent_path(), &error) ||
            !platform::WriteFileAtomic(path, AsText(bytes), &error)) {
            error = relative.string() + ": " + error;
            return false;
        }
        // The size has to be read before the next line may move `bytes` away.
        written.push_back({relative, entries, bytes.size()});
        // generic_string() gives forward slashes on every platform, so names in the package don't
        // depend on where the tool runs.
        if (package) packaged.push_back({relative.generic_string(), std::move(bytes)});
        return true;
    }
};

// The loose death-ghost picture that stands in for GHOST.RGBA when the extension archive is missing: a 24-bit
// BMP whose pure magenta is transparent.
std::vector<std::uint8_t> MakeGhostBitmap() {
    ArgbImage picture;
    // This call also sets the width and height that size the pixel buffer below.
    const std::vector<std::uint8_t> rgba = DrawSampleGhost(picture.width, picture.height);
    picture.pixels.resize(std::size_t{picture.width} * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // Alpha is all or nothing here: only 0 becomes magenta, and any other value becomes
        // opaque. For example, RGBA 16, 32, 48, 128 gives 0xFF102030.
        picture.pixels[i] =
            p[3] == 0 ? 0xFFFF00FFu : 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    return WriteBmp24(picture);
}

bool WriteMaps(TreeWriter& tree, std::string& error) {
    for (const SampleMap& map : kSampleMaps) {
        const std::vector<MapCell> cells = MakeSampleMapCells(map);
        std::vector<std::uint8_t> raw, bytes;
        if (!WriteRawMap(map.width, map.height, cells, raw, error)) return false;
        // The raw form is always built first, since a cached map is made from it.
        if (map.cache) {
            if (!WriteMapCache(raw, 9, bytes, error)) return false;
        } else {
            bytes = std::move(raw);
        }
        if (!tree.Write(fs::path("maps") / map.file, std::move(bytes), 0, false, error)) return false;
    }
    return true;
}

}  // namespace

bool MakeSampleData(const fs::path& root, std::vector<SampleFile>& written, std::string& error) {
    written.clear();
    // Before drawing anything: a root that cannot be made fails at once.
    if (!platform::CreateFolders(root, &error)) return false;
    TreeWriter tree{root, written, {}};
    for (std::string_view archive : SampleArchiveNames()) {
        std::vector<DatArchiveFile> files;
        std::vector<std::uint8_t> bytes;
        if (!BuildSampleArchive(archive, files, error) || !WriteDatArchive(files, bytes, error)) {
            // Builder errors don't name the archive, so it is added here; tree.Write below adds
            // the path itself.
            error = std::string(archive) + ": " + error;
            return false;
        }
        const fs::path folder =
            SampleArchiveFolder(archive) == SampleFolder::Data ? fs::path("data") / "client" : fs::path("data");
        if (!tree.Write(folder / archive, std::move(bytes), files.size(), true, error)) return false;
    }
    if (!tree.Write(fs::path("data") / "sprites" / "death_ghost.bmp", MakeGhostBitmap(), 0, true, error)) return false;
    // The damage numbers' face: a copy of DejaVu Sans Bold under the name the client looks for.
    const std::span<const std::uint8_t> font = StampFontFile(StampFace::Bold);
    if (!tree.Write(fs::path("data") / "fonts" / "LilitaOne-Regular.ttf", {font.begin(), font.end()}, 0, true, error)) {
        return false;
    }

    const std::pair<const char*, std::string_view> settings[] = {
        {"server.ini", "; the loopback test server (tools/test-server --login-port 2000)\nhost=127.0.0.1\nport=2000\n"},
        {"window.ini", "width=968\nheight=660\n"},
    };
    for (const auto& [name, text] : settings) {
        if (!tree.Write(fs::path("config") / name, {text.begin(), text.end()}, 0, true, error)) return false;
    }
    if (!WriteMaps(tree, error)) return false;

    // The package carries the same data and settings, as a release ships them.
    std::vector<std::uint8_t> package;
    AssetPackSummary summary;
    if (!WriteAssetPackage(tree.packaged, AssetPackOptions{}, package, error, &summary)) {
        error = std::string(platform::kAssetPackageFileName) + ": " + error;
        return false;
    }
    // Not marked for packaging, since the package is already built; its entry count comes from the
    // writer's summary.
    return tree.Write(platform::kAssetPackageFileName, std::move(package), summary.files, false, error);
}
