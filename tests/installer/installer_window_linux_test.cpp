/*
 * Drives a real installer window, hidden and with a software renderer, through whole installs and
 * checks the resulting controls, files and launchers. The fixture's environment settings, video
 * start and window creation come first; a test then points the window at an installer it has just
 * written, and InstallTo starts the install and pumps events until the finished one arrives.
 * CompleteInstall then settles the window's state, and FinishClick closes it. The last test needs
 * no window: it checks the background's pixel mapping on a synthetic picture.
 */
#include "installer/installer_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/widgets/widget_window.h"
#include "installer/window_background.h"
#include "tests/installer/user_folders.h"

namespace fs = std::filesystem;

namespace {

// A hidden window on SDL's off-screen driver; message boxes answer on the error stream.
class WindowTest : public ::testing::Test {
protected:
    // Members are built in this order, so the environment variables are in place before SetUp
    // starts the video, and they outlive TearDown.
    UserFolders user;
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};  // the off-screen driver loads EGL, whose leaks are not ours
    ScopedEnv render{"SDL_RENDER_DRIVER", "software"};
    ScopedEnv answer{"TAVRI_ASSUME_ANSWER", "yes"};
    InstallerWindow w;

    // A failed ASSERT here skips the test body, but GoogleTest still calls TearDown. Video has to
    // be up before the window is created.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(widgets::StartVideo(error)) << error;
        ASSERT_TRUE(CreateInstallerWindow(w, true, error)) << error;
    }
    // The reverse of SetUp: the window goes while video is still running.
    void TearDown() override {
        DestroyInstallerWindow(w);
        widgets::StopVideo();
    }

    // Runs the install as the window would and handles its finished event.
    bool InstallTo(const std::string& typed) {
        // Use this only where the install is expected to start: the checks after StartInstall fail
        // if it declines, so the tests for refused installs call StartInstall directly.
        widgets::SetTextFieldText(w.folder_field, typed);
        StartInstall(w);
        EXPECT_TRUE(w.busy);
        EXPECT_FALSE(w.install_button.enabled);
        EXPECT_FALSE(w.cancel_button.enabled);
        EXPECT_FALSE(w.folder_field.enabled);
        SDL_Event event;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waiting in slices of 100 ms lets the loop look at the deadline again even when no event
        // arrives. Events of other types are taken off the queue and dropped.
        while (std::chrono::steady_clock::now() < deadline) {
            if (SDL_WaitEventTimeout(&event, 100) && event.type == w.finished_event) {
                CompleteInstall(w, event.user.code == 1);
                return w.succeeded;
            }
        }
        // The explicit failure matters because a caller that expects a failed install would
        // otherwise take this false for the right result.
        ADD_FAILURE() << "the install thread never reported";
        return false;
    }
};

TEST_F(WindowTest, StartsWithItsControlsTheDefaultFolderAndTickedBoxes) {
    EXPECT_TRUE(CheckInstallerWindow(w));
    EXPECT_EQ(w.folder_field.text, (user.home / ".local/share/Tavri Classic").string());
    EXPECT_EQ(w.install_button.text, "Instal");
    EXPECT_FALSE(w.progress_visible);
    EXPECT_TRUE(w.run_after_box.checked);
    // Without a default folder the smoke check fails.
    widgets::SetTextFieldText(w.folder_field, "");
    EXPECT_FALSE(CheckInstallerWindow(w));
}

TEST_F(WindowTest, SnapshotIsA32BitBmpOfTheClientArea) {
    fs::path file = user.root / "preview.bmp";
    ASSERT_TRUE(SaveWindowSnapshot(w, file));
    std::string bmp = TempFolder::Read(file);
    // Four bytes per pixel and 54 bytes of headers: 800 * 546 * 4 + 54 = 1747254.
    ASSERT_EQ(bmp.size(), 800u * 546u * 4u + 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Each byte passes through unsigned char because plain char may be signed. The size 1747254 is
    // stored as 36 A9 1A 00 in hex, and a sign-extended A9 would set all the higher bits.
    auto le32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24;
    };
    EXPECT_EQ(le32(2), bmp.size());
    EXPECT_EQ(le32(10), 54u);
    EXPECT_EQ(le32(14), 40u);
    EXPECT_EQ(le32(18), 800u);
    // A positive height in the header is what marks the rows as bottom-up, which the offset below
    // relies on.
    EXPECT_EQ(le32(22), 546u);
    // Bottom-up rows: the Instal button's face (brown) at its centre, row 508 from the top.
    const std::size_t at = 54 + (static_cast<std::size_t>(545 - 508) * 800 + 560) * 4;
    // Row 508 from the top is stored row 37, so the pixel starts at 54 + (37 * 800 + 560) * 4 =
    // 120694. Its bytes are in blue, green, red order.
    EXPECT_EQ(static_cast<unsigned char>(bmp[at + 2]), 113);  // red
    EXPECT_EQ(static_cast<unsigned char>(bmp[at + 1]), 53);   // green
    EXPECT_EQ(static_cast<unsigned char>(bmp[at]), 20);       // blue
}

