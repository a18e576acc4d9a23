// A test suite that shares one start of the local services; every test begins
// with the default behaviour and chooses its own.
#pragma once

#include <gtest/gtest.h>

#include "support/local_services.h"

class SharedServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { services_ = new testing_support::LocalServices; }
  static void TearDownTestSuite() {
    delete services_;
    services_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(services_->ready());
    services_->SetBehaviour("{}");
  }

  static inline testing_support::LocalServices* services_ = nullptr;
};
