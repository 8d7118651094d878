/*
 * Draws and runs the installer's single window and carries out an install on a second thread.
 * CreateInstallerWindow lays out the controls, then either RunInstallerWindow loops over drawing
 * and events, or the snapshot and check functions inspect the window without showing it. A click
 * on the install button goes through HandleEvent to StartInstall, which copies the player's
 * choices into the InstallerWindow record and starts InstallThreadProc. That thread reports
 * progress through an atomic and ends by posting an event, which HandleEvent passes to
 * CompleteInstall on the window thread. DestroyInstallerWindow must come last, because it joins
 * the thread and frees what belongs to the renderer.
 */
#include "installer/installer_window.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/byte_order.h"
#include "common/title_picture.h"
#include "common/widgets/message_box.h"
#include "common/widgets/widget_draw.h"
#include "installer/install_folder.h"
#include "installer/install_run.h"
#include "installer/window_background.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/quit_request.h"
#include "platform/resource.h"

// Provides installer_font_bold_resource(), from which CreateInstallerWindow loads the title font.
TAVRI_EMBEDDED_RESOURCE(installer_font_bold)

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindowTitle = "Tavri Classic Installer";
constexpr int kNormalFontHeight = 17;
constexpr int kTitleFontHeight = 23;
constexpr int kIconSize = 64;

constexpr widgets::Color kControlText{54, 27, 8};
constexpr widgets::Color kFieldBackground{245, 222, 170};

// Filled by position, so the order of the colours must stay that of the fields in
// FramedButtonLook.
const widgets::FramedButtonLook kButtonLook{
    {113, 53, 20},    // face
    {72, 32, 12},     // pressed face
    {234, 185, 74},   // frame
    {124, 105, 73},   // disabled frame
    {255, 235, 174},  // text
    {165, 147, 111},  // disabled text
};

widgets::TextFieldLook FieldLook() {
    widgets::TextFieldLook look;
    look.background = kFieldBackground;
    look.text = kControlText;
    look.disabled_text = {124, 105, 73};
    return look;
}

widgets::CheckBoxLook BoxLook() {
    widgets::CheckBoxLook look;
    look.text = kControlText;
    look.mark = kControlText;
    look.disabled = {124, 105, 73};
    return look;
}

widgets::Label MakeLabel(int x, int y, int width, int height, const char* text) {
    return widgets::Label{{x, y, width, height}, text, kControlText, widgets::TextAlign::Left};
}

// Boxes start ticked, so a player who changes nothing gets both shortcuts and the start after
// install. CheckInstallerWindow relies on this for the desktop and menu boxes.
widgets::CheckBox MakeBox(int x, int y, int width, int height, const char* text) {
    widgets::CheckBox box;
    box.rect = {x, y, width, height};
    box.text = text;
    box.checked = true;
    return box;
}

widgets::FramedButton MakeButton(int x, int y, const char* text) {
    widgets::FramedButton button;
    button.rect = {x, y, 105, 30};
    button.text = text;
    return button;
}

void SetWindowIcon(SDL_Window* window) {
    // Four bytes per pixel: 64 x 64 x 4 = 16384 bytes, with 256 bytes to a row. The surface made
    // below only borrows this buffer, so the vector has to outlive it.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kIconSize) * kIconSize * 4);
    DrawTitleIcon(rgba.data(), kIconSize);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    // SDL keeps its own copy of the icon, so both the surface and the buffer may go when this
    // function ends.
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The caller owns the texture. Null is allowed: DrawInstallerWindow then leaves the plain field
// colour as background, while CheckInstallerWindow reports failure.
SDL_Texture* MakeBackgroundTexture(SDL_Renderer* renderer) {
    RgbaPicture background = ComposeInstallerBackground(MakeTitlePicture());
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             background.width, background.height);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, background.pixels.data(), background.width * 4);
    return texture;
}

// The seven controls that an install disables.
void SetInputEnabled(InstallerWindow& w, bool enabled) {
    w.folder_field.enabled = enabled;
    // Dropping the focus also makes RunInstallerWindow stop SDL's text input on its next round.
    // Enabling the field again does not give the focus back.
    if (!enabled) w.folder_field.focused = false;
    w.browse_button.enabled = enabled;
    w.desktop_box.enabled = enabled;
    w.menu_box.enabled = enabled;
    w.run_after_box.enabled = enabled;
    w.cancel_button.enabled = enabled;
    w.install_button.enabled = enabled;
}