TEST_F(WindowTest, AnInstallFinishesWithSelesaiAndTheFinalClickStartsThePatcher) {
    std::string error;
    ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(), user.root / "setup", error)) << error;
    w.installer_path = user.root / "setup";
    // Only the menu launcher is turned off, so the two launcher checks below show that each box is
    // obeyed separately.
    w.menu_box.checked = false;
    const fs::path games = user.root / "Games";
    // Only the parent folder is typed; the install adds "Tavri Classic" and writes the full path
    // back to the field.
    ASSERT_TRUE(InstallTo(games.string())) << w.error_text;
    const fs::path folder = games / "Tavri Classic";
    EXPECT_EQ(w.install_folder, folder.string());
    EXPECT_EQ(w.folder_field.text, folder.string());
    EXPECT_EQ(w.install_button.text, "Selesai");
    EXPECT_TRUE(w.install_button.enabled);
    EXPECT_TRUE(w.install_button.focused);
    EXPECT_FALSE(w.cancel_button.visible);
    EXPECT_EQ(w.status_line.text, "Terpasang di: " + folder.string());
    EXPECT_EQ(w.progress_bar.position, 100);
    EXPECT_TRUE(fs::exists(user.Desktop() / "Tavri Classic.desktop"));
    EXPECT_FALSE(fs::exists(user.Menu() / "Tavri Classic.desktop"));

    // The run-after box is still ticked from the start, so this click both closes the window and
    // starts the patcher.
    FinishClick(w);
    EXPECT_FALSE(w.open);
    // The stub patcher writes its mark in its working folder.
    for (int i = 0; i < 100 && !fs::exists(folder / "patcher-started"); ++i) {
        // The patcher runs on its own, so its mark may come late; the loop allows about 5 seconds
        // in steps of 50 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(folder / "patcher-started"));
}

// A launcher asked for that cannot be made does not fail the install, but the box at its end says which one is missing
// (here the desktop's, whose folder is a file), not only that the game was installed.
TEST_F(WindowTest, TheFinishedBoxNamesALauncherThatWasNotMade) {
    std::string error;
    ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(), user.root / "setup", error)) << error;
    w.installer_path = user.root / "setup";
    user.root.Write("home/Desktop", "not a folder");
    // Capture has to begin before the install, since the finished box is written to the error
    // stream while InstallTo runs.
    testing::internal::CaptureStderr();
    const bool installed = InstallTo((user.root / "Games").string());
    // Collected before the ASSERT below: leaving the test with the capture still open would break
    // the next one.
    const std::string boxes = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(installed) << w.error_text;
    const std::string folder = (user.root / "Games" / "Tavri Classic").string();
    EXPECT_NE(boxes.find("Instalasi selesai: Tavri Classic berhasil dipasang di:\n\n" + folder +
                         "\n\nShortcut di Desktop tidak dapat dibuat:\n"),
              std::string::npos)
        << boxes;
    EXPECT_EQ(boxes.find("Shortcut di Start Menu"), std::string::npos) << boxes;
    EXPECT_TRUE(boxes.ends_with("\n\nKlik Selesai untuk menutup installer.\n")) << boxes;
    EXPECT_TRUE(fs::exists(user.Menu() / "Tavri Classic.desktop"));
}

TEST_F(WindowTest, AFailedInstallCanBeTriedAgain) {
    std::string error;
    ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(""), user.root / "setup", error)) << error;
    w.installer_path = user.root / "setup";
    EXPECT_FALSE(InstallTo((user.root / "Tavri Classic").string()));
    EXPECT_EQ(w.error_text, "Verifikasi hasil instalasi gagal: runtime tidak lengkap. Tidak ada: Tavri.version");
    EXPECT_EQ(w.status_line.text, "Instalasi gagal. Periksa lokasi lalu coba lagi.");
    EXPECT_FALSE(w.progress_visible);
    EXPECT_FALSE(w.finished);
    EXPECT_EQ(w.install_button.text, "Instal");
    EXPECT_TRUE(w.install_button.enabled && w.cancel_button.enabled && w.folder_field.enabled &&
                w.browse_button.enabled && w.desktop_box.enabled);

    // Written over the same path, so w.installer_path stays valid and the second try in the same
    // window reads the complete release.
    ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(), user.root / "setup", error)) << error;
    w.run_after_box.checked = false;
    EXPECT_TRUE(InstallTo((user.root / "Tavri Classic").string())) << w.error_text;
    FinishClick(w);
    // Absence can't be polled for, so a patcher started by mistake gets a short time to leave its
    // mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(user.root / "Tavri Classic" / "patcher-started"));
}

