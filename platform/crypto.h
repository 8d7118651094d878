// Cryptography of the programs: SHA-256 digests (patcher), AES-256-GCM (the encrypted asset package and its
// packer) and a cryptographic random source.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Streaming SHA-256.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, std::size_t size);
    Sha256Digest Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

Sha256Digest Sha256Of(const void* data, std::size_t size);
std::string DigestToHex(const Sha256Digest& digest);  // lower-case

inline constexpr std::size_t kAesGcmNonceSize = 12;
inline constexpr std::size_t kAesGcmTagSize = 16;

// Decrypts AES-256-GCM. The tag covers the cipher text and `aad_size` bytes of additional authenticated data.
// The plaintext is written only when the tag verified; false otherwise (out left empty), with `status` (when
// given) set to OpenSSL's error code of the failing call, or 0 when the tag did not verify.
bool Aes256GcmDecrypt(const std::uint8_t key[32], const std::uint8_t nonce[kAesGcmNonceSize],
                      const std::uint8_t* cipher, std::size_t cipher_size, const std::uint8_t tag[kAesGcmTagSize],
                      std::vector<std::uint8_t>& plain, const std::uint8_t* aad = nullptr, std::size_t aad_size = 0,
                      unsigned long* status = nullptr);

// Encrypts AES-256-GCM (the packer), the tag also covering the additional authenticated data. The caller draws
// the nonce with RandomBytes, never reusing one.
bool Aes256GcmEncrypt(const std::uint8_t key[32], const std::uint8_t nonce[kAesGcmNonceSize], const std::uint8_t* plain,
                      std::size_t plain_size, std::vector<std::uint8_t>& cipher, std::uint8_t tag[kAesGcmTagSize],
                      const std::uint8_t* aad = nullptr, std::size_t aad_size = 0);

// Fills the buffer from the system's cryptographic random source.
bool RandomBytes(void* out, std::size_t size);

}  // namespace platform
