// Every picture test runs on its own X server.
#include <gtest/gtest.h>

#include <memory>

#include "devkit/x_server/x_server.h"

namespace {

// Keeps one PrivateXServer for the whole run. SetUp fails if it is not running, and TearDown
// destroys it.
class XServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<PrivateXServer>();
    ASSERT_TRUE(server_->running()) << "Xvfb did not start";
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<PrivateXServer> server_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

}  // namespace
