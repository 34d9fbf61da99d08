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
// result of the last write: 0, or negative when it failed and the previous file stayed (the
// failure is already on standard error).
int FlushState();
// Forgets the stored state: the next LoadState returns "" (a test's fresh start).
void ClearState();

// Tests: the call LoadState opens the state file with, in place of open(2), so that a test can
// make it fail as a file of another user's would (nullptr gives open(2) back). It returns a
// file descriptor, or -1 with errno set.
using StateOpener = int (*)(const char* path, int flags);
void SetStateOpener(StateOpener opener);

}  // namespace platform
