// tavri-test-server: plays the login server and the map server on loopback from a script, for end-to-end tests
// and the demo.
//   tavri-test-server [--script FILE] [--login-port N] [--map-port N] [--ready-file FILE] [--log FILE]
// It prints (and writes to the ready file) the ports it listens on (the login and map servers', and one where
// connecting is never answered), logs every frame, and runs until it is stopped with SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/terminal_text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/test-server/test_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

bool ParsePort(const char* text, std::uint16_t& port) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        if (text[used] != '\0' || value > 65535) return false;
        port = static_cast<std::uint16_t>(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int Usage() {
    std::fputs(
        "usage: tavri-test-server [--script FILE] [--login-port N] [--map-port N] [--ready-file FILE] "
        "[--log FILE]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    std::string script_path;
    std::string ready_file;
    std::string log_file;
    std::uint16_t login_port = 0;
    std::uint16_t map_port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--script") {
            script_path = value;
        } else if (option == "--ready-file") {
            ready_file = value;
        } else if (option == "--log") {
            log_file = value;
        } else if (option == "--login-port") {
            if (!ParsePort(value, login_port)) return Usage();
        } else if (option == "--map-port") {
            if (!ParsePort(value, map_port)) return Usage();
        } else {
            return Usage();
        }
    }

    TestServerScript script;
    std::string error;
    if (!script_path.empty() && !LoadTestServerScript(platform::PathFromText(script_path), script, error)) {
        PrintTerminalLine(stderr, "[TestServer] script " + script_path + ": " + error);
        return 1;
    }

    TestServer server;
    std::ofstream log_stream;
    if (!log_file.empty()) {
        log_stream.open(log_file, std::ios::binary | std::ios::trunc);
        if (!log_stream) {
            PrintTerminalLine(stderr, "[TestServer] cannot write the log " + log_file);
            return 1;
        }
        server.log = [&log_stream](const std::string& line) { log_stream << line << '\n' << std::flush; };
    } else {
        server.log = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    }
    if (!StartTestServer(server, script, login_port, map_port, error)) {
        PrintTerminalLine(stderr, "[TestServer] cannot listen: " + error);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);  // output to a closed pipe ends the write, not the program
#endif

    std::printf("[TestServer] login=127.0.0.1:%u map=127.0.0.1:%u unanswered=127.0.0.1:%u\n", server.login_port,
                server.map_port, server.unanswered_port);
    std::fflush(stdout);
    if (!ready_file.empty()) {
        const std::string ports = "login=" + std::to_string(server.login_port) +
                                  "\nmap=" + std::to_string(server.map_port) +
                                  "\nunanswered=" + std::to_string(server.unanswered_port) + "\n";
        if (!platform::WriteFileAtomic(ready_file, ports, &error)) {
            PrintTerminalLine(stderr, "[TestServer] cannot write " + ready_file + ": " + error);
            return 1;
        }
    }
    while (!g_stop) ServeTestServer(server, 100);
    StopTestServer(server);
    return 0;
}
