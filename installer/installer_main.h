// The set-up program's entry: installer, uninstaller, uninstall worker and the test modes.
#pragma once

int InstallerMain(int argc, char** argv);
