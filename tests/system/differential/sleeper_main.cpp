// A stand-in for a running product: sleeps until stopped, at most a minute.
#include "winapi.h"

int main() {
  for (int second = 0; second < 60; ++second) Sleep(1000);
  return 0;
}
