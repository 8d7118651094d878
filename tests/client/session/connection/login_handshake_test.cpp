/*
 * Plays the server's part of a login and checks how the client answers. Most tests start a
 * LoginWire in a chosen connection state, queue server frames, call Pump once and then read the
 * packets sent back, the state, the status text and the result kept for the login screen. A login
 * goes from hello to account request, result and redirect to the map server, while a new account
 * or a password change ends with a result. Frames have to be queued before Pump, which handles
 * those waiting in one call. Tests that open a real connection use a listener on the local
 * machine.
 */
#include "client/session/connection/login_handshake.h"

#include <gtest/gtest.h>

#include "client/session/connection/payload_io.h"
#include "client/session/connection/protocol_constants.h"
#include "tests/client/session/wire.h"
#include "tests/support/silent_listener.h"

namespace {

// Builds a server hello of size bytes in total. The length field leaves out the first three bytes,
// so Hello(20) announces 17; after the 13 bytes of header and identity come seven filler bytes.
// Only the low length byte is set, so size must stay between 13, below which the identity is cut,
// and 258.
Bytes Hello(std::size_t size, const std::array<std::uint8_t, 8>& identity = protocol_constants::kServerIdentity) {
    Bytes frame = {0xAA, 0x00, static_cast<std::uint8_t>(size - 3), 0x00, 0x00};
    frame.insert(frame.end(), identity.begin(), identity.end());
    frame.resize(size, 0x20);
    return frame;
}

// Expects six bytes: the address with its last part first, then the port with its high byte first.
// Together with the opcode 0x03 they make the announced length of 7.
Bytes Redirect(const Bytes& address_and_port) {
    Bytes frame = address_and_port;
    frame.insert(frame.begin(), {0xAA, 0x00, 0x07, 0x03});
    return frame;
}

// Gives only the payload; SendPacket or BuildPacketFrame puts the frame around it.
Bytes Result(std::uint8_t code, const std::string& message) {
    Bytes payload = {code};
    AppendShortString(payload, message);
    return payload;
}

// A connection placed in the middle of a login without connecting first. All three password fields
// are filled whatever the mode, so PasswordsWiped can tell a full wipe from one that clears only
// the field the mode uses.
struct LoginWire : Wire {
    explicit LoginWire(LoginMode mode, ConnectionState state = ConnectionState::HelloSent) : Wire(state) {
        connection->mode = mode;
        connection->user_name = "ana";
        connection->password = "rahasia1";
        connection->old_password = "lama12";
        connection->new_password = "baru34";
        connection->look = {7, 1, 2, 3};
        // The ten second limit counts from this time. With an old start value the first Pump could
        // end the attempt as timed out.
        connection->handshake_wait_start_ms = platform::MonotonicMs();
    }
    void Pump() const { PumpNetwork(*connection); }
    bool PasswordsWiped() const {
        return connection->password.empty() && connection->old_password.empty() && connection->new_password.empty();
    }
    // The attempt ended: the login screen gets the text once, and nothing of the login is left.
    void ExpectEndedWith(const std::string& text) const {
        EXPECT_EQ(GetConnectionStatusText(*connection), text);
        // 255 is the code of an ending the client decides itself; a code sent by the server, such
        // as 3, is passed on unchanged.
        ExpectLoginResult(*connection, 255, text);
        EXPECT_EQ(connection->state, ConnectionState::Idle);
        EXPECT_FALSE(IsSocketOpen(*connection));
        EXPECT_TRUE(PasswordsWiped());
    }
};

TEST(LoginHandshake, TheClientHelloCarriesTheTag) {
    SilentListener server;
    auto connection = CreateServerConnection();
    std::string error;
    ASSERT_TRUE(StartLogin(*connection, "127.0.0.1", server.port, "ana", "rahasia1", error)) << error;
    EXPECT_EQ(connection->state, ConnectionState::HelloSent);
    EXPECT_EQ(GetConnectionStatusText(*connection), "Terhubung ke login server; menunggu handshake");
    // The length 7 covers the opcode, two more bytes and the tag, which leaves four bytes for the
    // tag.
    Bytes expected = {0xAA, 0x00, 0x07, 0x00, 0x01, 0xFE};
    const auto& tag = protocol_constants::kClientHelloTag;
    expected.insert(expected.end(), tag.begin(), tag.end());
    EXPECT_EQ(server.AcceptAndRead(), expected);
}

TEST(LoginHandshake, SendsTheAccountRequestOfEachModeAfterAGenuineHello) {
    struct Case {
        LoginMode mode;
        std::uint8_t opcode;
        Bytes payload;
    };
    // Each text is preceded by its length. A password change sends the old and the new password
    // and not the password field, and the number of closing zeros differs: one for a login, three
    // for a new account, one for a password change.
    const Case cases[] = {
        {LoginMode::LogIn, 0x03, {3, 'a', 'n', 'a', 8, 'r', 'a', 'h', 'a', 's', 'i', 'a', '1', 0}},
        {LoginMode::NewAccount, 0x02, {3, 'a', 'n', 'a', 8, 'r', 'a', 'h', 'a', 's', 'i', 'a', '1', 0, 0, 0}},
        {LoginMode::PasswordChange,
         0x26,
         {3, 'a', 'n', 'a', 6, 'l', 'a', 'm', 'a', '1', '2', 6, 'b', 'a', 'r', 'u', '3', '4', 0}},
    };
    for (const Case& c : cases) {
        LoginWire wire(c.mode);
        wire.Send(Hello(20));
        wire.Pump();
        // The whole list is compared, so a second packet would fail the test as well as a wrong
        // one.
        EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{c.opcode, c.payload}}));
        EXPECT_EQ(wire.connection->state, ConnectionState::RequestSent);
        EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Permintaan login terkirim");
    }
    // No account request belongs to this mode, so the call has to report failure.
    LoginWire idle(LoginMode::None);
    EXPECT_FALSE(SendLoginRequest(*idle.connection));
}

