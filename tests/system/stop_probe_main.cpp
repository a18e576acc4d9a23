// An installer in miniature: stops running copies of the product and exits 0, unless
// it was stopped itself.
#include "system/process_control.h"

int main() { return system_integration::StopRunningProduct("Ovelstra.exe") ? 0 : 1; }
