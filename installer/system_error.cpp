/*
 * Builds failure texts; the code is printed as unsigned, so -1 would show as 4294967295.
 */
#include "installer/system_error.h"

#include <cerrno>

std::string FormatSystemError(std::string_view what) {
    return FormatSystemError(what, errno);
}

std::string FormatSystemError(std::string_view what, int code) {
    return std::string(what) + " gagal. Kode sistem: " + std::to_string(static_cast<unsigned>(code));
}
