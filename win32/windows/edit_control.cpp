// The EDIT control: a GtkEntry laid over its rectangle of the parent, so that
// typing, selection, the clipboard and input methods are the desktop's own.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gdi_objects.h"
#include "window.h"

namespace win32::windows {
namespace {

// RGB(255, 128, 0) gives "#ff8000": seven characters and the terminator fill the buffer exactly.
std::string CssColour(COLORREF colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

// The entry fits any rectangle: no frame, no padding of its own, no minimum height.
void ApplyEditStyle(const WindowRef& edit) {
  // Loading replaces everything the provider held, so the sheet is built from both rule strings
  // each time; a new font keeps the colours, and new colours keep the font.
  std::string css = "entry { border: none; border-radius: 0; box-shadow: none; outline: none; padding: 0 2px; "
                    "min-height: 0; min-width: 0; background-image: none; " +
                    edit->colourRules + edit->fontRules + "}";
  gtk_css_provider_load_from_data(edit->css, css.c_str(), -1, nullptr);
}

// A height of -16 and a weight of 700 give a font-size of 16px and a font-weight of 700. Fields
// left at zero add no rule, and the entry keeps its theme's value.
std::string FontRules(const LOGFONTA& font) {
  std::string rules;
  if (font.lfFaceName[0] != '\0') rules += std::string("font-family: \"") + font.lfFaceName + "\"; ";
  // A negative height is the characters' height, a positive one the cell's; both become pixels.
  if (font.lfHeight != 0) rules += "font-size: " + std::to_string(std::abs(font.lfHeight)) + "px; ";
  if (font.lfWeight != FW_DONTCARE) rules += "font-weight: " + std::to_string(font.lfWeight) + "; ";
  if (font.lfItalic) rules += "font-style: italic; ";
  if (font.lfUnderline) rules += "text-decoration-line: underline; ";
  return rules;
}

void SendCommand(const WindowRef& edit, WORD code) {
  if (WindowRef parent = FindWindow(edit->parent)) {
    // The low word is the control's id and the high word the code: id 5 with EN_CHANGE, 0x0300,
    // arrives as 0x03000005. The edit's handle travels in lParam.
    CallProcedure(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(edit->id), code),
                  reinterpret_cast<LPARAM>(edit->handle));
  }
}

// GTK raises this for text set by the program as well as for typing, so WM_SETTEXT can also lead
// to EN_CHANGE.
void TextChanged(GtkEditable*, gpointer data) {
  if (WindowRef edit = FindWindow(static_cast<HWND>(data))) SendCommand(edit, EN_CHANGE);
}

void ConfigureEntry(const WindowRef& edit) {
  GtkEntry* entry = GTK_ENTRY(edit->entry);
  gtk_entry_set_has_frame(entry, FALSE);
  // An entry otherwise asks for room for many characters, which would make it wider than a narrow
  // rectangle.
  gtk_entry_set_width_chars(entry, 1);
  if (edit->style & ES_CENTER) gtk_entry_set_alignment(entry, 0.5f);
  // Comes after the centre case, so right alignment wins when both bits are set.
  if (edit->style & ES_RIGHT) gtk_entry_set_alignment(entry, 1.0f);
  if (edit->style & ES_PASSWORD) gtk_entry_set_visibility(entry, FALSE);
  if (edit->style & ES_READONLY) gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
  if (edit->style & ES_NUMBER) gtk_entry_set_input_purpose(entry, GTK_INPUT_PURPOSE_DIGITS);
  if (edit->style & WS_DISABLED) gtk_widget_set_sensitive(edit->entry, FALSE);
}

LRESULT SelectText(const WindowRef& edit, WPARAM start, LPARAM end) {
  // Going through the signed type turns a WPARAM with all bits set back into -1.
  auto first = static_cast<int>(static_cast<INT_PTR>(start));
  auto last = static_cast<int>(end);
  if (first == -1) {
    gint position = gtk_editable_get_position(GTK_EDITABLE(edit->entry));
    gtk_editable_select_region(GTK_EDITABLE(edit->entry), position, position);
  } else {
    // GTK takes a negative end as the end of the text, so 0 and -1 select everything, as on
    // Windows.
    gtk_editable_select_region(GTK_EDITABLE(edit->entry), first, last);
  }
  return 0;
}

LRESULT Selection(const WindowRef& edit, WPARAM start, LPARAM end) {
  gint first = 0;
  gint last = 0;
  if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(edit->entry), &first, &last)) {
    // Without a selection both ends are the caret's position.
    first = last = gtk_editable_get_position(GTK_EDITABLE(edit->entry));
  }
  if (start != 0) *reinterpret_cast<DWORD*>(start) = static_cast<DWORD>(first);
  if (end != 0) *reinterpret_cast<DWORD*>(end) = static_cast<DWORD>(last);
  // A selection from 2 to 5 returns 0x00050002. Each half has 16 bits, so larger positions are
  // complete only through the two pointers.
  return MAKELRESULT(first, last);
}

