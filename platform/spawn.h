// Starting other programs (the patcher starts the client, the installer starts the patcher and its uninstall worker).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct StartedProcess {
    int pid = -1;
};

// Starts `program` with `arguments` (not including the program name) in `working_folder` (empty: the current one).
// The arguments are passed as they are, never through a shell. False with `error` when the start failed.
bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& working_folder, StartedProcess* started, std::string* error);

// Waits for a started process; returns its exit code, or -1 when it did not exit normally or cannot be waited for.
int WaitForProcess(const StartedProcess& process);

}  // namespace platform
