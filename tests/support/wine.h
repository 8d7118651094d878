// Whether the test runs under Wine, for the few checks where Wine departs from Windows' documented behaviour.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

inline bool RunningUnderWine() {
#ifdef _WIN32
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
    return wine;
#else
    return false;
#endif
}
