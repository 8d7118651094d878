// The requests that carry the player's words and social actions to the map server: chat lines, whispers, the
// ignore list, boards and mail, the friend list, the profile text, group invitations, the user list, emotes and
// the option toggles. Builders return the whole frame or an empty one for a refused input; senders send nothing
// and return false unless the connection is on the map server, their limits hold and a frame was made, and
// otherwise return whether every byte went out. Texts are the interface's UTF-8 bytes, measured in bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"

inline constexpr std::size_t kChatTextMaxBytes = 100;
inline constexpr std::size_t kWhisperNameMaxBytes = 80;
inline constexpr std::size_t kWhisperTextMaxBytes = 80;
inline constexpr std::size_t kIgnoreNameMaxBytes = 16;
inline constexpr std::size_t kPostTitleMaxBytes = 52;
inline constexpr std::size_t kPostBodyMaxBytes = 4000;
inline constexpr std::size_t kFriendRequestNameMaxBytes = 15;
inline constexpr std::size_t kProfileTextMaxBytes = 254;
inline constexpr std::size_t kGroupNameMaxBytes = 255;
inline constexpr std::size_t kFriendRequestCount = 20;

// Board and mail commands of client packet 0x3B.
inline constexpr std::int32_t kBoardListBoards = 1;
inline constexpr std::int32_t kBoardListPosts = 2;
inline constexpr std::int32_t kBoardReadPost = 3;
inline constexpr std::int32_t kBoardWritePost = 4;
inline constexpr std::int32_t kBoardDeletePost = 5;
inline constexpr std::int32_t kBoardSendMail = 6;
inline constexpr std::int32_t kBoardToggleMark = 7;
inline constexpr std::int32_t kBoardAskToWrite = 8;
inline constexpr std::int32_t kBoardListMail = 9;

// "/spell" followed by one number 1..741 of at most three digits becomes "/spell <number as typed> 0", which
// is how the server takes a spell cast from the chat line; any other text comes back unchanged.
std::string NormalizeSpellCommand(std::string_view text);

// 0x0E: mode, the normalised text (1..100 bytes) and a closing zero.
PacketFrame BuildChatRequest(std::string_view text, std::uint8_t mode, std::uint8_t sequence);
// The 1..100 byte limit applies to the text as typed; the line goes out with sequence 0.
bool SendChat(ServerConnection& connection, std::string_view text, std::uint8_t mode);

// 0x19: name and text, each 1..80 bytes.
bool SendWhisper(ServerConnection& connection, std::string_view name, std::string_view text);

// 0x0D: 2 adds, 3 removes; the name is cut to 16 bytes. The sender refuses an empty name.
PacketFrame BuildIgnoreListRequest(bool add, std::string_view name);
bool SendIgnoreListChange(ServerConnection& connection, bool add, std::string_view name);

// 0x3B with one of the nine commands above; `flag` asks the first page of a post list.
bool SendBoardRequest(ServerConnection& connection, std::int32_t kind, std::uint16_t board, std::uint16_t post,
                      bool flag);
// Title 1..52 bytes, body 1..4000 bytes.
bool SendBoardPost(ServerConnection& connection, std::uint16_t board, std::string_view title, std::string_view body);
// Recipient and title 1..52 bytes, body 1..4000 bytes.
bool SendMail(ServerConnection& connection, std::string_view recipient, std::string_view title, std::string_view body);

// 0x77: every non-empty name in order, cut to 15 bytes, between 0x0C and 0x00. Twenty empty names give a frame
// with an empty payload.
PacketFrame BuildFriendListRequest(const std::array<std::string, kFriendRequestCount>& names);

// 0x4F: the profile text cut to 254 bytes.
PacketFrame BuildProfileRequest(std::string_view text);

// 0x2E: a name of 1..255 bytes.
PacketFrame BuildGroupInviteRequest(std::string_view name);
bool SendGroupInvite(ServerConnection& connection, std::string_view name);

bool SendUserListRequest(ServerConnection& connection);  // 0x18

// 0x1D: expressions 0..15; 12..15 go out as the server's codes 254, 255, 12 and 13.
PacketFrame BuildEmoteRequest(std::int32_t expression);
bool SendEmote(ServerConnection& connection, std::int32_t expression);

// 0x1B switches of the server-side settings.
bool SendWhisperToggle(ServerConnection& connection);
bool SendGroupToggle(ServerConnection& connection);
bool SendShoutToggle(ServerConnection& connection);
PacketFrame BuildF4MenuRequest();
bool SendF4MenuRequest(ServerConnection& connection);
bool SendExchangeToggle(ServerConnection& connection);
// A server option code of the options dialogs (4, 5, 6, 9, 13); 0, which asks for nothing, is not sent (false).
bool SendServerOptionRequest(ServerConnection& connection, std::uint8_t code);
