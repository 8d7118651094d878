// The client's one way to tell the player about a failure that ends the run.
#pragma once

#include <string_view>

inline constexpr const char* kClientTitle = "Tavri Classic";

// Writes "ERROR: " + text on the error stream, then shows the text in an error box titled "Tavri Classic" when
// someone can see it: the video layer reaches a screen, the run is no capture (its window is hidden, so nobody could
// close the box) and TAVRI_ASSUME_ANSWER, the answer that tests give to boxes, is unset (set to any value, even an
// empty one, it keeps every box from showing). Works before SDL is initialised.
void ShowErrorBox(std::string_view text, bool capture_mode);
