// Whether a Windows test runs under Wine, for the few cases where Wine does not do what Windows documents.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

inline bool RunningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
