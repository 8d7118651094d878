/*
 * Builds and sends the requests by which the player acts in the world: walking, turning,
 * attacking, casting, clicking, picking up and asking for data. The builders do not touch the
 * connection; most senders hand a finished frame to SendWhole. Walking is the involved part: the
 * cell is clamped to the map, the step is computed, and the payload names a rectangle of map
 * cells, either the whole view or the strip beyond its edge. SendWalk also records the walk in the
 * connection once the frame has gone out.
 */
#include "client/session/requests/world_requests.h"

#include <algorithm>
#include <vector>

#include "client/session/connection/payload_io.h"
#include "client/session/geometry/camera_cells.h"
#include "client/session/geometry/directions.h"
#include "client/ui/state/inventory_slots.h"
#include "platform/process.h"

namespace {

constexpr std::uint8_t kOpcodeWalk = 0x06;
constexpr std::uint8_t kOpcodeWalkEdgeOutside = 0x32;
constexpr std::uint8_t kOpcodeTurn = 0x11;
constexpr std::uint8_t kOpcodeAttack = 0x13;
constexpr std::uint8_t kOpcodeCastSpell = 0x0F;
constexpr std::uint8_t kOpcodeLook = 0x09;
constexpr std::uint8_t kOpcodeOpen = 0x20;
constexpr std::uint8_t kOpcodeClick = 0x43;
constexpr std::uint8_t kOpcodeEntity = 0x0C;
constexpr std::uint8_t kOpcodeRefresh = 0x38;
constexpr std::uint8_t kOpcodeWorldMapWarp = 0x3F;
constexpr std::uint8_t kOpcodeMinimap = 0x7A;
constexpr std::uint8_t kOpcodeMount = 0x1B;
constexpr std::uint8_t kOpcodePickUp = 0x07;
constexpr std::uint8_t kOpcodeStatus = 0x2D;

constexpr std::size_t kMaxSpellText = 63;
constexpr std::uint32_t kSubpathChatId = 0xFFFFFFFE;

// Keeps the low 16 bits, so -1 would become 65535; the walk requests clamp their cell before it
// gets here.
std::uint16_t Cut16(std::int32_t value) {
    return static_cast<std::uint16_t>(value);
}

// Map sides below 2 count as 1, as the server's view does.
std::int32_t ViewSide(std::int32_t side) {
    // A result of at least 1 keeps the upper bound side - 1 from going below 0, as std::clamp
    // requires ordered bounds.
    return side < 2 ? 1 : side;
}

// A spell request refused for its slot arrives here as an empty frame and stops at the second
// test.
bool SendWhole(ServerConnection& connection, const PacketFrame& frame) {
    return IsMapConnected(connection) && !frame.empty() && SendFrame(connection, frame);
}

// Direction, a zero byte and the cell: how both forms of the walk request begin.
std::vector<std::uint8_t> WalkHead(std::int32_t direction, std::int32_t x, std::int32_t y) {
    std::vector<std::uint8_t> payload;
    // Fourteen bytes hold a full walk payload: six for this head, six for the rectangle and two
    // for the closing check value.
    payload.reserve(14);
    // The mask folds any direction into 0..3: 5 becomes 1 and -1 becomes 3.
    payload.push_back(static_cast<std::uint8_t>(direction & 3));
    payload.push_back(0);
    AppendBe16(payload, Cut16(x));
    AppendBe16(payload, Cut16(y));
    return payload;
}

PacketFrame Frame(std::uint8_t opcode, std::initializer_list<std::uint8_t> payload) {
    return BuildPacketFrame(opcode, std::vector<std::uint8_t>(payload), 0);
}

}  // namespace

