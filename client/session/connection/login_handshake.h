// The login server's side of the connection: client hello, the account request (log in, new account and its
// first character's look, password change), the server's result, the redirect to a map server and the map login.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection_records.h"
#include "client/session/connection/server_link.h"

inline constexpr const char* kNewCharacterCreatedMessage =
    "Karakter baru telah dibuat... Silahkan pilih 'Lanjut'... Perhatian, keamanan karakter adalah tanggung jawab "
    "kamu. Jangan pernah memberikan password pada SIAPAPUN!";

// Logs in: a user name of 1 to 12 bytes and a password of 3 to 8 bytes.
bool StartLogin(ServerConnection& connection, const std::string& host, std::uint16_t port, const std::string& user,
                const std::string& password, std::string& error);

// Creates an account and then its first character: a user name of 4 to 12 ASCII letters, a password of 3 to 8
// ASCII letters and digits with at least one of each, gender 0 or 1, kingdom 1 or 2, totem 0 to 3.
bool StartRegistration(ServerConnection& connection, const std::string& host, std::uint16_t port,
                       const std::string& user, const std::string& password, int appearance, int gender, int kingdom,
                       int totem, std::string& error);

// Changes a password; the login screen has checked the fields.
bool StartPasswordChange(ServerConnection& connection, const std::string& host, std::uint16_t port,
                         const std::string& user, const std::string& old_password, const std::string& new_password,
                         std::string& error);

// Connects to the login server in the given mode and sends the client hello.
bool ConnectToLoginServer(ServerConnection& connection, const std::string& host, std::uint16_t port, LoginMode mode,
                          std::string& error);

// Hands over a pending result once.
bool TakeLoginResult(ServerConnection& connection, std::uint8_t& code, std::string& message);

// Sends the account request of the current mode.
bool SendLoginRequest(ServerConnection& connection);

// Handles a frame of the login server (states 1 and 2).
void HandleLoginServerFrame(ServerConnection& connection, std::span<const std::uint8_t> frame);

// Ends the login attempt when the server kept the client waiting longer than the time-out.
void CheckHandshakeTimeout(ServerConnection& connection);

// The two frames that go out unscrambled: the client hello and the map login (empty for a user name outside
// 1 to 16 bytes).
PacketFrame BuildClientHello();
PacketFrame BuildMapLoginFrame(const std::string& user);
