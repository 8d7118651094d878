// Entry of the patcher.
#include "patcher/patcher_entry.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    return PatcherMain(argc, argv);
}
