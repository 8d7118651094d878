/*
 * Reads numbers out of page names, places sample entities in the world and feeds sample packets to
 * the dispatcher. The three number readers share ReadDigits, which scans once and never overflows;
 * they differ in what they do with blanks, trailing text and values out of range. Entities are
 * placed relative to the local character's cell, so that cell must be settled before they are
 * added. Both packet functions write to the optional recording before dispatching, and that
 * recording pointer is the only state kept between calls.
 */
#include "client/shell/preview/preview_page_idioms.h"

#include <algorithm>
#include <limits>

#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"

namespace {

// These are the blanks of the C library's default locale, compared directly, so the result does
// not depend on the locale and a byte above 127 is not a blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The sign and the digits of a number, read as far as they go; the magnitude saturates at `limit`.
struct DigitRun {
    bool negative = false;
    std::uint64_t magnitude = 0;
    // Tells a number that was cut to the limit from one that equals it, which the magnitude alone
    // cannot show.
    bool saturated = false;
    std::size_t digits = 0;
    std::size_t end = 0;  // the position after the last digit (or after the sign when there is none)
};

// The magnitude is at most `limit` before each step, so with the 32-bit limits used here the
// multiplication stays far inside 64 bits. "-12ab" read from 0 gives negative, magnitude 12, two
// digits and end 3.
DigitRun ReadDigits(std::string_view text, std::size_t at, std::uint64_t limit) {
    DigitRun run;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        run.negative = text[at] == '-';
        ++at;
    }
    for (; at < text.size() && IsDigit(text[at]); ++at, ++run.digits) {
        // Digits past the limit are still counted and stepped over, so `end` lies behind the whole
        // run.
        if (run.saturated) continue;
        run.magnitude = run.magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (run.magnitude > limit) {
            run.magnitude = limit;
            run.saturated = true;
        }
    }
    run.end = at;
    return run;
}

std::size_t SkipBlanks(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// Borrowed, not owned: the caller's vector must live until the recording is stopped with null or
// pointed at another vector.
std::vector<RecordedSamplePacket>* sample_packet_log = nullptr;

void Record(std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
    if (sample_packet_log != nullptr) sample_packet_log->push_back({opcode, payload});
}

// 2147483648, the magnitude of the lowest 32-bit value and one more than the highest.
constexpr std::uint64_t kInt32Magnitude = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;

// Expects a magnitude of at most 2147483648. The negation is done in 64 bits because that
// magnitude has no positive 32-bit form; without a minus sign it is cut to 2147483647.
std::int32_t SignedValue(const DigitRun& run) {
    if (run.negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(run.magnitude));
    return static_cast<std::int32_t>(std::min<std::uint64_t>(run.magnitude, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t ReadLenientPageNumber(std::string_view text) {
    const DigitRun run = ReadDigits(text, SkipBlanks(text), kInt32Magnitude);
    return run.digits == 0 ? 0 : SignedValue(run);
}

// "-5" gives 4294967291 and "-4294967295" gives 1, but "-4294967296" is saturated and stays
// 4294967295.
std::uint32_t ReadLenientUnsignedPageNumber(std::string_view text) {
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    const DigitRun run = ReadDigits(text, SkipBlanks(text), kLimit);
    if (run.digits == 0) return 0;
    const auto value = static_cast<std::uint32_t>(run.magnitude);
    return run.negative && !run.saturated ? 0u - value : value;
}

bool ReadStrictPageNumber(std::string_view text, std::int32_t& value) {
    // The limit is one above the largest magnitude accepted. With kInt32Magnitude itself,
    // "-2147483649" would be cut to 2147483648 and pass the range check below. Blanks are not
    // skipped, so " 5" is refused.
    const DigitRun run = ReadDigits(text, 0, kInt32Magnitude + 1);
    if (run.digits == 0 || run.end != text.size()) return false;
    if (run.magnitude > (run.negative ? kInt32Magnitude : kInt32Magnitude - 1)) return false;
    value = SignedValue(run);
    return true;
}

std::int32_t ReadPageNumberAfter(std::string_view name, std::size_t skip, std::int32_t low, std::int32_t high) {
    // The length is tested first because substr throws when the start lies beyond the end.
    const std::string_view rest = skip < name.size() ? name.substr(skip) : std::string_view();
    return std::clamp(ReadLenientPageNumber(rest), low, high);
}

// The remainder of a negative number is negative or zero, hence the added 4: -1 gives -1, then 3,
// and 6 gives 2.
std::int32_t PreviewDirection(std::int32_t value) {
    return ((value % 4) + 4) % 4;
}

void SetPreviewLocalLook(WorldState& world, const PreviewLook& look) {
    SetLocalAppearance(world, look.armour, look.armour_colour, look.face, look.hair_colour,
                       PreviewDirection(look.direction), look.state, look.weapon_kind, look.weapon_number,
                       look.weapon_colour, std::max(look.shield, -1), look.shield_colour, look.disguise,
                       look.disguise_colour);
}

void AddSampleCharacter(WorldState& world, const SampleCharacter& sample) {
    CharacterEntity record = ConstructCharacterEntity();
    record.id = sample.id;
    record.x = GetLocalCellX(world) + sample.dx;
    record.y = GetLocalCellY(world) + sample.dy;
    // The previous cell equals the current one, so the record starts without a step in progress.
    record.previous_x = record.x;
    record.previous_y = record.y;
    record.direction = static_cast<std::uint8_t>(PreviewDirection(sample.direction));
    record.appearance.armour = sample.armour;
    record.appearance.face = sample.face;
    record.appearance.state = sample.state;
    record.name = sample.name;
    record.name_present = !sample.name.empty();
    AddOrUpdateCharacter(world, record);
}

void AddSampleCreature(WorldState& world, const SampleCreature& sample) {
    CreatureEntity record;
    record.id = sample.id;
    record.x = GetLocalCellX(world) + sample.dx;
    record.y = GetLocalCellY(world) + sample.dy;
    record.previous_x = record.x;
    record.previous_y = record.y;
    record.look = sample.look;
    record.colour = sample.colour;
    record.direction = static_cast<std::uint8_t>(PreviewDirection(sample.direction));
    record.name = sample.name;
    AddOrUpdateCreature(world, record);
}

void EmptyPreviewWorld(WorldState& world) {
    // Removing entities inside the two loops could change the collections while they are being
    // walked.
    std::vector<std::uint32_t> ids;
    for (const CharacterEntity& character : GetCharacters(world)) ids.push_back(character.id);
    for (const CreatureEntity& creature : GetCreatures(world)) ids.push_back(creature.id);
    for (const std::uint32_t id : ids) RemoveEntity(world, id);
}

void ApplySamplePacket(ProtocolSession& session, std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                       std::string& error) {
    Record(opcode, payload);
    ApplyServerPacket(session, opcode, payload, error);
    error.clear();
}

bool ApplyRequiredSamplePacket(ProtocolSession& session, std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                               std::string& error) {
    Record(opcode, payload);
    // Cleared first, so that text from an earlier packet is not taken for this one's.
    error.clear();
    return ApplyServerPacket(session, opcode, payload, error);
}

void RecordSamplePackets(std::vector<RecordedSamplePacket>* log) {
    sample_packet_log = log;
}
