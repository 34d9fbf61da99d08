// ============================================================================================
// server_process.h — the real crumbleguard-scores program, started and stopped by a test:
// `serve` on a free port of 127.0.0.1, its first line read for the port, its standard error
// kept in a file for the failure messages.
//
//   ServerProcess server(binary, "sqlite:/tmp/x/scores.sqlite");
//   if (!server.Start(&error)) ...
//   HttpGet("127.0.0.1", server.Port(), ...);
//   server.Signal(SIGKILL);
//   int status;
//   server.WaitExit(std::chrono::seconds(60), &status);
//
// The child is killed with its test (PR_SET_PDEATHSIG) and by the destructor if still running.
// ============================================================================================
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/wait.h"

namespace servertest {

class ServerProcess {
 public:
  // `db` is the --db URL; `outputs` a folder for the program's standard output and error.
  ServerProcess(std::string binary, std::string db, std::string outputs,
                std::vector<std::string> extra = {})
      : binary_(std::move(binary)), db_(std::move(db)), extra_(std::move(extra)) {
    out_ = outputs + "/server.out";
    err_ = outputs + "/server.err";
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts `serve --listen 127.0.0.1:0 --db URL --store-rate 0` and waits (generously: a loaded
  // machine) for its first line, "listening on 127.0.0.1:PORT". False with *error when the
  // program ends first, prints anything else, or never prints it.
  bool Start(std::string* error) {
    std::vector<std::string> words = {binary_, "serve", "--listen", "127.0.0.1:0", "--db", db_,
                                      "--store-rate", "0"};
    words.insert(words.end(), extra_.begin(), extra_.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    port_ = 0;
    // Emptied before the child starts: the first line read must be this start's.
    std::ofstream(out_, std::ios::trunc).close();
    std::ofstream(err_, std::ios::trunc).close();
    pid_ = fork();
    if (pid_ < 0) {
      *error = "fork failed";
      return false;
    }
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
      if (!freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr)) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    std::string line;
    bool ended = false;
    const bool seen = testsupport::WaitUntil(
        [&] {
          std::ifstream out(out_);
          if (std::getline(out, line) && !out.eof()) return true;  // a whole line
          ended = waitpid(pid_, &status_, WNOHANG) == pid_;
          return ended;
        },
        [] {}, std::chrono::milliseconds(2));
    if (ended) {
      pid_ = 0;
      *error = "the server ended before listening (" + Describe(status_) + "): " + Stderr();
      return false;
    }
    if (!seen) {
      *error = "no 'listening on' line within " + std::to_string(testsupport::kPatience.count()) +
               " s: " + Stderr();
      return false;
    }
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0 || (port_ = std::atoi(line.c_str() + prefix.size())) <= 0) {
      *error = "the first line is '" + line + "', not 'listening on 127.0.0.1:PORT'";
      port_ = 0;
      return false;
    }
    return true;
  }

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  bool Signal(int sig) const { return pid_ > 0 && kill(pid_, sig) == 0; }

  // Waits for the program to end, at most `limit`; *status is its wait status. False when it
  // is still running.
  bool WaitExit(std::chrono::milliseconds limit, int* status) {
    if (pid_ <= 0) return false;
    const bool ended = testsupport::WaitUntil(
        [&] { return waitpid(pid_, &status_, WNOHANG) == pid_; }, [] {},
        std::chrono::milliseconds(1), limit);
    if (!ended) return false;
    pid_ = 0;
    *status = status_;
    return true;
  }

  // The program's standard error so far, on one line.
  std::string Stderr() const {
    std::ifstream in(err_);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (char& c : s) {
      if (c == '\n') c = '|';
    }
    return s.empty() ? "(nothing on standard error)" : s;
  }

  // "exit 0", "signal 9", ... for a wait status.
  static std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
  }

 private:
  std::string binary_, db_, out_, err_;
  std::vector<std::string> extra_;
  pid_t pid_ = 0;
  int port_ = 0;
  int status_ = 0;
};

}  // namespace servertest
