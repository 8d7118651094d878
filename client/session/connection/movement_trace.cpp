/*
 * Writes a text log of movement packets, one line for each packet it knows, with the time since
 * the log was opened, the decoded fields and the raw payload in hex. OpenMovementLog starts the
 * file; the Trace functions then format their details and pass them to WriteMovementLogLine, which
 * does nothing without an open file. MovementTrace also holds the last arrival and request times,
 * from which the intervals are computed. These times are kept up even when no file is open, and
 * ForgetMovementTimes drops them.
 */
#include "client/session/connection/movement_trace.h"

#include <string>
#include <system_error>
#include <vector>

#include "client/session/connection/payload_io.h"
#include "platform/process.h"

namespace {

// Records the arrival and returns the time since the previous one of the id (0 the first time). A hostile
// server could send endless new ids, so the table starts afresh when it is full.
std::uint64_t RecordArrival(std::unordered_map<std::uint32_t, std::uint64_t>& times, std::uint32_t id,
                            std::uint64_t now) {
    auto found = times.find(id);
    if (found == times.end()) {
        // Clearing drops the known ids too, so each of them reports 0 once more at its next
        // packet.
        if (times.size() >= kMovementTraceMaxIds) times.clear();
        times.emplace(id, now);
        return 0;
    }
    // A clock value before the stored one gives 0 rather than a wrapped, huge interval; the stored
    // time is replaced either way.
    const std::uint64_t interval = now >= found->second ? now - found->second : 0;
    found->second = now;
    return interval;
}

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

bool IsWritable(const MovementTrace& trace) {
    return trace.file.fd >= 0;
}

// Counts the bytes written against the size limit. After a failed write the file is given up
// instead of tried again, so a full disk ends the log without disturbing the session.
void Write(MovementTrace& trace, std::string_view text) {
    if (platform::WriteAll(trace.file.fd, text.data(), text.size())) {
        trace.written += text.size();
    } else {
        trace.file = platform::Descriptor();
    }
}

}  // namespace

// The process id goes between stem and extension, so that several clients with the same setting
// write separate files: "logs/move.csv" with process 42 becomes "logs/move-42.csv".
std::filesystem::path MovementLogFileName(const std::filesystem::path& path, std::uint32_t process_id) {
    std::filesystem::path name = path.stem();
    name += "-" + std::to_string(process_id);
    name += path.extension();
    return path.parent_path() / name;
}

bool OpenMovementLog(MovementTrace& trace, const std::filesystem::path& path, std::string& error) {
    // The former log is released first. If the new file cannot be created, logging is then off and
    // does not go on in the old file.
    trace.file = platform::Descriptor();
    const std::filesystem::path file = MovementLogFileName(path, platform::ProcessId());
    trace.file = platform::RewriteFile(file);
    if (trace.file.fd < 0) {
        std::error_code ignored;
        // The error_code overload does not throw; if the absolute path cannot be found, the
        // message shows the path as it was given.
        std::filesystem::path full = std::filesystem::absolute(file, ignored);
        error = "Log debug gerak tidak dapat dibuat: " + (full.empty() ? file : full).string();
        return false;
    }
    // Counters and times start over only after the file was opened. start_ms is the zero point of
    // the elapsed_ms column.
    trace.written = 0;
    trace.start_ms = platform::MonotonicMs();
    trace.last_walk_ms = 0;
    trace.last_walk_packet_ms.clear();
    trace.last_character_packet_ms.clear();
    Write(trace, "elapsed_ms,event,opcode,details\n");
    return true;
}

void WriteMovementLogLine(MovementTrace& trace, std::string_view event, std::uint8_t opcode,
                          std::span<const std::uint8_t> payload, std::string_view details) {
    if (!IsWritable(trace)) return;
    // The limit is tested before the line is built, so the last line may run past it; after that
    // the log stays silent until it is opened again.
    if (trace.written > kMovementTraceLimitBytes) return;

    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::uint64_t now = platform::MonotonicMs();
    std::string line = Number(now >= trace.start_ms ? now - trace.start_ms : 0);
    line += ',';
    line += event;
    line += ",0x";
    line += kHex[opcode >> 4];
    line += kHex[opcode & 15];
    line += ',';
    line += details;
    line += ",payload=";
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (i != 0) line += ' ';
        // The upper four bits come first and then the lower four: the byte 0x3A is written as
        // "3A".
        line += kHex[payload[i] >> 4];
        line += kHex[payload[i] & 15];
    }
    line += '\n';
    Write(trace, line);
}

