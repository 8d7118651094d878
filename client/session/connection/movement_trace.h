// The optional CSV trace of walking traffic (--movement-trace): one line per walk or turn request and per
// movement-related map-server packet, with millisecond times, for diagnosing movement problems. Only a regular
// file is written: a link at its name is never followed, and a FIFO or a device there is refused at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/session/connection/packet_frame.h"
#include "platform/fs.h"

struct MovementTrace {
    platform::Descriptor file;  // not open when no trace was asked for, or after a write failed
    std::uint64_t written = 0;  // bytes in the file
    std::uint64_t start_ms = 0;
    std::uint64_t last_walk_ms = 0;  // last walk request sent; 0 = none yet
    // Arrival of the last 0x0C (walk) and 0x33 (character) packet per entity id; kept even without a file.
    std::unordered_map<std::uint32_t, std::uint64_t> last_walk_packet_ms;
    std::unordered_map<std::uint32_t, std::uint64_t> last_character_packet_ms;
};

inline constexpr std::uint64_t kMovementTraceLimitBytes = 1048575;
inline constexpr std::size_t kMovementTraceMaxIds = 4096;

// The file actually written: "-" and the process id between the stem and the extension of `path`.
std::filesystem::path MovementLogFileName(const std::filesystem::path& path, std::uint32_t process_id);

// Opens (creating or truncating) the trace file for this process and writes the header.
bool OpenMovementLog(MovementTrace& trace, const std::filesystem::path& path, std::string& error);

// Appends one line "elapsed,event,0xOP,details,payload=HH HH", or nothing when the trace is closed, has failed
// or has passed 1 MiB.
void WriteMovementLogLine(MovementTrace& trace, std::string_view event, std::uint8_t opcode,
                          std::span<const std::uint8_t> payload, std::string_view details);

// The receive line of one map-server packet (only movement-related opcodes give one). Also records the arrival
// times of 0x0C and 0x33 per id, whether or not a file is open.
void TraceReceivedPacket(MovementTrace& trace, std::uint8_t opcode, std::span<const std::uint8_t> payload);

// The send line of a walk request, written before the frame goes out; `walk_frame` is the built request, from
// which the view rectangle is read back. Updates the last walk time.
void TraceWalkRequest(MovementTrace& trace, int direction, int x, int y, int view_x, int view_y,
                      const PacketFrame& walk_frame);

// The send line of a turn request.
void TraceTurnRequest(MovementTrace& trace, int direction);

// Forgets the walk time and the per-id arrival times (the connection was closed); the file stays open.
void ForgetMovementTimes(MovementTrace& trace);
