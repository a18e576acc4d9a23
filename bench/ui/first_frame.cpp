// From process start to the first painted frame of a 656 x 415 window, for the
// installer and for a bare GTK window of the same size, in the same run on a private
// display; prints medians, their ratio and the peak memory of each. At a display
// scale of 2 the screen must hold a window of twice the size:
//   tests/support/xvfb_session.sh bench_ui_first_frame <ovelstra_setup> <bare_gtk_window> [runs]
//   GDK_SCALE=2 tests/support/xvfb_session.sh --screen 2560x1600x24 bench_ui_first_frame ...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../measure.h"

namespace {

using Clock = std::chrono::steady_clock;

// The display scale both programs run at (GDK_SCALE): X sees that many pixels per window unit.
int DisplayScale() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale != nullptr && std::atoi(scale) > 0 ? std::atoi(scale) : 1;
}

const int kWidth = 656 * DisplayScale();
const int kHeight = 415 * DisplayScale();

struct Measurement {
  double seconds = -1;
  long peakKiB = 0;
  double cpuSeconds = 0;  // user and system time of the process until it was stopped
};

bool LooksPainted(Display* x, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(x, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  for (int y = 0; y < kHeight && !varied; y += 7) {
    for (int x0 = 0; x0 < kWidth; x0 += 7) {
      if (XGetPixel(image, x0, y) != first) {
        varied = true;
        break;
      }
    }
  }
  XDestroyImage(image);
  return varied;
}

// A window may go away between finding it and reading it; that read then finds nothing
// instead of ending the benchmark.
int IgnoreVanishedWindow(Display*, XErrorEvent*) { return 0; }

// The newest mapped top-level window of the wizard's size, or none.
Window FindMappedWindow(Display* x) {
  Window root = DefaultRootWindow(x), parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(x, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
          attributes.width == kWidth && attributes.height == kHeight) {
        found = children[i];
      }
    }
    XFree(children);
  }
  return found;
}

Measurement MeasureOnce(Display* x, const std::string& program) {
  Measurement measurement;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = start + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    const Window window = FindMappedWindow(x);
    if (window && LooksPainted(x, window)) {
      measurement.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  measurement.peakKiB = usage.ru_maxrss;
  measurement.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // The next start must not find this window still on the screen.
  while (FindMappedWindow(x) && Clock::now() < deadline + std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return measurement;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <ovelstra_setup> <bare_gtk_window> [runs]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
  // A fresh prefix, so that the wizard reads no earlier installation.
  const std::string prefix = (std::filesystem::temp_directory_path() / ("bench-prefix-" + std::to_string(getpid()))).string();
  setenv("OVELSTRA_PREFIX", prefix.c_str(), 1);
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "cannot open the display; run under tests/support/xvfb_session.sh\n");
    return 1;
  }
  XSetErrorHandler(IgnoreVanishedWindow);
  std::vector<double> wizard, bare, wizardPeak, barePeak, wizardCpu, bareCpu;
  bool failed = false;
  // One unmeasured start of each fills the font and icon caches.
  MeasureOnce(x, argv[1]);
  MeasureOnce(x, argv[2]);
  // Alternating which goes first, so that both see the same noise.
  for (int run = 0; run < runs && !failed; ++run) {
    Measurement w, b;
    if (run % 2 == 0) {
      w = MeasureOnce(x, argv[1]);
      b = MeasureOnce(x, argv[2]);
    } else {
      b = MeasureOnce(x, argv[2]);
      w = MeasureOnce(x, argv[1]);
    }
    failed = w.seconds < 0 || b.seconds < 0;
    wizard.push_back(w.seconds);
    bare.push_back(b.seconds);
    wizardPeak.push_back(static_cast<double>(w.peakKiB));
    barePeak.push_back(static_cast<double>(b.peakKiB));
    wizardCpu.push_back(w.cpuSeconds);
    bareCpu.push_back(b.cpuSeconds);
  }
  XCloseDisplay(x);
  std::filesystem::remove_all(prefix);
  if (failed) {
    std::fprintf(stderr, "a window did not paint within 20 s\n");
    return 1;
  }
  const double w = bench::Median(wizard), b = bench::Median(bare);
  std::printf("first frame, median of %d: wizard %.3f s, bare GTK window %.3f s, ratio %.2f (goal <= 1.2)\n", runs,
              w, b, w / b);
  // The fastest start of each is the one least disturbed by other work on a busy machine.
  const double wf = *std::min_element(wizard.begin(), wizard.end()), bf = *std::min_element(bare.begin(), bare.end());
  std::printf("first frame, fastest: wizard %.3f s, bare GTK window %.3f s, ratio %.2f\n", wf, bf, wf / bf);
  // Processor time is what other work on the machine disturbs least.
  const double wc = bench::Median(wizardCpu), bc = bench::Median(bareCpu);
  std::printf("processor time to the first frame, median: wizard %.3f s, bare GTK window %.3f s, ratio %.2f\n", wc, bc,
              wc / bc);
  const double wm = bench::Median(wizardPeak), bm = bench::Median(barePeak);
  std::printf("peak memory, median: wizard %.0f KiB, bare GTK window %.0f KiB, ratio %.2f\n", wm, bm, wm / bm);
  return 0;
}
