// The application object widgets and queued signals need, made once for the
// whole test program before the first test runs.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EntornoQt : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char nombre_[16] = "datos_test";
  char* argv_[2] = {nombre_, nullptr};
  std::unique_ptr<QApplication> app_;
};

const auto* const kEntorno = ::testing::AddGlobalTestEnvironment(new EntornoQt);

}  // namespace
