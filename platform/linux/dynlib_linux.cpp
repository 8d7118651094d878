#include "platform/dynlib.h"

#include <dlfcn.h>

#include "platform/backend.h"

namespace platform {

void* backend::OpenLibraryFile(const std::filesystem::path& path) {
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* backend::OpenSystemLibrary(const std::string& name, std::string* error) {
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
