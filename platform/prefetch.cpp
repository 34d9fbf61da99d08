// ============================================================================================
// prefetch.cpp — the loader thread that reads pictures ahead of LoadImage (see prefetch.h).
//
// [SECTION] Reading      ReadImage and the pixels a file decodes to
// [SECTION] Loader       the job list, the thread, PrefetchImages, TakePrefetched
//
// THREADS
//   The loader thread only decodes and cuts: it never touches the backend, GL or the game.
//   Finished images wait in their job until LoadImage takes them on the game's thread, which
//   then hands them to the backend as before. One list at a time: a new PrefetchImages drops
//   every job of the old list not yet taken (a decode under way finishes and is thrown away).
// ============================================================================================
#include "platform/prefetch.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"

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

struct Job {
  ImageKey key;
  bool lastOfFile = true;  // no later job of the list reads the same file
  int list = 0;            // which PrefetchImages made it
  bool done = false;
  DecodedImage result;
};

// Shared between the game's thread and the loader, under `lock`.
struct Loader {
  std::mutex lock;
  std::condition_variable wake;   // jobs to do
  std::condition_variable ready;  // a job is done
  std::deque<std::shared_ptr<Job>> queue;  // not started, in the list's order
  std::vector<std::shared_ptr<Job>> jobs;  // of the current list, not yet taken
  int list = 0;
  bool running = false;
};
Loader* g_loader = new Loader;  // never destroyed: the thread may outlive main's return

void LoaderLoop(Loader* L) {
  // Files that later jobs of the same list read again: decoded once, kept until the last one.
  std::map<std::string, std::unique_ptr<Pixels>> kept;
  int keptList = 0;
  std::unique_lock<std::mutex> hold(L->lock);
  for (;;) {
    L->wake.wait(hold, [L] { return !L->queue.empty(); });
    const std::shared_ptr<Job> job = L->queue.front();
    L->queue.pop_front();
    hold.unlock();

    if (job->list != keptList) {
      kept.clear();  // a new list: what the old one kept is no longer wanted
      keptList = job->list;
    }
    std::unique_ptr<Pixels>& pixels = kept[job->key.file];
    if (pixels == nullptr) pixels = std::make_unique<Pixels>(job->key.file);
    DecodedImage result = Cut(*pixels, job->key);
    if (job->lastOfFile) kept.erase(job->key.file);

    hold.lock();
    job->result = std::move(result);
    job->done = true;
    L->ready.notify_all();
  }
}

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
  using platform::Job;
  std::vector<std::shared_ptr<Job>> jobs;
  for (const ImageRequest& r : requests) {
    auto job = std::make_shared<Job>();
    job->key = {platform::FixDataPath(r.path), r.frameWidth, r.frameHeight, r.frameCount, r.flags};
    for (auto& earlier : jobs) {
      if (earlier->key.file == job->key.file) earlier->lastOfFile = false;
    }
    jobs.push_back(std::move(job));
  }

  platform::Loader* L = platform::g_loader;
  std::lock_guard<std::mutex> hold(L->lock);
  ++L->list;
  for (auto& job : jobs) job->list = L->list;
  L->queue.assign(jobs.begin(), jobs.end());
  L->jobs = std::move(jobs);
  if (!L->running && !L->queue.empty()) {
    std::thread(platform::LoaderLoop, L).detach();
    L->running = true;
  }
  L->wake.notify_one();
}
