// A font of the interface's text engine, as the interface state keeps it: an opaque handle. The engine defines
// the record behind it and creates and destroys it; the interface only stores handles by height and weight and
// hands them back, so it stays free of the rasteriser.
#pragma once

struct TextEngineFont;

using FontHandle = TextEngineFont*;
