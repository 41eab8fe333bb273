#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests capture log lines; keep the console quiet unless asked.
  engine::Log::InitForTests();
  return RUN_ALL_TESTS();
}
