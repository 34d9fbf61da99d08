// ============================================================================================
// state_store.cpp — the one saved-state string per application.
//
// PURPOSE
//   LoadState/SaveState keep the game's saved state as UTF-8 text in one file,
//   $XDG_DATA_HOME/crumbleguard/state (default ~/.local/share/crumbleguard/state). The headless
//   backend uses the same store; the tests point XDG_DATA_HOME at a private folder.
//
// CONFIGURATION
//   kMaxStateBytes   a file larger than this is not a state the game wrote (a full one is about
//                    130 KB): it is never read, and counts as a state that cannot be read.
//
// SAFETY
//   A save writes a temporary file in the same folder, fsyncs it, renames it over the old file
//   and fsyncs the folder: a crash, a kill or a full disk in the middle of a save leaves the
//   previous state whole. A failed save leaves the old file in place, and one line on standard
//   error names the state file and the reason (each reason once, not once per save); the game
//   plays on.
//   A state path that is a symbolic link, or a chain of them, to a regular file (a state kept in
//   a synced or backed-up folder and linked here) is read through the link, and saved to the
//   file it leads to: the temporary file is written in that file's own folder and renamed over
//   it, so the link stays and the file is replaced just as atomically; the stale temporary files
//   of killed saves are cleaned there too. A link to anything else, or to nothing, is what it
//   leads to (below), and a save replaces the link itself, never writing where it points.
//   With no folder for the state (neither an absolute $XDG_DATA_HOME nor a $HOME), the game
//   plays on defaults and saves nothing; one line on standard error says so, and why.
//   What LoadState makes of the state path:
//   - the state: a regular file of at most kMaxStateBytes, read whole. A garbled one reads
//     as its readable text (malformed UTF-8 becomes U+FFFD), and the next save replaces it.
//   - no state, "": nothing at the path or a path through something that is not a folder; a
//     pipe, a device or a socket, read as "" without waiting on them; a folder. The next save
//     puts the file in their place (and fails, reported, where a folder stands).
//   - a state that cannot be read, "": a file that is there but cannot be opened or read
//     (another user's, a failing disk), or one larger than kMaxStateBytes (a state grown past
//     the limit by junk behind it). It may hold the player's identity, name and scores: one
//     line on standard error names it, and no save of this run replaces it.
//
// THREADS
//   The write and its fsyncs take milliseconds, too long for the update that saves: SaveState
//   only hands the text to a writer thread and returns. One write runs at a time; a save handed
//   over while another still waits replaces it (only the newest state matters), so at most one
//   write is in progress and one waiting. FlushState waits for both; every way out of the
//   program (Error, hence the title's Quit, F4 and closing the window) calls it, LoadState and
//   ClearState too, so the file always ends up holding the last state saved. A child of fork()
//   starts with no writer of its own, nothing waiting and none of the store's locks held (a fork
//   waits for a hand-over or a report line in progress). When the system will not start the
//   writer thread, SaveState writes the file itself before it returns.
//
// DEPENDENCIES
//   POSIX file calls, pthread_atfork, platform/threads.h.
// ============================================================================================
#include "platform/state_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/platform.h"
#include "platform/threads.h"

namespace {

constexpr long kMaxStateBytes = 1 << 20;  // 1 MiB
// The reason given for a file past kMaxStateBytes, after the system's words for EFBIG.
constexpr char kTooLargeReason[] = "File too large, over 1 MiB";
constexpr char kStateName[] = "state";
constexpr char kTempPrefix[] = ".state.tmp.";  // + the saving process's id

// $XDG_DATA_HOME when it is an absolute path (relative ones are to be ignored), else
// $HOME/.local/share; "" when neither can be found, and then `whyNone` (when given) says why.
std::string DataHome(std::string* whyNone = nullptr) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share";
  if (whyNone != nullptr) {
    if (xdg == nullptr) {
      *whyNone = "XDG_DATA_HOME is not set";
    } else if (xdg[0] == '\0') {
      *whyNone = "XDG_DATA_HOME is empty";
    } else {
      *whyNone = "XDG_DATA_HOME (" + std::string(xdg) + ") is not an absolute path";
    }
    *whyNone += home == nullptr ? " and HOME is not set" : " and HOME is empty";
  }
  return {};
}

// The errno of the call that just failed (never 0, so that it always reads as a failure).
int LastError() { return errno != 0 ? errno : EIO; }

// Creates every missing folder of an absolute path. 0 when the folder exists afterwards, else
// the reason it does not.
int MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return LastError();
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Temporary files of saves that were killed before their rename; their process is gone.
void RemoveStaleTemps(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const size_t prefixLen = sizeof kTempPrefix - 1;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, kTempPrefix, prefixLen) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name + prefixLen, &end, 10);
    if (end == entry->d_name + prefixLen || *end != '\0' || pid <= 0) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// Where a save of the state file at `path` goes: the path itself, or, when it is a symbolic link
