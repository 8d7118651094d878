// A headless client session, for the demo and end-to-end tests until the game client runs its own: it logs in,
// takes the map (from the map cache when an earlier visit left one) and the world through the server-packet
// dispatcher, optionally stays a while taking whatever the server sends, walks a few steps the server confirms,
// says a line and waits for it to come back as speech, then prints what it received. With the client's data folder
// it loads the assets and the effects first, as the client's start-up does, and can draw the map view it ended in as
// a picture with the frame's world layers (effects, weather, bars, darkness). Steps named with --do then run in their
// order, each printing "[Driver] <step>: ..." lines or failing the run; with --png the game screen's interface is drawn
// last, with the interface pictures of the data folder, showing the side-panel page --page names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct SessionDriverOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    std::string user;
    std::string password;
    std::filesystem::path maps_folder;  // where the map cache is read and written
    int steps = 4;
    std::string say = "Halo dari Tavri";
    int timeout_ms = 10000;                // for each stage
    std::filesystem::path effects_folder;  // the folder whose efx.dat is loaded; empty: the data root's, if any
    int stay_ms = 0;                       // frames played after the world arrived, before the walk
    std::filesystem::path data_root;       // the client data folder whose assets are loaded before the log-in
    std::filesystem::path scene_png;       // the map view drawn after the last stage; empty: none
    std::vector<std::string> steps_after;  // --do: "status", "profile", "market", "popup", "paper",
                                           // "whisper", "throw", "options", "boards", "mail", "mail-send",
                                           // "userlist", "worldmap", "npc", "npc-buy"
    std::filesystem::path png;             // after the steps: the game screen's interface drawn into this PNG
    std::string page;  // the side-panel page shown before the PNG is drawn: "items", "spells", "equipments",
                       // "profile", "status" or "legends"; empty: as the session left it
};

// Returns the exit code: 0 when every stage worked, else 1 after a "[Driver] GAGAL: " line on `err`. Progress and
// the summary go to `out`.
int RunSessionDriver(const SessionDriverOptions& options, std::FILE* out, std::FILE* err);

// "--server HOST --port N --user NAME --password TEXT --maps FOLDER [--steps N] [--say TEXT] [--timeout-ms N]
// [--effects FOLDER] [--stay-ms N] [--do STEP]... [--data-root DIR] [--scene-png FILE] [--png FILE] [--page NAME]".
// False with an error for a missing or bad option, a step or page the driver does not know, --png without
// --data-root, or --page without --png.
bool ParseSessionDriverOptions(int argc, const char* const* argv, SessionDriverOptions& options, std::string& error);
