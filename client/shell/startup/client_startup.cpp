/*
 * Takes one run of the client from its command line to an exit code: it settles the options, finds
 * or unpacks the data, loads the stores, then hands over to a probe, a self-test or the frame
 * loop. The phases share one ClientRun, where each leaves the paths, flags and objects that later
 * ones need, so their order is part of the design. A phase that returns a value ends the run with
 * that exit code, and an empty one lets the next begin. Nothing is released by a phase itself; the
 * record's destructor does that for early and late ends alike.
 */
#include "client/shell/startup/client_startup.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "client/data/archives/asset_package.h"
#include "client/data/interface/interface_frame.h"
#include "client/data/world/asset_catalogue.h"
#include "client/data/world/world_hd_assets.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/text/text_measure.h"
#include "client/render/world/preview_settings.h"
#include "client/session/packets/session_wiring.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/frame/frame_loop.h"
#include "client/shell/preview/capture_mode.h"
#include "client/shell/preview/demo_injection.h"
#include "client/shell/preview/preview_pages.h"
#include "client/shell/scripted/scripted_pages.h"
#include "client/shell/settings/custom_options.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/settings/server_settings.h"
#include "client/shell/settings/window_settings.h"
#include "client/shell/startup/asset_reload.h"
#include "client/shell/startup/client_run.h"
#include "client/shell/startup/embedded_patcher.h"
#include "client/shell/startup/error_box.h"
#include "client/shell/startup/network_probe.h"
#include "client/shell/startup/run_preparation.h"
#include "client/shell/startup/window_setup.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "common/terminal_text.h"
#include "platform/crash.h"
#include "platform/file_names.h"
#include "platform/power.h"
#include "platform/quit_request.h"
#include "platform/secure_memory.h"

namespace fs = std::filesystem;

