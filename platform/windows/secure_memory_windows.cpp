#include <windows.h>

#include "platform/secure_memory.h"

namespace platform {

void WipeMemory(void* data, std::size_t size) {
    if (data != nullptr && size != 0) ::SecureZeroMemory(data, size);
}

void WipeString(std::string& text) {
    // Earlier, longer contents may sit beyond the current size; the whole capacity is wiped.
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size());
    text.clear();
}

}  // namespace platform
