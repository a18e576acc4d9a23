// A stand-in for a started program: writes its working directory and arguments, one a
// line, to the file that $SYSTEM_TEST_RECORD names.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("SYSTEM_TEST_RECORD");
  if (!record) return 2;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 3;
  const std::string temporary = std::string(record) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << cwd << '\n';
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
  }
  return std::rename(temporary.c_str(), record) == 0 ? 0 : 4;
}
