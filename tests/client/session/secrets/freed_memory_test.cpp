// A password must not outlive its use in memory that the program gives back: every heap block freed while a
// login request is built and sent is searched for the password in plain text.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/secure_memory.h"
#include "tests/client/session/wire.h"

namespace {

std::atomic<const std::string_view*> watched{nullptr};
std::atomic<int> found{0};

void Inspect(void* memory) {
    const std::string_view* needle = watched.load();
    if (memory == nullptr || needle == nullptr) return;
#ifdef _WIN32
    const std::size_t size = ::_msize(memory);
#else
    const std::size_t size = ::malloc_usable_size(memory);
#endif
    const std::string_view block(static_cast<const char*>(memory), size);
    if (block.find(*needle) != std::string_view::npos) found.fetch_add(1);
}

void* Allocate(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void Release(void* memory) {
    Inspect(memory);
    std::free(memory);
}

// Counts the freed blocks that still hold `secret` while `run` runs.
template <typename Run>
int FreedCopiesOf(std::string_view secret, Run run) {
    found = 0;
    watched = &secret;
    run();
    watched = nullptr;
    return found.load();
}

}  // namespace

// The sanitizers check that what came from malloc goes back to free, so every plain form is replaced together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    Release(memory);
}
void operator delete[](void* memory) noexcept {
    Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    Release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    Release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    Release(memory);
}
#pragma GCC diagnostic pop

namespace {

TEST(FreedMemory, TheWatchSeesABlockThatHeldTheSecret) {
    EXPECT_EQ(FreedCopiesOf("rahasia1",
                            [] {
                                auto* copy = new std::vector<char>{'r', 'a', 'h', 'a', 's', 'i', 'a', '1'};
                                delete copy;
                            }),
              1);
}

TEST(FreedMemory, AccountRequestsLeaveNoPasswordBehind) {
    struct Case {
        LoginMode mode;
        const char* secret;
    };
    for (const Case c : {Case{LoginMode::LogIn, "rahasia1"}, Case{LoginMode::NewAccount, "rahasia1"},
                         Case{LoginMode::PasswordChange, "lama12"}, Case{LoginMode::PasswordChange, "baru34"}}) {
        Wire wire(ConnectionState::HelloSent);
        ServerConnection& connection = *wire.connection;
        connection.mode = c.mode;
        connection.user_name = "ana";
        connection.password = c.mode == LoginMode::PasswordChange ? "" : "rahasia1";
        connection.old_password = c.mode == LoginMode::PasswordChange ? "lama12" : "";
        connection.new_password = c.mode == LoginMode::PasswordChange ? "baru34" : "";
        bool sent = false;
        EXPECT_EQ(FreedCopiesOf(c.secret, [&] { sent = SendLoginRequest(connection); }), 0) << c.secret;
        EXPECT_TRUE(sent);
        std::vector<RecordedPacket> packets = wire.TakePackets();
        EXPECT_EQ(packets.size(), 1u);
        // The test's own plain copy goes too: a later block that reuses its memory must not find it.
        for (RecordedPacket& packet : packets) platform::WipeMemory(packet.payload.data(), packet.payload.size());
    }
}

}  // namespace
