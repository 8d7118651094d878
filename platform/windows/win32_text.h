// What every Windows backend needs: UTF-8 <-> UTF-16 at the system's calls, system error texts, and errno values
// for the callers that report a failure through strerror like on Linux.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16; invalid sequences become U+FFFD, which no file system name can match by accident.
std::wstring Widen(std::string_view text);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view text);

// The system's text for an error code, in English where the system has it, without the trailing line break.
std::string ErrorText(DWORD code);

// One argument of a command line in double quotes, with backslashes and quotes escaped so that the program's
// runtime (and CommandLineToArgvW) reads back exactly these characters.
std::wstring QuoteArgument(std::wstring_view argument);

// Sets errno to the nearest value for a Windows error code (EIO when none is near) and returns it.
int SetErrnoFromWin32(DWORD code);

}  // namespace platform::win32
