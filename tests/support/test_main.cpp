// Test entry point: every test runs the game on the headless platform backend, with the data
// files of this build and a private saved-state folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/headless/headless.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("CRUMBLEGUARD_DATA", CG_DATA_DIR, 1);
  char dir[] = "/tmp/cg-test-state-XXXXXX";
  if (mkdtemp(dir) != nullptr) setenv("XDG_DATA_HOME", dir, 1);
  unsetenv("CRUMBLEGUARD_SCORE_HOST");
  platform::headless::Enable();
  return RUN_ALL_TESTS();
}
