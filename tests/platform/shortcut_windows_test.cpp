// Shell links as the installer makes them and the uninstaller reads them back to tell its own from another install's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/desktop.h"
#include "platform/fs.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The program and the working folder come back whole whatever the letters of the folder: in the system's code page,
// outside it (the link's own path text passes through the code page under Wine) and beyond the first plane.
TEST(WindowsShortcuts, ReadBackWithTheWholePathWhateverItsLetters) {
    const std::string names[] = {
        "Games",
        "Juegos \xc3\x91"
        "and\xc3\xba",
        "\xe6\xb8\xb8\xe6\x88\x8f",
        "Spiele \xf0\x9f\x8e\xae",
    };
    for (const std::string& name : names) {
        TempFolder dir;
        const fs::path folder = dir.path() / platform::PathFromText(name) / "Tavri Classic";
        platform::Shortcut made;
        made.target = folder / "Tavri Classic Patcher.exe";
        ASSERT_TRUE(platform::CreateFolders(folder) && platform::WriteFileAtomic(made.target, "MZ the patcher"))
            << name;
        made.working_folder = folder;
        made.icon = made.target;
        made.name = made.description = "Tavri Classic";
        const fs::path link = dir.path() / "Tavri Classic.lnk";
        std::string error;
        ASSERT_TRUE(platform::CreateShortcut(link, made, &error)) << name << ": " << error;
        platform::Shortcut read;
        ASSERT_TRUE(platform::ReadShortcut(link, read, &error)) << name << ": " << error;
        EXPECT_EQ(platform::PathText(read.target.parent_path().parent_path().filename()), name);
        EXPECT_EQ(platform::PathText(read.working_folder.parent_path().filename()), name);
        std::error_code ec;
        EXPECT_TRUE(fs::equivalent(read.target, made.target, ec)) << platform::PathText(read.target);
        EXPECT_TRUE(fs::equivalent(read.working_folder, folder, ec)) << platform::PathText(read.working_folder);
    }
}

}  // namespace