WalkViewRect ComputeWalkViewRect(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t map_width,
                                 std::int32_t map_height) {
    const std::int32_t width = ViewSide(map_width);
    const std::int32_t height = ViewSide(map_height);
    // The rectangle belongs to the cell after the step, not to the one the character stands on.
    const auto [next_x, next_y] = StepCell(x, y, direction);
    // A step off the map is pulled back to its border: on a map 50 cells wide, column 50 becomes
    // 49.
    const std::int32_t cell_x = std::clamp(next_x, 0, width - 1);
    const std::int32_t cell_y = std::clamp(next_y, 0, height - 1);
    const auto [first_x, end_x] = ViewCellsOfCell(cell_x, width, kMapViewWidth);
    const auto [first_y, end_y] = ViewCellsOfCell(cell_y, height, kMapViewHeight);
    // The ends are exclusive and are cut at the map side, so the sizes count cells inside the map.
    // Columns 10 to 29 on a map 20 wide give a width of 10.
    return {first_x, first_y, std::min(end_x, width) - first_x, std::min(end_y, height) - first_y};
}

PacketFrame BuildWalkRequest(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t map_width,
                             std::int32_t map_height, std::uint16_t region_check) {
    // The inner maximum keeps the clamp bounds in order when a map side is 0.
    const std::int32_t cell_x = std::clamp(x, 0, std::max(map_width - 1, 0));
    const std::int32_t cell_y = std::clamp(y, 0, std::max(map_height - 1, 0));
    const WalkViewRect rect = ComputeWalkViewRect(direction, cell_x, cell_y, map_width, map_height);
    std::vector<std::uint8_t> payload = WalkHead(direction, cell_x, cell_y);
    AppendBe16(payload, Cut16(rect.x));
    AppendBe16(payload, Cut16(rect.y));
    payload.push_back(static_cast<std::uint8_t>(rect.width));
    payload.push_back(static_cast<std::uint8_t>(rect.height));
    AppendBe16(payload, region_check);
    return BuildPacketFrame(kOpcodeWalk, payload, 0);
}

bool SendWalk(ServerConnection& connection, std::int32_t direction, std::int32_t x, std::int32_t y,
              std::int32_t map_width, std::int32_t map_height, std::int32_t view_x, std::int32_t view_y,
              std::uint16_t region_check) {
    // Tested before the trace, so that no walk is traced without a map connection.
    if (!IsMapConnected(connection)) return false;
    const PacketFrame frame = BuildWalkRequest(direction, x, y, map_width, map_height, region_check);
    // Traced before sending, so a walk whose send fails still appears in the trace.
    TraceWalkRequest(connection.trace, direction, x, y, view_x, view_y, frame);
    if (!SendFrame(connection, frame)) return false;
    // Reached after a successful send; a failed one leaves the time, cell and direction of the
    // previous walk in place.
    connection.walk_sent_ms = platform::MonotonicMs();
    connection.walk_x = static_cast<std::uint32_t>(x);
    connection.walk_y = static_cast<std::uint32_t>(y);
    connection.walk_direction = static_cast<std::uint8_t>(direction & 3);
    return true;
}

