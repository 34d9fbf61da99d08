// The saved-state store: where it lives, what bad files read as, that a save interrupted by a
// kill or a full disk leaves the previous state whole, that failures are named on standard error,
// and that a state file the game cannot read is never saved over.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/state_store.h"

namespace {

// Each test gets its own data home; the environment is restored afterwards.
class StateStore : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    char dir[] = "/tmp/cg-store-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_DATA_HOME", saved_.c_str(), 1);
    std::system(("rm -rf '" + home_ + "'").c_str());
  }

  void WriteRaw(const std::string& bytes) {
    mkdir((home_ + "/crumbleguard").c_str(), 0700);
    std::ofstream(platform::StateFilePath(), std::ios::binary) << bytes;
  }
  std::vector<std::string> FolderEntries() { return Entries(platform::StateFolder()); }
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
      while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string saved_, home_;
};

// A state of the size the game writes, different for every `n`.
std::u16string BigState(int n) {
  std::u16string s = u"QELO_v2.0|";
  for (int i = 0; i < 20000; ++i) s += std::u16string(1, static_cast<char16_t>(u'0' + (i + n) % 10)) + u"|";
  return s + std::u16string(1, static_cast<char16_t>(u'A' + n % 26));
}

// A save carried through to the disk: what SaveState handed over, as the writer finished it.
int SaveNow(const std::u16string& state) {
  const int handed = SaveState(state);
  const int written = platform::FlushState();
  return handed < 0 ? handed : written;
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The lines of captured standard error that name `path` (each line the game writes is one
// report).
std::vector<std::string> LinesNaming(const std::string& err, const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream text(err);
  for (std::string line; std::getline(text, line);) {
    if (line.find(path) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

}  // namespace

TEST_F(StateStore, RoundTripInTheDataHome) {
  EXPECT_EQ(LoadState(), u"") << "nothing stored yet";
  const std::u16string text = u"QELO_v2.0|7|\u00e9\u4e2d\U0001F600|";
  ASSERT_EQ(SaveState(text), 0);
  EXPECT_EQ(platform::StateFilePath(), home_ + "/crumbleguard/state");
  EXPECT_EQ(LoadState(), text);
  ASSERT_EQ(SaveState(u""), 0);
  EXPECT_EQ(LoadState(), u"");
  platform::ClearState();
  EXPECT_EQ(LoadState(), u"");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{}) << "no temporary file left behind";
}

TEST_F(StateStore, DefaultsToLocalShareUnderHome) {
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home_.c_str(), 1);
  for (const char* xdg : {"", "relative/path"}) {
    setenv("XDG_DATA_HOME", xdg, 1);
    EXPECT_EQ(platform::StateFilePath(), home_ + "/.local/share/crumbleguard/state") << xdg;
  }
  ASSERT_EQ(SaveState(u"x"), 0) << "missing folders are made";
  EXPECT_EQ(LoadState(), u"x");
  setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(StateStore, BadFilesReadAsEmptyOrTheirReadableText) {
  WriteRaw(std::string("QELO\xff\xfe|12|\xc3", 11));
  EXPECT_EQ(LoadState(), u"QELO\ufffd\ufffd|12|\ufffd");
  WriteRaw(std::string("\0\0\0", 3));
  EXPECT_EQ(LoadState(), std::u16string(3, u'\0'));
  // The largest file read; one byte more is a state that cannot be read (further down).
  WriteRaw(std::string(1 << 20, '7'));
  EXPECT_EQ(LoadState().size(), size_t{1} << 20);

  platform::ClearState();
  mkdir(platform::StateFilePath().c_str(), 0700);  // a folder where the file should be
  EXPECT_EQ(LoadState(), u"");
  EXPECT_LT(SaveNow(u"x"), 0);
  rmdir(platform::StateFilePath().c_str());

  WriteRaw("kept");
  chmod(platform::StateFolder().c_str(), 0500);  // read-only folder: the save cannot happen
  if (access(platform::StateFolder().c_str(), W_OK) != 0) {  // (root writes anyway)
    EXPECT_LT(SaveNow(u"lost"), 0);
    EXPECT_EQ(LoadState(), u"kept");
  }
  chmod(platform::StateFolder().c_str(), 0700);

  setenv("XDG_DATA_HOME", (home_ + "/crumbleguard/state").c_str(), 1);  // a file, not a folder
  EXPECT_LT(SaveNow(u"x"), 0);
  EXPECT_EQ(LoadState(), u"");
}

// Saves come faster than the disk takes them: the writer may skip a state that a newer one
// replaced while it waited, but never writes an older one last, and a quit waits for it.
TEST_F(StateStore, BurstOfSavesEndsWithTheNewestOnDisk) {
  std::vector<std::u16string> states;
  for (int n = 0; n < 40; ++n) states.push_back(BigState(n));
  for (const std::u16string& state : states) ASSERT_EQ(SaveState(state), 0);
  EXPECT_THROW(Error(u""), platform::headless::ExitRequest);
  std::ifstream file(platform::StateFilePath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(bytes == platform::ToUtf8(states.back())) << bytes.size() << " bytes on disk";
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"state"});
}

// A pipe (or a device) where the state file should be is not a state: the start must not wait
// on it for a writer, and the next save puts a real file in its place.
namespace {

// Loads the state in a child process, so that a load stuck on a pipe fails the test instead of
// hanging it: the alarm ends a child that is still waiting long after it should be done.
// Success when the child's load came back, with no state.
testing::AssertionResult LoadsNoStateWithoutWaiting() {
  const pid_t child = fork();
  if (child < 0) return testing::AssertionFailure() << "fork: " << std::strerror(errno);
  if (child == 0) {
    alarm(60);
    _exit(LoadState().empty() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return testing::AssertionFailure() << "lost the child";
  if (!WIFEXITED(status)) {
    return testing::AssertionFailure() << "the load waited on the pipe until the alarm";
  }
  if (WEXITSTATUS(status) != 0) return testing::AssertionFailure() << "the load found a state";
  return testing::AssertionSuccess();
}

}  // namespace

TEST_F(StateStore, APipeAtTheStatePathReadsAsNoStateAndIsReplaced) {
  mkdir(platform::StateFolder().c_str(), 0700);
  ASSERT_EQ(mkfifo(platform::StateFilePath().c_str(), 0600), 0);
  ASSERT_TRUE(LoadsNoStateWithoutWaiting());

  ASSERT_EQ(SaveNow(u"after the pipe"), 0);
  struct stat st {};
  ASSERT_EQ(stat(platform::StateFilePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(LoadState(), u"after the pipe");
}

namespace {

// The id of a process that has ended and been reaped: a temporary file named after it is stale.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

}  // namespace

// A state kept in a synced or backed-up folder and linked into the game's: the game reads it
// through the link, and a save replaces the file the link leads to, atomically, in that file's
// own folder (where a killed save's temporary file is cleaned up too), while the link stays.
TEST_F(StateStore, ALinkToAStateFileElsewhereIsReadAndSavedThroughAndStays) {
  const std::string synced = home_ + "/synced";
  const std::string target = synced + "/crumbleguard-state";
  struct Case {
    const char* what;
    std::string link;  // what the link at the state path holds
    std::string hop;   // a second link on the way, to the target ("" for none), and its text
    std::string hopText;
  };
  const Case cases[] = {
      {"a link to a file in another folder", target, "", ""},
      {"a chain of two links, the second relative", home_ + "/hop", home_ + "/hop",
       "synced/crumbleguard-state"},
  };
  ASSERT_EQ(mkdir(synced.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(platform::StateFolder().c_str(), 0700), 0);
  const std::string path = platform::StateFilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(target, std::ios::binary) << "QELO_v2.0|kept elsewhere";
    const std::string stale = synced + "/.state.tmp." + std::to_string(EndedProcess());
    std::ofstream(stale) << "a save killed before its rename";
    ASSERT_EQ(symlink(c.link.c_str(), path.c_str()), 0);
    if (!c.hop.empty()) {
      ASSERT_EQ(symlink(c.hopText.c_str(), c.hop.c_str()), 0);
    }

    EXPECT_EQ(LoadState(), u"QELO_v2.0|kept elsewhere");
    EXPECT_EQ(Entries(synced), std::vector<std::string>{"crumbleguard-state"})
        << "the stale temporary file beside the linked state is removed";
    ASSERT_EQ(SaveNow(u"QELO_v2.0|saved"), 0);

    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    char text[4096] = {};
    EXPECT_EQ(readlink(path.c_str(), text, sizeof text - 1), static_cast<ssize_t>(c.link.size()));
    EXPECT_EQ(text, c.link);
    EXPECT_EQ(FileBytes(target), "QELO_v2.0|saved");
    EXPECT_EQ(LoadState(), u"QELO_v2.0|saved");
    EXPECT_EQ(Entries(synced), std::vector<std::string>{"crumbleguard-state"});
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"state"});
    if (!c.hop.empty()) {
      ASSERT_EQ(lstat(c.hop.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link on the way was replaced by a file";
      unlink(c.hop.c_str());
    }
    unlink(path.c_str());
  }
}

// A link to something that is not a regular file is no state, like that thing at the path
// itself: the load does not wait on a pipe, and the save puts a file in place of the link,
// writing nothing where the link pointed.
TEST_F(StateStore, ALinkToAPipeADeviceOrNothingIsReplacedWithoutWritingWhereItLeads) {
  const std::string elsewhere = home_ + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((elsewhere + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(platform::StateFolder().c_str(), 0700), 0);
  struct Case {
    const char* what;
    std::string pointee;
    mode_t type;  // of the pointee, which must stay as it is (0: nothing there)
  };
  const Case cases[] = {
      {"a pipe in another folder", elsewhere + "/pipe", S_IFIFO},
      {"the null device", "/dev/null", S_IFCHR},
      {"a link that leads to nothing", elsewhere + "/missing", 0},
  };
  const std::string path = platform::StateFilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(symlink(c.pointee.c_str(), path.c_str()), 0);
    ASSERT_TRUE(LoadsNoStateWithoutWaiting());
    ASSERT_EQ(SaveNow(u"QELO_v2.0|saved"), 0);

    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "a file stands in place of the link";
    EXPECT_EQ(LoadState(), u"QELO_v2.0|saved");
    const int found = lstat(c.pointee.c_str(), &st);
    if (c.type == 0) {
      EXPECT_NE(found, 0) << "a file was made where the link led";
    } else {
      ASSERT_EQ(found, 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.type) << "what the link led to was replaced";
    }
    for (const std::string& name : Entries(c.pointee.substr(0, c.pointee.rfind('/')))) {
      EXPECT_EQ(name.rfind(".state.tmp.", 0), std::string::npos) << name << " left where it led";
    }
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"pipe"});
    ASSERT_EQ(unlink(path.c_str()), 0);
  }
}

namespace {

void SetOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

// With no folder for the state at all (no absolute XDG_DATA_HOME, no HOME), the game plays on
// defaults and saves nothing, and one line, at its start's load, says that saves are off and why:
// once, however many loads and saves meet it.
TEST_F(StateStore, NoDataFolderSaysOnceThatSavesAreOff) {
  const char* oldHome = std::getenv("HOME");
  const std::string home = oldHome != nullptr ? oldHome : "";
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    std::string why;
  };
  const Case cases[] = {
      {nullptr, nullptr, "XDG_DATA_HOME is not set and HOME is not set"},
      {"", "", "XDG_DATA_HOME is empty and HOME is empty"},
      {"relative/data", nullptr,
       "XDG_DATA_HOME (relative/data) is not an absolute path and HOME is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetOrUnset("XDG_DATA_HOME", c.xdg);
    SetOrUnset("HOME", c.home);
    testing::internal::CaptureStderr();
    const std::u16string loaded = LoadState();
    const int saved = SaveNow(u"QELO_v2.0|nowhere to go");
    const std::u16string again = LoadState();
    const std::string err = testing::internal::GetCapturedStderr();
    SetOrUnset("HOME", oldHome != nullptr ? home.c_str() : nullptr);

    EXPECT_EQ(loaded, u"");
    EXPECT_LT(saved, 0);
    EXPECT_EQ(again, u"");
    EXPECT_EQ(err, "crumbleguard: saves are off: " + c.why +
                       ", so there is no folder for the saved state (the game plays on defaults "
                       "and saves nothing)\n");
  }
}

TEST_F(StateStore, FullDiskKeepsThePreviousState) {
  ASSERT_EQ(SaveNow(u"old state"), 0);
  const std::string errFile = home_ + "/stderr";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow past 4 KiB in this process: the write fails as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || dup2(err, 2) < 0) _exit(2);
    const bool failed = SaveNow(BigState(1)) < 0 && SaveNow(BigState(2)) < 0;
    _exit(failed ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed saves reported failure";
  EXPECT_EQ(LoadState(), u"old state");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"state"});
  // Two saves failed the same way: one line says so, naming the file and the reason.
  const std::vector<std::string> lines = LinesNaming(FileBytes(errFile), platform::StateFilePath());
  ASSERT_EQ(lines.size(), 1u) << FileBytes(errFile);
  EXPECT_NE(lines[0].find(std::strerror(EFBIG)), std::string::npos) << lines[0];
}

// A child saves two alternating states in a loop and is killed at a random moment, many times
// over: the file must always hold one of them whole, and the temporary files of the killed saves
// are cleaned up by the next start.
TEST_F(StateStore, KilledInTheMiddleOfSavingLeavesAWholeState) {
  const std::u16string states[] = {BigState(0), BigState(1), BigState(2)};
  ASSERT_EQ(SaveNow(states[0]), 0);
  std::mt19937 rng(7);
  int killedMidWrite = 0;
  for (int round = 0; round < 150; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 1;; i = 3 - i) SaveState(states[i]);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::vector<std::string> entries = FolderEntries();
    killedMidWrite += entries.size() > 1;
    const std::u16string loaded = LoadState();
    ASSERT_TRUE(loaded == states[0] || loaded == states[1] || loaded == states[2])
        << "round " << round << ": a torn state of " << loaded.size() << " units";
    ASSERT_EQ(FolderEntries(), std::vector<std::string>{"state"}) << "stale temporary removed";
  }
  // The kills did land inside saves (otherwise the test proved nothing).
  EXPECT_GT(killedMidWrite, 0);
}

// Saves that cannot happen: the game goes on, the old file (if any) stays, and standard error
// names the state file and the reason in one line per reason, however many saves meet it.
TEST_F(StateStore, FailedSavesAreNamedOncePerReason) {
  struct Case {
    const char* what;
    std::string dataHome;  // XDG_DATA_HOME for the case
    bool folderAtStatePath;
    int reason;
  };
  const Case cases[] = {
      {"the state folder cannot be made", home_ + "/file", false, ENOTDIR},
      {"a folder stands where the state file goes", home_, true, EISDIR},
  };
  std::ofstream(home_ + "/file") << "not a folder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("XDG_DATA_HOME", c.dataHome.c_str(), 1);
    if (c.folderAtStatePath) {
      ASSERT_EQ(mkdir(platform::StateFolder().c_str(), 0700), 0);
      ASSERT_EQ(mkdir(platform::StateFilePath().c_str(), 0700), 0);
    }
    testing::internal::CaptureStderr();
    EXPECT_LT(SaveNow(u"first"), 0);
    EXPECT_LT(SaveNow(u"second"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::vector<std::string> lines = LinesNaming(err, platform::StateFilePath());
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0], "crumbleguard: cannot save the state to " + platform::StateFilePath() +
                            ": " + std::strerror(c.reason) +
                            " (the game goes on; a state saved before stays as it was)");
    EXPECT_EQ(LoadState(), u"");
  }
}

namespace {

// Opens as another user's state file would: refused.
int OpenRefused(const char*, int) {
  errno = EACCES;
  return -1;
}
// Opens the file, but in a way that every read of it fails, as on a failing disk.
int OpenUnreadable(const char* path, int) { return open(path, O_WRONLY | O_CLOEXEC); }

}  // namespace

// A state file that is there but cannot be opened or read, or is larger than any state the game
// writes (a good one with junk behind it), may hold the player's identity, name and scores: it
// reads as no state, one line names it, and no save of the run replaces it.
TEST_F(StateStore, AStateThatCannotBeReadIsNamedAndNeverSavedOver) {
  struct Case {
    const char* what;
    platform::StateOpener opener;  // nullptr: the real open(2)
    bool symlinkLoop;              // the path is a link to itself: open(2) fails for anyone
    size_t junkTo;                 // the file's size once junk is added behind the state (0: none)
    std::string reason;            // as the line gives it
  };
  const Case cases[] = {
      {"another user's file", OpenRefused, false, 0, std::strerror(EACCES)},
      {"a file whose reads fail", OpenUnreadable, false, 0, std::strerror(EBADF)},
      {"a link that leads nowhere", nullptr, true, 0, std::strerror(ELOOP)},
      {"a state with junk behind it, one byte past 1 MiB", nullptr, false, (size_t{1} << 20) + 1,
       "File too large, over 1 MiB"},
  };
  const std::string path = platform::StateFilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearState();
    ASSERT_EQ(SaveNow(u"QELO_v2.0|the player's own state"), 0);
    if (c.symlinkLoop) {
      ASSERT_EQ(unlink(path.c_str()), 0);
      ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0);
    }
    if (c.junkTo > 0) {
      const std::string junk(c.junkTo - FileBytes(path).size(), '\x01');
      std::ofstream(path, std::ios::binary | std::ios::app) << junk;
    }
    const std::string before = FileBytes(path);
    platform::SetStateOpener(c.opener);

    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadState(), u"");
    EXPECT_LT(SaveNow(u"QELO_v2.0|defaults"), 0);
    EXPECT_EQ(LoadState(), u"");
    EXPECT_LT(SaveState(u"QELO_v2.0|defaults again"), 0);
    EXPECT_THROW(Error(u""), platform::headless::ExitRequest);
    const std::string err = testing::internal::GetCapturedStderr();
    platform::SetStateOpener(nullptr);

    const std::vector<std::string> lines = LinesNaming(err, path);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0], "crumbleguard: cannot read the saved state " + path + ": " + c.reason +
                            " (the game plays on defaults and leaves the file as it is)");
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.symlinkLoop) << "the file at the path was replaced";
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"state"});
    if (!c.symlinkLoop && c.junkTo == 0) {
      EXPECT_EQ(LoadState(), u"QELO_v2.0|the player's own state") << "kept, and read again";
    }
  }
}

