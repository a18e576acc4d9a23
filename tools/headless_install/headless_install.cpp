// Runs one installation without a window and prints what the wizard would show:
// each status code and each new progress value. The argument is the chosen
// directory as a Windows path; the product goes into its "\Ovelstra" folder.
#include <cstdio>
#include <string>

#include "chosen_directory.h"
#include "install.h"
#include "process_control.h"
#include "product_constants.h"
#include "registration.h"
#include "shortcut.h"
#include "winapi.h"

namespace {

Install::SystemSteps SystemSteps() {
  Install::SystemSteps steps;
  steps.stopRunningProduct = [](const std::string& name) { system_integration::StopRunningProduct(name.c_str()); };
  steps.createDesktopShortcut = [](const std::string& target, const std::string& name, int iconIndex) {
    system_integration::CreateDesktopShortcut(target.c_str(), name.c_str(), iconIndex);
  };
  steps.registerInstallation = [] { system_integration::RegisterInstallation(); };
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <chosen directory, e.g. C:\\Apps>\n", argv[0]);
    return 2;
  }
  product::chosenDirectory = argv[1];
  const std::string productDirectory = product::chosenDirectory + product::kProductFolderSuffix;
  // The wizard makes the product folder before the run starts.
  CreateDirectoryA(productDirectory.c_str(), nullptr);

  Install& install = Install::Instance();
  int lastProgress = -1;
  install.SetProgressCallback([&lastProgress](int value, const std::string&) {
    if (value == lastProgress) return;
    lastProgress = value;
    std::printf("progress %d\n", value);
    std::fflush(stdout);
  });
  install.SetStatusCallback([](int code) {
    std::printf("status %d\n", code);
    std::fflush(stdout);
  });
  install.SetSystemSteps(SystemSteps());

  const bool succeeded = install.Run(productDirectory);
  std::printf("install run %s\n", succeeded ? "succeeded" : "failed");
  return succeeded ? 0 : 1;
}