void Present(InstallerWindow& w) {
    DrawInstallerWindow(w, SDL_GetTicks64());
    SDL_RenderPresent(w.window.renderer);
}

// A box above the window, which keeps drawing itself while the box waits.
widgets::MessageAnswer ShowOwnedBox(InstallerWindow& w, widgets::MessageBoxRequest request) {
    // Once the window counts as closed, the box stands alone instead of hanging on it.
    request.owner = w.open ? w.window.window : nullptr;
    // The reference to w is good for as long as the box is up, since ShowMessageBox returns only
    // with the answer. Redrawing on window events keeps the window from going blank when it is
    // uncovered.
    request.other_events = [&w](const SDL_Event& event) {
        if (event.type == SDL_WINDOWEVENT && w.open) Present(w);
    };
    return widgets::ShowMessageBox(request);
}

void ShowBox(InstallerWindow& w, const std::string& caption, const std::string& text, widgets::MessageIcon icon) {
    widgets::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    ShowOwnedBox(w, std::move(request));
}

// What the player typed, as a folder: "~" stands for the home folder.
std::string ExpandFolderText(const std::string& text) {
    // With HOME set to /home/u, "~" becomes "/home/u" and "~/Games" becomes "/home/u/Games". A
    // form such as "~name/Games" is left as typed, and so is everything when HOME is unset or
    // empty.
    if (text == "~" || text.rfind("~/", 0) == 0) {
        auto home = platform::GetEnvironment("HOME");
        if (home && !home->empty()) return *home + text.substr(1);
    }
    return text;
}

void RequestClose(InstallerWindow& w) {
    // The install thread still works on this record, so the window stays open until
    // CompleteInstall clears the busy flag.
    if (w.busy) {
        ShowBox(w, kWindowTitle, "Tunggu sampai proses instalasi selesai.", widgets::MessageIcon::Information);
        return;
    }
    w.open = false;
}

void FocusFolderField(InstallerWindow& w) {
    w.folder_field.focused = true;
    // Cursor and anchor at the same place mean no selection, so typing appends to the path instead
    // of replacing it.
    w.folder_field.cursor = w.folder_field.anchor = w.folder_field.text.size();
    w.browse_button.focused = w.install_button.focused = w.cancel_button.focused = false;
}

void PickInstallFolder(InstallerWindow& w) {
    // One chooser at a time: a positive pid marks one that still runs, and PollChooser collects
    // its answer later.
    if (w.chooser.pid > 0) return;
    if (platform::IsFolderChooserAvailable()) {
        fs::path start = platform::PathFromText(w.folder_field.text);
        std::error_code ec;
        // The suggested folder usually does not exist yet, so the chooser opens at its nearest
        // existing parent: "/home/u/Tavri Classic" gives "/home/u" if only that exists. The root
        // is its own parent, hence the comparison that ends the walk with an empty path.
        while (!start.empty() && !fs::exists(start, ec)) {
            fs::path parent = start.parent_path();
            start = parent == start ? fs::path() : parent;
        }
        if (platform::StartFolderChooser(start, "Pilih folder instalasi Tavri Classic", w.chooser)) return;
    }
    // Without the desktop's chooser the folder is typed into the field.
    FocusFolderField(w);
}

void PollChooser(InstallerWindow& w) {
    // Called on every round of the window loop, so it leaves at once when no chooser runs. An
    // outcome other than a chosen folder leaves the field's text as it was.
    if (w.chooser.pid <= 0) return;
    std::string chosen;
    if (platform::PollFolderChooser(w.chooser, chosen) == platform::FolderChooserState::Chosen) {
        widgets::SetTextFieldText(w.folder_field, NormalizeInstallFolder(chosen));
    }
}

bool IsInputEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
            return true;
        default:
            return false;
    }
}

