/*
 * Builds the bytes the test server sends: raw frames for the hello, the version refusal and the
 * redirect, and packets of an opcode and a payload for the rest. A script step goes through
 * BuildNamedPackets, which looks its name up in a table and lets the builder found there check the
 * arguments and append packets. Flood steps are checked by ParseFloodStep, while BuildFloodPacket
 * and BuildMapFloodPackets derive their content from a number n. Fields carry no tags, so the
 * order of the append calls is the wire layout and must not change on its own.
 */
#include "tools/test-server/server_packets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "client/session/connection/payload_io.h"
#include "client/session/connection/protocol_constants.h"
#include "common/byte_order.h"
#include "platform/ip_address.h"
#include "tools/test-server/character_packets.h"
#include "tools/test-server/test_npc.h"

namespace {

// 323 is 19 x 17, the region size that BuildMapFloodPackets uses. At three 16-bit values a cell, a
// full region takes 1938 bytes after its 6-byte header.
constexpr std::size_t kMaxRegionCells = 323;

constexpr std::uint8_t kNoShield = 255;
// The lowest look a spawn entry may carry; BuildSpawnPayload raises smaller ones to it.
constexpr std::uint16_t kFirstCreatureLook = 0x8000;
constexpr std::uint8_t kNameColour = 3;

using NamedPacketBuilder = std::function<bool(const TestServerScript&, const std::vector<std::string>&,
                                              const NamedPacketContext&, std::vector<ServerPacket>&, std::string&)>;

// Spaces and colons are dropped before the digits are paired, so "0A:1 B" gives 0A 1B. Empty text
// succeeds with no bytes. An odd number of digits fails before `bytes` is touched, a wrong digit
// only after earlier pairs were stored.
bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>& bytes) {
    std::string digits;
    for (char c : text) {
        if (c != ' ' && c != ':') digits += c;
    }
    if (digits.size() % 2 != 0) return false;
    bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const std::string pair = digits.substr(i, 2);
        // Both characters are checked first because std::stoul would throw on some texts and
        // accept others, such as a sign before one digit.
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    }
    return true;
}

// Three digits at most keep std::stoi from overflowing, and so cells above 999 cannot be named.
// `value` is also written when the number is too large for `side`, so callers must look at the
// result.
bool ParseCell(const std::string& text, int side, int& value) {
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
    value = std::stoi(text);
    return value < side;
}

// No arguments: the map's centre; two: a cell of the map.
bool ParseCellArguments(const TestMapInfo& map, const std::vector<std::string>& args, int& x, int& y) {
    x = map.width / 2;
    y = map.height / 2;
    // One argument, or more than two, is refused. The centre set above is overwritten only by
    // parsed arguments, and a failed parse of the second leaves the first in `x`.
    return args.empty() || (args.size() == 2 && ParseCell(args[0], map.width, x) && ParseCell(args[1], map.height, y));
}

// Ten digits always fit in an unsigned long long, so the range can be checked after parsing:
// 4294967295 passes, while 0 and 4294967296 fail. `id` is written only on success.
bool ParsePlayerId(const std::string& text, std::uint32_t& id) {
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
    const unsigned long long value = std::stoull(text);
    if (value < 1 || value > 0xFFFFFFFFull) return false;
    id = static_cast<std::uint32_t>(value);
    return true;
}

bool TakesNoArguments(const std::string& name, const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) return true;
    error = name + " takes no arguments";
    return false;
}

// Where the character stands inside the server's 17 x 15 cell view, which stops at the map's edges.
int ViewOffset(int cell, int side, int span) {
    // For a span of 17 the centre is 8. On a map 50 cells wide, cell 3 stands at offset 3, cell 25
    // at 8 and cell 49 at 49 - 50 + 17 = 16. A map narrower than 16 cells is centred in the view
    // instead: with 10 cells, cell 0 stands at (16 - 10) / 2 = 3.
    const int centre = span / 2;
    int offset = centre;
    if (side < span - 1) {
        offset = cell + (span - 1 - side) / 2;
    } else if (cell < centre) {
        offset = cell;
    } else if (cell >= side - centre) {
        offset = cell - side + span;
    }
    // Cells off the map still give an offset inside the view.
    return std::clamp(offset, 0, span - 1);
}

