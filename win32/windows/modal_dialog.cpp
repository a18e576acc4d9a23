/*
 * Runs a nested message loop until a GTK dialog is answered. The response signal writes into a
 * ModalState on RunModal's stack, and the null message it posts makes GetMessageA return so that
 * the loop sees the answer. Other windows keep getting their messages meanwhile.
 */
#include "window.h"

namespace win32::windows {
namespace {

struct ModalState {
  bool answered = false;
  int response = GTK_RESPONSE_NONE;
};

void Answered(GtkDialog*, int response, gpointer data) {
  auto* state = static_cast<ModalState*>(data);
  state->answered = true;
  state->response = response;
  PostMessageA(nullptr, WM_NULL, 0, 0);  // wakes the loop below
}

}  // namespace

// The owner is disabled meanwhile, as Windows does for its modal boxes.
int RunModal(GtkWidget* dialog, HWND owner) {
  WindowRef ownerWindow = owner != nullptr ? FindWindow(GetAncestor(owner, GA_ROOT)) : nullptr;
  if (ownerWindow != nullptr) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(ownerWindow->toplevel));
  // EnableWindow tells whether the window was already disabled; such an owner must not be enabled
  // at the end.
  BOOL ownerWasDisabled = ownerWindow != nullptr ? EnableWindow(ownerWindow->handle, FALSE) : TRUE;
  ModalState state;
  gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(Answered), &state);
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  MSG message;
  while (!state.answered) {
    if (!GetMessageA(&message, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The handler points at the local state and the dialog outlives this call, so it has to go
  // before the return.
  g_signal_handler_disconnect(dialog, handler);
  // Messages dispatched in the loop may have destroyed the owner, hence the second look at alive.
  if (ownerWindow != nullptr && ownerWindow->alive && !ownerWasDisabled) EnableWindow(ownerWindow->handle, TRUE);
  return state.response;
}

}  // namespace win32::windows
