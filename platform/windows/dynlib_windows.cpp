#include "platform/dynlib.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "platform/fs.h"
#include "platform/windows/win32_text.h"

namespace platform {

namespace {

// Built on first use, so that a test may set a name from its own static initialisers.
struct TestNames {
    std::mutex mutex;
    std::map<ProgramFile, std::string> names;
};
TestNames& GetTestNames() {
    static TestNames names;
    return names;
}

std::string LibraryFileName(ProgramFile file) {
    TestNames& test = GetTestNames();
    std::lock_guard lock(test.mutex);
    auto it = test.names.find(file);
    return it != test.names.end() ? it->second : std::string(FileNameOf(file));
}

}  // namespace

void SetProgramLibraryNameForTest(ProgramFile file, const std::string& file_name) {
    TestNames& test = GetTestNames();
    std::lock_guard lock(test.mutex);
    test.names[file] = file_name;
}

void* LoadProgramLibrary(ProgramFile file, std::string* error) {
    const std::string name = LibraryFileName(file);
    const std::filesystem::path program = ExecutablePath();
    if (!program.empty()) {
        const std::filesystem::path beside = program.parent_path() / PathFromText(name);
        if (LookAtEntry(beside).kind == EntryKind::File) {
            // The library's own dependencies are looked for beside it first, too.
            if (HMODULE module = ::LoadLibraryExW(beside.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
                return reinterpret_cast<void*>(module);
            }
        }
    }
    // Else only the system's folder: never the current folder, where anyone may have put a file of that name.
    const std::wstring wide = win32::Widen(name);
    if (HMODULE module = ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return reinterpret_cast<void*>(module);
    }
    if (error) *error = "cannot load " + name + ": " + win32::ErrorText(::GetLastError());
    return nullptr;
}

void* FindLibraryFunction(void* library, const char* name) {
    if (!library) return nullptr;
    FARPROC address = ::GetProcAddress(reinterpret_cast<HMODULE>(library), name);
    void* pointer = nullptr;
    static_assert(sizeof pointer == sizeof address);
    std::memcpy(&pointer, &address, sizeof pointer);
    return pointer;
}

}  // namespace platform
