// From process start to the first painted frame of a 656 x 415 window, for the
// installer, for a bare GTK window of the same size and, when given, for a bare GTK
// window that draws the same content as the installer's first page, in the same run on
// a private display; prints medians, their ratios and the peak memory of each. At a
// display scale of 2 the screen must hold a window of twice the size:
//   tests/support/xvfb_session.sh bench_ui_first_frame <ovelstra_setup> <bare_gtk_window> [<bare_content_window>] [runs]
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
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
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

// The measurements of one program over all runs.
struct Series {
  explicit Series(std::string path) : program(std::move(path)) {}

  std::string program;
  std::vector<double> seconds, peakKiB, cpuSeconds;

  void Add(const Measurement& measurement) {
    seconds.push_back(measurement.seconds);
    peakKiB.push_back(static_cast<double>(measurement.peakKiB));
    cpuSeconds.push_back(measurement.cpuSeconds);
  }
  double Fastest() const { return *std::min_element(seconds.begin(), seconds.end()); }
};

bool IsCount(const char* text) { return *text != '\0' && std::strspn(text, "0123456789") == std::strlen(text); }

// Against the content-drawing window; that window against the empty one is the floor
// of the ratios against the empty window for this page.
void PrintAgainstContentWindow(const Series& wizard, const Series& bare, const Series& content) {
  const double w = bench::Median(wizard.seconds), c = bench::Median(content.seconds);
  std::printf("first frame, median: wizard %.3f s, content-drawing bare window %.3f s, ratio %.2f\n", w, c, w / c);
  const double wc = bench::Median(wizard.cpuSeconds), cc = bench::Median(content.cpuSeconds);
  std::printf("processor time to the first frame, median: wizard %.3f s, content-drawing bare window %.3f s, ratio %.2f\n",
              wc, cc, wc / cc);
  const double wm = bench::Median(wizard.peakKiB), cm = bench::Median(content.peakKiB);
  std::printf("peak memory, median: wizard %.0f KiB, content-drawing bare window %.0f KiB, ratio %.2f\n", wm, cm,
              wm / cm);
  std::printf("content-drawing bare window against the bare window: first frame %.2f, processor time %.2f, peak "
              "memory %.2f\n",
              c / bench::Median(bare.seconds), cc / bench::Median(bare.cpuSeconds), cm / bench::Median(bare.peakKiB));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <ovelstra_setup> <bare_gtk_window> [<bare_content_window>] [runs]\n", argv[0]);
    return 2;
  }
  std::vector<Series> series{Series(argv[1]), Series(argv[2])};
  int next = 3;
  if (argc > next && !IsCount(argv[next])) series.emplace_back(argv[next++]);
  const int runs = argc > next ? std::atoi(argv[next]) : 9;
  // A fresh prefix, so that the wizard reads no earlier installation.
  const std::string prefix = (std::filesystem::temp_directory_path() / ("bench-prefix-" + std::to_string(getpid()))).string();
  setenv("OVELSTRA_PREFIX", prefix.c_str(), 1);
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "cannot open the display; run under tests/support/xvfb_session.sh\n");
    return 1;
  }
  XSetErrorHandler(IgnoreVanishedWindow);
  bool failed = false;
  // One unmeasured start of each fills the font and icon caches.
  for (const Series& program : series) MeasureOnce(x, program.program);
  // Each run starts the next program first, so that all see the same noise.
  for (int run = 0; run < runs && !failed; ++run) {
    for (std::size_t i = 0; i < series.size(); ++i) {
      Series& program = series[(run + i) % series.size()];
      const Measurement measurement = MeasureOnce(x, program.program);
      failed = failed || measurement.seconds < 0;
      program.Add(measurement);
    }
  }
  XCloseDisplay(x);
  std::filesystem::remove_all(prefix);
  if (failed) {
    std::fprintf(stderr, "a window did not paint within 20 s\n");
    return 1;
  }
  const Series& wizard = series[0];
  const Series& bare = series[1];
  const double w = bench::Median(wizard.seconds), b = bench::Median(bare.seconds);
  std::printf("first frame, median of %d: wizard %.3f s, bare window %.3f s, ratio %.2f (goal <= 1.2)\n", runs,
              w, b, w / b);
  // The fastest start of each is the one least disturbed by other work on a busy machine.
  const double wf = wizard.Fastest(), bf = bare.Fastest();
  std::printf("first frame, fastest: wizard %.3f s, bare window %.3f s, ratio %.2f\n", wf, bf, wf / bf);
  // Processor time is what other work on the machine disturbs least.
  const double wc = bench::Median(wizard.cpuSeconds), bc = bench::Median(bare.cpuSeconds);
  std::printf("processor time to the first frame, median: wizard %.3f s, bare window %.3f s, ratio %.2f\n", wc, bc,
              wc / bc);
  const double wm = bench::Median(wizard.peakKiB), bm = bench::Median(bare.peakKiB);
  std::printf("peak memory, median: wizard %.0f KiB, bare window %.0f KiB, ratio %.2f\n", wm, bm, wm / bm);
  if (series.size() > 2) PrintAgainstContentWindow(wizard, bare, series[2]);
  return 0;
}
