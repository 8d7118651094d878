// The local HTTPS fixture server (https_fixture.py) as a child process for in-process tests, with the test
// authority trusted while it runs: through SSL_CERT_FILE on Linux, in the user's store of trusted roots under Wine
// (which starts the Linux program natively, but gives no handle to it: the server ends when its stop file appears).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dynlib.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wine.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h:
#include <wincrypt.h>
#endif

// A path as the fixture, a Linux program, names it (under Wine: the Unix file that the Windows path stands for).
inline std::string FixtureHostPath(const std::filesystem::path& path) {
#ifdef _WIN32
    using ToUnix = char*(CDECL*)(const wchar_t*);
    static const auto to_unix =
        platform::FindLibraryFunctionAs<ToUnix>(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    if (!to_unix) return {};
    char* unix_path = to_unix(std::filesystem::absolute(path).c_str());
    std::string text = unix_path ? unix_path : "";
    if (unix_path) ::HeapFree(::GetProcessHeap(), 0, unix_path);
    return text;
#else
    return path.string();
#endif
}

#ifdef _WIN32
// The fixture's authority in the user's store of trusted roots for as long as the record lasts, written where that
// store keeps it in the registry (the way scripts/wine-trust-authority does): added through the certificate calls, it
// would build the chains of this process before the test's requests and leave them without it. Windows itself
// would ask the user to confirm a new root, so only a run under Wine adds it.
class TrustedAuthority {
public:
    explicit TrustedAuthority(const std::filesystem::path& pem_file) {
        const std::string pem = TempFolder::Read(pem_file);
        DWORD size = 0;
        if (!RunningUnderWine() ||
            !::CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
            return;
        }
        std::vector<BYTE> der(size);
        if (!::CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr))
            return;
        BYTE sha1[20];
        DWORD sha1_size = sizeof sha1;
        if (!::CryptHashCertificate(0, CALG_SHA1, 0, der.data(), size, sha1, &sha1_size)) return;
        std::wstring key = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";
        for (BYTE byte : sha1) {
            static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
            key += kDigits[byte >> 4];
            key += kDigits[byte & 15];
        }
        // The certificate as a serialized property: id 32 (the certificate itself), 1, its length, its bytes.
        std::vector<BYTE> blob(12 + der.size());
        const DWORD header[3] = {32, 1, size};
        std::memcpy(blob.data(), header, sizeof header);
        std::memcpy(blob.data() + 12, der.data(), der.size());
        HKEY handle = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                              nullptr) != ERROR_SUCCESS) {
            return;
        }
        if (::RegSetValueExW(handle, L"Blob", 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size())) ==
            ERROR_SUCCESS) {
            key_ = key;
        }
        ::RegCloseKey(handle);
    }
    ~TrustedAuthority() {
        if (!key_.empty()) ::RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        if (!key_.empty()) ::RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
    }
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;
    bool Trusted() const { return !key_.empty(); }

private:
    std::wstring key_;
};
#endif

class FixtureServer {
public:
    FixtureServer() {
        std::filesystem::create_directories(folder_ / "root");
        std::string error;
        std::filesystem::path python = TAVRI_PYTHON3;
#ifdef _WIN32
        python = std::filesystem::path("Z:" + std::string(TAVRI_PYTHON3)).make_preferred();
#endif
        const bool started =
            platform::StartProcess(python,
                                   {FixtureHostPath(CheckoutFolder() / "tests/patcher/https_fixture.py"), "--root",
                                    FixtureHostPath(folder_ / "root"), "--certs", FixtureHostPath(folder_ / "certs"),
                                    "--ready", FixtureHostPath(folder_ / "port"), "--log",
                                    FixtureHostPath(folder_ / "log"), "--stop-file", FixtureHostPath(folder_ / "stop")},
                                   {}, &process_, &error);
        if (!started) return;
        for (int i = 0; i < 600 && !std::filesystem::exists(folder_ / "port"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        port_ = std::atoi(TempFolder::Read(folder_ / "port").c_str());
#ifdef _WIN32
        trust_ = std::make_unique<TrustedAuthority>(folder_ / "certs" / "ca.pem");
        if (!trust_->Trusted()) port_ = 0;
#else
        trust_ = std::make_unique<ScopedEnv>("SSL_CERT_FILE", (folder_ / "certs" / "ca.pem").c_str());
        no_proxy_ = std::make_unique<ScopedEnv>("NO_PROXY", "*");
#endif
    }
    ~FixtureServer() {
        folder_.Write("stop", "");
        // Only a Linux parent can wait for its child; under Wine the server removes its ready file as it ends.
#ifdef _WIN32
        for (int i = 0; i < 200 && std::filesystem::exists(folder_ / "port"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
#else
        if (process_.pid > 0) platform::WaitForProcess(process_);
#endif
    }
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    bool Running() const {
        return port_ > 0;
    }
    // By name under Wine, which matches a certificate's names but not its IP address entry.
    std::string Url(const std::string& path) const {
        return "https://" + Host() + ":" + std::to_string(port_) + path;
    }
    static std::string Host() {
        return RunningUnderWine() ? "localhost" : "127.0.0.1";
    }
    std::filesystem::path Publish(const std::string& name, const std::string& bytes) const {
        return folder_.Write("root/" + name, bytes);
    }
    std::string Log() const {
        return TempFolder::Read(folder_ / "log");
    }

private:
    TempFolder folder_;
    platform::StartedProcess process_;
    int port_ = 0;
#ifdef _WIN32
    std::unique_ptr<TrustedAuthority> trust_;
#else
    std::unique_ptr<ScopedEnv> trust_;
    std::unique_ptr<ScopedEnv> no_proxy_;
#endif
};

// Tests that share one fixture server per suite (the authority is made once, which takes a moment).
class WithFixtureServer : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new FixtureServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()); }

    static inline FixtureServer* server_ = nullptr;
};

// The monotonic clock a hundred times faster than the real one, for the limits of a transfer: a byte the fixture
// drips every 100 ms then comes every 10 s of the transfer's time, and 30 s without one pass in 0.3 s.
class FastClock {
public:
    FastClock() {
        platform::SetMonotonicClockForTest([start = std::chrono::steady_clock::now()] {
            auto elapsed = std::chrono::steady_clock::now() - start;
            return 1000 + 100 * static_cast<std::uint64_t>(
                                    std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        });
    }
    ~FastClock() { platform::SetMonotonicClockForTest({}); }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;
};
