// ============================================================================================
// threads.cpp — starting the platform's background threads (see threads.h).
// ============================================================================================
#include "platform/threads.h"

#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {
std::atomic<bool> g_refuse{false};
}  // namespace

bool StartDetachedThread(std::function<void()> body) {
  if (g_refuse) return false;  // the answer of a system with no thread to give (tests)
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {  // no thread to be had (EAGAIN)
    return false;
  } catch (const std::bad_alloc&) {  // no memory for the thread's own record
    return false;
  }
}

void RefuseThreadStarts(bool refuse) { g_refuse = refuse; }

}  // namespace platform
