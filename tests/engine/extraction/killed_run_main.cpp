// The install run that install_transaction_tests kills mid-extraction on Windows.
// Usage: killed_run <product directory>
#include "engine/install.h"

int main(int argc, char** argv) { return argc == 2 && engine::Install::Instance().Run(argv[1]) ? 0 : 1; }
