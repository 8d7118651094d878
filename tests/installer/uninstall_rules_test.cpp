// What the uninstaller decides by rule, on every system: which names in the user's temporary folder are its own (only
// the shapes that it, or an earlier version, gave its worker's copy there; the user's own files stay, whatever they
// begin with), and how it tells what keeps an install folder it could not remove.
#include <gtest/gtest.h>

#include <string>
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

// Each cause is told as what it is, word for word; only a cause that cannot be told asks to close the game.
TEST(FolderKeptText, TellsEachCauseAsWhatItIs) {
    const std::string folder = "/games/Tavri Classic";
    struct Case {
        FolderKeptBy kept_by;
        std::string what;
        std::string text;
    } cases[] = {
        {FolderKeptBy::Unknown, "",
         "Folder instalasi tidak dapat dihapus. Tutup Tavri Classic lalu coba lagi.\n\n" + folder},
        {FolderKeptBy::MountPoint, folder + "/maps",
         "Folder instalasi tidak dapat dihapus karena ada mount point (drive atau folder lain yang dipasang) di:\n" +
             folder + "/maps\n\nLepaskan mount tersebut lalu jalankan uninstaller lagi."},
        {FolderKeptBy::FolderAround, "",
         "Tavri Classic berhasil dihapus dari komputer.\n\nFolder instalasi yang sudah kosong tetap ada karena folder "
         "di "
         "atasnya tidak dapat ditulis:\n" +
             folder + "\n\nFolder kosong itu dapat dihapus oleh pemilik folder di atasnya."},
        {FolderKeptBy::Program, "C:\\Windows\\system32\\cmd.exe",
         "Folder instalasi tidak dapat dihapus karena sedang dipakai oleh program lain:\nC:\\Windows\\system32\\cmd.exe"
         "\n\nTutup program itu lalu jalankan uninstaller lagi."},
        {FolderKeptBy::Program, "",
         "Folder instalasi tidak dapat dihapus karena sedang dibuka oleh program lain:\n" + folder +
             "\n\nTutup program yang membuka folder itu lalu jalankan uninstaller lagi."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderKeptText(c.kept_by, folder, c.what), c.text) << static_cast<int>(c.kept_by) << " " << c.what;
    }
}

}  // namespace
