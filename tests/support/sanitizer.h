// Whether this build runs under AddressSanitizer, with either compiler (g++ defines __SANITIZE_ADDRESS__, clang
// answers __has_feature): tests that measure memory or repeat work many times scale to it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TAVRI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRI_ADDRESS_SANITIZER 1
#endif
#endif
