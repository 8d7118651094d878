/*
 * Owns the life of the connection's socket: opening it, sending whole frames through it and
 * tearing it down. ConnectTcp and AttachSocket both drop the old socket with its buffers and
 * timings before a new handle is stored, so nothing of one stream reaches the next. A frame that
 * breaks off midway goes to LoseConnection, which chooses between two ways down by the connection
 * state. In the login handshake EndLoginAttempt leaves a pending result and Disconnect resets the
 * session; otherwise CloseConnection closes the socket and leaves the state as it is.
 */
#include "client/session/connection/server_link.h"

#include <algorithm>
#include <cstdio>

#include "client/session/connection/movement_trace.h"
#include "platform/process.h"
#include "platform/secure_memory.h"

namespace {

// These values belong to one socket: a walk sent on the old one must not be timed against a
// confirmation that arrives on the new one.
void ResetTimes(ServerConnection& connection) {
    connection.round_trip_ms = -1;
    connection.walk_confirm_ms = -1;
    connection.round_trip_refresh_ms = 0;
    connection.walk_sent_ms = 0;
}

// receive_start and receive_cut are offsets into receive_buffer, so they must return to zero with
// it or they would point past its end. A leftover receive_end would end the next connection with
// the old one's status.
void EmptyBuffers(ServerConnection& connection) {
    connection.receive_buffer.clear();
    connection.receive_start = 0;
    connection.receive_cut = 0;
    connection.receive_end.clear();
    connection.send_queue.clear();
}

// Callers do not check for an open socket first, so CloseSocket is also handed kInvalidSocket.
// Resetting the handle makes IsSocketOpen false and prevents a second close of a number the system
// may have given out again.
void CloseSocketOnly(ServerConnection& connection) {
    platform::CloseSocket(connection.socket);
    connection.socket = platform::kInvalidSocket;
}

}  // namespace

bool InLoginHandshake(const ServerConnection& connection) {
    return connection.state == ConnectionState::HelloSent || connection.state == ConnectionState::RequestSent;
}

void LoseConnection(ServerConnection& connection, const std::string& text) {
    if (InLoginHandshake(connection)) {
        EndLoginAttempt(connection, text);
        return;
    }
    // The text is stored before closing because CloseConnection clears receive_end, which may be
    // the very string passed in.
    connection.status_text = text;
    CloseConnection(connection);
}

bool ConnectTcp(ServerConnection& connection, const std::string& host, std::uint16_t port, std::string& error) {
    ResetTimes(connection);
    CloseSocketOnly(connection);
    EmptyBuffers(connection);
    connection.wait_abandoned = false;

    // Shared by the name lookup and the connect wait. It also writes the status text, whereas the
    // other failures below fill in the error alone.
    const auto abandoned = [&] {
        connection.wait_abandoned = true;
        error = "Koneksi ke " + host + ":" + std::to_string(port) + " dibatalkan.";
        connection.status_text = error;
        return false;
    };
    std::vector<platform::ResolvedAddress> addresses;
    std::string resolver_error;
    const platform::WaitResult lookup =
        platform::ResolveTcpHostWaiting(host, port, addresses, resolver_error, connection.abandon_wait);
    if (lookup == platform::WaitResult::Abandoned) return abandoned();
    if (lookup != platform::WaitResult::Ready) {
        error = "Alamat server tidak dapat ditemukan: " + host;
        return false;
    }

    // One deadline for all addresses, so that a name with many dead addresses cannot multiply the wait.
    const std::uint64_t start = platform::MonotonicMs();
    // A negative timeout counts as 0, and then no address is tried and the failure is reported as
    // a timeout. With 10000 ms, an address that used up 7000 leaves 3000 for the next.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::max(connection.connect_timeout_ms, 0));
    bool timed_out = false;
    for (const platform::ResolvedAddress& address : addresses) {
        const std::uint64_t now = platform::MonotonicMs();
        const std::uint64_t used = now >= start ? now - start : 0;
        if (used >= limit) {
            timed_out = true;
            break;
        }
        platform::SocketHandle socket = platform::kInvalidSocket;
        const platform::ConnectResult result =
            platform::ConnectSocket(address, static_cast<int>(limit - used), socket, connection.abandon_wait);
        if (result == platform::ConnectResult::Connected) {
            connection.socket = socket;
            EmptyBuffers(connection);
            return true;
        }
        if (result == platform::ConnectResult::Abandoned) return abandoned();
        // Remembered across addresses: if a later one fails outright, the error still says that
        // the server did not answer in time.
        if (result == platform::ConnectResult::TimedOut) timed_out = true;
    }
    error = "Koneksi ke " + host + ":" + std::to_string(port) + " gagal.";
    if (timed_out) {
        error = "Koneksi ke " + host + ":" + std::to_string(port) + " gagal: server tidak menjawab dalam " +
                std::to_string((limit + 999) / 1000) + " detik.";
    }
    return false;
}