// The n-th map of a map flood: the map's size and title under a number of its own.
TestMapInfo FloodMap(const TestMapInfo& map, std::uint32_t n) {
    TestMapInfo flooded = map;
    // The remainder makes the added number 1 to 65535, never a multiple of 65536, so the 16-bit id
    // cannot come out equal to the map's own. With id 5, n = 0 gives 6 and n = 65534 wraps round
    // to 4; n = 65535 starts again at 6.
    flooded.id = static_cast<std::int16_t>(static_cast<std::uint16_t>(map.id + 1 + static_cast<int>(n % 65535)));
    return flooded;
}

// Every packet a script can name. Later work adds its own entries here (the own character, creatures, speech).
const std::map<std::string, NamedPacketBuilder>& NamedPackets() {
    // Built once, at the first call. Each builder checks its arguments before its first push_back,
    // so a refused step leaves `out` as it was and only sets `error`. A new entry should keep to
    // that.
    static const std::map<std::string, NamedPacketBuilder> table = {
        {"map_info",
         [](const TestServerScript& script, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("map_info", args, error)) return false;
             out.push_back({0x15, BuildMapInfoPayload(script.map)});
             return true;
         }},
        {"heartbeat",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("heartbeat", args, error)) return false;
             out.push_back({0x68, BuildHeartbeatPayload(0x7E57)});
             return true;
         }},
        {"position",
         [](const TestServerScript& script, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             int x = 0;
             int y = 0;
             if (!ParseCellArguments(script.map, args, x, y)) {
                 error = "position takes no arguments or a cell of the map";
                 return false;
             }
             out.push_back({0x04, BuildPositionPayload(x, y)});
             return true;
         }},
        {"own_character",
         [](const TestServerScript& script, const std::vector<std::string>& args, const NamedPacketContext& context,
            std::vector<ServerPacket>& out, std::string& error) {
             int x = 0;
             int y = 0;
             if (!ParseCellArguments(script.map, args, x, y)) {
                 error = "own_character takes no arguments or a cell of the map";
                 return false;
             }
             // The id goes out before the character that carries the same id, so the receiver
             // already knows it when the 0x33 packet arrives.
             std::vector<std::uint8_t> own_id;
             AppendBe32(own_id, kTestServerOwnId);
             out.push_back({0x05, own_id});
             out.push_back({0x33, BuildOwnCharacterPayload(x, y, context.player_name)});
             return true;
         }},
        {"creatures",
         [](const TestServerScript& script, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("creatures", args, error)) return false;
             // One spawn packet holds all creatures but not their names, which follow in a packet
             // each: three creatures make four packets.
             const std::vector<TestCreature> creatures = TestCreatures(script.map);
             out.push_back({0x07, BuildSpawnPayload(creatures)});
             for (const TestCreature& creature : creatures) {
                 out.push_back({0x87, BuildNpcNamePayload(script.map, creature.id, creature.name)});
             }
             return true;
         }},
        {"status",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("status", args, error)) return false;
             out.push_back({0x08, BuildTestStatusPayload()});
             return true;
         }},
        {"items",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("items", args, error)) return false;
             for (const TestItem& item : TestItems()) out.push_back({0x0F, BuildItemPayload(item)});
             return true;
         }},
        {"spells",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("spells", args, error)) return false;
             for (const TestSpell& spell : TestSpells()) out.push_back({0x17, BuildSpellPayload(spell)});
             return true;
         }},
        {"equipment",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("equipment", args, error)) return false;
             for (std::vector<std::uint8_t>& payload : BuildEquipmentPayloads()) out.push_back({0x37, payload});
             return true;
         }},
        {"own_status",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext& context,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("own_status", args, error)) return false;
             out.push_back({0x39, BuildOwnStatusPayload(context.player_name)});
             return true;
         }},
        {"durations",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("durations", args, error)) return false;
             for (const TestDuration& duration : TestDurations()) {
                 out.push_back({0x3A, BuildDurationPayload(duration.name, duration.seconds)});
             }
             return true;
         }},
        {"sample_player",
         [](const TestServerScript& script, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             int x = 0;
             int y = 0;
             if (!ParseCellArguments(script.map, args, x, y)) {
                 error = "sample_player takes no arguments or a cell of the map";
                 return false;
             }
             // Without arguments the player stands two cells right of the centre, where
             // own_character puts its own by default. The minimum keeps it on the map: a width of
             // 3 gives min(1 + 2, 2) = 2.
             if (args.empty()) x = std::min(x + 2, script.map.width - 1);
             out.push_back({0x33, BuildCharacterPayload(x, y, kSamplePlayerId, kSamplePlayerName)});
             return true;
         }},
        {"refresh_begin",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("refresh_begin", args, error)) return false;
             // gui_text sends the same opcode; the first payload byte tells the two apart, 0 here
             // and kGuiTextSubType there.
             out.push_back({0x58, {0}});
             return true;
         }},
        {"refresh_end",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("refresh_end", args, error)) return false;
             out.push_back({0x22, {}});
             return true;
         }},
        {"gui_text",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("gui_text", args, error)) return false;
             out.push_back({0x58, BuildGuiTextPayload(kTestGuiText)});
             return true;
         }},
        {"timer",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("timer", args, error)) return false;
             out.push_back({0x67, BuildTimerPayload(kTestTimerMode, kTestTimerSeconds)});
             return true;
         }},
        {"popup",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("popup", args, error)) return false;
             out.push_back({0x0A, BuildPopupMessagePayload(TestPopupText())});
             return true;
         }},
        {"npc_menu",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             if (!TakesNoArguments("npc_menu", args, error)) return false;
             out.push_back({0x2F, BuildTestNpcMenuPayload()});
             return true;
         }},
        {"exchange_start",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             // The default partner has the id and name that sample_player sends, so both steps
             // speak of the same player.
             if (args.empty()) {
                 out.push_back({kExchangeOpcode, BuildExchangeStartPayload(kSamplePlayerId, kSamplePlayerName)});
                 return true;
             }
             std::uint32_t id = 0;
             // A name of 255 bytes is the longest that a single length byte can describe.
             if (args.size() != 2 || !ParsePlayerId(args[0], id) || args[1].empty() || args[1].size() > 255) {
                 error = "exchange_start takes no arguments, or a player's id (1 to 4294967295) and name";
                 return false;
             }
             out.push_back({kExchangeOpcode, BuildExchangeStartPayload(id, args[1])});
             return true;
         }},
        {"raw",
         [](const TestServerScript&, const std::vector<std::string>& args, const NamedPacketContext&,
            std::vector<ServerPacket>& out, std::string& error) {
             std::vector<std::uint8_t> opcode;
             std::vector<std::uint8_t> payload;
             std::string hex;
             // The arguments after the opcode are joined before they are parsed, so "raw 0A 01 02"
             // and "raw 0A 0102" give the same payload, and a lone opcode gives an empty one. The
             // opcode must be exactly two digits; a "0x" in front is refused, as x is no
             // hexadecimal digit.
             for (std::size_t i = 1; i < args.size(); ++i) hex += args[i];
             if (args.empty() || !ParseHexBytes(args[0], opcode) || opcode.size() != 1 ||
                 !ParseHexBytes(hex, payload) || payload.size() > kMaxPayloadSize) {
                 error = "raw takes an opcode and a payload in hexadecimal";
                 return false;
             }
             out.push_back({opcode[0], payload});
             return true;
         }},
    };
    return table;
}

}  // namespace

