// Whether a program of an install runs, the one question behind the installer's, the uninstaller's and the patcher's
// refusals: the first two must not change the files of a running game (Windows keeps them; on Linux the game would
// find them swapped under it), and the patcher must not start a second game.
#pragma once

#include <filesystem>
#include <string>

#include "platform/file_names.h"

// The first file of the install in `folder` that shows a program of it running, as its path; empty when there is
// none. In turn: a program of the game at its name in the folder that a running process uses (IsProgramInUse), else a
// program inside the folder that a process other than this one runs, by the file it runs from now, also one since
// replaced, moved aside or deleted (ProgramRunningInside), else a library of the game there that a running process
// has loaded and the system holds for it (Windows; Linux holds no library, and replaces or removes one under the
// program that loaded it). `asking` is the program that asks (Installer, Uninstaller or Patcher): a program of its own
// kind does not count, since it may be running it itself (the uninstaller's first process, another patcher that started
// this one). The set-up program never counts: it is no program of the install. A program that runs from a copy outside
// the folder, or from one in memory, holds no file of the folder and does not count either.
std::string RunningGameFile(const std::filesystem::path& folder, platform::ProgramFile asking);
