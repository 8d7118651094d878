// Bytes from outside the program (server texts and names, map titles, file names, error texts of other programs,
// settings values, command-line values) made safe to print on a terminal. Printed as they came, an ESC sequence
// in a map title recolours or clears the player's terminal, and a NUL cuts the line off before what follows it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// What becomes of a line feed: escaped like every other control (a text that must stay one line), or kept as the
// line break of a message that is made of several lines.
enum class LineFeeds { Escaped, Kept };

// The bytes as printable UTF-8, in one pass: well-formed printable characters (any script) stay as they are; C0
// controls, DEL, the C1 controls U+0080..U+009F and every byte of broken UTF-8 (overlong forms, surrogates, cut
// sequences) become "\xhh", one escape per byte. A backslash becomes "\\" where it would otherwise read as the
// start of an escape (before "x", before another backslash or before an escape), so the bytes can be told back.
std::string TerminalText(std::string_view bytes, LineFeeds line_feeds = LineFeeds::Escaped);

// True when TerminalText would escape a byte of the text: a control character (a line feed too) or broken UTF-8.
bool HoldsUnprintableBytes(std::string_view bytes);

// Writes TerminalText(line) and a line end to the stream, whole even where the line holds a NUL.
void PrintTerminalLine(std::FILE* stream, std::string_view line);
// PrintTerminalLine on standard output, flushed at once: a script or a test reading a running program's output sees
// the line as soon as it is printed.
void PrintOutputLine(std::string_view line);
