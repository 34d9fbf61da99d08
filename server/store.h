// ============================================================================================
// store.h — where the scores live: one interface, an SQLite and a PostgreSQL implementation.
//
// Durable before it answers: Submit's done call comes only after the transaction that holds the
// request is committed (or known to change nothing). Under load many requests share one commit.
// The five best of each board are kept in memory (Top) and rebuilt after a commit that changes
// them; with PostgreSQL, another process's change reaches Top within a second.
// ============================================================================================
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/answer.h"
#include "server/request.h"

namespace scores {

// ---- limits and timing, each with its default --------------------------------------------------
// Requests waiting for the writer; past it Submit fails at once (done(false)), never an unbounded
// queue. The front's connection bound keeps a healthy server far below it.
constexpr size_t kMaxQueuedRequests = 4096;
// How often the store looks for a change made by another process (another server on the same
// PostgreSQL database, remove-player beside a running SQLite server) to rebuild Top.
constexpr std::chrono::milliseconds kOutsideCheckInterval{250};
// PostgreSQL: Top is rebuilt at least this often even without a notification, in case one was
// missed (a lost connection).
constexpr std::chrono::milliseconds kTopRefreshInterval{5000};

struct StoreOptions {
  // The time a score is reached, Unix seconds; empty: the real clock. Tests set their own.
  std::function<int64_t()> now;
  size_t max_queued = kMaxQueuedRequests;
  std::chrono::milliseconds outside_check = kOutsideCheckInterval;
  std::chrono::milliseconds top_refresh = kTopRefreshInterval;
};

// Counters for tests and benchmarks.
struct StoreStats {
  int64_t requests = 0;  // storing requests answered (done called)
  int64_t commits = 0;   // transactions committed; many requests share one under load
  int64_t failures = 0;  // requests answered done(false)
};

class Store {
 public:
  virtual ~Store() = default;

  // Queues a storing request. done(true) once it is committed (or changes nothing); done(false)
  // when the store failed. done runs on the store's own thread: it must not block, and it is
  // called only once Top shows the request (the front answers with Top right then). When the
  // queue is full (StoreOptions::max_queued) or the store is closed, done(false) runs at once
  // on the caller's thread.
  // Per identity and difficulty the best score ever sent is kept, with its tally and the time it
  // was first reached; the name an identity sent last is the name of all its entries; 0 is no
  // entry.
  virtual void Submit(const ScoreRequest& request, std::function<void(bool ok)> done) = 0;

  // The current five best per board, from memory: cheap, any thread.
  virtual std::shared_ptr<const Boards> Top() = 0;

  // Removes every entry of a player; false with *error on failure. Returns how many rows went.
  // Waits for the store's thread: never call it from a done call.
  virtual bool RemovePlayer(const std::string& identity, int64_t* removed, std::string* error) = 0;

  // Waits for queued requests to be committed and stops the store's threads.
  virtual void Close() = 0;

  virtual StoreStats Stats() const { return {}; }
};

// Opens "sqlite:PATH" or "postgresql://..." / "postgres://..." (a libpq URI), creating the file
// or schema when missing. nullptr with *error (one line) when it cannot.
std::unique_ptr<Store> OpenStore(const std::string& url, std::string* error);
std::unique_ptr<Store> OpenStore(const std::string& url, const StoreOptions& options,
                                 std::string* error);

}  // namespace scores
