/*
 * Loads libraries and finds functions in them through the Win32 loader. Modules leave here as
 * plain void pointers, null on failure, which FindLibraryFunction accepts and turns back into
 * module handles.
 */
#include "platform/dynlib.h"

#include <windows.h>

#include "platform/backend.h"
#include "platform/windows/win32_text.h"

namespace platform {

void* backend::OpenLibraryFile(const std::filesystem::path& path) {
    // The library's own dependencies are looked for beside it first, too.
    return reinterpret_cast<void*>(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

void* backend::OpenSystemLibrary(const std::string& name, std::string* error) {
    const std::wstring wide = win32::Widen(name);
    // For a bare name the search covers only the system folder, not the program's own, the current
    // one or PATH.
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
    // Copied as bytes, since C++ does not promise a cast from function to object pointer.
    std::memcpy(&pointer, &address, sizeof pointer);
    return pointer;
}

}  // namespace platform
