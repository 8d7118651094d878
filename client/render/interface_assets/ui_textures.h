// Giving back what the interface state holds of the renderer and the text engine: every texture and font, and
// the data rebuilt from the asset files. The shutdown releases the textures while the renderer still exists and
// destroys the record after SDL has shut down.
#pragma once

#include "client/ui/state/ui_state.h"

// Destroys every texture and font of the record and drops the data that the next asset load rebuilds: the page
// pictures, the glyph widths, the damage atlas, the digit and bitmap font files, the text caches and the legend
// lines. Keeps the image sets' banks, the item bank and the interface colours. Every destroyed handle is set to
// null and every container stays valid, so a second call does nothing.
void ReleaseUiTextures(UiState& ui);

// Releases, then frees every container and string. Needs no renderer when the textures were released before the
// renderer went, as the shutdown does.
void DestroyUiState(UiState& ui);
