// A private folder under /tmp for a test process, fixture or benchmark: made with its owner and
// removed, with everything in it, when the owner goes away, so runs leave nothing behind. Only
// the process that made it removes it: a forked child that exits leaves its parent's folder be.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TempDir {
 public:
  // `prefix` names the folder: /tmp/<prefix>-XXXXXX. path() is empty if it could not be made.
  explicit TempDir(const std::string& prefix) : owner_(getpid()) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty() || getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_;
};

}  // namespace testsupport
