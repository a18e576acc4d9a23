// Lays a window of the real skin out off-screen, as the toolkit lays it out on
// screen, and tells where its controls are; optionally paints it, with texts,
// progress values and tab pages set, as the reference a screenshot is held to.
//
// e2e_layout_probe <skin.zip> <layout> <width> <height> [--page <tab> <index>]...
//     [--visible <control> 0|1]... [--text <control> <text>]...
//     [--progress <control> <value>]... [--png <file>] [--scale <device pixels per unit>]
//     [<control>]...
// prints "<control> <left> <top> <right> <bottom>" for each control named last.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/progress.h"
#include "toolkit/render.h"
#include "toolkit/skin_package.h"
#include "toolkit/window_content.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "e2e_layout_probe: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Fail("usage: <skin.zip> <layout> <width> <height> [options] [<control>]...");
  if (!toolkit::UseSkinPackageFile(argv[1])) return Fail(std::string("not a skin package: ") + argv[1]);
  toolkit::WindowContent content;
  const toolkit::BuildResult built = toolkit::BuildLayout(argv[2], content);
  if (!built.ok) return Fail("cannot build " + std::string(argv[2]) + ": " + built.error);
  content.SetSize({std::atoi(argv[3]), std::atoi(argv[4])});

  std::string png;
  double scale = 1;
  std::vector<std::string> names;
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    const bool takesTwo =
        option == "--page" || option == "--visible" || option == "--text" || option == "--progress";
    if (takesTwo && i + 2 >= argc) return Fail(option + " needs two arguments");
    toolkit::Control* control = takesTwo ? content.FindControl(argv[i + 1]) : nullptr;
    if (takesTwo && !control) return Fail(std::string("no control ") + argv[i + 1]);
    if (option == "--page") {
      auto* tab = dynamic_cast<toolkit::TabLayout*>(control);
      if (!tab || !tab->SelectItem(std::atoi(argv[i + 2]))) return Fail(std::string("no page of ") + argv[i + 1]);
    } else if (option == "--visible") {
      control->SetVisible(std::string(argv[i + 2]) == "1");
    } else if (option == "--text") {
      control->SetText(argv[i + 2]);
    } else if (option == "--progress") {
      auto* progress = dynamic_cast<toolkit::Progress*>(control);
      if (!progress) return Fail(std::string("not a progress bar: ") + argv[i + 1]);
      progress->SetValue(std::atoi(argv[i + 2]));
    } else if (option == "--png" && i + 1 < argc) {
      png = argv[++i];
      continue;
    } else if (option == "--scale" && i + 1 < argc) {
      scale = std::atof(argv[++i]);
      continue;
    } else {
      names.push_back(option);
      continue;
    }
    i += 2;
  }
  content.Relayout();
  for (const std::string& name : names) {
    const toolkit::Control* control = content.FindControl(name);
    if (!control) return Fail("no control " + name);
    const toolkit::Rect& pos = control->GetPos();
    std::printf("%s %d %d %d %d\n", name.c_str(), pos.left, pos.top, pos.right, pos.bottom);
  }
  if (!png.empty() && !toolkit::RenderWindowToPng(content, png, scale)) return Fail("cannot write " + png);
  return 0;
}