void HandleEvent(InstallerWindow& w, const SDL_Event& event) {
    // Checked before everything else, so an install's end is handled even while the chooser is
    // open and input is being ignored. Code 1 is the success value that InstallThreadProc posts.
    if (w.finished_event != 0 && event.type == w.finished_event) {
        CompleteInstall(w, event.user.code == 1);
        return;
    }
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        RequestClose(w);
        return;
    }
    // While the chooser is open the window acts as if blocked by it: clicks and keys are dropped,
    // but closing, handled above, still works.
    if (!IsInputEvent(event) || w.chooser.pid > 0) return;

    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        // A click moves the keyboard focus to what was clicked.
        SDL_Point point{event.button.x, event.button.y};
        // The focus is settled before the controls get the event, so each of them already sees its
        // new state. A click on empty background takes the focus from all of them.
        w.folder_field.focused = w.folder_field.enabled && SDL_PointInRect(&point, &w.folder_field.rect);
        for (widgets::FramedButton* b : {&w.browse_button, &w.install_button, &w.cancel_button}) {
            b->focused = b->visible && b->enabled && SDL_PointInRect(&point, &b->rect);
        }
    }
    widgets::HandleTextFieldEvent(w.folder_field, w.normal_font, event);
    widgets::HandleCheckBoxEvent(w.desktop_box, event);
    widgets::HandleCheckBoxEvent(w.menu_box, event);
    widgets::HandleCheckBoxEvent(w.run_after_box, event);
    if (widgets::HandleFramedButtonEvent(w.browse_button, event)) PickInstallFolder(w);
    // The same button serves twice: it starts the install, and after a success, when its text has
    // changed, it ends the program through FinishClick.
    if (widgets::HandleFramedButtonEvent(w.install_button, event)) {
        if (w.finished) {
            FinishClick(w);
        } else if (!w.busy) {
            StartInstall(w);
        }
    }
    // The button gets the event before the busy flag is looked at, so its own pressed and focus
    // state is kept up in any case.
    if (widgets::HandleFramedButtonEvent(w.cancel_button, event) && !w.busy) w.open = false;
}

// Writes 54 bytes: 14 of file header and 40 of picture header. A picture of 2 x 2 pixels has 16
// bytes of pixels and a file size of 70.
void WriteBmpHeader(std::vector<std::uint8_t>& out, int width, int height) {
    const std::uint32_t pixels = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
    out.push_back('B');
    out.push_back('M');
    AppendLe32(out, pixels + 54);
    AppendLe32(out, 0);
    AppendLe32(out, 54);
    AppendLe32(out, 40);
    AppendLe32(out, static_cast<std::uint32_t>(width));
    // A positive height means that the rows follow from the bottom up, which is the order
    // SaveWindowSnapshot writes them in.
    AppendLe32(out, static_cast<std::uint32_t>(height));
    AppendLe16(out, 1);
    AppendLe16(out, 32);
    // The remaining 24 bytes of the picture header. Zero in the first of these fields means
    // uncompressed pixels.
    for (int i = 0; i < 6; ++i) AppendLe32(out, 0);
}

}  // namespace

bool CreateInstallerWindow(InstallerWindow& w, bool hidden, std::string& error) {
    if (!widgets::OpenWidgetWindow(kWindowTitle, kInstallerWindowWidth, kInstallerWindowHeight,
                                   hidden ? SDL_WINDOW_HIDDEN : 0, w.window, error)) {
        return false;
    }
    SetWindowIcon(w.window.window);
    std::string font_error;
    widgets::LoadFont(w.window.renderer, widgets::RegularFontBytes(), kNormalFontHeight, w.normal_font, font_error);
    widgets::LoadFont(w.window.renderer, installer_font_bold_resource(), kTitleFontHeight, w.title_font, font_error);
    w.background = MakeBackgroundTexture(w.window.renderer);
    w.finished_event = SDL_RegisterEvents(1);
    if (w.finished_event == static_cast<Uint32>(-1)) w.finished_event = 0;

    // The controls share a left edge at 50 and a right edge at 749: 50 + 699 for the progress bar,
    // 400 + 349 for the menu box and 644 + 105 for the browse and cancel buttons. Keep these sums
    // when moving or widening one.
    w.title = MakeLabel(50, 269, 680, 29, "Pemasangan Tavri Classic");
    w.subtitle = MakeLabel(50, 300, 690, 24, "Pilih lokasi pemasangan dan shortcut yang ingin dibuat.");
    w.folder_caption = MakeLabel(50, 330, 650, 22, "Folder tujuan (Tavri Classic dibuat otomatis):");
    w.folder_field.rect = {50, 354, 584, 30};
    // When this folder cannot be found the field starts empty. StartInstall then asks for a
    // folder, and CheckInstallerWindow fails.
    fs::path local = platform::ShellFolderPath(platform::ShellFolder::LocalAppData);
    widgets::SetTextFieldText(
        w.folder_field,
        local.empty() ? std::string() : platform::PathText(local / platform::PathFromText(kInstallFolderName)));
    w.browse_button = MakeButton(644, 354, "Pilih...");
    w.desktop_box = MakeBox(50, 395, 310, 24, "Buat shortcut di Desktop");
    w.menu_box = MakeBox(400, 395, 349, 24, "Buat shortcut di Start Menu");
    w.run_after_box = MakeBox(50, 424, 500, 24, "Jalankan Tavri Classic setelah selesai");
    w.progress_bar.rect = {50, 451, 699, 14};
    w.progress_bar.marquee = true;
    w.progress_visible = false;
    w.status_line = MakeLabel(50, 468, 699, 22, "Siap untuk memasang.");
    w.install_button = MakeButton(527, 493, "Instal");
    w.cancel_button = MakeButton(644, 493, "Batal");
    w.installer_path = platform::ExecutablePath();
    w.open = true;
    return true;
}

