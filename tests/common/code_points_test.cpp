#include <gtest/gtest.h>

#include "common/utf8.h"

namespace {

TEST(Utf8, CodePointsWithReplacementForMalformedBytes) {
    EXPECT_EQ(Utf8ToUtf32("Tavri \xC3\xA9 \xF0\x9F\x98\x80"), U"Tavri \u00E9 \U0001F600");
    // A cut sequence, an overlong form and an encoded surrogate each give U+FFFD per bad byte.
    EXPECT_EQ(Utf8ToUtf32("a\xC3"), U"a\uFFFD");
    EXPECT_EQ(Utf8ToUtf32("\xC0\xAF"), U"\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToUtf32("\xED\xA0\x80z"), U"\uFFFD\uFFFD\uFFFDz");
    EXPECT_EQ(Utf8ToUtf32(""), U"");
}

}  // namespace
