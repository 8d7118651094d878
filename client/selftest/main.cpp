// Entry of the game client. It sits above every library because it is the one place that knows both the start-up
// and the self-test: it hands the self-test runner to the start-up as a function.
#include "client/selftest/self_test_runner.h"
#include "client/shell/startup/client_startup.h"

int main(int argc, char** argv) {
    return RunClient(argc, argv, EnterSelfTestRunner);
}
