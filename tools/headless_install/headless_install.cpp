// Runs one installation without a window and prints what the wizard would show:
// each status code and each new progress value. The argument is the chosen
// directory as a Windows path; the product goes into its "\Ovelstra" folder.
#include <cstdio>
#include <string>

#include "engine/install.h"
#include "product/chosen_directory.h"
#include "product/product_constants.h"
#include "winapi.h"
#include "wizard/system_steps.h"

using engine::Install;
using engine::InstallStatus;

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
  install.SetStatusCallback([](InstallStatus status) {
    std::printf("status %d\n", static_cast<int>(status));
    std::fflush(stdout);
  });
  wizard::WireSystemSteps(install);

  const bool succeeded = install.Run(productDirectory);
  std::printf("install run %s\n", succeeded ? "succeeded" : "failed");
  return succeeded ? 0 : 1;
}
