// The offline preview pages: `--ui-page` names a state of the client worth looking at, and the start-up puts the
// client into it before the game window opens. A page name chooses one family of pages through one ordered list
// of tests (the first that matches decides), and the family's set-up changes the client only through its ordinary
// entry points: sample server packets through the dispatcher on the live session, the interface's and the world's
// own operations. A name that matches no test sets up nothing, and the client runs in its base state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/data/sprites/effect_player.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/preview/preview_pages_records.h"
#include "client/shell/settings/command_line.h"
#include "client/ui/state/ui_state.h"

// The family the name chooses; names are compared byte for byte, without trimming. An empty name chooses None.
PreviewFamily ChoosePreviewFamily(std::string_view page);

// Sets up the page the name chooses. False, with the text for the start-up's error report in `page.error`, when
// the run cannot go on: a family whose set-up this client does not have yet (a capture of it would show the base
// state under the page's name), or a sample packet that the page cannot do without and the dispatcher refused.
bool SetUpPreviewPage(PreviewPage& page);
