/*
 * Converts text between UTF-8 and UTF-16, turns Windows error codes into messages and errno
 * values, and quotes command-line arguments. Both conversions call the system twice, first for the
 * length and then to fill a string of that length; ErrorText sends the system's text through
 * Narrow.
 */
#include <cerrno>

#include "platform/windows/win32_text.h"

namespace platform::win32 {

std::wstring Widen(std::string_view text) {
    // The system call rejects a length of 0, so empty text is answered here.
    if (text.empty()) return {};
    // With the length given, the text needs no terminating zero, and none is added to the count.
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
    return out;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The last two arguments must be null for CP_UTF8, or the call fails.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

std::string ErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in the pointer, hence
    // the cast; LocalFree gives it back.
    const DWORD length = ::FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                          reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer) text = Narrow(std::wstring_view(buffer, length));
    if (buffer) ::LocalFree(buffer);
    // The full stop goes as well as the line break, so the text fits at the end of a caller's
    // message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    if (text.empty()) text = "Windows error " + std::to_string(code);
    return text;
}

std::wstring QuoteArgument(std::wstring_view argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        // Held back until the next character shows whether the run stands before a quote.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only in front of a quote: there each one doubles, and the quote gets its own.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        // After a\"b has met its quote, one backslash has become 1 * 2 + 1 = 3, and counting
        // starts anew.
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

int SetErrnoFromWin32(DWORD code) {
    int value = EIO;
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
            value = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        // A file in use maps to EACCES here; SetErrnoOfFileCall picks out ETXTBSY before it comes
        // to this function.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_CANT_ACCESS_FILE:
            value = EACCES;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            value = EEXIST;
            break;
        case ERROR_WRITE_PROTECT:
            value = EROFS;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            value = ENOSPC;
            break;
        case ERROR_DIR_NOT_EMPTY:
            value = ENOTEMPTY;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            value = ENAMETOOLONG;
            break;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
            value = EINVAL;
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            value = ENOMEM;
            break;
        case ERROR_BAD_EXE_FORMAT:
            value = ENOEXEC;
            break;
        case ERROR_CANT_RESOLVE_FILENAME:
            value = ELOOP;
            break;
        default:
            break;
    }
    errno = value;
    return value;
}

}  // namespace platform::win32
