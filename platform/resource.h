// Resources embedded into a program at build time (cmake: tavri_embed).
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct EmbeddedResource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;

    std::string_view Bytes() const { return {reinterpret_cast<const char*>(data), size}; }
    bool Empty() const { return size == 0; }
};

}  // namespace platform

// Declares the symbols that tavri_embed(<target> <symbol> <file>) defines and wraps them.
#define TAVRI_EMBEDDED_RESOURCE(symbol)                             \
    extern const unsigned char symbol[];                            \
    extern const std::size_t symbol##_size;                         \
    inline ::platform::EmbeddedResource symbol##_resource() {       \
        return ::platform::EmbeddedResource{symbol, symbol##_size}; \
    }
