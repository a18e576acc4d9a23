// Runs this test program again inside a private X session with a window manager
// (tests/support/xvfb_session.sh), so that clicks and typing never reach a real desktop.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> OwnArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

[[maybe_unused]] const bool inSession = [] {
  if (std::getenv("OVELSTRA_XVFB_SESSION") != nullptr) return true;
  std::vector<std::string> arguments{XVFB_SESSION_SCRIPT, "--wm", "--"};
  std::vector<std::string> own = OwnArguments();
  arguments.insert(arguments.end(), own.begin(), own.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  std::perror("xvfb_session.sh");
  std::_Exit(127);
}();

}  // namespace