void DestroyInstallerWindow(InstallerWindow& w) {
    // The thread works on this record by reference, so it must have ended before anything here is
    // released. Destroying a std::thread that is still joinable would also end the program.
    if (w.install_thread.joinable()) w.install_thread.join();
    platform::CloseFolderChooser(w.chooser);
    // Fonts and background were made with the window's renderer, so they go before the window that
    // holds it.
    w.normal_font = {};
    w.title_font = {};
    if (w.background) SDL_DestroyTexture(w.background);
    w.background = nullptr;
    widgets::CloseWidgetWindow(w.window);
    w.open = false;
}

// Shortens the part before the last slash from its end: "Terpasang di: /home/u/Games/Tavri
// Classic" first becomes "Terpasang di: /home/u/Game.../Tavri Classic", then loses one more
// character per pass until it fits. Text without a slash, or with its only slash at the start,
// comes back unchanged however wide it is. The last path part is never cut, so the result may
// still be too wide when nothing is left before it.
std::string FitPathText(widgets::Font& font, const std::string& text, int width) {
    if (widgets::MeasureText(font, text) <= width) return text;
    std::size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0) return text;
    std::string head = text.substr(0, slash);
    const std::string tail = "..." + text.substr(slash);
    while (!head.empty()) {
        // Steps back over UTF-8 continuation bytes so that a character is removed whole. With a
        // two-byte character at the end of a 5-byte text, cut goes from 4 to 3 and both bytes are
        // dropped.
        std::size_t cut = head.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
        head.resize(cut);
        if (widgets::MeasureText(font, head + tail) <= width) break;
    }
    return head + tail;
}

// Only the text field and the progress bar depend on now_ms; a fixed value gives a repeatable
// picture, as SaveWindowSnapshot needs.
void DrawInstallerWindow(InstallerWindow& w, std::uint64_t now_ms) {
    SDL_Renderer* r = w.window.renderer;
    widgets::ClearWindow(r, kFieldBackground);
    if (w.background) SDL_RenderCopy(r, w.background, nullptr, nullptr);
    widgets::DrawLabel(w.title_font, w.title);
    widgets::DrawLabel(w.normal_font, w.subtitle);
    widgets::DrawLabel(w.normal_font, w.folder_caption);
    widgets::DrawTextField(w.normal_font, w.folder_field, FieldLook(), now_ms);
    widgets::DrawFramedButton(w.normal_font, w.browse_button, kButtonLook);
    const widgets::CheckBoxLook box_look = BoxLook();
    widgets::DrawCheckBox(w.normal_font, w.desktop_box, box_look);
    widgets::DrawCheckBox(w.normal_font, w.menu_box, box_look);
    widgets::DrawCheckBox(w.normal_font, w.run_after_box, box_look);
    if (w.progress_visible) widgets::DrawProgressBar(r, w.progress_bar, now_ms);
    // Shortened on a copy, so the record keeps the full path and each drawing measures it afresh.
    widgets::Label status = w.status_line;
    status.text = FitPathText(w.normal_font, status.text, status.rect.w);
    widgets::DrawLabel(w.normal_font, status);
    widgets::DrawFramedButton(w.normal_font, w.install_button, kButtonLook);
    widgets::DrawFramedButton(w.normal_font, w.cancel_button, kButtonLook);
}

