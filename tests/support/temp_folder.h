// A private temporary folder that a test owns and removes at its end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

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

    // Makes a file as long as a damaged disk or a copying mistake leaves it: 64 GiB, sparse, taking no room; where
    // the system refuses a file that large (Wine does), 4 GiB or 1 GiB. Returns the size it made.
    static std::uint64_t GrowToDamagedSize(const std::filesystem::path& file) {
        for (const std::uint64_t size : {std::uint64_t{64} << 30, std::uint64_t{4} << 30, std::uint64_t{1} << 30}) {
            std::error_code ec;
            std::filesystem::resize_file(file, size, ec);
            if (!ec) return size;
        }
        return std::filesystem::file_size(file);
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

// Makes `link` a symbolic link to the file or folder `target`; false where the system refuses to make one or
// does not show it as a link (Windows makes links only with developer mode or the privilege; Wine may make a
// plain entry), and then nothing is left at `link`.
inline bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
#ifdef _WIN32
    const DWORD folder = std::filesystem::is_directory(target, error) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), folder | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        return false;
    }
#else
    std::filesystem::create_symlink(target, link, error);
    if (error) return false;
#endif
    if (platform::LookAtEntry(link).kind == platform::EntryKind::Link) return true;
    std::filesystem::remove(link, error);
    return false;
}

// Makes `link` show the file `target` without copying its bytes where the system allows: a symbolic link on
// Linux, a copy where none can be made and on Windows (where symbolic links need developer mode, and a hard link
// is the same file: while another test's program holds the build's copy, its link could not be removed). A test
// replaces such a file (removes it first), never writes into it.
inline void LinkOrCopyFile(const std::filesystem::path& target, const std::filesystem::path& link) {
#ifndef _WIN32
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    if (!error) return;
#endif
    std::filesystem::copy_file(target, link);
}

#ifdef _WIN32
// Files and empty folders made through the "\\?\" form of their paths, in which the system keeps every name as
// spelled: one that ends in a dot or a blank (as archive extractors and WSL make them) stays so, where a plain path
// would drop that last character. Whatever of them is left when the record ends is removed the same way, the last
// made first: the C++ library's own removal of a folder never ends on such a name. Declare it after the TempFolder.
class ExactEntries {
public:
    ExactEntries() = default;
    ExactEntries(const ExactEntries&) = delete;
    ExactEntries& operator=(const ExactEntries&) = delete;
    ~ExactEntries() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            const std::wstring exact = Exact(*it);
            if (!::DeleteFileW(exact.c_str())) ::RemoveDirectoryW(exact.c_str());
        }
    }
    // Makes a file or an empty folder at `path` (absolute, with backslashes, its folder there).
    bool Make(const std::filesystem::path& path, bool folder) {
        const std::wstring exact = Exact(path);
        bool made = false;
        if (folder) {
            made = ::CreateDirectoryW(exact.c_str(), nullptr) != 0;
        } else {
            HANDLE file =
                ::CreateFileW(exact.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            made = file != INVALID_HANDLE_VALUE && ::WriteFile(file, "exact", 5, &written, nullptr) && written == 5;
            if (file != INVALID_HANDLE_VALUE) made = ::CloseHandle(file) && made;
        }
        if (made) made_.push_back(path);
        return made;
    }

private:
    static std::wstring Exact(const std::filesystem::path& path) { return L"\\\\?\\" + path.wstring(); }
    std::vector<std::filesystem::path> made_;
};
#endif

// The environment variable that names the system's folder for temporary files (Windows reads TMP first).
#ifdef _WIN32
inline constexpr const char* kTempFolderVariable = "TMP";
#else
inline constexpr const char* kTempFolderVariable = "TMPDIR";
#endif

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
