// A full-speed local install through the real wizard window: how many times the
// worker handed reports over to the user-interface thread, and the longest time the
// user-interface thread spent on one message meanwhile (from the click on a painted
// window), against their goals.
//   tests/support/xvfb_session.sh bench_ui_install_handover <folder holding ovelstra.zip and ovelstra.zip.minisig>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "main_frame.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"
#include "toolkit/application.h"
#include "toolkit/container.h"
#include "window_style.h"
#include "winapi.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHandoverGoal = 100;
constexpr double kStallGoalMs = 16.0;

// Time this thread has run on a processor: a message that takes long on the clock but
// short here waited for a processor (or a lock) rather than worked.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

bool RunEnded(wizard::MainFrame& frame) {
  auto* tabs = dynamic_cast<toolkit::TabLayout*>(frame.FindControl("wizard_setup_tab"));
  const toolkit::Control* tip = frame.FindControl("progress_tip");
  return (tabs && tabs->GetCurSel() == wizard::kFinishPage) ||
         (tip && (tip->GetText() == "download error" || tip->GetText() == "Unzip error"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder with ovelstra.zip and its .minisig>\n", argv[0]);
    return 2;
  }
  const testing_support::TempPrefix prefix;
  testing_support::LocalServices services;
  if (!services.ready()) {
    std::fprintf(stderr, "the local services did not start\n");
    return 1;
  }
  for (const char* name : {"ovelstra.zip", "ovelstra.zip.minisig"}) {
    std::filesystem::copy_file(std::filesystem::path(argv[1]) / name,
                               std::filesystem::path(services.filesDirectory()) / name);
  }

  toolkit::SetInstanceHandle(GetModuleHandleA(nullptr));
  auto* frame = new wizard::MainFrame();
  const HWND window = frame->Create(nullptr, "OvelstraSetup", wizard::kWindowStyle, 0, 0, 0, 0, 0);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  frame->FindControl("edit_dir")->SetText("C:\\Program Files (x86)");
  // A user clicks on a window already on the screen: its first frame is not part of the install.
  MSG message;
  while (GetUpdateRect(window, nullptr, FALSE) && GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  const auto start = Clock::now();
  frame->StartInstall();

  int handovers = 0;
  double longestMs = 0;
  UINT longestMessage = 0;
  double longestHandoverMs = 0;
  int overGoal = 0;
  double longestCpuMs = 0;
  while (!RunEnded(*frame) && GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == wizard::kReportsHandedOver) ++handovers;
    const auto before = Clock::now();
    const double cpuBefore = ThreadCpuMs();
    TranslateMessage(&message);
    DispatchMessageA(&message);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpuBefore);
    if (ms > kStallGoalMs) ++overGoal;
    if (ms > longestMs) {
      longestMs = ms;
      longestMessage = message.message;
    }
    if (message.message == wizard::kReportsHandedOver) longestHandoverMs = std::max(longestHandoverMs, ms);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string outcome = frame->FindControl("progress_tip")->GetText();
  const bool finished = frame->FindControlAs<toolkit::TabLayout>("wizard_setup_tab")->GetCurSel() == wizard::kFinishPage;
  frame->HandleExitAnswer(true);
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);

  const std::string ending = finished ? std::string("on the finish page") : "with \"" + outcome + "\"";
  std::printf("install through the wizard: %.1f s, ends %s\n", seconds, ending.c_str());
  std::printf("hand-overs to the user-interface thread: %d, ratio to the goal of %d: %.2f\n", handovers,
              kHandoverGoal, handovers / static_cast<double>(kHandoverGoal));
  std::printf("longest user-interface message: %.1f ms (message 0x%04X), ratio to the goal of %.0f ms: %.2f\n",
              longestMs, longestMessage, kStallGoalMs, longestMs / kStallGoalMs);
  std::printf("user-interface messages over %.0f ms: %d; most processor time one message used: %.1f ms\n",
              kStallGoalMs, overGoal, longestCpuMs);
  std::printf("longest drain of handed-over reports: %.1f ms, ratio to the goal: %.2f\n", longestHandoverMs,
              longestHandoverMs / kStallGoalMs);
  return 0;
}
