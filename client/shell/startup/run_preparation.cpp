/*
 * Carries the command line's choices into the parts that the run already owns: the look, the
 * options, the demo content, the preview page and finally the state that the frame loop reads. The
 * functions work through the pointers in the run record, so those must be set beforehand.
 * SetGameScreenModes has to come before PrepareFrameLoopState, which copies its login decision
 * into the input state and wipes the password that this decision may read.
 */
#include "client/shell/startup/run_preparation.h"

#include <algorithm>

#include "client/data/world/world_hd_assets.h"
#include "client/market/market_link.h"
#include "client/render/world/preview_settings.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/preview/demo_injection.h"
#include "client/shell/preview/preview_pages.h"
#include "client/shell/settings/custom_options.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"
#include "platform/secure_memory.h"

namespace {

// The values go by position, so their order must follow the one CustomOptionFlags expects; a
// swapped pair would switch the wrong option.
CustomOptionFlags ToFlags(const CustomOptions& options) {
    return {options.fast_move,     options.show_damage,    options.show_character_names, options.show_titles,
            options.show_gui_text, options.show_npc_names, options.screen_shock};
}

// The login pages' start: the command line's name and password, the chosen profile and the head study.
void StartLoginScreens(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    LoginScreenState& login = run.login;
    // Comes first so that it cannot overwrite the values assigned below.
    InitLoginScreenState(login);
    login.field_texts[0] = options.username;
    login.field_texts[1] = options.password;
    login.graphics_choice = run.graphics_profile;
    login.graphics_choice_offered = options.graphics_choice_preview;
    login.head_study = !options.head_study.empty();
    if (login.head_study) {
        login.new_cosmetics = options.head_study_new;
        login.face_count = options.head_study_new ? kClassicFaceCount : kNewFaceCount;
        login.face = 0;
        // The lowest bit of the body style gives the gender: style 3 yields 1, style 4 yields 0.
        login.gender = options.body_style & 1;
        login.hair = options.head_study_hair;
        login.crown = options.head_study_crown;
        login.motion = options.head_study_motion;
        login.direction = options.head_study_direction;
    }
    // In a capture, the page and the progress are left as InitLoginScreenState set them.
    if (!run.flags.capture_mode) {
        login.page = login.head_study ? kLoginPageNewCharacter : kLoginPageMenu;
        login.progress = 1.0f;
    }
}

}  // namespace

// Negative numbers mostly stand for "not given" here, so the matching setter is skipped or the
// value is raised to 0.
void ApplyCommandLineLook(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    WorldView& view = *run.view;
    WorldState& world = *run.world;
    if (run.hd_package_present && !run.flags.hd_preview_source && options.full_ui_demo && !options.hd_online_preview) {
        SetWalkAnywhere(world, true);
    }
    // Called for every profile, so a value other than 1 switches the HD profile off explicitly.
    SetHdProfileActive(view, run.graphics_profile == 1);
    SetHdMappedBody(view, options.hd_mapped_body);
    // Both coordinates are needed; 10,-1 leaves the position untouched.
    if (options.position_x >= 0 && options.position_y >= 0) {
        SetLocalPosition(world, options.position_x, options.position_y);
    }
    SetLocalArmorLook(world, options.body_style);
    // One given part is enough to set the whole appearance, with the missing head, facing and
    // weapon numbers raised to 0. A shield of -1 already counts as given and is passed on
    // unclamped.
    if (options.head_style >= 0 || options.weapon_look >= 0 || options.shield_look >= -1 || options.facing >= 0) {
        // Facing wraps into 0 to 3, so 5 becomes 1. The weapon look is split in two: for 10203 the
        // kind comes from the full number, while the look passed on is 203.
        SetLocalAppearance(world, options.body_style, 0, std::max(0, options.head_style), options.head_color,
                           std::max(0, options.facing) % 4, 0, WeaponKindOfLook(options.weapon_look),
                           std::max(0, options.weapon_look) % 10000, 0, options.shield_look, 0, 0, 0);
    }
    if (options.weapon_frame_offset >= 0) SetWeaponFrameOffset(view, options.weapon_frame_offset);
    if (options.asset_demo) AddSampleEntities(world);
    if (options.full_ui_demo || options.self_test) {
        SetCrownLook(world, 0, true, options.crown_look, options.crown_color);
    }
}

void ApplyCustomOptionsFile(ClientRun& run) {
    SetCustomOptions(*run.ui, ToFlags(LoadCustomOptions(run.custom_options_path)));
}

// The packet demo gets the items and spells, the self-test the slots and user list, and the full
// interface demo both in that order. A failure of the first step skips the second; a run that
// needs neither succeeds without touching the session.
bool InjectDemoContent(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    ProtocolSession& session = *run.session;
    if ((options.packet_demo || options.full_ui_demo) && !InjectDemoItemsAndSpells(session, run.error)) return false;
    return !(options.full_ui_demo || options.self_test) || InjectSelfTestSlotsAndUserList(session, run.error);
}

bool SetUpPreviewPageOfOptions(ClientRun& run) {
    PreviewPage page{run.options.ui_page, run.options, *run.view,    *run.world,
                     *run.session,        *run.ui,     *run.effects, run.error};
    return SetUpPreviewPage(page);
}

void SetGameScreenModes(ClientRun& run) {
    EnableHdTextPass(*run.ui);
    // Decided here and not with the other flags, because the answer depends on the user name and
    // password as they stand now.
    run.flags.login_screens_shown = LoginScreensShown(run.options, run.flags);
    SetSidePanelIconsHd(*run.ui, !run.flags.capture_mode);
    DisableLegendSymbolsHd(*run.ui);
}

void PrepareFrameLoopState(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    // The panel is built and initialised before the callbacks are installed on it; a later emplace
    // would replace the panel that this reference names.
    MarketPanel& market = run.market.emplace();
    InitMarketPanel(market);
    InstallLiveMarketCallbacks(market, *run.session, run.connection);
    // The world keeps a pointer into the run record, so the record must stay in place for as long
    // as the world may use the writer.
    run.world->map_cache_writer = &run.map_cache_writer;
    CreateSceneOverlayCallbacks(run);

    // A negative colour leaves the armour colour as the earlier steps set it.
    if (options.body_color >= 0) SetLocalArmorColor(*run.world, options.body_color);
    GameInputState& input = run.input;
    input.running = true;
    input.login_active = run.flags.login_screens_shown;
    input.capture_mode = run.flags.capture_mode;
    input.hd_prototype_mode = run.flags.hd_preview_source;
    input.gm_light_percent = options.ui_page == "gm-light" ? 40 : 100;
    StartLoginScreens(run);
    // The login pages now hold the password for a retry; nothing else needs the command line's copy.
    platform::WipeString(run.options.password);
    run.loop.login_start_ms = SDL_GetTicks64();
    // A capture records the fixed logical size; other runs ask the window, which must therefore be
    // open by now.
    if (run.flags.capture_mode) {
        input.remembered_window_size = {kLogicalWidth, kLogicalHeight};
    } else {
        SDL_GetWindowSize(run.window, &input.remembered_window_size.width, &input.remembered_window_size.height);
    }
    input.game_window_size = run.game_window_size;
}
