// Carries the install run's progress and status reports from the worker thread to
// the user-interface thread. The worker only appends and, once per batch, asks the
// user-interface thread to drain; it never waits for that thread.
#pragma once

#include <functional>
#include <mutex>
#include <variant>
#include <vector>

#include "engine/install_status.h"

namespace wizard {

// A value for the progress bar.
struct ProgressReport {
  int value;

  friend bool operator==(const ProgressReport&, const ProgressReport&) = default;
};

// The run has returned, its install-end report sent.
struct RunReturned {
  friend bool operator==(const RunReturned&, const RunReturned&) = default;
};

using Report = std::variant<ProgressReport, engine::InstallStatus, RunReturned>;

class ReportHandover {
 public:
  // wake runs on the worker thread at most once per batch, while the batch is not yet
  // taken, and never after Close; it must not block (a PostMessage).
  explicit ReportHandover(std::function<void()> wake);
  ReportHandover(const ReportHandover&) = delete;
  ReportHandover& operator=(const ReportHandover&) = delete;

  // Worker side. A progress value equal to the report just before it is dropped, and
  // progress values in a row collapse into the latest, so a fast download stays cheap.
  void HandOverProgress(int value);
  void HandOverStatus(engine::InstallStatus status);
  // The run has returned, its install-end report sent: the worker is about to end.
  void HandOverRunReturned();

  // User-interface side: everything handed over since the last call, in call order.
  std::vector<Report> TakeBatch();
  // User-interface side, when the window goes: what is pending and what comes later is dropped.
  void Close();

 private:
  // Call with the lock held.
  void AppendUnlessClosed(const Report& report);
  void Append(const Report& report);

  std::mutex mutex_;
  const std::function<void()> wake_;
  std::vector<Report> pending_;
  bool lastWasProgress_ = false;
  int lastProgress_ = 0;
  bool wakePosted_ = false;
  bool closed_ = false;
};

}  // namespace wizard
