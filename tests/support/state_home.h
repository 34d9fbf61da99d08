// The saved-state home of a test program (the unit tests' entry point, the soak run): a private
// folder under /tmp that XDG_DATA_HOME points at while the program runs. It goes when the
// program ends, once every save still waiting for the state writer has been written: a write
// left running would make the folder again as it is removed, and leave it behind.
#pragma once

#include <stdlib.h>

#include <string>

#include "platform/state_store.h"
#include "support/temp_dir.h"

namespace testsupport {

class StateHome {
 public:
  explicit StateHome(const std::string& prefix) : dir_(prefix) {
    if (!dir_.path().empty()) setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
  }
  ~StateHome() { platform::FlushState(); }  // then dir_ removes the folder
  StateHome(const StateHome&) = delete;
  StateHome& operator=(const StateHome&) = delete;

 private:
  TempDir dir_;
};

}  // namespace testsupport
