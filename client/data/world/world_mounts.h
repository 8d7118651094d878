// The special mounts and the RIDINGS set as the world view holds them, for the scene and the look checks.
#pragma once

#include <cstdint>

struct WorldView;

// True when that mount is configured and the look, taken as 16 bits as the server's look fields are, is its look.
bool IsUfoMountLook(const WorldView& world, std::uint32_t look);
bool IsBajajMountLook(const WorldView& world, std::uint32_t look);
bool IsSkateMountLook(const WorldView& world, std::uint32_t look);
// The UFO look when configured, else 0xFFFF.
std::uint16_t GetUfoMountLook(const WorldView& world);
// Number of RIDINGS.DNA definitions.
std::uint64_t GetRidingDefinitionCount(const WorldView& world);