TEST(LoginHandshake, RefusesAVersionRejectionAndForeignServers) {
    struct Case {
        Bytes hello;
        std::string text;
    };
    std::array<std::uint8_t, 8> other = protocol_constants::kServerIdentity;
    // Flips one bit in the last byte, so a comparison that stops before the end of the identity
    // would be caught.
    other[7] ^= 1;
    // The version is read high byte first: 0x01, 0x2C is 300. Hello(19) has the right identity but
    // is one byte short. The last frame starts like a version rejection but holds only half of the
    // number, so it counts as a foreign server and no version is shown.
    const Case cases[] = {
        {{0xAA, 0x00, 0x04, 0x00, 0x02, 0x01, 0x2C}, "Versi client ditolak; server meminta versi 300"},
        {Hello(19), "Server bukan pasangan resmi Tavri Classic"},
        {Hello(20, other), "Server bukan pasangan resmi Tavri Classic"},
        {{0xAA, 0x00, 0x03, 0x00, 0x02, 0x01}, "Server bukan pasangan resmi Tavri Classic"},
    };
    for (const Case& c : cases) {
        LoginWire wire(LoginMode::LogIn);
        wire.Send(c.hello);
        wire.Pump();
        wire.ExpectEndedWith(c.text);
        EXPECT_TRUE(wire.TakePackets().empty()) << "no password goes to a server that failed its hello";
    }
}

