// Other processes than our own children: waiting for one to end (the uninstall worker waits for the program that
// started it), and whether one runs a program file (the installer and the uninstaller leave a running game alone).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Waits until the process with this id has ended, at most `timeout_ms`. True when it ended (or never existed)
// within the time; a process that has ended but was not yet collected by its parent counts as ended.
bool WaitForProcessExit(std::uint32_t pid, std::uint32_t timeout_ms);

// True when a running process uses this program or library file, so that replacing or removing it now would fail
// (Windows) or pull it from under a running game (Linux). Linux: a process this user may look at runs it as its
// program. Windows: a process has it mapped as a program image (or holds it open without shared writing). False
// for a missing file and for anything that is not a regular file.
bool IsProgramInUse(const std::filesystem::path& program);

// True when another program holds the file open so that its name cannot be removed now: the reason a removal that
// the system refused was refused. Windows: a handle opened without delete sharing. Linux removes a name whoever holds
// the file: false there.
bool IsHeldAgainstRemoval(const std::filesystem::path& path);

// The program file of a running process other than this one whose program lies inside `folder` (at any depth), by
// the name of the file it runs from now: also a program whose file has since been replaced, moved aside within the
// folder or deleted, as a game that runs on after its files were updated; a deleted file by the name it had. A process
// whose program is one of `ignored` (names directly in the folder) does not count. Empty when there is none (and for a
// folder that does not exist). Linux: the processes this user may look at; Windows: every process whose image name
// this user may query.
std::filesystem::path ProgramRunningInside(const std::filesystem::path& folder,
                                           const std::vector<std::string>& ignored = {});

// The program file of a running process other than this one whose working folder is `folder` or lies inside it; empty
// when there is none or it cannot be told. Windows keeps such a folder from being removed for as long as the process
// works in it (a command prompt opened there); Linux removes it all the same. Linux: the processes this user may look
// at; Windows: those whose memory this user may read.
std::filesystem::path ProgramWorkingInside(const std::filesystem::path& folder);

}  // namespace platform
