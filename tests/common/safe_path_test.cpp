/*
 * Checks which path texts count as relative names that stay below their starting folder, with both
 * slash kinds treated as separators on every platform.
 */
#include "common/safe_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafeRelativePath, AcceptsPlainRelativeNamesOnly) {
    struct Case {
        std::string path;
        bool safe;
    } cases[] = {
        {"data/client/Xint.dat", true},
        {"config\\server.ini", true},
        {"./a//b\\\\c", true},
        {"...", true},
        {"a/..b/c..", true},
        {"a/./b", true},
        {"...\\x", true},
        {"data\\client\\Xint.dat", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\Windows", false},
        {"\\\\server\\share\\x", false},
        {"//device/x", false},
        {"C:evil", false},
        {"c:\\evil", false},
        {"..", false},
        {"..\\x", false},
        {"a/../b", false},
        {"a\\..\\b", false},
        {"a/..", false},
        {std::string("a\0b", 3), false},
    };
    // Only a whole ".." component is refused, so "a/..b/c.." passes. The explicit length 3 keeps
    // the NUL in its case; otherwise the text would end at "a".
    for (const Case& c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
}

}  // namespace
