// UTF-8 and UTF-16 helpers. Text inside the programs is UTF-8; window texts of the patcher and the
// installer and some file formats are UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Length of the longest prefix of at most `max_bytes` bytes that does not cut a character in two.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t max_bytes);

// Start of the character that ends at byte `end` (for Backspace); 0 when `end` is 0.
std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t end);

// Conversions; invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::u32string Utf8ToUtf32(std::string_view text);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

// Start of the character after the one that begins at byte `at`; the text's size at or past its end.
std::size_t Utf8NextBoundary(std::string_view text, std::size_t at);

// End of the character at byte `at` when a well-formed sequence begins there, else `at` + 1: a byte of broken
// UTF-8 counts as a character of its own, so texts from outside can be cut without splitting a valid character
// and without swallowing the bytes after a broken one. The text's size at or past its end.
std::size_t Utf8CharacterEnd(std::string_view text, std::size_t at);
