// A message box on an X display that goes away: the box must decide on the video driver that its own start got.
// The display stands in front of a private Xvfb and answers as many connections as one start of the video layer
// makes, then refuses every later one, as a screen that answered one look and not the next. SDL then comes up on its
// off-screen driver, where a box would wait for a click nobody can make. The display counts connections instead of
// watching programs leave: whether a closed connection is seen before the next one arrives depends on the load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/widgets/message_box.h"
#include "common/widgets/widget_window.h"
#include "platform/quit_request.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCaption = "Uninstall Tavri Classic";
constexpr const char* kText = "Tavri Classic berhasil dihapus dari komputer.";

bool Installed(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return output;
}

// Everything a descriptor gives until its writer closes it (or nothing comes for `wait`).
std::string ReadAll(int fd, std::chrono::milliseconds wait) {
    std::string text;
    pollfd p{fd, POLLIN, 0};
    std::array<char, 256> buffer{};
    while (::poll(&p, 1, static_cast<int>(wait.count())) > 0) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

// An X server of the test's own; Xvfb picks a free display number and tells it through a pipe. It never resets:
// an X server resets when its last client leaves and then hangs up on a program still in the middle of connecting,
// and the test's own looks for the box come and go while the box connects.
struct PrivateX {
    pid_t pid = -1;
    int number = -1;

    PrivateX() {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(pipe_fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(pipe_fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe_fds[1]);
        std::string text;
        pollfd p{pipe_fds[0], POLLIN, 0};
        std::array<char, 16> buffer{};
        while (text.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            const ssize_t n = ::read(pipe_fds[0], buffer.data(), buffer.size());
            if (n <= 0) break;
            text.append(buffer.data(), static_cast<std::size_t>(n));
        }
        ::close(pipe_fds[0]);
        if (text.find('\n') != std::string::npos) number = std::atoi(text.c_str());
    }
    ~PrivateX() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::string Display() const { return ":" + std::to_string(number); }
};

// The socket name of an X display as libxcb looks for it first on Linux: in the abstract namespace.
std::pair<sockaddr_un, socklen_t> AbstractDisplayAddress(int number) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
    return {address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())};
}

int ConnectTo(int number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto [address, size] = AbstractDisplayAddress(number);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Without MSG_NOSIGNAL a program that leaves while its replies are passed on would end the test with SIGPIPE.
bool SendAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr int kAnswerEveryone = -1;

// A display in front of the private X server that answers the first `answered` connections and refuses every later
// one at once. The refusal comes from the kernel when a program connects: it keeps no race with the display's own
// thread, and the display number stays taken, so no other copy of the test can take it over.
class DisplayThatGoesAway {
public:
    DisplayThatGoesAway(int server, int answered) : server_(server), answered_limit_(answered) {
        for (int candidate = 500; candidate < 1000 && listener_ < 0; ++candidate) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const auto [address, size] = AbstractDisplayAddress(candidate);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && ::listen(fd, 16) == 0) {
                listener_ = fd;
                number = candidate;
            } else {
                ::close(fd);
            }
        }
        if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
        if (listener_ >= 0 && answered_limit_ == 0) Refuse();
    }
    ~DisplayThatGoesAway() {
        if (thread_.joinable()) {
            if (::write(wake_[1], "x", 1) < 0) return;  // the thread would never end: leave it
            thread_.join();
        }
        for (const auto& [client, upstream] : pairs_) ::close(client), ::close(upstream);
        for (int fd : {listener_, wake_[0], wake_[1]}) {
            if (fd >= 0) ::close(fd);
        }
    }

    // Programs may connect before this: they wait in the listener's queue. Start it after forking a program, so that
    // the program is forked from a process with one thread.
    void Start() {
        thread_ = std::thread([this] { Run(); });
    }

    // The connections answered so far; a program that ended has been answered on all it made, since a program that
    // connects to an X server waits for the server's first reply.
    int Answered() const { return answered_; }

    std::string Display() const { return ":" + std::to_string(number); }

    int number = -1;

