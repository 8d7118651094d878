// What the first frame of the login pages or of the game screen would make at once and every later frame keeps,
// made ahead of it: most of its cost is the first touch of fresh memory, tens of milliseconds in one frame.
#pragma once

struct ClientRun;

// The game screen's: the floor layer's target at the world's scale, the window stretch's buffers at the game
// window's size, the frame picture's coverage, and in the HD presentation its hidden area with the band parts and
// its doubled texture. Each call makes the next of them (after a login frame is presented, in the time the frame
// would wait anyway; all of them before the first frame when the client logs in from its command line) and says
// whether it took a step; nothing in a capture run.
bool PrepareGameScreen(ClientRun& run);

// The login pages', all at once before their first frame: the title page's pictures and the window stretch's
// buffers. Nothing in a capture run.
void PrepareLoginScreen(ClientRun& run);
