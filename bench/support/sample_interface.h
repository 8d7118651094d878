// The interface state of the sample install over a 704x480 software target, loaded once per program.
#pragma once

#include <cstdio>
#include <string>

#include "bench/support/sample_install.h"
#include "client/render/interface_assets.h"
#include "client/ui/ui_state.h"
#include "tests/support/software_renderer.h"

struct SampleInterface {
    SoftwareRenderer target{704, 480};
    UiState ui;
    bool loaded = false;
    SampleInterface() {
        std::string error;
        loaded = !Install().root.empty() && LoadInterfaceAssets(ui, Install().DataFolder(), error);
        if (!loaded) std::fprintf(stderr, "interface assets: %s\n", error.c_str());
    }
};

// Never destroyed: the renderer's textures would outlive SDL otherwise.
inline SampleInterface& Sample() {
    static SampleInterface* made = new SampleInterface();
    return *made;
}
