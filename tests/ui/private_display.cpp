// Gives the window tests a display: the one in DISPLAY, else an Xvfb of their own
// for the length of the test program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class PrivateDisplay : public testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY")) return;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    server_ = fork();
    if (server_ == 0) {
      close(ends[0]);
      const std::string fd = std::to_string(ends[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    // Kept open: Xvfb writes its number again whenever the server resets.
    readEnd_ = ends[0];
    char number[16] = {};
    ASSERT_GT(read(readEnd_, number, sizeof number - 1), 0) << "Xvfb did not start";
    setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);
  }

  void TearDown() override {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    close(readEnd_);
  }

 private:
  pid_t server_ = -1;
  int readEnd_ = -1;
};

const testing::Environment* const kDisplay = testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