TEST(LoginHandshake, IgnoresFramesThatDoNotFitTheState) {
    LoginWire wire(LoginMode::LogIn);
    wire.SendPacket(0x02, Result(0, "ok"));     // a result before the hello
    wire.Send(Redirect({1, 0, 0, 127, 0, 1}));  // a redirect before the hello
    wire.Pump();
    EXPECT_EQ(wire.connection->state, ConnectionState::HelloSent);
    EXPECT_TRUE(IsSocketOpen(*wire.connection));
    EXPECT_FALSE(wire.connection->result_pending);
    // The status text from before any exchange is still there, so the ignored frames did not touch
    // it.
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Mode lokal");
    EXPECT_TRUE(wire.TakePackets().empty());
    // A zero length field ends the attempt, and the login screen learns it.
    wire.Send({0xAA, 0x00, 0x00});
    wire.Pump();
    wire.ExpectEndedWith("Panjang packet server tidak valid");

    LoginWire waiting(LoginMode::LogIn, ConnectionState::RequestSent);
    // A second hello must not trigger the account request again, which the empty packet list below
    // confirms.
    waiting.Send(Hello(20));
    waiting.Send({0xAA, 0x00, 0x06, 0x03, 1, 0, 0, 127, 0});  // nine bytes: too short for a redirect
    waiting.SendPacket(0x02, {0});                            // a result of one byte
    waiting.Pump();
    EXPECT_EQ(waiting.connection->state, ConnectionState::RequestSent);
    EXPECT_FALSE(waiting.connection->result_pending);
    EXPECT_TRUE(waiting.TakePackets().empty());
}

TEST(LoginHandshake, AnAnswerThatCannotBeSentEndsTheAttempt) {
    struct Case {
        LoginMode mode;
        ConnectionState state;
        Bytes frame;
        std::string text;
    };
    // One case for each answer the client sends by itself: the account request after a hello, and
    // the character look after a new account is accepted.
    const Case cases[] = {
        {LoginMode::LogIn, ConnectionState::HelloSent, Hello(20), "Gagal mengirim permintaan login"},
        {LoginMode::NewAccount, ConnectionState::RequestSent, BuildPacketFrame(0x02, Result(0, "Akun dibuat")),
         "Gagal mengirim tampilan karakter baru"},
    };
    for (const Case& c : cases) {
        LoginWire wire(c.mode, c.state);
        // The pipe has to be full before the server frame is handled, so that the client's answer
        // finds no room.
        wire.FillClientPipe();
        wire.Send(c.frame);
        wire.Pump();
        wire.ExpectEndedWith(c.text);
    }
}

TEST(LoginHandshake, ALoginResultIsTakenOnce) {
    LoginWire wire(LoginMode::LogIn, ConnectionState::RequestSent);
    // The text announces five bytes but only two follow. The client takes what is there, "ok", and
    // does not drop the result.
    wire.SendPacket(0x02, {0x00, 0x05, 'o', 'k'}, 4);
    wire.Pump();
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "ok");
    EXPECT_EQ(wire.connection->state, ConnectionState::RequestSent);  // the redirect follows
    ExpectLoginResult(*wire.connection, 0, "ok");

    // Any wait for a redirect ends with a code other than 0: the connection closes down to Idle
    // and the passwords go, while code 0 above kept the login waiting.
    LoginWire refused(LoginMode::LogIn, ConnectionState::RequestSent);
    refused.SendPacket(0x02, Result(3, "Password salah."));
    refused.Pump();
    ExpectLoginResult(*refused.connection, 3, "Password salah.");
    EXPECT_EQ(refused.connection->state, ConnectionState::Idle);
    EXPECT_TRUE(refused.PasswordsWiped());
}

TEST(LoginHandshake, ANewAccountSendsItsFirstLookThenEnds) {
    LoginWire wire(LoginMode::NewAccount, ConnectionState::RequestSent);
    wire.SendPacket(0x02, Result(0, "Akun dibuat"));
    wire.Pump();
    // The four look values set by LoginWire, followed by two zeros.
    EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{0x04, {7, 1, 2, 3, 0, 0}}}));
    EXPECT_EQ(wire.connection->mode, LoginMode::NewCharacterLook);
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Tampilan karakter baru terkirim");
    // The account is accepted but the login screen is not told yet; it hears of it when the look
    // has been answered too.
    EXPECT_FALSE(wire.connection->result_pending);

    // The server's text "x" does not reach the login screen, which gets the client's own message
    // instead.
    wire.SendPacket(0x02, Result(0, "x"));
    wire.Pump();
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Karakter baru telah dibuat");
    ExpectLoginResult(*wire.connection, 0, kNewCharacterCreatedMessage);
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
}