// Names the strip of cells that a step brings next to the view, instead of the whole view as
// BuildWalkRequest does. The view position is the character's place inside the view, so the cell
// minus that position is the view's top left corner on the map. The strip is first computed
// without regard to the map and then cut to it; if nothing remains, a shorter request with its own
// opcode goes out.
PacketFrame BuildWalkEdgeRequest(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t map_width,
                                 std::int32_t map_height, std::int32_t view_x, std::int32_t view_y) {
    const std::int32_t width = ViewSide(map_width);
    const std::int32_t height = ViewSide(map_height);
    const std::int32_t cell_x = std::clamp(x, 0, width - 1);
    const std::int32_t cell_y = std::clamp(y, 0, height - 1);
    const std::int32_t vx = std::clamp(view_x, 0, kLastViewColumn);
    const std::int32_t vy = std::clamp(view_y, 0, kLastViewRow);
    // The step starts from the clamped cell, and its result is clamped again, so a step against
    // the border stays on the same cell.
    const auto [step_x, step_y] = StepCell(cell_x, cell_y, direction);
    const std::int32_t next_x = std::clamp(step_x, 0, width - 1);
    const std::int32_t next_y = std::clamp(step_y, 0, height - 1);

    std::int32_t strip_x = 0;
    std::int32_t strip_y = 0;
    std::int32_t strip_width = 1;
    std::int32_t strip_height = 1;
    // The row or column just outside the server's view on the side walked to, one cell longer at each end.
    switch (direction & 3) {
        case 0:
            // From cell (10, 10) with view position (3, 2) and a step to row 9, the strip starts
            // at column 10 - 3 - 1 = 6 and row 9 - 2 - 1 = 6.
            strip_x = cell_x - vx - 1;
            strip_y = next_y - vy - 1;
            strip_width = kServerViewColumns + 2;
            break;
        case 1:
            // Adding the view's width to its left column already gives the first column beyond it,
            // so no further 1 is added. The downward case does the same with rows.
            strip_x = next_x - vx + kServerViewColumns;
            strip_y = cell_y - vy - 1;
            strip_height = kServerViewRows + 2;
            break;
        case 2:
            strip_x = cell_x - vx - 1;
            strip_y = next_y - vy + kServerViewRows;
            strip_width = kServerViewColumns + 2;
            break;
        default:
            strip_x = next_x - vx - 1;
            strip_y = cell_y - vy - 1;
            strip_height = kServerViewRows + 2;
            break;
    }
    // Right and bottom are exclusive. A strip starting at column -1 and 5 long keeps columns 0 to
    // 3, so left is 0 and right is 4.
    const std::int32_t left = std::max(strip_x, 0);
    const std::int32_t top = std::max(strip_y, 0);
    const std::int32_t right = std::min(strip_x + strip_width, width);
    const std::int32_t bottom = std::min(strip_y + strip_height, height);

    std::vector<std::uint8_t> payload = WalkHead(direction, cell_x, cell_y);
    // At the top border the strip can lie in row -1: top and bottom are then both 0, and the six
    // head bytes go out alone.
    if (right <= left || bottom <= top) return BuildPacketFrame(kOpcodeWalkEdgeOutside, payload, 0);
    AppendBe16(payload, Cut16(left));
    AppendBe16(payload, Cut16(top));
    payload.push_back(static_cast<std::uint8_t>(right - left));
    payload.push_back(static_cast<std::uint8_t>(bottom - top));
    // Stands where BuildWalkRequest writes its region check, so both forms have the same length.
    AppendBe16(payload, 0);
    return BuildPacketFrame(kOpcodeWalk, payload, 0);
}

bool SendTurn(ServerConnection& connection, std::int32_t direction) {
    // As in SendWalk, the connection is tested before the trace is written.
    if (!IsMapConnected(connection)) return false;
    TraceTurnRequest(connection.trace, direction);
    return SendFrame(connection, Frame(kOpcodeTurn, {static_cast<std::uint8_t>(direction & 3)}));
}

// The frame carries neither a target nor a direction.
PacketFrame BuildAttackRequest() {
    return Frame(kOpcodeAttack, {});
}

bool SendAttack(ServerConnection& connection) {
    return SendWhole(connection, BuildAttackRequest());
}

PacketFrame BuildCastSpellRequest(std::int32_t slot, std::int32_t kind, std::uint32_t target_id, std::string_view text,
                                  std::int32_t x, std::int32_t y) {
    // Checked before the cast, so a slot beyond a byte cannot wrap into a valid one.
    if (slot < 1 || slot > static_cast<std::int32_t>(kSlotCount)) return {};
    std::vector<std::uint8_t> payload;
    // Sized for the longest form, a text of 63 bytes between the slot and the closing zero; the
    // target form needs nine bytes.
    payload.reserve(1 + kMaxSpellText + 1);
    payload.push_back(static_cast<std::uint8_t>(slot));
    // The kind selects what follows the slot: text for 1, a target for 2, and nothing for other
    // values. Arguments that the kind does not use are ignored.
    if (kind == 1) {
        const std::string_view cut = text.substr(0, std::min(text.size(), kMaxSpellText));
        payload.insert(payload.end(), cut.begin(), cut.end());
        payload.push_back(0);
    } else if (kind == 2) {
        AppendBe32(payload, target_id);
        // Here y goes before x, the reverse of the walk and world map requests; swapping them
        // would send the wrong cell.
        AppendBe16(payload, Cut16(y));
        AppendBe16(payload, Cut16(x));
    }
    return BuildPacketFrame(kOpcodeCastSpell, payload, 0);
}

