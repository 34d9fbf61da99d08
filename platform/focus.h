// ============================================================================================
// focus.h — the main loop's focus latch, shared by the real window and the headless twin.
//
// A loss of the focus after the window had it suspends the loop (it renders but runs no update)
// and pauses the audio; its return plays the audio on and makes OnResume due before the next
// update. A window that never had the focus runs as if it had it, so a game started behind
// another window still plays; repeated losses or returns count once.
// ============================================================================================
#pragma once

#include "platform/internal.h"

namespace platform {

struct FocusLatch {
  bool hadFocus = false;
  bool suspended = false;
  bool resumed = false;  // the focus came back since the last turn: OnResume is due

  void Changed(bool focused) {
    if (focused) {
      if (suspended) {
        suspended = false;
        resumed = true;
        AudioFocus(true);
      }
      hadFocus = true;
    } else if (hadFocus && !suspended) {
      suspended = true;
      AudioFocus(false);
    }
  }

  // True once after each return of the focus.
  bool TakeResume() {
    const bool due = resumed;
    resumed = false;
    return due;
  }
};

}  // namespace platform
