/*
 * Puts the client into the state that three preview pages need, chosen by the page name in the
 * run's options. Two pages write the confirmed target in the run's input; the third applies a
 * sample packet to the session. A page added to the set-up must also be named in
 * IsPreviewOnlyName, which keeps its own list.
 */
#include "client/shell/scripted/scripted_preview_names.h"

#include "client/render/world/scene_geometry.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/startup/client_run.h"

namespace {

constexpr std::uint8_t kGmPacket = 0x8D;
constexpr std::uint8_t kGmPacketVersion = 1;
constexpr std::uint8_t kGmLightPageLevel = 99;

}  // namespace

void GrantGmLevel(ClientRun& run, std::uint8_t level) {
    // Without a session nothing is applied and `run.error` stays as it was.
    if (run.session) ApplySamplePacket(*run.session, kGmPacket, {kGmPacketVersion, level}, run.error);
}

bool IsPreviewOnlyName(std::string_view page) {
    return page == "targetlock" || page == "targetlockself" || page == "gm-light";
}

void SetUpPreviewOnlyName(ClientRun& run) {
    // The light page uses the session alone, but it too is skipped while there is no world.
    if (!run.session || !run.world) return;
    const std::string_view page = run.options.ui_page;
    const std::uint32_t own_id = GetOwnCharacterId(*run.session);
    if (page == "targetlock") {
        const std::uint32_t next = CycleTarget(*run.world, own_id, own_id, 1);
        run.input.confirmed_target = next == own_id ? 0 : next;
    } else if (page == "targetlockself") {
        run.input.confirmed_target = own_id;
    } else if (page == "gm-light") {
        GrantGmLevel(run, kGmLightPageLevel);
    }
}
