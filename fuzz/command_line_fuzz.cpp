// Splits the input at zero bytes into an argument vector for the command-line parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/shell/settings/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"Tavri Classic"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    words.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    return 0;
}
