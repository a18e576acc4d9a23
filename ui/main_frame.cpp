/*
 * Joins the toolkit window to the install controller. Clicks arrive through Notify and are told
 * apart by control pointer; StartInstall checks the directory, starts the worker and turns to the
 * progress page. The worker's reports wait in the hand-over while a posted message wakes this
 * window, which drains them and is called back through its InstallView methods, so the run's
 * reports change controls on the user-interface thread. InitWindow must have filled controls_
 * before any click or report is handled.
 */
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
#include "toolkit/application.h"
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

// The process's Install run for the product directory, its reports going into the
// hand-over. The callbacks hold the hand-over, never the window: Install outlives the window.
InstallRun TheInstallRun(std::string productDirectory) {
  // The product directory is moved into the worker's function, so the worker shares no string with
  // the window. Both callbacks are set before Run, so that its first report already has somewhere
  // to go.
  return {
      [productDirectory = std::move(productDirectory)](const std::shared_ptr<ReportHandover>& handover) {
        Install& install = Install::Instance();
        install.SetProgressCallback([handover](int value, const std::string&) { handover->HandOverProgress(value); });
        install.SetStatusCallback([handover](InstallStatus status) { handover->HandOverStatus(status); });
        install.Run(productDirectory);
      },
      [] { Install::Instance().RequestCancel(); },
  };
}

}  // namespace

MainFrame::MainFrame() : directory(kDefaultDirectory) {
  std::string previousDirectory;
  std::string previousVersion;
  // Only a zero result replaces the default directory.
  if (system_integration::ReadPreviousInstallation(previousDirectory, previousVersion) == 0) {
    directory = previousDirectory;
  }
}

// The body runs before the members are destroyed: the quit message is posted first, then the
// controller joins a running worker, and the message loop sees the quit after that wait.
MainFrame::~MainFrame() { PostQuitMessage(0); }

LPCSTR MainFrame::GetWindowClassName() const { return product::kMainWindowClassName; }

std::optional<LRESULT> MainFrame::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_TIMER:
      AdvanceSlideshow(wParam);
      break;
    case kReportsHandedOver:
      controller_.DrainReports();
      return 0;
    case WM_CLOSE:
      // Returning 0 here swallows the close and keeps the window; the empty result below lets it
      // go ahead.
      if (controller_.KeepsOpenOnSystemClose()) return 0;
      break;
  }
  return std::nullopt;
}

// The controller, destroyed with this object, drops what the run reports from now on
// and waits for the worker.
void MainFrame::OnFinalMessage(HWND hwnd) {
  WindowImplBase::OnFinalMessage(hwnd);
  // Must stay the last statement, since no member may be touched afterwards; the window therefore
  // has to be created with new.
  delete this;
}

// A layout without every control the window uses is as unusable as one that cannot be built.
void MainFrame::InitWindow() {
  const WizardControlsLookup lookup = FindWizardControls(*this);
  if (!lookup.controls) {
    std::fprintf(stderr, "OvelstraSetup: %s\n", lookup.error.c_str());
    // This call must not return: the optional is empty here and is dereferenced just below.
    toolkit::FailLayoutLoad();
  }
  controls_ = *lookup.controls;
  NameImageOnlyControls(*this);
  controls_.directoryField->SetText(directory);
}

// Neither Escape nor Return closes the wizard; the key goes on to the focused control.
std::optional<LRESULT> MainFrame::ResponseDefaultKeyEvent(WPARAM) { return std::nullopt; }

void MainFrame::Notify(const toolkit::Notification& notification) {
  if (notification.type == "click" && notification.sender) HandleClick(notification.sender);
}

void MainFrame::HandleClick(toolkit::Control* sender) {
  if (sender == controls_.close) {
    controller_.AskToExit();
  } else if (sender == controls_.minimize || sender == controls_.hide) {
    Minimize();
  } else if (sender == controls_.licence) {
    // Stays disabled while the licence window is open; HandleLicenseWindowClosed enables it again.
    controls_.licence->SetEnabled(false);
    TheSmallWindow(SmallWindowKind::Licence).Open(WhileAlive(&MainFrame::HandleLicenseWindowClosed));
  } else if (sender == controls_.showPathArea) {
    ShowPathArea();
  } else if (sender == controls_.hidePathArea) {
    HidePathArea();
  } else if (sender == controls_.pickFolder) {
    PickFolder();
  } else if (sender == controls_.install) {
    StartInstall();
  } else if (sender == controls_.launch) {
    LaunchProductAndClose();
  }
}

void MainFrame::ShowPathArea() {
  pathAreaShown = true;
  controls_.pathArea->SetVisible(true);
  // The height changes relative to the current one, for example from 415 to 475, and HidePathArea
  // takes the same 60 off. The two must alternate, or the window drifts in size.
  SetLayoutHeight(GetLayoutHeight() + kPathAreaHeight);
  controls_.showPathArea->SetVisible(false);
  controls_.hidePathArea->SetVisible(true);
}

void MainFrame::HidePathArea() {
  pathAreaShown = false;
  SetLayoutHeight(GetLayoutHeight() - kPathAreaHeight);
  controls_.hidePathArea->SetVisible(false);
  controls_.showPathArea->SetVisible(true);
  controls_.pathArea->SetVisible(false);
}

