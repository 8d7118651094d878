// The socket of the server connection, below the login handshake and the frame pump (server_connection.h):
// connecting, sending a frame whole, losing and closing the socket. Losing it during the handshake ends the login
// attempt.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/session/connection/server_connection_records.h"
#include "platform/net.h"

// Resolves and connects (closing any open socket first); the socket is then non-blocking. The wait to connect is
// bounded by the connection's connect_timeout_ms for all addresses together; the abandon_wait hook ends it, and the
// name lookup before it, at once, with wait_abandoned set and "Koneksi ke <host>:<port> dibatalkan." as the error and
// the status text.
bool ConnectTcp(ServerConnection& connection, const std::string& host, std::uint16_t port, std::string& error);

// Takes an already connected socket (a socketpair in tests) as if ConnectTcp had made it.
void AttachSocket(ServerConnection& connection, platform::SocketHandle socket);

// Sends a whole frame. False when the socket is closed, the frame is empty or no byte could go out now (the
// connection stays). When part of the frame left and the rest cannot follow within a short wait, the connection
// is closed, because the stream would no longer be in step with the server.
bool SendFrame(ServerConnection& connection, std::span<const std::uint8_t> frame);

// Closes the socket and resets the session state (state 0, passwords wiped); keeps the user name, the status
// text and a pending result.
void Disconnect(ServerConnection& connection);
// Closes the socket after the peer left or failed; the state keeps its value.
void CloseConnection(ServerConnection& connection);

bool IsSocketOpen(const ServerConnection& connection);
// The login server's hello or the answer to the account request is awaited.
bool InLoginHandshake(const ServerConnection& connection);
// The peer left or the socket failed. During the login handshake that ends the attempt, and whoever waits for
// its result must learn it; on the map server the frame loop sees the closed socket and asks the player.
void LoseConnection(ServerConnection& connection, const std::string& text);

// Ends the login attempt with a pending result (code 255) that carries the text, so that the login screen stops
// waiting, and disconnects.
void EndLoginAttempt(ServerConnection& connection, const std::string& text);

// Empties the password, old password and new password, wiping their bytes.
void WipePasswords(ServerConnection& connection);