int RunInstallerWindow(InstallerWindow& w) {
    SDL_ShowWindow(w.window.window);
    SDL_RaiseWindow(w.window.window);
    while (w.open) {
        if (w.busy) {
            // The install thread writes this value while the loop reads it, hence the atomic.
            // Below zero the bar only shows movement; from zero on it is a share of 1000, so 250
            // fills a quarter.
            int progress = w.extract_progress.load();
            w.progress_bar.marquee = progress < 0;
            if (progress >= 0) {
                w.progress_bar.range = 1000;
                widgets::SetProgress(w.progress_bar, progress);
            }
        }
        // SDL's text input follows the field's focus, wherever that was changed. Asking for the
        // current state first avoids starting or stopping it on every round.
        if (w.folder_field.focused) {
            if (!SDL_IsTextInputActive()) SDL_StartTextInput();
        } else if (SDL_IsTextInputActive()) {
            SDL_StopTextInput();
        }
        Present(w);
        // Animations (the marquee, the chooser's answer) need frequent looks; otherwise the cursor's blink.
        const int wait = (w.busy || w.chooser.pid > 0) ? 33 : 265;
        SDL_Event event;
        // Waits for one event, then empties the queue before the next drawing, so a burst of mouse
        // movement costs one redraw. The check of the open flag drops what is still queued once
        // the window has been closed.
        if (SDL_WaitEventTimeout(&event, wait)) {
            HandleEvent(w, event);
            while (w.open && SDL_PollEvent(&event)) HandleEvent(w, event);
        }
        PollChooser(w);
        // A quit request during an install is passed over here and looked at again on later
        // rounds, after CompleteInstall has cleared the busy flag.
        if (platform::QuitRequested() && !w.busy) w.open = false;
    }
    return 0;
}

void StartInstall(InstallerWindow& w) {
    if (w.folder_field.text.empty()) {
        ShowBox(w, kWindowTitle, "Pilih folder instalasi terlebih dahulu.", widgets::MessageIcon::Warning);
        return;
    }
    // A relative folder is taken from the current one, so that the uninstall record always names an absolute path.
    w.install_folder = AbsoluteInstallFolder(ExpandFolderText(w.folder_field.text));
    // Shows the player the resolved folder before the question and the install, so a typed "~" or
    // relative path is seen as the place it really means.
    widgets::SetTextFieldText(w.folder_field, w.install_folder);
    if (IsForeignFolder(w.install_folder) &&
        ShowOwnedBox(w, ForeignFolderQuestion(w.install_folder)) != widgets::MessageAnswer::Yes) {
        return;
    }
    // The install thread and FinishClick use these copies and never read the check boxes. They
    // must be set before the thread starts.
    w.create_desktop_shortcut = w.desktop_box.checked;
    w.create_menu_shortcut = w.menu_box.checked;
    w.run_after_install = w.run_after_box.checked;
    w.busy = true;
    SetInputEnabled(w, false);
    w.status_line.text = "Mengekstrak dan memasang file game...";
    w.progress_visible = true;
    w.progress_bar.marquee = true;
    // Clears the value left by an earlier failed attempt. Doing it after the thread has started
    // could overwrite its first progress report.
    w.extract_progress = -1;
    try {
        // std::ref is needed because std::thread copies its arguments, and this record has to be
        // shared. The assignment also needs install_thread to be not joinable, which holds on a
        // retry because CompleteInstall has joined the earlier one.
        w.install_thread = std::thread(InstallThreadProc, std::ref(w));
    } catch (const std::system_error&) {
        // No thread means no finished event, so CompleteInstall will not run and the controls have
        // to be given back here.
        w.busy = false;
        SetInputEnabled(w, true);
        w.progress_bar.marquee = false;
        w.progress_visible = false;
        ShowBox(w, kWindowTitle, "Proses instalasi tidak dapat dimulai.", widgets::MessageIcon::Error);
    }
}

