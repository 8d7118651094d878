// The rule every path inside a package or payload must pass before anything is written under it.
#pragma once

#include <string_view>
#include <vector>

// True when the UTF-8 path is not empty, has no drive prefix ("C:"), no network or device prefix (two separators
// and a name), does not start with "\" or "/", has no ".." component between runs of "\" and "/", and holds no NUL
// byte (which would cut the name short at the system's interface).
bool IsSafeRelativePath(std::string_view path);

// True when every element of a path that passed IsSafeRelativePath can be stored under its exact name on this
// system (see platform::IsStorableFileName); "." elements and the empty ones of doubled separators are skipped.
bool IsStorablePath(std::string_view path);

// The elements of a path between runs of "\" and "/", without the "." elements and the empty ones of doubled
// separators; views into `path`.
std::vector<std::string_view> PathElements(std::string_view path);