private:
    void Run() {
        while (true) {
            std::vector<pollfd> polled = {{wake_[0], POLLIN, 0}, {refusing_ ? -1 : listener_, POLLIN, 0}};
            for (const auto& [client, upstream] : pairs_) {
                polled.push_back({client, POLLIN, 0});
                polled.push_back({upstream, POLLIN, 0});
            }
            if (::poll(polled.data(), polled.size(), -1) < 0) continue;
            if (polled[0].revents != 0) return;
            if (polled[1].revents & POLLIN) Accept();
            for (std::size_t i = 0; i < polled.size() - 2; i += 2) {
                auto& [client, upstream] = pairs_[i / 2];
                const bool open = Pass(polled[i + 2], client, upstream) && Pass(polled[i + 3], upstream, client);
                if (!open) {
                    ::close(client), ::close(upstream);
                    client = upstream = -1;
                }
            }
            std::erase_if(pairs_, [](const std::pair<int, int>& pair) { return pair.first < 0; });
        }
    }

    void Accept() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const int upstream = ConnectTo(server_);
        if (upstream < 0) {
            ::close(client);
            return;
        }
        pairs_.emplace_back(client, upstream);
        // Refused before this connection gets its first reply, so before its program can connect again.
        if (++answered_ == answered_limit_) Refuse();
    }

    // A listener shut for reading refuses every new connection; it is no longer polled, as it reads as ready.
    void Refuse() {
        ::shutdown(listener_, SHUT_RD);
        refusing_ = true;
    }

    // Passes what `from` has to `to`; false once either side is gone.
    static bool Pass(const pollfd& polled, int from, int to) {
        if (polled.revents == 0) return true;
        std::array<char, 65536> buffer{};
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        return n > 0 && SendAll(to, buffer.data(), static_cast<std::size_t>(n));
    }

    int server_;
    int answered_limit_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    bool refusing_ = false;
    std::atomic<int> answered_ = 0;
    std::vector<std::pair<int, int>> pairs_;
    std::thread thread_;
};

// A program of the test's own, forked to run `body` on `display`; its error stream comes back through `errors`.
struct Child {
    pid_t pid = -1;
    int errors = -1;
};

Child StartChild(const std::string& display, const std::function<int()>& body) {
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(errors[1], 2);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        for (const char* name : {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "TAVRI_ASSUME_ANSWER"}) ::unsetenv(name);
        ::_exit(body());
    }
    ::close(errors[1]);
    if (pid < 0) {
        ::close(errors[0]);
        return {};
    }
    return {pid, errors[0]};
}

struct ChildEnd {
    bool ended = false;  // the child returned from its body within the time given, with exit code 0
    std::string errors;  // what it printed on the error stream
};

// Waits up to `limit` for `child`, calling `meanwhile` about every 100 ms; kills it when it has not ended by then.
ChildEnd FinishChild(const Child& child, std::chrono::seconds limit, const std::function<void()>& meanwhile) {
    ChildEnd end;
    const Clock::time_point deadline = Clock::now() + limit;
    bool reaped = false;
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            end.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            reaped = true;
            break;
        }
        meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!reaped) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
    }
    end.errors = ReadAll(child.errors, std::chrono::milliseconds(100));
    ::close(child.errors);
    return end;
}

// How many connections one start of the video layer makes on a display: SDL's X11 driver keeps more than one, and
// the number differs between SDL releases. -1 when that start did not reach the private X server.
int ConnectionsOfOneVideoStart(const PrivateX& screen, std::string& errors) {
    DisplayThatGoesAway display(screen.number, kAnswerEveryone);
    if (display.number < 0) return -1;
    const Child child = StartChild(display.Display(), [] {
        std::string error;
        if (!widgets::StartVideo(error)) return 2;
        const bool reached = widgets::VideoReachesScreen();
        widgets::StopVideo();
        return reached ? 0 : 1;
    });
    if (child.pid < 0) return -1;
    display.Start();
    const ChildEnd end = FinishChild(child, std::chrono::seconds(20), [] {});
    errors = end.errors;
    return end.ended ? display.Answered() : -1;
}

struct BoxRun {
    bool seen = false;   // the box came up on the X server, where the test answered it with Enter
    bool ended = false;  // the box returned
    std::string errors;  // what it printed on the error stream
};

