#include <gtest/gtest.h>

#include "platform/harness.h"

namespace {
using pc::harness::Harness;
TEST(runtime_errorTest, Placeholder) {
  Harness h;
  EXPECT_FALSE(h.Running());
}
}  // namespace
