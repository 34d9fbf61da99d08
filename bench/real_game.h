// ============================================================================================
// real_game.h — the real game in its real window for a harness that watches it from outside
// the game's code: a fresh saved state in a temporary folder (the user's own untouched), the
// build's data folder unless CRUMBLEGUARD_DATA names another, and a probe called after every
// render. The harness then calls platform::Run(), which never returns.
// ============================================================================================
#pragma once

#include <cstdlib>
#include <string>

#include "app/mygame.h"
#include "platform/glfw/backend.h"

namespace bench {

// `name` tags the temporary folder. False when that folder cannot be made.
inline bool PrepareRealGame(const char* name, void (*probe)(bool presented)) {
  static std::string home;
  home = std::string("/tmp/cg-") + name + "-XXXXXX";
  if (mkdtemp(home.data()) == nullptr) return false;
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("CRUMBLEGUARD_DATA", CG_DATA_DIR, 0);
  platform::glfw::SetRenderProbe(probe);
  bbInit();
  bbMain();
  return true;
}

}  // namespace bench
