// ============================================================================================
// threads.cpp — starting the platform's background threads (see threads.h).
// ============================================================================================
#include "platform/threads.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {
std::atomic<bool> g_refuse{false};
}  // namespace

bool StartDetachedThread(std::function<void()> body) {
  try {
    // A refused start is the one std::thread reports when the system has no thread to give.
    if (g_refuse) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {  // no memory for the thread's own record
    return false;
  }
}

void RefuseThreadStarts(bool refuse) { g_refuse = refuse; }

}  // namespace platform
