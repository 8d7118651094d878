// The render test kit: what every drawing test uses. Include this one header and link tavri_render_test_kit.
//
// - RenderWorld (render_world.h): a WorldView and WorldState over a SoftwareRenderer, cleared to an opaque
//   colour; Capture() reads the target as an ArgbImage, Context() gives a SpriteDrawContext.
// - Clocks: set `world.clock_ms` directly for scene animation and palette phases; hold the SDL tick clock of the
//   interface with SetUiClockForTest (client/ui/state/ui_clock.h) and put it back with an empty function.
// - Synthetic assets (synthetic_assets.h): MakeKitBank, KitTiles, MakeKitDnaTable, MakeKitHdModel and
//   LoadKitHdPackage write tiny files with the data kit's writers and read them with the client's readers. Every
//   frame is a flat colour; KitColour(palette, index) says which, so tests assert pixels without a golden.
// - Golden pictures (golden_picture.h): ExpectGoldenPicture(picture, "name") compares exactly with
//   tests/golden/name.png; a mismatch fails the test and writes name.actual.png and name.diff.png into
//   <build>/tests/render-output, printing both paths. Run the test program with --update-golden (e.g.
//   `build/release/tests/client_render_tests --update-golden --gtest_filter=...`) to rewrite goldens, then look
//   at them before committing. Keep goldens few, small and synthetic.
// - Pictures for a person (WriteSheetPicture) go to the same output folder and are never compared.
// - The sample install (sample_install.h): LoadSampleInstall fills a WorldView from the build's sample data.
#pragma once

#include "tests/support/golden_picture.h"
#include "tests/support/render_world.h"
#include "tests/support/sample_install.h"
#include "tests/support/software_renderer.h"
#include "tests/support/synthetic_assets.h"
