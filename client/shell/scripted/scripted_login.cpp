#include "client/shell/scripted/scripted_login.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "client/data/audio/audio.h"
#include "client/data/world/world_hd_assets.h"
#include "client/screens/login/login_input.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/scripted/scripted_reports.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"
#include "platform/secure_memory.h"

namespace {

constexpr std::string_view kLoginPrefix = "login-";
constexpr std::string_view kHeadStudyPrefix = "login-new-study";
constexpr std::string_view kGraphicsPrefix = "login-graphics-";

// The name and password the filled login form shows (the password drawn masked).
constexpr const char* kSampleUserName = "Tavri";
constexpr const char* kSamplePassword = "1234";

constexpr Uint16 kLoginShift = KMOD_LSHIFT | KMOD_RSHIFT;
constexpr Uint16 kAlt = KMOD_LALT | KMOD_RALT;

// ---- Set-up ----

// The login page each page shows, and the picture of the staff pages. Names not listed stay on the menu.
struct LoginScreenPage {
    std::string_view name;
    std::int32_t page;
    std::int32_t picture = 0;
};

constexpr LoginScreenPage kLoginScreenPages[] = {
    {"login-boot", kLoginPageLoading},
    {"login-existing", kLoginPageLogin},
    {"login-existing-ok", kLoginPageLogin},
    {"login-existing-cancel", kLoginPageLogin},
    {"login-password", kLoginPagePasswordChange},
    {"login-new", kLoginPageNewCharacter},
    {"login-new-popup", kLoginPageNewCharacter},
    {"login-staff", kLoginPageStaff, 0},
    {"login-staff-2", kLoginPageStaff, 1},
    {"login-staff-3", kLoginPageStaff, 2},
    {"login-legend", kLoginPageLegend},
};

constexpr float kBootProgress = 0.65f;

const LoginScreenPage* FindLoginScreenPage(std::string_view name) {
    if (name.starts_with(kHeadStudyPrefix)) name = "login-new";
    for (const LoginScreenPage& page : kLoginScreenPages) {
        if (page.name == name) return &page;
    }
    return nullptr;
}

// The graphics pages offer the choice as --graphics-choice-preview does, and only where the start-up would take
// that option: the HD package is there to choose.
void OfferGraphicsChoice(ClientRun& run) {
    if (!run.hd_package_present && !(run.flags.hd_preview_source && run.options.hd_preview)) return;
    run.options.graphics_choice_preview = true;
    run.login.graphics_choice_offered = true;
}

// ---- Events ----

// The menu's new-character entry, the second kingdom and the second totem, back; then Tab to the password change,
// into it and back, into the login form and back: nine interface clicks, ending on the menu's login entry.
void QueueSoundControls(ClientRun& run) {
    constexpr std::array<SDL_Point, 4> kClicks{{{560, 300}, {230, 290}, {450, 290}, {400, 450}}};
    for (const SDL_Point& click : kClicks) PushSyntheticClick(run.renderer, click.x, click.y);
    PushSyntheticKeyPresses({SDLK_TAB, SDLK_RETURN, SDLK_ESCAPE, SDLK_RETURN, SDLK_ESCAPE});
}

// Down the menu to the Classic entry, over to HD, and chosen.
void QueueGraphicsKeys(ClientRun&) {
    PushSyntheticKeyPresses({SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_RIGHT, SDLK_RETURN});
}

std::int32_t PageProfile(std::string_view page) {
    return page.ends_with("-hd") ? 1 : 0;
}

void QueueGraphicsClick(ClientRun& run) {
    const SDL_Rect button = GetGraphicsChoiceButtonRect(kLoginPageMenu, PageProfile(run.options.ui_page));
    PushSyntheticClick(run.renderer, button.x + button.w / 2, button.y + button.h / 2);
}

// The choice, then the menu's login entry, which in the graphics preview enters the world offline.
void QueueGraphicsWorld(ClientRun& run) {
    QueueGraphicsClick(run);
    PushSyntheticClick(run.renderer, 560, 330);
}

// The right half of each of the five head-study rows: the new set switched, then hair, crown, motion and
// direction one step on.
void QueueHeadStudyRows(ClientRun& run) {
    for (std::int32_t row = 0; row < 5; ++row) PushManualClick(run.renderer, 319, 333 + 21 * row, 0.0f, 1);
}

// The new character's submit button.
void QueueHeadStudySubmit(ClientRun& run) {
    PushSyntheticClick(run.renderer, 300, 452);
}

// ---- Checks ----

void CheckSoundControls(ClientRun& run) {
    const LoginScreenState& login = run.login;
    const std::uint32_t clicks = run.input.click_sound_count;
    const bool passed = run.input.login_active && login.page == kLoginPageMenu && login.menu_entry == 1 &&
                        login.nation == 2 && login.totem == 1 && clicks == 9;
    ReportScriptedCheck(run, passed,
                        std::string(passed ? "LOGIN CONTROLS OK: " : "LOGIN CONTROLS FAILED: ") +
                            "clicks=" + std::to_string(clicks) + " focus=" + std::to_string(login.menu_entry) +
                            " country=" + std::to_string(login.nation) + " totem=" + std::to_string(login.totem));
}

// The profile in effect, and the settings file written with it when the run names one: without one, a preview
// leaves the player's file alone.
bool ProfileChosen(const ClientRun& run, std::int32_t profile) {
    if (run.graphics_profile != profile) return false;
    if (run.graphics_settings_path.empty()) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(run.graphics_settings_path, ec) &&
           ReadGraphicsProfile(run.graphics_settings_path) == (profile == 1);
}

void CheckGraphicsInput(ClientRun& run) {
    const bool passed = ProfileChosen(run, PageProfile(run.options.ui_page)) && run.login.page == kLoginPageMenu;
    ReportScriptedCheck(run, passed,
                        std::string(passed ? "GRAPHICS INPUT OK: " : "GRAPHICS INPUT FAILED: ") +
                            (run.graphics_profile == 1 ? "hd" : "classic"));
}

void CheckGraphicsWorld(ClientRun& run) {
    const bool passed =
        !run.input.login_active && !run.connection && ProfileChosen(run, PageProfile(run.options.ui_page));
    ReportScriptedCheck(run, passed, passed ? "GRAPHICS WORLD OK" : "GRAPHICS WORLD FAILED");
}

void CheckHeadStudyInput(ClientRun& run) {
    const LoginScreenState& login = run.login;
    const bool passed = login.head_study && login.new_cosmetics && login.hair == 1 && login.crown == 1 &&
                        login.motion == 2 && login.direction == 1;
    ReportScriptedCheck(run, passed, passed ? "HEAD STUDY INPUT OK" : "HEAD STUDY INPUT FAILED");
}

// The head study's choice stays on this machine: its message, and no connection with an open socket.
void CheckHeadStudyOffline(ClientRun& run) {
    const bool passed =
        run.login.message_text == kHeadStudyOfflineMessage && !(run.connection && IsSocketOpen(*run.connection));
    ReportScriptedCheck(run, passed, passed ? "HEAD STUDY OFFLINE OK" : "HEAD STUDY OFFLINE FAILED");
}

// Nothing offers the graphics choice, and the run draws with the HD characters it loaded.
void CheckNewOnly(ClientRun& run) {
    const bool passed = run.input.login_active && !run.login.graphics_choice_offered && run.graphics_profile == 1 &&
                        run.view && IsHdAssetBankLoaded(*run.view);
    ReportScriptedCheck(run, passed, passed ? "NEW ONLY OK" : "NEW ONLY FAILED");
}

struct CheckedLoginPage {
    std::string_view name;
    void (*queue)(ClientRun& run);  // null: no events
    void (*check)(ClientRun& run);
};

constexpr CheckedLoginPage kCheckedLoginPages[] = {
    {"login-controls-sound", QueueSoundControls, CheckSoundControls},
    {"login-graphics-key-hd", QueueGraphicsKeys, CheckGraphicsInput},
    {"login-graphics-click-hd", QueueGraphicsClick, CheckGraphicsInput},
    {"login-graphics-click-classic", QueueGraphicsClick, CheckGraphicsInput},
    {"login-graphics-world-hd", QueueGraphicsWorld, CheckGraphicsWorld},
    {"login-graphics-world-classic", QueueGraphicsWorld, CheckGraphicsWorld},
    {"login-new-study-input", QueueHeadStudyRows, CheckHeadStudyInput},
    {"login-new-study-submit", QueueHeadStudySubmit, CheckHeadStudyOffline},
    {"login-new-only", nullptr, CheckNewOnly},
};

const CheckedLoginPage* FindCheckedLoginPage(std::string_view name) {
    for (const CheckedLoginPage& page : kCheckedLoginPages) {
        if (page.name == name) return &page;
    }
    return nullptr;
}

}  // namespace

