/*
 * Exercises the chat, whisper, list, board, mail and toggle requests, first as plain functions
 * from arguments to frames and then through a connection. Builder results are parsed by
 * `DecodeFrame`, while sender results are read back from a `Wire` as recorded packets. Text limits
 * count bytes, and depending on the request an overlong text is either cut or refused. The last
 * test sends its refused calls before the accepted ones, so the wire can be shown empty in
 * between.
 */
#include "client/session/requests/social_requests.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/client/session/wire.h"

namespace {

// Gives the characters alone, without a terminator, so expected payloads have to spell out each
// length byte and closing zero themselves.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Joins the parts in order, which lets an expected payload mix number bytes with `Text()`.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Opcode, sequence and payload of a built frame; an empty frame gives an empty optional-like record.
struct DecodedFrame {
    // Tells a refused request from one with no payload. A friend list without names is a real
    // frame with zero payload bytes, and the payload alone could not show the difference.
    bool present = false;
    std::uint8_t opcode = 0;
    std::uint8_t sequence = 0;
    Bytes payload;
};

DecodedFrame DecodeFrame(const PacketFrame& frame) {
    DecodedFrame decoded;
    if (frame.empty()) return decoded;
    Packet packet;
    std::string error;
    EXPECT_TRUE(ParsePacketFrame(frame, packet, error)) << error;
    decoded.present = true;
    decoded.opcode = packet.opcode;
    decoded.sequence = packet.sequence;
    decoded.payload = packet.payload;
    return decoded;
}

// Leading blanks go and a run of blanks or tabs becomes one space, but the digits stay as typed,
// so 007 is not shortened. The added " 0" appears for 5 and 741 but not for 0 or 742. Input that
// does not fit the form, including a capital S or a plus sign, comes back unchanged.
TEST(SocialRequests, SpellCommandsTypedIntoTheChatAreNormalised) {
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"/spell 5", "/spell 5 0"},     {"  /spell   12 ", "/spell 12 0"}, {"/spell\t7", "/spell 7 0"},
        {"/spell 007", "/spell 007 0"}, {"/spell 741", "/spell 741 0"},    {"/spell 742", "/spell 742"},
        {"/spell 0", "/spell 0"},       {"/spell 000", "/spell 000"},      {"/spell 1000", "/spell 1000"},
        {"/spell 5 x", "/spell 5 x"},   {"/spell +5", "/spell +5"},        {"/spell", "/spell"},
        {"/Spell 5", "/Spell 5"},       {"halo semua", "halo semua"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeSpellCommand(c.typed), c.sent) << c.typed;
}

TEST(SocialRequests, ChatLineCarriesModeNormalisedTextAndSequence) {
    const DecodedFrame spell = DecodeFrame(BuildChatRequest("/spell 5", 0, 0));
    ASSERT_TRUE(spell.present);
    EXPECT_EQ(spell.opcode, 0x0E);
    // The payload is mode, length, text and a closing zero. The length 10 counts the normalised
    // "/spell 5 0" and leaves out the zero.
    EXPECT_EQ(spell.payload, Concat({{0, 10}, Text("/spell 5 0"), {0}}));

    const DecodedFrame shout = DecodeFrame(BuildChatRequest("halo", 1, 7));
    EXPECT_EQ(shout.sequence, 7);
    EXPECT_EQ(shout.payload, Concat({{1, 4}, Text("halo"), {0}}));

    EXPECT_FALSE(DecodeFrame(BuildChatRequest("", 0, 0)).present);
    EXPECT_TRUE(DecodeFrame(BuildChatRequest(std::string(100, 'a'), 0, 0)).present);
    EXPECT_FALSE(DecodeFrame(BuildChatRequest(std::string(101, 'a'), 0, 0)).present);
    // The builder measures what it sends, the sender what was typed.
    const std::string padded_spell = "/spell" + std::string(101, ' ') + "5";
    // The typed line has 6 + 101 + 1 = 108 bytes and normalises to 10. The builder therefore
    // accepts it, while `SendChat` below refuses the same line for exceeding 100.
    EXPECT_EQ(DecodeFrame(BuildChatRequest(padded_spell, 0, 0)).payload[1], 10);
    Wire wire;
    EXPECT_FALSE(SendChat(*wire.connection, padded_spell, 0));
    EXPECT_TRUE(wire.Take().empty());
}

