// Entry of the patcher.
#include "patcher/patcher_entry.h"

int main(int argc, char** argv) {
    return PatcherMain(argc, argv);
}
