/*
 * Tells the special mounts apart by comparing a look with the records in the world view, which it
 * only reads.
 */
#include "client/data/world/world_mounts.h"

#include "client/data/world/world_view.h"

bool IsUfoMountLook(const WorldView& world, std::uint32_t look) {
    // Testing configured first keeps an unset record's look from matching. The cast drops the high
    // bits: 0x10005 is compared as 5.
    return world.ufo.configured && static_cast<std::uint16_t>(look) == world.ufo.look;
}

bool IsBajajMountLook(const WorldView& world, std::uint32_t look) {
    return world.bajaj.configured && static_cast<std::uint16_t>(look) == world.bajaj.look;
}

bool IsSkateMountLook(const WorldView& world, std::uint32_t look) {
    return world.skate.configured && static_cast<std::uint16_t>(look) == world.skate.look;
}

std::uint16_t GetUfoMountLook(const WorldView& world) {
    return world.ufo.configured ? world.ufo.look : 0xFFFF;
}

std::uint64_t GetRidingDefinitionCount(const WorldView& world) {
    return GetDnaDefinitionCount(world.mount_table);
}
