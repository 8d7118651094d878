// The active dialog drawn over a cleared scene of the sample install's interface.
#pragma once

#include "client/screens/dialogs/dialog_drawing.h"
#include "tests/client/screens/ui_scene_fixture.h"

// The picture, also written to ui-scenes/<name>.png.
inline ArgbImage DrawDialog(UiScene& s, const char* name) {
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    return s.Save(name);
}
