// What the uninstaller decides by rule, on every system: which names in the user's temporary folder are its own (only
// the shapes that it, or an earlier version, gave its worker's copy there; the user's own files stay, whatever they
// begin with), and how it tells what keeps an install folder it could not remove and why a name stays.
#include <gtest/gtest.h>

#include <cerrno>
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

// Each cause is told as what it is, word for word; only a game that runs is asked to close.
TEST(FolderKeptText, TellsEachCauseAsWhatItIs) {
    const std::string folder = "/games/Tavri Classic";
    const FolderKept stuck{FolderKeptBy::Name, folder + "/logs/performance.log", WhyItStays(EACCES, false)};
    struct Case {
        FolderKept kept;
        std::string text;
    } cases[] = {
        {{FolderKeptBy::Game, "", ""},
         "Folder instalasi tidak dapat dihapus. Tutup Tavri Classic lalu coba lagi.\n\n" + folder},
        {stuck,
         "Tavri Classic belum terhapus seluruhnya.\n\nIsi folder instalasi tidak dapat dihapus: tidak ada izin untuk "
         "menghapusnya.\n" +
             folder + "/logs/performance.log\n\nAtasi hal itu, lalu jalankan uninstaller lagi."},
        {{FolderKeptBy::MountPoint, folder + "/maps", ""},
         "Folder instalasi tidak dapat dihapus karena ada mount point (drive atau folder lain yang dipasang) di:\n" +
             folder + "/maps\n\nLepaskan mount tersebut lalu jalankan uninstaller lagi."},
        {{FolderKeptBy::FolderAround, "", ""},
         "Tavri Classic berhasil dihapus dari komputer.\n\nFolder instalasi yang sudah kosong tetap ada karena folder "
         "di "
         "atasnya tidak dapat ditulis:\n" +
             folder + "\n\nFolder kosong itu dapat dihapus oleh pemilik folder di atasnya."},
        {{FolderKeptBy::Program, "C:\\Windows\\system32\\cmd.exe", ""},
         "Folder instalasi tidak dapat dihapus karena sedang dipakai oleh program lain:\nC:\\Windows\\system32\\cmd.exe"
         "\n\nTutup program itu lalu jalankan uninstaller lagi."},
        {{FolderKeptBy::Program, "", ""},
         "Folder instalasi tidak dapat dihapus karena sedang dibuka oleh program lain:\n" + folder +
             "\n\nTutup program yang membuka folder itu lalu jalankan uninstaller lagi."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderKeptText(c.kept, folder), c.text) << static_cast<int>(c.kept.by) << " " << c.kept.what;
    }
}

// Why a name stays, as the system told it: the same words for the same cause on every system.
TEST(WhyItStays, TellsTheSystemsReasonInThePlayersWords) {
    struct Case {
        int error;
        bool held;
        std::string why;
    } cases[] = {
        {EACCES, false, "tidak ada izin untuk menghapusnya."},
        {EPERM, false, "tidak ada izin untuk menghapusnya."},
        {EROFS, false, "tempatnya hanya dapat dibaca (read-only)."},
        {EBUSY, false, "sedang dipakai oleh program lain atau oleh sistem."},
        {ETXTBSY, false, "sedang dipakai oleh program lain atau oleh sistem."},
        {EACCES, true, "sedang dipakai oleh program lain atau oleh sistem."},  // Windows: a handle without sharing
        {EIO, false, "kode sistem " + std::to_string(EIO) + "."},
    };
    for (const Case& c : cases) EXPECT_EQ(WhyItStays(c.error, c.held), c.why) << c.error << " " << c.held;
}

}  // namespace
