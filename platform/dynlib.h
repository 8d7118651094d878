// Libraries that the programs load at run time by file name, so that a missing one disables only the features
// that need it instead of stopping the program from starting.
#pragma once

#include <cstring>
#include <string>

#include "platform/file_names.h"

namespace platform {

// Loads one of the programs' run-time libraries by its file name from the name table: the copy beside the
// executable first, else the system's. A loaded library is never unloaded. Null, with `error` set, when neither
// can be loaded.
void* LoadProgramLibrary(ProgramFile file, std::string* error = nullptr);

// Address of the named function of a loaded library; null when the library has none by that name.
void* FindLibraryFunction(void* library, const char* name);

// FindLibraryFunction as a typed function pointer.
template <typename Function>
Function FindLibraryFunctionAs(void* library, const char* name) {
    void* address = FindLibraryFunction(library, name);
    Function function = nullptr;
    if (address) std::memcpy(&function, &address, sizeof function);
    return function;
}

// Test seam: makes LoadProgramLibrary look for `file_name` instead of the table's name for `file`. Callers bind
// once per process, so a test sets it before anything in its process has bound the library.
void SetProgramLibraryNameForTest(ProgramFile file, const std::string& file_name);

}  // namespace platform
