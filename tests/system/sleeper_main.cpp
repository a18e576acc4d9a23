// A stand-in for a running product: sleeps until killed, at most a minute.
#include <unistd.h>

int main() {
  for (int second = 0; second < 60; ++second) sleep(1);
  return 0;
}
