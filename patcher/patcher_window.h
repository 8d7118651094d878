// The patcher's small window (a status line and a progress bar) and its message boxes. There is one window per
// process, made by the entry in update mode; without it every status call changes nothing and boxes stand alone.
#pragma once

#include <string>

#include "common/widgets/message_box.h"

inline constexpr const char* kPatcherCaption = "Tavri Classic Patcher";
inline constexpr int kProgressRange = 1000;

// Opens the window with the status "Menyiapkan..." and an empty bar. False with SDL's error text.
bool OpenPatcherWindow(std::string& error);
void ClosePatcherWindow();

// Sets the status text and, when position is 0 or more, the bar (at most kProgressRange); then draws the window and
// handles what waits in its event queue. -1 changes the text only.
void SetPatcherStatus(const std::string& text, int position);

// Handles the window's waiting events: closing only minimises it while the update runs; a window that was
// uncovered is drawn again.
void PumpPatcherWindow();

// A box captioned "Tavri Classic Patcher", above the window when there is one.
widgets::MessageAnswer ShowPatcherBox(widgets::MessageIcon icon, widgets::MessageButtons buttons,
                                      const std::string& text);
