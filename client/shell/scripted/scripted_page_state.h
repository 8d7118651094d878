// What the scripted preview pages (scripted_pages.h) keep in the run between their set-up, the first frame and
// the check.
#pragma once

#include <cstdint>

struct ScriptedPageState {
    bool check_failed = false;  // any set-up step or check may set it; the exit code follows it
    bool first_frame_done = false;
    // The music's start and request counts when a page queued the keys that return to the login screens.
    std::uint32_t music_starts = 0;
    std::uint32_t music_requests = 0;
};
