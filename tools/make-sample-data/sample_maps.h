// The map side of the sample install: the static objects of Tile.dat and MapExt.dat, the map-extension index, and
// the maps themselves, laid out as small towns of paving, grass, water, trees and houses.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "tools/make-sample-data/sample_contents.h"

// SOBJ.TBL of Tile.dat, or of MapExt.dat with `extension`.
std::vector<std::uint8_t> MakeSampleStaticObjects(bool extension);

// MAPEXT.IDX: extension tile numbers from the base TILE frame count on, extension object numbers above the base
// object count.
std::vector<std::uint8_t> MakeSampleMapExtensionIndex();

// The cells of a sample map, row by row.
std::vector<MapCell> MakeSampleMapCells(const SampleMap& map);