TEST(LoginHandshake, APasswordChangeEndsWithItsResult) {
    LoginWire wire(LoginMode::PasswordChange, ConnectionState::RequestSent);
    wire.SendPacket(0x02, Result(0, "Password diganti"));
    wire.Pump();
    ExpectLoginResult(*wire.connection, 0, "Password diganti");
    // No redirect follows a password change, so code 0 ends this connection, unlike the same code
    // in a login.
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    EXPECT_TRUE(wire.PasswordsWiped());
}

TEST(LoginHandshake, TheRedirectReconnectsAndSendsTheMapLogin) {
    SilentListener map_server;
    LoginWire wire(LoginMode::LogIn, ConnectionState::RequestSent);
    // Announced 10.0.0.1 at the listener's port; the override host replaces the address and keeps the port.
    SetMapServerOverride(*wire.connection, "127.0.0.1", 0);
    // Sends the listener's port high byte first; port 2000 would be 0x07, 0xD0.
    wire.Send(Redirect({1, 0, 0, 10, static_cast<std::uint8_t>(map_server.port >> 8),
                        static_cast<std::uint8_t>(map_server.port & 0xFF)}));
    wire.Pump();
    EXPECT_EQ(wire.connection->state, ConnectionState::MapServer);
    EXPECT_TRUE(IsMapConnected(*wire.connection));
    EXPECT_EQ(GetConnectionStatusText(*wire.connection),
              "Autentikasi map terkirim ke 127.0.0.1:" + std::to_string(map_server.port));
    // The map login needs the user name but no password, so the passwords can go as soon as it is
    // sent.
    EXPECT_TRUE(wire.PasswordsWiped());
    EXPECT_EQ(wire.connection->mode, LoginMode::None);

    // The length 21 adds up as the opcode, two bytes, nine of token, four for the name with its
    // length, and five zeros.
    Bytes expected = {0xAA, 0x00, 21, 0x10, 0x00, 0x09};
    const auto& token = protocol_constants::kMapLoginToken;
    expected.insert(expected.end(), token.begin(), token.end());
    expected.insert(expected.end(), {3, 'a', 'n', 'a', 0, 0, 0, 0, 0});
    EXPECT_EQ(map_server.AcceptAndRead(), expected);
}

TEST(LoginHandshake, AnnouncedAddressIsReadBackwards) {
    SilentListener map_server;
    LoginWire wire(LoginMode::LogIn, ConnectionState::RequestSent);
    // The two halves of the override work separately: an empty host keeps the announced address,
    // just as port 0 in the test above keeps the announced port.
    SetMapServerOverride(*wire.connection, "", map_server.port);
    wire.Send(Redirect({1, 0, 0, 127, 0x07, 0xD0}));  // 127.0.0.1, port 2000, replaced by the override port
    wire.Pump();
    EXPECT_EQ(GetConnectionStatusText(*wire.connection),
              "Autentikasi map terkirim ke 127.0.0.1:" + std::to_string(map_server.port));
}

TEST(LoginHandshake, AFailedRedirectEndsTheLoginWithAResult) {
    std::uint16_t port = 0;
    {
        // Borrows a free port and gives it up again, so that nothing listens there when the client
        // connects.
        SilentListener gone;
        port = gone.port;
    }
    LoginWire wire(LoginMode::LogIn, ConnectionState::RequestSent);
    SetMapServerOverride(*wire.connection, "127.0.0.1", port);
    wire.Send(Redirect({1, 0, 0, 127, 0, 1}));
    wire.Pump();
    // The text names the address really tried, with the override port, and not the announced port
    // 1.
    const std::string text = "Koneksi ke 127.0.0.1:" + std::to_string(port) + " gagal.";
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), text);
    ExpectLoginResult(*wire.connection, 255, text);
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    EXPECT_TRUE(wire.PasswordsWiped());
}

