// The three credit pages of the pre-game staff screens, drawn by our own code: the client carries them in its
// executable (written as BMP at build time) and the sample data holds them as "RGBA" pages as well.
#pragma once

#include "client/data/sprites/argb_image.h"

inline constexpr int kTeamPages = 3;

// Page 1 to 3 as an opaque 704x480 picture; an index outside that range draws page 1.
ArgbImage DrawTeamPage(int index);
