// ============================================================================================
// state_store.h — where the saved-state string lives (platform/state_store.cpp), for the tests
// and the platform's own code. The game itself uses only LoadState/SaveState (platform.h).
// ============================================================================================
#pragma once

#include <string>

namespace platform {

// $XDG_DATA_HOME/crumbleguard (default ~/.local/share/crumbleguard); "" when no home is known.
std::string StateFolder();
// The state file in that folder.
std::string StateFilePath();
// Forgets the stored state: the next LoadState returns "" (a test's fresh start).
void ClearState();

}  // namespace platform
