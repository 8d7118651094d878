#include "platform/dynlib.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/fs.h"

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
        const std::filesystem::path beside = program.parent_path() / name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(beside, ec)) {
            if (void* handle = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        }
    }
    // A bare name makes the loader search only the system's folders (and the program's run path).
    if (void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    if (error) {
        const char* text = ::dlerror();
        *error = text ? text : "cannot load " + name;
    }
    return nullptr;
}

void* FindLibraryFunction(void* library, const char* name) {
    if (!library) return nullptr;
    return ::dlsym(library, name);
}

}  // namespace platform
