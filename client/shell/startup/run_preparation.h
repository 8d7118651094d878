// The start-up's steps that put the loaded stores into the state the command line asks for: the local look, the
// option presets, the offline demo's content, the preview page, the interface's modes for the game screen and the
// frame loop's starting state. The start-up runs them between its loading phases; a test that loads the sample
// install itself runs the same steps to draw a page the way a capture run draws it.
#pragma once

struct ClientRun;

// After the HD packages: the graphics profile, the mapped HD body, the position and look of the local character
// from the command line, the sample entities of --asset-demo and the crown of the offline runs; the offline
// interface demo walks anywhere when the HD characters are loaded.
void ApplyCommandLineLook(ClientRun& run);

// The on/off presets of custom_options.ini at the run's path (the defaults when it cannot be read).
void ApplyCustomOptionsFile(ClientRun& run);

// The sample items and spells of --packet-demo and --full-ui-demo and the self-test's slots and user list, fed
// through the dispatcher once the interface is linked. False with the dispatcher's text in run.error.
bool InjectDemoContent(ClientRun& run);

// The page of --ui-page (preview_pages.h). False with the text in run.error.
bool SetUpPreviewPageOfOptions(ClientRun& run);

// The interface's modes for the game screen: the HD text pass, the side-panel icons at window resolution (not in
// capture mode), no HD legend symbols, and whether the login pages are shown.
void SetGameScreenModes(ClientRun& run);

// Once the renderer, its targets and the frame texture exist: the market panel, the scene's callbacks, the
// command line's armour colour, the input state, the login pages' start and the window sizes the loop starts with.
void PrepareFrameLoopState(ClientRun& run);