namespace {

// A phase either goes on (no value) or ends the run with an exit code.
using PhaseEnd = std::optional<int>;

// The later phases set the bar to 60, 75 and 85, so a share above 60 would make it jump backwards
// when unpacking ends.
constexpr std::uint32_t kUnpackingShare = 55;  // per cent of the bar that unpacking the package fills
// The exact count that a bank given as a mantle preview must report: LoadHdAssets ends the run on
// a larger number as well as on a smaller one.
constexpr std::uint64_t kMantlePreviewModels = 163;

// False for an empty path, and also when the file system cannot answer: the error code overload
// reports a failed lookup through ec instead of throwing. A folder counts as existing too.
bool FileExists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// A failure shown in a box, also under --self-test.
PhaseEnd Fail(const ClientRun& run, const std::string& text) {
    ShowErrorBox(text, run.flags.capture_mode);
    return 1;
}

// A failure that the self-test reports as its own failed line instead of a box.
PhaseEnd Report(const ClientRun& run, const std::string& text) {
    if (!run.options.self_test) return Fail(run, text);
    PrintTerminalLine(stderr, "SELF-TEST FAILED: " + text);
    return 1;
}

// The offline runs that must not reach any server.
void ClearServerFields(CommandLineOptions& options) {
    // The two ports keep their values; it is the empty host names that mark the run as having no
    // server. The empty user name also makes LoadSessionAndInterface skip SetPlayerName.
    options.server.clear();
    options.map_server.clear();
    options.username.clear();
    platform::WipeString(options.password);
}

// Phase 1: command line and process.
PhaseEnd ReadCommandLine(ClientRun& run, int argc, const char* const* argv) {
    run.options = ParseCommandLine(argc, argv);
    run.power_throttling_disabled = platform::DisablePowerThrottling();
    // The flags come from the options as they were typed. Later phases write a server, a data root
    // or a window size into run.options, and run.flags does not follow those changes.
    run.flags = ComputeRunFlags(run.options);
    // Tested before any window is opened, so the message goes to the terminal and not to an error
    // box.
    if (run.options.graphics_profile_invalid) {
        std::fputs("Graphics profile must be classic or hd.\n", stderr);
        return 1;
    }
    if (run.options.hd_online_preview) platform::InstallUnhandledExceptionReport();
    return {};
}

// Phase 2: the remembered window size and game size.
void LoadWindowSizes(ClientRun& run) {
    // The path is set even when the sizes are not read, because FinishClientRun hands it to
    // SaveWindowState at the end of an interactive run.
    run.window_state_path =
        run.options.window_state_file.empty() ? GetWindowStatePath() : run.options.window_state_file;
    if (!run.flags.reads_window_state) return;
    // Both sizes come from the same file and are told apart by the prefix in the last argument.
    // Each has its own loaded flag, since one may be there without the other.
    run.remembered_size_loaded = LoadWindowState(run.window_state_path, run.remembered_size, "");
    run.game_size_loaded = LoadWindowState(run.window_state_path, run.game_size, "game_");
}

// Phase 3: the start-up window, at a size this system takes.
PhaseEnd OpenLoadingWindow(ClientRun& run) {
    if (!run.flags.opens_startup_window) return {};
    // Read this early because a start without a remembered size needs the width and height now,
    // before the asset package and the other settings files are looked at.
    LoadWindowIni(run.options);
    if (!StartStartupVideo(run.startup, run.error, run.flags.needs_screen)) {
        return Fail(run, "Jendela startup gagal: " + run.error);
    }
    // A remembered size is taken as it stands and only a size from the options is snapped; either
    // one is then fitted to the system. The fitted size goes back into remembered_size only when
    // that was loaded, otherwise the record keeps its default of 968x660.
    WindowSize size = run.remembered_size_loaded ? run.remembered_size
                                                 : SnapWindowSize(run.options.window_width, run.options.window_height);
    size = FitWindowToSystem(run, size);
    if (run.remembered_size_loaded) run.remembered_size = size;
    if (!OpenStartupWindow(run.startup, size.width, size.height, run.error, run.flags.needs_screen)) {
        return Fail(run, "Jendela startup gagal: " + run.error);
    }
    return {};
}

// Phase 4: the picture of the start-up window as a BMP file, for --startup-check --ui-page loading-art.
PhaseEnd CaptureLoadingPicture(ClientRun& run) {
    if (!run.flags.loading_capture) return {};
    if (!HasLoadingPicture(run.startup) || run.startup.closed) return 1;
    ResetStartupRedraw(run.startup);
    if (!ShowStartupProgress(run.startup, kStageAssets, 35)) return 1;
    int width = 0;
    int height = 0;
    // The size is asked from the renderer because the picture is read in output pixels, which on a
    // high-density display can be more than the window's own width and height.
    SDL_GetRendererOutputSize(run.startup.renderer, &width, &height);
    if (!SaveRendererBmp(run.startup.renderer, run.options.capture, run.error, width, height)) {
        PrintTerminalLine(stderr, "LOADING CAPTURE FAILED: " + run.error);
        return 1;
    }
    PrintOutputLine("LOADING CAPTURE OK: " + run.options.capture.string());
    // Zero is still a value, so it ends the run: RunStartup tests whether the optional holds
    // something, not whether the code is nonzero.
    return 0;
}

// Phase 5: the encrypted asset package, unpacked when no data location was given.
PhaseEnd UnpackAssetPackage(ClientRun& run) {
    CommandLineOptions& options = run.options;
    // Tested before the settings files are read, so a server found here was given on the command
    // line. One that a file adds later is cleared in ChooseDataAndProfile.
    if (!options.mantle_preview.empty() || !options.effect_data.empty()) {
        if (!run.flags.offline_mode || !options.server.empty() || options.network_probe || options.hd_online_preview) {
            return Fail(run, "Mantle/effect asset studies require an offline preview.");
        }
    }
    run.package_path = GetExecutableDir() / platform::kAssetPackageFileName;
    // Naming any one of the three data locations turns the package off, as does a missing package
    // file. asset_package_in_use then stays false, which sends the later phases to the loose files
    // and their own settings.
    if (!options.data_root.empty() || !options.maps_root.empty() || !options.map.empty() ||
        !FileExists(run.package_path)) {
        return {};
    }
    // The callback's answer tells the extraction whether to go on. The percentage is cut to a
    // whole number: 1 of 4 parts gives 1 * 55 / 4 = 13, and a total of zero gives 0 instead of a
    // division by zero.
    const LoadingProgressCallback progress = [&run](std::uint32_t done, std::uint32_t total) {
        const std::uint32_t percent = total == 0 ? 0 : done * kUnpackingShare / total;
        return ShowStartupProgress(run.startup, kStageAssets, static_cast<std::int32_t>(percent));
    };
    if (!ExtractAssetPackage(run.package_path, run.assets, progress, run.error)) {
        // Closing the window also makes the extraction fail, but that is the player's choice: the
        // run ends with code 0 and without a box. Testing this after Fail would show an error for
        // an ordinary quit.
        if (run.startup.closed) return 0;
        return Fail(run, run.error);
    }
    // The unpacked folder takes the place of a data root given by hand, so the code that looks for
    // the data needs no second case. The maps lie beside the program instead, outside the folder
    // that is removed when the run is released.
    options.data_root = run.assets.data_folder;
    options.maps_root = GetExecutableDir() / "maps";
    run.asset_package_in_use = true;
    return {};
}

// Phase 6: the server and window settings files.
PhaseEnd ReadServerAndWindowSettings(ClientRun& run) {
    CommandLineOptions& options = run.options;
    // A server on the command line wins over config/server.ini, and a capture run does not read
    // that file. Result 2 ends the run with the error, 1 applies the settings, and any other
    // result goes on without them.
    if (options.capture.empty() && options.server.empty()) {
        ServerSettings settings;
        const int result = LoadServerIni(GetExecutableDir() / "config" / "server.ini", settings, run.error);
        if (result == 2) return Fail(run, run.error);
        if (result == 1) {
            // The login host and port are replaced together, so a port typed without a server
            // gives way to the file's. The map host and map port only fill what the command line
            // left empty or zero.
            options.server = settings.host;
            options.port = static_cast<int>(settings.port);
            if (options.map_server.empty()) options.map_server = settings.map_host;
            if (options.map_port == 0) options.map_port = static_cast<int>(settings.map_port);
            if (options.self_test)
                PrintOutputLine("SERVER-CONFIG OVERRIDE OK: " + settings.host + ":" + std::to_string(settings.port));
        }
    }
    if (run.asset_package_in_use) {
        if (!options.window_size_given) {
            ReadWindowSizeFile(run.assets.config_folder / "window.ini", options.window_width, options.window_height,
                               "");
        }
        // The server is tested again because the block above may just have filled it: the
        // package's server.ini is the last source, after the command line and the file beside the
        // program.
        if (options.capture.empty() && options.server.empty()) {
            ApplyServerIniOverrides(run.assets.config_folder / "server.ini", options);
        }
    } else {
        LoadWindowIni(options);
        if (options.capture.empty()) LoadServerIniFromCandidates(options);
    }
    // A loaded game size has the last word over the command line and the window files. It is still
    // snapped below, like a size from any other source.
    if (run.game_size_loaded) {
        options.window_width = run.game_size.width;
        options.window_height = run.game_size.height;
    }
    run.game_window_size = SnapWindowSize(options.window_width, options.window_height);
    return {};
}

// Phase 7: where the data lies, which HD packages are used, and the graphics profile.
PhaseEnd ChooseDataAndProfile(ClientRun& run) {
    CommandLineOptions& options = run.options;
    const RunFlags& flags = run.flags;
    run.data_folder = FindClientDataFolder(options.data_root);
    // The default HD package lies beside the data folder, not inside it. A missing default file
    // only means a run without HD, while a file named on the command line must exist, as tested
    // further down.
    run.hd_package_path =
        options.hd_assets.empty() ? run.data_folder.parent_path() / "HDCharacters.dat" : options.hd_assets;
    run.hd_package_present = FileExists(run.hd_package_path);
    if ((options.full_ui_demo && options.ui_page.starts_with("state3look59")) || !options.head_study.empty() ||
        !options.mantle_preview.empty() || !options.effect_data.empty()) {
        // The settings files were read in the phase before, so this also clears a server that came
        // from them. Done any earlier, the files would fill the empty fields again.
        ClearServerFields(options);
    }
    if (!options.hd_assets.empty() && !run.hd_package_present) return Fail(run, "Paket HD tidak ditemukan.");
    if (!options.hd_character_bank.empty() && !options.hd_look_registry.empty()) {
        return Fail(run, "Pilih satu paket contoh atau registry HD.");
    }
    // A preview's graphics choice lasts for its run; it is written only to a file named for the run.
    if (flags.writes_player_settings || !options.graphics_settings_file.empty()) {
        run.graphics_settings_path = GetGraphicsSettingsPath(options.graphics_settings_file);
    }
    if (options.graphics_choice_preview && !run.hd_package_present &&
        !(flags.hd_preview_source && options.hd_preview)) {
        return Fail(run, "Preview Old / New memerlukan paket karakter New.");
    }
    // Any source of HD characters makes HD the default: with a package present the profile is 1,
    // with no package and no preview it is 0. A profile given on the command line is kept whatever
    // is present, and a self-test may set the default back in LoadHdAssets.
    const int default_profile = run.hd_package_present || options.hd_preview || flags.hd_preview_source ? 1 : 0;
    run.graphics_profile = options.graphics_profile_given ? options.graphics_profile : default_profile;
    if (options.hd_online_preview &&
        ((!flags.hd_preview_source && !run.hd_package_present) || options.full_ui_demo || flags.capture_mode)) {
        return Fail(run, "Online HD preview requires a character bank and ordinary live login mode.");
    }
    // An HD preview runs either in a demo or self-test with its server fields cleared, or live
    // with hd_online_preview. The test above has already refused a live preview inside the full
    // demo, so of these two modes only a self-test can keep its server here.
    if (flags.hd_preview_source) {
        if (options.full_ui_demo || options.self_test) {
            if (!options.hd_online_preview) ClearServerFields(options);
        } else if (!options.hd_online_preview) {
            return Fail(run, "HD character preview requires --full-ui-demo (offline preview).");
        }
    }
    run.character_data_path = GetCharacterDataPath(options.character_data, run.data_folder);
    // The package is unpacked only when no map option was given, so the empty path loses no choice
    // of the user.
    run.map_file = run.asset_package_in_use ? fs::path() : GetMapFileOption(options.map);
    run.maps_folder = GetMapsFolder(options.maps_root);
    return {};
}

// Takes the text rather than the run: the retry's callback can come while the frames go on, when
// run.error may already belong to another loading step.
void ReportPatcherFailure(const std::string& error) {
    PrintTerminalLine(stderr, "[Patcher] " + error);
    std::fflush(stderr);
}

// Phase 8: an ordinary start from the asset package refreshes the patcher beside the client; a failure only
// says so and is tried again at the next start. A patcher in use (the one that started this client, still ending)
// is tried again meanwhile, off the frames, before the failure is said.
PhaseEnd RefreshPatcher(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    if (!run.asset_package_in_use || options.self_test || options.full_ui_demo || options.startup_check ||
        options.network_probe || run.flags.capture_mode) {
        return {};
    }
    // Tells the two failures apart. A patcher in use is worth another try within this run, any
    // other failure is said at once; in both cases the start goes on, since the client does not
    // need the patcher to play.
    bool in_use = false;
    if (WriteEmbeddedPatcher(GetExecutableDir(), run.error, &in_use)) return {};
    if (!in_use) {
        ReportPatcherFailure(run.error);
        return {};
    }
    // The retry's state lives in the run, and ReleaseClientRun stops it before anything else. The
    // callback captures nothing, so it holds no reference to the run that could outlive it.
    StartPatcherRetry(run.patcher_retry, BundledPatcherImage(), GetExecutableDir(),
                      [](bool written, const std::string& error) {
                          if (!written) ReportPatcherFailure(error);
                      });
    return {};
}

// Phase 9: the interface frame, the first proof that the data folder can be used.
PhaseEnd LoadFramePicture(ClientRun& run) {
    // A wrong data folder ends the run here, before the larger archives and the catalogue are
    // opened.
    if (!LoadInterfaceFrame(run.data_folder, run.interface_frame, run.xint_entry_count, run.error)) {
        return Report(run, run.error);
    }
    run.interface_frame = WidenInterfaceFrame(run.interface_frame);
    return {};
}

// Phase 10: the required archives and the asset catalogue.
PhaseEnd LoadMapsAndCharacters(ClientRun& run) {
    // A false answer ends the run with code 0, the same quiet end as a window closed during
    // unpacking.
    if (!ShowStartupProgress(run.startup, kStageMapsAndCharacters, 60)) return 0;
    if (!OpenRequiredArchives(run.data_folder, run.archives, run.error)) return Report(run, run.error);
    // The view comes first because the world is constructed on it, and ReleaseClientRun drops them
    // the other way round. Both are then passed on by reference, so they must not be emplaced
    // again later in the run.
    WorldView& view = run.view.emplace();
    InitWorldView(view);
    WorldState& world = run.world.emplace();
    ConstructWorldState(world, view);
    if (!LoadAssetCatalogue(view, run.data_folder, run.character_data_path, run.map_file, run.error,
                            HandOverToWorld(world))) {
        return Report(run, run.error);
    }
    return {};
}

// The HD validation and the model-cache benchmark, which end the run with their verdict.
PhaseEnd RunHdChecks(ClientRun& run) {
    WorldView& view = *run.view;
    // With both options given, the validation decides and the benchmark does not run.
    if (run.options.hd_validate) {
        std::uint64_t models = 0;
        std::uint64_t frames = 0;
        std::uint64_t palettes = 0;
        if (!ValidateHdAssetBank(view, models, frames, palettes)) {
            std::fputs("HD ASSET VALIDATION FAILED\n", stderr);
            return 1;
        }
        PrintOutputLine("HD ASSET VALIDATION OK: models=" + std::to_string(models) +
                        " frames=" + std::to_string(frames) + " animatedPalettes=" + std::to_string(palettes));
        return 0;
    }
    if (run.options.hd_cache_benchmark) {
        std::uint64_t distinct = 0;
        std::uint64_t loads = 0;
        // A steady clock is used so that a change of the system time cannot distort the
        // measurement. The time is only printed; the exit code follows the benchmark's own
        // verdict, however long it took.
        const auto start = std::chrono::steady_clock::now();
        const bool passed = BenchmarkHdModelCache(view, distinct, loads);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char total[32];
        std::snprintf(total, sizeof total, "%.3f", ms);
        PrintOutputLine(std::string("HD CACHE ") + (passed ? "OK" : "FAILED") +
                        ": distinct=" + std::to_string(distinct) + " second-pass-disk-loads=" + std::to_string(loads) +
                        " total-ms=" + total);
        return passed ? 0 : 1;
    }
    return {};
}

// Phase 11: the HD packages and previews, and the local character's look from the command line.
PhaseEnd LoadHdAssets(ClientRun& run) {
    if (!ShowStartupProgress(run.startup, kStageDisplay, 75)) return 0;
    const CommandLineOptions& options = run.options;
    WorldView& view = *run.view;
    WorldState& world = *run.world;
    if (!options.hd_character_bank.empty()) {
        if (!LoadHdPreview(view, options.hd_character_bank, options.hd_scale, run.error)) return Report(run, run.error);
        SetHdPreviewPose(view, options.hd_pose);
        SetHdOnlinePreview(view, options.hd_online_preview);
        // Walking anywhere is for the offline preview. In a live preview the ordinary walking
        // rules stay in force, and the look registry below keeps to the same rule.
        if (!options.hd_online_preview) SetWalkAnywhere(world, true);
        std::ostringstream line;
        line << "HD PREVIEW: native RGBA character, scale=" << options.hd_scale;
        PrintOutputLine(line.str());
    }
    if (!options.hd_look_registry.empty()) {
        if (!LoadHdLookRegistry(view, options.hd_look_registry, run.error)) return Fail(run, run.error);
        SetHdPreviewPose(view, options.hd_pose);
        if (!options.hd_online_preview) SetWalkAnywhere(world, true);
        PrintOutputLine("HD LOOK REGISTRY: character assets resolved by Classic look.");
    }
    // A preview source takes the place of the installed package, so the two are not loaded in the
    // same run.
    if (run.hd_package_present && !run.flags.hd_preview_source) {
        if (!LoadHdAssetBank(view, run.hd_package_path, run.error)) return Fail(run, run.error);
        PrintOutputLine("HD ASSETS: indexed character and equipment profiles; Classic heads retained.");
    }
    if (!options.mantle_preview.empty()) {
        if (!LoadMantleBank(view, options.mantle_preview, run.error)) return Fail(run, run.error);
        std::uint64_t models = 0;
        std::uint64_t frames = 0;
        std::uint64_t cycles = 0;
        // Both tests are needed: a bank can pass the validation and still hold another number of
        // models than the preview expects.
        if (!ValidateMantleBank(view, models, frames, cycles) || models != kMantlePreviewModels) {
            return Fail(run, "Mantle model verification failed.");
        }
        PrintOutputLine("MANTLE PREVIEW OK: models=" + std::to_string(models) + " frames=" + std::to_string(frames) +
                        " cycles=" + std::to_string(cycles) + " offline only.");
    }
    const fs::path hd_folder = run.data_folder.parent_path();
    // The packages beside the data folder are optional, but only by being absent: a file that is
    // there and cannot be loaded ends the run instead of being passed over.
    if (FileExists(hd_folder / "Mantle.dat") && !LoadMantleBank(view, hd_folder / "Mantle.dat", run.error)) {
        return Fail(run, "Mantle: " + run.error);
    }
    if (FileExists(hd_folder / "OriginCrownStudy.dat")) {
        if (!LoadCrownBank(view, hd_folder / "OriginCrownStudy.dat", run.error)) {
            return Fail(run, "Paket Crown tidak dapat dimuat: " + run.error);
        }
        // The text is fixed and not counted from the bank. The range includes both ends: 1515 -
        // 1000 + 1 = 516.
        PrintOutputLine("CROWN: 516 look siap pada ID 1000..1515.");
    }
    // Tested after every attempt to load the bank. A run from loose files may go on without it,
    // but one from the asset package may not.
    if (run.asset_package_in_use && !IsHdAssetBankLoaded(view)) {
        return Fail(run, "Paket karakter New tidak lengkap. Perbarui aset client.");
    }
    if (!options.head_study.empty()) {
        // The reason is written by hand because the condition below stops at the missing bank and
        // does not call LoadHeadStudyBank, which would otherwise fill in the error.
        if (!IsHdAssetBankLoaded(view)) run.error = "paket karakter New belum dimuat.";
        if (!IsHdAssetBankLoaded(view) || !LoadHeadStudyBank(view, options.head_study, run.error)) {
            return Fail(run, "Paket preview kepala tidak dapat dimuat: " + run.error);
        }
        SetHeadStudyPreview(view, options.head_study_hair, HeadStudyCrownLook(options), options.head_study_new);
    }
    // Without this, a self-test would run under HD or classic depending on whether an HD package
    // happens to lie beside the data.
    if (options.self_test && !options.graphics_profile_given) run.graphics_profile = 0;
    // Placed after all the banks are loaded, so that the checks see the same view a normal run
    // would use.
    if (const PhaseEnd end = RunHdChecks(run)) return end;

    ApplyCommandLineLook(run);
    return {};
}

// Phase 12: the session, the interface, the effects and the audio, linked to each other.
PhaseEnd LoadSessionAndInterface(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    ProtocolSession& session = run.session.emplace();
    ConstructProtocolSession(session, *run.world);
    // The demo packets pass through the session while it is not yet linked to an interface,
    // effects or audio, none of which exist at this point.
    if ((options.packet_demo || options.self_test) && !InjectDemoWorldPackets(session, *run.world, run.error)) {
        return Report(run, run.error);
    }
    UiState& ui = run.ui.emplace();
    InitUiState(ui);
    InstallTextMeasurer(ui);
    if (!LoadInterfaceAssets(ui, run.data_folder, run.error)) return Report(run, run.error);
    if (!ShowStartupProgress(run.startup, kStageEffectsAndSound, 85)) return 0;

    const fs::path config = GetExecutableDir() / "config";
    // The path is stored first because ApplyCustomOptionsFile is given nothing but the run.
    run.custom_options_path = config / "custom_options.ini";
    ApplyCustomOptionsFile(run);
    // Self-tests and captures leave the player's saved controls unread, so their results do not
    // vary from one player to the next. Other runs may read them, but FinishClientRun saves the
    // options at the end, so a run that must not write player settings opens them as ReadOnly.
    if (!options.self_test && !run.flags.capture_mode) {
        LoadControlOptions(
            ui, config / kControlOptionsFileName,
            run.flags.writes_player_settings ? ControlOptionsAccess::ReadWrite : ControlOptionsAccess::ReadOnly);
    }
    // Both fields of the context are filled before the link passes it to the session. The map
    // loaded at start-up is not entered as the current one.
    run.map_change.maps_folder = run.maps_folder;
    run.map_change.current_map = kNoCurrentMap;
    LinkSessionInterface(session, &ui, run.map_change);
    if (!options.username.empty()) SetPlayerName(ui, options.username);

    // The interface is linked by now, but run.effects and run.audio are still empty, so demo
    // content must not reach for either.
    if (!InjectDemoContent(run)) return Report(run, run.error);

    EffectPlayer& effects = run.effects.emplace();
    InitEffectPlayer(effects);
    // An effect study replaces the data folder as the source of the effects; it is not added to
    // it. The imported effects are then verified at once, and a failure ends the run on the
    // terminal without a box.
    if (!LoadEffects(effects, options.effect_data.empty() ? run.data_folder : options.effect_data, run.error)) {
        return Report(run, run.error);
    }
    if (!options.effect_data.empty()) {
        std::uint64_t imported = 0;
        std::uint64_t decoded = 0;
        if (!VerifyImportedEffects(effects, imported, decoded, run.error)) {
            PrintTerminalLine(stderr, "EFFECT IMPORT FAILED: " + run.error);
            return 1;
        }
        PrintOutputLine("EFFECT IMPORT OK: newEffects=" + std::to_string(imported) +
                        " decodedFrames=" + std::to_string(decoded));
    }
    AudioManager& audio = run.audio.emplace();
    InitAudioManager(audio);
    if (!OpenSoundArchives(audio, run.data_folder, run.error)) return Report(run, run.error);
    // The session gets the addresses of objects held in the run, so neither may be created anew
    // while the session is in use.
    LinkSessionEffects(session, &effects, &audio);
    return {};
}

// Phase 14: the preview page of --ui-page, set up on the live stores before the game window opens.
PhaseEnd SetUpPreviewPageOfRun(ClientRun& run) {
    if (!SetUpPreviewPageOfOptions(run)) return Fail(run, run.error);
    return {};
}

// Phase 15: the self-test runs over the live stores and its result is the run's.
int HandOverToSelfTest(ClientRun& run, const SelfTestRunner& runner) {
    // A program can be built without a runner. That counts as a failed self-test, so a script
    // cannot mistake it for a pass.
    if (!runner) {
        std::fputs("SELF-TEST FAILED: runner self-test belum ada di client ini.\n", stderr);
        return 1;
    }
    // The stores can be dereferenced without a test because RunStartup comes here only after every
    // loading phase has gone on. The game window and its renderer do not exist yet.
    SelfTestContext context =
        BuildSelfTestContext(run.error, *run.session, *run.view, *run.world, *run.ui, *run.effects, *run.audio,
                             run.options, run.archives, run.surface_holder, run.renderer_holder, run.data_folder,
                             run.xint_entry_count, run.interface_frame, run.map_file, run.character_data_path);
    return runner(context);
}

// Runs the phases in order and stops at the first one that returns a value. Only a run that comes
// back from the frame loop passes through FinishClientRun, so one that ends earlier saves neither
// controls nor window sizes.
int RunStartup(ClientRun& run, int argc, const char* const* argv, const SelfTestRunner& self_test) {
    if (const PhaseEnd end = ReadCommandLine(run, argc, argv)) return *end;
    LoadWindowSizes(run);
    for (PhaseEnd (*phase)(ClientRun&) :
         {OpenLoadingWindow, CaptureLoadingPicture, UnpackAssetPackage, ReadServerAndWindowSettings,
          ChooseDataAndProfile, RefreshPatcher, LoadFramePicture, LoadMapsAndCharacters, LoadHdAssets,
          LoadSessionAndInterface}) {
        if (const PhaseEnd end = phase(run)) return *end;
    }
    // The probe needs the session, so it waits for the loading to end, but it leaves before a
    // preview page or the game window is set up.
    if (run.options.network_probe) return RunNetworkProbe(run.options, *run.session);
    if (const PhaseEnd end = SetUpPreviewPageOfRun(run)) return *end;
    // The preview page is set up before this, so a self-test given a page runs with that page in
    // place.
    if (run.options.self_test) return HandOverToSelfTest(run, self_test);
    if (const PhaseEnd end = SetUpGameWindow(run)) return *end;
    PrepareScriptedPage(run);
    RunFrameLoop(run);
    return FinishClientRun(run);
}

}  // namespace

int RunClient(int argc, const char* const* argv, const SelfTestRunner& self_test) {
    // Report lines go to both streams; line by line, they reach a pipe in the order they were written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Before anything that leaves files behind (the unpacked asset package): a closed terminal or a signal to end
    // must end the run with its clean-up, as closing its window does.
    platform::CatchQuitRequests();
    // The record's destructor calls ReleaseClientRun once the exit code is known, whichever return
    // was taken. A call to exit inside a phase would skip it and leave the unpacked folder behind.
    const std::unique_ptr<ClientRun> run = std::make_unique<ClientRun>();
    return RunStartup(*run, argc, argv, self_test);
}
