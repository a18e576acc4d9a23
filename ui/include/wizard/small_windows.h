// The installer's four small windows: the exit confirmation, the path warning and
// the two document windows. Modeless, without an owner, one instance per kind; the
// native window is made on the first showing and afterwards only hidden and shown.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "toolkit/window_impl_base.h"

namespace wizard {

using ResultCallback = std::function<void(bool)>;

enum class SmallWindowKind { ExitConfirmation, PathWarning, Licence, PrivacyPolicy };

// What sets one kind apart from the others.
struct SmallWindowTraits {
  const char* title;
  const char* className;
  const char* layoutFile;
  DWORD extendedStyle;
  bool anyClickHides;  // the path warning: every button only takes it away
};

class SmallWindow : public toolkit::WindowImplBase {
 public:
  explicit SmallWindow(SmallWindowKind kind);

  // On the first showing creates the native window and centres it; then takes the
  // result callback (replacing the one before) and shows the window.
  void Open(ResultCallback resultCallback = {});
  // Takes the window off the screen without an answer; the next opening shows it unchanged.
  void Hide();

 protected:
  LPCSTR GetWindowClassName() const override { return traits_.className; }
  std::string GetLayoutFile() const override { return traits_.layoutFile; }
  std::string GetSkinFolder() const override { return ""; }
  toolkit::ResourceKind GetResourceKind() const override { return toolkit::ResourceKind::kLoadedPackage; }
  void InitWindow() override;
  std::optional<LRESULT> ResponseDefaultKeyEvent(WPARAM key) override;
  std::optional<LRESULT> HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Notify(const toolkit::Notification& notification) override;

 private:
  void HandleClick(const std::string& senderName);
  void Answer(bool result);

  const SmallWindowTraits& traits_;
  ResultCallback resultCallback_;
};

// The one instance of each kind, made on first use and destroyed at process exit.
SmallWindow& TheSmallWindow(SmallWindowKind kind);

}  // namespace wizard