namespace {

// The scheduler's state letter of one of this process's threads ('R' running, 'S' asleep in a
// wait, ...), read with plain system calls: no allocation, no lock.
char ThreadState(pid_t tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return '?';
  char text[512];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return '?';
  text[n] = '\0';
  const char* name_end = std::strrchr(text, ')');  // the state follows the command's name
  return name_end != nullptr && name_end[1] == ' ' ? name_end[2] : '?';
}

// What ForkWhileReporting found.
enum ForkOutcome { kChildReported = 0, kChildStuck = 1, kNoSetUp = 2 };

// One thread reports an unreadable state while standard error is a full pipe, so that its line
// waits with the report's lock held; the main thread forks meanwhile, and the child reports too.
int ForkWhileReporting() {
  int ends[2];
  if (pipe(ends) != 0 || dup2(ends[1], 2) < 0) return kNoSetUp;
  close(ends[1]);
  fcntl(2, F_SETPIPE_SZ, 4096);
  fcntl(2, F_SETFL, O_NONBLOCK);
  const std::string block(4096, '.');
  while (write(2, block.data(), block.size()) > 0) {}
  while (write(2, ".", 1) > 0) {}
  fcntl(2, F_SETFL, 0);

  platform::SetStateOpener(OpenRefused);
  std::thread reporter([] { LoadState(); });
  // Inside the report's print once it holds standard error's own lock.
  while (ftrylockfile(stderr) == 0) {
    funlockfile(stderr);
    std::this_thread::yield();
  }
  // The pipe is read once the fork is done, or once the forking thread sleeps inside fork()
  // waiting for the report to finish: either way, the report then ends.
  const pid_t self = getpid();  // this process's main thread, the one that forks
  std::atomic<bool> forking{false}, forked{false};
  std::thread drainer([&] {
    while (!forked && !(forking && ThreadState(self) == 'S')) std::this_thread::yield();
    char text[4096];
    while (read(ends[0], text, sizeof text) > 0) {}
  });
  drainer.detach();  // reads until this process ends

  forking = true;
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);  // a child stuck on the report's lock ends, and the test fails
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 2) < 0) _exit(kNoSetUp);
    LoadState();  // the same refused file: its report takes the lock again
    _exit(kChildReported);
  }
  forked = true;
  int status = 0;
  const bool reported = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                        WEXITSTATUS(status) == kChildReported;
  reporter.join();
  return reported ? kChildReported : kChildStuck;
}

}  // namespace

// A fork while another thread's report is still being printed (standard error slow to take it):
// the child must not inherit the report's lock taken for good, or its own next report, or save,
// would wait forever. The fork waits for the line to be out instead.
TEST_F(StateStore, AForkDuringAReportLeavesTheChildFreeToReport) {
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    alarm(120);  // a process stuck past the child's own alarm fails the test, not hangs it
    _exit(ForkWhileReporting());
  }
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  ASSERT_TRUE(WIFEXITED(status)) << "ended on signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), kNoSetUp) << "standard error could not be made a pipe";
  EXPECT_EQ(WEXITSTATUS(status), kChildReported) << "the child of the fork waited on the lock";
}
