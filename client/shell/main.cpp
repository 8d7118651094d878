// Entry of the game client.
#include "client/shell/client_startup.h"

int main(int argc, char** argv) {
    return RunClient(argc, argv, {});
}
