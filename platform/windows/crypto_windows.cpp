/*
 * Hashes with SHA-256, encrypts and decrypts with AES-256-GCM and draws random bytes, all through
 * the system's CNG library. Hashes and keys are made from two providers that open on first use and
 * stay open for the life of the process, while each cipher call builds and destroys its own key.
 * Encryption and decryption work in a local buffer and move it to the caller's vector only after
 * success, so a failed call leaves that vector empty. CNG counts bytes in 32 bits: hashing and
 * random bytes are split into pieces, the ciphers refuse longer input.
 */
#include "platform/crypto.h"

#include <windows.h>
// After windows.h:
#include <bcrypt.h>

#include <climits>
#include <cstring>

namespace platform {
namespace {

// An NTSTATUS carries its severity in the top bits, so warnings and errors are negative as a
// signed value, while success and informational codes are not.
bool Succeeded(NTSTATUS status) {
    return status >= 0;
}

// The algorithm providers, opened once per process and shared by every hash and cipher (they are thread-safe).
BCRYPT_ALG_HANDLE Sha256Provider() {
    // The initializer of a local static runs once even when threads race here. A failed opening is
    // kept as well: the null handle is returned from then on, without another try.
    static BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        if (!Succeeded(::BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) handle = nullptr;
        return handle;
    }();
    return provider;
}

BCRYPT_ALG_HANDLE AesGcmProvider() {
    static BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        if (!Succeeded(::BCryptOpenAlgorithmProvider(&handle, BCRYPT_AES_ALGORITHM, nullptr, 0))) return handle;
        // The mode is set on the provider before it is shared, because keys take over its chaining
        // mode when they are generated. The size is in bytes and includes the terminating zero:
        // "ChainingModeGCM" has 15 characters, so (15 + 1) * 2 = 32.
        const wchar_t* mode = BCRYPT_CHAIN_MODE_GCM;
        if (!Succeeded(::BCryptSetProperty(handle, BCRYPT_CHAINING_MODE,
                                           reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                                           static_cast<ULONG>((std::wcslen(mode) + 1) * sizeof(wchar_t)), 0))) {
            ::BCryptCloseAlgorithmProvider(handle, 0);
            handle = nullptr;
        }
        return handle;
    }();
    return provider;
}

// A key object for one call; destroyed (and its secret wiped by the system) at the end of the scope.
struct AesKey {
    BCRYPT_KEY_HANDLE handle = nullptr;
    NTSTATUS status = 0;
    // Without a provider the status becomes a failure code of its own, so that a decryption can
    // still report why there is no key. Users test `handle`, which is null after either failure.
    explicit AesKey(const std::uint8_t key[32]) {
        BCRYPT_ALG_HANDLE provider = AesGcmProvider();
        status = provider ? ::BCryptGenerateSymmetricKey(provider, &handle, nullptr, 0, const_cast<PUCHAR>(key), 32, 0)
                          : static_cast<NTSTATUS>(0xC0000001L);
        if (!Succeeded(status)) handle = nullptr;
    }
    ~AesKey() {
        if (handle) ::BCryptDestroyKey(handle);
    }
};

// Fills in pointers only, without copying: nonce, tag and additional data must outlive the cipher
// call. Encryption writes through `tag`, decryption reads it. Callers check beforehand that
// `aad_size` fits 32 bits.
void DescribeGcm(BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO& info, const std::uint8_t* nonce, std::uint8_t* tag,
                 const std::uint8_t* aad, std::size_t aad_size) {
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = const_cast<PUCHAR>(nonce);
    info.cbNonce = static_cast<ULONG>(kAesGcmNonceSize);
    info.pbTag = tag;
    info.cbTag = static_cast<ULONG>(kAesGcmTagSize);
    info.pbAuthData = const_cast<PUCHAR>(aad);
    info.cbAuthData = static_cast<ULONG>(aad_size);
}

}  // namespace

// The handle stays null when the hash could not be created; Update, Finish and the destructor then
// make no system call with it.
struct Sha256::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    if (BCRYPT_ALG_HANDLE provider = Sha256Provider()) {
        if (!Succeeded(::BCryptCreateHash(provider, &state_->hash, nullptr, 0, nullptr, 0, 0))) state_->hash = nullptr;
    }
}

Sha256::~Sha256() {
    if (state_->hash) ::BCryptDestroyHash(state_->hash);
}

