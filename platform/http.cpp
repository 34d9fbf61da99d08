// ============================================================================================
// http.cpp — HTTP requests and the asynchronous-event pump.
//
// PURPOSE
//   HttpRequest::Send starts a transfer on a detached background thread and returns at once.
//   The finished transfer is queued; UpdateAsyncEvents, on the game's thread, hands each queued
//   result to its request and calls the request's completion handler: exactly once per Send,
//   with an empty answer on any failure. The game never waits for the network.
//
// CONFIGURATION (platform/http.h)
//   connect limit 5 s, total limit 15 s, answer at most 64 KiB (a larger one fails).
//
// FAILURES
//   No connection, a time limit, an oversized answer, a URL that is not http://, a method other
//   than GET, or an HTTP status outside 2xx: the completion comes with ResponseText() "" and
//   Status() the HTTP status (or -1 when no answer arrived).
//
// THREADS
//   Workers touch only their own Job and, under the queue's lock, the queue. A request destroyed
//   before its completion is detached from its jobs, which are then dropped on delivery. The
//   queue is never destroyed, so a worker still running at exit finds it intact; quitting never
//   waits for a worker. In headless mode only loopback hosts are contacted; others fail at once.
// ============================================================================================
#include "platform/http.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/backend.h"
#include "platform/curl/transfer.h"
#include "platform/internal.h"
#include "platform/threads.h"

namespace {

// One Send: filled by its worker, delivered by UpdateAsyncEvents.
struct Job {
  HttpRequest* request;         // null once the request is gone (guarded by the queue's lock)
  HttpRequest::State* state;    // the request's state, gone with it
  unsigned generation;   // DropAsyncEvents moves on to a new generation
  std::string url;
  platform::curl::Result result;
};

struct Queue {
  std::mutex lock;
  std::vector<std::shared_ptr<Job>> done;     // finished, waiting for delivery
  std::vector<std::shared_ptr<Job>> pending;  // sent, not yet delivered
  unsigned generation = 0;
  platform::HttpLimits limits;
  bool delivering = false;  // game thread only
};

// Never destroyed: a worker may still finish after main() has returned.
Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}

void Finish(const std::shared_ptr<Job>& job) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  if (job->generation == q.generation) q.done.push_back(job);
}

}  // namespace

struct HttpRequest::State {
  IOnHttpRequestComplete* onComplete = nullptr;
  bool isGet = false;
  std::string url;
};

HttpRequest::HttpRequest() : state_(new State) {}

HttpRequest::~HttpRequest() {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    for (auto& job : q.pending) {
      if (job->request == this) {
        job->request = nullptr;
        job->state = nullptr;
      }
    }
  }
  delete state_;
}

HttpRequest* HttpRequest::New(const std::u16string& method, const std::u16string& url,
                              IOnHttpRequestComplete* onComplete) {
  state_->onComplete = onComplete;
  state_->isGet = method == u"GET";
  state_->url = platform::ToUtf8(url);
  return this;
}

void HttpRequest::Send() {
  Queue& q = TheQueue();
  auto job = std::make_shared<Job>();
  job->request = this;
  job->state = state_;
  job->url = state_->url;
  platform::curl::Limits limits{};
  {
    std::lock_guard<std::mutex> hold(q.lock);
    job->generation = q.generation;
    q.pending.push_back(job);
    limits = {q.limits.connectMs, q.limits.totalMs, q.limits.maxBytes,
              platform::TheBackend().LoopbackOnly()};
  }
  if (!state_->isGet) {  // the game only ever asks with GET
    Finish(job);
    return;
  }
  platform::curl::Init();
  const bool started = platform::StartDetachedThread([job, limits] {
    job->result = platform::curl::Get(job->url, limits);
    Finish(job);
  });
  if (!started) Finish(job);  // no thread to be had: fails like any other request
}


void UpdateAsyncEvents() {
  Queue& q = TheQueue();
  if (q.delivering) return;
  std::vector<std::shared_ptr<Job>> ready;
  {
    std::lock_guard<std::mutex> hold(q.lock);
    ready.swap(q.done);
  }
  if (ready.empty()) return;

  // Should a handler leave by an exception (the headless Error), the jobs not yet delivered go
  // back to the queue and the pump works again.
  size_t next = 0;
  struct Guard {
    Queue& q;
    std::vector<std::shared_ptr<Job>>& ready;
    size_t& next;
    ~Guard() {
      q.delivering = false;
      if (next >= ready.size()) return;
      std::lock_guard<std::mutex> hold(q.lock);
      q.done.insert(q.done.begin(), ready.begin() + static_cast<long>(next), ready.end());
    }
  } guard{q, ready, next};
  q.delivering = true;

  while (next < ready.size()) {
    const std::shared_ptr<Job> job = ready[next++];
    HttpRequest* request = nullptr;
    HttpRequest::State* state = nullptr;
    {
      std::lock_guard<std::mutex> hold(q.lock);
      q.pending.erase(std::remove(q.pending.begin(), q.pending.end(), job), q.pending.end());
      // A handler earlier in this batch may have dropped everything or destroyed the request.
      if (job->generation == q.generation) {
        request = job->request;
        state = job->state;
      }
    }
    if (request == nullptr) continue;
    request->response_ = platform::FromUtf8(job->result.body);
    request->status_ = job->result.status;
    if (state->onComplete != nullptr) state->onComplete->OnHttpRequestComplete(request);
  }
}

namespace platform {

void SetHttpLimits(const HttpLimits& limits) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  q.limits = limits;
}

void DropAsyncEvents() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  ++q.generation;
  q.done.clear();
  q.pending.clear();
}

int PendingHttpRequests() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  return static_cast<int>(q.pending.size());
}

}  // namespace platform
