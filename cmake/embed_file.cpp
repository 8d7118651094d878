// Build-time helper: writes a C++ source that holds a file's bytes.
// usage: embed_file <input> <output.cpp> <symbol>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed_file <input> <output.cpp> <symbol>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed_file: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string symbol = argv[3];
    std::string text;
    text.reserve(bytes.size() * 4 + 256);
    text += "#include <cstddef>\n";
    text += "extern const unsigned char " + symbol + "[];\n";
    text += "extern const std::size_t " + symbol + "_size;\n";
    // One string literal (a compiler reads it far faster than a list of numbers): printable characters as they are,
    // every other byte as a three-digit octal escape, which cannot swallow a following digit. The literal's closing
    // zero makes the array one byte longer than the file, as the list's trailing 0 did.
    text += "alignas(16) const unsigned char " + symbol + "[" + std::to_string(bytes.size() + 1) + "] =\n\"";
    char buffer[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '?') {
            text += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(c));
            text += buffer;
        }
        if (i % 64 == 63) text += "\"\n\"";
    }
    text += "\";\nconst std::size_t " + symbol + "_size = " + std::to_string(bytes.size()) + ";\n";
    std::string temp = std::string(argv[2]) + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return 1;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = (std::fclose(out) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), argv[2]) != 0) return 1;
    return 0;
}
