// A private temporary folder that a test owns and removes at its end.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/fs.h"
#include "platform/process.h"

#ifdef _WIN32
#include <windows.h>
#endif

class TempFolder {
public:
    TempFolder() : path_(platform::MakePrivateTempFolder("tavri-test-")) {}
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes a file (binary, exactly the bytes given) and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        return file;
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (auto old = platform::GetEnvironment(name)) old_ = *old, had_ = true;
        Set(name, value);
    }
    // A path as the value, in UTF-8 (on Windows a path's c_str() is wide text).
    ScopedEnv(const char* name, const std::filesystem::path& value)
        : ScopedEnv(name, platform::PathText(value).c_str()) {}
    ~ScopedEnv() { Set(name_.c_str(), had_ ? old_.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    static void Set(const char* name, const char* value) {
#ifdef _WIN32
        // The system's own block, which the program reads (it keeps an empty value, unlike the C runtime's copy).
        ::SetEnvironmentVariableW(platform::PathFromText(name).c_str(),
                                  value ? platform::PathFromText(value).c_str() : nullptr);
#else
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
#endif
    }

    std::string name_;
    std::string old_;
    bool had_ = false;
};
