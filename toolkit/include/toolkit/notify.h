// Notifications: what controls tell their window ("click", "tabselect", ...).
#pragma once

#include <optional>
#include <string>

#include "winapi.h"

namespace toolkit {

class Control;

struct Notification {
  std::string type;           // "click", "tabselect", "textchanged"
  Control* sender = nullptr;  // the control that raised it
  WPARAM wParam = 0;          // "tabselect": the new page index
  LPARAM lParam = 0;          // "tabselect": the page index before
};

// Receives the notifications of the windows it is registered with.
class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(const Notification& notification) = 0;
};

// The side of a window that its controls' notifications are pumped into; a
// window derives from it and from INotifyUI, which does the handling.
class CNotifyPump {
 public:
  virtual ~CNotifyPump() = default;
};

// Sees a window's key messages before its controls; a value swallows the message
// with that result.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual std::optional<LRESULT> MessageFilter(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Asked by the layout builder for an element name it does not know.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  // A new control for `className`, owned by the layout from then on, or null.
  virtual Control* CreateControl(const std::string& className) = 0;
};

}  // namespace toolkit
