// A stand-in for a started program (the product, a browser): writes its arguments, one a
// line, to record.txt in its working directory, whole or not at all.
#include <cstdio>

int main(int argc, char** argv) {
  std::FILE* out = std::fopen("record.part", "wb");
  if (!out) return 2;
  for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  if (std::fclose(out) != 0) return 3;
  return std::rename("record.part", "record.txt") == 0 ? 0 : 4;
}
