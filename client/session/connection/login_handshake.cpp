/*
 * Carries an account attempt from the client hello to the map login, as a state machine whose
 * state and mode live in ServerConnection. A Start function stores the account data and calls
 * ConnectToLoginServer, which sends the hello and leaves the state at HelloSent. Frames then enter
 * through HandleLoginServerFrame: an accepted hello sends the account request and moves to
 * RequestSent, where a result or a redirect is awaited. The mode picks both the request that is
 * built and what a successful result leads to. CheckHandshakeTimeout has to be called repeatedly
 * while waiting, and TakeLoginResult passes the outcome on to the caller.
 */
#include "client/session/connection/login_handshake.h"

#include <algorithm>
#include <vector>

#include "client/session/connection/payload_io.h"
#include "client/session/connection/protocol_constants.h"
#include "common/ascii_case.h"
#include "common/byte_order.h"
#include "platform/process.h"
#include "platform/secure_memory.h"

namespace {

// Opcode values are reused by direction: 0x02 is a result when received and a new account when
// sent, 0x03 is a redirect when received and a login when sent. Received and sent opcodes must
// therefore not be looked up in one common table.
constexpr std::uint8_t kOpcodeHello = 0x00;
constexpr std::uint8_t kOpcodeLoginResult = 0x02;
constexpr std::uint8_t kOpcodeRedirect = 0x03;
constexpr std::uint8_t kOpcodeLogIn = 0x03;
constexpr std::uint8_t kOpcodeNewAccount = 0x02;
constexpr std::uint8_t kOpcodeNewCharacterLook = 0x04;
constexpr std::uint8_t kOpcodePasswordChange = 0x26;
constexpr std::uint8_t kOpcodeMapLogin = 0x10;
constexpr std::uint8_t kHelloAccepted = 0;
constexpr std::uint8_t kHelloVersionRejected = 2;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Letters only, so "anna" passes while "ann" is too short and "anna1" fails on its digit.
// StartLogin is looser and checks nothing but the length of the name.
bool IsValidNewAccountName(const std::string& user) {
    return user.size() >= 4 && user.size() <= 12 && std::all_of(user.begin(), user.end(), IsAsciiLetter);
}

// Both kinds of character are required and any other one rejects at once: "ab1" passes, "abc" has
// no digit, and "ab_1" fails at the underscore.
bool IsValidNewAccountPassword(const std::string& password) {
    if (password.size() < 3 || password.size() > 8) return false;
    bool letter = false;
    bool digit = false;
    for (char c : password) {
        if (IsAsciiLetter(c)) {
            letter = true;
        } else if (IsAsciiDigit(c)) {
            digit = true;
        } else {
            return false;
        }
    }
    return letter && digit;
}

// Replaces a stored secret, wiping what it held before.
void StoreSecret(std::string& field, const std::string& value) {
    // The old text is wiped before the assignment, because assigning may move to a new buffer and
    // leave the old characters in freed memory. The value must not be the field itself, as it
    // would be gone before it is copied.
    platform::WipeString(field);
    field = value;
}

// Each stage of the handshake gets the full time-out of its own: this runs after the hello, after
// the account request, after the new character's look and when a login result leaves only the
// redirect to come.
void RestartHandshakeWait(ServerConnection& connection) {
    connection.handshake_wait_start_ms = platform::MonotonicMs();
}

// The account request of the current mode; empty in mode 0. It holds the password: callers wipe it after use.
PacketFrame BuildAccountRequest(const ServerConnection& connection) {
    std::vector<std::uint8_t> payload;
    // Room for the longest request (three short texts and four bytes), so that growing never leaves a copy of a
    // password behind in a freed block that the wipe below cannot reach.
    payload.reserve(3 * 256 + 4);
    std::uint8_t opcode = 0;
    switch (connection.mode) {
        case LoginMode::None:
            return {};
        case LoginMode::LogIn:
            opcode = kOpcodeLogIn;
            AppendShortString(payload, connection.user_name);
            AppendShortString(payload, connection.password);
            payload.push_back(0);
            break;
        case LoginMode::NewAccount:
            opcode = kOpcodeNewAccount;
            AppendShortString(payload, connection.user_name);
            AppendShortString(payload, connection.password);
            payload.insert(payload.end(), {0, 0, 0});
            break;
        // The look request carries no name or password. It relies on the look bytes that
        // StartRegistration stored in the order appearance, gender, kingdom, totem, and it follows
        // a successful new account on the same connection.
        case LoginMode::NewCharacterLook:
            opcode = kOpcodeNewCharacterLook;
            payload.assign(connection.look.begin(), connection.look.end());
            payload.insert(payload.end(), {0, 0});
            break;
        case LoginMode::PasswordChange:
            opcode = kOpcodePasswordChange;
            AppendShortString(payload, connection.user_name);
            AppendShortString(payload, connection.old_password);
            AppendShortString(payload, connection.new_password);
            payload.push_back(0);
            break;
    }
    // The frame is built from the payload before the payload is wiped, so from here on the frame
    // is the buffer that still holds the password; SendLoginRequest wipes it.
    PacketFrame frame = BuildPacketFrame(opcode, payload, 0);
    platform::WipeMemory(payload.data(), payload.size());
    return frame;
}

// Answers the server's first frame, in which byte 4 is the verdict. A rejection needs more than 6
// bytes, because the wanted version is read from bytes 5 and 6, high byte first: 0x02 0x10 is
// shown as 528.
void HandleHello(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    if (frame.size() > 6 && frame[4] == kHelloVersionRejected) {
        EndLoginAttempt(connection,
                        "Versi client ditolak; server meminta versi " + std::to_string(ReadBe16(&frame[5])));
        return;
    }
    const auto& identity = protocol_constants::kServerIdentity;
    // An accepted hello counts only if the server's identity bytes also follow from byte 5. The
    // size test comes first in the condition so that the comparison runs only on a frame of at
    // least 20 bytes. Everything else, an unknown verdict included, ends the attempt below before
    // any account data is sent.
    if (frame.size() > 19 && frame[4] == kHelloAccepted && std::equal(identity.begin(), identity.end(), &frame[5])) {
        if (!SendLoginRequest(connection)) {
            EndLoginAttempt(connection, "Gagal mengirim permintaan login");
            return;
        }
        // The state changes only after the request has gone out; from then on
        // HandleLoginServerFrame accepts results and redirects and ignores further hellos.
        connection.state = ConnectionState::RequestSent;
        connection.status_text = "Permintaan login terkirim";
        RestartHandshakeWait(connection);
        return;
    }
    EndLoginAttempt(connection, "Server bukan pasangan resmi Tavri Classic");
}

// Leaves the login server for the map server. The caller has checked that the frame has more than
// 9 bytes, which covers the address in bytes 4 to 7 and the port in bytes 8 and 9.
void HandleRedirect(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    // The address arrives with its last number first, so byte 7 starts the text and byte 4 ends
    // it. The port is in the usual order, high byte first.
    const std::string announced = std::to_string(frame[7]) + "." + std::to_string(frame[6]) + "." +
                                  std::to_string(frame[5]) + "." + std::to_string(frame[4]);
    const std::uint16_t announced_port = ReadBe16(&frame[8]);
    // Host and port are overridden independently: an empty host or a zero port means that the
    // announced value is used for that part.
    const std::string host =
        connection.map_server_override_host.empty() ? announced : connection.map_server_override_host;
    const std::uint16_t port =
        connection.map_server_override_port != 0 ? connection.map_server_override_port : announced_port;

    std::string error;
    if (!ConnectTcp(connection, host, port, error)) {
        // A successful login result has already set result_pending while the redirect was awaited,
        // so it has to be cleared here, or TakeLoginResult would still report that success for an
        // attempt that was given up.
        if (connection.wait_abandoned) {
            // Given up by the player or by a request to quit: nothing is left to show as the attempt's result.
            connection.result_pending = false;
            connection.result_message.clear();
            Disconnect(connection);
            return;
        }
        EndLoginAttempt(connection, error);
        return;
    }
    connection.state = ConnectionState::MapServer;
    if (!SendFrame(connection, BuildMapLoginFrame(connection.user_name))) {
        EndLoginAttempt(connection, "Gagal mengirim autentikasi map server");
        return;
    }
    // The map login needs only the user name, so the passwords can go as soon as it is sent. With
    // the mode back at None, BuildAccountRequest yields an empty frame instead of a request with
    // wiped fields.
    WipePasswords(connection);
    connection.mode = LoginMode::None;
    connection.status_text = "Autentikasi map terkirim ke " + host + ":" + std::to_string(port);
}

// Payload layout: result code, text length, text. Frames that do not parse or have fewer than two
// payload bytes are ignored and leave the attempt waiting for its time-out.
void HandleLoginResult(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    Packet packet;
    std::string ignored;
    if (!ParsePacketFrame(frame, packet, ignored) || packet.payload.size() <= 1) return;
    const std::vector<std::uint8_t>& payload = packet.payload;
    // The announced length is cut to the bytes that are there: a length of 20 in a payload of 12
    // bytes gives a text of 10. The check above guarantees at least 2 bytes, so the subtraction
    // cannot wrap.
    const std::size_t length = std::min<std::size_t>(payload[1], payload.size() - 2);
    connection.result_code = payload[0];
    connection.result_message.assign(payload.begin() + 2, payload.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    connection.status_text = connection.result_message;

    // Any code other than 0 is a refusal in every mode; the server's text is kept as the message
    // and the connection is closed.
    if (connection.result_code != 0) {
        connection.result_pending = true;
        Disconnect(connection);
        return;
    }
    switch (connection.mode) {
        case LoginMode::LogIn:
            // The result can be taken already, while the state stays RequestSent: the redirect is
            // still to come and the time-out still applies.
            connection.result_pending = true;
            RestartHandshakeWait(connection);  // now the redirect is awaited
            return;
        case LoginMode::NewAccount:
            // A registration takes two rounds. The mode moves on first because SendLoginRequest
            // builds its request from it, and the state stays RequestSent, so the answer to the
            // look comes back to this function. No result is pending yet; the caller hears of
            // success only after the second round.
            connection.mode = LoginMode::NewCharacterLook;
            if (!SendLoginRequest(connection)) {
                EndLoginAttempt(connection, "Gagal mengirim tampilan karakter baru");
                return;
            }
            connection.status_text = "Tampilan karakter baru terkirim";
            RestartHandshakeWait(connection);
            return;
        case LoginMode::NewCharacterLook:
            // The client's own text replaces the server's message here, unlike in the other modes.
            connection.result_message = kNewCharacterCreatedMessage;
            connection.result_pending = true;
            connection.status_text = "Karakter baru telah dibuat";
            Disconnect(connection);
            return;
        case LoginMode::PasswordChange:
            connection.result_pending = true;
            Disconnect(connection);
            return;
        case LoginMode::None:
            return;
    }
}

}  // namespace

// All checks come before the first change to the connection, so refused input leaves the earlier
// name and passwords as they were. Passwords of a former password change are wiped, since a login
// does not use them.
bool StartLogin(ServerConnection& connection, const std::string& host, std::uint16_t port, const std::string& user,
                const std::string& password, std::string& error) {
    if (!connection.sockets_available) {
        error = "Winsock tidak tersedia.";
        return false;
    }
    if (user.empty() || user.size() > 12 || password.size() < 3 || password.size() > 8) {
        error = "Username harus 1-12 byte dan password 3-8 byte.";
        return false;
    }
    connection.user_name = user;
    StoreSecret(connection.password, password);
    platform::WipeString(connection.old_password);
    platform::WipeString(connection.new_password);
    return ConnectToLoginServer(connection, host, port, LoginMode::LogIn, error);
}

bool StartRegistration(ServerConnection& connection, const std::string& host, std::uint16_t port,
                       const std::string& user, const std::string& password, int appearance, int gender, int kingdom,
                       int totem, std::string& error) {
    if (!connection.sockets_available) {
        error = "Winsock tidak tersedia.";
        return false;
    }
    // The range checks on gender, kingdom and totem also guarantee that these values fit the
    // single bytes they are stored in below.
    if (!IsValidNewAccountName(user) || !IsValidNewAccountPassword(password) || (gender != 0 && gender != 1) ||
        (kingdom != 1 && kingdom != 2) || totem < 0 || totem > 3) {
        error = "Nama pengguna harus 4-12 huruf; kata sandi harus 3-8 karakter dan memiliki huruf serta angka.";
        return false;
    }
    connection.user_name = user;
    StoreSecret(connection.password, password);
    connection.look = {static_cast<std::uint8_t>(appearance), static_cast<std::uint8_t>(gender),
                       static_cast<std::uint8_t>(kingdom), static_cast<std::uint8_t>(totem)};
    platform::WipeString(connection.old_password);
    platform::WipeString(connection.new_password);
    return ConnectToLoginServer(connection, host, port, LoginMode::NewAccount, error);
}

bool StartPasswordChange(ServerConnection& connection, const std::string& host, std::uint16_t port,
                         const std::string& user, const std::string& old_password, const std::string& new_password,
                         std::string& error) {
    if (!connection.sockets_available) {
        error = "Winsock tidak tersedia.";
        return false;
    }
    // Here the single password is wiped and the old and new ones are stored, the reverse of
    // StartLogin, so that only the fields this mode sends stay filled.
    connection.user_name = user;
    platform::WipeString(connection.password);
    StoreSecret(connection.old_password, old_password);
    StoreSecret(connection.new_password, new_password);
    return ConnectToLoginServer(connection, host, port, LoginMode::PasswordChange, error);
}

bool ConnectToLoginServer(ServerConnection& connection, const std::string& host, std::uint16_t port, LoginMode mode,
                          std::string& error) {
    if (!ConnectTcp(connection, host, port, error)) {
        // The attempt ends here; the passwords it carried must not stay behind.
        Disconnect(connection);
        return false;
    }
    // Set only once the connection stands. Clearing result_pending keeps a result of an earlier
    // attempt from being taken for this one.
    connection.mode = mode;
    connection.result_pending = false;
    connection.capabilities_sent = false;
    connection.state = ConnectionState::HelloSent;
    RestartHandshakeWait(connection);
    if (!SendFrame(connection, BuildClientHello())) {
        error = "Gagal mengirim handshake login.";
        Disconnect(connection);
        return false;
    }
    connection.status_text = "Terhubung ke login server; menunggu handshake";
    return true;
}

bool TakeLoginResult(ServerConnection& connection, std::uint8_t& code, std::string& message) {
    if (!connection.result_pending) return false;
    code = connection.result_code;
    // A moved-from string has unspecified content, hence the explicit clear. When nothing is
    // pending, code and message are left untouched.
    message = std::move(connection.result_message);
    connection.result_message.clear();
    connection.result_pending = false;
    return true;
}

bool SendLoginRequest(ServerConnection& connection) {
    PacketFrame frame = BuildAccountRequest(connection);
    const bool sent = SendFrame(connection, frame);
    platform::WipeMemory(frame.data(), frame.size());
    return sent;
}

// Byte 3 holds the opcode, after the marker and the two length bytes. The state decides which
// opcodes count; a frame that does not fit the state is dropped without ending the attempt.
void HandleLoginServerFrame(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    if (frame.size() <= 3) return;
    const std::uint8_t opcode = frame[3];
    if (connection.state == ConnectionState::HelloSent) {
        if (opcode == kOpcodeHello) HandleHello(connection, frame);
        return;
    }
    if (connection.state != ConnectionState::RequestSent) return;
    if (opcode == kOpcodeRedirect && frame.size() > 9) {
        HandleRedirect(connection, frame);
    } else if (opcode == kOpcodeLoginResult) {
        HandleLoginResult(connection, frame);
    }
}

void CheckHandshakeTimeout(ServerConnection& connection) {
    if (connection.state != ConnectionState::HelloSent && connection.state != ConnectionState::RequestSent) return;
    if (!IsSocketOpen(connection)) return;
    const std::uint64_t now = platform::MonotonicMs();
    // A negative time-out counts as 0, which ends the wait at the first check. The comparison with
    // the start time below keeps the unsigned subtraction from wrapping to a huge wait. The
    // seconds in the message are rounded up: 2500 ms gives 3499 / 1000 = 3.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::max(connection.handshake_timeout_ms, 0));
    if (now < connection.handshake_wait_start_ms || now - connection.handshake_wait_start_ms < limit) return;
    EndLoginAttempt(connection, "Server login tidak menjawab dalam " + std::to_string((limit + 999) / 1000) + " detik");
}

PacketFrame BuildClientHello() {
    // The length 0x0007 counts the bytes after the first three: opcode, two fixed bytes and the
    // tag. It is written by hand, so a tag of another length needs a new value here.
    PacketFrame frame = {kFrameMarker, 0x00, 0x07, kOpcodeHello, 0x01, 0xFE};
    const auto& tag = protocol_constants::kClientHelloTag;
    frame.insert(frame.end(), tag.begin(), tag.end());
    return frame;
}

PacketFrame BuildMapLoginFrame(const std::string& user) {
    if (user.empty() || user.size() > 16) return {};
    const auto& token = protocol_constants::kMapLoginToken;
    // The two length bytes start as zero and are filled in at the end, when the size is known.
    // After the token come the name's length, the name and five zero bytes; a name of 5 letters
    // thus adds 1 + 5 + 5 = 11 bytes.
    PacketFrame frame = {kFrameMarker, 0x00, 0x00, kOpcodeMapLogin, 0x00, 0x09};
    frame.insert(frame.end(), token.begin(), token.end());
    frame.push_back(static_cast<std::uint8_t>(user.size()));
    frame.insert(frame.end(), user.begin(), user.end());
    frame.insert(frame.end(), 5, 0);
    WriteBe16(&frame[1], static_cast<std::uint16_t>(frame.size() - 3));
    return frame;
}
