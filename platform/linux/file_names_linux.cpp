#include <cstring>

#include "platform/file_names.h"

namespace platform {

TargetSystem ThisSystem() {
    return TargetSystem::Linux;
}

std::string_view FileNameOf(ProgramFile file) {
    return FileNameOn(TargetSystem::Linux, file);
}

bool HasExecutableSignature(const void* data, std::size_t size) {
    return size >= 4 && std::memcmp(data,
                                    "\x7f"
                                    "ELF",
                                    4) == 0;
}

// Every byte but the separator is a name byte here; the separator never reaches this check.
bool IsStorableFileName(std::string_view name) {
    return !name.empty();
}

}  // namespace platform
