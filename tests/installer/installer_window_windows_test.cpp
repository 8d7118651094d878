// The installer's window on Windows: what the player types into the folder field, whatever its letters.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/widgets/widget_window.h"
#include "installer/installer_window.h"
#include "installer/payload_writer.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The program's current folder, for the life of the object.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(old_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path old_;
};

// A relative folder typed into the field is taken from the current folder with its letters whole, also those outside
// the system's code page; one that ends in a blank, which Windows would make under a shorter name, is told as such.
// The payload lacks its version file, so that every install stops before anything is written.
TEST(WindowsInstallerWindow, ARelativeFolderKeepsItsLettersAndATrailingBlankIsTold) {
    TempFolder dir;
    InFolder here(dir.path());
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    ScopedEnv render("SDL_RENDER_DRIVER", "software");
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "yes");
    using platform::FileNameOf;
    using platform::ProgramFile;
    const std::vector<PayloadEntry> entries = {
        {std::string(FileNameOf(ProgramFile::Client)), {}, "MZ client"},
        {std::string(FileNameOf(ProgramFile::Patcher)), {}, "MZ patcher"},
        {"Tavri.tca", {}, "package"},
        {std::string(FileNameOf(ProgramFile::Uninstaller)), {}, "MZ uninstaller"},
    };
    std::string error;
    ASSERT_TRUE(WriteInstaller(platform::ExecutablePath(), entries, dir / "setup.exe", error)) << error;
    ASSERT_TRUE(widgets::StartVideo(error)) << error;
    InstallerWindow w;
    ASSERT_TRUE(CreateInstallerWindow(w, true, error)) << error;
    w.installer_path = dir / "setup.exe";
    const std::string here_text = platform::PathText(dir.path());
    const std::string no_version = "Verifikasi hasil instalasi gagal: runtime tidak lengkap. Tidak ada: Tavri.version";
    const struct {
        std::string typed;
        std::string folder;  // below the current folder
        std::string error;   // empty: the version file's
    } cases[] = {
        {"\xe6\xb8\xb8\xe6\x88\x8f", "\xe6\xb8\xb8\xe6\x88\x8f\\Tavri Classic", ""},
        {"Juegos \xc3\x91"
         "and\xc3\xba\\",
         "Juegos \xc3\x91"
         "and\xc3\xba\\Tavri Classic",
         ""},
        {"Games ", "Games \\Tavri Classic",
         "Nama folder \"Games \" diakhiri spasi, yang tidak dapat disimpan di sistem ini. Hapus spasi di akhir nama "
         "itu lalu coba lagi."},
    };
    for (const auto& c : cases) {
        const std::string folder = here_text + "\\" + c.folder;
        widgets::SetTextFieldText(w.folder_field, c.typed);
        StartInstall(w);
        EXPECT_EQ(w.install_folder, folder) << c.typed;
        EXPECT_EQ(w.folder_field.text, folder) << c.typed;
        bool finished = false;
        SDL_Event event;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!finished && std::chrono::steady_clock::now() < deadline) {
            if (SDL_WaitEventTimeout(&event, 100) && event.type == w.finished_event) {
                CompleteInstall(w, event.user.code == 1);
                finished = true;
            }
        }
        ASSERT_TRUE(finished) << c.typed << ": the install thread never reported";
        EXPECT_FALSE(w.succeeded) << c.typed;
        EXPECT_EQ(w.error_text,
                  c.error.empty() ? no_version : "Folder instalasi tidak dapat dibuat:\n" + folder + "\n\n" + c.error)
            << c.typed;
        EXPECT_EQ(platform::LookAtEntry(platform::PathFromText(folder)).kind, platform::EntryKind::Missing) << c.typed;
    }
    DestroyInstallerWindow(w);
    widgets::StopVideo();
}

}  // namespace
