// The main of the test program: folders of its own, the game's state at its start (which
// makes the game's registry), then GoogleTest.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/test_env.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ps::test::UseTestFolders();
  ps::test::UseFreshFoldersPerTest();
  ps::test::ResetStatics();
  return RUN_ALL_TESTS();
}
