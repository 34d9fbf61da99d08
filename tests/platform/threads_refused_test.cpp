// A system that will not start another thread: the game still saves (written before SaveState
// returns, and a save that fails is named on standard error as ever) and still loads its
// pictures (decoded when LoadImage asks for them).
#include <gtest/gtest.h>
#include <stb_image_write.h>  // the encoder comes compiled in libstb
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/state_store.h"
#include "platform/threads.h"
#include "support/temp_dir.h"

namespace {

// What the child found, one bit per fault; 0 when it saved and loaded as it should.
enum ChildFault {
  kSaveRefused = 1,
  kSaveNotOnDisk = 2,
  kPictureMissing = 4,
  kEscaped = 8,  // something was thrown out of the platform
  kFailedSaveAccepted = 16,
};

// The data home of the child's failing save: a file, so the state folder cannot be made.
std::string NoFolder(const std::string& folder) { return folder + "/sheet.png"; }

int SaveAndLoadWithoutThreads(const std::string& folder) {
  int faults = 0;
  try {
    platform::RefuseThreadStarts(true);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    const std::u16string state = u"QELO_v2.0|saved without a writer";
    if (SaveState(state) != 0) faults |= kSaveRefused;
    // On disk as SaveState returns: no flush, no writer to wait for.
    std::ifstream file(platform::StateFilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes != platform::ToUtf8(state)) faults |= kSaveNotOnDisk;

    const std::string png = folder + "/sheet.png";
    std::vector<unsigned char> rgba(64 * 32 * 4, 200);
    stbi_write_png(png.c_str(), 64, 32, 4, rgba.data(), 64 * 4);
    const std::u16string path = platform::FromUtf8(png);
    PrefetchImages({{path, 16, 16, 8, 1}});
    const Image* image = LoadImage(path, 16, 16, 8, 1);
    if (image == nullptr || ImageFrameCount(image) != 8) faults |= kPictureMissing;

    setenv("XDG_DATA_HOME", NoFolder(folder).c_str(), 1);
    if (SaveState(state) >= 0) faults |= kFailedSaveAccepted;
  } catch (...) {
    faults |= kEscaped;
  }
  return faults;
}

}  // namespace

TEST(ThreadsRefused, TheGameStillSavesAndLoadsPictures) {
  testsupport::TempDir folder("cg-threads");
  ASSERT_FALSE(folder.path().empty());
  platform::headless::Reset();
  // In a child: this process's own writer and loaders may already be running, and a refused
  // start must be the first the child's platform tries (a forked child starts with neither).
  testing::internal::CaptureStderr();  // the child's as well
  const pid_t child = fork();
  if (child == 0) {
    alarm(120);  // a load waiting for a loader that never started ends the child, not the test
    _exit(SaveAndLoadWithoutThreads(folder.path()));
  }
  int status = 0;
  const bool waited = child > 0 && waitpid(child, &status, 0) == child;
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(waited);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << WTERMSIG(status);
  const int faults = WEXITSTATUS(status);
  EXPECT_EQ(faults & kEscaped, 0) << "a refused thread escaped as an exception";
  EXPECT_EQ(faults & kSaveRefused, 0) << "SaveState refused the save";
  EXPECT_EQ(faults & kSaveNotOnDisk, 0) << "the state was not on disk when SaveState returned";
  EXPECT_EQ(faults & kPictureMissing, 0) << "the prefetched picture did not load";
  EXPECT_EQ(faults & kFailedSaveAccepted, 0) << "SaveState took a save it could not write";
  EXPECT_NE(said.find("cannot save the state to " + NoFolder(folder.path()) +
                      "/crumbleguard/state: " + std::strerror(ENOTDIR)),
            std::string::npos)
      << "standard error: " << said;
}
