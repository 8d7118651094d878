// ASCII letter case. Only A-Z and a-z are letters here: every other byte, UTF-8 and the game's code pages
// included, stays as it is, so that a name compares the same way whatever the locale of the machine.
#pragma once

#include <string>
#include <string_view>

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char LowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAsciiChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

// Byte-wise comparison that ignores the case of ASCII letters only.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
