#include "client/shell/startup/error_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "common/terminal_text.h"
#include "common/widgets/message_box.h"
#include "common/widgets/widget_window.h"

void ShowErrorBox(std::string_view text, bool capture_mode) {
    PrintTerminalLine(stderr, std::string("ERROR: ").append(text));
    std::fflush(stderr);
    if (capture_mode || widgets::FixedAnswerFromEnvironment() != widgets::FixedAnswer::Unset) return;
    // The box decides on the driver that its own start of the video layer got, and shows while it holds it: a display
    // that answered an earlier look may be gone, and SDL then comes up off-screen.
    std::string error;
    if (!widgets::StartVideo(error)) return;
    // The kit's own box, not the system's: its wait ends when the client is asked to quit (a closed terminal, a
    // signal), so that the run still ends with its clean-up.
    if (widgets::VideoReachesScreen()) {
        widgets::MessageBoxRequest box;
        box.caption = kClientTitle;
        box.text = std::string(text);
        box.icon = widgets::MessageIcon::Error;
        widgets::ShowMessageBox(box);
    }
    widgets::StopVideo();
}
