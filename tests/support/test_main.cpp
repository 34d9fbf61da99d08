// Test entry point: every test runs the game on the headless platform backend, with the data
// files of this build and a private saved-state folder, removed when the tests end (after the
// saves still being written).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/headless/headless.h"
#include "support/state_home.h"

namespace {
constexpr char kStatePrefix[] = "cg-test-state";

// A death test's child is this program started again: it keeps its parent's folder, which the
// parent removes, instead of making one it could never remove.
bool InheritedStateFolder() {
  const char* home = std::getenv("XDG_DATA_HOME");
  return home != nullptr && std::string(home).rfind(std::string("/tmp/") + kStatePrefix, 0) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("CRUMBLEGUARD_DATA", CG_DATA_DIR, 1);
  std::optional<testsupport::StateHome> home;
  if (!InheritedStateFolder()) home.emplace(kStatePrefix);
  unsetenv("CRUMBLEGUARD_SCORE_HOST");
  platform::headless::Enable();
  return RUN_ALL_TESTS();
}
