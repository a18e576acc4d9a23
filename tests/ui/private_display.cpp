// Gives the window tests a display: the one in DISPLAY, else an Xvfb of their own
// for the length of the test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "private_xvfb.h"

namespace {

class PrivateDisplay : public testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY")) return;
    xvfb_ = std::make_unique<testing_support::PrivateXvfb>();
    ASSERT_TRUE(xvfb_->ready()) << "Xvfb did not start";
  }
  void TearDown() override { xvfb_.reset(); }

 private:
  std::unique_ptr<testing_support::PrivateXvfb> xvfb_;
};

const testing::Environment* const kDisplay = testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