bool TakesLoginPage(std::string_view page) {
    return page.starts_with(kLoginPrefix);
}

void SetUpLoginPage(ClientRun& run) {
    const std::string_view name = run.options.ui_page;
    LoginScreenState& login = run.login;
    if (name.starts_with(kGraphicsPrefix)) OfferGraphicsChoice(run);
    const LoginScreenPage* page = FindLoginScreenPage(name);
    if (page == nullptr) return;
    SetLoginPage(login, run.loop.login_drag, page->page);
    login.staff_page = page->picture;
    if (name == "login-boot") login.progress = kBootProgress;
    if (page->page == kLoginPageLogin) {
        platform::WipeString(login.field_texts[0]);
        platform::WipeString(login.field_texts[1]);
    }
    if (name == "login-existing-ok" || name == "login-existing-cancel") {
        login.field_texts[0] = kSampleUserName;
        login.field_texts[1] = kSamplePassword;
        login.focus = name == "login-existing-ok" ? 2 : 3;
    }
    if (name == "login-new-popup") login.message_text = kNewAccountNameMessage;
}

void QueueLoginPageEvents(ClientRun& run) {
    const CheckedLoginPage* page = FindCheckedLoginPage(run.options.ui_page);
    if (page != nullptr && page->queue != nullptr) page->queue(run);
}

void CheckLoginPage(ClientRun& run) {
    const CheckedLoginPage* page = FindCheckedLoginPage(run.options.ui_page);
    if (page != nullptr) page->check(run);
}

bool TakesLogoutPage(std::string_view page) {
    return page == "logout-login" || page == "logout-shiftq";
}

void QueueLogoutPageEvents(ClientRun& run) {
    NoteMusicBeforeLogout(run);
    if (run.options.ui_page == "logout-login") {
        PushSyntheticKeyWithMods(SDLK_x, kAlt);
    } else {
        PushSyntheticKeyWithMods(SDLK_q, kLoginShift);
    }
    PushSyntheticKeyPress(SDLK_y);
}

// Back on the login screens, with the login music started anew by the logout.
void CheckLogoutPage(ClientRun& run) {
    const bool passed = run.input.login_active && LoginMusicAskedAnew(run);
    ReportScriptedCheck(run, passed, passed ? "LOGOUT MUSIC OK" : "LOGOUT MUSIC FAILED");
}
