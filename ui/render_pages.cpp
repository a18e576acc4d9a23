// Paints every page and small window of the wizard into PNG files, without a display:
//   ovelstra_render_pages <skin.zip> <output folder> [<folder for the pictures without texts>]
// The pages are put into the states the wizard shows, with the wizard's own texts;
// the configuration page also as a display of scale 2 shows it. Beside each picture
// `<name>.json` lists the controls that show a text: class, name, rectangle, the part of it
// that can be seen, and the text. The pictures without texts are the same pages with every
// text emptied, so that comparing the two finds each text's ink.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/progress.h"
#include "toolkit/render.h"
#include "toolkit/skin_package.h"
#include "wizard/status_display.h"
#include "wizard/wizard_control_names.h"
#include "wizard/wizard_layout.h"

using engine::InstallStatus;

namespace {

using toolkit::WindowContent;

using toolkit::Control;
using toolkit::Rect;

// A name the layout does not have is passed over silently, so after a control is renamed the
// picture simply keeps the layout's own text.
void SetText(WindowContent& content, const char* name, const std::string& text) {
  if (toolkit::Control* control = content.FindControl(name)) control->SetText(text);
}

void SetVisible(WindowContent& content, const char* name, bool visible) {
  if (toolkit::Control* control = content.FindControl(name)) control->SetVisible(visible);
}

void SelectPage(WindowContent& content, int index) {
  // The cast gives null both for a missing control and for one that is not a TabLayout; the
  // layout's own page then stays selected.
  if (auto* tabs = dynamic_cast<toolkit::TabLayout*>(content.FindControl(wizard::kPagesControl.name))) {
    tabs->SelectItem(index);
  }
}

// Bar and tip are set independently, so they need not agree: the failed page keeps the bar at 37
// while the tip holds the failure text.
void ShowProgress(WindowContent& content, int value, const std::string& text) {
  if (auto* bar = dynamic_cast<toolkit::Progress*>(content.FindControl(wizard::kProgressBar.name))) {
    bar->SetValue(value);
  }
  SetText(content, wizard::kProgressTip.name, text);
}

// One picture: the layout to build, the window height and the state to put it in. `scale` comes
// last with a default, so a table row may leave it out.
struct Shot {
  const char* file;
  const char* layout;
  int height;  // 0: the layout's own
  // A plain function pointer, so the lambdas in the table can capture nothing. It runs after the
  // window has its size and before Relayout.
  void (*arrange)(WindowContent&);
  int scale = 1;  // device pixels per layout unit
};

void ShowConfiguration(WindowContent& content) {
  SetText(content, wizard::kDirectoryField.name, "C:\\Program Files (x86)");
}

// File names must differ before their last dot as well, because the JSON file is named after that
// part.
const Shot kShots[] = {
    {"configuration.png", wizard::kWizardLayoutFile, wizard::kWindowHeight, ShowConfiguration},
    {"configuration@2x.png", wizard::kWizardLayoutFile, wizard::kWindowHeight, ShowConfiguration, 2},
    {"configuration-path-area.png", wizard::kWizardLayoutFile, wizard::kWindowHeight + wizard::kPathAreaHeight,
     [](WindowContent& c) {
       SetText(c, wizard::kDirectoryField.name, "C:\\Program Files (x86)");
       // The area and its two buttons change together, as the page shows either the button that
       // opens the area or the one that closes it. The row's height includes kPathAreaHeight to
       // make room for it.
       SetVisible(c, wizard::kPathArea.name, true);
       SetVisible(c, wizard::kShowPathAreaButton.name, false);
       SetVisible(c, wizard::kHidePathAreaButton.name, true);
     }},
    {"progress-starting.png", wizard::kWizardLayoutFile, wizard::kWindowHeight,
     [](WindowContent& c) {
       SelectPage(c, wizard::kProgressPage);
       SetVisible(c, wizard::kCloseButton.name, false);
       SetVisible(c, wizard::kMinimizeButton.name, false);
       SetText(c, wizard::kProgressTip.name, wizard::kInstallStartingText);
     }},
    {"progress.png", wizard::kWizardLayoutFile, wizard::kWindowHeight,
     [](WindowContent& c) {
       SelectPage(c, wizard::kProgressPage);
       SetVisible(c, wizard::kCloseButton.name, false);
       SetVisible(c, wizard::kMinimizeButton.name, false);
       ShowProgress(c, 42, wizard::PercentText(42));
     }},
    {"progress-failed.png", wizard::kWizardLayoutFile, wizard::kWindowHeight,
     [](WindowContent& c) {
       SelectPage(c, wizard::kProgressPage);
       SetVisible(c, wizard::kCloseButton.name, false);
       SetVisible(c, wizard::kMinimizeButton.name, false);
       // The dereference needs a status that carries a failure text. The temporary StatusDisplay
       // lives until the whole call ends, so the text stays valid while it is used.
       ShowProgress(c, 37, *wizard::DisplayForStatus(InstallStatus::DownloadFailed).failureText);
     }},
    {"finish.png", wizard::kWizardLayoutFile, wizard::kFinishPageHeight,
     [](WindowContent& c) { SelectPage(c, wizard::kFinishPage); }},
    {"exit-confirmation.png", wizard::kExitConfirmationLayoutFile, 0, [](WindowContent&) {}},
    {"path-warning.png", wizard::kPathWarningLayoutFile, 0, [](WindowContent&) {}},
    {"licence-agreement.png", wizard::kLicenceLayoutFile, 0, [](WindowContent&) {}},
    {"privacy-policy.png", wizard::kPrivacyPolicyLayoutFile, 0, [](WindowContent&) {}},
};

// Walks the tree breadth first, with `found` serving as both queue and result: a root holding A
// and B, where A holds A1, gives root, A, B, A1. Parents thus precede their children.
std::vector<Control*> AllControls(Control* root) {
  std::vector<Control*> found{root};
  // Goes by index because push_back may move the vector's storage, which would invalidate
  // iterators.
  for (std::size_t next = 0; next < found.size(); ++next) {
    if (auto* container = dynamic_cast<toolkit::Container*>(found[next])) {
      for (std::size_t i = 0; i < container->Count(); ++i) found.push_back(container->ChildAt(i));
    }
  }
  return found;
}

// What painting can show of `control`: its rectangle cut by every ancestor's and the window's.
Rect SeenPart(const Control& control, const toolkit::Size& window) {
  // The rectangle only ever shrinks. A control wholly outside an ancestor comes out inverted:
  // 10..20 cut by 30..50 gives left 30 and right 20, which a reader of the JSON must take as
  // nothing seen.
  Rect seen = control.GetPos();
  auto cut = [&seen](const Rect& by) {
    seen = Rect{std::max(seen.left, by.left), std::max(seen.top, by.top), std::min(seen.right, by.right),
                std::min(seen.bottom, by.bottom)};
  };
  for (const Control* ancestor = control.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    cut(ancestor->GetPos());
  }
  cut(Rect{0, 0, window.cx, window.cy});
  return seen;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Writes the four edges, left, top, right, bottom, not a width and height.
std::string JsonRect(const Rect& rect) {
  return "[" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
         ", " + std::to_string(rect.bottom) + "]";
}

// The controls that can be seen with a text, one a line, in layout units.
bool WriteTextControls(const WindowContent& content, const std::vector<Control*>& controls, int scale,
                       const std::string& path) {
  const toolkit::Size size = content.GetSize();
  std::ofstream out(path, std::ios::binary);
  out << "{\"size\": [" << size.cx << ", " << size.cy << "], \"scale\": " << scale << ", \"controls\": [";
  // Written before each entry, not after it, so no comma trails the last one and an empty list is
  // still valid JSON.
  const char* separator = "\n";
  for (const Control* control : controls) {
    if (control->GetText().empty() || !control->CanBeSeen()) continue;
    out << separator << "{\"class\": " << JsonString(std::string(control->ClassName()))
        << ", \"name\": " << JsonString(control->GetName()) << ", \"rect\": " << JsonRect(control->GetPos())
        << ", \"seen\": " << JsonRect(SeenPart(*control, size)) << ", \"text\": " << JsonString(control->GetText())
        << "}";
    separator = ",\n";
  }
  out << "\n]}\n";
  // Flushing first brings out write errors that buffering would hide. A file that could not be
  // opened is reported here too, since the stream stays failed.
  return static_cast<bool>(out.flush());
}

std::string Stem(const std::string& file) { return file.substr(0, file.rfind('.')); }

// The same page with every text emptied: what differs from the page as shown is the texts' ink.
bool RenderWithoutTexts(WindowContent& content, const std::vector<Control*>& controls, const std::string& path,
                        int scale) {
  // The texts are lost for good, so this must come after the normal picture and the JSON have been
  // written.
  for (Control* control : controls) control->SetText("");
  return toolkit::RenderWindowToPng(content, path, scale);
}

// Makes one shot from a fresh WindowContent, so neither the arranged state nor the emptied texts
// reach the next one. Returns false at the first step that fails.
bool Render(const Shot& shot, const std::string& folder, const std::string& withoutTextsFolder) {
  WindowContent content;
  const toolkit::BuildResult built = toolkit::BuildLayout(shot.layout, content);
  if (!built.ok) {
    std::fprintf(stderr, "%s: %s\n", shot.layout, built.error.c_str());
    return false;
  }
  toolkit::Size size = content.Attributes().size;
  // Only the height is replaced; the width is always the layout's.
  if (shot.height) size.cy = shot.height;
  content.SetSize(size);
  shot.arrange(content);
  // Size, page and visibility have just changed, so positions are computed anew before the picture
  // is painted and GetPos is read for the JSON.
  content.Relayout();
  const std::vector<Control*> controls = AllControls(content.Root());
  if (!toolkit::RenderWindowToPng(content, folder + "/" + shot.file, shot.scale) ||
      !WriteTextControls(content, controls, shot.scale, folder + "/" + Stem(shot.file) + ".json")) {
    return false;
  }
  // An empty folder name means the third argument was not given, which counts as success.
  return withoutTextsFolder.empty() ||
         RenderWithoutTexts(content, controls, withoutTextsFolder + "/" + shot.file, shot.scale);
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 for an unusable package or a failed shot, and 0 when
// all is written.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <skin.zip> <output folder> [<folder for the pictures without texts>]\n",
                 argv[0]);
    return 2;
  }
  if (!toolkit::UseSkinPackageFile(argv[1])) {
    std::fprintf(stderr, "%s: not a skin package\n", argv[1]);
    return 1;
  }
  bool allWritten = true;
  const std::string withoutTextsFolder = argc == 4 ? argv[3] : "";
  // Render stands to the left of &&, so one failed shot does not keep the later ones from being
  // painted.
  for (const Shot& shot : kShots) allWritten = Render(shot, argv[2], withoutTextsFolder) && allWritten;
  return allWritten ? 0 : 1;
}
