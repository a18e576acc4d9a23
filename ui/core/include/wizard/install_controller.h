// The install as the wizard drives it, apart from any window: the worker thread, the
// hand-over of its reports and the rules for closing while it runs. The window forwards
// its clicks and messages here and shows what it is told through InstallView.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "engine/install_status.h"
#include "wizard/report_handover.h"
#include "wizard/status_display.h"

namespace wizard {

// What the controller asks of the window, on the user-interface thread.
class InstallView {
 public:
  virtual void ShowProgress(int value) = 0;
  virtual void ShowStatus(const StatusDisplay& display) = 0;
  // Opens the exit confirmation, its answer going to HandleExitAnswer.
  virtual void AskToExit() = 0;
  // The exit confirmation was answered "no": the window may ask again.
  virtual void ExitDeclined() = 0;
  // Takes the confirmation and the window off the screen at once.
  virtual void HideToLeave() = 0;
  virtual void CloseWizard() = 0;

 protected:
  ~InstallView() = default;
};

// One install run. `run` runs on the worker thread, hands its reports over and returns
// once the run has ended, its install-end report sent; `requestCancel` asks it, from the
// user-interface thread, to end as soon as it can.
struct InstallRun {
  std::function<void(const std::shared_ptr<ReportHandover>& handover)> run;
  std::function<void()> requestCancel;
};

class InstallController {
 public:
  explicit InstallController(InstallView& view);
  // Drops what the run reports from now on and waits for a worker still running.
  ~InstallController();
  InstallController(const InstallController&) = delete;
  InstallController& operator=(const InstallController&) = delete;

  // Starts the run on the worker thread. `wake` runs on the worker thread, at most once
  // per batch of reports and never after this object is gone; it asks the user-interface
  // thread to call DrainReports and must not block (a PostMessage).
  void Start(std::function<void()> wake, InstallRun run);
  // Shows everything handed over since the last drain.
  void DrainReports();

  // The close button: the exit confirmation is open at most once.
  void AskToExit();
  void HandleExitAnswer(bool yes);
  // The system's close (Alt+F4, the taskbar); true when the window stays open.
  bool KeepsOpenOnSystemClose();
  // Closes the window once the worker is joined.
  void CloseAfterWorker();

 private:
  void ShowReport(const Report& report);
  void ShowStatus(engine::InstallStatus status);
  void LeaveDuringRun();
  void JoinWorker();

  InstallView& view_;
  std::shared_ptr<ReportHandover> handover_;
  std::function<void()> requestCancel_;
  std::thread worker_;
  // A final status (failure or success) has been shown: the run is over or about to be.
  bool runEnded_ = false;
  // The exit confirmation is open on behalf of the window.
  bool askingToExit_ = false;
  // The user left during the run: the window is off screen, waiting for the run to return.
  bool leaving_ = false;
};

}  // namespace wizard