// Ignore names are cut to 16 bytes and profile texts to 254, with the length byte giving the size
// after the cut. Emotes 0 and 11 go out as they are, 12 and 13 become 254 and 255, and 14 and 15
// drop by two to 12 and 13.
TEST(SocialRequests, BuildersGiveTheirTablesBytes) {
    struct Case {
        const char* name;
        PacketFrame frame;
        std::uint8_t opcode;
        Bytes payload;
    } cases[] = {
        {"ignore add cuts the name", BuildIgnoreListRequest(true, "abcdefghijklmnopqrst"), 0x0D,
         Concat({{2, 16}, Text("abcdefghijklmnop")})},
        {"ignore remove", BuildIgnoreListRequest(false, "Budi"), 0x0D, Concat({{3, 4}, Text("Budi")})},
        {"profile text", BuildProfileRequest("Salam kenal!!"), 0x4F, Concat({{0, 0, 13}, Text("Salam kenal!!")})},
        {"profile text cut", BuildProfileRequest(std::string(300, 'p')), 0x4F, Concat({{0, 0, 254}, Bytes(254, 'p')})},
        {"group invite", BuildGroupInviteRequest("Sari"), 0x2E, Concat({{4}, Text("Sari")})},
        {"emote 0", BuildEmoteRequest(0), 0x1D, {0}},
        {"emote 11", BuildEmoteRequest(11), 0x1D, {11}},
        {"emote 12", BuildEmoteRequest(12), 0x1D, {254}},
        {"emote 13", BuildEmoteRequest(13), 0x1D, {255}},
        {"emote 14", BuildEmoteRequest(14), 0x1D, {12}},
        {"emote 15", BuildEmoteRequest(15), 0x1D, {13}},
        {"F4 menu", BuildF4MenuRequest(), 0x1B, {7}},
    };
    for (const Case& c : cases) {
        const DecodedFrame decoded = DecodeFrame(c.frame);
        EXPECT_TRUE(decoded.present) << c.name;
        EXPECT_EQ(decoded.opcode, c.opcode) << c.name;
        EXPECT_EQ(decoded.payload, c.payload) << c.name;
    }
    EXPECT_FALSE(DecodeFrame(BuildEmoteRequest(16)).present);
    EXPECT_FALSE(DecodeFrame(BuildEmoteRequest(-1)).present);
    EXPECT_FALSE(DecodeFrame(BuildGroupInviteRequest("")).present);
    // A group name of 256 bytes is refused instead of being cut, since its length would not fit
    // the single length byte.
    EXPECT_FALSE(DecodeFrame(BuildGroupInviteRequest(std::string(256, 'g'))).present);
}

TEST(SocialRequests, CutsNeverSplitACharacter) {
    // "é" is two bytes.
    std::string name;
    // Nine characters make 18 bytes, longer than the 16 and 15 byte limits tried below.
    for (int i = 0; i < 9; ++i) name += "\xC3\xA9";
    const DecodedFrame ignore =
        DecodeFrame(BuildIgnoreListRequest(true, "a" + name));  // 16 bytes end inside the eighth
    // The "a" and seven whole characters make 1 + 7 * 2 = 15 bytes. The eighth would need bytes 16
    // and 17, so it is left out entirely.
    EXPECT_EQ(ignore.payload[1], 15);
    const DecodedFrame profile = DecodeFrame(BuildProfileRequest(std::string(253, 'a') + "\xC3\xA9"));
    // The text is 253 + 2 = 255 bytes, one over the limit, and dropping half of the last character
    // would leave a broken one, so both its bytes go.
    EXPECT_EQ(profile.payload[2], 253);
    std::array<std::string, kFriendRequestCount> friends{};
    friends[0] = name;  // 15 bytes end inside the eighth
    const DecodedFrame list = DecodeFrame(BuildFriendListRequest(friends));
    // Seven whole characters give 14 bytes, between the leading 0x0C and the closing zero.
    EXPECT_EQ(list.payload.size(), 1u + 14u + 1u);
}

// Each filled name becomes 0x0C, at most 15 bytes of name and a zero. Empty entries leave no gap,
// and names keep their order in the array, so the name set later at index 0 comes before the one
// at index 2.
TEST(SocialRequests, FriendListSendsOnlyFilledNames) {
    std::array<std::string, kFriendRequestCount> names{};
    EXPECT_TRUE(DecodeFrame(BuildFriendListRequest(names)).payload.empty());
    EXPECT_TRUE(DecodeFrame(BuildFriendListRequest(names)).present);
    names[2] = "abc";
    EXPECT_EQ(DecodeFrame(BuildFriendListRequest(names)).payload, Concat({{0x0C}, Text("abc"), {0x00}}));
    names[0] = "0123456789abcdefg";
    EXPECT_EQ(DecodeFrame(BuildFriendListRequest(names)).payload,
              Concat({{0x0C}, Text("0123456789abcde"), {0x00, 0x0C}, Text("abc"), {0x00}}));
}

