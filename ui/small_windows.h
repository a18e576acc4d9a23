// The installer's four small windows: the exit confirmation, the path warning and
// the two document windows. Modeless, without an owner, one instance per class;
// the native window is made on the first showing and afterwards only hidden and shown.
#pragma once

#include <functional>
#include <string>

#include "toolkit/window_impl_base.h"

namespace wizard {

using ResultCallback = std::function<void(bool)>;

class SmallWindow : public toolkit::WindowImplBase {
 public:
  // On the first showing creates the native window and centres it; then takes the
  // result callback (replacing the one before) and shows the window.
  void Open(ResultCallback resultCallback = {});

 protected:
  SmallWindow(const char* title, DWORD extendedStyle);

  void Hide();
  void Answer(bool result);

  std::string GetSkinFolder() const override { return ""; }
  toolkit::ResourceKind GetResourceKind() const override { return toolkit::ResourceKind::kLoadedPackage; }
  void InitWindow() override;
  LRESULT ResponseDefaultKeyEvent(WPARAM key) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Notify(const toolkit::Notification& notification) override;
  virtual void HandleClick(const std::string& senderName);

 private:
  const char* const title_;
  const DWORD extendedStyle_;
  ResultCallback resultCallback_;
};

class SmartMessageBox : public SmallWindow {
 public:
  SmartMessageBox();

 protected:
  LPCSTR GetWindowClassName() const override { return "SMART_MESSAGE_BOX"; }
  std::string GetLayoutFile() const override { return "msgBox.xml"; }
};

class PathMessageBox : public SmallWindow {
 public:
  PathMessageBox();

 protected:
  LPCSTR GetWindowClassName() const override { return "PATH_MESSAGE_BOX"; }
  std::string GetLayoutFile() const override { return "pathmsgbox.xml"; }
  void HandleClick(const std::string& senderName) override;
};

class eulaTxt : public SmallWindow {
 public:
  eulaTxt();

 protected:
  LPCSTR GetWindowClassName() const override { return "EULA_TXT"; }
  std::string GetLayoutFile() const override { return "eula.xml"; }
};

class privacypolicyTxt : public SmallWindow {
 public:
  privacypolicyTxt();

 protected:
  LPCSTR GetWindowClassName() const override { return "PRIVACY_POLICY_TXT"; }
  std::string GetLayoutFile() const override { return "privacypolicy.xml"; }
};

// The one instance of each, made on first use and destroyed at process exit.
SmartMessageBox& TheSmartMessageBox();
PathMessageBox& ThePathMessageBox();
eulaTxt& TheEulaTxt();
privacypolicyTxt& ThePrivacypolicyTxt();

}  // namespace wizard
