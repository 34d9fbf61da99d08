// ============================================================================================
// threads.h — starting the platform's background threads (threads.cpp): the state writer, the
// picture loaders and the HTTP transfers.
//
// A system out of threads or memory refuses a new one; each caller then does the work another
// way (saves synchronously, decodes on the game's thread, fails the request), so the game goes
// on as it would have without the thread.
// ============================================================================================
#pragma once

#include <functional>

namespace platform {

// Runs `body` on a new detached thread. False when the system will not start one; `body` is
// then never run.
bool StartDetachedThread(std::function<void()> body);

// Tests: while set, StartDetachedThread is refused as on a system with no thread left to give.
void RefuseThreadStarts(bool refuse);

}  // namespace platform