// Refusals come first: whisper text or name of 81 bytes, board or mail headings of 53, a post body
// of 4001, empty required texts, and board request kinds 0 and 10.
TEST(SocialRequests, SendersKeepTheirLimitsAndSendTheirBytes) {
    Wire wire;
    ServerConnection& connection = *wire.connection;
    EXPECT_FALSE(SendChat(connection, std::string(101, 'a'), 0));
    EXPECT_FALSE(SendChat(connection, "", 0));
    EXPECT_FALSE(SendWhisper(connection, "Budi", std::string(81, 'w')));
    EXPECT_FALSE(SendWhisper(connection, std::string(81, 'n'), "halo"));
    EXPECT_FALSE(SendWhisper(connection, "", "halo"));
    EXPECT_FALSE(SendIgnoreListChange(connection, true, ""));
    EXPECT_FALSE(SendBoardRequest(connection, 10, 1, 1, false));
    EXPECT_FALSE(SendBoardRequest(connection, 0, 1, 1, false));
    EXPECT_FALSE(SendBoardPost(connection, 1, "", "isi"));
    EXPECT_FALSE(SendBoardPost(connection, 1, std::string(53, 't'), "isi"));
    EXPECT_FALSE(SendBoardPost(connection, 1, "judul", std::string(4001, 'b')));
    EXPECT_FALSE(SendMail(connection, std::string(53, 'r'), "t", "b"));
    EXPECT_FALSE(SendMail(connection, "r", "t", ""));
    EXPECT_FALSE(SendGroupInvite(connection, ""));
    EXPECT_FALSE(SendEmote(connection, 16));
    EXPECT_TRUE(wire.Take().empty());

    EXPECT_TRUE(SendChat(connection, "halo", 0));
    EXPECT_TRUE(SendWhisper(connection, "Budi", std::string(80, 'w')));
    EXPECT_TRUE(SendIgnoreListChange(connection, false, "Budi"));
    // The board request's kind decides which arguments reach the payload. Kinds 1, 4 and 9 send
    // just the kind, 8 adds the first number, and 3, 5 and 7 add both as two bytes each.
    EXPECT_TRUE(SendBoardRequest(connection, 1, 9, 9, true));
    // In kind 2 the flag picks the last byte, 0x7F when set and 0x00 when not.
    EXPECT_TRUE(SendBoardRequest(connection, 2, 7, 0, true));
    EXPECT_TRUE(SendBoardRequest(connection, 2, 7, 0, false));
    EXPECT_TRUE(SendBoardRequest(connection, 3, 0, 12, false));
    EXPECT_TRUE(SendBoardRequest(connection, 4, 1, 2, false));
    EXPECT_TRUE(SendBoardRequest(connection, 5, 0x0102, 0x0304, false));
    EXPECT_TRUE(SendBoardRequest(connection, 7, 1, 2, false));
    EXPECT_TRUE(SendBoardRequest(connection, 8, 3, 4, false));
    EXPECT_TRUE(SendBoardRequest(connection, 9, 5, 6, true));
    // A post shares its first byte, 4, with the bare board request above. The heading has a
    // one-byte length and the body a two-byte one. Mail begins with 6 and ends with a zero that a
    // post does not have.
    EXPECT_TRUE(SendBoardPost(connection, 0x0203, "Hi", "abc"));
    EXPECT_TRUE(SendMail(connection, "a", "b", "c"));
    EXPECT_TRUE(SendGroupInvite(connection, "Sari"));
    EXPECT_TRUE(SendUserListRequest(connection));
    EXPECT_TRUE(SendEmote(connection, 12));
    EXPECT_TRUE(SendWhisperToggle(connection));
    EXPECT_TRUE(SendGroupToggle(connection));
    EXPECT_TRUE(SendShoutToggle(connection));
    EXPECT_TRUE(SendF4MenuRequest(connection));
    EXPECT_TRUE(SendExchangeToggle(connection));

    const std::vector<RecordedPacket> expected = {
        {0x0E, Concat({{0, 4}, Text("halo"), {0}})},
        {0x19, Concat({{4}, Text("Budi"), {80}, Bytes(80, 'w')})},
        {0x0D, Concat({{3, 4}, Text("Budi")})},
        {0x3B, {1}},
        {0x3B, {2, 0x00, 0x07, 0x7F}},
        {0x3B, {2, 0x00, 0x07, 0x00}},
        {0x3B, {3, 0, 0, 0, 12}},
        {0x3B, {4}},
        {0x3B, {5, 1, 2, 3, 4}},
        {0x3B, {7, 0, 1, 0, 2}},
        {0x3B, {8, 0, 3}},
        {0x3B, {9}},
        {0x3B, Concat({{4, 0x02, 0x03, 2}, Text("Hi"), {0, 3}, Text("abc")})},
        {0x3B, {6, 0, 0, 1, 'a', 1, 'b', 0, 1, 'c', 0}},
        {0x2E, Concat({{4}, Text("Sari")})},
        {0x18, {}},
        {0x1D, {254}},
        {0x1B, {1}},
        {0x1B, {2}},
        {0x1B, {3}},
        {0x1B, {7}},
        {0x1B, {8}},
    };
    // The comparison covers order and number as well as bytes, so an accepted call that sent
    // nothing, or sent twice, would fail here.
    EXPECT_EQ(wire.TakePackets(), expected);

    connection.state = ConnectionState::Idle;
    EXPECT_FALSE(SendChat(connection, "halo", 0));
    EXPECT_FALSE(SendUserListRequest(connection));
    EXPECT_FALSE(SendShoutToggle(connection));
    EXPECT_TRUE(wire.Take().empty());
}

}  // namespace
