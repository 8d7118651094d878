/*
 * Loads, takes apart and saves the text of settings files. ReadSettingsFile reads the bytes under
 * a size limit and returns the outcome; ReadSettingsText wraps it, reports a refusal and reduces
 * the outcome to a bool. The small helpers trim, split and parse text already in memory, and those
 * that return a string_view point into the caller's text, which must outlive the result. The set
 * of paths already reported is the one state kept between calls.
 */
#include "common/settings_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <set>

#include "common/terminal_text.h"
#include "platform/fs.h"

namespace {
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsBlankOrLineEnd(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

bool HasUtf8Bom(std::string_view text) {
    return text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF";
}

std::string StripBomAndTrim(std::string_view text) {
    // The mark has to go first, since its bytes are not white space and would stop the trimming at
    // the front.
    if (HasUtf8Bom(text)) text.remove_prefix(3);
    while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string TrimWhitespace(std::string_view text) {
    while (!text.empty() && IsBlankOrLineEnd(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrLineEnd(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string_view CutComment(std::string_view line) {
    // Quotes have no meaning here: a ';' or '#' inside a quoted value cuts the line too.
    std::size_t cut = line.find_first_of(";#");
    return cut == std::string_view::npos ? line : line.substr(0, cut);
}

// "a\n\nb\n" gives "a", "" and "b". A carriage return before the line feed stays at the end of its
// line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool ParseLeadingInt32(std::string_view text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    long long accumulated = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        accumulated = accumulated * 10 + (text[i] - '0');
        // Stopping here keeps the sum far from overflowing, however many digits follow. 2147483648
        // is still let through because it is valid after a minus sign; the range test below
        // refuses it without one.
        if (accumulated > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) accumulated = -accumulated;
    if (accumulated < INT_MIN || accumulated > INT_MAX) return false;
    value = static_cast<int>(accumulated);
    return true;
}

SettingsFileRead ReadSettingsFile(const std::filesystem::path& path, std::string& text, std::uint64_t limit,
                                  SettingsFileLimit over) {
    text.clear();
    std::uint64_t size = 0;
    const platform::Descriptor file = platform::OpenForReading(path, &size);
    if (file.fd < 0) {
        // errno must be read before another call can change it.
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return SettingsFileRead::Missing;
        return errno == EINVAL ? SettingsFileRead::NotRegular : SettingsFileRead::Unreadable;
    }
    // This spares reading a file already known to be too long; the loop checks again against the
    // bytes that really arrive.
    if (size > limit && over == SettingsFileLimit::Refuse) return SettingsFileRead::TooLarge;
    // The size is read again as the file is: it may have grown since.
    std::string data;
    data.reserve(static_cast<std::size_t>(std::min(size, limit)));
    char buffer[16384];
    for (;;) {
        const std::int64_t n = platform::ReadSome(file.fd, buffer, sizeof buffer);
        if (n < 0) return SettingsFileRead::Unreadable;
        if (n == 0) break;
        // The data never grows beyond the limit, so this cannot wrap. A file of exactly the limit
        // leaves room 0, and the next read returns 0 and ends the loop normally.
        const std::uint64_t room = limit - data.size();
        if (static_cast<std::uint64_t>(n) > room) {
            if (over == SettingsFileLimit::Refuse) return SettingsFileRead::TooLarge;
            data.append(buffer, static_cast<std::size_t>(room));
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    // A read error returns before this line, so the caller gets an empty text rather than the
    // first part of the file.
    text = std::move(data);
    return SettingsFileRead::Read;
}

void ReportRefusedSettingsFile(const std::filesystem::path& path, SettingsFileRead result, std::uint64_t limit) {
    std::string why;
    switch (result) {
        case SettingsFileRead::NotRegular:
            why = "bukan file biasa";
            break;
        case SettingsFileRead::Unreadable:
            why = "tidak dapat dibaca";
            break;
        case SettingsFileRead::TooLarge:
            why = "lebih dari " + std::to_string(limit) + " byte";
            break;
        case SettingsFileRead::Read:
        case SettingsFileRead::Missing:
            return;
    }
    // The start reads some files more than once (both window sizes, the server settings of two readers); the
    // player needs to hear about each only once.
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::string name = platform::PathText(path);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // insert both tests and records the path in one step under the lock, so two threads
        // refusing the same file print one line between them.
        if (!reported.insert(name).second) return;
    }
    // The path may hold control bytes; PrintTerminalLine writes them as escapes.
    PrintTerminalLine(stderr, "[Settings] " + name + ": " + why + "; dianggap tidak ada.");
    std::fflush(stderr);
}

bool ReadSettingsText(const std::filesystem::path& path, std::string& text, std::uint64_t limit,
                      SettingsFileLimit over) {
    const SettingsFileRead result = ReadSettingsFile(path, text, limit, over);
    ReportRefusedSettingsFile(path, result, limit);
    return result == SettingsFileRead::Read;
}

bool SaveSettingsFile(const std::filesystem::path& path, std::string_view text) {
    if (!platform::CreateFolders(path.parent_path())) return false;
    return platform::WriteFileAtomic(path, text);
}
