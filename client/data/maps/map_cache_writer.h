// Writing the map cache off the frame thread. Compressing a whole map at level 9 takes a large part of a second on
// a 500 x 500 map, far longer than a frame, so the client hands a copy of the finished grid to a background writer
// of its own, which writes the file exactly as SaveMapCache does.
#pragma once

#include <cstdint>
#include <filesystem>

#include "client/data/archives/background_writer.h"
#include "client/data/maps/map_grid.h"

// Its own writer, so that other files never wait behind a compression.
struct MapCacheWriter : BackgroundWriter {};

// Copies the complete grid and queues its save to `path`; returns at once with the save's ticket (never 0).
std::uint64_t QueueMapCacheSave(MapCacheWriter& writer, const MapGrid& grid, const std::filesystem::path& path);
