// The mount table's text form, read the same on every system (tests feed it text).
#include "platform/mounts.h"

#include "platform/text_lines.h"

namespace platform {
namespace {

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes blanks, tabs, line feeds and backslashes in paths as "\ooo".
std::string UnescapeOctal(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2]) &&
            IsOctalDigit(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out.push_back(static_cast<char>(value));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

}  // namespace

std::vector<std::filesystem::path> ParseMountInfo(std::string_view text) {
    std::vector<std::filesystem::path> points;
    ForEachLine(text, [&](std::string_view line) {
        // Fields: id, parent id, major:minor, root, mount point, ...
        std::size_t pos = 0;
        std::string_view field;
        int index = 0;
        while (pos <= line.size() && index < 5) {
            std::size_t end = line.find(' ', pos);
            if (end == std::string_view::npos) end = line.size();
            field = line.substr(pos, end - pos);
            pos = end + 1;
            ++index;
        }
        if (index < 5 || field.empty() || field[0] != '/') return;
        points.emplace_back(UnescapeOctal(field));
    });
    return points;
}

}  // namespace platform
