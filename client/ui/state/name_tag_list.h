// The names written over the map view in one frame, kept in the interface state so that the list and its strings
// keep their room from frame to frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct NameTag {
    std::uint32_t entity_id = 0;
    std::string name;
    std::uint32_t colour = 0;  // red in the least significant byte
    std::int32_t x = 0;        // horizontal centre, logical pixels
    std::int32_t y = 0;        // the y the text is drawn at
    std::int32_t width = 0;    // the name's width in the 7-pixel font at scale 1
};

struct NameTagList {
    std::vector<NameTag> tags;  // the first `count` are this frame's; the others only keep their strings
    std::size_t count = 0;
    std::string own_name;  // the own name as shown, with its title in front when titles are on
};