// A folder with the user's own files: "Tidak" (the default) keeps it as it was, "Ya" installs beside them.
TEST_F(WindowTest, AFolderWithOtherFilesIsInstalledIntoOnlyWhenTheAnswerIsYes) {
    std::string error;
    ASSERT_TRUE(WriteInstaller("/bin/true", ReleaseEntries(), user.root / "setup", error)) << error;
    w.installer_path = user.root / "setup";
    const fs::path folder = user.root / "Games" / "Tavri Classic";
    user.root.Write("Games/Tavri Classic/Foto Liburan/pantai.jpg", "photo");
    for (const char* given : {"no", ""}) {
        // Hides the fixture's "yes" for one pass only. It ends with the loop body, so the install
        // after the loop is answered "yes" again.
        ScopedEnv declined("TAVRI_ASSUME_ANSWER", given);
        widgets::SetTextFieldText(w.folder_field, (user.root / "Games").string());
        StartInstall(w);
        EXPECT_FALSE(w.busy) << given;
        // Not joinable means no install thread was left running: the question is settled before
        // any work starts.
        EXPECT_FALSE(w.install_thread.joinable()) << given;
        EXPECT_TRUE(w.install_button.enabled && w.folder_field.enabled) << given;
        EXPECT_EQ(w.install_button.text, "Instal");
        EXPECT_FALSE(fs::exists(folder / "Tavri.tca")) << given;
        EXPECT_FALSE(fs::exists(user.Record())) << given;
    }
    ASSERT_TRUE(InstallTo((user.root / "Games").string())) << w.error_text;
    EXPECT_TRUE(fs::exists(folder / "Tavri.tca"));
    EXPECT_EQ(TempFolder::Read(folder / "Foto Liburan" / "pantai.jpg"), "photo");
}

TEST_F(WindowTest, AnEmptyFolderFieldStartsNothing) {
    widgets::SetTextFieldText(w.folder_field, "");
    StartInstall(w);
    EXPECT_FALSE(w.busy);
    EXPECT_FALSE(w.install_thread.joinable());
}

TEST(InstallerBackground, PanelIsCutFromThePictureAsANineSlice) {
    // A picture whose every pixel tells where it came from.
    RgbaPicture picture;
    picture.width = 1518;
    picture.height = 1036;
    picture.pixels.resize(1518u * 1036u * 4u);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * 1518 + static_cast<std::size_t>(x)) * 4];
            // The low bytes of x and y go in the first two channels and their high bits share the
            // third. For (1467, 996) that gives 187, 228 and 5 | 3 << 4 = 53, which source() turns
            // back into the same pair. This works only while pixels are copied whole; blended ones
            // would decode to nonsense.
            p[0] = static_cast<std::uint8_t>(x & 0xFF), p[1] = static_cast<std::uint8_t>(y & 0xFF);
            p[2] = static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4)), p[3] = 255;
        }
    }
    RgbaPicture out = ComposeInstallerBackground(picture);
    auto source = [&](int x, int y) {
        const std::uint8_t* p = &out.pixels[(static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 4];
        return std::pair<int, int>{p[0] | ((p[2] & 15) << 8), p[1] | ((p[2] >> 4) << 8)};
    };
    EXPECT_EQ(source(0, 0), (std::pair<int, int>{0, 0}));
    // Outside the panel the picture is simply scaled, with integer division rounding down: here to
    // (1516, 189).
    EXPECT_EQ(source(799, 100), (std::pair<int, int>{799 * 1518 / 800, 100 * 1036 / 546}));
    // The panel's corners keep their size: source columns 30..49 and rows 927..943 onto 24..37 and 247..261.
    EXPECT_EQ(source(24, 247), (std::pair<int, int>{30, 927}));
    // The first pixel past the top left corner in both directions, so it must take the first
    // source pixel past that corner.
    EXPECT_EQ(source(38, 262), (std::pair<int, int>{50, 944}));
    // The bottom right corner is checked at both ends: 13 target columns further on, the source
    // has moved 18 columns, from 1467 to 1485.
    EXPECT_EQ(source(762, 523), (std::pair<int, int>{1467, 996}));
    EXPECT_EQ(source(775, 536), (std::pair<int, int>{1485, 1012}));
    // One row below the panel, plain scaling applies again: (759, 1018).
    EXPECT_EQ(source(400, 537), (std::pair<int, int>{400 * 1518 / 800, 537 * 1036 / 546}));
}

}  // namespace
