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
// Waits until every state handed to SaveState is written (or has failed to be). Returns the
// result of the last write: 0, or negative when it failed and the previous file stayed.
int FlushState();
// Forgets the stored state: the next LoadState returns "" (a test's fresh start).
void ClearState();

}  // namespace platform
