// The bytes of a text as a file holds them, for the readers' tests that write their files out by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}