// The frame has 5 + 8 + 7 = 20 bytes: marker, 16-bit length, two zero bytes, the identity at 5 to
// 12 and the trailer at 13 to 19. The length does not count the marker or itself, so it is 17.
PacketFrame BuildServerHello(bool genuine) {
    std::array<std::uint8_t, 8> identity = protocol_constants::kServerIdentity;
    if (!genuine) {
        // XOR with a value other than zero changes every byte, so the false identity differs from
        // the real one in all eight places.
        for (std::uint8_t& byte : identity) byte = static_cast<std::uint8_t>(byte ^ 0x5A);
    }
    const char trailer[] = "UJI0001";  // what a real server tells about itself; the client reads no further
    PacketFrame frame(5 + identity.size() + 7, 0);
    frame[0] = kFrameMarker;
    WriteBe16(&frame[1], static_cast<std::uint16_t>(frame.size() - 3));
    std::copy(identity.begin(), identity.end(), frame.begin() + 5);
    // Copies seven characters and leaves out the literal's closing zero.
    std::copy(trailer, trailer + 7, frame.begin() + 5 + static_cast<std::ptrdiff_t>(identity.size()));
    return frame;
}

// The length 4 covers what follows it: two fixed bytes and the version, which overwrites the two
// zeros at the end.
PacketFrame BuildVersionRejection(std::uint16_t version) {
    PacketFrame frame = {kFrameMarker, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00};
    WriteBe16(&frame[5], version);
    return frame;
}

