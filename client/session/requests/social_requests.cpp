/*
 * Encodes the player's texts and social actions as map-server payloads and sends them through
 * SendMapRequest. Text that is too long is treated in two ways: chat, whispers, posts, mail and
 * group names are refused, while ignore-list names, friend names and the profile text are cut.
 * Either step comes before the text is appended, because its length must fit the prefix written in
 * front of it. The option toggles share one opcode and differ in a single code byte.
 */
#include "client/session/requests/social_requests.h"

#include <vector>

#include "client/session/connection/payload_io.h"
#include "client/session/requests/map_request.h"
#include "common/utf8.h"

namespace {

constexpr std::uint8_t kOpcodeChat = 0x0E;
constexpr std::uint8_t kOpcodeWhisper = 0x19;
constexpr std::uint8_t kOpcodeIgnoreList = 0x0D;
constexpr std::uint8_t kOpcodeBoard = 0x3B;
constexpr std::uint8_t kOpcodeFriendList = 0x77;
constexpr std::uint8_t kOpcodeProfile = 0x4F;
constexpr std::uint8_t kOpcodeGroupInvite = 0x2E;
constexpr std::uint8_t kOpcodeUserList = 0x18;
constexpr std::uint8_t kOpcodeEmote = 0x1D;
constexpr std::uint8_t kOpcodeSetting = 0x1B;

constexpr std::uint8_t kSettingWhisper = 0x01;
constexpr std::uint8_t kSettingGroup = 0x02;
constexpr std::uint8_t kSettingShout = 0x03;
constexpr std::uint8_t kSettingF4Menu = 0x07;
constexpr std::uint8_t kSettingExchange = 0x08;

constexpr std::uint8_t kFriendNameMarker = 0x0C;
constexpr std::uint8_t kFirstPostPage = 0x7F;
constexpr std::int32_t kHighestSpellNumber = 741;

// Covers emptiness and length in one test. The limit counts bytes, so 50 two-byte characters
// already fill a chat line of 100.
bool WithinLimit(std::string_view text, std::size_t max_bytes) {
    return !text.empty() && text.size() <= max_bytes;
}

// Cuts that the protocol asks for happen at character boundaries, so the server never receives half a character.
std::string_view CutText(std::string_view text, std::size_t max_bytes) {
    return text.substr(0, Utf8PrefixLength(text, max_bytes));
}

// Adds neither a length nor a terminator; the caller has to mark where the text ends.
void AppendText(std::vector<std::uint8_t>& payload, std::string_view text) {
    payload.insert(payload.end(), text.begin(), text.end());
}

// Body lengths are limited to 4000 bytes before this is called.
void AppendLongText(std::vector<std::uint8_t>& payload, std::string_view text) {
    // The length takes two bytes, high byte first: 4000 goes out as 0F A0.
    AppendBe16(payload, static_cast<std::uint16_t>(text.size()));
    AppendText(payload, text);
}

// The payload is the setting code alone. It does not say whether the setting should be on or off,
// so a caller cannot ask for a particular state.
bool SendSetting(ServerConnection& connection, std::uint8_t setting) {
    return SendMapRequest(connection, BuildPacketFrame(kOpcodeSetting, std::vector<std::uint8_t>{setting}, 0));
}

// Other white space, such as a line break, counts as part of a word.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsSpellNumber(std::string_view word) {
    // Three digits at most keep the sum below 1000, so it cannot overflow. Leading zeros count as
    // digits: 007 is accepted as 7, while 0007 is refused.
    if (word.empty() || word.size() > 3) return false;
    std::int32_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= kHighestSpellNumber;
}

}  // namespace

std::string NormalizeSpellCommand(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    // Collecting stops at the third word, since by then the text can no longer be a two-word
    // command and the rest need not be split.
    while (at < text.size() && words.size() <= 2) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        // Trailing blanks leave start and at equal, so they do not add an empty word.
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    // A line that already has its closing 0 consists of three words and comes back unchanged, so
    // normalising twice does no harm.
    if (words.size() != 2 || words[0] != "/spell" || !IsSpellNumber(words[1])) return std::string(text);
    std::string normalized = "/spell ";
    // The digits are copied, not reformatted, while extra blanks disappear: "  /spell   007 "
    // becomes "/spell 007 0".
    normalized += words[1];
    normalized += " 0";
    return normalized;
}

