/*
 * Builds a real tree with files, an empty folder and symbolic links to a folder, a file and
 * nothing, removes it, and checks that the tree is gone while the link targets still stand. The
 * later steps share the same temporary folder and depend on their order: keep.txt has to survive
 * both link checks before it is removed itself.
 */
#include "platform/remove_tree.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(RemoveTree, RemovesEverythingInsideButNothingALinkPointsAt) {
    TempFolder temp;
    const fs::path outside = temp / "outside";
    temp.Write("outside/keep.txt", "keep");
    temp.Write("tree/a/b/c/deep.txt", "x");
    temp.Write("tree/top.txt", "y");
    fs::create_directories(temp / "tree" / "empty");
    fs::create_directory_symlink(outside, temp / "tree" / "a" / "folder-link");
    fs::create_symlink(outside / "keep.txt", temp / "tree" / "file-link");
    fs::create_symlink(temp / "nowhere", temp / "tree" / "dangling");

    EXPECT_TRUE(platform::RemoveTree(temp / "tree"));
    // symlink_status does not follow links, so even a dangling link left at this path would count
    // as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "tree")));
    EXPECT_EQ(TempFolder::Read(outside / "keep.txt"), "keep");

    // A link given as the tree is removed as a link.
    fs::create_directory_symlink(outside, temp / "link-to-outside");
    EXPECT_TRUE(platform::RemoveTree(temp / "link-to-outside"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link-to-outside")));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));

    // A single file, and nothing at all.
    EXPECT_TRUE(platform::RemoveTree(outside / "keep.txt"));
    EXPECT_FALSE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(platform::RemoveTree(temp / "never-was"));
    EXPECT_TRUE(platform::RemoveTree(""));
}

}  // namespace