std::vector<std::uint8_t> BuildLoginResultPayload(std::uint8_t code, const std::string& message) {
    std::vector<std::uint8_t> payload = {code};
    AppendShortString(payload, message);
    return payload;
}

PacketFrame BuildRedirectFrame(const std::string& ipv4, std::uint16_t port) {
    std::array<std::uint8_t, 4> octets = {127, 0, 0, 1};
    platform::ParseIpv4Literal(ipv4, octets);
    // The address travels with its last octet first.
    PacketFrame frame = {kFrameMarker, 0x00, 0x07, 0x03, octets[3], octets[2], octets[1], octets[0], 0, 0};
    WriteBe16(&frame[8], port);
    return frame;
}

std::vector<std::uint8_t> BuildMapInfoPayload(const TestMapInfo& map) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, static_cast<std::uint16_t>(map.id));
    AppendBe16(payload, static_cast<std::uint16_t>(map.width));
    AppendBe16(payload, static_cast<std::uint16_t>(map.height));
    AppendBe16(payload, 0);
    AppendShortString(payload, map.title);
    // The light is the last field, and without one the payload simply ends after the title; a zero
    // would be a value of its own.
    if (map.light) AppendBe16(payload, *map.light);
    return payload;
}

// The cell is computed from its coordinates, not stored, so asking again for the same cell gives
// the same values. On a 50 x 50 map, cell (4, 3) has tile 1 + (28 + 39) % 40 = 28, no border mark,
// and object 1 + 7 % 5 = 3. Cell (0, 0) gives 1, 1, 0, since border cells never get an object.
std::array<std::uint16_t, 3> TestMapCell(const TestMapInfo& map, int x, int y) {
    const bool border = x == 0 || y == 0 || x == map.width - 1 || y == map.height - 1;
    const auto tile = static_cast<std::uint16_t>(1 + (x * 7 + y * 13) % 40);
    const auto object = static_cast<std::uint16_t>(!border && x % 9 == 4 && y % 7 == 3 ? 1 + (x + y) % 5 : 0);
    return {tile, static_cast<std::uint16_t>(border ? 1 : 0), object};
}

