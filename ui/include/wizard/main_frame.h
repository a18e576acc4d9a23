// MainFrame: the installer's borderless wizard window with its three pages
// (configuration, progress, finish) and the worker thread of the install.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "toolkit/window_impl_base.h"
#include "wizard/report_handover.h"
#include "wizard/small_windows.h"
#include "wizard/wizard_layout.h"

namespace wizard {

inline constexpr UINT_PTR kSlideshowTimerId = 2019;
inline constexpr UINT kSlideshowPeriodMs = 3000;
// Posted by the worker side when a batch of reports waits for the user-interface thread.
inline constexpr UINT kReportsHandedOver = WM_APP + 1;

class MainFrame : public toolkit::WindowImplBase {
 public:
  // Proposes the previous installation's directory, else "C:\Program Files (x86)".
  MainFrame();
  // Posts the quit message; a worker still running is waited for.
  ~MainFrame() override;

  void HandleClick(toolkit::Control* sender);
  void StartInstall();
  // The worker thread's whole work.
  void InstallThreadBody(std::string directoryText);
  // The display of a progress value and of a status, on the user-interface thread;
  // the run's callbacks reach them through the report hand-over.
  void ShowInstallProgress(int value, const std::string& note);
  void ShowInstallStatus(engine::InstallStatus status);
  void AdvanceSlideshow(UINT_PTR timerId);
  void HandleExitAnswer(bool yes);
  void HandleLicenseWindowClosed(bool);

 protected:
  LPCSTR GetWindowClassName() const override;
  std::optional<LRESULT> HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;
  void InitWindow() override;
  std::string GetSkinFolder() const override { return ""; }
  std::string GetLayoutFile() const override { return "install.xml"; }
  std::optional<LRESULT> ResponseDefaultKeyEvent(WPARAM key) override;
  toolkit::ResourceKind GetResourceKind() const override { return toolkit::ResourceKind::kExecutableResource; }
  int GetResourceId() const override { return 151; }
  void Notify(const toolkit::Notification& notification) override;

 private:
  void ShowPathArea();
  void HidePathArea();
  void PickFolder();
  void LaunchProductAndClose();
  void Finish();
  void DrainReports();
  void ShowReport(const Report& report);
  void AskToExit();
  void LeaveDuringRun();
  void CloseOnceRunReturned();
  bool KeepsOpenOnSystemClose();
  void CloseAfterWorker();
  void JoinWorker();

  void SetControlText(const char* name, const std::string& text);
  void SetControlVisible(const char* name, bool visible);
  void SetControlEnabled(const char* name, bool enabled);
  void SelectPage(int index);
  // A result callback that does nothing once this window is gone.
  ResultCallback WhileAlive(void (MainFrame::*handler)(bool));

  std::string directory;
  bool pathAreaShown = false;
  std::thread workerThread;
  int slideshowIndex = 0;

  std::shared_ptr<ReportHandover> handover_;
  // A final status (failure or success) has been shown: the run is over or about to be.
  bool runEnded_ = false;
  // The exit confirmation is open on behalf of this window.
  bool askingToExit_ = false;
  // The user left during the run: the window is off screen, waiting for the run to return.
  bool leaving_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace wizard
