// The client's entry: it parses the command line, loads every store behind the start-up window and links the
// session, the world, the interface, the effects and the audio to each other. Run kinds that need no game window end
// there (the loading-picture capture, the network probe, the HD checks, the asset studies' verdicts, the
// self-test); the others open the game window and the connection and run the frame loop. Every end releases what
// exists in the reverse order of its creation, the unpacked asset package included.
#pragma once

#include "client/shell/startup/self_test_context.h"

// Returns the process's exit code: 0 after an orderly end (the player closing the start-up window or quitting the
// game included), 1 after a failure or when a check of the run failed, the runner's result under --self-test. An
// empty runner makes --self-test fail.
int RunClient(int argc, const char* const* argv, const SelfTestRunner& self_test);
