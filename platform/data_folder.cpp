// ============================================================================================
// data_folder.cpp — the data folder's search, paths into it, and the report of a damaged
// install.
//
// The search over the executable's places (data_folder.h) runs once, at start-up (platform::Run
// asks for the folder before the window opens); CRUMBLEGUARD_DATA is read at each use, as
// before, so that a test may point the game at another folder between its runs.
// ============================================================================================
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/internal.h"

namespace platform {
namespace {

constexpr std::size_t kMaxExePath = 4096;
// The folder of the data that every install holds (the font and the loading pictures): what tells an install's data from the player's state folder (data_folder.h).
constexpr char kDataMark[] = "common";

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The running program's path with its links resolved; empty when the system does not say.
std::string ExePath() {
  char exe[kMaxExePath];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  return std::string(exe, static_cast<std::size_t>(n));
}

// The search of the executable's places, made once.
const DataSearch& StartupSearch() {
  static const DataSearch search = SearchDataFolder(nullptr, ExePath());
  return search;
}

// What the search gives now: a set CRUMBLEGUARD_DATA is the one place, looked at anew.
DataSearch CurrentSearch() {
  const char* env = std::getenv(kDataVariable);
  if (env != nullptr && *env != '\0') return SearchDataFolder(env, "");
  return StartupSearch();
}

}  // namespace

DataSearch SearchDataFolder(const char* override, const std::string& exePath) {
  DataSearch search;
  std::string install;  // the install's place, when it is looked at
  if (override != nullptr && *override != '\0') {
    search.looked = {override};
  } else if (exePath.empty()) {
    search.looked = {"data"};
  } else {
    // The path is absolute and resolved, so "bin/.." is the folder above "bin" itself.
    const std::string exeDir = exePath.substr(0, exePath.rfind('/'));
    install = exeDir.substr(0, exeDir.rfind('/')) + "/share/crumbleguard";
    search.looked = {exeDir + "/data", install};
  }
  for (const std::string& place : search.looked) {
    if (IsFolder(place == install ? place + "/" + kDataMark : place)) {
      search.folder = place;
      search.found = true;
      return search;
    }
  }
  search.folder = search.looked.front();
  return search;
}

std::string NoDataFolderLine(const DataSearch& search) {
  std::string places;
  for (const std::string& place : search.looked) places += (places.empty() ? "" : " or ") + place;
  return "no data folder at " + places + ": no pictures, font or sounds";
}

std::string DataFolder() {
  // A set CRUMBLEGUARD_DATA is taken as it is: no search, nothing looked at on the disk.
  const char* env = std::getenv(kDataVariable);
  if (env != nullptr && *env != '\0') return env;
  return StartupSearch().folder;
}

std::string FixDataPath(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!p.empty() && p[0] == '/') return p;
  return DataFolder() + "/" + p;
}

void ReportUnusableFile(const std::string& file, const char* kind) {
  // Paths already named: a file loaded again, or every file of a missing folder, says nothing new.
  static std::set<std::string> named;
  const DataSearch search = CurrentSearch();
  const std::string& folder = search.folder;
  const bool inFolder = file.compare(0, folder.size() + 1, folder + "/") == 0;
  if (inFolder && !search.found) {
    if (named.insert(folder).second) {
      std::fprintf(stderr, "crumbleguard: %s\n", NoDataFolderLine(search).c_str());
    }
    return;
  }
  if (!named.insert(file).second) return;
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    std::fprintf(stderr, "crumbleguard: %s is missing\n", file.c_str());
  } else {
    std::fprintf(stderr, "crumbleguard: %s cannot be read as %s\n", file.c_str(), kind);
  }
}

}  // namespace platform
