#include "wizard/main_frame.h"

#include <cstdio>
#include <utility>

#include "accessible_names.h"
#include "engine/install.h"
#include "product/chosen_directory.h"
#include "product/product_constants.h"
#include "system/browser.h"
#include "system/process_control.h"
#include "system/registration.h"
#include "toolkit/container.h"
#include "toolkit/progress.h"
#include "winapi.h"
#include "wizard/install_directory.h"
#include "wizard/status_display.h"

using engine::Install;
using engine::InstallStatus;

namespace wizard {
namespace {

constexpr char kDefaultDirectory[] = "C:\\Program Files (x86)";
constexpr char kFolderPickerTitle[] = "Please select the installation directory";
constexpr std::size_t kFolderPickerBufferSize = 4096;

}  // namespace

MainFrame::MainFrame() : directory(kDefaultDirectory) {
  std::string previousDirectory;
  std::string previousVersion;
  if (system_integration::ReadPreviousInstallation(previousDirectory, previousVersion) == 0) {
    directory = previousDirectory;
  }
}

MainFrame::~MainFrame() {
  PostQuitMessage(0);
  JoinWorker();
}

LPCSTR MainFrame::GetWindowClassName() const { return product::kMainWindowClassName; }

std::optional<LRESULT> MainFrame::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_TIMER:
      AdvanceSlideshow(wParam);
      break;
    case kReportsHandedOver:
      DrainReports();
      return 0;
    case WM_CLOSE:
      if (KeepsOpenOnSystemClose()) return 0;
      break;
  }
  return std::nullopt;
}

void MainFrame::OnFinalMessage(HWND hwnd) {
  WindowImplBase::OnFinalMessage(hwnd);
  if (handover_) handover_->Close();
  delete this;
}

void MainFrame::InitWindow() {
  NameImageOnlyControls(*this);
  SetControlText("edit_dir", directory);
}

// Neither Escape nor Return closes the wizard; the key goes on to the focused control.
std::optional<LRESULT> MainFrame::ResponseDefaultKeyEvent(WPARAM) { return std::nullopt; }

void MainFrame::Notify(const toolkit::Notification& notification) {
  if (notification.type == "click" && notification.sender) HandleClick(notification.sender);
}

void MainFrame::HandleClick(toolkit::Control* sender) {
  const std::string& name = sender->GetName();
  if (name == "btn_close") {
    AskToExit();
  } else if (name == "btn_min" || name == "btn_hide") {
    Minimize();
  } else if (name == "btn_EULA") {
    SetControlEnabled("btn_EULA", false);
    TheSmallWindow(SmallWindowKind::Licence).Open(WhileAlive(&MainFrame::HandleLicenseWindowClosed));
  } else if (name == "btn_show_more") {
    ShowPathArea();
  } else if (name == "btn_hide_more") {
    HidePathArea();
  } else if (name == "btn_select_dir") {
    PickFolder();
  } else if (name == "btn_install") {
    StartInstall();
  } else if (name == "btn_exec") {
    LaunchProductAndClose();
  }
}

void MainFrame::ShowPathArea() {
  pathAreaShown = true;
  SetControlVisible("more_config_info", true);
  SetLayoutHeight(GetLayoutHeight() + kPathAreaHeight);
  SetControlVisible("btn_show_more", false);
  SetControlVisible("btn_hide_more", true);
}

void MainFrame::HidePathArea() {
  pathAreaShown = false;
  SetLayoutHeight(GetLayoutHeight() - kPathAreaHeight);
  SetControlVisible("btn_hide_more", false);
  SetControlVisible("btn_show_more", true);
  SetControlVisible("more_config_info", false);
}

void MainFrame::PickFolder() {
  char path[kFolderPickerBufferSize] = {};
  BROWSEINFOA info = {};
  info.pszDisplayName = path;
  info.lpszTitle = kFolderPickerTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  LPITEMIDLIST picked = SHBrowseForFolderA(&info);
  if (!picked) return;
  const BOOL converted = SHGetPathFromIDListA(picked, path);
  CoTaskMemFree(picked);
  if (converted) SetControlText("edit_dir", path);
}

void MainFrame::StartInstall() {
  const toolkit::Control* field = FindControl("edit_dir");
  const std::string directoryText = field ? field->GetText() : std::string();
  if (!PrepareInstallDirectory(directoryText)) {
    TheSmallWindow(SmallWindowKind::PathWarning).Open();
    return;
  }
  if (pathAreaShown) HidePathArea();
  SetTimer(GetHWND(), kSlideshowTimerId, kSlideshowPeriodMs, nullptr);
  SetControlVisible("btn_close", false);
  SetControlVisible("btn_min", false);
  SetControlText("progress_tip", kInstallStartingText);
  handover_ = std::make_shared<ReportHandover>(
      [window = GetHWND()] { PostMessageA(window, kReportsHandedOver, 0, 0); });
  workerThread = std::thread(&MainFrame::InstallThreadBody, this, directoryText);
  SelectPage(kProgressPage);
}

void MainFrame::InstallThreadBody(std::string directoryText) {
  product::chosenDirectory = directoryText;
  const std::string productDirectory = directoryText + product::kProductFolderSuffix;
  directory = productDirectory;
  // The callbacks hold the hand-over, never the window: Install outlives the window.
  const std::shared_ptr<ReportHandover> handover = handover_;
  Install& install = Install::Instance();
  install.SetProgressCallback([handover](int value, const std::string&) { handover->HandOverProgress(value); });
  install.SetStatusCallback([handover](InstallStatus status) { handover->HandOverStatus(status); });
  install.Run(productDirectory);
  handover->HandOverRunReturned();
}