// The origin must lie on the map, and false leaves `payload` untouched. A region reaching past the
// right or lower edge is trimmed, then loses rows at the bottom until it fits kMaxRegionCells: 30
// x 20 becomes 30 x 10. The size written is the trimmed one, so it matches the cells that follow.
bool BuildRegionPayload(const TestMapInfo& map, int x, int y, int width, int height,
                        std::vector<std::uint8_t>& payload) {
    if (x < 0 || y < 0 || x >= map.width || y >= map.height || width < 1 || height < 1) return false;
    width = std::min(width, map.width - x);
    height = std::min(height, map.height - y);
    while (static_cast<std::size_t>(width * height) > kMaxRegionCells) --height;
    payload.clear();
    AppendBe16(payload, static_cast<std::uint16_t>(x));
    AppendBe16(payload, static_cast<std::uint16_t>(y));
    payload.push_back(static_cast<std::uint8_t>(width));
    payload.push_back(static_cast<std::uint8_t>(height));
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            for (std::uint16_t value : TestMapCell(map, column, row)) AppendBe16(payload, value);
        }
    }
    return true;
}

std::vector<std::uint8_t> BuildHeartbeatPayload(std::uint32_t counter) {
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, counter);
    payload.push_back(0);
    return payload;
}

std::vector<std::uint8_t> BuildPositionPayload(int x, int y) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, static_cast<std::uint16_t>(x));
    AppendBe16(payload, static_cast<std::uint16_t>(y));
    return payload;
}

// Names the cell that was left, then where the target cell stands in the view, not the target cell
// itself. A step from (25, 25) to (26, 25) on a 50 x 50 map ends with the offsets 8 and 7, the
// middle of the 17 x 15 view.
std::vector<std::uint8_t> BuildWalkConfirmationPayload(const TestMapInfo& map, int direction, int from_x, int from_y,
                                                       int to_x, int to_y) {
    // The mask keeps the direction within 0 to 3.
    std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(direction & 3)};
    AppendBe16(payload, static_cast<std::uint16_t>(from_x));
    AppendBe16(payload, static_cast<std::uint16_t>(from_y));
    AppendBe16(payload, static_cast<std::uint16_t>(ViewOffset(to_x, map.width, 17)));
    AppendBe16(payload, static_cast<std::uint16_t>(ViewOffset(to_y, map.height, 15)));
    return payload;
}

// Only the cell, id and name vary; the appearance is fixed. The name follows 22 bytes of fixed
// length, so a field added or dropped before it shifts everything the receiver reads after that
// point.
std::vector<std::uint8_t> BuildCharacterPayload(int x, int y, std::uint32_t id, const std::string& name) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, static_cast<std::uint16_t>(x));
    AppendBe16(payload, static_cast<std::uint16_t>(y));
    payload.push_back(2);  // facing down
    AppendBe32(payload, id);
    payload.insert(payload.end(), {0, 0});
    // State, face, hair colour, armour and its colour, a sword (weapon 1) and its colour, no shield.
    payload.insert(payload.end(), {0, 1, 2, 3, 0});
    AppendBe16(payload, 1);
    payload.insert(payload.end(), {0, kNoShield, 0});
    payload.push_back(kNameColour);
    AppendShortString(payload, name);
    return payload;
}

// Uses the id that the own_character step announces in its 0x05 packet; the two must stay the
// same.
std::vector<std::uint8_t> BuildOwnCharacterPayload(int x, int y, const std::string& name) {
    return BuildCharacterPayload(x, y, kTestServerOwnId, name);
}

std::vector<TestCreature> TestCreatures(const TestMapInfo& map) {
    // Inside the walls where the map has an inside; a map of one or two cells has only walls.
    const auto inside = [](int value, int side) {
        // std::clamp needs a lower bound no greater than the upper one, and `side - 2` alone would
        // break that on tiny maps. Side 5 gives 1 to 3, side 2 gives only 1, side 1 only 0.
        const int low = std::min(1, side - 1);
        return std::clamp(value, low, std::max(side - 2, low));
    };
    const int cx = map.width / 2;
    const int cy = map.height / 2;
    // Cells are taken relative to the centre: on a 50 x 50 map (28, 25), (22, 27) and (25, 21). On
    // 5 x 5 they are pulled inside the walls to (3, 2), (1, 3) and (2, 1).
    return {
        {0xC0000011, inside(cx + 3, map.width), inside(cy, map.height), 0x8005, "Serigala Abu"},
        {0xC0000012, inside(cx - 3, map.width), inside(cy + 2, map.height), 0x800A, "Kelinci Liar"},
        {0xC0000013, inside(cx, map.width), inside(cy - 4, map.height), 0x800E, "Penjaga Desa"},
    };
}

