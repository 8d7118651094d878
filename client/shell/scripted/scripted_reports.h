// How a scripted preview page reports: its lines on the standard output and its verdict, which decides the exit
// code.
#pragma once

#include <string>

struct ClientRun;

// The check's verdict: the flag takes the result, and the line (ended by a line feed) goes to the standard
// output.
void ReportScriptedCheck(ClientRun& run, bool passed, const std::string& line);

// The result line shared by the controls pages: "CONTROLS OK: " or "CONTROLS FAILED: " + page + " casts=" ...
// " slot=" ... " target=" (current target, lower-case hexadecimal) " items=" ... " refresh=" ... " ui-clicks="
// ... " group-offset=" (the first visible row of the status text).
std::string FormatControlsLine(const ClientRun& run, bool passed);

// Notes how much music was started and asked for, before a page queues the keys that return to the login screens.
void NoteMusicBeforeLogout(ClientRun& run);

// The login music asked for anew since NoteMusicBeforeLogout; where a sound device plays, also started anew and
// playing. The verdict never hangs on whether the machine has a sound card.
bool LoginMusicAskedAnew(const ClientRun& run);

// The controls pages' verdict: the page passes when `passed` holds and no set-up step failed; the common line.
void ReportControlsCheck(ClientRun& run, bool passed);
