// A message box on an X display that goes away: the box must decide on the video driver that its own start got.
// The display stands in front of a private Xvfb and lets programs through until the first one leaves; after that it
// hangs up on everyone, as a screen that answered one look and not the next. SDL then comes up on its off-screen
// driver, where a box would wait for a click nobody can make.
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
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/widgets/message_box.h"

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

// An X server of the test's own; Xvfb picks a free display number and tells it through a pipe.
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
                     static_cast<char*>(nullptr));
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

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A display in front of the private X server: it passes every program through until the first one leaves, then
// hangs up on every new one.
class DisplayThatGoesAway {
public:
    explicit DisplayThatGoesAway(int server) : server_(server) {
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

    void Start() {
        thread_ = std::thread([this] { Run(); });
    }

    // A program that comes and leaves at once; returns once the display has seen it leave.
    bool Visit() const {
        const int fd = ConnectTo(number);
        if (fd < 0) return false;
        ::close(fd);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        while (!gone_ && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return gone_;
    }

    std::string Display() const { return ":" + std::to_string(number); }

    int number = -1;

private:
    void Run() {
        while (true) {
            std::vector<pollfd> polled = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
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
                    gone_ = true;
                }
            }
            std::erase_if(pairs_, [](const std::pair<int, int>& pair) { return pair.first < 0; });
        }
    }

    void Accept() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const int upstream = gone_ ? -1 : ConnectTo(server_);
        if (upstream < 0) {
            ::close(client);
            return;
        }
        pairs_.emplace_back(client, upstream);
    }

    // Passes what `from` has to `to`; false once either side is gone.
    static bool Pass(const pollfd& polled, int from, int to) {
        if (polled.revents == 0) return true;
        std::array<char, 65536> buffer{};
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        return n > 0 && WriteAll(to, buffer.data(), static_cast<std::size_t>(n));
    }

    int server_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> gone_ = false;
    std::vector<std::pair<int, int>> pairs_;
    std::thread thread_;
};

struct BoxRun {
    bool seen = false;   // the box came up on the X server, where the test answered it with Enter
    bool ended = false;  // the box returned
    std::string errors;  // what it printed on the error stream
};

// Shows the uninstaller's last box in a child process on `display`; answers it with Enter once it shows on the
// private X server, and kills the child when it neither shows nor returns within 20 seconds.
BoxRun ShowBoxOn(const std::string& display, const PrivateX& screen) {
    int errors[2];
    if (::pipe(errors) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(errors[0]);
        ::dup2(errors[1], 2);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        for (const char* name : {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "TAVRI_ASSUME_ANSWER"}) ::unsetenv(name);
        widgets::MessageBoxRequest request;
        request.caption = kCaption;
        request.text = kText;
        widgets::ShowMessageBox(request);
        ::_exit(0);
    }
    ::close(errors[1]);
    BoxRun run;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
        }
        if (!run.seen) {
            std::string window = Shell("DISPLAY=" + screen.Display() + " xdotool search --onlyvisible --name '^" +
                                       kCaption + "$' 2>/dev/null | head -n 1");
            if (!window.empty()) {
                window.pop_back();  // the line feed
                run.seen = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                Shell("DISPLAY=" + screen.Display() + " xdotool key --window " + window + " Return");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!run.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    run.errors = ReadAll(errors[0], std::chrono::milliseconds(100));
    ::close(errors[0]);
    return run;
}

TEST(MessageBoxScreen, ABoxWhoseOwnStartFindsNoScreenAnswersOnTheErrorStream) {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    const PrivateX screen;
    ASSERT_GE(screen.number, 0) << "Xvfb did not start";

    struct Case {
        const char* name;
        bool visited_before;  // someone looked at the display and left before the box starts
        bool seen;
    };
    for (const Case& c : {Case{"the display is there when the box starts", false, true},
                          Case{"the display is gone when the box starts", true, false}}) {
        DisplayThatGoesAway display(screen.number);
        ASSERT_GE(display.number, 0);
        display.Start();
        if (c.visited_before) {
            ASSERT_TRUE(display.Visit());
        }
        const BoxRun run = ShowBoxOn(display.Display(), screen);
        EXPECT_TRUE(run.ended) << c.name << ": the box waited where nobody could see it";
        EXPECT_EQ(run.seen, c.seen) << c.name;
        // SDL's other drivers may say why they were passed over; the box's own text comes only without a screen.
        const std::string answer = std::string(kCaption) + ": " + kText + "\n";
        EXPECT_EQ(run.errors.find(answer) != std::string::npos, !c.seen) << c.name << "\n" << run.errors;
    }
}

}  // namespace
