// Where the checkout and this flavour's build folder lie, for tests that read fixtures from the sources or run the
// build's programs and sample install. Only build_folders.cpp is compiled with the two paths, so that every other
// file's compile command is the same in any clone and a compiler cache can serve one clone from another's build.
#pragma once

#include <filesystem>

std::filesystem::path CheckoutFolder();
std::filesystem::path BuildFolder();
