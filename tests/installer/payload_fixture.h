// Builds installer files byte by byte, including damaged and hostile ones.
#pragma once

#include <cstdint>
#include <string>

#include "common/byte_order.h"
#include "platform/crypto.h"

namespace payload_fixture {

inline std::string Le(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

inline std::string Index(std::uint32_t count, std::uint32_t version = 1, const std::string& magic = "TVCPAY01") {
    return magic + Le(version, 4) + Le(count, 4);
}

inline std::string RecordHeader(std::uint64_t name_length, std::uint64_t data_length) {
    return Le(name_length, 2) + Le(data_length, 8);
}

inline std::string Record(const std::string& name, const std::string& data) {
    return RecordHeader(name.size(), data.size()) + name + data;
}

inline std::string Footer(std::uint64_t offset, std::uint64_t size, const std::string& magic = "TVCEND01") {
    return magic + Le(offset, 8) + Le(size, 8);
}

inline const std::string kStub =
    "\x7f"
    "ELF stand-in for the plain installer program";

// The stub, the payload body and a footer that matches them.
inline std::string Installer(const std::string& body) {
    return kStub + body + Footer(kStub.size(), body.size());
}

// The same with the body's SHA-256 between the body and a footer that announces it.
inline std::string DigestInstaller(const std::string& body) {
    const platform::Sha256Digest digest = platform::Sha256Of(body.data(), body.size());
    return kStub + body + std::string(digest.begin(), digest.end()) + Footer(kStub.size(), body.size(), "TVCEND02");
}

}  // namespace payload_fixture
