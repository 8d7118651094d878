// Plays a server that sends arbitrary bytes: the first byte picks the connection's state and login mode, the
// rest arrives through a socketpair in pieces whose sizes the input also chooses, and each piece is taken by one
// receive pass.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "client/session/connection/server_connection.h"
#include "platform/net.h"

namespace {
struct Quiet {
    Quiet() { std::freopen("/dev/null", "w", stdout); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Quiet quiet;
    if (size < 1) return 0;
    auto connection = CreateServerConnection();
    platform::SocketHandle client = platform::kInvalidSocket;
    platform::SocketHandle server = platform::kInvalidSocket;
    if (!platform::MakeSocketPair(client, server)) return 0;
    AttachSocket(*connection, client);
    connection->state = static_cast<ConnectionState>(data[0] & 3);
    connection->mode = static_cast<LoginMode>((data[0] >> 2) % 5);
    connection->capabilities_sent = (data[0] & 0x20) != 0;
    connection->user_name = "fuzz";
    connection->password = "abc123";
    // A redirect must not reach out into the network: it goes to a loopback port that refuses at once.
    SetMapServerOverride(*connection, "127.0.0.1", 1);
    std::size_t delivered = 0;
    SetPacketCallback(*connection,
                      [&](std::uint8_t, const std::vector<std::uint8_t>& payload) { delivered += payload.size(); });

    std::size_t at = 1;
    while (at < size && IsSocketOpen(*connection)) {
        const std::size_t piece = std::min<std::size_t>(size - at, 1 + data[at] * 8u);
        std::size_t sent = 0;
        int error = 0;
        platform::SendSome(server, data + at, piece, sent, error);
        at += piece;
        PumpNetwork(*connection);
        // Drain what the client answered so that its sends never block.
        std::uint8_t sink[4096];
        std::size_t got = 0;
        while (platform::ReceiveSome(server, sink, sizeof sink, got, error) == platform::IoStatus::Done) {
        }
    }
    platform::CloseSocket(server);
    PumpNetwork(*connection);
    return 0;
}
