/*
 * Turns arbitrary bytes into text that a terminal prints without acting on it. UnitAt cuts the
 * input into units, each a whole character or a single broken byte, and decides whether the unit
 * is escaped; TerminalText and HoldsUnprintableBytes both walk the text by it, so their verdicts
 * agree. The print functions send their line through TerminalText before writing it.
 */
#include "common/terminal_text.h"

#include "common/utf8.h"

namespace {

bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// U+0080..U+009F: a terminal may take U+009B as the start of a control sequence, as it does ESC [.
bool IsC1Control(std::string_view character) {
    // In UTF-8 these characters are the byte C2 followed by 80 to 9F; C2 A0 is the first one past
    // them.
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
           static_cast<unsigned char>(character[1]) < 0xA0;
}

void AppendByteEscape(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

// One character of the bytes, or one byte of broken UTF-8, and whether it is printed as escapes.
struct Unit {
    std::size_t end = 0;
    bool escaped = false;
};

Unit UnitAt(std::string_view bytes, std::size_t at, LineFeeds line_feeds) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
        return {at + 1, IsControlByte(byte) && !(byte == '\n' && line_feeds == LineFeeds::Kept)};
    }
    const std::size_t end = Utf8CharacterEnd(bytes, at);
    // A well-formed character outside ASCII takes at least two bytes, so an end only one byte on
    // marks a broken byte.
    return {end, end == at + 1 || IsC1Control(bytes.substr(at, end - at))};
}

}  // namespace

std::string TerminalText(std::string_view bytes, LineFeeds line_feeds) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Unit unit = UnitAt(bytes, at, line_feeds);
        if (unit.escaped) {
            for (std::size_t i = at; i < unit.end; ++i) AppendByteEscape(out, static_cast<unsigned char>(bytes[i]));
        } else if (bytes[at] == '\\') {
            const std::size_t next = at + 1;
            // The two characters "\x" come out as "\\x", while the backslash in "\d" or at the end
            // of the text stays single, as it cannot be mistaken for an escape.
            const bool ambiguous = next < bytes.size() && (bytes[next] == 'x' || bytes[next] == '\\' ||
                                                           UnitAt(bytes, next, line_feeds).escaped);
            out += ambiguous ? "\\\\" : "\\";
        } else {
            out.append(bytes.substr(at, unit.end - at));
        }
        at = unit.end;
    }
    return out;
}

bool HoldsUnprintableBytes(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Unit unit = UnitAt(bytes, at, LineFeeds::Escaped);
        if (unit.escaped) return true;
        at = unit.end;
    }
    return false;
}

void PrintTerminalLine(std::FILE* stream, std::string_view line) {
    // The line feed is added after the escaping, which would otherwise turn it into "\x0a".
    std::string text = TerminalText(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stream);
}

void PrintOutputLine(std::string_view line) {
    PrintTerminalLine(stdout, line);
    std::fflush(stdout);
}