PacketFrame BuildChatRequest(std::string_view text, std::uint8_t mode, std::uint8_t sequence) {
    const std::string line = NormalizeSpellCommand(text);
    // The limit is applied after normalising because that changes the length: "/spell 12" grows
    // from 9 to 11 bytes.
    if (!WithinLimit(line, kChatTextMaxBytes)) return {};
    std::vector<std::uint8_t> payload;
    payload.reserve(line.size() + 3);
    payload.push_back(mode);
    AppendShortString(payload, line);
    // The closing zero stands outside the text and is not part of its length.
    payload.push_back(0x00);
    return BuildPacketFrame(kOpcodeChat, payload, sequence);
}

bool SendChat(ServerConnection& connection, std::string_view text, std::uint8_t mode) {
    // This test is stricter than the builder's: "/spell 12" followed by 100 blanks would shrink to
    // a valid line, but is refused here as typed.
    if (!WithinLimit(text, kChatTextMaxBytes)) return false;
    return SendMapRequest(connection, BuildChatRequest(text, mode, 0));
}

bool SendWhisper(ServerConnection& connection, std::string_view name, std::string_view text) {
    if (!WithinLimit(name, kWhisperNameMaxBytes) || !WithinLimit(text, kWhisperTextMaxBytes)) return false;
    std::vector<std::uint8_t> payload;
    AppendShortString(payload, name);
    AppendShortString(payload, text);
    return SendMapRequest(connection, BuildPacketFrame(kOpcodeWhisper, payload, 0));
}

PacketFrame BuildIgnoreListRequest(bool add, std::string_view name) {
    std::vector<std::uint8_t> payload;
    payload.push_back(add ? 2 : 3);
    AppendShortString(payload, CutText(name, kIgnoreNameMaxBytes));
    return BuildPacketFrame(kOpcodeIgnoreList, payload, 0);
}

bool SendIgnoreListChange(ServerConnection& connection, bool add, std::string_view name) {
    // Tested here because the builder has no check of its own and would encode an empty name.
    if (name.empty()) return false;
    return SendMapRequest(connection, BuildIgnoreListRequest(add, name));
}

bool SendBoardRequest(ServerConnection& connection, std::int32_t kind, std::uint16_t board, std::uint16_t post,
                      bool flag) {
    // With the kind held to 1..9, the cast below loses nothing.
    if (kind < kBoardListBoards || kind > kBoardListMail) return false;
    std::vector<std::uint8_t> payload;
    payload.push_back(static_cast<std::uint8_t>(kind));
    // The kind decides which arguments are sent; the others are ignored. Reading post 300 of board
    // 2 gives 03 00 02 01 2C. Kinds without a case, such as the two lists of boards and mail, go
    // out as the command byte alone.
    switch (kind) {
        case kBoardListPosts:
            AppendBe16(payload, board);
            payload.push_back(flag ? kFirstPostPage : 0x00);
            break;
        case kBoardReadPost:
        case kBoardDeletePost:
        case kBoardToggleMark:
            AppendBe16(payload, board);
            AppendBe16(payload, post);
            break;
        case kBoardAskToWrite:
            AppendBe16(payload, board);
            break;
        default:
            break;
    }
    return SendMapRequest(connection, BuildPacketFrame(kOpcodeBoard, payload, 0));
}

bool SendBoardPost(ServerConnection& connection, std::uint16_t board, std::string_view title, std::string_view body) {
    if (!WithinLimit(title, kPostTitleMaxBytes) || !WithinLimit(body, kPostBodyMaxBytes)) return false;
    std::vector<std::uint8_t> payload;
    // The six extra bytes are the command, two for the board, one for the title length and two for
    // the body length.
    payload.reserve(title.size() + body.size() + 6);
    payload.push_back(static_cast<std::uint8_t>(kBoardWritePost));
    AppendBe16(payload, board);
    AppendShortString(payload, title);
    AppendLongText(payload, body);
    return SendMapRequest(connection, BuildPacketFrame(kOpcodeBoard, payload, 0));
}