TEST(LoginHandshake, ARedirectGivenUpWhileItConnectsLeavesNoResultToShow) {
    UnansweredPort map_server;
    LoginWire wire(LoginMode::LogIn, ConnectionState::RequestSent);
    int asked = 0;
    // Lets the wait go on at the first question and gives up at the second. The count checked
    // below also shows that it is not asked again afterwards.
    wire.connection->abandon_wait = [&asked] { return ++asked == 2; };
    SetMapServerOverride(*wire.connection, "127.0.0.1", map_server.port);
    // This result would be waiting for the login screen when the redirect is given up. It has to
    // be dropped, or the screen would report a success for a login that has ended.
    wire.SendPacket(0x02, Result(0, "Selamat datang"));
    wire.Send(Redirect({1, 0, 0, 127, 0, 1}));
    wire.Pump();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(wire.connection->wait_abandoned);
    EXPECT_EQ(GetConnectionStatusText(*wire.connection),
              "Koneksi ke 127.0.0.1:" + std::to_string(map_server.port) + " dibatalkan.");
    std::uint8_t code = 0;
    std::string message;
    EXPECT_FALSE(TakeLoginResult(*wire.connection, code, message));
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
    EXPECT_TRUE(wire.PasswordsWiped());
}

TEST(LoginHandshake, AUserNameTooLongForTheMapLoginDisconnects) {
    // The name may have 1 to 16 bytes. Everything else in the frame takes 21, so the longest one
    // is 37 bytes.
    EXPECT_TRUE(BuildMapLoginFrame(std::string(17, 'a')).empty());
    EXPECT_TRUE(BuildMapLoginFrame("").empty());
    EXPECT_EQ(BuildMapLoginFrame(std::string(16, 'a')).size(), 16u + 21u);

    SilentListener map_server;
    LoginWire wire(LoginMode::LogIn, ConnectionState::RequestSent);
    // Set directly because StartLogin accepts only 12 bytes and would refuse this name before
    // connecting.
    wire.connection->user_name = std::string(17, 'a');
    SetMapServerOverride(*wire.connection, "127.0.0.1", map_server.port);
    wire.Send(Redirect({1, 0, 0, 127, 0, 1}));
    wire.Pump();
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Gagal mengirim autentikasi map server");
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    ExpectLoginResult(*wire.connection, 255, "Gagal mengirim autentikasi map server");
}

TEST(LoginHandshake, AServerThatLeavesOrStallsEndsTheLoginWithAResult) {
    // Time moves only when a test adds to it, so the limit can be checked to the millisecond
    // without waiting.
    TestClock clock;
    {
        LoginWire wire(LoginMode::LogIn);
        platform::CloseSocket(wire.peer);
        // The socket is closed already, so its handle must not be used again.
        wire.peer = platform::kInvalidSocket;
        wire.Pump();
        ExpectLoginResult(*wire.connection, 255, "Koneksi server ditutup");
        EXPECT_TRUE(wire.PasswordsWiped());
    }
    for (ConnectionState state : {ConnectionState::HelloSent, ConnectionState::RequestSent}) {
        LoginWire wire(LoginMode::LogIn, state);
        wire.connection->handshake_wait_start_ms = clock.now;
        // At 9999 ms the client still waits, and one more millisecond ends the attempt. Both
        // waiting states have the same limit.
        clock.now += 9999;
        wire.Pump();
        EXPECT_FALSE(wire.connection->result_pending);
        clock.now += 1;
        wire.Pump();
        ExpectLoginResult(*wire.connection, 255, "Server login tidak menjawab dalam 10 detik");
        EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
        EXPECT_TRUE(wire.PasswordsWiped());
    }
    // Each answer starts the wait for the next one afresh.
    LoginWire wire(LoginMode::LogIn);
    wire.connection->handshake_wait_start_ms = clock.now;
    clock.now += 6000;
    wire.Send(Hello(20));
    wire.Pump();
    // 12000 ms have passed since the start, over the limit, but only 6000 since the hello was
    // answered.
    clock.now += 6000;
    wire.Pump();
    EXPECT_FALSE(wire.connection->result_pending);
    EXPECT_EQ(wire.connection->state, ConnectionState::RequestSent);
}