bool SendFrame(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    if (!IsSocketOpen(connection) || frame.empty()) return false;
    std::size_t done = 0;
    // Zero means the wait has not begun. The first block after some bytes left sets one deadline
    // for the whole rest of the frame, so a peer that takes a few bytes at a time cannot extend
    // it: blocked at 5000 with 1000 ms allowed, a second block at 5700 waits at most 300.
    std::uint64_t deadline = 0;
    for (;;) {
        std::size_t sent = 0;
        int error_code = 0;
        const platform::IoStatus status =
            platform::SendSome(connection.socket, frame.data() + done, frame.size() - done, sent, error_code);
        done += sent;
        if (status == platform::IoStatus::Done) return true;
        // Nothing left yet: the frame is simply not sent, and the stream is still in step.
        if (done == 0) return false;
        if (status == platform::IoStatus::WouldBlock) {
            const std::uint64_t now = platform::MonotonicMs();
            if (deadline == 0)
                deadline = now + static_cast<std::uint64_t>(std::max(connection.partial_send_wait_ms, 0));
            const platform::WaitResult wait =
                now < deadline ? platform::WaitSocketWritable(connection.socket, static_cast<int>(deadline - now),
                                                              connection.abandon_wait)
                               : platform::WaitResult::TimedOut;
            if (wait == platform::WaitResult::Ready) continue;
            // Giving up here still loses the connection below, since part of the frame is already
            // out; the flag lets the caller tell this from a failure.
            if (wait == platform::WaitResult::Abandoned) connection.wait_abandoned = true;
        }
        // Part of a frame is on the wire and the rest cannot follow: every later byte would be misread.
        const std::string text = "Frame hanya terkirim sebagian; koneksi server diputus";
        std::fprintf(stderr, "[Network] %s\n", text.c_str());
        LoseConnection(connection, text);
        return false;
    }
}

// Once the state is Idle, InLoginHandshake is false, so a later LoseConnection cannot end the same
// login attempt a second time.
void Disconnect(ServerConnection& connection) {
    ResetTimes(connection);
    CloseSocketOnly(connection);
    EmptyBuffers(connection);
    connection.capabilities_sent = false;
    connection.state = ConnectionState::Idle;
    WipePasswords(connection);
    connection.mode = LoginMode::None;
    ForgetMovementTimes(connection.trace);
}

// After this a state of MapServer with no open socket marks a lost game connection, which Idle
// after Disconnect does not.
void CloseConnection(ServerConnection& connection) {
    connection.round_trip_ms = -1;
    connection.walk_confirm_ms = -1;
    CloseSocketOnly(connection);
    EmptyBuffers(connection);
}

bool IsSocketOpen(const ServerConnection& connection) {
    return connection.socket != platform::kInvalidSocket;
}

void EndLoginAttempt(ServerConnection& connection, const std::string& text) {
    const std::string copy = text;  // the text may be one of the connection's own fields
    connection.status_text = copy;
    connection.result_code = kLoginResultClientCode;
    connection.result_message = copy;
    connection.result_pending = true;
    Disconnect(connection);
}

void WipePasswords(ServerConnection& connection) {
    // Clearing a string alone would shorten it but leave its characters in the buffer.
    platform::WipeString(connection.password);
    platform::WipeString(connection.old_password);
    platform::WipeString(connection.new_password);
}

// The connection takes over the handle. It must not be the one already held, because that one is
// closed first. Non-blocking mode is needed for SendFrame to get WouldBlock instead of stalling.
void AttachSocket(ServerConnection& connection, platform::SocketHandle socket) {
    ResetTimes(connection);
    CloseSocketOnly(connection);
    EmptyBuffers(connection);
    platform::SetNonBlocking(socket);
    connection.socket = socket;
}