// (or a chain of them) to a regular file, that file, so that the link stays. realpath follows
// the whole chain, each relative link from its own folder, and gives up on a loop or a link to
// nothing: those, and links to anything but a regular file, are saved over like any non-file.
std::string SaveTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  const std::string target = resolved;
  std::free(resolved);
  if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
  return target;
}

// The folder of an absolute file path.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// ---- Reports and the kept state -----------------------------------------------------------

// The faults already reported. Never destroyed: the writer thread may report after main's
// return.
struct Reports {
  std::mutex lock;
  std::set<std::tuple<bool, std::string, int>> said;  // reading, path, error
  std::set<std::string> saidNoFolder;                  // why there is no state folder
};
Reports& g_reports = *new Reports;

// One line on standard error for a state file the game cannot read or write, in the manner of
// a damaged install's (ReportUnusableFile): each file and reason once, however many saves meet
// it. Called from the writer thread as well as the game's. EFBIG while reading is a file past
// kMaxStateBytes.
void ReportStateFault(const std::string& path, int error, bool reading) {
  std::lock_guard<std::mutex> hold(g_reports.lock);
  if (!g_reports.said.emplace(reading, path, error).second) return;
  const std::string reason =
      reading && error == EFBIG ? kTooLargeReason : std::generic_category().message(error);
  if (reading) {
    std::fprintf(stderr,
                 "crumbleguard: cannot read the saved state %s: %s (the game plays on defaults "
                 "and leaves the file as it is)\n",
                 path.c_str(), reason.c_str());
  } else {
    std::fprintf(stderr,
                 "crumbleguard: cannot save the state to %s: %s (the game goes on; a state "
                 "saved before stays as it was)\n",
                 path.c_str(), reason.c_str());
  }
}

// One line on standard error when there is no folder for the state: saves are off, and why
// (each reason once). The game's start loads the state, so the line comes at start-up.
void ReportNoStateFolder() {
  std::string why;
  if (!DataHome(&why).empty()) return;
  std::lock_guard<std::mutex> hold(g_reports.lock);
  if (!g_reports.saidNoFolder.insert(why).second) return;
  std::fprintf(stderr,
               "crumbleguard: saves are off: %s, so there is no folder for the saved state (the "
               "game plays on defaults and saves nothing)\n",
               why.c_str());
}

// The state file LoadState found but could not read ("" for none): no save replaces it.
std::mutex g_keptLock;
std::string g_kept;

void KeepFromSaves(const std::string& path, bool keep) {
  std::lock_guard<std::mutex> hold(g_keptLock);
  if (keep) {
    g_kept = path;
  } else if (g_kept == path) {
    g_kept.clear();
  }
}

bool KeptFromSaves(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_keptLock);
  return !g_kept.empty() && g_kept == path;
}

int OpenFile(const char* path, int flags) { return open(path, flags); }
platform::StateOpener g_openState = OpenFile;

// Reads the state file into `bytes`. 0 when it holds a state or there is none ("": no file, a
// pipe, a device or a folder); else the reason an existing file cannot be read, EFBIG for one
// larger than kMaxStateBytes.
int ReadStateFile(const std::string& path, std::string& bytes) {
  // Opened without blocking: a pipe at the path would otherwise hold the start until some
  // writer came along.
  const int fd = g_openState(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Nothing there that could hold a state: no file (ENOENT, ENOTDIR), or a socket or a device
    // with nothing behind it (ENXIO, ENODEV), which a save replaces like a pipe.
    const int error = LastError();
    return error == ENOENT || error == ENOTDIR || error == ENXIO || error == ENODEV ? 0 : error;
  }
  int error = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = LastError();
  } else if (S_ISREG(st.st_mode) && st.st_size > kMaxStateBytes) {
    error = EFBIG;
  } else if (S_ISREG(st.st_mode)) {
    bytes.resize(static_cast<size_t>(kMaxStateBytes) + 1);
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = LastError();
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that grew past the cap while we read it is treated like any oversized file.
    if (error == 0 && got > static_cast<size_t>(kMaxStateBytes)) error = EFBIG;
    bytes.resize(error != 0 ? 0 : got);
  }
  close(fd);
  return error;
}

}  // namespace

namespace platform {

std::string StateFolder() {
  const std::string home = DataHome();
  return home.empty() ? std::string() : home + "/crumbleguard";
}

std::string StateFilePath() {
  const std::string folder = StateFolder();
  return folder.empty() ? std::string() : folder + "/" + kStateName;
}

void ClearState() {
  FlushState();  // else a write still waiting would bring the state back
  const std::string path = StateFilePath();
  if (path.empty()) return;
  KeepFromSaves(path, false);
  unlink(path.c_str());
}

void SetStateOpener(StateOpener opener) { g_openState = opener != nullptr ? opener : OpenFile; }

}  // namespace platform