bool SendCastSpell(ServerConnection& connection, std::int32_t slot, std::int32_t kind, std::uint32_t target_id,
                   std::string_view text, std::int32_t x, std::int32_t y) {
    return SendWhole(connection, BuildCastSpellRequest(slot, kind, target_id, text, x, y));
}

PacketFrame BuildLookRequest() {
    return Frame(kOpcodeLook, {});
}

bool SendLookRequest(ServerConnection& connection) {
    return SendWhole(connection, BuildLookRequest());
}

PacketFrame BuildOpenRequest() {
    return Frame(kOpcodeOpen, {});
}

bool SendOpenRequest(ServerConnection& connection) {
    return SendWhole(connection, BuildOpenRequest());
}

// The id follows a constant 01, high byte first: id 5 gives 01 00 00 00 05.
PacketFrame BuildClickRequest(std::uint32_t id) {
    std::vector<std::uint8_t> payload = {0x01};
    AppendBe32(payload, id);
    return BuildPacketFrame(kOpcodeClick, payload, 0);
}

bool SendClick(ServerConnection& connection, std::uint32_t id) {
    // The builder encodes id 0 like any other, so it is refused here.
    return id != 0 && SendWhole(connection, BuildClickRequest(id));
}

PacketFrame BuildSubpathChatRequest() {
    // This request is an ordinary click frame with a fixed id in place of an entity's.
    return BuildClickRequest(kSubpathChatId);
}

bool SendSubpathChatRequest(ServerConnection& connection) {
    return SendWhole(connection, BuildSubpathChatRequest());
}

PacketFrame BuildEntityRequest(std::uint32_t id) {
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, id);
    return BuildPacketFrame(kOpcodeEntity, payload, 0);
}

bool RequestMissingObject(const std::unique_ptr<ServerConnection>& owner, std::uint32_t id) {
    // Taking the owning pointer lets callers ask without a connection; the null test has to come
    // before the dereference.
    return owner != nullptr && id != 0 && SendWhole(*owner, BuildEntityRequest(id));
}

bool SendRefreshRequest(ServerConnection& connection) {
    return SendWhole(connection, Frame(kOpcodeRefresh, {}));
}

// Map, x and y take two bytes each: map 1 at (20, 30) gives 00 01 00 14 00 1E.
PacketFrame BuildWorldMapWarpRequest(std::int32_t map_id, std::int32_t x, std::int32_t y) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, Cut16(map_id));
    AppendBe16(payload, Cut16(x));
    AppendBe16(payload, Cut16(y));
    return BuildPacketFrame(kOpcodeWorldMapWarp, payload, 0);
}

PacketFrame BuildMinimapRequest() {
    return Frame(kOpcodeMinimap, {});
}

bool SendMinimapRequest(ServerConnection& connection) {
    return SendWhole(connection, BuildMinimapRequest());
}

PacketFrame BuildMountRequest() {
    // The opcode is the one the option settings use too; this payload has two bytes, a setting has
    // one.
    return Frame(kOpcodeMount, {0x00, 0x01});
}

bool SendMountRequest(ServerConnection& connection) {
    return SendWhole(connection, BuildMountRequest());
}

PacketFrame BuildPickUpRequest(std::int32_t flag) {
    // A frame is made whatever the flag, so whether SendPickUp sends depends on the connection.
    return Frame(kOpcodePickUp, {static_cast<std::uint8_t>(flag)});
}

bool SendPickUp(ServerConnection& connection, std::int32_t flag) {
    return SendWhole(connection, BuildPickUpRequest(flag));
}

bool SendStatusRequest(ServerConnection& connection) {
    return SendWhole(connection, Frame(kOpcodeStatus, {0x00}));
}
