/*
 * Turns the outcome of a scripted page into one printed line and a failure flag kept in the run.
 * The flag also carries an earlier failure into the controls verdict. The music check compares the
 * audio counters with a snapshot in the same run state, so the snapshot has to be taken first.
 */
#include "client/shell/scripted/scripted_reports.h"

#include <cstdio>

#include "client/data/audio/audio.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/terminal_text.h"

void ReportScriptedCheck(ClientRun& run, bool passed, const std::string& line) {
    // Overwrites the flag, so a later passing report clears an earlier failure unless the caller
    // has merged it in, as ReportControlsCheck does.
    run.scripted.check_failed = !passed;
    PrintOutputLine(line);
}

std::string FormatControlsLine(const ClientRun& run, bool passed) {
    char target[16];
    std::snprintf(target, sizeof target, "%x", run.input.current_target);
    const CaptureCounters& c = run.capture;
    return std::string(passed ? "CONTROLS OK: " : "CONTROLS FAILED: ") + run.options.ui_page +
           " casts=" + std::to_string(c.casts) + " slot=" + std::to_string(c.cast_slot) + " target=" + target +
           " items=" + std::to_string(c.item_uses) + " refresh=" + std::to_string(c.refresh_requests) +
           " ui-clicks=" + std::to_string(run.input.click_sound_count) +
           " group-offset=" + std::to_string(run.ui ? GetStatusTextScrollRow(*run.ui) : 0);
}

void NoteMusicBeforeLogout(ClientRun& run) {
    // Without audio both counts are noted as 0.
    run.scripted.music_starts = run.audio ? GetMusicStartCount(*run.audio) : 0;
    run.scripted.music_requests = run.audio ? GetMusicRequestCount(*run.audio) : 0;
}

bool LoginMusicAskedAnew(const ClientRun& run) {
    if (!run.audio) return false;
    const AudioManager& audio = *run.audio;
    const bool asked =
        GetMusicRequestCount(audio) > run.scripted.music_requests && GetRequestedMusicId(audio) == kLoginMusicId;
    // With no mixer open a new request is enough; with one open, a new start must also be counted
    // and music must be playing.
    return asked &&
           (!IsMixerOpen(audio) || (IsMusicPlaying(audio) && GetMusicStartCount(audio) > run.scripted.music_starts));
}

void ReportControlsCheck(ClientRun& run, bool passed) {
    // Read before ReportScriptedCheck replaces the flag: an earlier failure turns `passed` true
    // into a FAILED line.
    const bool all = passed && !run.scripted.check_failed;
    ReportScriptedCheck(run, all, FormatControlsLine(run, all));
}
