// A full-speed local install through the real wizard window: how many times the
// worker handed reports over to the user-interface thread, and the longest time the
// user-interface thread spent on one message meanwhile (from the click on a painted
// window), against their goals; and the whole run (version query to end report, its
// fixed waits taken out through the waiter: the second that closes every download and
// the half second that ends the registration) against the public tools doing the same
// work before and after it.
//   tests/support/xvfb_session.sh bench_ui_install_handover <folder holding ovelstra.zip and ovelstra.zip.minisig>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../measure.h"
#include "../tool_chain.h"
#include "../version_answer.h"
#include "engine/install.h"
#include "fixed_wait/fixed_wait.h"
#include "product/product_constants.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"
#include "toolkit/application.h"
#include "toolkit/container.h"
#include "winapi.h"
#include "wizard/main_frame.h"
#include "wizard/system_steps.h"
#include "wizard/window_style.h"

using engine::Install;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHandoverGoal = 100;
constexpr double kStallGoalMs = 16.0;
constexpr double kWholeRunGoal = 0.75;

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

// curl's version query and start report, the archive's download, check, clearing and
// extraction, curl's end report; an empty tree to clear, as the wizard's fresh prefix has.
double ToolChainSeconds(const std::string& work) {
  const std::string archive = work + "/tools.zip", tree = work + "/tools-tree";
  std::filesystem::remove_all(tree);
  const std::string command =
      bench::PostCommand(endpoints::VersionServiceUrl(), "system=win") + " && " +
      bench::PostCommand(endpoints::InstallStartUrl(), "system=win") + " && " +
      bench::FetchCheckClearCommand(endpoints::PrimaryMirrorUrl(), archive, tree) + " && " +
      bench::ExtractCommand(archive, tree) + " && " +
      bench::PostCommand(endpoints::InstallEndUrl(), "result=0&error=success&system=win");
  return bench::CommandSeconds(command);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder with ovelstra.zip and its .minisig>\n", argv[0]);
    return 2;
  }
  const testing_support::TempPrefix prefix;
  fixed_wait::ReplaceWaiter([](fixed_wait::Reason, DWORD) {});
  testing_support::LocalServices services(bench::VersionAnswerNamingPrimaryMirror());
  if (!services.ready()) {
    std::fprintf(stderr, "the local services did not start\n");
    return 1;
  }
  for (const char* name : {"ovelstra.zip", "ovelstra.zip.minisig"}) {
    std::filesystem::copy_file(std::filesystem::path(argv[1]) / name,
                               std::filesystem::path(services.filesDirectory()) / name);
  }

  const testing_support::TempDirectory work;
  const double toolsBefore = ToolChainSeconds(work.path());

  // As WinMain: the shortcut needs COM, and the run takes the real system steps.
  CoInitialize(nullptr);
  wizard::WireSystemSteps(Install::Instance());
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
  // The answer joins the worker, which registers and sends the end report after the finish page shows.
  frame->HandleExitAnswer(true);
  const double wholeRunSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  const double toolsAfter = ToolChainSeconds(work.path());
  if (toolsBefore < 0 || toolsAfter < 0) {
    std::fprintf(stderr, "a tool failed\n");
    return 1;
  }

  const std::string ending = finished ? std::string("on the finish page") : "with \"" + outcome + "\"";
  std::printf("install through the wizard: %.1f s, ends %s\n", seconds, ending.c_str());
  const double tools = (toolsBefore + toolsAfter) / 2, ours = wholeRunSeconds;
  std::printf("whole run without its fixed waits: %.3f s, tools %.3f s, ratio %.3f (goal: <= %.2f)\n", ours, tools,
              ours / tools, kWholeRunGoal);
  std::printf("peak resident memory of the wizard: %.1f MiB\n", bench::PeakResidentKiB() / 1024.0);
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
