/*
 * Runs AES-256-GCM with additional authenticated data against one fixed vector in both directions,
 * then shows that decryption refuses altered or absent data. Each test builds its own Vector,
 * whose fields FromHex decodes from text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto.h"

namespace {

// Reads two digits per byte. The bound i + 1 < size also covers empty text, and a last odd digit
// is dropped: "abc" gives the single byte 0xab. A pair that does not start with a hex digit makes
// std::stoul throw.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The published AES-256-GCM vector with additional authenticated data (GCM test case 16).
struct Vector {
    std::vector<std::uint8_t> key = FromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    std::vector<std::uint8_t> nonce = FromHex("cafebabefacedbaddecaf888");
    // 60 bytes, so three full 16-byte blocks and a partial one of 12.
    std::vector<std::uint8_t> plain = FromHex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
        "57ba637b39");
    std::vector<std::uint8_t> aad = FromHex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    std::vector<std::uint8_t> cipher = FromHex(
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
        "0abcc9f662");
    std::vector<std::uint8_t> tag = FromHex("76fc6ece0f4e1768cddf8853bb2d551b");
};

TEST(AesGcm, AuthenticatedDataMatchesThePublishedVector) {
    Vector v;
    std::vector<std::uint8_t> cipher, plain;
    std::uint8_t tag[16];
    ASSERT_TRUE(platform::Aes256GcmEncrypt(v.key.data(), v.nonce.data(), v.plain.data(), v.plain.size(), cipher, tag,
                                           v.aad.data(), v.aad.size()));
    EXPECT_EQ(cipher, v.cipher);
    EXPECT_EQ(std::vector<std::uint8_t>(tag, tag + 16), v.tag);

    unsigned long status = 99;
    ASSERT_TRUE(platform::Aes256GcmDecrypt(v.key.data(), v.nonce.data(), v.cipher.data(), v.cipher.size(), v.tag.data(),
                                           plain, v.aad.data(), v.aad.size(), &status));
    EXPECT_EQ(plain, v.plain);
}

TEST(AesGcm, ChangedAuthenticatedDataFailsLikeABadTag) {
    Vector v;
    std::vector<std::uint8_t> plain;
    // The first and last byte, 0 and 19 of 20. The last one lies in the second, zero-padded block
    // of the data, so a tag computed over whole blocks alone would miss it.
    for (std::size_t at : {std::size_t{0}, v.aad.size() - 1}) {
        std::vector<std::uint8_t> aad = v.aad;
        aad[at] ^= 0x01;
        // Starts at 99 so that the 0 expected below must have been written by the call.
        unsigned long status = 99;
        EXPECT_FALSE(platform::Aes256GcmDecrypt(v.key.data(), v.nonce.data(), v.cipher.data(), v.cipher.size(),
                                                v.tag.data(), plain, aad.data(), aad.size(), &status));
        EXPECT_EQ(status, 0u);  // no library error: the tag did not verify
        EXPECT_TRUE(plain.empty());
    }
    // Leaving the data out entirely fails too.
    EXPECT_FALSE(platform::Aes256GcmDecrypt(v.key.data(), v.nonce.data(), v.cipher.data(), v.cipher.size(),
                                            v.tag.data(), plain));
}

}  // namespace
