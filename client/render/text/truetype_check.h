// stb_truetype trusts its font: it takes no length and follows every offset and count it reads. Before the damage
// font is baked, this check walks exactly the bytes that baking will read (the table directory, the character map
// lookups, the metrics and the outlines of the baked characters, compound outlines included) and refuses a font
// whose offsets or counts lead outside the file or into the paths stb_truetype does not handle.
#pragma once

#include <cstdint>
#include <span>

// True when baking the characters first .. first + count - 1 reads only inside `font`. Only TrueType outlines
// (a glyf table) are accepted.
bool IsTrueTypeSafeToBake(std::span<const std::uint8_t> font, std::uint32_t first_char, std::uint32_t count);
