// Registered as the web browser in a test prefix: appends the address it was
// given to the log named by its first argument, one line per start.
#include <fstream>

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  std::ofstream log(argv[1], std::ios::app);
  log << argv[2] << '\n';
  return log ? 0 : 1;
}
