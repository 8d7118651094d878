// The datakit program the build made, for the tests that run it as a person would.
#pragma once

#include <filesystem>

#include "tests/support/program_run.h"

inline const std::filesystem::path kDatakitProgram = BuildProgram("tavri-datakit");