// A 16-bit count, then 15 bytes for each creature, so three creatures make 47 bytes. The name in
// TestCreature is not sent here; it needs BuildNpcNamePayload.
std::vector<std::uint8_t> BuildSpawnPayload(const std::vector<TestCreature>& creatures) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, static_cast<std::uint16_t>(creatures.size()));
    for (const TestCreature& creature : creatures) {
        AppendBe16(payload, static_cast<std::uint16_t>(creature.x));
        AppendBe16(payload, static_cast<std::uint16_t>(creature.y));
        AppendBe32(payload, creature.id);
        AppendBe16(payload, std::max(creature.look, kFirstCreatureLook));
        payload.insert(payload.end(), {0, 2, 0, 0, 0});  // colour, facing down, two unused bytes, no extensions
    }
    return payload;
}

std::vector<std::uint8_t> BuildNpcNamePayload(const TestMapInfo& map, std::uint32_t id, const std::string& name) {
    std::vector<std::uint8_t> payload = {1};
    AppendBe16(payload, static_cast<std::uint16_t>(map.id));
    AppendBe32(payload, id);
    AppendShortString(payload, name);
    return payload;
}

std::vector<std::uint8_t> BuildSpeechPayload(std::uint8_t mode, std::uint32_t id, const std::string& name,
                                             const std::string& text) {
    std::vector<std::uint8_t> payload = {mode};
    AppendBe32(payload, id);
    // Mode 1 gives "Ana! halo", every other mode "Ana: halo". Name, separator and text share one
    // short string and thus one length byte.
    AppendShortString(payload, name + (mode == 1 ? "! " : ": ") + text);
    return payload;
}

std::string TestPopupText() {
    return "Selamat datang di Padang Uji!\nPenjaga Desa menunggu di gerbang utara.\nKetik /paper untuk membaca "
           "papan pengumuman.";
}

// The 90 rows come to 9 * 12 + 81 * 13 = 1161 bytes, too many for a one-byte length but within the
// 16-bit one that BuildPaperPayload writes.
std::string TestPaperText() {
    std::string text;
    for (int row = 1; row <= 90; ++row) text += "Paper row " + std::to_string(row) + "\n";
    return text;
}