void MainFrame::DrainReports() {
  if (!handover_) return;
  for (const Report& report : handover_->TakeBatch()) ShowReport(report);
}

void MainFrame::ShowReport(const Report& report) {
  switch (report.kind) {
    case Report::Kind::Progress:
      if (!leaving_) ShowInstallProgress(report.value, std::string());
      break;
    case Report::Kind::Status:
      // A run the user left shows nothing more, neither its failure nor its finish.
      if (!leaving_) ShowInstallStatus(static_cast<InstallStatus>(report.value));
      break;
    case Report::Kind::RunReturned:
      CloseOnceRunReturned();
      break;
  }
}

void MainFrame::ShowInstallProgress(int value, const std::string&) {
  if (auto* bar = FindControlAs<toolkit::Progress>("slr_progress")) bar->SetValue(value);
  SetControlText("progress_tip", PercentText(value));
}

void MainFrame::ShowInstallStatus(InstallStatus status) {
  const StatusDisplay display = DisplayForStatus(status);
  if (display.progressValue) ShowInstallProgress(*display.progressValue, std::string());
  if (display.failureText) {
    runEnded_ = true;
    SetControlText("progress_tip", *display.failureText);
  }
  if (display.opensDownloadGuide) system_integration::OpenInDefaultBrowser(endpoints::DownloadGuideUrl().c_str());
  if (display.finishes) {
    runEnded_ = true;
    Finish();
  }
}

void MainFrame::Finish() {
  KillTimer(GetHWND(), kSlideshowTimerId);
  SetLayoutHeight(kFinishPageHeight);
  SelectPage(kFinishPage);
  SetControlVisible("btn_close", true);
  SetControlVisible("btn_min", true);
  SendMessageA(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
}

void MainFrame::AdvanceSlideshow(UINT_PTR timerId) {
  if (timerId != kSlideshowTimerId) return;
  slideshowIndex = slideshowIndex + 1 > 1 ? 0 : slideshowIndex + 1;
  char description[260];
  std::snprintf(description, sizeof description, "file='bg%d.jpg'", slideshowIndex);
  if (toolkit::Control* picture = FindControl("progress_png")) picture->SetBkImage(description);
}

// One confirmation at a time: a second close while it is open asks nothing more.
void MainFrame::AskToExit() {
  if (askingToExit_) return;
  askingToExit_ = true;
  SetControlEnabled("btn_close", false);
  TheSmallWindow(SmallWindowKind::ExitConfirmation).Open(WhileAlive(&MainFrame::HandleExitAnswer));
}

void MainFrame::HandleExitAnswer(bool yes) {
  if (!yes) {
    askingToExit_ = false;
    SetControlEnabled("btn_close", true);
    return;
  }
  if (workerThread.joinable() && !runEnded_) {
    LeaveDuringRun();
    return;
  }
  CloseAfterWorker();
}

// The windows go at once and the run is asked to end; waiting for it on screen would
// freeze the window. The window closes when the worker reports that the run returned.
void MainFrame::LeaveDuringRun() {
  leaving_ = true;
  TheSmallWindow(SmallWindowKind::ExitConfirmation).Hide();
  ShowWindow(false);
  KillTimer(GetHWND(), kSlideshowTimerId);
  Install::Instance().RequestCancel();
}

void MainFrame::CloseOnceRunReturned() {
  if (leaving_) CloseAfterWorker();
}

void MainFrame::HandleLicenseWindowClosed(bool) { SetControlEnabled("btn_EULA", true); }

void MainFrame::LaunchProductAndClose() {
  const std::string executablePath = directory + product::kMainExecutableSuffix;
  system_integration::LaunchProduct(executablePath.c_str(), directory.c_str());
  CloseAfterWorker();
}

// The worker is joined first, so the close that follows is not taken for the system's.
// Close posts WM_CLOSE: this object is still whole when it returns.
void MainFrame::CloseAfterWorker() {
  JoinWorker();
  Close(1);
}

// The system's close (Alt+F4, the taskbar) while a worker exists: during the run it
// asks, as the close button does, since leaving cancels the run; once the run has shown
// its end, the worker is joined and the window closes. While leaving, the window waits
// off screen for the run to return.
bool MainFrame::KeepsOpenOnSystemClose() {
  if (!workerThread.joinable()) return false;
  if (leaving_) return true;
  if (!runEnded_) {
    AskToExit();
    return true;
  }
  JoinWorker();
  return false;
}

void MainFrame::JoinWorker() {
  if (workerThread.joinable()) workerThread.join();
}

void MainFrame::SetControlText(const char* name, const std::string& text) {
  if (toolkit::Control* control = FindControl(name)) control->SetText(text);
}

void MainFrame::SetControlVisible(const char* name, bool visible) {
  if (toolkit::Control* control = FindControl(name)) control->SetVisible(visible);
}

void MainFrame::SetControlEnabled(const char* name, bool enabled) {
  if (toolkit::Control* control = FindControl(name)) control->SetEnabled(enabled);
}

void MainFrame::SelectPage(int index) {
  if (auto* tabs = FindControlAs<toolkit::TabLayout>("wizard_setup_tab")) tabs->SelectItem(index);
}

ResultCallback MainFrame::WhileAlive(void (MainFrame::*handler)(bool)) {
  return [this, alive = std::weak_ptr<int>(alive_), handler](bool result) {
    if (alive.lock()) (this->*handler)(result);
  };
}

}  // namespace wizard
