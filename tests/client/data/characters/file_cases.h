// A table of files for one reader: each case's bytes, and the text the reader must give (empty: it accepts).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FileCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string text;  // empty: accepted
};

inline void ExpectFileCases(const std::vector<FileCase>& cases,
                            const std::function<bool(const std::vector<std::uint8_t>&, std::string&)>& read) {
    for (const FileCase& c : cases) {
        std::string error;
        EXPECT_EQ(read(c.bytes, error), c.text.empty()) << c.name;
        EXPECT_EQ(error, c.text) << c.name;
    }
}
