// The frames the test server sends, built with the client's own frame codec and shared constants. The named
// packets are what a script's after_login steps can send; later work adds its packets to the table in the source.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/session/connection/packet_frame.h"
#include "tools/test-server/test_script.h"

struct ServerPacket {
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
};

// The id the test server gives every player's own character.
inline constexpr std::uint32_t kTestServerOwnId = 0x00001001;

// What the named packets of one client may depend on.
struct NamedPacketContext {
    std::string player_name = "Pemain";  // the user name of the map login
};

// A creature of the test map, with the name its NPC name packet gives it.
struct TestCreature {
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
    std::uint16_t look = 0;  // the spawn value, 0x8000 and above
    std::string name;
};

// Login server: the hello (raw), the version rejection (raw), the result of an account request (scrambled)
// and the redirect to the map server (raw).
PacketFrame BuildServerHello(bool genuine);
PacketFrame BuildVersionRejection(std::uint16_t version);
std::vector<std::uint8_t> BuildLoginResultPayload(std::uint8_t code, const std::string& message);
PacketFrame BuildRedirectFrame(const std::string& ipv4, std::uint16_t port);

// Map server.
std::vector<std::uint8_t> BuildMapInfoPayload(const TestMapInfo& map);
// One cell of the test map as tile, blocking flag and static object: a walled border and a pattern inside.
std::array<std::uint16_t, 3> TestMapCell(const TestMapInfo& map, int x, int y);
// The region packet answering a request, cut to the map and to 323 cells; false when nothing of it lies on the map.
bool BuildRegionPayload(const TestMapInfo& map, int x, int y, int width, int height,
                        std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> BuildHeartbeatPayload(std::uint32_t counter);
// 0x04: the cell where the server holds the player's character.
std::vector<std::uint8_t> BuildPositionPayload(int x, int y);
// 0x26: the confirmed step with the server's view offset at the step's target.
std::vector<std::uint8_t> BuildWalkConfirmationPayload(const TestMapInfo& map, int direction, int from_x, int from_y,
                                                       int to_x, int to_y);

// 0x33 of a player standing at the cell facing down, with a plain look and the name.
std::vector<std::uint8_t> BuildCharacterPayload(int x, int y, std::uint32_t id, const std::string& name);
// 0x33 of the own character.
std::vector<std::uint8_t> BuildOwnCharacterPayload(int x, int y, const std::string& name);
// The creatures of the test map: three named ones around the map's centre, inside its walls.
std::vector<TestCreature> TestCreatures(const TestMapInfo& map);
// 0x07 with every creature of the list.
std::vector<std::uint8_t> BuildSpawnPayload(const std::vector<TestCreature>& creatures);
// 0x87: the name of a creature on the map.
std::vector<std::uint8_t> BuildNpcNamePayload(const TestMapInfo& map, std::uint32_t id, const std::string& name);
// 0x0D: what the player said, as the server shows it over the speaker: "name: text", or "name! text" shouted.
std::vector<std::uint8_t> BuildSpeechPayload(std::uint8_t mode, std::uint32_t id, const std::string& name,
                                             const std::string& text);

// The texts the chat commands "/popup" and "/paper" answer with. The paper is 90 lines "Paper row N", each
// ended by a line feed, on a paper of 20 columns and 10 lines.
std::string TestPopupText();
std::string TestPaperText();
inline constexpr std::uint8_t kTestPaperColumns = 20;
inline constexpr std::uint8_t kTestPaperLines = 10;
// 0x0A: a message of a type (0 whisper, 3 notice, 8 pop-up, ...) with its text's length in two bytes.
std::vector<std::uint8_t> BuildMessagePayload(std::uint8_t type, const std::string& text);
// 0x0A of message type 8: a pop-up text.
std::vector<std::uint8_t> BuildPopupMessagePayload(const std::string& text);
// 0x42, the exchange; sub-type 0: a player (the sample player, kSamplePlayerId) starts one with the player.
inline constexpr std::uint8_t kExchangeOpcode = 0x42;
std::vector<std::uint8_t> BuildExchangeStartPayload(std::uint32_t partner_id, const std::string& partner_name);
// 0x35: a paper text of so many columns and lines.
std::vector<std::uint8_t> BuildPaperPayload(std::uint8_t columns, std::uint8_t lines, const std::string& text);

// The GUI text and the countdown of the named packets "gui_text" and "timer".
inline constexpr const char* kTestGuiText = "Perang antar kota dimulai!\nBertahan di Padang Uji\nHadiah menunggu.";
inline constexpr std::uint8_t kTestTimerMode = 2;  // counting down
inline constexpr std::uint32_t kTestTimerSeconds = 30;
inline constexpr std::uint8_t kGuiTextSubType = 6;
// 0x58 of sub-type 6: a GUI text with its length in two bytes (cut at 65,535 bytes).
std::vector<std::uint8_t> BuildGuiTextPayload(const std::string& text);
// 0x67: the client timer's mode and seconds.
std::vector<std::uint8_t> BuildTimerPayload(std::uint8_t mode, std::uint32_t seconds);

// A flood step: `count` packets of one kind, each naming an id (or, for effects, a cell) that no packet before it
// named, until the count is sent or `limit_ms` (0: none) has passed. Written "flood OPCODE COUNT [MS]".
struct FloodStep {
    std::uint8_t opcode = 0;
    std::uint64_t count = 0;
    std::uint64_t limit_ms = 0;
};

// The opcodes a flood can send: 0x07 a creature, 0x0D a line said, 0x13 a health report with a damage amount,
// 0x15 a map (see BuildMapFloodPackets), 0x29 a looping effect (record 0) for 600 s on a cell, 0x33 a player
// character.
bool IsFloodOpcode(std::uint8_t opcode);
// The n-th packet of a flood of that opcode (one IsFloodOpcode accepts); of a map flood, the map's info only.
ServerPacket BuildFloodPacket(const TestMapInfo& map, std::uint8_t opcode, std::uint32_t n);
// The n-th map of a map flood: the info of a map of `map`'s size and title whose number no map of the flood named
// before (nor `map` itself, for the first 65,535), then, unasked, the region packets that fill all of its cells
// with noise that is as slow to compress as cells get.
std::vector<ServerPacket> BuildMapFloodPackets(const TestMapInfo& map, std::uint32_t n);
// The arguments of a "flood" step; false with an error when they do not make one.
bool ParseFloodStep(const std::vector<std::string>& args, FloodStep& flood, std::string& error);

// Builds the packets of one after_login step that names a packet ("map_info", "heartbeat", "position [x y]"
// (the map's centre without arguments), "own_character [x y]" (the own id, then the character at the cell or
// the map's centre), "creatures" (their names, then their spawn), "refresh_begin", "refresh_end", "raw", and
// the player's own data of character_packets.h: "status", "items", "spells", "equipment", "own_status",
// "durations" and "sample_player [x y]" (two cells right of the map's centre without arguments), "gui_text" and
// "timer"), and the dialogs a server opens by itself: "popup" (the text of /popup), "npc_menu" (the guard's menu)
// and "exchange_start [ID NAME]" (the sample player asks to trade, or the player of that id and name, whose steps
// the server then leaves unanswered).
// False with an error for an unknown name or bad arguments.
bool BuildNamedPackets(const TestServerScript& script, const ScriptStep& step, std::vector<ServerPacket>& packets,
                       std::string& error, const NamedPacketContext& context = {});

// Deterministic bytes for a server that talks nonsense.
std::vector<std::uint8_t> GarbageBytes(std::size_t count, std::uint32_t seed);