void TraceReceivedPacket(MovementTrace& trace, std::uint8_t opcode, std::span<const std::uint8_t> payload) {
    const std::size_t size = payload.size();
    // Arrival times are kept whether or not a file is open; everything else is only for the file, and every
    // map-server packet passes here, so nothing is formatted without one.
    std::uint64_t interval = 0;
    std::uint64_t after_walk = 0;
    // The size check guards the id at bytes 5 to 8 of a 0x33 packet. Shorter packets record no
    // time, just as the cases below write no line for them.
    if ((opcode == 0x0C || opcode == 0x33) && size >= 9) {
        const std::uint64_t now = platform::MonotonicMs();
        if (opcode == 0x0C) {
            interval = RecordArrival(trace.last_walk_packet_ms, ReadU32BE(payload, 0), now);
        } else {
            const std::uint32_t id = ReadU32BE(payload, 5);
            interval = RecordArrival(trace.last_character_packet_ms, id, now);
            auto walk = trace.last_walk_packet_ms.find(id);
            // Shows how long after the last 0x0C of the same id this 0x33 came: 0x0C at 1000 ms
            // and 0x33 at 1180 ms give 180. It is 0 if no 0x0C is on record for the id.
            after_walk = walk == trace.last_walk_packet_ms.end() || now < walk->second ? 0 : now - walk->second;
        }
    }
    if (!IsWritable(trace)) return;
    const auto u16 = [&](std::size_t offset) { return Number(ReadU16BE(payload, offset)); };
    const auto u32 = [&](std::size_t offset) { return Number(ReadU32BE(payload, offset)); };
    std::string details;
    // Each case checks the size its reads need before it decodes, and a packet that is too short
    // leaves no line. Opcodes without a case are not logged at all.
    switch (opcode) {
        case 0x04:
            if (size < 4) return;
            details = "position=" + u16(0) + ":" + u16(2);
            break;
        case 0x05:
            if (size < 4) return;
            details = "local_runtime_id=" + u32(0);
            break;
        // Logged with empty details; the raw payload is all the line shows.
        case 0x08:
        case 0x11:
            break;
        case 0x0C:
            if (size < 9) return;
            details = "id=" + u32(0) + " old=" + u16(4) + ":" + u16(6) + " dir=" + Number(payload[8]) +
                      " interval_ms=" + Number(interval);
            break;
        // The two bytes from offset 5 count in tens of milliseconds, so a value of 25 is logged as
        // phase_ms=250.
        case 0x1A:
            if (size < 9) return;
            details = "id=" + u32(0) + " action=" + Number(payload[4]) +
                      " phase_ms=" + Number(std::uint64_t{ReadU16BE(payload, 5)} * 10);
            break;
        case 0x26:
            if (size < 9) return;
            details = "dir=" + Number(payload[0]) + " old=" + u16(1) + ":" + u16(3) + " view=" + u16(5) + ":" + u16(7);
            break;
        case 0x33:
            if (size < 9) return;
            // The position comes first in this packet and the id only at offset 5. The direction
            // is the low two bits of byte 4, so a byte of 6 is logged as dir=2.
            details = "id=" + u32(5) + " position=" + u16(0) + ":" + u16(2) + " dir=" + Number(payload[4] & 3) +
                      " interval_ms=" + Number(interval) + " after_0x0C_ms=" + Number(after_walk);
            break;
        case 0x51:
            if (size < 1) return;
            details = payload[0] != 0 ? "movement_unlocked" : "movement_locked";
            break;
        case 0x8A:
            if (size < 7) return;
            details = "crown_id=" + u32(0) + " look=" + u16(4) + " color=" + Number(payload[6]);
            break;
        case 0x8C:
            if (size < 9) return;
            details = "salon_mode=" + Number(payload[0]) + " id=" + u32(1) + " face=" + u16(5) + " hair=" + u16(7);
            break;
        case 0x07:
        case 0x0E:
        case 0x15:
        case 0x22:
        case 0x58:
        case 0x5F:
        case 0x87:
            details = "visibility";
            break;
        default:
            return;
    }
    WriteMovementLogLine(trace, "recv", opcode, payload, details);
}

// Takes the step's values as arguments and uses the frame only for its region. The time is noted
// even without an open file, so that the first line after opening would not depend on it.
void TraceWalkRequest(MovementTrace& trace, int direction, int x, int y, int view_x, int view_y,
                      const PacketFrame& walk_frame) {
    const std::uint64_t now = platform::MonotonicMs();
    // A last_walk_ms of 0 means that no request came before, and the interval is then 0 as well.
    const std::uint64_t interval = trace.last_walk_ms == 0 || now < trace.last_walk_ms ? 0 : now - trace.last_walk_ms;
    trace.last_walk_ms = now;

    std::string region;
    Packet walk;
    std::string ignored;
    // The region is read from payload bytes 6 to 11, hence the minimum of 12; when the frame does
    // not parse or is shorter, the line is written without it.
    if (ParsePacketFrame(walk_frame, walk, ignored) && walk.payload.size() >= 12) {
        region = " region=" + Number(ReadU16BE(walk.payload, 6)) + ":" + Number(ReadU16BE(walk.payload, 8)) + ":" +
                 Number(walk.payload[10]) + "x" + Number(walk.payload[11]);
    }
    // The logged payload is put together from the arguments: direction, x and y with two bytes
    // each, and one byte for each view value, 7 bytes in all. An x of 300 appears as "01 2C".
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(direction));
    AppendBe16(bytes, static_cast<std::uint16_t>(x));
    AppendBe16(bytes, static_cast<std::uint16_t>(y));
    bytes.push_back(static_cast<std::uint8_t>(view_x));
    bytes.push_back(static_cast<std::uint8_t>(view_y));
    const std::string details = "dir=" + std::to_string(direction) + " old=" + std::to_string(x) + ":" +
                                std::to_string(y) + " view=" + std::to_string(view_x) + ":" + std::to_string(view_y) +
                                " interval_ms=" + Number(interval) + region;
    WriteMovementLogLine(trace, "send", 0x06, bytes, details);
}

void TraceTurnRequest(MovementTrace& trace, int direction) {
    // The payload byte holds the direction reduced to 0 to 3, while the details show the value as
    // passed: 5 gives the payload 01 and dir=5.
    const std::uint8_t byte = static_cast<std::uint8_t>(direction & 3);
    WriteMovementLogLine(trace, "send", 0x11, std::span<const std::uint8_t>(&byte, 1),
                         "dir=" + std::to_string(direction));
}

// Leaves the file, its size count and start_ms alone, so an open log runs on; the next packet of
// each id and the next walk request report an interval of 0.
void ForgetMovementTimes(MovementTrace& trace) {
    trace.last_walk_ms = 0;
    trace.last_walk_packet_ms.clear();
    trace.last_character_packet_ms.clear();
}
