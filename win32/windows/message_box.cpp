/*
 * Shows a message box as a GTK dialog and returns the id of the button pressed. Two nibbles of the
 * type are read apart: one picks the icon, the other the buttons and the answer for a box closed
 * without one. The button ids are given to GTK as its response ids, so what RunModal returns is
 * already the caller's answer.
 */
#include <cstdio>

#include "window.h"

namespace win32::windows {
namespace {

GtkMessageType MessageType(UINT type) {
  // MB_ICONHAND | MB_YESNO is 0x14: masked with 0xF0 it leaves 0x10, the error icon, and the
  // button bits play no part.
  switch (type & 0xF0) {
    case MB_ICONHAND: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONEXCLAMATION: return GTK_MESSAGE_WARNING;
    case MB_ICONASTERISK: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

void AddButtons(GtkWidget* dialog, UINT type) {
  GtkDialog* box = GTK_DIALOG(dialog);
  switch (type & 0x0F) {
    case MB_OKCANCEL:
      gtk_dialog_add_buttons(box, "OK", IDOK, "Cancel", IDCANCEL, nullptr);
      break;
    case MB_YESNOCANCEL:
      gtk_dialog_add_buttons(box, "Yes", IDYES, "No", IDNO, "Cancel", IDCANCEL, nullptr);
      break;
    case MB_YESNO:
      gtk_dialog_add_buttons(box, "Yes", IDYES, "No", IDNO, nullptr);
      break;
    default:
      gtk_dialog_add_buttons(box, "OK", IDOK, nullptr);
      break;
  }
}

// Closing the box by its window answers as Windows does: OK for a box with
// only OK, No for Yes/No, Cancel otherwise.
int ClosedAnswer(UINT type) {
  switch (type & 0x0F) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
  }
}

}  // namespace

}  // namespace win32::windows

using namespace win32::windows;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const char* caption = lpCaption != nullptr ? lpCaption : "Error";
  const char* text = lpText != nullptr ? lpText : "";
  // Without GTK the text still reaches stderr, and 0 matches no button id.
  if (!GtkReady()) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return 0;
  }
  // The text goes through "%s" because GTK reads this argument as a printf format; a percent sign
  // in the text would otherwise be taken as a directive.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, MessageType(uType),
                                             GTK_BUTTONS_NONE, "%s", text);
  gtk_window_set_title(GTK_WINDOW(dialog), caption);
  AddButtons(dialog, uType);
  if (uType & (MB_TOPMOST | MB_SYSTEMMODAL)) gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  int response = RunModal(dialog, hWnd);
  gtk_widget_destroy(dialog);
  // GTK's own responses are negative: a Yes/No box closed by its window gives
  // GTK_RESPONSE_DELETE_EVENT (-4), which becomes IDNO.
  return response > 0 ? response : ClosedAnswer(uType);
}
