// ============================================================================================
// prefetch.cpp — the loader threads that read pictures ahead of LoadImage (see prefetch.h).
//
// [SECTION] Reading      ReadImage and the pixels a file decodes to
// [SECTION] Loader       the job list, the threads, PrefetchImages, TakePrefetched
//
// THREADS
//   Two loader threads take the files in the order the list first names them (the font and the
//   loading emblem are asked for one update apart, so they are read side by side); each reads
//   its file once and cuts every picture asked of it. They only decode and cut: never the
//   backend, GL or the game. Finished images wait in their job until LoadImage takes them on the
//   game's thread, which then hands them to the backend as before. One list at a time: a new
//   PrefetchImages drops every job of the old list not yet taken (a read under way finishes and
//   is thrown away). When the system will not start a loader, nothing is queued and LoadImage
//   reads every picture itself, on the game's thread. A child of fork() starts with no loader
//   of its own and nothing queued.
// ============================================================================================
#include "platform/prefetch.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/platform.h"
#include "platform/threads.h"

namespace platform {

// ============================================================================================
// [SECTION] Reading
// ============================================================================================

namespace {

// A file's pixels as decoded (straight-alpha RGBA); none when it is missing or not a PNG we read.
struct Pixels {
  gl::DecodedPicture picture;
  bool read = false;
  explicit Pixels(const std::string& file) : read(gl::DecodePngFile(file, &picture)) {}
};

DecodedImage Cut(const Pixels& pixels, const ImageKey& key) {
  DecodedImage out;
  if (!pixels.read) return out;
  out.width = pixels.picture.width;
  out.height = pixels.picture.height;
  out.image = std::make_unique<Image>();
  out.fits = gl::BuildImage(*out.image, pixels.picture.rgba.get(), pixels.picture.width,
                            pixels.picture.height, key.frameWidth, key.frameHeight,
                            key.frameCount, key.flags);
  return out;
}

bool SameKey(const ImageKey& a, const ImageKey& b) {
  return a.file == b.file && a.frameWidth == b.frameWidth && a.frameHeight == b.frameHeight &&
         a.frameCount == b.frameCount && a.flags == b.flags;
}

}  // namespace

DecodedImage ReadImage(const ImageKey& key) { return Cut(Pixels(key.file), key); }

// ============================================================================================
// [SECTION] Loader
// ============================================================================================

namespace {

constexpr int kLoaderThreads = 2;  // the first pictures are asked for one update apart

// One picture as asked for; done once the loader has cut it.
struct Job {
  ImageKey key;
  bool done = false;
  DecodedImage result;
};

// One file and every picture cut from it: read once, cut in the order asked.
struct FileJob {
  std::string file;
  std::vector<std::shared_ptr<Job>> cuts;
};

// Shared between the game's thread and the loaders, under `lock`.
struct Loader {
  std::mutex lock;
  std::condition_variable wake;   // files to read
  std::condition_variable ready;  // a job is done
  std::deque<std::shared_ptr<FileJob>> queue;  // not started, in the order first asked for
  std::vector<std::shared_ptr<Job>> jobs;      // of the current list, not yet taken
  bool running = false;
};
Loader* g_loader = new Loader;  // never destroyed: the threads may outlive main's return

void LoaderLoop(Loader* L) {
  std::unique_lock<std::mutex> hold(L->lock);
  for (;;) {
    L->wake.wait(hold, [L] { return !L->queue.empty(); });
    const std::shared_ptr<FileJob> file = L->queue.front();
    L->queue.pop_front();
    hold.unlock();
    const Pixels pixels(file->file);
    for (const std::shared_ptr<Job>& job : file->cuts) {
      DecodedImage result = Cut(pixels, job->key);
      hold.lock();
      job->result = std::move(result);
      job->done = true;
      L->ready.notify_all();
      hold.unlock();
    }
    hold.lock();
  }
}

// fork() copies no thread: the child gets a loader of its own, with nothing queued, and the
// parent's lock is held across the fork so the child never inherits it half-taken.
void BeforeFork() { g_loader->lock.lock(); }
void AfterForkParent() { g_loader->lock.unlock(); }
void AfterForkChild() { g_loader = new Loader; }  // the old one's waiters do not exist here

}  // namespace

bool TakePrefetched(const ImageKey& key, DecodedImage& out) {
  Loader* L = g_loader;
  std::unique_lock<std::mutex> hold(L->lock);
  for (auto it = L->jobs.begin(); it != L->jobs.end(); ++it) {
    if (!SameKey((*it)->key, key)) continue;
    const std::shared_ptr<Job> job = *it;
    L->jobs.erase(it);
    L->ready.wait(hold, [&job] { return job->done; });
    out = std::move(job->result);
    return true;
  }
  return false;
}

}  // namespace platform

void PrefetchImages(const std::vector<ImageRequest>& requests) {
  using platform::FileJob;
  using platform::Job;
  std::vector<std::shared_ptr<Job>> jobs;
  std::deque<std::shared_ptr<FileJob>> files;
  for (const ImageRequest& r : requests) {
    auto job = std::make_shared<Job>();
    job->key = {platform::FixDataPath(r.path), r.frameWidth, r.frameHeight, r.frameCount, r.flags};
    auto same = std::find_if(files.begin(), files.end(),
                             [&job](const auto& f) { return f->file == job->key.file; });
    if (same == files.end()) {
      files.push_back(std::make_shared<FileJob>());
      files.back()->file = job->key.file;
      same = files.end() - 1;
    }
    (*same)->cuts.push_back(job);
    jobs.push_back(std::move(job));
  }

  static const bool forkSafe = pthread_atfork(platform::BeforeFork, platform::AfterForkParent,
                                              platform::AfterForkChild) == 0;
  (void)forkSafe;
  platform::Loader* L = platform::g_loader;
  std::lock_guard<std::mutex> hold(L->lock);
  L->queue = std::move(files);  // files of an older list not yet started are dropped
  L->jobs = std::move(jobs);
  if (!L->running && !L->queue.empty()) {
    for (int i = 0; i < platform::kLoaderThreads; ++i) {
      if (platform::StartDetachedThread([L] { platform::LoaderLoop(L); })) L->running = true;
    }
    if (!L->running) {  // no loader to be had: LoadImage reads each picture itself
      L->queue.clear();
      L->jobs.clear();
      return;
    }
  }
  L->wake.notify_all();
}
