// Requests from outside to end the program: on Linux the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP
// when its terminal closes, SIGQUIT), on Windows a console's Ctrl+C, Ctrl+Break and close. Caught, a request ends the
// program where it next asks, with the clean-up of an ordinary end, instead of killing it where it stands.
#pragma once

namespace platform {

// Catches the requests from now on, for the whole process. A blocking wait that one interrupts returns early (other
// system calls go on); writing to a pipe whose reader is gone then fails instead of ending the program.
void CatchQuitRequests();

// True once a request came; it stays true.
bool QuitRequested();

}  // namespace platform
