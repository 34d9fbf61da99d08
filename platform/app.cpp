// ============================================================================================
// app.cpp — the application object's registration, the update rate, the clock and the date,
// quitting and the score server's host.
// ============================================================================================
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/state_store.h"

namespace {
App* g_app = nullptr;
int g_updateRate = 60;
}  // namespace

int App::New() {
  if (g_app != nullptr && g_app != this) Error(u"App has already been created");
  g_app = this;
  return 0;
}

App* TheApp() { return g_app; }

void SetUpdateRate(int hertz) { g_updateRate = hertz > 0 ? hertz : 60; }
int UpdateRate() { return g_updateRate; }

int Millisecs() { return platform::TheBackend().Millisecs(); }

DateTime GetDate() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min,         local.tm_sec,     ms};
}

void Error(const std::u16string& message) {
  // The one wait on the way out: a state the game saved, still being written or waiting for
  // its write, reaches the disk first.
  platform::FlushState();
  platform::TheBackend().Quit(message.empty() ? 0 : 1, platform::ToUtf8(message));
  std::abort();  // not reached: every backend's Quit ends the program or throws
}

std::u16string ScoreServerHost() {
  const char* env = std::getenv("CRUMBLEGUARD_SCORE_HOST");
  if (env != nullptr && *env != '\0') return platform::FromUtf8(env);
  return platform::FromUtf8(CG_SCORE_HOST);
}
