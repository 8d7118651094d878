/*
 * Checks the lookups that turn nation and totem numbers into display text. Names must be distinct,
 * printable and present, and a description has to open with the name the matching lookup gives. A
 * number without a text must yield an empty view.
 */
#include "client/ui/state/world_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace {

bool IsPrintableAscii(std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

TEST(WorldTexts, EveryNameIsDistinctAndDrawableAndEachDescriptionIntroducesItsName) {
    std::set<std::string_view> names;
    for (std::int32_t nation = 1; nation <= 3; ++nation) names.insert(GetNationName(nation));
    for (std::int32_t totem = 0; totem <= 3; ++totem) names.insert(GetTotemName(totem));
    // Three nations and four totems make 7; the set drops duplicates, so a nation sharing a
    // totem's name would fail too.
    EXPECT_EQ(names.size(), 7u);
    for (const std::string_view name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(IsPrintableAscii(name)) << name;
    }
    for (std::int32_t nation = 1; nation <= 2; ++nation) {
        const std::string_view text = GetNationDescription(nation);
        EXPECT_TRUE(IsPrintableAscii(text)) << text;
        // Position 0 makes the name a prefix; a later match or npos fails.
        EXPECT_EQ(text.find(GetNationName(nation)), 0u) << text;
    }
    for (std::int32_t totem = 0; totem <= 3; ++totem) {
        const std::string_view text = GetTotemDescription(totem);
        EXPECT_TRUE(IsPrintableAscii(text)) << text;
        EXPECT_EQ(text.find(GetTotemName(totem)), 0u) << text;
    }
}

TEST(WorldTexts, NumbersOutsideTheRangesGiveNoText) {
    for (const std::int32_t value : {std::numeric_limits<std::int32_t>::min(), -1, 4, 99}) {
        EXPECT_TRUE(GetNationName(value).empty()) << value;
        EXPECT_TRUE(GetTotemName(value).empty()) << value;
        EXPECT_TRUE(GetTotemDescription(value).empty()) << value;
    }
    // Zero stands outside the loop because totem 0 has texts while nation 0 has none.
    EXPECT_TRUE(GetNationName(0).empty());
    EXPECT_TRUE(GetNationDescription(0).empty());
    EXPECT_TRUE(GetNationDescription(3).empty());  // the third nation takes no new characters
}

}  // namespace
