// A program that ends while the toolkit still prepares its fonts on its helper thread ends:
// on Windows the exit ends that thread before static destructors run.
#include "toolkit/window_content.h"

int main() {
  toolkit::WindowContent content;
  return 0;
}
