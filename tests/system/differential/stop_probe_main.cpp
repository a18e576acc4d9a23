// An installer in miniature, named like the product itself: stops the running copies of
// the product, then writes "survived" to record.txt in its working directory.
#include <cstdio>

#include "system/process_control.h"

int main() {
  system_integration::StopRunningProduct("Ovelstra.exe");
  std::FILE* out = std::fopen("record.part", "wb");
  if (!out) return 2;
  std::fprintf(out, "survived\n");
  if (std::fclose(out) != 0) return 3;
  return std::rename("record.part", "record.txt") == 0 ? 0 : 4;
}