// The text is written without a closing zero. Callers must keep it within 65535 bytes, the most
// the length field can state.
std::vector<std::uint8_t> BuildMessagePayload(std::uint8_t type, const std::string& text) {
    std::vector<std::uint8_t> payload = {type};
    AppendBe16(payload, static_cast<std::uint16_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

std::vector<std::uint8_t> BuildExchangeStartPayload(std::uint32_t partner_id, const std::string& partner_name) {
    std::vector<std::uint8_t> payload = {0};
    AppendBe32(payload, partner_id);
    AppendShortString(payload, partner_name);
    AppendBe16(payload, 0);
    return payload;
}

std::vector<std::uint8_t> BuildPopupMessagePayload(const std::string& text) {
    return BuildMessagePayload(8, text);
}

std::vector<std::uint8_t> BuildPaperPayload(std::uint8_t columns, std::uint8_t lines, const std::string& text) {
    std::vector<std::uint8_t> payload = {0, columns, lines, 0};
    AppendBe16(payload, static_cast<std::uint16_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

// Must agree with the cases of BuildFloodPacket, which leaves the payload empty for other opcodes,
// and with the list in ParseFloodStep's error text.
bool IsFloodOpcode(std::uint8_t opcode) {
    return opcode == 0x07 || opcode == 0x0D || opcode == 0x13 || opcode == 0x15 || opcode == 0x29 || opcode == 0x33;
}

// The map info comes first, then regions that together cover every cell once. A 50 x 50 map takes
// three columns and three rows of regions, ten packets in all, and the last region is only 12 x 16
// cells.
std::vector<ServerPacket> BuildMapFloodPackets(const TestMapInfo& map, std::uint32_t n) {
    const TestMapInfo flooded = FloodMap(map, n);
    std::vector<ServerPacket> packets = {{0x15, BuildMapInfoPayload(flooded)}};
    // Cells of noise over 0 and 1, which are the slowest for the cache's compression (seconds for a large map).
    std::uint32_t noise = 0x9E3779B9u ^ n;
    // The client's own region size, 19 x 17 cells, row by row.
    for (int y = 0; y < map.height; y += 17) {
        for (int x = 0; x < map.width; x += 19) {
            const int width = std::min(19, map.width - x);
            const int height = std::min(17, map.height - y);
            ServerPacket region{0x06, {}};
            AppendBe16(region.payload, static_cast<std::uint16_t>(x));
            AppendBe16(region.payload, static_cast<std::uint16_t>(y));
            region.payload.push_back(static_cast<std::uint8_t>(width));
            region.payload.push_back(static_cast<std::uint8_t>(height));
            for (int cell = 0; cell < width * height; ++cell) {
                // One xorshift step serves a whole cell: its three fields are bits 0, 8 and 16 of
                // the state. The state runs on from region to region, and the same n always gives
                // the same cells.
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                for (int field = 0; field < 3; ++field) {
                    AppendBe16(region.payload, static_cast<std::uint16_t>((noise >> (field * 8)) & 1));
                }
            }
            packets.push_back(std::move(region));
        }
    }
    return packets;
}

ServerPacket BuildFloodPacket(const TestMapInfo& map, std::uint8_t opcode, std::uint32_t n) {
    // Creatures and health reports name ids of the creature range, speakers and characters ids of the player
    // range; both start well away from the ids a test world or the test map gives its entities.
    const std::uint32_t creature_id = 0x60000000u + n % 0x5FFFFFFFu;
    // The remainders bound both ranges: creature ids run from 0x60000000 to 0xBFFFFFFE, below the
    // 0xC0000011 where TestCreatures starts, and player ids from 0x01000000 to 0x3EFFFFFF.
    const std::uint32_t player_id = 0x01000000u + n % 0x3E000000u;
    // Successive n walk the map row by row: on 50 x 50, n = 120 is cell (20, 2), and n = 2500 is
    // back at (0, 0). Width and height must be at least 1, as both are divisors.
    const int x = static_cast<int>(n % static_cast<std::uint32_t>(map.width));
    const int y = static_cast<int>(n / static_cast<std::uint32_t>(map.width) % static_cast<std::uint32_t>(map.height));
    ServerPacket packet{opcode, {}};
    std::vector<std::uint8_t>& payload = packet.payload;
    switch (opcode) {
        case 0x07:
            payload = BuildSpawnPayload(
                {{creature_id, x, y, static_cast<std::uint16_t>(kFirstCreatureLook + n % 16), "Banjir"}});
            break;
        case 0x0D:
            payload.push_back(0);
            AppendBe32(payload, player_id);
            AppendShortString(payload, "Banjir " + std::to_string(n) + ": halo");
            break;
        case 0x15:
            payload = BuildMapInfoPayload(FloodMap(map, n));
            break;
        case 0x13:
            AppendBe32(payload, creature_id);
            payload.push_back(0);
            // Runs through 0 to 100 as n grows, so both ends of the range turn up.
            payload.push_back(static_cast<std::uint8_t>(n % 101));
            AppendBe32(payload, 1 + n % 999);
            break;
        case 0x29:
            // Any cell, also off the map: the effect names a place, and every place is new.
            AppendBe32(payload, 0);
            payload.push_back(1);
            AppendBe16(payload, 600);
            // The two halves of n become the two coordinates, so no two values of n name the same
            // place: 65537 gives (1, 1).
            AppendBe16(payload, static_cast<std::uint16_t>(n));
            AppendBe16(payload, static_cast<std::uint16_t>(n >> 16));
            break;
        case 0x33:
            // At most five digits keep the name within 11 characters. Names repeat after 100000
            // packets, while the ids go on changing.
            payload = BuildCharacterPayload(x, y, player_id, "Banjir" + std::to_string(n % 100000));
            break;
        default:
            break;
    }
    return packet;
}

bool ParseFloodStep(const std::vector<std::string>& args, FloodStep& flood, std::string& error) {
    const auto number = [](const std::string& text, std::uint64_t low, std::uint64_t high, std::uint64_t& value) {
        try {
            std::size_t used = 0;
            // Base 0 takes both "0x0D" and "13"; a leading zero means octal, so "015" is 13 as
            // well. std::stoull would turn "-1" into a huge number, hence the test for a minus
            // sign, and `used` refuses text after the digits.
            const unsigned long long parsed = std::stoull(text, &used, 0);
            if (used != text.size() || text.front() == '-' || parsed < low || parsed > high) return false;
            value = parsed;
            return true;
        } catch (const std::exception&) {
            // Text without a number, the empty one included, and numbers too large for the type
            // arrive here as exceptions.
            return false;
        }
    };
    std::uint64_t opcode = 0;
    // The order matters: the opcode is tested by IsFloodOpcode only after it has parsed and is
    // known to fit in a byte. When a later argument fails, `flood.count` may already have been
    // written, so `flood` is only meaningful after true.
    if (args.size() < 2 || args.size() > 3 || !number(args[0], 0, 255, opcode) ||
        !IsFloodOpcode(static_cast<std::uint8_t>(opcode)) || !number(args[1], 1, 0xFFFFFFFFu, flood.count) ||
        (args.size() == 3 && !number(args[2], 1, 3600000, flood.limit_ms))) {
        error = "flood takes an opcode (0x07, 0x0D, 0x13, 0x15, 0x29 or 0x33), a count and at most a time in ms";
        return false;
    }
    flood.opcode = static_cast<std::uint8_t>(opcode);
    // Clears a limit left in a reused FloodStep. Zero can only mean that no time was given,
    // because an explicit one must be from 1 to 3600000 ms.
    if (args.size() == 2) flood.limit_ms = 0;
    return true;
}

// Packets are appended to `packets`, never cleared, so the caller can collect several steps in one
// list. The step "position" with 5 and 6 adds opcode 0x04 with the payload 00 05 00 06.
bool BuildNamedPackets(const TestServerScript& script, const ScriptStep& step, std::vector<ServerPacket>& packets,
                       std::string& error, const NamedPacketContext& context) {
    auto found = NamedPackets().find(step.name);
    if (found == NamedPackets().end()) {
        error = "unknown packet: " + step.name;
        return false;
    }
    return found->second(script, step.args, context, packets, error);
}

std::vector<std::uint8_t> GarbageBytes(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(count);
    // A xorshift state of zero would stay zero for ever, so the lowest bit is forced on. An even
    // seed therefore gives the same bytes as the odd one after it: 2 and 3 are alike. Equal seeds
    // repeat the same bytes, which keeps a test repeatable.
    std::uint32_t state = seed | 1u;
    for (std::uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::vector<std::uint8_t> BuildGuiTextPayload(const std::string& text) {
    std::vector<std::uint8_t> payload = {kGuiTextSubType};
    // Longer text is cut at 65535 bytes, and both the length field and the copy use the cut
    // length, so they agree.
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    AppendBe16(payload, static_cast<std::uint16_t>(length));
    payload.insert(payload.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    return payload;
}

// Five bytes: mode 1 with 90 seconds gives 01 00 00 00 5A.
std::vector<std::uint8_t> BuildTimerPayload(std::uint8_t mode, std::uint32_t seconds) {
    std::vector<std::uint8_t> payload = {mode};
    AppendBe32(payload, seconds);
    return payload;
}
