// Renders every window and page of a skin package into PNG files, without a
// display: render_skin_pictures <skin.zip> <output folder>.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/progress.h"
#include "toolkit/render.h"
#include "toolkit/skin_package.h"

namespace {

// One row of the table that drives the program: main builds the layout into new content, gives it
// the size, lets the row's function put the controls into the wanted state, then paints the result
// to the file. A row without a function is painted as built.
struct Picture {
  const char* file;
  const char* layout;
  toolkit::Size size;  // 0 x 0: the layout's own size
  std::function<void(toolkit::WindowContent&)> prepare;
};

void Show(toolkit::WindowContent& content, const char* name, bool visible) {
  if (toolkit::Control* control = content.FindControl(name)) control->SetVisible(visible);
}

// Does nothing when the layout has no such control or it is not a TabLayout, so the picture then
// shows the page the layout starts on.
void SelectPage(toolkit::WindowContent& content, int page) {
  if (auto* tab = dynamic_cast<toolkit::TabLayout*>(content.FindControl("wizard_setup_tab"))) tab->SelectItem(page);
}

// The wizard's states as the installer shows them; the main window's come
// first, as the small windows replace shared font 0 when they are built.
std::vector<Picture> Pictures() {
  return {
      {"configuration.png", "install.xml", {656, 415},
       [](toolkit::WindowContent& c) { c.FindControl("edit_dir")->SetText("C:\\Program Files (x86)"); }},
      {"configuration-path.png", "install.xml", {656, 475},
       [](toolkit::WindowContent& c) {
         c.FindControl("edit_dir")->SetText("C:\\Program Files (x86)");
         Show(c, "btn_show_more", false);
         Show(c, "btn_hide_more", true);
       }},
      {"progress.png", "install.xml", {656, 415},
       [](toolkit::WindowContent& c) {
         SelectPage(c, 1);
         Show(c, "btn_min", false);
         Show(c, "btn_close", false);
         // The bar and its tip are set separately, so a new value has to go into both lines; the
         // bar clamps to 0..100.
         dynamic_cast<toolkit::Progress*>(c.FindControl("slr_progress"))->SetValue(42);
         c.FindControl("progress_tip")->SetText("42%");
       }},
      {"finish.png", "install.xml", {656, 339}, [](toolkit::WindowContent& c) { SelectPage(c, 2); }},
      {"exit-confirmation.png", "msgBox.xml", {}, nullptr},
      {"path-warning.png", "pathmsgbox.xml", {}, nullptr},
      {"licence-agreement.png", "eula.xml", {}, nullptr},
      {"privacy-policy.png", "privacypolicy.xml", {}, nullptr},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <skin.zip> <output folder>\n", argv[0]);
    return 2;
  }
  // Binary mode keeps the archive's bytes unchanged. A file that cannot be opened yields no bytes
  // and so ends in the same message as a file that is not a ZIP.
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<std::uint8_t> package((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!toolkit::UseSkinPackage(std::move(package))) {
    std::fprintf(stderr, "%s: not a ZIP archive\n", argv[1]);
    return 1;
  }
  for (const Picture& picture : Pictures()) {
    // New content for each picture keeps control states and window fonts from carrying over;
    // shared fonts do carry over.
    toolkit::WindowContent content;
    toolkit::BuildResult built = toolkit::BuildLayout(picture.layout, content);
    if (!built.ok) {
      std::fprintf(stderr, "%s\n", built.error.c_str());
      return 1;
    }
    // Only the width decides: {656, 475} is used as given, while {} has width 0 and takes the size
    // from the layout's Window attributes.
    content.SetSize(picture.size.cx > 0 ? picture.size : content.Attributes().size);
    if (picture.prepare) picture.prepare(content);
    std::string path = std::string(argv[2]) + "/" + picture.file;
    // At the default scale of 1, a 656 x 415 layout gives a PNG of 656 x 415 pixels. The first
    // failure ends the run, leaving the earlier pictures in place.
    if (!toolkit::RenderWindowToPng(content, path)) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
