// The names in the user's temporary folder that the uninstaller takes for its own: only the shapes that it, or an
// earlier version, gave its worker's copy there. The user's own files stay, whatever they begin with.
#include <gtest/gtest.h>

#include <string_view>

#include "installer/uninstall.h"

namespace {

TEST(WorkerLeftovers, OnlyTheShapesOfTheWorkersCopiesAreTheUninstallers) {
    struct Case {
        std::string_view name;
        TempFolderName kind;
    } cases[] = {
        {"tavri-uninstall-0123456789abcdef.exe", TempFolderName::WorkerCopy},
        {"tavri-uninstall-a1b2c3d4e5f6", TempFolderName::OldWorkerFolder},
        {"tavri-uninstall-notes.txt", TempFolderName::Other},
        {"tavri-uninstall-", TempFolderName::Other},
        {"tavri-uninstall-0123456789abcdef", TempFolderName::Other},       // a copy has its extension
        {"tavri-uninstall-0123456789abcde.exe", TempFolderName::Other},    // 15 digits
        {"tavri-uninstall-0123456789abcdef0.exe", TempFolderName::Other},  // 17
        {"tavri-uninstall-0123456789ABCDEF.exe", TempFolderName::Other},   // made in small letters
        {"tavri-uninstall-0123456789abcdeg.exe", TempFolderName::Other},   // no hex digit
        {"tavri-uninstall-a1b2c3d4e5f6.exe", TempFolderName::Other},       // an old folder has no extension
        {"tavri-uninstall-a1b2c3", TempFolderName::Other},                 // the user's, not 12 digits
        {"tavri-uninstall-a1b2c3d4e5f6-backup", TempFolderName::Other},
        {"my-tavri-uninstall-0123456789abcdef.exe", TempFolderName::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfTempFolderName(c.name), c.kind) << c.name;

    struct Inside {
        std::string_view name;
        bool copy;
    } inside[] = {
        {"TavriClassicUninstall-5812", true},
        {"TavriClassicUninstall-5812.exe", true},
        {"TavriClassicUninstall-", false},
        {"TavriClassicUninstall-.exe", false},
        {"TavriClassicUninstall-58x2", false},
        {"TavriClassicUninstall-notes.txt", false},
        {"TavriClassicUninstall-12345678901", false},
        {"notes.txt", false},
    };
    for (const Inside& c : inside) EXPECT_EQ(IsOldWorkerCopyName(c.name), c.copy) << c.name;
}

}  // namespace