// Shows the uninstaller's last box in a child process on `display`, with TAVRI_ASSUME_ANSWER set to `fixed` (unset
// for none); answers it with Enter once it shows on the private X server, and kills the child when it neither shows
// nor returns within 20 seconds.
BoxRun ShowBoxOn(DisplayThatGoesAway& display, const PrivateX& screen, const char* fixed) {
    const Child child = StartChild(display.Display(), [fixed] {
        if (fixed) ::setenv("TAVRI_ASSUME_ANSWER", fixed, 1);
        widgets::MessageBoxRequest request;
        request.caption = kCaption;
        request.text = kText;
        widgets::ShowMessageBox(request);
        return 0;
    });
    if (child.pid < 0) return {};
    display.Start();
    BoxRun run;
    const ChildEnd end = FinishChild(child, std::chrono::seconds(20), [&] {
        if (run.seen) return;
        std::string window = Shell("DISPLAY=" + screen.Display() + " xdotool search --onlyvisible --name '^" +
                                   kCaption + "$' 2>/dev/null | head -n 1");
        if (window.empty()) return;
        window.pop_back();  // the line feed
        run.seen = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Shell("DISPLAY=" + screen.Display() + " xdotool key --window " + window + " Return");
    });
    run.ended = end.ended;
    run.errors = end.errors;
    return run;
}

TEST(MessageBoxScreen, ABoxAnswersOnTheErrorStreamWhenItsOwnStartFindsNoScreenOrTheAnswerIsFixed) {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    const PrivateX screen;
    ASSERT_GE(screen.number, 0) << "Xvfb did not start";
    std::string errors;
    const int one_look = ConnectionsOfOneVideoStart(screen, errors);
    ASSERT_GT(one_look, 0) << "the video layer did not reach the private X server\n" << errors;

    struct Case {
        const char* name;
        int answered;       // connections the display answers before it goes away
        const char* fixed;  // TAVRI_ASSUME_ANSWER, unset for none
        bool seen;
    };
    for (const Case& c : {Case{"the display is there for one look when the box starts", one_look, nullptr, true},
                          Case{"the display is gone when the box starts", 0, nullptr, false},
                          Case{"the display is there and the answer is set to nothing", one_look, "", false}}) {
        DisplayThatGoesAway display(screen.number, c.answered);
        ASSERT_GE(display.number, 0);
        const BoxRun run = ShowBoxOn(display, screen, c.fixed);
        EXPECT_TRUE(run.ended) << c.name << ": the box waited where nobody could see it";
        EXPECT_EQ(run.seen, c.seen) << c.name;
        // SDL's other drivers may say why they were passed over; the box's own text comes only without a screen.
        const std::string answer = std::string(kCaption) + ": " + kText + "\n";
        EXPECT_EQ(run.errors.find(answer) != std::string::npos, !c.seen) << c.name << "\n" << run.errors;
    }
}

// A program that catches the requests to quit (a closed terminal, a kill): a signal while its box waits answers the
// box as closing it would, so that the program goes on to its own clean-up instead of waiting for a click.
TEST(MessageBoxScreen, ARequestToQuitAnswersTheBoxAsClosingItWould) {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    const PrivateX screen;
    ASSERT_GE(screen.number, 0) << "Xvfb did not start";
    DisplayThatGoesAway display(screen.number, kAnswerEveryone);
    ASSERT_GE(display.number, 0);
    const Child child = StartChild(display.Display(), [] {
        platform::CatchQuitRequests();
        widgets::MessageBoxRequest request;
        request.caption = kCaption;
        request.text = kText;
        request.buttons = widgets::MessageButtons::YesNo;
        request.default_answer = widgets::MessageAnswer::Yes;
        return widgets::ShowMessageBox(request) == widgets::MessageAnswer::No ? 0 : 1;
    });
    ASSERT_GT(child.pid, 0);
    display.Start();
    bool signalled = false;
    const ChildEnd end = FinishChild(child, std::chrono::seconds(20), [&] {
        if (signalled) return;
        const std::string window = Shell("DISPLAY=" + screen.Display() + " xdotool search --onlyvisible --name '^" +
                                         kCaption + "$' 2>/dev/null | head -n 1");
        if (window.empty()) return;
        signalled = true;
        ::kill(child.pid, SIGHUP);
    });
    EXPECT_TRUE(signalled) << "the box never showed\n" << end.errors;
    EXPECT_TRUE(end.ended) << "the box went on waiting after SIGHUP\n" << end.errors;
}

}  // namespace
