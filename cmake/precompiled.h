// The headers that most of a library's files include, compiled once per library (TAVRI_PRECOMPILED_HEADERS, with clang:
// see tavri_precompiled_headers) instead of once per file, which is most of what a file costs to compile. Third-party
// headers only: one of ours here would rebuild every file whenever it changes. A file still includes what it uses:
// the g++ flavours compile each file without this header.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

// SDL where the target reaches it (its include folder is on the target's path).
#if __has_include(<SDL.h>)
#include <SDL.h>
#endif