std::u16string LoadState() {
  platform::FlushState();  // the last state saved, not the one before it
  const std::string folder = platform::StateFolder();
  if (folder.empty()) {
    ReportNoStateFolder();
    return {};
  }
  RemoveStaleTemps(folder);

  const std::string path = folder + "/" + kStateName;
  const std::string target = SaveTarget(path);
  if (target != path && FolderOf(target) != folder) RemoveStaleTemps(FolderOf(target));
  std::string bytes;
  const int error = ReadStateFile(path, bytes);
  KeepFromSaves(path, error != 0);
  if (error != 0) ReportStateFault(path, error, true);
  return platform::FromUtf8(bytes);
}

namespace {

// The atomic write itself (see SAFETY): 0, or the reason it failed and the old file was kept.
int WriteStateFile(const std::string& folder, const std::u16string& state) {
  if (const int error = MakeFolders(folder)) return error;

  // The file itself, or the one a link at the state path leads to; the temporary file goes
  // beside it, as rename(2) cannot cross into another file system.
  const std::string target = SaveTarget(folder + "/" + kStateName);
  const std::string targetFolder = FolderOf(target);
  const std::string temp = targetFolder + "/" + kTempPrefix + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return LastError();
  const std::string bytes = platform::ToUtf8(state);
  int error = WriteAll(fd, bytes.data(), bytes.size()) ? 0 : LastError();
  if (fsync(fd) != 0 && error == 0) error = LastError();
  if (close(fd) != 0 && error == 0) error = LastError();
  if (error == 0 && rename(temp.c_str(), target.c_str()) != 0) error = LastError();
  if (error != 0) {
    unlink(temp.c_str());
    return error;
  }
  // The rename must reach the disk too, or a power loss could bring back the old state.
  const int dir = open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

// A write, and the player told when it fails: 0, or -1 when the old file was kept.
int WriteAndReport(const std::string& folder, const std::u16string& state) {
  const int error = WriteStateFile(folder, state);
  if (error == 0) return 0;
  ReportStateFault(folder + "/" + kStateName, error, false);
  return -1;
}

// ---- Writer thread ------------------------------------------------------------------------

// The hand-over between SaveState and the writer, under `lock`.
struct Writer {
  std::mutex lock;
  std::condition_variable wake;  // a save is waiting
  std::condition_variable done;  // the writer has nothing left to do
  bool running = false;          // the thread exists (in this process)
  bool writing = false;          // a write is in progress
  bool waiting = false;          // `text` waits for its write
  std::string folder;            // where the waiting state goes (the folder at its save)
  std::u16string text;
  int lastResult = 0;            // of the last finished write
};
Writer* g_writer = new Writer;  // never destroyed: the thread may outlive main's return

void WriterLoop(Writer* w) {
  std::unique_lock<std::mutex> hold(w->lock);
  for (;;) {
    w->wake.wait(hold, [w] { return w->waiting; });
    const std::string folder = std::move(w->folder);
    const std::u16string text = std::move(w->text);
    w->waiting = false;
    w->writing = true;
    hold.unlock();
    const int result = WriteAndReport(folder, text);
    hold.lock();
    w->writing = false;
    w->lastResult = result;
    if (!w->waiting) w->done.notify_all();
  }
}

// fork() copies no thread: a lock that another thread holds at that moment would stay taken in
// the child for good, and its next save or report would wait forever. Every lock of the store is
// held across the fork, taken in one order (the writer's, the kept path's, the reports': a save
// with no writer thread reports while it holds the writer's). The child gets a writer of its own,
// with nothing queued.
void BeforeFork() {
  g_writer->lock.lock();
  g_keptLock.lock();
  g_reports.lock.lock();
}
void AfterForkParent() {
  g_reports.lock.unlock();
  g_keptLock.unlock();
  g_writer->lock.unlock();
}
void AfterForkChild() {
  g_reports.lock.unlock();
  g_keptLock.unlock();
  g_writer = new Writer;  // the old one's waiters do not exist here
}
// Set up with the store, before any thread of it can hold a lock.
[[maybe_unused]] const bool g_forkSafe =
    pthread_atfork(BeforeFork, AfterForkParent, AfterForkChild) == 0;

}  // namespace

int SaveState(const std::u16string& state) {
  std::string folder = platform::StateFolder();
  if (folder.empty()) {
    ReportNoStateFolder();
    return -1;
  }
  if (KeptFromSaves(folder + "/" + kStateName)) return -1;  // LoadState has said why
  std::u16string text = state;  // copied before taking the lock, which the writer shares
  Writer* w = g_writer;
  std::lock_guard<std::mutex> hold(w->lock);
  if (!w->running) w->running = platform::StartDetachedThread([w] { WriterLoop(w); });
  if (!w->running) {  // no writer to be had: the save is written before the game goes on
    w->lastResult = WriteAndReport(folder, text);
    return w->lastResult;
  }
  w->folder.swap(folder);
  w->text.swap(text);
  w->waiting = true;
  w->wake.notify_one();
  return 0;
}

namespace platform {

int FlushState() {
  Writer* w = g_writer;
  std::unique_lock<std::mutex> hold(w->lock);
  w->done.wait(hold, [w] { return !w->waiting && !w->writing; });
  return w->lastResult;
}

}  // namespace platform
