// The file that a lookup in any letter case found.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

// On Linux the lookup must give the name as it is spelled on disk; on Windows, whose file system finds every
// spelling itself, a name spelled otherwise must still be the same file.
inline testing::AssertionResult IsFoundFile(const std::filesystem::path& found, const std::filesystem::path& on_disk) {
#ifdef _WIN32
    std::error_code error;
    if (std::filesystem::equivalent(found, on_disk, error)) return testing::AssertionSuccess();
#else
    if (found == on_disk) return testing::AssertionSuccess();
#endif
    return testing::AssertionFailure() << found << " is not the file " << on_disk;
}
