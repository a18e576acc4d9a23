// Paints every page and small window of the wizard into PNG files, without a display:
//   ovelstra_render_pages <skin.zip> <output folder>
// The pages are put into the states the wizard shows, with the wizard's own texts;
// the configuration page also as a display of scale 2 shows it.
#include <cstdio>
#include <string>

#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/progress.h"
#include "toolkit/render.h"
#include "toolkit/skin_package.h"
#include "wizard/status_display.h"
#include "wizard/wizard_layout.h"

using engine::InstallStatus;

namespace {

using toolkit::WindowContent;

void SetText(WindowContent& content, const char* name, const std::string& text) {
  if (toolkit::Control* control = content.FindControl(name)) control->SetText(text);
}

void SetVisible(WindowContent& content, const char* name, bool visible) {
  if (toolkit::Control* control = content.FindControl(name)) control->SetVisible(visible);
}

void SelectPage(WindowContent& content, int index) {
  if (auto* tabs = dynamic_cast<toolkit::TabLayout*>(content.FindControl("wizard_setup_tab"))) {
    tabs->SelectItem(index);
  }
}

void ShowProgress(WindowContent& content, int value, const std::string& text) {
  if (auto* bar = dynamic_cast<toolkit::Progress*>(content.FindControl("slr_progress"))) bar->SetValue(value);
  SetText(content, "progress_tip", text);
}

struct Shot {
  const char* file;
  const char* layout;
  int height;  // 0: the layout's own
  void (*arrange)(WindowContent&);
  int scale = 1;  // device pixels per layout unit
};

void ShowConfiguration(WindowContent& content) { SetText(content, "edit_dir", "C:\\Program Files (x86)"); }

const Shot kShots[] = {
    {"configuration.png", "install.xml", wizard::kWindowHeight, ShowConfiguration},
    {"configuration@2x.png", "install.xml", wizard::kWindowHeight, ShowConfiguration, 2},
    {"configuration-path-area.png", "install.xml", wizard::kWindowHeight + wizard::kPathAreaHeight,
     [](WindowContent& c) {
       SetText(c, "edit_dir", "C:\\Program Files (x86)");
       SetVisible(c, "more_config_info", true);
       SetVisible(c, "btn_show_more", false);
       SetVisible(c, "btn_hide_more", true);
     }},
    {"progress-starting.png", "install.xml", wizard::kWindowHeight,
     [](WindowContent& c) {
       SelectPage(c, wizard::kProgressPage);
       SetVisible(c, "btn_close", false);
       SetVisible(c, "btn_min", false);
       SetText(c, "progress_tip", wizard::kInstallStartingText);
     }},
    {"progress.png", "install.xml", wizard::kWindowHeight,
     [](WindowContent& c) {
       SelectPage(c, wizard::kProgressPage);
       SetVisible(c, "btn_close", false);
       SetVisible(c, "btn_min", false);
       ShowProgress(c, 42, wizard::PercentText(42));
     }},
    {"progress-failed.png", "install.xml", wizard::kWindowHeight,
     [](WindowContent& c) {
       SelectPage(c, wizard::kProgressPage);
       SetVisible(c, "btn_close", false);
       SetVisible(c, "btn_min", false);
       ShowProgress(c, 37, *wizard::DisplayForStatus(InstallStatus::DownloadFailed).failureText);
     }},
    {"finish.png", "install.xml", wizard::kFinishPageHeight, [](WindowContent& c) { SelectPage(c, wizard::kFinishPage); }},
    {"exit-confirmation.png", "msgBox.xml", 0, [](WindowContent&) {}},
    {"path-warning.png", "pathmsgbox.xml", 0, [](WindowContent&) {}},
    {"licence-agreement.png", "eula.xml", 0, [](WindowContent&) {}},
    {"privacy-policy.png", "privacypolicy.xml", 0, [](WindowContent&) {}},
};

bool Render(const Shot& shot, const std::string& folder) {
  WindowContent content;
  const toolkit::BuildResult built = toolkit::BuildLayout(shot.layout, content);
  if (!built.ok) {
    std::fprintf(stderr, "%s: %s\n", shot.layout, built.error.c_str());
    return false;
  }
  toolkit::Size size = content.Attributes().size;
  if (shot.height) size.cy = shot.height;
  content.SetSize(size);
  shot.arrange(content);
  content.Relayout();
  return toolkit::RenderWindowToPng(content, folder + "/" + shot.file, shot.scale);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <skin.zip> <output folder>\n", argv[0]);
    return 2;
  }
  if (!toolkit::UseSkinPackageFile(argv[1])) {
    std::fprintf(stderr, "%s: not a skin package\n", argv[1]);
    return 1;
  }
  bool allWritten = true;
  for (const Shot& shot : kShots) allWritten = Render(shot, argv[2]) && allWritten;
  return allWritten ? 0 : 1;
}