// Runs on the install thread, so it touches no control and draws nothing; its results are left in
// the record for CompleteInstall to show.
void InstallThreadProc(InstallerWindow& w) {
    w.succeeded = false;
    w.error_text.clear();
    w.launchers_not_made.clear();
    InstallChoice choice;
    choice.install_folder = w.install_folder;
    choice.desktop_shortcut = w.create_desktop_shortcut;
    choice.menu_shortcut = w.create_menu_shortcut;
    bool ok = false;
    try {
        ok = RunInstall(
            w.installer_path, choice, [&w](unsigned per_mille) { w.extract_progress = static_cast<int>(per_mille); },
            w.error_text, &w.launchers_not_made);
    } catch (const std::exception& e) {
        // Running out of memory or a failing library call must end in the ordinary failure box.
        w.error_text = e.what();
        ok = false;
    }
    w.succeeded = ok;
    if (w.finished_event != 0) {
        // Posted last, after all results are written, because the window thread reads them once
        // this arrives. SDL allows events to be pushed from any thread.
        SDL_Event event{};
        event.type = w.finished_event;
        event.user.code = ok ? 1 : 0;
        SDL_PushEvent(&event);
    }
}

void CompleteInstall(InstallerWindow& w, bool success) {
    // Cleared before the boxes below are shown, so that closing the window is possible again.
    w.busy = false;
    w.finished = w.succeeded = success;
    w.progress_bar.marquee = false;
    // Posting the event is the thread's last act, so this wait is short. It also leaves
    // install_thread ready for another attempt.
    if (w.install_thread.joinable()) w.install_thread.join();
    if (success) {
        w.progress_bar.range = 100;
        widgets::SetProgress(w.progress_bar, 100);
        w.status_line.text = "Terpasang di: " + w.install_folder;
        w.install_button.text = "Selesai";
        // Only this button comes back after a success. The folder and the boxes stay disabled,
        // since their values have already been used.
        w.install_button.enabled = true;
        w.install_button.focused = true;
        w.cancel_button.visible = false;
        // A launcher asked for and not made is told, so that the player knows where the game cannot be started from.
        ShowBox(w, "Instalasi selesai", InstalledText(w.install_folder, w.launchers_not_made),
                w.launchers_not_made.empty() ? widgets::MessageIcon::Information : widgets::MessageIcon::Warning);
    } else {
        w.progress_visible = false;
        w.status_line.text = "Instalasi gagal. Periksa lokasi lalu coba lagi.";
        // All inputs come back and the finished flag is still false, so the next click on the
        // install button starts a new attempt.
        SetInputEnabled(w, true);
        ShowBox(w, kWindowTitle, w.error_text, widgets::MessageIcon::Error);
    }
}

void FinishClick(InstallerWindow& w) {
    // Uses the choice as it stood when the install began.
    if (w.run_after_install) StartInstalledPatcher(w.install_folder);
    w.open = false;
}

bool SaveWindowSnapshot(InstallerWindow& w, const fs::path& file) {
    const int width = kInstallerWindowWidth, height = kInstallerWindowHeight;
    SDL_Renderer* r = w.window.renderer;
    // Drawing goes to a texture rather than to the screen, so the snapshot also works for a window
    // that was never shown.
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    bool ok = SDL_SetRenderTarget(r, target) == 0;
    if (ok) {
        DrawInstallerWindow(w, 0);
        // ARGB8888 in memory is blue, green, red, alpha: the byte order of a 32-bit BMP.
        ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    }
    // Goes back to the window as target before the texture is destroyed, also when drawing or
    // reading failed.
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    if (!ok) return false;
    std::vector<std::uint8_t> bmp;
    bmp.reserve(pixels.size() + 54);
    WriteBmpHeader(bmp, width, height);
    // Copies the last row first: with 3 rows the order is 2, 1, 0.
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width * 4;
        bmp.insert(bmp.end(), row, row + static_cast<std::size_t>(width) * 4);
    }
    return platform::WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
}

bool CheckInstallerWindow(const InstallerWindow& w) {
    // A width or height of zero is how a control that was never laid out shows itself, since
    // CreateInstallerWindow gives each of these a size.
    for (const SDL_Rect* rect :
         {&w.folder_field.rect, &w.browse_button.rect, &w.desktop_box.rect, &w.menu_box.rect, &w.run_after_box.rect,
          &w.install_button.rect, &w.cancel_button.rect, &w.progress_bar.rect, &w.status_line.rect}) {
        if (rect->w <= 0 || rect->h <= 0) return false;
    }
    return w.window.window != nullptr && w.background != nullptr && !w.folder_field.text.empty() &&
           w.desktop_box.checked && w.menu_box.checked;
}
