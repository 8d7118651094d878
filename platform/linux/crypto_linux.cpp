/*
 * Wraps OpenSSL's EVP interface for SHA-256 hashing, AES-256-GCM and random bytes. A hash object
 * carries one running digest from its constructor through the updates to the final call. The two
 * cipher functions share one course: set up a context, feed the authenticated data, pass the text
 * through in pieces, then finish with the tag. Decryption hands out its result only after the tag
 * has verified.
 */
#include "platform/crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace platform {

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    state_->ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(state_->ctx);
}

void Sha256::Update(const void* data, std::size_t size) {
    EVP_DigestUpdate(state_->ctx, data, size);
}

// Finalizing ends the running digest, and nothing here starts a new one, so an object serves a
// single message.
Sha256Digest Sha256::Finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->ctx, digest.data(), &length);
    return digest;
}

namespace {

// Owns the cipher context, so every return path frees it. Freeing accepts null; the callers test
// ctx before they use it.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// EVP takes int lengths; larger inputs go through in pieces.
template <typename Step>
bool InPieces(const std::uint8_t* in, std::size_t size, std::uint8_t* out, Step step) {
    std::size_t done = 0;
    while (done < size) {
        // At most 2^30 bytes go in one step: an input of 2.5 GiB takes steps of 1, 1 and 0.5 GiB.
        // A size of zero makes no call at all.
        int piece = static_cast<int>(std::min<std::size_t>(size - done, 1u << 30));
        int written = 0;
        // GCM works as a stream and gives out as many bytes as it takes in. A different count
        // would leave the output out of step with done, so it ends the work.
        if (step(out + done, &written, in + done, piece) != 1 || written != piece) return false;
        done += static_cast<std::size_t>(piece);
    }
    return true;
}

// Feeds additional authenticated data: an update without output.
bool AddAuthenticatedData(EVP_CIPHER_CTX* ctx, bool encrypt, const std::uint8_t* aad, std::size_t size) {
    while (size > 0) {
        int piece = static_cast<int>(std::min<std::size_t>(size, 1u << 30));
        int written = 0;
        int rc = encrypt ? EVP_EncryptUpdate(ctx, nullptr, &written, aad, piece)
                         : EVP_DecryptUpdate(ctx, nullptr, &written, aad, piece);
        if (rc != 1) return false;
        aad += piece;
        size -= static_cast<std::size_t>(piece);
    }
    return true;
}

}  // namespace

bool Aes256GcmDecrypt(const std::uint8_t key[32], const std::uint8_t nonce[kAesGcmNonceSize],
                      const std::uint8_t* cipher, std::size_t cipher_size, const std::uint8_t tag[kAesGcmTagSize],
                      std::vector<std::uint8_t>& plain, const std::uint8_t* aad, std::size_t aad_size,
                      unsigned long* status) {
    plain.clear();
    // Errors queued earlier on this thread would otherwise be reported by fail as this call's
    // status.
    ERR_clear_error();
    auto fail = [status] {
        if (status) *status = ERR_get_error();
        return false;
    };
    CipherContext c;
    // The cipher is chosen without a key first, because the nonce length has to be set before the
    // nonce itself arrives in the second init.
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kAesGcmNonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key, nonce) != 1 ||
        !AddAuthenticatedData(c.ctx, false, aad, aad_size)) {
        return fail();
    }
    // Text decrypted before the tag check is unverified, so it stays in this local buffer and is
    // wiped on failure.
    std::vector<std::uint8_t> out(cipher_size);
    bool ok = InPieces(cipher, cipher_size, out.data(), [&](std::uint8_t* o, int* w, const std::uint8_t* i, int n) {
        return EVP_DecryptUpdate(c.ctx, o, w, i, n);
    });
    std::uint8_t tag_copy[kAesGcmTagSize];
    std::copy(tag, tag + kAesGcmTagSize, tag_copy);
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kAesGcmTagSize), tag_copy) == 1;
    if (!ok) {
        OPENSSL_cleanse(out.data(), out.size());
        return fail();
    }
    int final_length = 0;
    std::uint8_t final_block[16];
    // In GCM the final step yields no further bytes; it compares the tag set above with the
    // computed one.
    if (EVP_DecryptFinal_ex(c.ctx, final_block, &final_length) != 1) {
        // A tag that does not verify is no library error; OpenSSL leaves its queue empty then.
        OPENSSL_cleanse(out.data(), out.size());
        return fail();
    }
    plain = std::move(out);
    return true;
}

bool Aes256GcmEncrypt(const std::uint8_t key[32], const std::uint8_t nonce[kAesGcmNonceSize], const std::uint8_t* plain,
                      std::size_t plain_size, std::vector<std::uint8_t>& cipher, std::uint8_t tag[kAesGcmTagSize],
                      const std::uint8_t* aad, std::size_t aad_size) {
    CipherContext c;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kAesGcmNonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key, nonce) != 1 ||
        !AddAuthenticatedData(c.ctx, true, aad, aad_size)) {
        return false;
    }
    cipher.assign(plain_size, 0);
    bool ok = InPieces(plain, plain_size, cipher.data(), [&](std::uint8_t* o, int* w, const std::uint8_t* i, int n) {
        return EVP_EncryptUpdate(c.ctx, o, w, i, n);
    });
    int final_length = 0;
    std::uint8_t final_block[16];
    // The tag can be fetched only after the final step has succeeded.
    ok = ok && EVP_EncryptFinal_ex(c.ctx, final_block, &final_length) == 1 &&
         EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kAesGcmTagSize), tag) == 1;
    if (!ok) cipher.clear();
    return ok;
}

bool RandomBytes(void* out, std::size_t size) {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        int piece = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        if (RAND_bytes(p, piece) != 1) return false;
        p += piece;
        size -= static_cast<std::size_t>(piece);
    }
    return true;
}

}  // namespace platform
