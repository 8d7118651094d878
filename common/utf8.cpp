/*
 * Decodes, checks, cuts and converts UTF-8 through one strict decoder, which accepts a sequence
 * only when it is complete, in its shortest form and a valid code point. The validity check stops
 * at the first sequence it rejects, while the converters put U+FFFD there and go on. Finding a
 * prefix length or the previous or next boundary looks only at continuation bytes (10xxxxxx), so
 * those functions do not validate what they step over.
 */
#include "common/utf8.h"

namespace {

// Decodes one character at `i`; returns its length (0 when malformed) and the code point.
std::size_t DecodeOne(std::string_view text, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t length;
    char32_t min;
    // The lead byte's high bits give the length, and its low bits start the code point. `min` is
    // the smallest value that needs this length, so the last check can refuse overlong forms: C0
    // 80 decodes to 0, below 0x80.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Refuses a sequence cut off by the end of the text, which also keeps the loop below from
    // reading past it.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = DecodeOne(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text.size();
    // text[end] is the first byte left out, in range because the text is longer than max_bytes.
    // While it is a continuation byte the cut lies inside a character and moves back: "aé" (61 C3
    // A9) with max_bytes 2 gives 1.
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t end) {
    if (end > text.size()) end = text.size();
    if (end == 0) return 0;
    // Goes back at most four bytes, the longest sequence, so a long run of stray continuation
    // bytes is not taken as one character.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    return start;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no UTF-8 form, so the output stays well-formed
    // whatever is passed in.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8ToUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t n = DecodeOne(text, i, cp);
        out += n == 0 ? char32_t{0xFFFD} : cp;
        // A rejected sequence advances by one byte only, so a valid character right after it is
        // still found. A text ending in the cut-off pair E2 82 gives two U+FFFD.
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = DecodeOne(text, i, cp);
        if (n == 0) {
            cp = 0xFFFD;
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            // Splits the 20 bits left above 0x10000 into a surrogate pair: U+1F600 leaves 0xF600,
            // which gives D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate counts only with a low one right behind it, and both units are then
        // consumed. A lone surrogate of either kind falls to the next branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::size_t Utf8CharacterEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    char32_t cp;
    const std::size_t length = DecodeOne(text, at, cp);
    return at + (length == 0 ? 1 : length);
}

std::size_t Utf8NextBoundary(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    // Steps off the current byte before looking, so the result moves forward even when `at` is
    // inside a character.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}