void MainFrame::PickFolder() {
  char path[kFolderPickerBufferSize] = {};
  BROWSEINFOA info = {};
  info.pszDisplayName = path;
  info.lpszTitle = kFolderPickerTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  LPITEMIDLIST picked = SHBrowseForFolderA(&info);
  // Null means the dialog was cancelled; the field keeps its text.
  if (!picked) return;
  const BOOL converted = SHGetPathFromIDListA(picked, path);
  // The item list belongs to the caller, so it is freed before the result is looked at, whether or
  // not the conversion worked.
  CoTaskMemFree(picked);
  if (converted) controls_.directoryField->SetText(path);
}

void MainFrame::StartInstall() {
  const std::string directoryText = controls_.directoryField->GetText();
  if (!PrepareInstallDirectory(directoryText)) {
    TheSmallWindow(SmallWindowKind::PathWarning).Open();
    return;
  }
  // Takes the extra height back before the page changes.
  if (pathAreaShown) HidePathArea();
  SetTimer(GetHWND(), kSlideshowTimerId, kSlideshowPeriodMs, nullptr);
  controls_.close->SetVisible(false);
  controls_.minimize->SetVisible(false);
  controls_.progressTip->SetText(kInstallStartingText);
  product::chosenDirectory = directoryText;
  // Set before TheInstallRun copies it; LaunchProductAndClose later builds the executable's path
  // from the same value.
  directory = directoryText + product::kProductFolderSuffix;
  // The wake-up captures the window handle, not this object, as it runs on the worker thread. Its
  // message is handled only after this method has returned to the message loop, so even a very
  // short run cannot show the finish page before SelectPage below.
  controller_.Start([window = GetHWND()] { PostMessageA(window, kReportsHandedOver, 0, 0); },
                    TheInstallRun(directory));
  SelectPage(kProgressPage);
}

void MainFrame::ShowInstallProgress(int value) { ShowProgress(value); }

void MainFrame::ShowInstallStatus(InstallStatus status) { ShowStatus(DisplayForStatus(status)); }

void MainFrame::ShowProgress(int value) {
  controls_.progressBar->SetValue(value);
  controls_.progressTip->SetText(PercentText(value));
}

void MainFrame::ShowStatus(const StatusDisplay& display) {
  if (display.progressValue) ShowProgress(*display.progressValue);
  // A failure carries no progress value: the bar stays where it was and the text changes, say from
  // "42%" to "Unzip error".
  if (display.failureText) controls_.progressTip->SetText(*display.failureText);
  if (display.opensDownloadGuide) system_integration::OpenInDefaultBrowser(endpoints::DownloadGuideUrl().c_str());
  if (display.finishes) Finish();
}

void MainFrame::Finish() {
  KillTimer(GetHWND(), kSlideshowTimerId);
  SetLayoutHeight(kFinishPageHeight);
  SelectPage(kFinishPage);
  controls_.close->SetVisible(true);
  controls_.minimize->SetVisible(true);
  // The user may have minimized the window during the run with the hide button, so it is brought
  // back to show the finish page.
  SendMessageA(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
}

void MainFrame::AdvanceSlideshow(UINT_PTR timerId) {
  if (timerId != kSlideshowTimerId) return;
  // Alternates between 0 and 1: from 0 the first tick gives 1, then 1 + 1 exceeds 1 and gives 0.
  // The pictures thus run bg1.jpg, bg0.jpg, bg1.jpg.
  slideshowIndex = slideshowIndex + 1 > 1 ? 0 : slideshowIndex + 1;
  char description[260];
  std::snprintf(description, sizeof description, "file='bg%d.jpg'", slideshowIndex);
  controls_.slideshowPicture->SetBkImage(description);
}

void MainFrame::HandleExitAnswer(bool yes) { controller_.HandleExitAnswer(yes); }

void MainFrame::AskToExit() {
  // Enabled again in ExitDeclined; after a "yes" the window goes away instead.
  controls_.close->SetEnabled(false);
  TheSmallWindow(SmallWindowKind::ExitConfirmation).Open(WhileAlive(&MainFrame::HandleExitAnswer));
}

void MainFrame::ExitDeclined() { controls_.close->SetEnabled(true); }

void MainFrame::HideToLeave() {
  TheSmallWindow(SmallWindowKind::ExitConfirmation).Hide();
  // Only hidden, not destroyed: the native window must still receive the message that the run has
  // returned, which leads to CloseWizard.
  ShowWindow(false);
  KillTimer(GetHWND(), kSlideshowTimerId);
}

// Close posts WM_CLOSE: this object is still whole when it returns.
void MainFrame::CloseWizard() { Close(1); }

void MainFrame::HandleLicenseWindowClosed(bool) { controls_.licence->SetEnabled(true); }

void MainFrame::LaunchProductAndClose() {
  const std::string executablePath = directory + product::kMainExecutableSuffix;
  system_integration::LaunchProduct(executablePath.c_str(), directory.c_str());
  controller_.CloseAfterWorker();
}

void MainFrame::SelectPage(int index) { controls_.pages->SelectItem(index); }

ResultCallback MainFrame::WhileAlive(void (MainFrame::*handler)(bool)) {
  // The small windows last until process exit and may answer after this window is gone. The weak
  // pointer expires with alive_, so the raw this is used only while the object exists. Being
  // declared after controller_, alive_ is destroyed before the controller waits for the worker.
  return [this, alive = std::weak_ptr<int>(alive_), handler](bool result) {
    if (alive.lock()) (this->*handler)(result);
  };
}

}  // namespace wizard
