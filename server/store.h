// ============================================================================================
// store.h — where the scores live: one interface, an SQLite and a PostgreSQL implementation.
//
// Durable before it answers: Submit's done call comes only after the transaction that holds the
// request is committed (or known to change nothing). Under load many requests share one commit.
// The five best of each board are kept in memory (Top) and rebuilt after a commit that changes
// them; with PostgreSQL, another process's change reaches Top within a second.
// ============================================================================================
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/answer.h"
#include "server/request.h"

namespace scores {

class Store {
 public:
  virtual ~Store() = default;

  // Queues a storing request. done(true) once it is committed (or changes nothing); done(false)
  // when the store failed. done runs on the store's own thread: it must not block.
  // Per identity and difficulty the best score ever sent is kept, with its tally and the time it
  // was first reached; the name an identity sent last is the name of all its entries; 0 is no
  // entry.
  virtual void Submit(const ScoreRequest& request, std::function<void(bool ok)> done) = 0;

  // The current five best per board, from memory: cheap, any thread.
  virtual std::shared_ptr<const Boards> Top() = 0;

  // Removes every entry of a player; false with *error on failure. Returns how many rows went.
  virtual bool RemovePlayer(const std::string& identity, int64_t* removed, std::string* error) = 0;

  // Waits for queued requests to be committed and stops the store's threads.
  virtual void Close() = 0;
};

// Opens "sqlite:PATH" or "postgresql://..." / "postgres://..." (a libpq URI), creating the file
// or schema when missing. nullptr with *error (one line) when it cannot.
std::unique_ptr<Store> OpenStore(const std::string& url, std::string* error);

}  // namespace scores
