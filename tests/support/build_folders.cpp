/*
 * Turns the two build-time path macros into functions for tests.
 */
#include "tests/support/build_folders.h"

std::filesystem::path CheckoutFolder() {
    return TAVRI_SOURCE_DIR;
}

std::filesystem::path BuildFolder() {
    return TAVRI_BINARY_DIR;
}