TEST(LoginHandshake, AccountOperationsCheckTheirInputBeforeConnecting) {
    auto connection = CreateServerConnection();
    std::string error;
    const std::string login_text = "Username harus 1-12 byte dan password 3-8 byte.";
    // Just outside each limit: a name of 13 bytes and of none, a password of 2 bytes and of 9.
    for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
             {std::string(13, 'a'), "abc"}, {"", "abc"}, {"ana", "ab"}, {"ana", "abcdefghi"}}) {
        EXPECT_FALSE(StartLogin(*connection, "127.0.0.1", 1, user, password, error));
        EXPECT_EQ(error, login_text);
    }
    struct Registration {
        std::string user;
        std::string password;
        int gender;
        int kingdom;
        int totem;
    };
    const std::string registration_text =
        "Nama pengguna harus 4-12 huruf; kata sandi harus 3-8 karakter dan memiliki huruf serta angka.";
    // Each row breaks a single rule, since all of them give the same text: a name too short, a
    // digit in the name, a password without a digit, without a letter, or with another sign, then
    // gender, kingdom and totem out of range, and a name too long.
    const Registration refused[] = {
        {"abc", "abc1", 0, 1, 0},  {"abc1", "abc1", 0, 1, 0}, {"abcd", "abc", 0, 1, 0},
        {"abcd", "123", 0, 1, 0},  {"abcd", "ab-1", 0, 1, 0}, {"abcd", "abc1", 2, 1, 0},
        {"abcd", "abc1", 0, 3, 0}, {"abcd", "abc1", 0, 1, 4}, {std::string(13, 'a'), "abc1", 0, 1, 0},
    };
    for (const Registration& r : refused) {
        EXPECT_FALSE(
            StartRegistration(*connection, "127.0.0.1", 1, r.user, r.password, 5, r.gender, r.kingdom, r.totem, error));
        EXPECT_EQ(error, registration_text) << r.user << " " << r.password;
    }
    EXPECT_FALSE(IsSocketOpen(*connection));

    // The input is valid from here on, so the calls get past the checks above and fail for want of
    // sockets.
    connection->sockets_available = false;
    EXPECT_FALSE(StartLogin(*connection, "127.0.0.1", 1, "ana", "abc", error));
    EXPECT_EQ(error, "Winsock tidak tersedia.");
    EXPECT_FALSE(StartPasswordChange(*connection, "127.0.0.1", 1, "ana", "abc", "abd", error));
    EXPECT_EQ(error, "Winsock tidak tersedia.");
}

TEST(LoginHandshake, AFailedConnectionKeepsNoPassword) {
    std::uint16_t port = 0;
    {
        SilentListener gone;
        port = gone.port;
    }
    auto connection = CreateServerConnection();
    std::string error;
    // The registration data is valid, so the failure comes from the connection and not from the
    // input check.
    EXPECT_FALSE(StartRegistration(*connection, "127.0.0.1", port, "abcd", "abc1", 5, 0, 1, 0, error));
    EXPECT_EQ(error, "Koneksi ke 127.0.0.1:" + std::to_string(port) + " gagal.");
    // No attempt is left that could clear the password later, so it has to be gone when the call
    // returns.
    EXPECT_TRUE(connection->password.empty());
    EXPECT_EQ(connection->state, ConnectionState::Idle);
}

}  // namespace