bool SendMail(ServerConnection& connection, std::string_view recipient, std::string_view title, std::string_view body) {
    // The recipient has no limit of its own and shares the title's.
    if (!WithinLimit(recipient, kPostTitleMaxBytes) || !WithinLimit(title, kPostTitleMaxBytes) ||
        !WithinLimit(body, kPostBodyMaxBytes)) {
        return false;
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(recipient.size() + title.size() + body.size() + 8);
    payload.push_back(static_cast<std::uint8_t>(kBoardSendMail));
    // Mail carries 0 in the place where a post carries its board number.
    AppendBe16(payload, 0);
    AppendShortString(payload, recipient);
    AppendShortString(payload, title);
    AppendLongText(payload, body);
    // One more byte than a post: it follows the body and is not counted in the body length.
    payload.push_back(0x00);
    return SendMapRequest(connection, BuildPacketFrame(kOpcodeBoard, payload, 0));
}

PacketFrame BuildFriendListRequest(const std::array<std::string, kFriendRequestCount>& names) {
    std::vector<std::uint8_t> payload;
    for (const std::string& name : names) {
        // Empty entries leave no gap, so the server sees the order of the names but not their
        // positions in the array.
        if (name.empty()) continue;
        payload.push_back(kFriendNameMarker);
        AppendText(payload, CutText(name, kFriendRequestNameMaxBytes));
        // Names have no length prefix in this request; the marker and the zero delimit them. "Ana"
        // goes out as 0C 41 6E 61 00.
        payload.push_back(0x00);
    }
    return BuildPacketFrame(kOpcodeFriendList, payload, 0);
}

PacketFrame BuildProfileRequest(std::string_view text) {
    std::vector<std::uint8_t> payload = {0x00, 0x00};
    // An empty text is not refused; it is encoded as an empty string after the two zero bytes.
    AppendShortString(payload, CutText(text, kProfileTextMaxBytes));
    return BuildPacketFrame(kOpcodeProfile, payload, 0);
}

PacketFrame BuildGroupInviteRequest(std::string_view name) {
    // The limit of 255 is the largest length that one prefix byte can hold.
    if (!WithinLimit(name, kGroupNameMaxBytes)) return {};
    std::vector<std::uint8_t> payload;
    AppendShortString(payload, name);
    return BuildPacketFrame(kOpcodeGroupInvite, payload, 0);
}

bool SendGroupInvite(ServerConnection& connection, std::string_view name) {
    return SendMapRequest(connection, BuildGroupInviteRequest(name));
}

bool SendUserListRequest(ServerConnection& connection) {
    return SendMapRequest(connection, BuildPacketFrame(kOpcodeUserList, {}, 0));
}

PacketFrame BuildEmoteRequest(std::int32_t expression) {
    std::uint8_t code = 0;
    // Expressions 12 and 13 must not fall through to the default, because the codes 12 and 13
    // belong to expressions 14 and 15.
    switch (expression) {
        case 12:
            code = 254;
            break;
        case 13:
            code = 255;
            break;
        case 14:
            code = 12;
            break;
        case 15:
            code = 13;
            break;
        default:
            // Tested before the cast, which would otherwise turn 256 into 0, a valid expression.
            if (expression < 0 || expression > 11) return {};
            code = static_cast<std::uint8_t>(expression);
            break;
    }
    return BuildPacketFrame(kOpcodeEmote, std::vector<std::uint8_t>{code}, 0);
}

bool SendEmote(ServerConnection& connection, std::int32_t expression) {
    return SendMapRequest(connection, BuildEmoteRequest(expression));
}

bool SendWhisperToggle(ServerConnection& connection) {
    return SendSetting(connection, kSettingWhisper);
}

bool SendGroupToggle(ServerConnection& connection) {
    return SendSetting(connection, kSettingGroup);
}

bool SendShoutToggle(ServerConnection& connection) {
    return SendSetting(connection, kSettingShout);
}

// Builds the same frame that SendF4MenuRequest sends through SendSetting, so a change to one has
// to be made in the other.
PacketFrame BuildF4MenuRequest() {
    return BuildPacketFrame(kOpcodeSetting, std::vector<std::uint8_t>{kSettingF4Menu}, 0);
}

bool SendF4MenuRequest(ServerConnection& connection) {
    return SendSetting(connection, kSettingF4Menu);
}

bool SendExchangeToggle(ServerConnection& connection) {
    return SendSetting(connection, kSettingExchange);
}

bool SendServerOptionRequest(ServerConnection& connection, std::uint8_t code) {
    // Any other code is passed on as it is, including those used by the toggles above.
    return code != 0 && SendSetting(connection, code);
}