void Sha256::Update(const void* data, std::size_t size) {
    if (!state_->hash) return;
    auto* p = static_cast<PUCHAR>(const_cast<void*>(data));
    while (size > 0) {
        // Pieces of at most 1 GiB fit the 32-bit count; 2.5 GiB goes in as 1, 1 and 0.5 GiB, with
        // the same digest as one call would give.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
        ::BCryptHashData(state_->hash, p, piece, 0);
        p += piece;
        size -= piece;
    }
}

// The hash is created without the reusable flag, so finishing uses it up: one object serves one
// digest.
Sha256Digest Sha256::Finish() {
    Sha256Digest digest{};
    if (state_->hash) ::BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    return digest;
}

bool Aes256GcmDecrypt(const std::uint8_t key[32], const std::uint8_t nonce[kAesGcmNonceSize],
                      const std::uint8_t* cipher, std::size_t cipher_size, const std::uint8_t tag[kAesGcmTagSize],
                      std::vector<std::uint8_t>& plain, const std::uint8_t* aad, std::size_t aad_size,
                      unsigned long* status) {
    // Cleared before anything can fail, so `cipher` must not point into `plain`.
    plain.clear();
    if (status) *status = 0;
    // One call covers the whole message, so its sizes must fit the interface's 32-bit counts.
    if (cipher_size > ULONG_MAX || aad_size > ULONG_MAX) {
        if (status) *status = 0xC000000DuL;  // STATUS_INVALID_PARAMETER
        return false;
    }
    AesKey aes(key);
    if (!aes.handle) {
        if (status) *status = static_cast<unsigned long>(aes.status);
        return false;
    }
    // The mode info takes a pointer to a writable tag, so it gets a copy and the caller's const
    // tag stays out of reach.
    std::uint8_t tag_copy[kAesGcmTagSize];
    std::memcpy(tag_copy, tag, sizeof tag_copy);
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    DescribeGcm(info, nonce, tag_copy, aad, aad_size);
    std::vector<std::uint8_t> out(cipher_size);
    ULONG written = 0;
    const NTSTATUS result =
        ::BCryptDecrypt(aes.handle, const_cast<PUCHAR>(cipher), static_cast<ULONG>(cipher_size), &info, nullptr, 0,
                        out.empty() ? nullptr : out.data(), static_cast<ULONG>(out.size()), &written, 0);
    if (!Succeeded(result) || written != cipher_size) {
        // The system has checked the tag before it reports success; what it may have written is wiped unused.
        SecureZeroMemory(out.data(), out.size());
        // A tag that does not verify is no library error: 0, as the other backend reports it.
        if (status) *status = result == static_cast<NTSTATUS>(0xC000A002L) ? 0 : static_cast<unsigned long>(result);
        return false;
    }
    // Reached only once the tag has verified, so the caller never sees unauthenticated text.
    plain = std::move(out);
    return true;
}

// The cipher text is as long as the plain text, since GCM needs no padding; the tag goes straight
// to the caller's buffer and counts only when this returns true. A nonce must never be used twice
// with the same key, as GCM loses its protection then; choosing it is up to the caller.
bool Aes256GcmEncrypt(const std::uint8_t key[32], const std::uint8_t nonce[kAesGcmNonceSize], const std::uint8_t* plain,
                      std::size_t plain_size, std::vector<std::uint8_t>& cipher, std::uint8_t tag[kAesGcmTagSize],
                      const std::uint8_t* aad, std::size_t aad_size) {
    cipher.clear();
    if (plain_size > ULONG_MAX || aad_size > ULONG_MAX) return false;
    AesKey aes(key);
    if (!aes.handle) return false;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    DescribeGcm(info, nonce, tag, aad, aad_size);
    std::vector<std::uint8_t> out(plain_size);
    ULONG written = 0;
    const NTSTATUS result =
        ::BCryptEncrypt(aes.handle, const_cast<PUCHAR>(plain), static_cast<ULONG>(plain_size), &info, nullptr, 0,
                        out.empty() ? nullptr : out.data(), static_cast<ULONG>(out.size()), &written, 0);
    if (!Succeeded(result) || written != plain_size) return false;
    cipher = std::move(out);
    return true;
}

bool RandomBytes(void* out, std::size_t size) {
    auto* p = static_cast<PUCHAR>(out);
    while (size > 0) {
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
        // The system's preferred generator is asked for by flag, which requires a null provider
        // handle. When a later piece fails, earlier ones are already written, so `out` counts only
        // on true.
        if (!Succeeded(::BCryptGenRandom(nullptr, p, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
        p += piece;
        size -= piece;
    }
    return true;
}

}  // namespace platform
