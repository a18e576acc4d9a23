#include "wizard/report_handover.h"

#include <utility>

using engine::InstallStatus;

namespace wizard {

ReportHandover::ReportHandover(std::function<void()> wake) : wake_(std::move(wake)) {}

void ReportHandover::HandOverProgress(int value) {
  std::lock_guard lock(mutex_);
  if (closed_ || (lastWasProgress_ && lastProgress_ == value)) return;
  lastWasProgress_ = true;
  lastProgress_ = value;
  if (auto* pendingProgress = pending_.empty() ? nullptr : std::get_if<ProgressReport>(&pending_.back())) {
    pendingProgress->value = value;
    return;
  }
  Append(ProgressReport{value});
}

void ReportHandover::HandOverStatus(InstallStatus status) {
  std::lock_guard lock(mutex_);
  AppendUnlessClosed(status);
}

void ReportHandover::HandOverRunReturned() {
  std::lock_guard lock(mutex_);
  AppendUnlessClosed(RunReturned{});
}

void ReportHandover::AppendUnlessClosed(const Report& report) {
  if (closed_) return;
  // A status may change the bar and the text, so the next progress value is news again.
  lastWasProgress_ = false;
  Append(report);
}

// Called with the lock held: Close cannot slip in between the check and the wake,
// so nothing is posted to a window that is already gone.
void ReportHandover::Append(const Report& report) {
  pending_.push_back(report);
  if (wakePosted_) return;
  wakePosted_ = true;
  wake_();
}

std::vector<Report> ReportHandover::TakeBatch() {
  std::lock_guard lock(mutex_);
  wakePosted_ = false;
  return std::exchange(pending_, {});
}

void ReportHandover::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  pending_.clear();
}

}  // namespace wizard
