// The data kit's HD commands:
//   hd-sample <package> [--bodies N] [--no-salon] [--rgba]   writes a generated HD (or RGBA) character package
//   hd-check <package>                                        loads it as the client does and validates every model
//   hd-decode <package> <model> <frame|all> <png> [--dye N] [--phase N]
//                                                             one model frame (or all, side by side) into a PNG;
//                                                             <model> is a file name (B00000.HDM) or BODY.RGBA/HEAD.RGBA
#pragma once

#include <string>
#include <vector>

inline constexpr int kNotHdCommand = -1;

// The command's exit code, or kNotHdCommand when `command` is not one of these.
int RunHdCommand(const std::string& command, const std::vector<std::string>& args);
