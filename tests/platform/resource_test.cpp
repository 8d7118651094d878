/*
 * Checks an embedded file's bytes against a literal.
 */
#include "platform/resource.h"

#include <gtest/gtest.h>

TAVRI_EMBEDDED_RESOURCE(test_blob)

namespace {

TEST(EmbeddedResource, HoldsTheFileBytesExactly) {
    platform::EmbeddedResource blob = test_blob_resource();
    // The explicit length, 5 + 3 = 8, carries the view past the zero byte.
    EXPECT_EQ(blob.Bytes(), std::string_view("Tavri\x00\xff\n", 8));
}

}  // namespace