LRESULT SetFont(const WindowRef& edit, WPARAM font) {
  LOGFONTA description;
  edit->font = reinterpret_cast<HFONT>(font);
  // A null or stock font clears the rules, which returns the entry to its theme's font.
  edit->fontRules = FontOf(edit->font, &description) ? FontRules(description) : std::string();
  ApplyEditStyle(edit);
  return 0;
}

// Windows' limit for a single-line field that was given none.
constexpr int defaultLimit = 0x7FFFFFFE;

LRESULT LimitText(const WindowRef& edit, WPARAM limit) {
  // GTK holds limits up to 65535 and uses 0 for none, so 70000 is stored as 0 and CurrentLimit
  // then reports defaultLimit.
  gtk_entry_set_max_length(GTK_ENTRY(edit->entry), limit == 0 || limit > 65535 ? 0 : static_cast<gint>(limit));
  return 0;
}

LRESULT CurrentLimit(const WindowRef& edit) {
  gint limit = gtk_entry_get_max_length(GTK_ENTRY(edit->entry));
  return limit == 0 ? defaultLimit : limit;
}

}  // namespace

// The parent must be a top-level window whose widgets are built, because the entry goes into its
// layer. The entry stays hidden here; CreateWindowExA shows it if the style asks for that.
WindowRef CreateEdit(const CREATESTRUCTA& create, const WindowRef& parent) {
  WindowRef edit = NewWindow(create, FindClass("EDIT"));
  edit->parent = parent->handle;
  // For a child window the menu argument carries the control's id.
  edit->id = reinterpret_cast<LONG_PTR>(create.hMenu);
  parent->children.push_back(edit->handle);
  edit->entry = gtk_entry_new();
  // The edit keeps this reference beside the style context's own, and DestroyWidgets releases it.
  edit->css = gtk_css_provider_new();
  gtk_style_context_add_provider(gtk_widget_get_style_context(edit->entry), GTK_STYLE_PROVIDER(edit->css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  ConfigureEntry(edit);
  gtk_entry_set_text(GTK_ENTRY(edit->entry), edit->text.c_str());
  gtk_fixed_put(GTK_FIXED(parent->layer), edit->entry, edit->rect.left, edit->rect.top);
  // A rectangle may be 0 wide or high, so the request is raised to at least 1.
  gtk_widget_set_size_request(edit->entry, std::max<LONG>(edit->Width(), 1), std::max<LONG>(edit->Height(), 1));
  // Connected after the first text is set, so the parent gets no EN_CHANGE for an edit that is
  // still being created.
  g_signal_connect(edit->entry, "changed", G_CALLBACK(TextChanged), edit->handle);
  return edit;
}

// Lends the parent a temporary DC with WM_CTLCOLOREDIT and reads back what it left there. The
// returned brush gives the background, or the DC's background colour does if that brush is missing
// or stock. A parent that leaves the message to DefWindowProcA gets black on white.
void AskEditColours(const WindowRef& edit) {
  WindowRef parent = FindWindow(edit->parent);
  if (parent == nullptr) return;
  HDC dc = CreateCompatibleDC(nullptr);
  auto brush = reinterpret_cast<HBRUSH>(
      CallProcedure(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit->handle)));
  COLORREF background = RGB(255, 255, 255);
  if (!BrushColour(brush, &background)) background = GdiObjectAs<DeviceContext>(dc)->backgroundColour;
  edit->colourRules = "color: " + CssColour(TextColourOf(dc)) + "; background-color: " + CssColour(background) + "; ";
  DeleteDC(dc);
  // The parent's procedure may have destroyed the edit during the message, and its style provider
  // with it.
  if (edit->alive) ApplyEditStyle(edit);
}

// The entry holds the current text, so the text messages are answered from it and not from the
// window's text field, which only supplied the first value. Without an entry, the default
// procedure answers.
LRESULT CALLBACK EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRef edit = FindWindow(hwnd);
  if (edit == nullptr || edit->entry == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  GtkEntry* entry = GTK_ENTRY(edit->entry);
  switch (message) {
    case WM_SETTEXT:
      gtk_entry_set_text(entry, lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "");
      return TRUE;
    case WM_GETTEXT: return CopyTextOut(gtk_entry_get_text(entry), wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(std::strlen(gtk_entry_get_text(entry)));
    case WM_SETFONT: return SetFont(edit, wParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(edit->font);
    case WM_SETFOCUS: SendCommand(edit, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: SendCommand(edit, EN_KILLFOCUS); return 0;
    case EM_SETSEL: return SelectText(edit, wParam, lParam);
    case EM_GETSEL: return Selection(edit, wParam, lParam);
    case EM_LIMITTEXT: return LimitText(edit, wParam);
    case EM_GETLIMITTEXT: return CurrentLimit(edit);
    case EM_SETREADONLY: gtk_editable_set_editable(GTK_EDITABLE(entry), wParam == 0); return TRUE;
    // WM_NCCREATE comes this way too, and the default's TRUE lets the creation go on.
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win32::windows
