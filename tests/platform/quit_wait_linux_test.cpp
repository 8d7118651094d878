// A blocking wait for a connection under signals, against a port that never answers: a signal that cuts it short
// never gives it its whole time again, and the signals that ask a program to end are caught as a request to quit
// that ends the wait at once.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net.h"
#include "platform/quit_request.h"
#include "tests/support/silent_listener.h"

namespace {

void Ignore(int) {}

platform::ResolvedAddress Loopback(std::uint16_t port) {
    std::vector<platform::ResolvedAddress> addresses;
    std::string error;
    EXPECT_TRUE(platform::ResolveTcpHost("127.0.0.1", port, addresses, error)) << error;
    return addresses.empty() ? platform::ResolvedAddress{} : addresses.front();
}

TEST(QuitWait, SignalsDoNotGiveTheConnectWaitItsWholeTimeAgain) {
    UnansweredPort unanswered;
    struct sigaction action {};
    struct sigaction before {};
    action.sa_handler = Ignore;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
    // A signal every 25 ms, 200 of them at most: a wait that began anew at each would outlast them all.
    constexpr int kSignals = 200;
    std::atomic<bool> waiting{true};
    std::atomic<int> sent{0};
    const pthread_t waiter = ::pthread_self();
    std::thread pester([&] {
        while (waiting && sent < kSignals) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            ::pthread_kill(waiter, SIGUSR1);
            ++sent;
        }
    });
    platform::SocketHandle socket = platform::kInvalidSocket;
    const platform::ConnectResult result = platform::ConnectSocket(Loopback(unanswered.port), 300, socket);
    waiting = false;
    pester.join();
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(result, platform::ConnectResult::TimedOut);
    EXPECT_EQ(socket, platform::kInvalidSocket);
    EXPECT_LT(sent, kSignals);
}

TEST(QuitWait, TheAbandonHookEndsTheWaitAtOnce) {
    UnansweredPort unanswered;
    int asked = 0;
    platform::SocketHandle socket = platform::kInvalidSocket;
    EXPECT_EQ(platform::ConnectSocket(Loopback(unanswered.port), 60000, socket, [&] { return ++asked == 3; }),
              platform::ConnectResult::Abandoned);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(socket, platform::kInvalidSocket);
}

// In a child process of its own, since the requests stay caught for the process: each signal that asks a program
// to end is a request to quit, which ends a wait of a minute; a write to a pipe nobody reads fails instead of ending
// the program.
TEST(QuitWait, EachSignalToEndIsARequestToQuitThatEndsTheWait) {
    UnansweredPort unanswered;
    const platform::ResolvedAddress address = Loopback(unanswered.port);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::CatchQuitRequests();
            int pipe_ends[2];
            if (::pipe(pipe_ends) != 0) ::_exit(3);
            ::close(pipe_ends[0]);
            if (::write(pipe_ends[1], "x", 1) != -1) ::_exit(4);
            std::thread([signal_number] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ::kill(::getpid(), signal_number);
            }).detach();
            platform::SocketHandle socket = platform::kInvalidSocket;
            const platform::ConnectResult result =
                platform::ConnectSocket(address, 60000, socket, [] { return platform::QuitRequested(); });
            ::_exit(result == platform::ConnectResult::Abandoned && platform::QuitRequested() ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << signal_number << " ended the process itself";
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << signal_number;
        }
    }
}

}  // namespace
