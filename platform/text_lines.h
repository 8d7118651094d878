// Line-based system files (mount table, user folder names, our uninstall record) are read line by line.
#pragma once

#include <string_view>

namespace platform {

// Calls `use` with every line of the text, without its line feed; a last line without one is included.
template <typename Use>
void ForEachLine(std::string_view text, Use&& use) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        use(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace platform
