#include <gtest/gtest.h>

#include <cstring>

#include "platform/crypto.h"
#include "platform/spawn.h"

namespace {

TEST(Sha256, KnownDigestsAndStreaming) {
    EXPECT_EQ(platform::DigestToHex(platform::Sha256Of("", 0)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    platform::Sha256 sha;
    sha.Update("ab", 2);
    sha.Update("c", 1);
    EXPECT_EQ(platform::DigestToHex(sha.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(AesGcm, RoundTripAndTamperDetection) {
    std::uint8_t key[32], nonce[12], tag[16];
    ASSERT_TRUE(platform::RandomBytes(key, sizeof key));
    ASSERT_TRUE(platform::RandomBytes(nonce, sizeof nonce));
    const char* text = "Tavri Classic asset bytes";
    std::vector<std::uint8_t> cipher, plain;
    ASSERT_TRUE(platform::Aes256GcmEncrypt(key, nonce, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text),
                                           cipher, tag));
    ASSERT_TRUE(platform::Aes256GcmDecrypt(key, nonce, cipher.data(), cipher.size(), tag, plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), text);

    cipher[3] ^= 1;
    EXPECT_FALSE(platform::Aes256GcmDecrypt(key, nonce, cipher.data(), cipher.size(), tag, plain));
    EXPECT_TRUE(plain.empty());
    cipher[3] ^= 1;
    tag[0] ^= 1;
    EXPECT_FALSE(platform::Aes256GcmDecrypt(key, nonce, cipher.data(), cipher.size(), tag, plain));
}

#ifndef _WIN32  // the Windows form runs cmd.exe (fs_windows_test.cpp)
TEST(Spawn, RunsWithoutAShellAndReportsExitCodes) {
    platform::StartedProcess process;
    ASSERT_TRUE(platform::StartProcess("/bin/sh", {"-c", "exit 7"}, {}, &process, nullptr));
    EXPECT_EQ(platform::WaitForProcess(process), 7);

    // An argument with shell characters reaches the program unchanged.
    ASSERT_TRUE(platform::StartProcess("/usr/bin/test", {"$(false)", "=", "$(false)"}, "/", &process, nullptr));
    EXPECT_EQ(platform::WaitForProcess(process), 0);

    std::string error;
    EXPECT_FALSE(platform::StartProcess("/nonexistent/program", {}, {}, &process, &error));
    EXPECT_FALSE(error.empty());
}
#endif

}  // namespace
