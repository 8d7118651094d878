// Entry of the set-up program.
#include "installer/installer_main.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    return InstallerMain(argc, argv);
}
