// Which file a program's run-time library is loaded from, the same on every system.
#include "platform/dynlib.h"

#include <map>
#include <mutex>

#include "platform/backend.h"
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
        const std::filesystem::path beside = program.parent_path() / PathFromText(name);
        const EntryKind kind = LookAtEntry(beside).kind;
        if (kind == EntryKind::File || kind == EntryKind::Link) {
            if (void* library = backend::OpenLibraryFile(beside)) return library;
        }
    }
    // Never the current folder, where anyone may have put a file of that name.
    return backend::OpenSystemLibrary(name, error);
}

}  // namespace platform
