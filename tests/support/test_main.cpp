// Shared entry point of every test binary: each test runs in its own process
// (ctest runs them one by one), so the hub's static state never leaks.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
