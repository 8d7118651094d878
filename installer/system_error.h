// Error texts that name a failed step together with the system's error code.
#pragma once

#include <string>
#include <string_view>

// what + " gagal. Kode sistem: " + code. Reads errno first, before anything else can change it.
std::string FormatSystemError(std::string_view what);
std::string FormatSystemError(std::string_view what, int code);
