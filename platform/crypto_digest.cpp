// What the digest gives on every system, over the backend's Sha256.
#include "platform/crypto.h"

namespace platform {

Sha256Digest Sha256Of(const void* data, std::size_t size) {
    Sha256 sha;
    sha.Update(data, size);
    return sha.Finish();
}

std::string DigestToHex(const Sha256Digest& digest) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (std::uint8_t b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace platform
