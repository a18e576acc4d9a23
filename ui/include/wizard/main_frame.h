// MainFrame: the installer's borderless wizard window with its three pages
// (configuration, progress, finish). The install itself, its worker thread and the
// rules for closing during it belong to the window's InstallController.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/window_impl_base.h"
#include "wizard/install_controller.h"
#include "wizard/small_windows.h"
#include "wizard/wizard_control_names.h"
#include "wizard/wizard_controls.h"
#include "wizard/wizard_layout.h"

namespace wizard {

inline constexpr UINT_PTR kSlideshowTimerId = 2019;
inline constexpr UINT kSlideshowPeriodMs = 3000;
// Posted by the worker side when a batch of reports waits for the user-interface thread.
inline constexpr UINT kReportsHandedOver = WM_APP + 1;

class MainFrame : public toolkit::WindowImplBase, private InstallView {
 public:
  // Proposes the previous installation's directory, else "C:\Program Files (x86)".
  MainFrame();
  // Posts the quit message; a worker still running is waited for.
  ~MainFrame() override;

  void HandleClick(toolkit::Control* sender);
  void StartInstall();
  // The display of a progress value and of a status, on the user-interface thread;
  // the run's callbacks reach them through the report hand-over.
  void ShowInstallProgress(int value);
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
  std::string GetLayoutFile() const override { return kWizardLayoutFile; }
  std::optional<LRESULT> ResponseDefaultKeyEvent(WPARAM key) override;
  toolkit::ResourceKind GetResourceKind() const override { return toolkit::ResourceKind::kExecutableResource; }
  int GetResourceId() const override { return 151; }
  void Notify(const toolkit::Notification& notification) override;

 private:
  // InstallView
  void ShowProgress(int value) override;
  void ShowStatus(const StatusDisplay& display) override;
  void AskToExit() override;
  void ExitDeclined() override;
  void HideToLeave() override;
  void CloseWizard() override;

  void ShowPathArea();
  void HidePathArea();
  void PickFolder();
  void LaunchProductAndClose();
  void Finish();
  void SelectPage(int index);
  // A result callback that does nothing once this window is gone.
  ResultCallback WhileAlive(void (MainFrame::*handler)(bool));

  std::string directory;
  bool pathAreaShown = false;
  int slideshowIndex = 0;
  // Found once the layout is built; the window does not exist without every one of them.
  WizardControls controls_{};
  InstallController controller_{*this};
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace wizard
