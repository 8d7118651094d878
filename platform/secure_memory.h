// Wiping secrets (passwords) from memory so that they do not linger after their use ended.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Overwrites the bytes with zeros in a way the compiler may not drop.
void WipeMemory(void* data, std::size_t size);

// Overwrites the whole buffer of the text (its spare capacity included) and leaves the text empty.
void WipeString(std::string& text);

}  // namespace platform
