#include "wizard/install_controller.h"

#include <utility>
#include <variant>

using engine::InstallStatus;

namespace wizard {

InstallController::InstallController(InstallView& view) : view_(view) {}

InstallController::~InstallController() {
  if (handover_) handover_->Close();
  JoinWorker();
}

void InstallController::Start(std::function<void()> wake, InstallRun run) {
  handover_ = std::make_shared<ReportHandover>(std::move(wake));
  requestCancel_ = std::move(run.requestCancel);
  // The worker holds the hand-over, never the controller: the run's callbacks may outlive both.
  worker_ = std::thread([handover = handover_, body = std::move(run.run)] {
    body(handover);
    handover->HandOverRunReturned();
  });
}

void InstallController::DrainReports() {
  if (!handover_) return;
  for (const Report& report : handover_->TakeBatch()) ShowReport(report);
}

void InstallController::ShowReport(const Report& report) {
  if (const auto* progress = std::get_if<ProgressReport>(&report)) {
    if (!leaving_) view_.ShowProgress(progress->value);
  } else if (const auto* status = std::get_if<InstallStatus>(&report)) {
    // A run the user left shows nothing more, neither its failure nor its finish.
    if (!leaving_) ShowStatus(*status);
  } else if (leaving_) {  // the run returned
    CloseAfterWorker();
  }
}

void InstallController::ShowStatus(InstallStatus status) {
  const StatusDisplay display = DisplayForStatus(status);
  if (display.EndsRun()) runEnded_ = true;
  view_.ShowStatus(display);
}

// One confirmation at a time: a second close while it is open asks nothing more.
void InstallController::AskToExit() {
  if (askingToExit_) return;
  askingToExit_ = true;
  view_.AskToExit();
}

void InstallController::HandleExitAnswer(bool yes) {
  if (!yes) {
    askingToExit_ = false;
    view_.ExitDeclined();
    return;
  }
  if (worker_.joinable() && !runEnded_) {
    LeaveDuringRun();
    return;
  }
  CloseAfterWorker();
}

// The windows go at once and the run is asked to end; waiting for it on screen would
// freeze the window. The window closes when the worker reports that the run returned.
void InstallController::LeaveDuringRun() {
  leaving_ = true;
  view_.HideToLeave();
  requestCancel_();
}

// The worker is joined first, so the close that follows is not taken for the system's.
void InstallController::CloseAfterWorker() {
  JoinWorker();
  view_.CloseWizard();
}

// During the run the system's close asks, as the close button does, since leaving
// cancels the run; once the run has shown its end, the worker is joined and the window
// closes. While leaving, the window waits off screen for the run to return.
bool InstallController::KeepsOpenOnSystemClose() {
  if (!worker_.joinable()) return false;
  if (leaving_) return true;
  if (!runEnded_) {
    AskToExit();
    return true;
  }
  JoinWorker();
  return false;
}

void InstallController::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace wizard
