// ============================================================================================
// app.cpp — the application object's registration, the update rate, the clock and the date,
// quitting, the data folder and the score server's host.
// ============================================================================================
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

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

namespace platform {

std::string DataFolder() {
  const char* env = std::getenv("CRUMBLEGUARD_DATA");
  if (env != nullptr && *env != '\0') return env;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "data";
  exe[n] = '\0';
  std::string path(exe);
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/data";
}

std::string FixDataPath(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!p.empty() && p[0] == '/') return p;
  return DataFolder() + "/" + p;
}

void ReportUnusableFile(const std::string& file, const char* kind) {
  // Paths already named: a file loaded again, or every file of a missing folder, says nothing new.
  static std::set<std::string> named;
  struct stat st {};
  const std::string folder = DataFolder();
  const bool inFolder = file.compare(0, folder.size() + 1, folder + "/") == 0;
  if (inFolder && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    if (named.insert(folder).second) {
      std::fprintf(stderr, "crumbleguard: no data folder at %s: no pictures, font or sounds\n",
                   folder.c_str());
    }
    return;
  }
  if (!named.insert(file).second) return;
  if (stat(file.c_str(), &st) != 0) {
    std::fprintf(stderr, "crumbleguard: %s is missing\n", file.c_str());
  } else {
    std::fprintf(stderr, "crumbleguard: %s cannot be read as %s\n", file.c_str(), kind);
  }
}

}  // namespace platform
